#pragma once
// Writer of the card set files (MagicDB/<file form>.xml), the counterpart of
// the line reader in setfile.h: every card is written as one block of lines
// that the reader takes back field by field.
//
// The reader knows no general escaping: a value is cut between its tags, and
// only names, editions and rules texts get their entity sequences replaced.
// So the writer keeps every value on one line, writes line breaks of a rules
// text as "&lt;br&gt;", apostrophes and double quotes of names, editions and
// rules texts as "&apos;" and "&quot;", and replaces what no set file line
// can hold ("<", ">", control characters) by the nearest harmless character.

#include "carddb/card.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace SetFileWriter {

// A value as it goes between its tags. `entities` is true for the fields the
// reader passes through RemoveXMLtags (name, edition, rules text); `multiline`
// keeps line breaks as "&lt;br&gt;" (rules text), others become blanks.
// `altered`, when given, is raised when a character had to be replaced.
QByteArray fieldValue(const QString &value, bool entities, bool multiline, bool *altered = nullptr);

// The card as the reader will give it back from the block cardBlock() writes:
// line breaks as carriage returns, replaced characters replaced, a rules text
// shorter than two characters empty, the colour derived from the cost.
TKaart readBack(const TKaart &card);

// One "<mc>" block. `altered` as for fieldValue.
QByteArray cardBlock(const TKaart &card, bool *altered = nullptr);

// A whole set file for the set `displayForm` holding `cards` (each card's
// Edition is written as `displayForm`).
QByteArray setFile(const QString &displayForm, const std::vector<TKaart> &cards, int *alteredCards = nullptr);
// The lines before and after the card blocks of such a file, for writers
// that gather the blocks themselves.
QByteArray setFileHead(const QString &displayForm, qsizetype cards);
QByteArray setFileTail();

} // namespace SetFileWriter
