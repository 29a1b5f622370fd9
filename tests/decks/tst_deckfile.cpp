// The deck file: reading its header forms and card lines under the rules of
// user and supplied decks, rewriting, the in-memory changes, unknown card
// names, damaged files that must never be rewritten, safe writes and names.

#include "app/safewrite.h"
#include "decks/deck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Six entries, two of them named "Sample Elf" with Ids 2 and 4, so a lookup by name can be checked
// against the later one. Forest has an empty cost, "SBx Golem" starts with the letters SB without
// a semicolon, and one name carries a non-ASCII letter.
CardTable catalogue()
{
    CardTable t;
    // Name and type are decoded as UTF-8 so that "Æther Spellbomb" keeps its first letter; Id,
    // cost and colour stay Latin-1.
    auto add = [&t](const char *id, const char *name, const char *cost, const char *type, const char *color) {
        TKaart k;
        k.Id = QString::fromLatin1(id);
        k.Name = QString::fromUtf8(name);
        k.Cost = QString::fromLatin1(cost);
        k.CardType = QString::fromUtf8(type);
        k.Color = QString::fromLatin1(color);
        t.append(k);
    };
    add("1", "Sample Bolt", "{R}", "Instant", "Red");
    add("2", "Sample Elf", "{G}", "Creature - Elf", "Green");
    add("3", "Forest", "", "Basic Land - Forest", "Land");
    add("4", "Sample Elf", "{1}{G}", "Creature - Elf Druid", "Green");   // a later printing wins
    add("5", "SBx Golem", "{4}", "Artifact Creature - Golem", "Artifact");
    add("6", "Æther Spellbomb", "{1}", "Artifact", "Artifact");
    return t;
}

// Returns an empty string instead of the path when the file cannot be opened for writing. The
// QFile closes and flushes when it leaves scope, so the bytes are on disk before the caller reads
// the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

// An unreadable file gives an empty array, so a comparison with the expected bytes fails instead
// of the test stopping.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "main 4 Sample Bolt|side 2 Forest": the rows of a deck in one string.
QString rowsText(const Deck &d)
{
    // Main rows come first, then sideboard rows, each part in the deck's own row order, so the
    // string also checks the order of rows.
    QStringList out;
    for (Deck::Part p : {Deck::Main, Deck::Sideboard})
        for (const DeckRow &r : d.rows(p))
            out << QStringLiteral("%1 %2 %3").arg(p == Deck::Main ? "main" : "side", r.count, r.name);
    return out.join(QLatin1Char('|'));
}

// Main totals 4 + 2 + 20 = 26 and sideboard 3 + 1 = 4, the counts the round-trip test expects.
// "Sample Bolt" sits in both parts, and the last line carries a UTF-8 name.
const QByteArray body = "4;Sample Bolt\n2;Sample Elf\n20;Forest\nSB;3;Sample Bolt\nSB;1;\xC3\x86ther Spellbomb\n";
const QString bodyRows = QStringLiteral(
    "main 4 Sample Bolt|main 2 Sample Elf|main 20 Forest|side 3 Sample Bolt|side 1 Æther Spellbomb");

} // namespace

// Each slot with a _data partner runs once per row that the partner adds, and QFETCH and QTEST
// read that row's columns by name.
class TestDeckFile : public QObject {
    Q_OBJECT
private slots:
    void headerFormsReadAlikeAndRoundTrip_data();
    void headerFormsReadAlikeAndRoundTrip();
    void shortLinesSkippedInUserDecksOnly_data();
    void shortLinesSkippedInUserDecksOnly();
    void cardLines_data();
    void cardLines();
    void rowsTakeTheCatalogueCardOfTheirName();
    void damagedLineKeepsRowsBeforeAndIsNeverRewritten_data();
    void damagedLineKeepsRowsBeforeAndIsNeverRewritten();
    void changes_data();
    void changes();
    void unknownCardSurvivesRewrites();
    void supplied_decks_are_never_written();
    void failedWriteKeepsTheOldFile();
    void createNeverReplacesAFile();
    void countsStopAtTheBound();
    void names_data();
    void names();
    void copyNamesCountUp();
};

void TestDeckFile::headerFormsReadAlikeAndRoundTrip_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("rewrite") << QByteArray("VellumTrove Deck\n#Fileversion 0.02\n");
    QTest::newRow("new deck") << QByteArray("#VellumTrove Deck\n#My Deck\n");
    QTest::newRow("import") << QByteArray("#VellumTrove Deck\n#NAME: My Deck\n");
    QTest::newRow("windows line ends") << QByteArray("VellumTrove Deck\r\n#Fileversion 0.02\r\n");
    // Every carriage return at a line's end goes, not one per reading (or
    // each rewrite would shed one more from the card names).
    QTest::newRow("runs of carriage returns") << QByteArray("VellumTrove Deck\r\r\r\n#Fileversion 0.02\r\r\r\n");
}

void TestDeckFile::headerFormsReadAlikeAndRoundTrip()
{
    QFETCH(QByteArray, header);
    QTemporaryDir dir;
    // The body's lines end as the header's first line does.
    const qsizetype nl = header.indexOf('\n');
    qsizetype from = nl;
    // Walks back over every '\r'. For "VellumTrove Deck\r\r\r\n" the line feed is at 19, so from
    // stops at 16 and mid(16, 4) is "\r\r\r\n". The from > 0 guard keeps an index of -1 out of the
    // array.
    while (from > 0 && header[from - 1] == '\r')
        --from;
    // Each "\n" of the body is replaced by that same ending, so card lines end exactly as the
    // header lines do.
    const QByteArray text = header + QByteArray(body).replace("\n", header.mid(from, nl - from + 1));
    const QString path = writeFile(dir, QStringLiteral("My Deck.dec"), text);
    const CardTable cat = catalogue();
    Deck d;
    // The name "My Deck" is expected from every header form, whether the header carries it or not.
    QVERIFY(d.read(path, DeckGroup::User, cat));
    QCOMPARE(rowsText(d), bodyRows);
    QCOMPARE(d.KaartenInDeck(), 26);
    QCOMPARE(d.KaartenInSideboard(), 4);
    QCOMPARE(d.name, QStringLiteral("My Deck"));

    // The rewrite always uses the "VellumTrove Deck" and "#Fileversion 0.02" header with bare line
    // feeds. A "#NAME:" header or CRLF file is therefore normalised on disk.
    QVERIFY(d.write());
    QCOMPARE(readFile(path), QByteArray("VellumTrove Deck\n#Fileversion 0.02\n") + body);
    Deck again;
    // A second read of the rewritten file must give the same rows and totals, so nothing is lost
    // or doubled across the rewrite.
    QVERIFY(again.read(path, DeckGroup::User, cat));
    QCOMPARE(rowsText(again), bodyRows);
    QCOMPARE(again.KaartenInDeck(), 26);
    QCOMPARE(again.KaartenInSideboard(), 4);
}

void TestDeckFile::shortLinesSkippedInUserDecksOnly_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("errorLine");
    QTest::newRow("user") << int(DeckGroup::User) << true << "main 4 Sample Bolt|main 2 Sample Elf" << 0;
    QTest::newRow("boxed") << int(DeckGroup::Boxed) << false << "main 4 Sample Bolt" << 4;
    QTest::newRow("pre constructed") << int(DeckGroup::Pre) << false << "main 4 Sample Bolt" << 4;
}

void TestDeckFile::shortLinesSkippedInUserDecksOnly()
{
    QFETCH(int, group);
    QFETCH(bool, ok);
    QFETCH(QString, rows);
    QFETCH(int, errorLine);
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, QStringLiteral("d.dec"), "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Bolt\n\nx\n2;Sample Elf\n");
    Deck d;
    QCOMPARE(d.read(path, DeckGroup(group), catalogue()), ok);
    QCOMPARE(rowsText(d), rows);
    QCOMPARE(d.errorLine(), errorLine);
    if (!ok)
        QVERIFY2(d.error().contains(QStringLiteral("line 4")), qPrintable(d.error()));
}

void TestDeckFile::cardLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("name");
    QTest::newRow("main") << "4;Sample Bolt" << true << "main" << "4" << "Sample Bolt";
    QTest::newRow("sideboard") << "SB;2;Sample Bolt" << true << "side" << "2" << "Sample Bolt";
    // Only the first semicolon splits count from name, so "Fire;Ice" stays one name.
    QTest::newRow("name with semicolon") << "1;Fire;Ice" << true << "main" << "1" << "Fire;Ice";
    // SB marks the sideboard only as a field of its own before a semicolon, not as the start of a
    // name.
    QTest::newRow("name containing SB stays main") << "2;SBx Golem" << true << "main" << "2" << "SBx Golem";
    QTest::newRow("no semicolon") << "4 Sample Bolt" << false << "" << "" << "";
    QTest::newRow("empty count") << ";Sample Bolt" << false << "" << "" << "";
    QTest::newRow("letters") << "four;Sample Bolt" << false << "" << "" << "";
    QTest::newRow("negative") << "-1;Sample Bolt" << false << "" << "" << "";
    // Too large even for a 32-bit int, so the count must be refused rather than wrap.
    QTest::newRow("too large") << "99999999999;Sample Bolt" << false << "" << "" << "";
    // The bound of 1000000 is inclusive: 1000000 passes and 1000001 fails.
    QTest::newRow("at the bound") << "1000000;Sample Bolt" << true << "main" << "1000000" << "Sample Bolt";
    QTest::newRow("above the bound") << "1000001;Sample Bolt" << false << "" << "" << "";
    // 2000000000 fits in a 32-bit int but is above the bound, so the refusal comes from the bound
    // and not from overflow.
    QTest::newRow("two billion") << "SB;2000000000;Sample Bolt" << false << "" << "" << "";
    QTest::newRow("sideboard without count") << "SB;Sample Bolt" << false << "" << "" << "";
}

void TestDeckFile::cardLines()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    // Starts at Main, so a "side" result can only come from splitLine setting it.
    Deck::Part part = Deck::Main;
    QString count, name;
    // splitLine is static and returns count and name as text; the row is only built later, by
    // makeRow.
    QCOMPARE(Deck::splitLine(line, &part, &count, &name), ok);
    if (!ok)
        return;
    // QTEST compares each value with the column of that name in the current data row.
    QTEST(QString(part == Deck::Main ? "main" : "side"), "part");
    QTEST(count, "count");
    QTEST(name, "name");
}

void TestDeckFile::rowsTakeTheCatalogueCardOfTheirName()
{
    const CardTable cat = catalogue();
    const DeckRow elf = Deck::makeRow(QStringLiteral("2"), QStringLiteral("Sample Elf"), cat);
    // The last card of that name, as the name lookup of the catalogue does.
    QCOMPARE(elf.card, 4);
    QCOMPARE(elf.cost, QStringLiteral("{1}{G}"));
    QCOMPARE(elf.type, QStringLiteral("Creature - Elf Druid"));
    QCOMPARE(elf.color, QStringLiteral("Green"));
    const DeckRow unknown = Deck::makeRow(QStringLiteral("1"), QStringLiteral("Nowhere Card"), cat);
    // A name missing from the catalogue still gives a row, marked unknown, with empty colour, type
    // and cost.
    QVERIFY(!unknown.known());
    QVERIFY(unknown.color.isEmpty() && unknown.type.isEmpty() && unknown.cost.isEmpty());
}

void TestDeckFile::damagedLineKeepsRowsBeforeAndIsNeverRewritten_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("no semicolon") << QByteArray("4 Sample Elf");
    QTest::newRow("count not a number") << QByteArray("x;Sample Elf");
    QTest::newRow("sideboard count not a number") << QByteArray("SB;;Sample Elf");
    // The explicit length keeps the zero byte. Without it the literal would end at the zero byte,
    // leaving two bytes instead of four.
    QTest::newRow("garbage bytes") << QByteArray("\xff\xfe\x00\x01", 4);
}

void TestDeckFile::damagedLineKeepsRowsBeforeAndIsNeverRewritten()
{
    QFETCH(QByteArray, bad);
    QTemporaryDir dir;
    const QByteArray text = "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Bolt\n" + bad + "\n3;Forest\nSB;1;Sample Elf\n";
    const QString path = writeFile(dir, QStringLiteral("Broken.dec"), text);
    const CardTable cat = catalogue();
    Deck d;
    QVERIFY(!d.read(path, DeckGroup::User, cat));
    // A failed read still leaves a deck that exists but is marked incomplete; this is what the
    // window shows.
    QVERIFY(d.exists());
    QVERIFY(!d.complete());
    // Every row after the damaged line is dropped, including the sideboard line, so only the first
    // card remains.
    QCOMPARE(rowsText(d), QStringLiteral("main 4 Sample Bolt"));
    QCOMPARE(d.errorLine(), 4);
    QVERIFY2(d.error().contains(QStringLiteral("Broken.dec")) && d.error().contains(QStringLiteral("line 4")),
             qPrintable(d.error()));

    QString why;
    // The refusal carries a reason naming the damaged line, which the window can show the user.
    QVERIFY(!d.canChange(&why));
    QVERIFY(why.contains(QStringLiteral("line 4")));
    // The change is made in memory anyway, so that write itself must refuse; refusing it cannot be
    // left to the caller.
    d.addCopy(Deck::Main, QStringLiteral("Sample Bolt"), cat);
    QString error;
    QVERIFY(!d.write(&error));
    QVERIFY(!error.isEmpty());
    // The file stays byte for byte as written, keeping the lines the reader could not understand.
    QCOMPARE(readFile(path), text);
}

void TestDeckFile::changes_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("main");
    QTest::addColumn<int>("side");
    // Start: main 3 Sample Bolt, 1 Sample Elf; side 2 Sample Bolt.
    QTest::newRow("add existing card") << "add main Sample Bolt"
                                       << "main 4 Sample Bolt|main 1 Sample Elf|side 2 Sample Bolt" << 5 << 2;
    QTest::newRow("add new card appends") << "add main Forest"
                                          << "main 3 Sample Bolt|main 1 Sample Elf|main 1 Forest|side 2 Sample Bolt"
                                          << 5 << 2;
    QTest::newRow("add to sideboard only") << "add side Sample Bolt"
                                           << "main 3 Sample Bolt|main 1 Sample Elf|side 3 Sample Bolt" << 4 << 3;
    QTest::newRow("card new to the sideboard") << "add side Sample Elf"
                                               << "main 3 Sample Bolt|main 1 Sample Elf|side 2 Sample Bolt|side 1 Sample Elf"
                                               << 4 << 3;
    // Index 0 of main is "Sample Bolt", so its count falls from 3 to 2 and main from 4 to 3.
    QTest::newRow("remove one of 3") << "removeOne main 0" << "main 2 Sample Bolt|main 1 Sample Elf|side 2 Sample Bolt"
                                     << 3 << 2;
    // Index 1 is the single "Sample Elf": one removal empties the row, so the row itself
    // disappears.
    QTest::newRow("remove one of 1") << "removeOne main 1" << "main 3 Sample Bolt|side 2 Sample Bolt" << 3 << 2;
    QTest::newRow("remove row") << "removeRow side 0" << "main 3 Sample Bolt|main 1 Sample Elf" << 4 << 0;
    // Row 1 goes from 1 to 4 copies: main becomes 3 + 4 = 7.
    QTest::newRow("set count") << "setCount main 1 4" << "main 3 Sample Bolt|main 4 Sample Elf|side 2 Sample Bolt" << 7
                               << 2;
    // Setting row 0 to 0 removes the row rather than keeping a zero count: main becomes 1.
    QTest::newRow("set count 0 removes") << "setCount main 0 0" << "main 1 Sample Elf|side 2 Sample Bolt" << 1 << 2;
}

void TestDeckFile::changes()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, QStringLiteral("d.dec"), "#VellumTrove Deck\n#d\n3;Sample Bolt\n1;Sample Elf\nSB;2;Sample Bolt\n");
    const CardTable cat = catalogue();
    Deck d;
    QVERIFY(d.read(path, DeckGroup::User, cat));
    // The change string reads as verb, part, then a card name or row index; a fourth word holds
    // the count for setCount.
    const QStringList w = change.split(QLatin1Char(' '));
    const Deck::Part part = w[1] == QLatin1String("main") ? Deck::Main : Deck::Sideboard;
    if (w[0] == QLatin1String("add"))
        d.addCopy(part, w.mid(2).join(QLatin1Char(' ')), cat);
    else if (w[0] == QLatin1String("removeOne"))
        QVERIFY(d.removeOne(part, w[2].toInt()));
    else if (w[0] == QLatin1String("removeRow"))
        QVERIFY(d.removeRow(part, w[2].toInt()));
    else
        QVERIFY(d.setCount(part, w[2].toInt(), w[3].toInt()));
    QTEST(rowsText(d), "rows");
    QTEST(d.KaartenInDeck(), "main");
    QTEST(d.KaartenInSideboard(), "side");
    // The file says the same after the rewrite.
    QVERIFY(d.write());
    Deck again;
    QVERIFY(again.read(path, DeckGroup::User, cat));
    QTEST(rowsText(again), "rows");
    // The file has an "SB;" line exactly when the sideboard has rows, so removing the only
    // sideboard row also leaves no SB line.
    QVERIFY2(!readFile(path).contains("SB;") == d.sideRows().empty(), readFile(path).constData());
}

void TestDeckFile::unknownCardSurvivesRewrites()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("d.dec"),
                                   "VellumTrove Deck\n#Fileversion 0.02\n2;Card From The Future\n4;Sample Bolt\n"
                                   "SB;1;Another Unknown\n");
    const CardTable cat = catalogue();
    Deck d;
    QVERIFY(d.read(path, DeckGroup::User, cat));
    // Unknown names come in file order, main before sideboard, and each is still kept as a row.
    QCOMPARE(d.unknownNames(), QStringList({"Card From The Future", "Another Unknown"}));
    // Row 0 is the unknown card, so its colour is empty.
    QVERIFY(d.row(Deck::Main, 0)->color.isEmpty());
    // "Sample Bolt" is row 1 and goes to 5 copies; the unknown row 0 is untouched by the change.
    d.addCopy(Deck::Main, QStringLiteral("Sample Bolt"), cat);
    QVERIFY(d.write());
    // Index 1 is the Bolt row, so only the unknown lines remain for the second write, which must
    // still keep both.
    d.removeRow(Deck::Main, 1);
    QVERIFY(d.write());
    QCOMPARE(readFile(path),
             QByteArray("VellumTrove Deck\n#Fileversion 0.02\n2;Card From The Future\nSB;1;Another Unknown\n"));
}

void TestDeckFile::supplied_decks_are_never_written()
{
    QTemporaryDir dir;
    const QByteArray text = "#VellumTrove Deck\n#NAME: Boxed\n4;Sample Bolt\n";
    const QString path = writeFile(dir, QStringLiteral("Boxed.dec"), text);
    Deck d;
    QVERIFY(d.read(path, DeckGroup::Boxed, catalogue()));
    // Supplied decks refuse change even though they read without fault.
    QVERIFY(!d.canChange());
    // The removal may alter the deck in memory, but the write below must refuse it.
    d.removeRow(Deck::Main, 0);
    QVERIFY(!d.write());
    QCOMPARE(readFile(path), text);
}

void TestDeckFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QByteArray text = "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Bolt\n2;Sample Elf\n";
    const QString path = writeFile(dir, QStringLiteral("d.dec"), text);
    const CardTable cat = catalogue();
    Deck d;
    QVERIFY(d.read(path, DeckGroup::User, cat));
    d.addCopy(Deck::Main, QStringLiteral("Forest"), cat);
    // The new text starts with a 35-byte header (17 + 18 bytes), so the failure strikes inside the
    // first card line.
    SafeWrite::setFailAfterBytes(40);   // the disk fills half-way through the deck
    QString error;
    const bool written = d.write(&error);
    // Reset straight after the write, before any check can fail and leave later writes failing
    // too.
    SafeWrite::setFailAfterBytes(-1);
    QVERIFY(!written);
    QVERIFY(error.contains(QStringLiteral("d.dec")));
    QCOMPARE(readFile(path), text);
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"d.dec"});
}

void TestDeckFile::createNeverReplacesAFile()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("taken.dec"), "old");
    QString error;
    // An existing path is refused, and its contents stay "old".
    QVERIFY(!DeckFiles::create(path, "new", &error));
    QCOMPARE(readFile(path), QByteArray("old"));
    const QString fresh = dir.path() + QStringLiteral("/fresh.dec");
    QVERIFY(DeckFiles::create(fresh, "new", &error));
    QCOMPARE(readFile(fresh), QByteArray("new"));
    // Exactly the two deck files remain, with no temporary file beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestDeckFile::countsStopAtTheBound()
{
    QTemporaryDir dir;
    const QByteArray text = "VellumTrove Deck\n#Fileversion 0.02\n1000000;Forest\n4;Sample Bolt\n";
    const QString path = writeFile(dir, QStringLiteral("d.dec"), text);
    const CardTable cat = catalogue();
    Deck d;
    QVERIFY(d.read(path, DeckGroup::User, cat));
    QString error;
    // save applies one Change and writes it at once. A refusal leaves both the rows and the file
    // as they were, and error says why.
    Deck::Change more;
    more.kind = Deck::Change::AddCopy;
    more.name = QStringLiteral("Forest");
    QVERIFY(!d.save(more, cat, nullptr, &error));
    // The error names the bound, 1000000, which Forest already holds.
    QVERIFY2(error.contains(QStringLiteral("1000000")), qPrintable(error));
    Deck::Change set;
    set.kind = Deck::Change::SetCount;
    set.name = QStringLiteral("Sample Bolt");
    set.row = 1;
    // Row 1 is "Sample Bolt", and 1000001 is one past the bound.
    set.count = 1000001;
    QVERIFY(!d.save(set, cat, nullptr, &error));
    QCOMPARE(readFile(path), text);
    // Neither refused change reached the rows in memory.
    QCOMPARE(rowsText(d), QStringLiteral("main 1000000 Forest|main 4 Sample Bolt"));
    // Totals of many full rows stay put instead of wrapping.
    QByteArray many = "VellumTrove Deck\n#Fileversion 0.02\n";
    // 2200 rows of 1000000 make 2.2 billion cards, more than the largest 32-bit int (2147483647);
    // the total must not turn negative.
    for (int i = 0; i < 2200; ++i)
        many += "1000000;Card " + QByteArray::number(i) + "\n";
    // The same Deck object reads the second file, so read replaces what the first file left.
    QVERIFY(d.read(writeFile(dir, QStringLiteral("many.dec"), many), DeckGroup::User, cat));
    QVERIFY(d.KaartenInDeck() > 0);
}

void TestDeckFile::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "Elves" << true;
    QTest::newRow("copy name") << "Copy of Taken (2)" << true;
    QTest::newRow("accents") << "Ælfwine's Deck" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("hidden") << ".hidden" << false;
    QTest::newRow("three dots") << "..." << false;
    QTest::newRow("parent path") << "../x" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("line feed") << "a\nb" << false;
    // 300 characters plus ".dec" is well past 255 bytes.
    QTest::newRow("too long") << QString(300, QLatin1Char('x')) << false;
    // The file name (name + ".dec") may take 255 bytes in UTF-8, not 255
    // characters: "é" takes two.
    QTest::newRow("file name of 255 bytes, ASCII") << QString(251, QLatin1Char('x')) << true;
    // 252 + 4 = 256 bytes, one past the limit.
    QTest::newRow("file name of 256 bytes, ASCII") << QString(252, QLatin1Char('x')) << false;
    // 125 × 2 + 1 + 4 = 255 bytes, although it is only 130 characters.
    QTest::newRow("file name of 255 bytes, accented") << QString(125, QChar(0xe9)) + QLatin1Char('x') << true;
    // 126 × 2 + 4 = 256 bytes, one past the limit.
    QTest::newRow("file name of 256 bytes, accented") << QString(126, QChar(0xe9)) << false;
    // "Taken" already exists in the user folder that the test data creates.
    QTest::newRow("existing") << "Taken" << false;
}

void TestDeckFile::names()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    // The user group's folder must exist both for Taken.dec to be written and for create to
    // succeed.
    QDir(dir.path()).mkpath(QStringLiteral("Decks/Added"));
    writeFile(dir, QStringLiteral("Decks/Added/Taken.dec"), "VellumTrove Deck\n#Fileversion 0.02\n");
    // An empty result means the name is acceptable; otherwise it is the text to show the user.
    const QString problem = DeckNames::problem(dir.path(), name);
    QVERIFY2(problem.isEmpty() == ok, qPrintable(problem));
    if (ok) {
        // A name that passes the check can be created on the disk.
        QString error;
        // deckPath builds the file path from the data root, group and name, so the check and the
        // create use the same place.
        QVERIFY2(DeckFiles::create(DeckGroups::deckPath(dir.path(), DeckGroup::User, name), "VellumTrove Deck\n", &error),
                 qPrintable(error));
    }
}

void TestDeckFile::copyNamesCountUp()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Decks/Added"));
    QStringList made;
    // Each name is written to disk before the next call, so copyName finds it taken and counts on.
    for (int i = 0; i < 3; ++i) {
        const QString n = DeckNames::copyName(dir.path(), QStringLiteral("Elves"));
        made << n;
        writeFile(dir, QStringLiteral("Decks/Added/") + n + QStringLiteral(".dec"), "x");
    }
    // The first copy has no number, and numbering starts at (1).
    QCOMPARE(made, QStringList({"Copy of Elves", "Copy of Elves (1)", "Copy of Elves (2)"}));
}

QTEST_GUILESS_MAIN(TestDeckFile)
#include "tst_deckfile.moc"
