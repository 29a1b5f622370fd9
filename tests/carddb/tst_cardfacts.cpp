// The card-facts store: the three index files written and read back, the
// program's own sets without an index, damaged lines, and the order of the
// set files beyond the program's own.

#include "carddb/cardfacts.h"
#include "carddb/setfile.h"
#include "carddb/setlist.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace CardFacts;

// Each slot writes its index or set files into its own QTemporaryDir and reads them through a new
// Store, so no slot sees the files of another.
class TestCardFacts : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void ownSetsWithoutIndex_data();
    void ownSetsWithoutIndex();
    void damagedLines_data();
    void damagedLines();
    void printingsAndLegalityMadeWhenAsked();
    void otherSetFilesInReleaseOrder();
    void catalogueReadsOtherSetsAfterOwn();

private:
    // Writes the bytes over the file at path. A failing QVERIFY here only returns from this
    // helper, so the calling slot goes on and fails at its later checks instead. The QFile closes
    // when it leaves scope, before the store reads the file.
    static void put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

void TestCardFacts::roundTrip()
{
    QTemporaryDir dir;
    const QString db = dir.path();
    // M10 is also one of the program's own sets, while dom and XLN are not. The list is not in
    // release order, and dom is written in lower case, so the checks below show that the store
    // sorts the other sets and gives codes back in upper case.
    std::vector<SetInfo> sets = {
        {QStringLiteral("dom"), QStringLiteral("Dominaria"), QStringLiteral("Dominaria"), QDate(2018, 4, 27),
         QStringLiteral("expansion"), 269, -1},
        {QStringLiteral("M10"), QStringLiteral("Magic 2010"), QStringLiteral("Magic_2010"), QDate(2009, 7, 17),
         QStringLiteral("core"), 249, -1},
        {QStringLiteral("XLN"), QStringLiteral("Ixalan"), QStringLiteral("Ixalan"), QDate(2017, 9, 29),
         QStringLiteral("expansion"), 279, -1},
    };
    // setIndexBytes, printingsBytes and legalityBytes make the bytes that the store reads, so this
    // round trip checks writer and reader against each other.
    put(db + QStringLiteral("/sets.idx"), setIndexBytes(sets));
    // Fire and Ice share the Id 27165, so a lookup by Id alone and a lookup by Id and name give
    // different records. Lightning Bolt is written with the set code m10 in lower case.
    put(db + QStringLiteral("/printings.idx"),
        printingsBytes({
            {QStringLiteral("191089"), QStringLiteral("Lightning Bolt"), QStringLiteral("m10"), QStringLiteral("146"),
             QStringLiteral("u-bolt"), QString(), QStringLiteral("normal")},
            {QStringLiteral("27165"), QStringLiteral("Fire"), QStringLiteral("APC"), QStringLiteral("128a"),
             QStringLiteral("u-fire"), QStringLiteral("a"), QStringLiteral("split")},
            {QStringLiteral("27165"), QStringLiteral("Ice"), QStringLiteral("APC"), QStringLiteral("128b"),
             QStringLiteral("u-ice"), QStringLiteral("b"), QStringLiteral("split")},
            // a tab inside a value must not shift the fields
            {QStringLiteral("5"), QStringLiteral("Odd\tName"), QStringLiteral("DOM"), QStringLiteral("1"),
             QStringLiteral("u-odd"), QString(), QStringLiteral("normal")},
        }));
    // Modern is written with a capital and standard holds only NotLegal. formats() below lists
    // neither in that form: it lists the lower-case names, sorted, without standard.
    put(db + QStringLiteral("/legality.idx"),
        legalityBytes({
            {QStringLiteral("Lightning Bolt"),
             {{QStringLiteral("Modern"), Legality::Legal}, {QStringLiteral("standard"), Legality::NotLegal},
              {QStringLiteral("vintage"), Legality::Legal}}},
            {QStringLiteral("Black Lotus"), {{QStringLiteral("vintage"), Legality::Restricted},
                                             {QStringLiteral("legacy"), Legality::Banned}}},
        }));

    Store s;
    s.setFolder(db);
    // setFolder reads the three index files at once. problems() holds one message per damaged
    // file, and the join puts every message into the failure text.
    QVERIFY2(s.problems().isEmpty(), qPrintable(s.problems().join('\n')));

    // The program's own set keeps its place and gains the index's date.
    const SetInfo *m10 = s.setByCode(QStringLiteral("m10"));
    QVERIFY(m10);
    // An own set keeps listIndex, its place in SetList, and takes only the date from the index.
    QCOMPARE(m10->listIndex, SetList::indexOfDisplayForm(QStringLiteral("Magic 2010")));
    QCOMPARE(m10->released, QDate(2009, 7, 17));
    // Others follow the 102 in release order.
    QCOMPARE(int(s.sets().size()), SetList::count() + 2);
    // XLN (2017) comes before dom (2018), though dom was written first.
    QCOMPARE(s.sets()[size_t(SetList::count())].displayForm, QStringLiteral("Ixalan"));
    QCOMPARE(s.sets().back().displayForm, QStringLiteral("Dominaria"));
    // The code written as dom comes back as DOM.
    QCOMPARE(s.codeOf(QStringLiteral("Dominaria")), QStringLiteral("DOM"));
    // setByName ignores case.
    QVERIFY(s.setByName(QStringLiteral("ixalan")));
    QCOMPARE(s.setByName(QStringLiteral("ixalan"))->code, QStringLiteral("XLN"));
    QVERIFY(!s.setByCode(QStringLiteral("ZZZ")));

    QVERIFY(s.hasPrintings());
    // Id and face name pick one face. The Id alone gives the first line written for it, Fire.
    QCOMPARE(s.printing(QStringLiteral("27165"), QStringLiteral("Ice"))->number, QStringLiteral("128b"));
    QCOMPARE(s.printing(QStringLiteral("27165"))->name, QStringLiteral("Fire"));
    // A face name that matches no line of a known Id gives null, not the first face.
    QVERIFY(!s.printing(QStringLiteral("27165"), QStringLiteral("Heat")));
    // idOf matches the set code ignoring case but the number exactly, so 147, which no line has,
    // gives an empty string.
    QCOMPARE(s.idOf(QStringLiteral("m10"), QStringLiteral("146")), QStringLiteral("191089"));
    QCOMPARE(s.idOf(QStringLiteral("M10"), QStringLiteral("147")), QString());
    // The tab inside the written name comes back as a blank, so the other fields keep their
    // places.
    QCOMPARE(s.printingOfUuid(QStringLiteral("u-odd"))->name, QStringLiteral("Odd Name"));
    QCOMPARE(s.printingOfUuid(QStringLiteral("u-odd"))->setCode, QStringLiteral("DOM"));

    QCOMPARE(s.formats(), (QStringList{"legacy", "modern", "vintage"}));
    // legalityIn ignores case in both the card name and the format.
    QCOMPARE(s.legalityIn(QStringLiteral("Lightning Bolt"), QStringLiteral("modern")), Legality::Legal);
    QCOMPARE(s.legalityIn(QStringLiteral("lightning bolt"), QStringLiteral("standard")), Legality::NotLegal);
    QCOMPARE(s.legalityIn(QStringLiteral("Black Lotus"), QStringLiteral("vintage")), Legality::Restricted);
    QCOMPARE(s.legalityIn(QStringLiteral("Black Lotus"), QStringLiteral("Legacy")), Legality::Banned);
    // A card with no legality line gives null, not an empty table.
    QVERIFY(!s.legalityOf(QStringLiteral("Grizzly Bears")));

    // A new index is read after reload(), not before.
    put(db + QStringLiteral("/printings.idx"), printingsBytes({}));
    QVERIFY(s.hasPrintings());
    // reload() reads the same folder again, and the empty printings index now leaves hasPrintings
    // false.
    s.reload();
    QVERIFY(!s.hasPrintings());
}

// Both rows must leave exactly the program's own sets, with no problem reported.
void TestCardFacts::ownSetsWithoutIndex_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("a folder without index files") << true;
    QTest::newRow("no folder set") << false;
}

void TestCardFacts::ownSetsWithoutIndex()
{
    QFETCH(bool, folder);
    QTemporaryDir dir;
    Store s;
    if (folder)
        s.setFolder(dir.path());
    QCOMPARE(int(s.sets().size()), SetList::count());
    // An own set is found by its code in lower case, and by a name other than its display form.
    QCOMPARE(s.setByCode(QStringLiteral("lea"))->displayForm, QStringLiteral("Limited Edition Alpha"));
    QCOMPARE(s.setByName(QStringLiteral("Sixth Edition"))->displayForm, QStringLiteral("Classic Sixth Edition"));
    QCOMPARE(s.codeOf(QStringLiteral("Fourth Edition")), QStringLiteral("4ED"));
    QVERIFY(!s.hasPrintings());
    QVERIFY(!s.hasLegality());
    QVERIFY(s.problems().isEmpty());
}

// The columns are: the file to write, its bytes, a part of the single expected problem message,
// the number of sets beyond the own ones, and the number of formats. Empty bytes mean that a link
// to a device is made in place of the file.
void TestCardFacts::damagedLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("extraSets");
    QTest::addColumn<int>("formats");

    // A set line has six tab-separated fields: code, name, release date, kind, card count and file
    // form.
    const QByteArray set = "DOM\tDominaria\t2018-04-27\texpansion\t269\tDominaria\n";
    QTest::newRow("sets: wrong header") << "sets.idx" << QByteArray("<html>\n" + set)
                                        << "is not a card index" << 0 << 0;
    QTest::newRow("sets: bad date, bad count, too few fields, path in file form")
        << "sets.idx"
        << QByteArray("vellumtrove-sets 1\n" + set + "XLN\tIxalan\t2017-13-45\texpansion\t1\tIxalan\n"
                      "RIX\tRivals\t2018-01-19\texpansion\tmany\tRivals\n"
                      "GRN\tGuilds\n"
                      "EVL\tEvil\t\texpansion\t1\t../../etc/passwd\n")
        << "damaged line 3, 4, 5, 6 skipped" << 1 << 0;
    // The store must refuse the link to /dev/zero as not a plain file rather than read from it.
    QTest::newRow("sets: a link to a device") << "sets.idx" << QByteArray() << "is not a plain file" << 0 << 0;
    // The Lotus line with the unknown letter X and the Other line without "=" are skipped. Bolt
    // gives modern and Mox gives vintage, hence 2 formats.
    QTest::newRow("legality: unknown letter, no value")
        << "legality.idx"
        << QByteArray("vellumtrove-legality 1\nBolt\tmodern=L\nLotus\tvintage=X\nOther\tlegacy\nMox\tvintage=R\n")
        << "damaged line 3, 4 skipped" << 0 << 2;
    QTest::newRow("printings: too few fields, no Id, no name")
        << "printings.idx"
        << QByteArray("vellumtrove-printings 1\n1\tBolt\tM10\t146\tu1\t\tnormal\n2\tShock\tM10\n"
                      "\tNo Id\tM10\t1\tu3\t\tnormal\n4\t\tM10\t2\tu4\t\tnormal\n5\tFine\tM10\t3\tu5\t\tnormal\n")
        << "damaged line 3, 4, 5 skipped" << 0 << 0;
}

void TestCardFacts::damagedLines()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QFETCH(int, extraSets);
    QFETCH(int, formats);
    QTemporaryDir dir;
    // Empty bytes stand for the device row, which needs a symbolic link rather than written
    // content.
    if (bytes.isEmpty())
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(file)));
    else
        put(dir.filePath(file), bytes);
    Store s;
    s.setFolder(dir.path());
    QCOMPARE(s.problems().size(), 1);
    QVERIFY2(s.problems().first().contains(problem), qPrintable(s.problems().first()));
    // Each message begins with the name of the file it is about.
    QVERIFY(s.problems().first().startsWith(file));
    QCOMPARE(int(s.sets().size()), SetList::count() + extraSets);
    QCOMPARE(s.formats().size(), formats);
}

// The printing records and the legality tables are made at the first
// question about them, not when the files are read; what is damaged is told
// at once all the same, and the answers are those of the lines as written.
void TestCardFacts::printingsAndLegalityMadeWhenAsked()
{
    QTemporaryDir dir;
    // CRLF and LF endings are mixed, a line is blank, the last line has no newline, and Ice 128b
    // has an eighth field. Only "9\tBroken" is reported: the blank line and the extra field are no
    // damage. Ice appears twice, and u-bolt is used twice, for M10 and M11.
    put(dir.filePath(QStringLiteral("printings.idx")),
        "vellumtrove-printings 1\r\n"
        "27165\tFire\tapc\t128a\tu-fire\ta\tsplit\r\n"
        "9\tBroken\r\n"
        "27165\tIce\tAPC\t128b\tu-ice\tb\tsplit\textra\r\n"
        "\n"
        "191089\tLightning Bolt\tM10\t146\tu-bolt\t\tnormal\n"
        "27165\tIce\tAPC\t128c\tu-ice2\tb\tsplit\n"
        "191089\tLightning Bolt\tM11\t149\tu-bolt\t\tnormal");
    // Lotus has vintage=X, so its whole line is dropped, standard=L included. That is why no
    // standard format exists and legalityOf("Lotus") is null.
    put(dir.filePath(QStringLiteral("legality.idx")),
        "vellumtrove-legality 1\nLightning Bolt\tmodern=L\nLotus\tstandard=L\tvintage=X\nÆther Vial\tlegacy=L\n");
    Store s;
    s.setFolder(dir.path());
    // Messages come in a fixed order, printings before legality, each as "file: damaged line N
    // skipped".
    QCOMPARE(s.problems(), (QStringList{"printings.idx: damaged line 3 skipped", "legality.idx: damaged line 3 skipped"}));
    QVERIFY(s.hasPrintings());
    QVERIFY(s.hasLegality());

    // Without a name the first line of the Id; with one the last of that name.
    // The field after the seventh is no part of the layout. The first few
    // questions of a store pass over the lines, later ones use its index:
    // each question is asked of a fresh store and of one past those few.
    const QList<QPair<QStringList, QString>> questions = {
        {{"27165", ""}, "Fire APC 128a split"},      {{"27165", "Ice"}, "Ice APC 128c split"},
        {{"191089", ""}, "Lightning Bolt M10 146 normal"}, {{"9", ""}, "none"},
        {{"2716", ""}, "none"},                       {{"27165", "Heat"}, "none"},
        {{"191089", "Lightning Bolt"}, "Lightning Bolt M11 149 normal"},
    };
    // Turns the found printing into "name set number layout", or "none" when there is none.
    const auto answer = [](Store &st, const QStringList &q) {
        const Printing *p = st.printing(q[0], q[1]);
        return p ? QStringList{p->name, p->setCode, p->number, p->layout}.join(' ') : QStringLiteral("none");
    };
    // No line has the Id 1. These five questions only carry s past its first few questions, so s
    // answers the loop below through its index while each fresh store scans the lines.
    for (int i = 0; i < 5; ++i)
        answer(s, {QStringLiteral("1"), QString()});
    for (const auto &q : questions) {
        // A new store per question makes that question its first.
        Store fresh;
        fresh.setFolder(dir.path());
        QCOMPARE(answer(fresh, q.first), q.second);
        QCOMPARE(answer(s, q.first), q.second);
    }

    // Though written APC, the line is found by apc, and the eighth field did not get it skipped.
    QCOMPARE(s.idOf(QStringLiteral("apc"), QStringLiteral("128b")), QStringLiteral("27165"));
    QCOMPARE(s.idOf(QStringLiteral("M11"), QStringLiteral("149")), QStringLiteral("191089"));
    // u-bolt is written twice, and the later line, M11, wins.
    QCOMPARE(s.printingOfUuid(QStringLiteral("u-bolt"))->setCode, QStringLiteral("M11"));
    // The distinct uuids are u-fire, u-ice, u-ice2 and u-bolt, which makes 4, though five
    // printings are kept.
    QCOMPARE(s.uuidCount(), 4);
    QStringList numbers;
    for (const Printing &p : s.allPrintings())
        numbers << p.number;
    // allPrintings keeps the file order, with both Ice lines and both Bolt lines, and leaves out
    // the damaged line.
    QCOMPARE(numbers, (QStringList{"128a", "128b", "146", "128c", "149"}));

    // A skipped line gives no format.
    QCOMPARE(s.formats(), (QStringList{"legacy", "modern"}));
    // The name with Æ is found by its lower-case form.
    QCOMPARE(s.legalityIn(QStringLiteral("æther vial"), QStringLiteral("Legacy")), Legality::Legal);
    QVERIFY(!s.legalityOf(QStringLiteral("Lotus")));
    // Only Lightning Bolt and Æther Vial remain.
    QCOMPARE(int(s.allLegality().size()), 2);
}

void TestCardFacts::otherSetFilesInReleaseOrder()
{
    QTemporaryDir dir;
    const QString db = dir.path();
    // Fourth_Edition is one of the program's own sets and is left out of the result, as is
    // bad-name.
    for (const char *f : {"Fourth_Edition", "Dominaria", "Ixalan", "Zendikar_Rising_Commander", "Alpha_Extra", "bad-name"})
        put(db + QLatin1Char('/') + QLatin1String(f) + QStringLiteral(".xml"), "<mc>\n");
    // Without an index: by name; the program's own sets are not among them.
    {
        QStringList names;
        for (const SetInfo &s : otherSetFiles(db))
            names << s.fileForm;
        // With no index, the files are ordered by file name.
        QCOMPARE(names, (QStringList{"Alpha_Extra", "Dominaria", "Ixalan", "Zendikar_Rising_Commander"}));
    }
    // With these dates, ZNC is 2020, DOM is 2018 and XLN is 2017, so release order gives XLN, DOM,
    // ZNC. Alpha_Extra has no line and goes last.
    put(db + QStringLiteral("/sets.idx"),
        setIndexBytes({{QStringLiteral("ZNC"), QStringLiteral("Zendikar Rising Commander"),
                        QStringLiteral("Zendikar_Rising_Commander"), QDate(2020, 9, 25), QStringLiteral("commander"), 1, -1},
                       {QStringLiteral("DOM"), QStringLiteral("Dominaria"), QStringLiteral("Dominaria"), QDate(2018, 4, 27),
                        QStringLiteral("expansion"), 1, -1},
                       {QStringLiteral("XLN"), QStringLiteral("Ixalan"), QStringLiteral("Ixalan"), QDate(2017, 9, 29),
                        QStringLiteral("expansion"), 1, -1}}));
    QStringList names;
    QStringList displays;
    for (const SetInfo &s : otherSetFiles(db)) {
        names << s.fileForm;
        displays << s.displayForm;
    }
    // Dated sets in release order, then the unknown file.
    QCOMPARE(names, (QStringList{"Ixalan", "Dominaria", "Zendikar_Rising_Commander", "Alpha_Extra"}));
    // A file that no index line names has no display form.
    QCOMPARE(displays.last(), QString());
    QCOMPARE(displays.first(), QStringLiteral("Ixalan"));
}

void TestCardFacts::catalogueReadsOtherSetsAfterOwn()
{
    QTemporaryDir dir;
    const QString db = dir.path();
    // Builds a set file holding one card in the <mc> layout, with its edition as given.
    auto card = [](const char *id, const char *name, const char *set) {
        return QByteArray("<mc>\n<id>") + id + "</id>\n<name>" + name + "</name>\n<cost>{R}</cost>\n<type>Instant</type>\n"
               "<power></power>\n<toughness></toughness>\n<edition>" + set + "</edition>\n<rarity>Common</rarity>\n"
               "<oracleText>Text.</oracleText>\n<dbprice></dbprice>\n</mc>\n";
    };
    put(db + QStringLiteral("/Dominaria.xml"), card("442000", "Shivan Fire", "Dominaria"));
    put(db + QStringLiteral("/Fourth_Edition.xml"), card("2100", "Lightning Bolt", "Fourth Edition"));
    CardTable table;
    TKaart current;
    // readCatalogue fills table with the cards of every set file and returns one entry per file:
    // the own set Fourth Edition first, then Dominaria.
    const auto entries = SetFile::readCatalogue(db, table, current);
    QCOMPARE(int(entries.size()), 2);
    QCOMPARE(entries[0].displayForm, QStringLiteral("Fourth Edition"));
    QCOMPARE(entries[1].displayForm, QStringLiteral("Dominaria"));   // named by its cards
    QCOMPARE(entries[1].fileForm, QStringLiteral("Dominaria"));
    QCOMPARE(table.count(), 2);
    // at() counts from 1. Shivan Fire is the second card because the own set's file was read
    // first.
    QCOMPARE(table.at(2).Name, QStringLiteral("Shivan Fire"));
}

// No GUI application object is needed, since the store only reads files.
QTEST_GUILESS_MAIN(TestCardFacts)
#include "tst_cardfacts.moc"
