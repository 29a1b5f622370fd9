#pragma once
// Checks of imported text that goes into our line-based files: one control
// character (a line feed above all) in a card name or value would change the
// lines of a collection, deck or set file. Plain logic.

#include <QString>

namespace TextCheck {

// True when `text` holds a control character (C0, DEL, C1) or a line or
// paragraph separator.
bool hasControl(const QString &text);

// `text` for a message: control characters written as "\n", "\r", "\t" or
// "\x1b", so a listing of refused rows keeps one row per line.
QString shown(const QString &text);

} // namespace TextCheck
