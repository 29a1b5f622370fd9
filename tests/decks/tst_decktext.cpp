// Deck import and export: the Magic Workstation text, its import, plain
// decklists, set codes in brackets, own deck files with every header form,
// refused names and damaged texts (nothing written), and the export target.

#include "decks/decktext.h"

#include "carddb/cardfacts.h"
#include "carddb/namematcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a four-card table with no editions, in which "Fire // Ice" is one entry. Each Id is the
// count before the append plus one, so in list order Lightning Bolt is Id 1, Llanowar Elves Id 2,
// Forest Id 3 and Fire // Ice Id 4.
CardTable catalogue()
{
    CardTable t;
    for (const char *n : {"Lightning Bolt", "Llanowar Elves", "Forest", "Fire // Ice"}) {
        TKaart k;
        k.Id = QString::number(t.count() + 1);
        k.Name = QString::fromLatin1(n);
        t.append(k);
    }
    return t;
}

// Root is a throwaway program root inside a QTemporaryDir, removed with the object. importDeck and
// exportDeck receive its path as the root, imports are expected under Decks/Added, and the "in"
// folder holds the source files a test imports from.
struct Root {
    QTemporaryDir dir;
    Root()
    {
        // mkpath also creates the Decks parent, so every test starts with all four folders present
        // and empty.
        for (const char *sub : {"Decks/Added", "Decks/Boxed", "Decks/Pre", "in"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    }
    QString path(const QString &rel) const { return dir.path() + QLatin1Char('/') + rel; }
    // Returns the full path even when the open fails, so a failed write shows up later as a
    // missing or empty file rather than here.
    QString write(const QString &rel, const QByteArray &bytes) const
    {
        QFile f(path(rel));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path(rel);
    }
    // A missing file reads as an empty array, so a comparison against expected bytes also fails
    // when the file is absent.
    QByteArray read(const QString &rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Sorted by name with hidden files included, so a refused import that still left a dot-file
    // such as ".hidden.dec" would appear here and fail the comparison.
    QStringList userDecks() const
    {
        return QDir(path(QStringLiteral("Decks/Added"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// Flattens parsed lines into "part count name" joined by '|'. The bracket is added when set or
// number is nonempty, and trimmed() drops the space when only one of them is set: set "M10" with
// no number gives " [M10]", set "M10" with number "146" gives " [M10 146]".
QString linesText(const std::vector<DeckText::Line> &lines)
{
    QStringList out;
    for (const DeckText::Line &l : lines)
        out << QStringLiteral("%1 %2 %3").arg(l.part == Deck::Main ? "main" : "side", l.count, l.name)
                   + (l.set.isEmpty() && l.number.isEmpty() ? QString()
                                                            : QStringLiteral(" [%1]").arg(QStringLiteral("%1 %2").arg(l.set, l.number).trimmed()));
    return out.join(QLatin1Char('|'));
}

// Real set names, accented names, a split card as two halves under one Id,
// and Bolt reprinted last in a Premium Deck Series.
CardTable printedCatalogue()
{
    CardTable cat;
    // The lambda appends to cat by reference, so the table's order is the order of the add calls
    // below.
    auto add = [&](const char *id, const QString &name, const char *set) {
        TKaart k;
        k.Id = QString::fromLatin1(id);
        k.Name = name;
        k.Edition = QString::fromLatin1(set);
        cat.append(k);
    };
    add("1", QStringLiteral("Lightning Bolt"), "Limited Edition Alpha");
    add("2", QStringLiteral("Juzám Djinn"), "Arabian Nights");
    // Fire and Ice share Id 3 as separate entries. importMatchesOtherProgramsNames expects
    // "Fire/Ice" to land on the Fire entry and reports it as the card with both halves.
    add("3", QStringLiteral("Fire"), "Apocalypse");
    add("3", QStringLiteral("Ice"), "Apocalypse");
    add("4", QStringLiteral("Forest"), "Limited Edition Alpha");
    add("5", QStringLiteral("Lightning Bolt"), "Premium Deck Series: Fire and Lightning");
    return cat;
}

// Part, count, name and catalogue entry of every row of a deck.
QString rowsText(const Deck &d)
{
    QStringList out;
    for (Deck::Part part : {Deck::Main, Deck::Sideboard})
        for (const DeckRow &r : d.rows(part))
            out << QStringLiteral("%1 %2 %3 #%4").arg(part == Deck::Main ? "main" : "side", r.count, r.name).arg(r.card);
    return out.join(QLatin1Char('|'));
}

// Imports `text` into `root` and reads the deck it made into `back`.
DeckText::ImportResult importBack(const Root &root, const QByteArray &text, const CardTable &cat, Deck *back)
{
    // The source is always in/Round.txt, so a text without a name of its own would be stored as
    // "Round".
    const DeckText::ImportResult r =
        DeckText::importDeck(root.dir.path(), root.write(QStringLiteral("in/Round.txt"), text), cat);
    // back is only read on success and stays untouched otherwise, so callers check r.ok() before
    // comparing it.
    if (r.ok())
        back->read(r.path, DeckGroup::User, cat);
    return r;
}

// A deck of `cat` from (count, name) rows of each part.
Deck deckIn(const CardTable &cat, std::initializer_list<std::pair<const char *, const char *>> main,
            std::initializer_list<std::pair<const char *, const char *>> side)
{
    Deck d;
    // Counts are passed as text, such as "4", and the rows of each part keep the order given.
    for (const auto &[count, name] : main)
        d.appendRow(Deck::Main, QString::fromUtf8(count), QString::fromUtf8(name), cat);
    for (const auto &[count, name] : side)
        d.appendRow(Deck::Sideboard, QString::fromUtf8(count), QString::fromUtf8(name), cat);
    return d;
}

// Like deckIn, but always against catalogue(). A name it lacks, such as "Unknown Card", still
// becomes a row.
Deck deckOf(const QList<QPair<QString, QString>> &main, const QList<QPair<QString, QString>> &side)
{
    const CardTable cat = catalogue();
    Deck d;
    for (const auto &r : main)
        d.appendRow(Deck::Main, r.first, r.second, cat);
    for (const auto &r : side)
        d.appendRow(Deck::Sideboard, r.first, r.second, cat);
    return d;
}

} // namespace

// Each slot ending in _data fills the rows that the slot of the same name without that ending runs
// once each. QTEST compares a value with the column of that name in the current row.
class TestDeckText : public QObject {
    Q_OBJECT
private slots:
    void workstationLayout_data();
    void workstationLayout();
    void workstationExportImportsBack();
    void decklists_data();
    void decklists();
    void ownFileHeaderForms_data();
    void ownFileHeaderForms();
    void importRefusesAndWritesNothing_data();
    void importRefusesAndWritesNothing();
    void importRefusesUnsafeLines_data();
    void importRefusesUnsafeLines();
    void importReportsUnknownCards();
    void importMatchesOtherProgramsNames();
    void importCsvDeck();
    void clientTextImportsBack();
    void clientTextKeepsThePrinting();
    void clientTextNamesEverySetsCode();
    void exportTarget_data();
    void exportTarget();
    void exportNeverOverwritesADeck();
};

// The expected texts show the Workstation layout: "//NAME:" line, blank line, main rows indented
// four spaces, then, only when there is a sideboard, "//Sideboard:" followed by "SB: " rows. Rows
// keep deck order, and a card missing from the catalogue is still written by name.
void TestDeckText::workstationLayout_data()
{
    QTest::addColumn<bool>("withSideboard");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no sideboard") << false
                                  << QByteArray("//NAME: Red Burn\n\n    4 Lightning Bolt\n    20 Forest\n"
                                                "    1 Unknown Card\n");
    QTest::newRow("with sideboard") << true
                                    << QByteArray("//NAME: Red Burn\n\n    4 Lightning Bolt\n    20 Forest\n"
                                                  "    1 Unknown Card\n//Sideboard:\nSB: 2 Fire // Ice\n"
                                                  "SB: 1 Lightning Bolt\n");
}

void TestDeckText::workstationLayout()
{
    QFETCH(bool, withSideboard);
    // Sideboard rows are given out of name order, so the expected text shows that export keeps row
    // order rather than sorting.
    const QList<QPair<QString, QString>> side = {{"2", "Fire // Ice"}, {"1", "Lightning Bolt"}};
    const Deck d = deckOf({{"4", "Lightning Bolt"}, {"20", "Forest"}, {"1", "Unknown Card"}},
                          withSideboard ? side : QList<QPair<QString, QString>>());
    QTEST(DeckText::workstationText(d, QStringLiteral("Red Burn")), "expected");
}

// Round trip. Workstation text is written to in/export.dec and imported. The stored deck takes its
// name from the //NAME line ("Burn"), not from the file name "export". Counts are summed per part:
// 4 + 20 = 24 main and 2 side.
void TestDeckText::workstationExportImportsBack()
{
    Root root;
    const Deck d = deckOf({{"4", "Lightning Bolt"}, {"20", "Forest"}}, {{"2", "Fire // Ice"}});
    const QString file = root.write(QStringLiteral("in/export.dec"), DeckText::workstationText(d, QStringLiteral("Burn")));
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.name, QStringLiteral("Burn"));
    QCOMPARE(r.mainCards, 24);
    QCOMPARE(r.sideCards, 2);
    // The program's own form: "#VellumTrove Deck", "#NAME:" line, "count;name" for main rows and
    // "SB;count;name" for sideboard rows.
    QCOMPARE(root.read(QStringLiteral("Decks/Added/Burn.dec")),
             QByteArray("#VellumTrove Deck\n#NAME: Burn\n4;Lightning Bolt\n20;Forest\nSB;2;Fire // Ice\n"));
    Deck back;
    QVERIFY(back.read(r.path, DeckGroup::User, catalogue()));
    QCOMPARE(back.KaartenInDeck(), 24);
    QCOMPARE(back.KaartenInSideboard(), 2);
}

void TestDeckText::decklists_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lines");
    QTest::newRow("plain counts") << QByteArray("4 Lightning Bolt\n20 Forest\n") << int(DeckText::Parsed::Plain)
                                  << "list" << "main 4 Lightning Bolt|main 20 Forest";
    QTest::newRow("x counts") << QByteArray("4x Lightning Bolt\n2X Forest\n") << int(DeckText::Parsed::Plain) << "list"
                              << "main 4 Lightning Bolt|main 2 Forest";
    QTest::newRow("sideboard line") << QByteArray("4 Lightning Bolt\n\nSideboard\n2 Forest\n")
                                    << int(DeckText::Parsed::Plain) << "list"
                                    << "main 4 Lightning Bolt|side 2 Forest";
    QTest::newRow("sideboard heading with colon, main heading")
        << QByteArray("Deck\n4 Lightning Bolt\nSideboard:\n2 Forest\n") << int(DeckText::Parsed::Plain) << "list"
        << "main 4 Lightning Bolt|side 2 Forest";
    QTest::newRow("SB prefix") << QByteArray("4 Lightning Bolt\nSB: 2 Forest\n") << int(DeckText::Parsed::Plain)
                               << "list" << "main 4 Lightning Bolt|side 2 Forest";
    QTest::newRow("comments and blanks")
        << QByteArray("// Burn, by a friend\n# sorted\n\n   4 Lightning Bolt   \r\n\r\n") << int(DeckText::Parsed::Plain)
        << "list" << "main 4 Lightning Bolt";
    // Repeats of one card in one part merge into a single line whose count is the sum, 2 + 3 = 5.
    QTest::newRow("same card twice") << QByteArray("2 Forest\n3 Forest\n") << int(DeckText::Parsed::Plain) << "list"
                                     << "main 5 Forest";
    QTest::newRow("workstation with set codes")
        << QByteArray("//NAME: Coded\n\n    4 [M10] Lightning Bolt\n    20 [ZEN] Forest\n//Sideboard:\n"
                      "SB: 2 [APC] Fire // Ice\n")
        << int(DeckText::Parsed::Workstation) << "Coded"
        << "main 4 Lightning Bolt [M10]|main 20 Forest [ZEN]|side 2 Fire // Ice [APC]";
    QTest::newRow("workstation sideboard comment switches part")
        << QByteArray("//NAME: Two\n\n    1 Forest\n// Sideboard\n    3 Lightning Bolt\n")
        << int(DeckText::Parsed::Workstation) << "Two" << "main 1 Forest|side 3 Lightning Bolt";
    // An empty //NAME value falls back to the file name, like a text with no name at all.
    QTest::newRow("workstation without a name") << QByteArray("//NAME: \n\n    1 Forest\n")
                                                << int(DeckText::Parsed::Workstation) << "list" << "main 1 Forest";
    // In client text, Commander rows land in main and Companion rows in side. "(M10) 146" becomes
    // set M10 and number 146, and the "*F*" marker is dropped. The "Name" line under "About" gives
    // the deck name.
    QTest::newRow("client text with every section")
        << QByteArray("About\nName Burn\n\nCommander\n1 Llanowar Elves (M10) 193\n\nCompanion\n1 Forest (ZEN) 1\n\n"
                      "Deck\n4 Lightning Bolt (M10) 146 *F*\n20 Forest (ZEN) 246\n\nSideboard\n2 Fire // Ice (APC) 128\n")
        << int(DeckText::Parsed::Plain) << "Burn"
        << "main 1 Llanowar Elves [M10 193]|side 1 Forest [ZEN 1]|main 4 Lightning Bolt [M10 146]|"
           "main 20 Forest [ZEN 246]|side 2 Fire // Ice [APC 128]";
    // The companion's sideboard repeat of one copy is absorbed, so the sideboard ends with one
    // Forest, not two.
    QTest::newRow("client text: the companion named again in the sideboard counts once")
        << QByteArray("Companion\n1 Forest (ZEN) 1\n\nDeck\n4 Lightning Bolt (M10) 146\n\nSideboard\n"
                      "1 Forest (ZEN) 1\n2 Fire // Ice (APC) 128\n")
        << int(DeckText::Parsed::Plain) << "list"
        << "side 1 Forest [ZEN 1]|main 4 Lightning Bolt [M10 146]|side 2 Fire // Ice [APC 128]";
    // Three sideboard copies against one companion copy give three in all, not four: the companion
    // counts inside the sideboard's three.
    QTest::newRow("client text: more sideboard copies than the companion")
        << QByteArray("Companion\n1 Forest (ZEN) 1\n\nDeck\n4 Lightning Bolt\n\nSideboard\n3 Forest (ZEN) 1\n")
        << int(DeckText::Parsed::Plain) << "list" << "side 3 Forest [ZEN 1]|main 4 Lightning Bolt";
    // A blank line switches to the sideboard only in client-style text, whose lines carry set
    // codes. The plain list in the next row keeps both cards in main across its blank line.
    QTest::newRow("client text: a blank line starts the sideboard")
        << QByteArray("4 Lightning Bolt (M10) 146\r\n20 Forest (ZEN) 246\r\n\r\n2 Fire // Ice (APC) 128\r\n")
        << int(DeckText::Parsed::Plain) << "list"
        << "main 4 Lightning Bolt [M10 146]|main 20 Forest [ZEN 246]|side 2 Fire // Ice [APC 128]";
    QTest::newRow("plain list: a blank line is only a blank line")
        << QByteArray("Deck\n4 Lightning Bolt\n\n20 Forest\n") << int(DeckText::Parsed::Plain) << "list"
        << "main 4 Lightning Bolt|main 20 Forest";
    // A COMMANDER line without a count counts one copy, and its card goes to main with any set
    // code kept.
    QTest::newRow("COMMANDER lines")
        << QByteArray("COMMANDER: Llanowar Elves\nCOMMANDER: 1 Fire // Ice [APC]\n4 Lightning Bolt\n")
        << int(DeckText::Parsed::Plain) << "list" << "main 1 Llanowar Elves|main 1 Fire // Ice [APC]|main 4 Lightning Bolt";
    // A note in square brackets is dropped unless it has the "set:number" form, which "[M11:123]"
    // turns into set M11, number 123.
    QTest::newRow("bracketed notes are never part of the name")
        << QByteArray("1 Lightning Bolt [foil]\n1 Forest [M11:123]\n1 Llanowar Elves [Commander{top}]\n"
                      "1 Fire // Ice (APC) 128 [foil]\n")
        << int(DeckText::Parsed::Plain) << "list"
        << "main 1 Lightning Bolt|main 1 Forest [M11 123]|main 1 Llanowar Elves|main 1 Fire // Ice [APC 128]";
    // For .dek XML, Quantity is summed per name and part, 4 + 1 = 5 Bolts, and the Sideboard
    // attribute picks the part.
    QTest::newRow("online client .dek")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Deck xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                      "  <NetDeckID>0</NetDeckID>\n"
                      "  <Cards CatID=\"1\" Quantity=\"4\" Sideboard=\"false\" Name=\"Lightning Bolt\" />\n"
                      "  <Cards CatID=\"9\" Quantity=\"2\" Sideboard=\"true\" Name=\"Fire // Ice\" />\n"
                      "  <Cards CatID=\"1\" Quantity=\"1\" Sideboard=\"false\" Name=\"Lightning Bolt\" />\n</Deck>\n")
        << int(DeckText::Parsed::Dek) << "list" << "main 5 Lightning Bolt|side 2 Fire // Ice";
    QTest::newRow("brackets that are the card's own name stay")
        << QByteArray("1 B.F.M. (Big Furry Monster)\n1 Erase (Not the Urza's Legacy One)\n")
        << int(DeckText::Parsed::Plain) << "list"
        << "main 1 B.F.M. (Big Furry Monster)|main 1 Erase (Not the Urza's Legacy One)";
}

void TestDeckText::decklists()
{
    QFETCH(QByteArray, text);
    // parse only reads the text. The path supplies only the fallback name, and the folder need not
    // exist.
    const DeckText::Parsed p = DeckText::parse(text, QStringLiteral("/somewhere/list.txt"));
    QVERIFY2(p.ok(), qPrintable(p.error));
    QTEST(int(p.kind), "kind");
    QTEST(p.name, "name");
    QTEST(linesText(p.lines), "lines");
}

// The third form has no name line, so the name comes from the source file name "From File.dec"
// written in ownFileHeaderForms.
void TestDeckText::ownFileHeaderForms_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("name");
    QTest::newRow("import form") << QByteArray("#VellumTrove Deck\n#NAME: Imported Name\n") << "Imported Name";
    QTest::newRow("new deck form") << QByteArray("#VellumTrove Deck\n#Fresh Deck\n") << "Fresh Deck";
    QTest::newRow("rewrite form, name from file") << QByteArray("VellumTrove Deck\n#Fileversion 0.02\n") << "From File";
}

void TestDeckText::ownFileHeaderForms()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, name);
    Root root;
    // The blank line between the rows is part of the body, so the byte-for-byte check below also
    // shows that blank lines are kept.
    const QByteArray text = header + "4;Lightning Bolt\n\nSB;1;Forest\n";
    const QString file = root.write(QStringLiteral("in/From File.dec"), text);
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.name, name);
    QCOMPARE(r.mainCards, 4);
    QCOMPARE(r.sideCards, 1);
    // A deck file of this program comes in byte for byte.
    QCOMPARE(root.read(QStringLiteral("Decks/Added/") + name + QStringLiteral(".dec")), text);
}

// "Taken" collides with the deck that importRefusesAndWritesNothing writes first. BadName covers
// "..", a path through "..", a slash, and names starting with a dot, including "...". Damaged
// covers a missing count, a count joined to the name, zero copies and a non-numeric count.
void TestDeckText::importRefusesAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("status");
    QTest::newRow("name exists (workstation)") << QByteArray("//NAME: Taken\n\n    1 Forest\n")
                                               << int(DeckText::ImportResult::NameExists);
    QTest::newRow("name exists (own file)") << QByteArray("#VellumTrove Deck\n#NAME: Taken\n1;Forest\n")
                                            << int(DeckText::ImportResult::NameExists);
    QTest::newRow("name leaves the folder") << QByteArray("//NAME: ../x\n\n    1 Forest\n")
                                            << int(DeckText::ImportResult::BadName);
    QTest::newRow("name with slash") << QByteArray("#VellumTrove Deck\n#NAME: a/b\n1;Forest\n")
                                     << int(DeckText::ImportResult::BadName);
    QTest::newRow("name dot dot") << QByteArray("//NAME: ..\n\n    1 Forest\n") << int(DeckText::ImportResult::BadName);
    QTest::newRow("hidden name") << QByteArray("//NAME: .hidden\n\n    1 Forest\n") << int(DeckText::ImportResult::BadName);
    QTest::newRow("hidden name (own file)") << QByteArray("#VellumTrove Deck\n#NAME: ...\n1;Forest\n")
                                            << int(DeckText::ImportResult::BadName);
    QTest::newRow("line without count") << QByteArray("//NAME: Fine\n\n    Forest\n")
                                        << int(DeckText::ImportResult::Damaged);
    QTest::newRow("count without blank") << QByteArray("4Lightning Bolt\n") << int(DeckText::ImportResult::Damaged);
    QTest::newRow("zero copies") << QByteArray("0 Forest\n") << int(DeckText::ImportResult::Damaged);
    QTest::newRow("own file with damaged line") << QByteArray("#VellumTrove Deck\n#NAME: Fine\n1;Forest\nfour;Bolt\n")
                                                << int(DeckText::ImportResult::Damaged);
}

void TestDeckText::importRefusesAndWritesNothing()
{
    QFETCH(QByteArray, text);
    Root root;
    // The existing deck uses the header form without a name line, so its name "Taken" comes only
    // from its file name.
    const QByteArray taken = "VellumTrove Deck\n#Fileversion 0.02\n3;Lightning Bolt\n";
    root.write(QStringLiteral("Decks/Added/Taken.dec"), taken);
    const QString file = root.write(QStringLiteral("in/list.dec"), text);
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QTEST(int(r.status), "status");
    QVERIFY(!r.message.isEmpty());
    // After a refusal, Decks/Added holds only the old deck and its bytes are unchanged.
    QCOMPARE(root.userDecks(), QStringList{"Taken.dec"});
    QCOMPARE(root.read(QStringLiteral("Decks/Added/Taken.dec")), taken);
    // These are where "../x" and "a/b" would land if resolved from Decks/Added, so their absence
    // shows the bad names reached no path.
    QVERIFY(!QFileInfo::exists(root.path(QStringLiteral("Decks/x.dec"))));
    QVERIFY(!QFileInfo::exists(root.path(QStringLiteral("Decks/Added/a"))));
}

// line is the 1-based line number the message must cite as "line N:", counting the header and
// blank lines of the text.
void TestDeckText::importRefusesUnsafeLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    // A control character in a card name would change the deck file's lines.
    QTest::newRow("carriage return inside a name (workstation)")
        << QByteArray("//NAME: Fine\n\n    4 Evil\r[184\n") << 3;
    // The name contains ESC, byte 0x1b, which the message check in importRefusesUnsafeLines also
    // keeps out of the message itself.
    QTest::newRow("escape in a name (plain list)") << QByteArray("4 Forest\n2 Bolt\x1b[2J\n") << 2;
    // The UTF-8 bytes C2 85 decode to NEL, U+0085, a control character outside ASCII.
    QTest::newRow("NEL in a sideboard name") << QByteArray("4 Forest\nSB: 1 Fire \xC2\x85 Ice\n") << 2;
    QTest::newRow("control in an own file's name")
        << QByteArray("#VellumTrove Deck\n#NAME: Fine\n1;Forest\n2;Bo\x07lt\n") << 4;
    // Counts stop at 1,000,000 copies of a card, also summed over lines.
    QTest::newRow("two billion copies") << QByteArray("4 Forest\n2000000000 Lightning Bolt\n") << 2;
    QTest::newRow("one above the bound") << QByteArray("1000001 Forest\n") << 1;
    QTest::newRow("sum past the bound") << QByteArray("1000000 Forest\n4 Lightning Bolt\n1 Forest\n") << 3;
    // The entity &#10; decodes to a line feed inside the Name attribute, so the .dek name is
    // refused like a raw control character.
    QTest::newRow(".dek: line feed in a name")
        << QByteArray("<Deck>\n<Cards Quantity=\"1\" Sideboard=\"false\" Name=\"Bolt&#10;[184\"/>\n</Deck>\n") << 2;
    QTest::newRow(".dek: count not a number")
        << QByteArray("<Deck>\n<Cards Quantity=\"1\" Name=\"Forest\"/>\n<Cards Quantity=\"-3\" Name=\"Forest\"/>\n</Deck>\n")
        << 3;
    QTest::newRow(".dek: sum past the bound")
        << QByteArray("<Deck>\n<Cards Quantity=\"1000000\" Name=\"Forest\"/>\n<Cards Quantity=\"1\" Name=\"Forest\"/>\n"
                      "</Deck>\n")
        << 3;
    QTest::newRow(".dek: broken XML") << QByteArray("<Deck>\n<Cards Quantity=\"1\" Name=\"Forest\"/>\n<Cards\n") << 4;
    QTest::newRow("own file above the bound")
        << QByteArray("#VellumTrove Deck\n#NAME: Fine\n1;Forest\nSB;1000001;Forest\n") << 4;
}

void TestDeckText::importRefusesUnsafeLines()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    Root root;
    const QString file = root.write(QStringLiteral("in/list.txt"), text);
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QCOMPARE(int(r.status), int(DeckText::ImportResult::Damaged));
    QVERIFY2(r.message.contains(QStringLiteral("line %1:").arg(line)), qPrintable(r.message));
    // The message itself keeps to one line.
    QVERIFY2(!r.message.contains(QLatin1Char('\r')) && !r.message.contains(QChar(0x1b)), qPrintable(r.message));
    // No deck file is left behind by any refused row.
    QVERIFY(root.userDecks().isEmpty());

    // At the bound itself the list is taken.
    const QString fine = root.write(QStringLiteral("in/fine.txt"), "999999 Forest\n1 Forest\n");
    const DeckText::ImportResult ok = DeckText::importDeck(root.dir.path(), fine, catalogue());
    QVERIFY2(ok.ok(), qPrintable(ok.message));
    QCOMPARE(ok.mainCards, 1000000);
}

// Name from the file "Odd". The unknown card appears once in r.unknown although it is named in
// both main and sideboard.
void TestDeckText::importReportsUnknownCards()
{
    Root root;
    const QString file = root.write(QStringLiteral("in/Odd.txt"), "4 Lightning Bolt\n2 Card Of Tomorrow\nSB: 1 Card Of Tomorrow\n");
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, catalogue());
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.name, QStringLiteral("Odd"));
    QCOMPARE(r.unknown, QStringList{"Card Of Tomorrow"});
    Deck d;
    QVERIFY(d.read(r.path, DeckGroup::User, catalogue()));
    // The unknown card stays in the stored deck by name as the second main row, with its count
    // kept as text.
    QCOMPARE(d.row(Deck::Main, 1)->name, QStringLiteral("Card Of Tomorrow"));
    QCOMPARE(d.row(Deck::Main, 1)->count, QStringLiteral("2"));
}

// The text the deck sites export, as players paste it: other letter case,
// names without accents, split cards by either spelling, set codes.
void TestDeckText::importMatchesOtherProgramsNames()
{
    const CardTable cat = printedCatalogue();
    Root root;
    const QString file = root.write(QStringLiteral("in/pasted.txt"),
                                    "About\nName Djinn Burn\n\nCommander\n1 juzam djinn (ARN) 35\n\nDeck\n"
                                    "2 lightning bolt (lea) 161\n2 Lightning Bolt\n20 FOREST (LEA) 294\n\n"
                                    "Sideboard\n2 Fire/Ice (APC) 128\n1 Ice\n");
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, cat);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.name, QStringLiteral("Djinn Burn"));
    QCOMPARE(r.unknown, QStringList());
    // The commander is reported by its catalogue spelling with the accent, not as pasted.
    QCOMPARE(r.commanders, QStringList{QStringLiteral("Juzám Djinn")});
    // The arrow, U+2192 with a space each side, separates the pasted text from the catalogue card
    // and edition it was matched to.
    const QString arrow = QStringLiteral(" \u2192 ");
    // Only inexact lines are listed. The plain "2 Lightning Bolt" and "1 Ice" match exactly and do
    // not appear, while the case, accent and split-card spellings do.
    QCOMPARE(r.loose, (QStringList{"juzam djinn (ARN) 35" + arrow + "Juzám Djinn, Arabian Nights",
                                   "lightning bolt (lea) 161" + arrow + "Lightning Bolt, Limited Edition Alpha",
                                   "FOREST (LEA) 294" + arrow + "Forest, Limited Edition Alpha",
                                   "Fire/Ice (APC) 128" + arrow + "Fire, Apocalypse (the card with both halves)"}));
    // The file holds the catalogue's names; both spellings of Bolt are one row.
    QCOMPARE(root.read(QStringLiteral("Decks/Added/Djinn Burn.dec")),
             QStringLiteral("#VellumTrove Deck\n#NAME: Djinn Burn\n1;Juzám Djinn\n4;Lightning Bolt\n20;Forest\n"
                            "SB;2;Fire\nSB;1;Ice\n")
                 .toUtf8());
    // importReport turns the result into text for the user. Besides the commander note it must
    // quote each loose line whole.
    const QString report = DeckText::importReport(r);
    QVERIFY2(report.contains(QStringLiteral("The commander Juzám Djinn is in the main deck.")), qPrintable(report));
    for (const QString &l : r.loose)
        QVERIFY2(report.contains(l), qPrintable(report));
    Deck d;
    QVERIFY(d.read(r.path, DeckGroup::User, cat));
    // Reading the stored deck back finds every name in the catalogue, since the file holds
    // catalogue spellings.
    QCOMPARE(d.unknownNames(), QStringList());
}

// A deck site's CSV export: boards by name, the maybeboard left out.
void TestDeckText::importCsvDeck()
{
    const CardTable cat = printedCatalogue();
    Root root;
    // The first row names the columns. The Board value sends commander and mainboard rows to main
    // and sideboard rows to side, while the maybeboard Forest is absent from the stored deck. The
    // quoted field keeps "Fire // Ice" intact, and it is stored as Fire.
    const QString file = root.write(QStringLiteral("in/Djinns.csv"),
                                    "Count,Name,Edition,Collector Number,Board\r\n1,juzam djinn,arn,35,commander\r\n"
                                    "3,Lightning Bolt,lea,161,mainboard\r\n1,\"Fire // Ice\",apc,128,sideboard\r\n"
                                    "2,Forest,lea,294,maybeboard\r\n");
    const DeckText::ImportResult r = DeckText::importDeck(root.dir.path(), file, cat);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.commanders, QStringList{QStringLiteral("Juzám Djinn")});
    QCOMPARE(r.unknown, QStringList());
    QCOMPARE(root.read(QStringLiteral("Decks/Added/Djinns.dec")),
             QStringLiteral("#VellumTrove Deck\n#NAME: Djinns\n1;Juzám Djinn\n3;Lightning Bolt\nSB;1;Fire\n").toUtf8());
    QCOMPARE(int(r.loose.size()), 3);

    // A row without a count refuses the whole file.
    const QString bad = root.write(QStringLiteral("in/Bad.csv"), "Count,Name\n1,Forest\nmany,Forest\n");
    const DeckText::ImportResult refused = DeckText::importDeck(root.dir.path(), bad, cat);
    QCOMPARE(int(refused.status), int(DeckText::ImportResult::Damaged));
    QVERIFY2(refused.message.contains(QStringLiteral("line 3:")), qPrintable(refused.message));
    // The refused file left no deck, and the earlier Djinns.dec is still the only one.
    QCOMPARE(root.userDecks(), QStringList{"Djinns.dec"});
}

void TestDeckText::clientTextNamesEverySetsCode()
{
    // A card of a set beyond the program's own gets the code of the set index.
    QTemporaryDir magicDb;
    CardFacts::SetInfo dom;
    dom.code = QStringLiteral("DOM");
    dom.displayForm = dom.fileForm = QStringLiteral("Dominaria");
    // The set index is written under CardFacts::SetIndexFile in a fresh folder, holding only
    // Dominaria with code DOM.
    QFile idx(magicDb.filePath(QLatin1String(CardFacts::SetIndexFile)));
    QVERIFY(idx.open(QIODevice::WriteOnly));
    idx.write(CardFacts::setIndexBytes({dom}));
    idx.close();
    CardTable cat;
    TKaart k;
    k.Id = QStringLiteral("442");
    k.Name = QStringLiteral("Llanowar Elves");
    k.Edition = QStringLiteral("Dominaria");
    cat.append(k);
    Deck d;
    d.appendRow(Deck::Main, QStringLiteral("4"), k.Name, cat);
    // Before the facts folder is set, the Dominaria card is written with no set code.
    QCOMPARE(DeckText::clientText(d, cat), QByteArray("Deck\n4 Llanowar Elves\n"));
    // The facts are shared: setFolder on one Facts() call changes what later clientText calls see,
    // so the folder is reset to empty at the end for the following tests.
    CardFacts::Facts().setFolder(magicDb.path());
    QCOMPARE(DeckText::clientText(d, cat), QByteArray("Deck\n4 Llanowar Elves (DOM)\n"));
    CardFacts::Facts().setFolder(QString());
}

void TestDeckText::clientTextImportsBack()
{
    const CardTable cat = printedCatalogue();
    const Deck d = deckIn(cat, {{"4", "Lightning Bolt"}, {"1", "Juzám Djinn"}, {"2", "Card Of Tomorrow"}},
                          {{"2", "Fire"}, {"1", "Ice"}});
    const QByteArray text = DeckText::clientText(d, cat);
    // Client text layout: a "Deck" heading, "count name (CODE)" rows, then a blank line and
    // "Sideboard" only when there is a sideboard. The unknown card has no code, and Fire and Ice
    // are separate rows under APC.
    QCOMPARE(text, QStringLiteral("Deck\n4 Lightning Bolt (PD2)\n1 Juzám Djinn (ARN)\n2 Card Of Tomorrow\n\nSideboard\n"
                                  "2 Fire (APC)\n1 Ice (APC)\n")
                       .toUtf8());
    Root root;
    Deck back;
    const DeckText::ImportResult r = importBack(root, text, cat, &back);
    QVERIFY2(r.ok(), qPrintable(r.message));
    // Equal rowsText also means each row points at the same catalogue entry, so importing brought
    // back the same printings.
    QCOMPARE(rowsText(back), rowsText(d));
    // For the client format ".txt" is added only to a name with no ending, so "burn.list" is kept
    // as chosen.
    QCOMPARE(DeckText::exportTarget(QStringLiteral("/tmp/burn"), DeckText::Format::Client), QStringLiteral("/tmp/burn.txt"));
    QCOMPARE(DeckText::exportTarget(QStringLiteral("/tmp/burn.list"), DeckText::Format::Client),
             QStringLiteral("/tmp/burn.list"));
}

// With the card facts of the printings, the client's text names set code
// and collector number, and importing it takes those very printings back:
// Forest is printed twice in one set, and without its number the import
// would take the set's first Forest instead of the deck's.
void TestDeckText::clientTextKeepsThePrinting()
{
    CardTable cat = printedCatalogue();
    TKaart second = cat.at(5);
    second.Id = QStringLiteral("6");
    cat.append(second);   // a second Forest of Alpha, read last
    QTemporaryDir db;
    {
        // The printings index lives in its own temporary folder. Each Printing takes an Id, name,
        // set code and collector number, with its three remaining fields empty.
        QFile f(db.path() + QStringLiteral("/printings.idx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        auto p = [](const char *id, const char *name, const char *code, const char *number) {
            return CardFacts::Printing{QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(code),
                                       QString::fromLatin1(number), QString(), QString(), QString()};
        };
        f.write(CardFacts::printingsBytes({p("1", "Lightning Bolt", "LEA", "161"), p("2", "Juzám Djinn", "ARN", "35"),
                                           p("3", "Fire", "APC", "128"), p("3", "Ice", "APC", "128"),
                                           p("4", "Forest", "LEA", "294"), p("6", "Forest", "LEA", "295"),
                                           p("5", "Lightning Bolt", "PD2", "17")}));
    }
    CardFacts::Facts().setFolder(db.path());
    // Forget resets the facts folder when the test leaves scope, including early returns from a
    // failed QVERIFY or QCOMPARE, so later tests do not see this index.
    struct Forget {
        ~Forget() { CardFacts::Facts().setFolder(QString()); }
    } forget;

    const Deck d = deckIn(cat, {{"4", "Lightning Bolt"}, {"20", "Forest"}, {"2", "Card Of Tomorrow"}},
                          {{"1", "Juzám Djinn"}, {"2", "Ice"}});
    const QByteArray text = DeckText::clientText(d, cat);
    // With printings known, each row also carries its collector number, and the unknown card still
    // has neither code nor number.
    QCOMPARE(text, QStringLiteral("Deck\n4 Lightning Bolt (PD2) 17\n20 Forest (LEA) 295\n2 Card Of Tomorrow\n\n"
                                  "Sideboard\n1 Juzám Djinn (ARN) 35\n2 Ice (APC) 128\n")
                       .toUtf8());

    // Each line of the text finds the deck row's own printing.
    const NameMatcher matcher(cat);
    const DeckText::Parsed parsed = DeckText::parse(text, QStringLiteral("Round.txt"));
    QVERIFY(parsed.ok());
    QCOMPARE(int(parsed.lines.size()), 5);
    // Each parsed line is paired with the deck row of the same part and name, and the printing
    // found from that line's name, set and number must be that row's entry.
    for (const DeckText::Line &l : parsed.lines) {
        const DeckRow *row = nullptr;
        for (const DeckRow &r : d.rows(l.part))
            if (r.name == l.name)
                row = &r;
        QVERIFY2(row, qPrintable(l.name));
        QCOMPARE(matcher.find(l.name, l.set, l.number).entry, row->card);
    }
    // With number 295 the lookup takes the entry with Id 6. Without a number it takes Id 4, the
    // first LEA Forest in catalogue order.
    QCOMPARE(cat.at(matcher.find(QStringLiteral("Forest"), QStringLiteral("LEA"), QStringLiteral("295")).entry).Id,
             QStringLiteral("6"));
    QCOMPARE(cat.at(matcher.find(QStringLiteral("Forest"), QStringLiteral("LEA")).entry).Id, QStringLiteral("4"));

    // Imported back: the same deck, and the report names each printing taken.
    Root root;
    Deck back;
    const DeckText::ImportResult r = importBack(root, text, cat, &back);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(rowsText(back), rowsText(d));
    // Here each loose line shows the edition and collector number taken. The unknown card is
    // reported separately in r.unknown, not here.
    QCOMPARE(r.loose, (QStringList{QStringLiteral("Lightning Bolt (PD2) 17 \u2192 Premium Deck Series: Fire and "
                                                  "Lightning, 17"),
                                   QStringLiteral("Forest (LEA) 295 \u2192 Limited Edition Alpha, 295"),
                                   QStringLiteral("Juzám Djinn (ARN) 35 \u2192 Arabian Nights, 35"),
                                   QStringLiteral("Ice (APC) 128 \u2192 Apocalypse, 128")}));
    QCOMPARE(r.unknown, QStringList{QStringLiteral("Card Of Tomorrow")});
}

// By default ".dec" is added unless the chosen name already ends with it, so "burn.txt" becomes
// "burn.txt.dec".
void TestDeckText::exportTarget_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");
    QTest::newRow("without ending") << "/tmp/burn" << "/tmp/burn.dec";
    QTest::newRow("with ending") << "/tmp/burn.dec" << "/tmp/burn.dec";
    QTest::newRow("other ending") << "/tmp/burn.txt" << "/tmp/burn.txt.dec";
}

void TestDeckText::exportTarget()
{
    QFETCH(QString, chosen);
    QTEST(DeckText::exportTarget(chosen), "target");
}

void TestDeckText::exportNeverOverwritesADeck()
{
    // Mine.dec uses the header form without a name line, so the deck read from it is named from
    // its file.
    Root root;
    const QByteArray mine = "VellumTrove Deck\n#Fileversion 0.02\n4;Forest\n";
    const QByteArray other = "VellumTrove Deck\n#Fileversion 0.02\n1;Lightning Bolt\n";
    root.write(QStringLiteral("Decks/Added/Mine.dec"), mine);
    root.write(QStringLiteral("Decks/Boxed/Other.dec"), other);
    Deck d;
    QVERIFY(d.read(root.path(QStringLiteral("Decks/Added/Mine.dec")), DeckGroup::User, catalogue()));
    QString error;
    // false selects the program's own format and true the Workstation text. Both must refuse a
    // target that is another deck file inside the Decks folders and leave that file's bytes
    // unchanged.
    for (bool mws : {false, true}) {
        QVERIFY(!DeckText::exportDeck(root.dir.path(), d, QStringLiteral("Mine"),
                                      root.path(QStringLiteral("Decks/Boxed/Other.dec")), mws, &error));
        QCOMPARE(root.read(QStringLiteral("Decks/Boxed/Other.dec")), other);
    }
    // Elsewhere both formats are written.
    QVERIFY(DeckText::exportDeck(root.dir.path(), d, QStringLiteral("Mine"), root.path(QStringLiteral("in/a.dec")),
                                 false, &error));
    // Exported in the own format, the deck read from Mine.dec comes out byte for byte as that file
    // was written.
    QCOMPARE(root.read(QStringLiteral("in/a.dec")), mine);
    QVERIFY(DeckText::exportDeck(root.dir.path(), d, QStringLiteral("Mine"), root.path(QStringLiteral("in/b.dec")),
                                 true, &error));
    // The Workstation export names the deck by the name passed in, not by the target file "b.dec".
    QCOMPARE(root.read(QStringLiteral("in/b.dec")), QByteArray("//NAME: Mine\n\n    4 Forest\n"));
}

// Runs the slots without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDeckText)
#include "tst_decktext.moc"
