/*
 * Reads deck texts of several formats into Parsed lines, and writes decks out as text. parse()
 * picks the format from the first line, the file name suffix or the content. Each parser fills
 * p.lines, or stops at the first bad line with errorLine and error set. importText() parses,
 * checks the name against My Decks, maps foreign names to catalogue names through NameMatcher,
 * merges duplicates and creates the new deck file; importDeck() and importPasted() feed it from a
 * file or from pasted text. exportDeck() writes a converted text or copies the deck file, and
 * refuses to overwrite other deck files.
 */
#include "decks/decktext.h"

#include "carddb/cardcount.h"
#include "carddb/cardfacts.h"
#include "carddb/namematcher.h"
#include "carddb/textcheck.h"
#include "collections/collectionexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace DeckText {

namespace {

QStringList splitLines(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);   // byte order mark of some editors
    // Split on line feeds only; a trailing carriage return is removed from each line afterwards,
    // so "a\r\nb\n" gives "a" and "b".
    QStringList lines = QString::fromUtf8(b).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();   // the line feed ending the last line
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

QString shown(const QString &line)
{
    // Cut to 80 characters plus "..." so that error messages stay short.
    return TextCheck::shown(line.size() > 80 ? line.left(80) + QStringLiteral("...") : line);
}

// A card name holding a control character would change the lines of the
// deck file written from it.
QString controlError(int lineNo, const QString &line)
{
    return QStringLiteral("line %1: \"%2\" holds a control character in its card name").arg(lineNo).arg(shown(line));
}

// Own deck file: the rows under the rules of a user deck.
QString tooManyError(int lineNo, const QString &line)
{
    return QStringLiteral("line %1: \"%2\": more than %3 copies of one card")
        .arg(lineNo)
        .arg(shown(line))
        .arg(CardCount::Max);
}

// Adds `count` copies of a card to `part`: the same card twice in one part
// counts once, with both counts. False, with the error set, when that passes
// the most copies a deck may hold.
bool addCopies(Parsed &p, int lineNo, const QString &line, Deck::Part part, qint64 count, const QString &name,
               const QString &set, const QString &number)
{
    // The same card in the same part merges into its first line; the same card in the other part
    // stays a separate line.
    auto same = std::find_if(p.lines.begin(), p.lines.end(),
                             [&](const Line &l) { return l.part == part && l.name == name; });
    // Example: "3 Bolt" and then "2 Bolt" in the main deck give sum 5, and the first line's count
    // becomes "5".
    const qint64 sum = count + (same == p.lines.end() ? 0 : same->count.toInt());
    // qint64 keeps the earlier count plus count from overflowing before the comparison.
    if (count > CardCount::Max || sum > CardCount::Max) {
        p.errorLine = lineNo;
        p.error = tooManyError(lineNo, line);
        return false;
    }
    if (same == p.lines.end())
        p.lines.push_back({part, QString::number(sum), name, set, number});
    else
        same->count = QString::number(sum);
    return true;
}

void parseOwnBody(const QStringList &lines, Parsed &p)
{
    // Starts at index 2, past the two header lines; messages use i + 1, the 1-based file line.
    for (int i = 2; i < lines.size(); ++i) {
        QString line = lines[i];
        // Like a user deck in Deck::read(), lines of fewer than two characters are skipped.
        if (line.size() < 2)
            continue;
        Deck::Part part = Deck::Main;
        QString count, cardName;
        if (!Deck::splitLine(line, &part, &count, &cardName)) {
            p.errorLine = i + 1;
            p.error = QStringLiteral("line %1: \"%2\" is not a number of cards, \";\" and a card name")
                          .arg(i + 1).arg(shown(lines[i]));
            return;
        }
        if (TextCheck::hasControl(cardName)) {
            p.errorLine = i + 1;
            p.error = controlError(i + 1, lines[i]);
            return;
        }
        // Counts are kept as read and nothing is merged, since the own file is later created byte
        // for byte; set and number stay empty.
        p.lines.push_back({part, count, cardName});
    }
}

bool isHeading(const QString &t, const QStringList &words)
{
    // Case-insensitive, with an optional trailing ":", so "Sideboard:" and "SIDEBOARD" both match.
    QString w = t.toLower();
    if (w.endsWith(QLatin1Char(':')))
        w.chop(1);
    return words.contains(w.trimmed());
}

// Two to six ASCII letters or digits: the shape of a set code.
bool isCodeLike(const QString &s)
{
    if (s.size() < 2 || s.size() > 6)
        return false;
    for (QChar c : s)
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            return false;
    return true;
}

// Takes what other programs write after a card name off `name`: a foil
// mark "*F*" (or "*E*" for etched), "(M10) 146" or "(M10)", and bracketed
// notes, "[M11:123]" or "[M11]" giving set and number and others
// ("[foil]", "[Commander{top}]") dropped. True when a "(SET)" was read.
bool takeNotes(QString &name, QString &set, QString &number)
{
    static const QStringList notCodes{QStringLiteral("foil"), QStringLiteral("nonfoil"), QStringLiteral("etched"),
                                      QStringLiteral("proxy"), QStringLiteral("alter"), QStringLiteral("altered"),
                                      QStringLiteral("signed"), QStringLiteral("promo")};
    // Matches a space, a parenthesised code of two to six letters or digits and an optional
    // number, all at the very end: "Bolt (M10) 146" gives set "M10" and number "146".
    static const QRegularExpression setAndNumber(QStringLiteral("\\s\\(([A-Za-z0-9]{2,6})\\)(?:\\s+(\\S+))?$"));
    bool clientStyle = false;
    // Repeats until no rule applies, so notes can stack: "Bolt (M10) 146 *F*" loses the mark
    // first, then the set and number.
    for (;;) {
        name = name.trimmed();
        if (name.endsWith(QLatin1String("*F*")) || name.endsWith(QLatin1String("*E*"))) {
            name.chop(3);
            continue;
        }
        if (name.endsWith(QLatin1Char(']'))) {
            const qsizetype open = name.lastIndexOf(QLatin1Char('['));
            // open > 0 leaves a name that is wholly bracketed untouched here; the set check below
            // then runs on it.
            if (open > 0) {
                // Takes the text between the brackets; "[M11:123]" gives note "M11:123", code
                // "M11" and number "123".
                const QString note = name.mid(open + 1, name.size() - open - 2).trimmed();
                name = name.left(open);
                const qsizetype colon = note.indexOf(QLatin1Char(':'));
                const QString code = colon < 0 ? note : note.left(colon).trimmed();
                // Only the first set found is kept, and notes are taken from the end, so the
                // rightmost code-like note sets set and number.
                if (set.isEmpty() && isCodeLike(code) && !notCodes.contains(code.toLower())) {
                    set = code;
                    number = colon < 0 ? QString() : note.mid(colon + 1).trimmed();
                }
                // A note that is not a set code is still removed from the name.
                continue;
            }
        }
        const QRegularExpressionMatch m = setAndNumber.match(name);
        // capturedStart() > 0 makes sure some name is left before the note.
        if (m.hasMatch() && m.capturedStart() > 0) {
            if (set.isEmpty()) {
                set = m.captured(1);
                number = m.captured(2);
            }
            name = name.left(m.capturedStart());
            // Marks the line as written in the "(SET)" style; the caller then lets a blank line
            // start the sideboard.
            clientStyle = true;
            continue;
        }
        return clientStyle;
    }
}

// Magic Workstation text, plain decklists and the deck sites' texts.
void parseListBody(const QStringList &lines, int first, Parsed &p)
{
    // Compared after isHeading() lowers the case, drops a trailing ":" and trims.
    static const QStringList sideWords{QStringLiteral("sideboard"), QStringLiteral("side board"),
                                       QStringLiteral("sb")};
    static const QStringList mainWords{QStringLiteral("deck"), QStringLiteral("main"), QStringLiteral("main deck"),
                                       QStringLiteral("maindeck"), QStringLiteral("mainboard")};
    static const QStringList commanderWords{QStringLiteral("commander"), QStringLiteral("commanders")};
    static const QStringList companionWords{QStringLiteral("companion")};
    static const QStringList aboutWords{QStringLiteral("about")};
    enum Section { Main, Side, Commander, Companion, About };
    Section section = Main;
    bool clientLines = false;   // "(SET)" lines read in this main section
    for (int i = first; i < lines.size(); ++i) {
        QString t = lines[i].trimmed();
        if (t.isEmpty()) {
            // The client's text has no "Sideboard" line of its own in some
            // exports: a blank line after its main deck starts the sideboard.
            if (section == Main && clientLines)
                section = Side;
            continue;
        }
        // Lines starting with "#" are notes, never cards.
        if (t.startsWith(QLatin1Char('#')))
            continue;
        if (t.startsWith(QLatin1String("//"))) {
            // A "//" line is a comment, except one like "//Sideboard:", as workstationText()
            // writes, which switches to the sideboard.
            if (t.mid(2).trimmed().toLower().startsWith(QLatin1String("sideboard")))
                section = Side;
            continue;
        }
        bool heading = true;
        if (isHeading(t, sideWords))
            section = Side;
        else if (isHeading(t, mainWords))
            section = Main;
        else if (isHeading(t, commanderWords))
            section = Commander;
        else if (isHeading(t, companionWords))
            section = Companion;
        else if (isHeading(t, aboutWords))
            section = About;
        else
            heading = false;
        if (heading) {
            // Each heading resets clientLines, so only "(SET)" lines read since the last heading
            // let a blank line open the sideboard.
            clientLines = false;
            continue;
        }
        if (section == About) {
            // "Name My Deck"; anything else the client may write there is not a card.
            if (t.startsWith(QLatin1String("Name "), Qt::CaseInsensitive)) {
                const QString name = t.mid(5).trimmed();
                // A name with a control character is ignored; parse() then falls back to the file
                // name if no other name was set.
                if (!TextCheck::hasControl(name))
                    p.name = name;
            }
            continue;
        }
        // Companion cards go to the sideboard and commander cards to the main deck.
        Deck::Part linePart = section == Side || section == Companion ? Deck::Sideboard : Deck::Main;
        bool commander = section == Commander;
        // Line prefixes override the section: "SB: 2 Bolt" is a sideboard line even under a main
        // heading.
        if (t.startsWith(QLatin1String("SB:"), Qt::CaseInsensitive)) {
            linePart = Deck::Sideboard;
            t = t.mid(3).trimmed();
        } else if (t.startsWith(QLatin1String("COMMANDER:"), Qt::CaseInsensitive)) {
            linePart = Deck::Main;
            commander = true;
            // The prefix is ten characters; "COMMANDER: Some Card" becomes "1 Some Card", while
            // "COMMANDER: 2 Some Card" keeps its number.
            t = t.mid(10).trimmed();
            // "COMMANDER: Name" counts one copy.
            if (t.isEmpty() || !t.front().isDigit() || t.front().unicode() >= 128)
                t.prepend(QStringLiteral("1 "));
        }
        int d = 0;
        // Only ASCII digits are taken as the count.
        while (d < t.size() && t[d].isDigit() && t[d].unicode() < 128)
            ++d;
        int after = d;
        // An "x" right after the digits is allowed, so "4x Bolt" and "4 Bolt" both give 4;
        // "4xBolt" fails because a space must follow.
        if (d > 0 && after < t.size() && (t[after] == QLatin1Char('x') || t[after] == QLatin1Char('X')))
            ++after;
        // spaced is false when the number runs into the name, as in "4Bolt", or when nothing
        // follows it.
        const bool spaced = after < t.size() && t[after].isSpace();
        QString cardName = spaced ? t.mid(after).trimmed() : QString();
        QString set, number;
        // A leading "[SET]", as in "4 [M10] Bolt", gives the set when it looks like a code; the
        // bracket is dropped either way.
        if (cardName.startsWith(QLatin1Char('['))) {
            const qsizetype close = cardName.indexOf(QLatin1Char(']'));
            if (close > 0) {
                const QString code = cardName.mid(1, close - 1).trimmed();
                if (isCodeLike(code))
                    set = code;
                cardName = cardName.mid(close + 1).trimmed();
            }
        }
        // Only lines in the Main section set clientLines.
        if (takeNotes(cardName, set, number) && section == Main)
            clientLines = true;
        const QString count = t.left(d);
        // d == 0 refuses a line with no number, and toLongLong() < 1 refuses "0 Bolt".
        if (d == 0 || !spaced || cardName.isEmpty() || count.toLongLong() < 1) {
            p.errorLine = i + 1;
            p.error = QStringLiteral("line %1: \"%2\" is not a number of cards followed by a card name")
                          .arg(i + 1).arg(shown(lines[i]));
            return;
        }
        if (TextCheck::hasControl(cardName) || TextCheck::hasControl(set) || TextCheck::hasControl(number)) {
            p.errorLine = i + 1;
            p.error = controlError(i + 1, lines[i]);
            return;
        }
        // Counts longer than seven digits are refused as too many copies; shorter ones are checked
        // against CardCount::Max in addCopies().
        if (d > 7) {
            p.errorLine = i + 1;
            p.error = tooManyError(i + 1, lines[i]);
            return;
        }
        // Each commander name is recorded once and is also added as a main deck card below.
        if (commander && !p.commanders.contains(cardName))
            p.commanders << cardName;
        if (!addCopies(p, i + 1, lines[i], linePart, count.toLongLong(), cardName, set, number))
            return;
    }
}

// The desktop online client's .dek file:
//   <Deck ...><Cards CatID="1" Quantity="4" Sideboard="false" Name="Lightning Bolt"/>...</Deck>
void parseDek(const QByteArray &bytes, Parsed &p)
{
    // The reader walks the whole text; only <Cards> start elements are used and every other token
    // is skipped.
    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("Cards"))
            continue;
        const QXmlStreamAttributes a = x.attributes();
        const QString name = a.value(QLatin1String("Name")).toString().trimmed();
        const QString quantity = a.value(QLatin1String("Quantity")).toString().trimmed();
        // Sideboard="true" in any letter case means sideboard; a missing or other value means main
        // deck.
        const Deck::Part part = a.value(QLatin1String("Sideboard")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                                    ? Deck::Sideboard
                                    : Deck::Main;
        // Messages use the XML reader's line for the element.
        const int lineNo = int(x.lineNumber());
        const QString shownLine = QStringLiteral("%1 %2").arg(quantity, name);
        // The same rule as the deck file's counts: one to seven ASCII digits, and here at least 1.
        bool digits = !quantity.isEmpty() && quantity.size() <= 7;
        for (QChar c : quantity)
            digits = digits && c.unicode() >= u'0' && c.unicode() <= u'9';
        if (!digits || quantity.toInt() < 1 || name.isEmpty()) {
            p.errorLine = lineNo;
            p.error = QStringLiteral("line %1: \"%2\" is not a number of cards followed by a card name")
                          .arg(lineNo)
                          .arg(shown(shownLine));
            return;
        }
        if (TextCheck::hasControl(name)) {
            p.errorLine = lineNo;
            p.error = controlError(lineNo, shownLine);
            return;
        }
        if (!addCopies(p, lineNo, shownLine, part, quantity.toInt(), name, QString(), QString()))
            return;
    }
    // An XML error ends the loop through atEnd(). It is reported only when no card failed first,
    // since those failures return earlier.
    if (x.hasError()) {
        p.errorLine = int(x.lineNumber());
        p.error = QStringLiteral("line %1: the XML cannot be read (%2)").arg(x.lineNumber()).arg(x.errorString());
    }
}

// A deck as a table (the deck sites' CSV export): count, name, set, number
// and a board column ("main", "sideboard", "commander", "maybeboard"),
// the columns found by their titles as in a collection's CSV.
void parseCsvDeck(const QByteArray &bytes, Parsed &p)
{
    // The first record holds the column titles; a column that none of the listed titles names gets
    // a negative index.
    const std::vector<QStringList> records =
        CollectionExport::parseCsv(bytes, CollectionExport::guessSeparator(bytes));
    if (records.empty())
        return;
    const QStringList &titles = records.front();
    const int colCount = CollectionExport::columnOf(titles, {"count", "quantity", "qty"});
    const int colName = CollectionExport::columnOf(titles, {"name", "cardname"});
    const int colSet = CollectionExport::columnOf(titles, {"setcode", "edition", "set", "setname"});
    const int colNumber = CollectionExport::columnOf(titles, {"collectornumber", "cardnumber", "number"});
    const int colBoard = CollectionExport::columnOf(titles, {"board", "section", "category"});
    if (colName < 0) {
        p.errorLine = 1;
        p.error = QStringLiteral("line 1: no column of card names (the first row must name the columns, such as "
                                 "count and name)");
        return;
    }
    for (size_t rec = 1; rec < records.size(); ++rec) {
        const QStringList &f = records[rec];
        const int lineNo = int(rec) + 1;
        // A missing column gives an empty field, so without a board column every card goes to the
        // main deck.
        auto field = [&](int col) { return col >= 0 ? f.value(col).trimmed() : QString(); };
        const QString name = field(colName);
        const QString board = field(colBoard).toLower();
        // Rows without a name are skipped rather than refused, and maybeboard rows are not part of
        // the deck.
        if (name.isEmpty() || board.startsWith(QLatin1String("maybe")))
            continue;
        // Without a count column, each row is one copy.
        const QString count = colCount < 0 ? QStringLiteral("1") : field(colCount);
        const QString shownLine = QStringLiteral("%1 %2").arg(count, name);
        bool digits = !count.isEmpty() && count.size() <= 7;
        for (QChar c : count)
            digits = digits && c.unicode() >= u'0' && c.unicode() <= u'9';
        if (!digits || count.toInt() < 1) {
            p.errorLine = lineNo;
            p.error = QStringLiteral("line %1: \"%2\" is not a number of cards followed by a card name")
                          .arg(lineNo)
                          .arg(shown(shownLine));
            return;
        }
        const QString set = field(colSet), number = field(colNumber);
        if (TextCheck::hasControl(name) || TextCheck::hasControl(set) || TextCheck::hasControl(number)) {
            p.errorLine = lineNo;
            p.error = controlError(lineNo, shownLine);
            return;
        }
        // Board values starting with "side" go to the sideboard; "commander" and any other value
        // stay in the main deck.
        const Deck::Part part = board.startsWith(QLatin1String("side")) ? Deck::Sideboard : Deck::Main;
        if (board.startsWith(QLatin1String("commander")) && !p.commanders.contains(name))
            p.commanders << name;
        if (!addCopies(p, lineNo, shownLine, part, count.toInt(), name, set, number))
            return;
    }
}

bool looksLikeDek(const QByteArray &bytes)
{
    // Only the first 4096 bytes are looked at: after leading blanks they must start with "<" and
    // must contain "<Deck".
    const QByteArray head = bytes.left(4096);
    return head.trimmed().startsWith('<') && head.contains("<Deck");
}

} // namespace

Parsed parse(const QByteArray &bytes, const QString &fileName)
{
    Parsed p;
    const QStringList lines = splitLines(bytes);
    const QString first = lines.value(0);
    // Own files are recognised by the exact first line, with or without "#"; only the "#" form
    // carries a name on its second line.
    if (first == QLatin1String("#VellumTrove Deck") || first == QLatin1String("VellumTrove Deck")) {
        p.kind = Parsed::OwnFile;
        const QString second = lines.value(1);
        if (first.startsWith(QLatin1Char('#'))) {
            // Example: "#NAME: Burn" and "#Burn" both give "Burn"; the header written by
            // Deck::write() gives no name.
            if (second.startsWith(QLatin1String("#NAME: ")))
                p.name = second.mid(7);
            else if (second.startsWith(QLatin1Char('#')))
                p.name = second.mid(1);
        }
        parseOwnBody(lines, p);
    } else if (fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        p.kind = Parsed::Csv;
        parseCsvDeck(bytes, p);
    } else if (looksLikeDek(bytes)) {
        p.kind = Parsed::Dek;
        parseDek(bytes, p);
    } else if (first.trimmed().startsWith(QLatin1String("//NAME:"))) {
        p.kind = Parsed::Workstation;
        p.name = first.trimmed().mid(7).trimmed();
        // Parsing starts at index 1, after the "//NAME:" line.
        parseListBody(lines, 1, p);
    } else {
        p.kind = Parsed::Plain;
        parseListBody(lines, 0, p);
    }
    // An empty or blank name falls back to the file name without its suffix; with no file name it
    // stays empty.
    if (p.name.trimmed().isEmpty())
        p.name = QFileInfo(fileName).completeBaseName();
    return p;
}

QByteArray workstationText(const Deck &deck, const QString &deckName)
{
    // The "//NAME:" line makes parse() read this text back in the same format, and "//Sideboard:"
    // switches to the sideboard section.
    QString t = QStringLiteral("//NAME: ") + deckName + QStringLiteral("\n\n");
    for (const DeckRow &r : deck.mainRows())
        t += QStringLiteral("    ") + r.count + QLatin1Char(' ') + r.name + QLatin1Char('\n');
    if (!deck.sideRows().empty()) {
        t += QStringLiteral("//Sideboard:\n");
        for (const DeckRow &r : deck.sideRows())
            t += QStringLiteral("SB: ") + r.count + QLatin1Char(' ') + r.name + QLatin1Char('\n');
    }
    return t.toUtf8();
}

QByteArray clientText(const Deck &deck, const CardTable &catalogue)
{
    auto line = [&](const DeckRow &r) {
        QString t = r.count + QLatin1Char(' ') + r.name;
        const int at = catalogue.lastWithName(r.name);
        // A card the catalogue does not know is written without a set code.
        if (at > 0) {
            // Every set the card facts know has its code, not only the
            // program's own.
            const QString code = CardFacts::Facts().codeOf(catalogue.at(at).Edition);
            if (!code.isEmpty())
                t += QStringLiteral(" (%1)").arg(code);
        }
        return t + QLatin1Char('\n');
    };
    // parseListBody() reads the "Deck" and "Sideboard" headings back as sections.
    QString t = QStringLiteral("Deck\n");
    for (const DeckRow &r : deck.mainRows())
        t += line(r);
    if (!deck.sideRows().empty()) {
        t += QStringLiteral("\nSideboard\n");
        for (const DeckRow &r : deck.sideRows())
            t += line(r);
    }
    return t.toUtf8();
}

QByteArray importedFileText(const QString &name, const std::vector<Line> &lines)
{
    // This header makes parse() treat the text as an own file and read the name from the "#NAME: "
    // line.
    QString t = QStringLiteral("#VellumTrove Deck\n#NAME: ") + name + QLatin1Char('\n');
    // All main lines are written first, then all sideboard lines, each in the order given.
    for (const Line &l : lines)
        if (l.part == Deck::Main)
            t += l.count + QLatin1Char(';') + l.name + QLatin1Char('\n');
    for (const Line &l : lines)
        if (l.part == Deck::Sideboard)
            t += QStringLiteral("SB;") + l.count + QLatin1Char(';') + l.name + QLatin1Char('\n');
    return t.toUtf8();
}

ImportResult importDeck(const QString &startDir, const QString &file, const CardTable &catalogue)
{
    ImportResult r;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = ImportResult::ReadFailed;
        r.message = QStringLiteral("%1 cannot be read: %2").arg(file, f.errorString());
        return r;
    }
    // Deck texts are small; anything huge is not a deck.
    if (f.size() > 16 * 1024 * 1024) {
        r.status = ImportResult::Damaged;
        r.message = QStringLiteral("%1 is too large to be a deck.").arg(file);
        return r;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    return importText(startDir, bytes, file, catalogue);
}

QString freeName(const QString &startDir, const QString &base)
{
    // The base itself when it is free; otherwise "base 2", "base 3" and so on, up to "base 9999".
    if (DeckNames::problem(startDir, base).isEmpty())
        return base;
    for (int n = 2; n < 10000; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(base).arg(n);
        if (DeckNames::problem(startDir, name).isEmpty())
            return name;
    }
    // When every name is taken, the base is returned anyway; importText()'s name check then
    // reports it as existing.
    return base;
}

ImportResult importPasted(const QString &startDir, const QString &text, const CardTable &catalogue)
{
    const QByteArray bytes = text.toUtf8();
    // Only blank text is refused here; parse errors are reported by importText().
    if (text.trimmed().isEmpty()) {
        ImportResult r;
        r.status = ImportResult::Damaged;
        r.message = QStringLiteral("The clipboard holds no text. Copy a deck list first.");
        return r;
    }
    // A pasted list without a name of its own gets the first free "Pasted deck" name.
    Parsed probe = parse(bytes, QString());
    const QString fallback = probe.name.trimmed().isEmpty() ? freeName(startDir, QStringLiteral("Pasted deck"))
                                                            : probe.name;
    // This file name gives parse() its fallback name, the base name without ".txt", and ".txt"
    // keeps parse() off the CSV branch.
    return importText(startDir, bytes, fallback + QStringLiteral(".txt"), catalogue);
}

ImportResult importText(const QString &startDir, const QByteArray &bytes, const QString &file,
                        const CardTable &catalogue)
{
    ImportResult r;
    const Parsed p = parse(bytes, file);
    r.name = p.name;
    // Any parse error stops the import before any file is touched.
    if (!p.ok()) {
        r.status = ImportResult::Damaged;
        r.message = QStringLiteral("%1, %2. Nothing was imported.").arg(QFileInfo(file).fileName(), p.error);
        return r;
    }
    const QString problem = DeckNames::problem(startDir, p.name);
    if (!problem.isEmpty()) {
        // formProblem() tells the cases apart: if the form is valid, the problem is that a My
        // Decks file of that name exists.
        r.status = DeckNames::formProblem(p.name).isEmpty() ? ImportResult::NameExists : ImportResult::BadName;
        r.message = problem;
        return r;
    }
    // Other programs' names become the catalogue's: the card found by the
    // name matcher, with the set and number the line gave.
    std::vector<Line> lines;
    // Own files keep their names and rows as written; only foreign texts go through the matcher.
    if (p.kind == Parsed::OwnFile) {
        lines = p.lines;
    } else {
        const auto shared = NameMatcher::of(catalogue);
        const NameMatcher &matcher = *shared;
        r.commanders = p.commanders;
        for (Line l : p.lines) {
            // The line's set and number help the matcher choose; a non-empty describe() text is
            // listed once in r.loose.
            const NameMatcher::Match m = matcher.find(l.name, l.set, l.number);
            if (m.found()) {
                const QString said = matcher.describe(l.name, l.set, l.number, m);
                if (!said.isEmpty() && !r.loose.contains(said))
                    r.loose << said;
                const QString own = catalogue.at(m.entry).Name;
                // Commander names are renamed along with their lines, so the report shows the
                // catalogue's name.
                for (QString &c : r.commanders)
                    if (c == l.name)
                        c = own;
                l.name = own;
            }
            // Two lines that name one card ("Bolt" and "bolt") become one row.
            auto same = std::find_if(lines.begin(), lines.end(),
                                     [&](const Line &o) { return o.part == l.part && o.name == l.name; });
            if (same == lines.end()) {
                lines.push_back(l);
                continue;
            }
            // Merging can pass the limit even when each line passed it; two lines each at
            // CardCount::Max refuse the whole import.
            const qint64 sum = qint64(same->count.toInt()) + l.count.toInt();
            if (sum > CardCount::Max) {
                r.status = ImportResult::Damaged;
                r.message = QStringLiteral("%1: more than %2 copies of %3. Nothing was imported.")
                                .arg(QFileInfo(file).fileName())
                                .arg(CardCount::Max)
                                .arg(l.name);
                return r;
            }
            same->count = QString::number(sum);
        }
        // Commander names that now map to one card are listed once.
        r.commanders.removeDuplicates();
    }
    // p.name was already checked by DeckNames::problem() above.
    r.path = DeckGroups::deckPath(startDir, DeckGroup::User, p.name);
    // A deck file of this program comes in byte for byte; other texts are
    // converted to the deck file format.
    const QByteArray out = p.kind == Parsed::OwnFile ? bytes : importedFileText(p.name, lines);
    QString error;
    // create() never replaces a file, so a deck made under this name since the name check makes
    // the import fail instead of being overwritten.
    if (!DeckFiles::create(r.path, out, &error)) {
        r.status = ImportResult::WriteFailed;
        r.message = error;
        return r;
    }
    // The card totals and unknown names for the report come from an in-memory deck built from the
    // same lines.
    Deck d;
    for (const Line &l : lines)
        d.appendRow(l.part, l.count, l.name, catalogue);
    r.mainCards = d.KaartenInDeck();
    r.sideCards = d.KaartenInSideboard();
    r.unknown = d.unknownNames();
    return r;
}

QString importReport(const ImportResult &r)
{
    QString text = QStringLiteral("The deck \"%1\" was imported into My Decks: %2 cards in the main deck, %3 in "
                                  "the sideboard.")
                       .arg(r.name)
                       .arg(r.mainCards)
                       .arg(r.sideCards);
    // The report's lines are separated by carriage returns.
    for (const QString &c : r.commanders)
        text += QStringLiteral("\rThe commander %1 is in the main deck.").arg(c);
    if (!r.loose.isEmpty())
        text += QStringLiteral("\r\rThese names were matched loosely or by their set:\r") + r.loose.join(QLatin1Char('\r'));
    if (!r.unknown.isEmpty())
        text += QStringLiteral("\r\rThese cards are not in the card database; they are kept in the deck as they "
                               "are:\r")
            + r.unknown.join(QLatin1Char('\r'));
    return text;
}

QString exportTarget(const QString &chosen)
{
    // Example: "deck" gives "deck.dec", and "deck.dec" stays. The test is case-sensitive, so
    // "deck.DEC" becomes "deck.DEC.dec".
    return chosen.endsWith(QLatin1String(".dec")) ? chosen : chosen + QStringLiteral(".dec");
}

QString exportTarget(const QString &chosen, Format format)
{
    if (format != Format::Client)
        return exportTarget(chosen);
    // A client list gets ".txt" only when the chosen name has no suffix at all.
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".txt") : chosen;
}

bool exportDeck(const QString &startDir, const Deck &deck, const QString &deckName, const QString &target,
                bool workstation, QString *error)
{
    // The flag picks one of two formats, and neither of them uses the empty catalogue.
    return exportDeck(startDir, deck, deckName, target, workstation ? Format::Workstation : Format::DeckFile,
                      CardTable(), error);
}

bool exportDeck(const QString &startDir, const Deck &deck, const QString &deckName, const QString &target,
                Format format, const CardTable &catalogue, QString *error)
{
    // The Workstation and Client formats write text made anew from the rows, while DeckFile copies
    // the file.
    const bool workstation = format != Format::DeckFile;   // a text written anew, not a copy
    const QFileInfo t(target);
    const QString folder = QDir::cleanPath(t.absolutePath());
    // Absolute paths are compared, so the deck's own file is recognised even when either path is
    // relative.
    const bool sameFile = QFileInfo(deck.path).absoluteFilePath() == t.absoluteFilePath();
    for (DeckGroup g : {DeckGroup::User, DeckGroup::Boxed, DeckGroup::Pre}) {
        const QString deckFolder = QDir::cleanPath(QFileInfo(startDir + DeckGroups::folder(g)).absoluteFilePath());
        // An existing file in any of the three deck folders is refused, except a deck file
        // exported onto itself; writing text over the deck's own file is refused too.
        if (folder == deckFolder && t.exists() && !(sameFile && !workstation)) {
            if (error)
                *error = QStringLiteral("\"%1\" is a deck of Vellum Trove and is not overwritten. Please choose "
                                        "another file name.")
                             .arg(t.fileName());
            return false;
        }
    }
    if (workstation) {
        // A partly read deck would lose its unread lines in a new text, so it is refused; a
        // DeckFile copy takes the file as it is.
        if (!deck.complete()) {
            if (error)
                *error = QStringLiteral("The deck could not be read completely (%1), so it is not exported as "
                                        "%2.")
                             .arg(deck.error(), format == Format::Client ? QStringLiteral("a deck list")
                                                                         : QStringLiteral("Magic Workstation text"));
            return false;
        }
        return DeckFiles::writeAll(target,
                                   format == Format::Client ? clientText(deck, catalogue)
                                                            : workstationText(deck, deckName),
                                   error);
    }
    if (sameFile)
        return true;   // the file is already there
    // The file's bytes are copied, not the rows, so the header and any lines that were not read go
    // along.
    return DeckFiles::copy(deck.path, target, error);
}

} // namespace DeckText
