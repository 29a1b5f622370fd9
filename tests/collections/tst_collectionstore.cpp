// The collection file and the store of the loaded collection, without
// windows: reading both header forms and damaged files, rewriting, adding,
// removing and editing, failed writes, names, and the views' matching rules.

#include "app/appstate.h"
#include "carddb/card.h"
#include "collections/collectionfile.h"
#include "collections/collectionstore.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using CollectionStore::View;

namespace {

// Fills more fields than a collection entry keeps (oracle text, cost, type), so tests can see
// which fields get copied into the collection. The price defaults to "0.10".
TKaart card(const char *id, const char *name, const char *color, const char *edition, const char *price = "0.10")
{
    TKaart k;
    k.Id = QString::fromLatin1(id);
    k.Name = QString::fromUtf8(name);
    k.Color = QString::fromLatin1(color);
    k.Edition = QString::fromLatin1(edition);
    k.Cost = QStringLiteral("{1}");
    k.CardType = QStringLiteral("Creature - Test");
    k.Power = QStringLiteral("1");
    k.Toughness = QStringLiteral("1");
    k.Rarity = QStringLiteral("Common");
    k.DbPrice = QString::fromLatin1(price);
    k.OracleText = QStringLiteral("Rules.");
    k.Count = 1;
    return k;
}

// As the tests' expectations show, Kaarten.at(1) is the first card appended (101) and at(4) is
// 104. Golem has no colour, Duo has two, and Angel's set "Alphabet" starts with "Alpha" so the
// exact set match can be tested.
void fillCatalogue()
{
    CardTable &t = Cards().Kaarten;
    t.clear();
    t.append(card("101", "Sample Elf", "Green", "Alpha"));
    t.append(card("102", "Sample Golem", "", "Alpha"));
    t.append(card("103", "Sample Duo", "White/Black", "Beta"));
    t.append(card("104", "Sample Knight", "Black", "Beta"));
    t.append(card("105", "Sample Angel", "White", "Alphabet"));
}

// Returns "<missing>" when the file cannot be opened, so a byte comparison fails with a readable
// value instead of an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Turns entries into "idxcount" strings such as "101x2", so one list comparison checks both order
// and counts.
QStringList idsOf(const std::vector<TKaart> &entries)
{
    QStringList out;
    for (const TKaart &k : entries)
        out << k.Id + QLatin1Char('x') + QString::number(k.Count);
    return out;
}

// Same form as idsOf, but for the loaded collection table.
QStringList tableIds()
{
    QStringList out;
    for (const TKaart &k : Cards().VerzamelKaart)
        out << k.Id + QLatin1Char('x') + QString::number(k.Count);
    return out;
}

// Files may grow only to `bytes` while this is alive (writes past it fail
// with EFBIG, even for root).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process. Only the soft limit is lowered, and the old values are saved.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // Restores the saved limit once the scope ends, so later writes in the test and in other tests
    // are not cut.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old {};
};

} // namespace

class TestCollectionStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readFile_data();
    void readFile();
    void roundTrip_data();
    void roundTrip();
    void addPresentRewritesAddNewAppendsFourLines();
    void addAfterDanglingRecordKeepsFileReadable();
    void unknownIdSurvivesRewrite();
    void damagedFileIsNeverWritten();
    void failedWritesLeaveFileAndTable_data();
    void failedWritesLeaveFileAndTable();
    void editKeepsValueAndZeroRemoves();
    void countsStopAtTheBound();
    void names_data();
    void names();
    void renameNeverOverwrites();
    void views_data();
    void views();

private:
    // A fresh temporary directory is made for each test in init and removed when it is replaced or
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collections live in "Collections/<name>.mgc" under the given directory, as the file listing
    // in failedWritesLeaveFileAndTable checks.
    QString path(const QString &name) const { return CollectionFile::pathOf(m_dir->path(), name); }
    // A failing QVERIFY here returns only from this helper, so the test goes on with the file
    // unwritten.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Runs before each test. It points App().StartDir at the new directory, makes the Collections
// folder the store reads from, and refills the catalogue the files are matched against.
void TestCollectionStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkdir(QStringLiteral("Collections"));
    App().StartDir = m_dir->path();
    CollectionStore::clear();
    fillCatalogue();
}

void TestCollectionStore::cleanup()
{
    CollectionStore::clear();
    Cards().reset();
}

void TestCollectionStore::readFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");   // id x count
    QTest::addColumn<int>("errorLine");          // 0: read whole
    QTest::addColumn<bool>("needsRewrite");

    QTest::newRow("empty file") << QByteArray() << QStringList() << 0 << false;
    QTest::newRow("header only") << QByteArray("#VellumTrove\n#Fileversion 0.02\n") << QStringList() << 0 << false;
    // A final "[" line without a count is dropped with no error, and the file is flagged for
    // rewrite, with or without a line feed after it.
    QTest::newRow("last [ line has no count")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n2\nSample Elf\n\n[102") << QStringList{"101x2"} << 0
        << true;
    QTest::newRow("last [ line with line feed")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n2\nSample Elf\n\n[102\n") << QStringList{"101x2"}
        << 0 << true;
    QTest::newRow("letter on a count line")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n2\nSample Elf\n\n[102\nx3\nSample Golem\n\n[103\n1\nD\n")
        << QStringList{"101x2"} << 9 << false;
    QTest::newRow("empty count line")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n\nSample Elf\n") << QStringList() << 5 << false;
    // Carriage returns and surrounding spaces are trimmed, so " 4 \r" reads as 4.
    QTest::newRow("carriage returns and blanks")
        << QByteArray("VellumTrove\r\n#Fileversion 0.02\r\n\r\n[101\r\n 4 \r\nSample Elf\r\n") << QStringList{"101x4"}
        << 0 << false;
    // Each rewrite of an id read with a carriage return left on it lost one
    // more (found by fuzzing): none is part of the id.
    QTest::newRow("several carriage returns at line ends")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[999\r\r\r\n1\r\r\nGone Card\r\r\n") << QStringList{"999x1"}
        << 0 << false;
    // A "[" line where a name is expected starts a new record; the name line is optional.
    QTest::newRow("name line missing")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n1\n[102\n5\nSample Golem\n")
        << QStringList{"101x1", "102x5"} << 0 << false;
    // A missing final line feed is not an error, but it asks for a rewrite.
    QTest::newRow("no final line feed")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n1\nSample Elf") << QStringList{"101x1"} << 0 << true;
    QTest::newRow("count at the bound")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n1000000\nSample Elf\n") << QStringList{"101x1000000"}
        << 0 << false;
    QTest::newRow("count above the bound")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n2\nSample Elf\n\n[102\n2000000000\nSample Golem\n")
        << QStringList{"101x2"} << 9 << false;
    // Lines that are neither records nor blanks, even with invalid UTF-8 and NUL bytes, are passed
    // over.
    QTest::newRow("garbage and NUL bytes between records")
        << QByteArray("VellumTrove\n#Fileversion 0.02\n\xff\xfe") + QByteArray(1, '\0') + "zz\n\n[101\n1\nSample Elf\n"
        << QStringList{"101x1"} << 0 << false;
}

// The error text must name both the file ("c.mgc") and the line, so a user can find the fault.
void TestCollectionStore::readFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(int, errorLine);
    QFETCH(bool, needsRewrite);
    write(QStringLiteral("c"), bytes);
    const CollectionFile::ReadResult r = CollectionFile::read(path(QStringLiteral("c")), Cards().Kaarten);
    QCOMPARE(idsOf(r.entries), entries);
    QCOMPARE(r.ok, errorLine == 0);
    QCOMPARE(r.errorLine, errorLine);
    if (errorLine) {
        QVERIFY2(r.error.contains(QStringLiteral("c.mgc")), qPrintable(r.error));
        QVERIFY2(r.error.contains(QStringLiteral("line %1").arg(errorLine)), qPrintable(r.error));
    }
    QCOMPARE(r.needsRewrite, needsRewrite);
}

// Both header forms load: with "#" as the new-collection dialog writes it, and without it as a
// rewrite writes it.
void TestCollectionStore::roundTrip_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("written by the new-collection dialog") << QByteArray("#VellumTrove\n#Fileversion 0.02\n");
    QTest::newRow("written by a rewrite") << QByteArray("VellumTrove\n#Fileversion 0.02\n");
}

void TestCollectionStore::roundTrip()
{
    QFETCH(QByteArray, header);
    // Records keep file order. The total is 2 + 1 + 12 = 15, and the loaded sets follow the order
    // in which each set first appears. The cost comes from the catalogue, not from the file.
    const QByteArray records("\n[103\n2\nSample Duo\n\n[101\n1\nSample Elf\n\n[105\n12\nSample Angel\n");
    write(QStringLiteral("Mine"), header + records);
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    QCOMPARE(tableIds(), (QStringList{"103x2", "101x1", "105x12"}));
    QCOMPARE(Cards().TotaalKaartenInVerzameling, 15);
    QCOMPARE(Cards().GeladenSets, (QStringList{"Beta", "Alpha", "Alphabet"}));
    QCOMPARE(Cards().VerzamelKaart.at(1).Cost, QStringLiteral("{1}"));

    QVERIFY(CollectionStore::HerschrijfVerzameling());
    // Whatever header was read, a rewrite writes the form without "#" and leaves the records byte
    // for byte as they were.
    QCOMPARE(readAll(path(QStringLiteral("Mine"))), QByteArray("VellumTrove\n#Fileversion 0.02\n") + records);
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    QCOMPARE(tableIds(), (QStringList{"103x2", "101x1", "105x12"}));
}

// A new card is appended as four lines (blank, "[id", count, name) and leaves the header as it
// was. Raising a present card's count rewrites the whole file, so the "#" disappears. The index
// out-parameter gives the entry's place in the table, counted from 1.
void TestCollectionStore::addPresentRewritesAddNewAppendsFourLines()
{
    const QByteArray start("#VellumTrove\n#Fileversion 0.02\n\n[101\n1\nSample Elf\n");
    write(QStringLiteral("Mine"), start);
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));

    int index = 0;
    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(3), &index),
             CollectionStore::AddOutcome::Appended);
    QCOMPARE(index, 2);
    QCOMPARE(readAll(path(QStringLiteral("Mine"))), start + QByteArray("\n[103\n1\nSample Duo\n"));

    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(1), &index),
             CollectionStore::AddOutcome::Raised);
    QCOMPARE(index, 1);
    QCOMPARE(readAll(path(QStringLiteral("Mine"))),
             QByteArray("VellumTrove\n#Fileversion 0.02\n\n[101\n2\nSample Elf\n\n[103\n1\nSample Duo\n"));
    // 2 + 1 = 3 cards in 2 entries, with the sets in the order first seen.
    QCOMPARE(Cards().TotaalKaartenInVerzameling, 3);
    QCOMPARE(Cards().AantalKaartenInVerzameling(), 2);
    QCOMPARE(Cards().GeladenSets, (QStringList{"Alpha", "Beta"}));
    // Only the fields a collection entry keeps are copied.
    QVERIFY(Cards().VerzamelKaart.at(2).OracleText.isEmpty());
    QCOMPARE(Cards().VerzamelKaart.at(2).Color, QStringLiteral("White/Black"));
}

// The file ends in a dangling "[999". Appending straight after it would make it swallow the new
// record, so the add must end that line first. On reload the dangling record is gone.
void TestCollectionStore::addAfterDanglingRecordKeepsFileReadable()
{
    // Appending after a "[" line without its count would make that line take
    // the new record's "[" line as its count.
    write(QStringLiteral("Mine"), "VellumTrove\n#Fileversion 0.02\n\n[101\n1\nSample Elf\n\n[999");
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(2), nullptr),
             CollectionStore::AddOutcome::Appended);
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    QCOMPARE(tableIds(), (QStringList{"101x1", "102x1"}));
    // And the next add may append again.
    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(4), nullptr),
             CollectionStore::AddOutcome::Appended);
    QVERIFY(readAll(path(QStringLiteral("Mine"))).endsWith("\n[102\n1\nSample Golem\n\n[104\n1\nSample Knight\n"));
}

// An id missing from the catalogue is kept with the name from its file, an empty edition, and no
// loaded set. Both the raise and the removal rewrite the file, and the unknown record comes
// through them with its count and name.
void TestCollectionStore::unknownIdSurvivesRewrite()
{
    write(QStringLiteral("Mine"),
          "VellumTrove\n#Fileversion 0.02\n\n[777001\n3\nCard Of A Set Not Read\n\n[101\n1\nSample Elf\n");
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    const TKaart &unknown = Cards().VerzamelKaart.at(1);
    QCOMPARE(unknown.Name, QStringLiteral("Card Of A Set Not Read"));
    QVERIFY(unknown.Edition.isEmpty());
    QVERIFY(CollectionStore::isUnknown(unknown));
    QCOMPARE(Cards().GeladenSets, QStringList{"Alpha"});

    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(1), nullptr),
             CollectionStore::AddOutcome::Raised);
    QVERIFY(CollectionStore::removeEntry(2));
    QCOMPARE(readAll(path(QStringLiteral("Mine"))),
             QByteArray("VellumTrove\n#Fileversion 0.02\n\n[777001\n3\nCard Of A Set Not Read\n"));
}

void TestCollectionStore::damagedFileIsNeverWritten()
{
    const QByteArray damaged("VellumTrove\n#Fileversion 0.02\n\n[101\n2\nSample Elf\n\n[102\nthree\nSample Golem\n"
                             "\n[103\n1\nSample Duo\n");
    write(QStringLiteral("Mine"), damaged);
    QString error;
    QVERIFY(!CollectionStore::LaadVerzameling(QStringLiteral("Mine"), &error));
    QVERIFY2(error.contains(QStringLiteral("line 9")), qPrintable(error));
    QCOMPARE(tableIds(), QStringList{"101x2"});
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Mine"));

    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(1), nullptr, &error),
             CollectionStore::AddOutcome::Failed);
    QVERIFY2(error.contains(QStringLiteral("Mine")), qPrintable(error));
    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(4), nullptr),
             CollectionStore::AddOutcome::Failed);
    QVERIFY(!CollectionStore::removeEntry(1));
    QVERIFY(!CollectionStore::editEntry(1, 5, QStringLiteral("1")));
    QVERIFY(!CollectionStore::HerschrijfVerzameling());
    QCOMPARE(readAll(path(QStringLiteral("Mine"))), damaged);
    QCOMPARE(tableIds(), QStringList{"101x2"});

    // Mended and read again, it takes changes.
    write(QStringLiteral("Mine"), QByteArray(damaged).replace("three", "3"));
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    QVERIFY(CollectionStore::removeEntry(1));
    QCOMPARE(tableIds(), (QStringList{"102x3", "103x1"}));
}

void TestCollectionStore::failedWritesLeaveFileAndTable_data()
{
    // The codes match the switch below; 0 raises 101's count and 1 appends 103.
    QTest::addColumn<int>("action");   // 0 raise count, 1 append new, 2 remove, 3 edit
    QTest::newRow("raise a count (rewrite)") << 0;
    QTest::newRow("a new card (append)") << 1;
    QTest::newRow("remove a card") << 2;
    QTest::newRow("edit a card") << 3;
}

void TestCollectionStore::failedWritesLeaveFileAndTable()
{
    QFETCH(int, action);
    // A long unknown name makes the file big, so a rewrite hits the limit.
    const QByteArray before = "VellumTrove\n#Fileversion 0.02\n\n[101\n1\nSample Elf\n\n[55\n2\n" + QByteArray(300, 'n')
        + "\n";
    write(QStringLiteral("Mine"), before);
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    const QStringList tableBefore = tableIds();
    bool ok = true;
    QString error;
    {
        // Room for an appended record's first bytes only; a rewritten file
        // is cut short before its end.
        FileSizeLimit limit(rlim_t(before.size()) + (action == 1 ? 5 : -40));
        switch (action) {
        case 0:
            ok = CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(1), nullptr, &error)
                != CollectionStore::AddOutcome::Failed;
            break;
        case 1:
            ok = CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(3), nullptr, &error)
                != CollectionStore::AddOutcome::Failed;
            break;
        case 2:
            ok = CollectionStore::removeEntry(1, &error);
            break;
        case 3:
            // The price is a valid one, so only the write can make this edit fail.
            ok = CollectionStore::editEntry(1, 7, QStringLiteral("1,234,567.89 €"), &error);
            break;
        }
    }
    QVERIFY(!ok);
    QVERIFY2(error.contains(QStringLiteral("Mine.mgc")), qPrintable(error));
    QCOMPARE(readAll(path(QStringLiteral("Mine"))), before);
    QCOMPARE(tableIds(), tableBefore);
    QCOMPARE(Cards().TotaalKaartenInVerzameling, 3);
    QCOMPARE(QDir(m_dir->path() + QStringLiteral("/Collections")).entryList(QDir::Files), QStringList{"Mine.mgc"});
}

// editEntry takes the entry's place, the new count and the price. Setting 101 to 4 gives a total
// of 4 + 2 = 6. A price that differs from the catalogue's is stored in the file and comes back on
// reload.
void TestCollectionStore::editKeepsValueAndZeroRemoves()
{
    write(QStringLiteral("Mine"), "#VellumTrove\n#Fileversion 0.02\n\n[101\n1\nSample Elf\n\n[104\n2\nSample Knight\n");
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    QVERIFY(CollectionStore::editEntry(1, 4, QStringLiteral("2.50")));
    QCOMPARE(Cards().TotaalKaartenInVerzameling, 6);
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    QCOMPARE(Cards().VerzamelKaart.at(1).DbPrice, QStringLiteral("2.50"));
    QCOMPARE(Cards().VerzamelKaart.at(1).Count, 4);
    // The catalogue's own value is not written.
    QVERIFY(CollectionStore::editEntry(1, 4, QStringLiteral("0.10")));
    QVERIFY(!readAll(path(QStringLiteral("Mine"))).contains("#Value"));

    // Prices as people write them are kept in the files' form; what is no
    // price is refused with a message and changes nothing.
    for (const auto &[given, stored] : {std::pair{"0,5", "0.50"}, std::pair{"$1.50", "1.50"},
                                        std::pair{"1.50 €", "1.50"}, std::pair{"EUR 1.234,5", "1234.50"}}) {
        QVERIFY2(CollectionStore::editEntry(1, 4, QString::fromUtf8(given)), given);
        QCOMPARE(Cards().VerzamelKaart.at(1).DbPrice, QString::fromLatin1(stored));
        QVERIFY(readAll(path(QStringLiteral("Mine"))).contains(QByteArray("\n#Value ") + stored + '\n'));
    }
    const QByteArray kept = readAll(path(QStringLiteral("Mine")));
    // Each refused price leaves the count at 4, even though the call asks for 3, and leaves the
    // file byte for byte as it was.
    for (const char *bad : {"[1", "cheap", "1.50 1.60", "-2", "1.2.3", "$"}) {
        QString error;
        QVERIFY2(!CollectionStore::editEntry(1, 3, QString::fromUtf8(bad), &error), bad);
        QVERIFY2(!error.isEmpty(), bad);
        QCOMPARE(Cards().VerzamelKaart.at(1).Count, 4);
        QCOMPARE(readAll(path(QStringLiteral("Mine"))), kept);
    }
    QString error;
    QVERIFY(!CollectionStore::editEntry(1, 3, QStringLiteral("cheap"), &error));
    QVERIFY2(error.contains(QStringLiteral("\"cheap\" is not a price")), qPrintable(error));
    // A value left as it was is kept as it is.
    QVERIFY(CollectionStore::editEntry(1, 2, QStringLiteral("1234.50")));
    QCOMPARE(Cards().VerzamelKaart.at(1).Count, 2);
    QVERIFY(CollectionStore::editEntry(1, 0, QString()));
    QCOMPARE(tableIds(), QStringList{"104x2"});
    QCOMPARE(readAll(path(QStringLiteral("Mine"))), QByteArray("VellumTrove\n#Fileversion 0.02\n\n[104\n2\nSample Knight\n"));
    QVERIFY(CollectionStore::removeEntry(1));
    QCOMPARE(readAll(path(QStringLiteral("Mine"))), QByteArray("VellumTrove\n#Fileversion 0.02\n"));
    QCOMPARE(Cards().TotaalKaartenInVerzameling, 0);
}

// Raising 101, already at 1000000, and setting 104 to 1000001 are both refused with the bound in
// the message. Neither changes the file or the table. Exactly 1000000 is allowed, which brings the
// total to 2000000.
void TestCollectionStore::countsStopAtTheBound()
{
    const QByteArray start("VellumTrove\n#Fileversion 0.02\n\n[101\n1000000\nSample Elf\n\n[104\n2\nSample Knight\n");
    write(QStringLiteral("Mine"), start);
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    QString error;
    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(1), nullptr, &error),
             CollectionStore::AddOutcome::Failed);
    QVERIFY2(error.contains(QStringLiteral("1000000")), qPrintable(error));
    QVERIFY(!CollectionStore::editEntry(2, 1000001, QString(), &error));
    QVERIFY2(error.contains(QStringLiteral("1000000")), qPrintable(error));
    QCOMPARE(readAll(path(QStringLiteral("Mine"))), start);
    QCOMPARE(tableIds(), (QStringList{"101x1000000", "104x2"}));
    QVERIFY(CollectionStore::editEntry(2, 1000000, QString(), &error));
    QCOMPARE(Cards().TotaalKaartenInVerzameling, 2000000);
}

// The 255-byte limit includes ".mgc": 251 × "x" + 4 = 255 bytes. Likewise 125 × "é" (2 bytes each)
// + "x" + 4 = 255, while 126 × "é" + 4 = 256.
void TestCollectionStore::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("slash") << QStringLiteral("a/b") << false;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    QTest::newRow("dot dot") << QStringLiteral("..") << false;
    QTest::newRow("tab") << QStringLiteral("my\tcards") << false;
    QTest::newRow("line feed") << QStringLiteral("my\ncards") << false;
    QTest::newRow("too long") << QString(260, QLatin1Char('x')) << false;
    // The file name (name + ".mgc") may take 255 bytes in UTF-8, not 255
    // characters: "é" takes two.
    QTest::newRow("file name of 255 bytes, ASCII") << QString(251, QLatin1Char('x')) << true;
    QTest::newRow("file name of 256 bytes, ASCII") << QString(252, QLatin1Char('x')) << false;
    QTest::newRow("file name of 255 bytes, accented") << QString(125, QChar(0xe9)) + QLatin1Char('x') << true;
    QTest::newRow("file name of 256 bytes, accented") << QString(126, QChar(0xe9)) << false;
    QTest::newRow("plain") << QStringLiteral("My Cards") << true;
    // A leading "." makes a hidden file that no window lists.
    QTest::newRow("leading dot") << QStringLiteral(".hidden") << false;
    QTest::newRow("three dots") << QStringLiteral("...") << false;
    QTest::newRow("dots inside") << QStringLiteral("My..Cards..") << true;
    QTest::newRow("accents") << QStringLiteral("Élfes & Co") << true;
}

// Only the message for an empty name is fixed word for word. Every usable name must also be
// creatable in the temporary directory.
void TestCollectionStore::names()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QCOMPARE(CollectionFile::nameProblem(name).isEmpty(), usable);
    if (name.isEmpty())
        QCOMPARE(CollectionFile::nameProblem(name), QStringLiteral("Please fill in a name."));
    if (usable) {
        // A name that passes the check can be created on the disk.
        QString error;
        QVERIFY2(CollectionFile::createNew(path(name), &error), qPrintable(error));
        QVERIFY(QFileInfo(path(name)).isFile());
    }
}

// Renaming onto an existing collection fails and names the target. Both files stay as they were.
// collectionNames lists names without ".mgc", in sorted order.
void TestCollectionStore::renameNeverOverwrites()
{
    write(QStringLiteral("One"), "#VellumTrove\n#Fileversion 0.02\n\n[101\n1\nSample Elf\n");
    write(QStringLiteral("Two"), "#VellumTrove\n#Fileversion 0.02\n");
    QString error;
    QVERIFY(!CollectionFile::renameFile(path(QStringLiteral("One")), path(QStringLiteral("Two")), &error));
    QVERIFY(error.contains(QStringLiteral("Two")));
    QCOMPARE(readAll(path(QStringLiteral("Two"))), QByteArray("#VellumTrove\n#Fileversion 0.02\n"));
    QVERIFY(QFile::exists(path(QStringLiteral("One"))));
    QVERIFY(CollectionFile::renameFile(path(QStringLiteral("One")), path(QStringLiteral("Three")), &error));
    QVERIFY(!QFile::exists(path(QStringLiteral("One"))));
    QCOMPARE(CollectionFile::collectionNames(m_dir->path()), (QStringList{"Three", "Two"}));
    // A new collection is never created over an existing file.
    QVERIFY(!CollectionFile::createNew(path(QStringLiteral("Two")), &error));
    QVERIFY(CollectionFile::createNew(path(QStringLiteral("Four")), &error));
    QCOMPARE(readAll(path(QStringLiteral("Four"))), QByteArray("#VellumTrove\n#Fileversion 0.02\n"));
}

// level, text and parent describe a tree node. The ids come in collection order. A two-colour card
// counts under each of its colours and under "Multi Color", while an empty colour counts as
// "Colorless".
void TestCollectionStore::views_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("ids");
    // The collection: Duo (White/Black), Knight (Black), Golem (colourless),
    // Angel (White, set "Alphabet"), Elf (Green, set "Alpha"), one unknown.
    QTest::newRow("collection") << 0 << "Mine" << "" << QStringList{"103", "104", "102", "105", "101", "999"};
    QTest::newRow("Black") << 2 << "Black" << "Color" << QStringList{"103", "104"};
    QTest::newRow("White") << 2 << "White" << "Color" << QStringList{"103", "105"};
    QTest::newRow("Multi Color") << 2 << "Multi Color" << "Color" << QStringList{"103"};
    QTest::newRow("Colorless") << 2 << "Colorless" << "Color" << QStringList{"102"};
    QTest::newRow("Blue") << 2 << "Blue" << "Color" << QStringList();
    // "Alpha" does not match the set "Alphabet", so 105 is left out; the unknown card, with no
    // set, is left out too.
    QTest::newRow("set compares exactly") << 2 << "Alpha" << "Sets" << QStringList{"102", "101"};
    // The "Color" group node itself yields no entries; only its children do.
    QTest::newRow("Color node has no view") << 1 << "Color" << "Mine" << QStringList();
}

void TestCollectionStore::views()
{
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QString, parent);
    QFETCH(QStringList, ids);
    write(QStringLiteral("Mine"), "VellumTrove\n#Fileversion 0.02\n\n[103\n1\nD\n\n[104\n1\nK\n\n[102\n1\nG\n\n[105\n1\nA\n"
                                  "\n[101\n1\nE\n\n[999\n1\nUnknown\n");
    // VerzamelKaart is indexed from 1, as in the tests above, so viewEntries' indexes go straight
    // into at().
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
    const View v = CollectionStore::viewOf(level, text, parent);
    QStringList got;
    for (int i : CollectionStore::viewEntries(v, text))
        got << Cards().VerzamelKaart.at(i).Id;
    QCOMPARE(got, ids);
}

QTEST_GUILESS_MAIN(TestCollectionStore)
#include "tst_collectionstore.moc"
