#include "decks/decktext.h"

#include "carddb/cardcount.h"
#include "carddb/textcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DeckText {

namespace {

QStringList splitLines(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);   // byte order mark of some editors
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
    return TextCheck::shown(line.size() > 80 ? line.left(80) + QStringLiteral("...") : line);
}

// A card name holding a control character would change the lines of the
// deck file written from it.
QString controlError(int lineNo, const QString &line)
{
    return QStringLiteral("line %1: \"%2\" holds a control character in its card name").arg(lineNo).arg(shown(line));
}

// Own deck file: the rows under the rules of a user deck.
void parseOwnBody(const QStringList &lines, Parsed &p)
{
    for (int i = 2; i < lines.size(); ++i) {
        QString line = lines[i];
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
        p.lines.push_back({part, count, cardName});
    }
}

bool isHeading(const QString &t, const QStringList &words)
{
    QString w = t.toLower();
    if (w.endsWith(QLatin1Char(':')))
        w.chop(1);
    return words.contains(w.trimmed());
}

// Magic Workstation text and plain decklists.
void parseListBody(const QStringList &lines, int first, Parsed &p)
{
    static const QStringList sideWords{QStringLiteral("sideboard"), QStringLiteral("side board"),
                                       QStringLiteral("sb")};
    static const QStringList mainWords{QStringLiteral("deck"), QStringLiteral("main"), QStringLiteral("main deck"),
                                       QStringLiteral("maindeck"), QStringLiteral("mainboard")};
    Deck::Part part = Deck::Main;
    for (int i = first; i < lines.size(); ++i) {
        QString t = lines[i].trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        if (t.startsWith(QLatin1String("//"))) {
            if (t.mid(2).trimmed().toLower().startsWith(QLatin1String("sideboard")))
                part = Deck::Sideboard;
            continue;
        }
        if (isHeading(t, sideWords)) {
            part = Deck::Sideboard;
            continue;
        }
        if (isHeading(t, mainWords)) {
            part = Deck::Main;
            continue;
        }
        Deck::Part linePart = part;
        if (t.startsWith(QLatin1String("SB:"), Qt::CaseInsensitive)) {
            linePart = Deck::Sideboard;
            t = t.mid(3).trimmed();
        }
        int d = 0;
        while (d < t.size() && t[d].isDigit() && t[d].unicode() < 128)
            ++d;
        int after = d;
        if (d > 0 && after < t.size() && (t[after] == QLatin1Char('x') || t[after] == QLatin1Char('X')))
            ++after;
        const bool spaced = after < t.size() && t[after].isSpace();
        QString cardName = spaced ? t.mid(after).trimmed() : QString();
        if (cardName.startsWith(QLatin1Char('['))) {
            const qsizetype close = cardName.indexOf(QLatin1Char(']'));
            if (close > 0)
                cardName = cardName.mid(close + 1).trimmed();
        }
        const QString count = t.left(d);
        if (d == 0 || !spaced || cardName.isEmpty() || count.toLongLong() < 1) {
            p.errorLine = i + 1;
            p.error = QStringLiteral("line %1: \"%2\" is not a number of cards followed by a card name")
                          .arg(i + 1).arg(shown(lines[i]));
            return;
        }
        if (TextCheck::hasControl(cardName)) {
            p.errorLine = i + 1;
            p.error = controlError(i + 1, lines[i]);
            return;
        }
        auto tooMany = [&] {
            p.errorLine = i + 1;
            p.error = QStringLiteral("line %1: \"%2\": more than %3 copies of one card")
                          .arg(i + 1)
                          .arg(shown(lines[i]))
                          .arg(CardCount::Max);
        };
        if (d > 7 || count.toLongLong() > CardCount::Max) {
            tooMany();
            return;
        }
        const QString normal = QString::number(count.toInt());
        // The same card twice in one part counts once, with both counts.
        bool merged = false;
        for (Line &l : p.lines)
            if (l.part == linePart && l.name == cardName) {
                if (qint64(l.count.toInt()) + normal.toInt() > CardCount::Max) {
                    tooMany();
                    return;
                }
                l.count = QString::number(l.count.toInt() + normal.toInt());
                merged = true;
                break;
            }
        if (!merged)
            p.lines.push_back({linePart, normal, cardName});
    }
}

} // namespace

Parsed parse(const QByteArray &bytes, const QString &fileName)
{
    Parsed p;
    const QStringList lines = splitLines(bytes);
    const QString first = lines.value(0);
    if (first == QLatin1String("#VellumTrove Deck") || first == QLatin1String("VellumTrove Deck")) {
        p.kind = Parsed::OwnFile;
        const QString second = lines.value(1);
        if (first.startsWith(QLatin1Char('#'))) {
            if (second.startsWith(QLatin1String("#NAME: ")))
                p.name = second.mid(7);
            else if (second.startsWith(QLatin1Char('#')))
                p.name = second.mid(1);
        }
        parseOwnBody(lines, p);
    } else if (first.trimmed().startsWith(QLatin1String("//NAME:"))) {
        p.kind = Parsed::Workstation;
        p.name = first.trimmed().mid(7).trimmed();
        parseListBody(lines, 1, p);
    } else {
        p.kind = Parsed::Plain;
        parseListBody(lines, 0, p);
    }
    if (p.name.trimmed().isEmpty())
        p.name = QFileInfo(fileName).completeBaseName();
    return p;
}

QByteArray workstationText(const Deck &deck, const QString &deckName)
{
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

QByteArray importedFileText(const QString &name, const std::vector<Line> &lines)
{
    QString t = QStringLiteral("#VellumTrove Deck\n#NAME: ") + name + QLatin1Char('\n');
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
    const Parsed p = parse(bytes, file);
    r.name = p.name;
    if (!p.ok()) {
        r.status = ImportResult::Damaged;
        r.message = QStringLiteral("%1, %2. Nothing was imported.").arg(QFileInfo(file).fileName(), p.error);
        return r;
    }
    const QString problem = DeckNames::problem(startDir, p.name);
    if (!problem.isEmpty()) {
        r.status = DeckNames::formProblem(p.name).isEmpty() ? ImportResult::NameExists : ImportResult::BadName;
        r.message = problem;
        return r;
    }
    r.path = DeckGroups::deckPath(startDir, DeckGroup::User, p.name);
    // A deck file of this program comes in byte for byte; other texts are
    // converted to the deck file format.
    const QByteArray out = p.kind == Parsed::OwnFile ? bytes : importedFileText(p.name, p.lines);
    QString error;
    if (!DeckFiles::create(r.path, out, &error)) {
        r.status = ImportResult::WriteFailed;
        r.message = error;
        return r;
    }
    Deck d;
    for (const Line &l : p.lines)
        d.appendRow(l.part, l.count, l.name, catalogue);
    r.mainCards = d.KaartenInDeck();
    r.sideCards = d.KaartenInSideboard();
    r.unknown = d.unknownNames();
    return r;
}

QString exportTarget(const QString &chosen)
{
    return chosen.endsWith(QLatin1String(".dec")) ? chosen : chosen + QStringLiteral(".dec");
}

bool exportDeck(const QString &startDir, const Deck &deck, const QString &deckName, const QString &target,
                bool workstation, QString *error)
{
    const QFileInfo t(target);
    const QString folder = QDir::cleanPath(t.absolutePath());
    const bool sameFile = QFileInfo(deck.path).absoluteFilePath() == t.absoluteFilePath();
    for (DeckGroup g : {DeckGroup::User, DeckGroup::Boxed, DeckGroup::Pre}) {
        const QString deckFolder = QDir::cleanPath(QFileInfo(startDir + DeckGroups::folder(g)).absoluteFilePath());
        if (folder == deckFolder && t.exists() && !(sameFile && !workstation)) {
            if (error)
                *error = QStringLiteral("\"%1\" is a deck of Vellum Trove and is not overwritten. Please choose "
                                        "another file name.")
                             .arg(t.fileName());
            return false;
        }
    }
    if (workstation) {
        if (!deck.complete()) {
            if (error)
                *error = QStringLiteral("The deck could not be read completely (%1), so it is not exported as "
                                        "Magic Workstation text.")
                             .arg(deck.error());
            return false;
        }
        return DeckFiles::writeAll(target, workstationText(deck, deckName), error);
    }
    if (sameFile)
        return true;   // the file is already there
    return DeckFiles::copy(deck.path, target, error);
}

} // namespace DeckText
