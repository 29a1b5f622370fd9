/*
 * Finds and shows control characters in text. isControl() is the one test, shared by hasControl(),
 * which stops at the first hit, and shown(), which rewrites every hit as a visible escape so a
 * message keeps to one line.
 */
#include "carddb/textcheck.h"

namespace TextCheck {

namespace {

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

} // namespace

bool hasControl(const QString &text)
{
    for (QChar c : text)
        if (isControl(c))
            return true;
    return false;
}

QString shown(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isControl(c)) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace TextCheck
