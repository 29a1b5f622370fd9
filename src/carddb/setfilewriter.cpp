/*
 * Turns cards into the one-value-per-line blocks of a set file. clean() is the shared first step:
 * it folds each kind of line break into one carriage return or a blank, blanks control characters
 * and swaps angle brackets for angle quotes. fieldValue() adds the entity sequences on top for the
 * fields the reader decodes, and cardBlock(), setFileHead(), setFileTail() and setFile() join the
 * values into lines in the order the reader expects. readBack() runs the same clean() on every
 * field, so its card matches what reading the written block gives back.
 */
#include "carddb/setfilewriter.h"

#include "carddb/mana.h"

namespace SetFileWriter {

namespace {

// "<" and ">" would end a value early (the reader cuts at the first of
// them); the single angle quotes look alike and are plain text.
constexpr char16_t LeftAngle = u'\u2039';
constexpr char16_t RightAngle = u'\u203A';

// Line breaks are CR, LF, a CRLF pair, U+2028, U+2029 and U+0085. Each becomes one '\r' when
// `multiline`, else a blank. C0 and C1 controls and DEL become blanks, and '<' and '>' become the
// angle quotes. `altered` is only ever raised, never lowered, so one flag can gather every field
// of a card; a kept line break does not raise it.
QString clean(const QString &value, bool multiline, bool *altered)
{
    QString out;
    out.reserve(value.size());
    bool changed = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == 0x2028 || u == 0x2029 || u == 0x85) {
            // A CRLF pair counts as one break: the LF is skipped, so "a\r\nb" gives "a\rb" and not
            // two breaks.
            if (u == u'\r' && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (multiline) {
                out += QLatin1Char('\r');
            } else {
                out += QLatin1Char(' ');
                changed = true;
            }
        } else if (u < 0x20 || (u >= 0x7f && u <= 0x9f)) {
            out += QLatin1Char(' ');
            changed = true;
        } else if (u == u'<') {
            out += QChar(LeftAngle);
            changed = true;
        } else if (u == u'>') {
            out += QChar(RightAngle);
            changed = true;
        } else {
            out += c;
        }
    }
    if (changed && altered)
        *altered = true;
    return out;
}

} // namespace

// clean() runs before the replacements, so the "&lt;br&gt;" added here is not itself caught by the
// angle-bracket swap. After clean() the only break left is '\r', so one replace covers every
// break. Example: "a\nb" with both flags set gives "a&lt;br&gt;b".
QByteArray fieldValue(const QString &value, bool entities, bool multiline, bool *altered)
{
    QString v = clean(value, multiline, altered);
    if (entities) {
        v.replace(QLatin1Char('\r'), QStringLiteral("&lt;br&gt;"));
        v.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
        v.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    }
    return v.toUtf8();
}

// Fields not set here keep the values of a new TKaart. The entity step is left out because the
// reader turns entity sequences back into the characters they stand for.
TKaart readBack(const TKaart &card)
{
    TKaart k;
    k.Id = clean(card.Id, false, nullptr);
    k.Name = clean(card.Name, false, nullptr);
    k.Cost = clean(card.Cost, false, nullptr);
    k.CardType = clean(card.CardType, false, nullptr);
    k.Power = clean(card.Power, false, nullptr);
    k.Toughness = clean(card.Toughness, false, nullptr);
    k.Edition = clean(card.Edition, false, nullptr);
    k.Rarity = clean(card.Rarity, false, nullptr);
    k.OracleText = clean(card.OracleText, true, nullptr);
    if (k.OracleText.size() < 2)
        k.OracleText.clear();
    k.Artist = clean(card.Artist, false, nullptr);
    k.DbPrice = clean(card.DbPrice, false, nullptr);
    // The colour is not copied from `card` but derived from the cleaned cost, so a cost changed by
    // cleaning gets its own colour.
    k.Color = Mana::deriveColor(k.Cost);
    return k;
}

// The line order is the position order the reader relies on. Only name, edition and rules text get
// entities, because those are the fields the reader decodes.
QByteArray cardBlock(const TKaart &card, bool *altered)
{
    QByteArray b;
    b.reserve(256 + card.OracleText.size());
    b += "<mc>\n";
    b += "  <id>" + fieldValue(card.Id, false, false, altered) + "</id>\n";
    b += "  <name>" + fieldValue(card.Name, true, false, altered) + "</name>\n";
    b += "  <cost>" + fieldValue(card.Cost, false, false, altered) + "</cost>\n";
    b += "  <type>" + fieldValue(card.CardType, false, false, altered) + "</type>\n";
    b += "  <power>" + fieldValue(card.Power, false, false, altered) + "</power>\n";
    b += "  <toughness>" + fieldValue(card.Toughness, false, false, altered) + "</toughness>\n";
    b += "  <edition>" + fieldValue(card.Edition, true, false, altered) + "</edition>\n";
    b += "  <rarity>" + fieldValue(card.Rarity, false, false, altered) + "</rarity>\n";
    b += "  <oracleText>" + fieldValue(card.OracleText, true, true, altered) + "</oracleText>\n";
    // The artist line is left out when its cleaned value is empty, since the reader takes it as
    // optional; an empty artist leaves no line.
    const QByteArray artist = fieldValue(card.Artist, false, false, altered);
    if (!artist.isEmpty())
        b += "  <artist>" + artist + "</artist>\n";
    b += "  <dbprice>" + fieldValue(card.DbPrice, false, false, altered) + "</dbprice>\n";
    b += "</mc>\n";
    return b;
}

// `cards` is written as given and not checked against the blocks that follow. The set name is
// escaped like an edition, and no alteration flag is passed for it.
QByteArray setFileHead(const QString &displayForm, qsizetype cards)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<magic_cards version=\"0.02\">\n";
    out += "<set_name>" + fieldValue(displayForm, true, false) + "</set_name>\n";
    out += "<card_count>" + QByteArray::number(qlonglong(cards)) + "</card_count>\n";
    out += "<cards>\n";
    return out;
}

QByteArray setFileTail()
{
    return "</cards>\n</magic_cards>\n";
}

// Each card is copied so its Edition can be set to `displayForm` without touching the caller's
// vector. `alteredCards` counts cards, not characters, and is only added to, so the caller starts
// it at zero.
QByteArray setFile(const QString &displayForm, const std::vector<TKaart> &cards, int *alteredCards)
{
    QByteArray out;
    out.reserve(int(cards.size()) * 400 + 256);
    out += setFileHead(displayForm, qsizetype(cards.size()));
    for (const TKaart &c : cards) {
        TKaart k = c;
        k.Edition = displayForm;
        bool altered = false;
        out += cardBlock(k, &altered);
        if (altered && alteredCards)
            ++*alteredCards;
    }
    out += setFileTail();
    return out;
}

} // namespace SetFileWriter
