// Two writers on one collection file: the loaded collection of this program
// and the command-line companion (or another window) changing the same file,
// and the collection window following what the others did. No change may be
// lost, and a change whose card is gone writes nothing.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formwarning.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/setfile.h"
#include "carddb/setlist.h"
#include "collections/collectionfile.h"
#include "collections/collectionstore.h"
#include "collections/formcollectie.h"
#include "collections/formeditcard.h"
#include "support/appfixture.h"
#include "support/clirun.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {

// Drives one collection file from two sides at once: the store loaded in this process, and the
// command-line companion started as a child process (or a rewrite of the file by the test)
// changing the same file underneath it. Each test gets a fresh data root from init, with one Alpha
// set and a collection Mine holding two Elves. It loads Mine through loadStore (store only) or
// AppFixture (whole program with windows), lets the other side write, then checks the store's
// table, the grid, the tree and the bytes on disk. The helpers flatten cards to "idxcount"
// strings, so tables, grids and files compare as plain lists.
const QString Alpha = QStringLiteral("Limited Edition Alpha");

// id, name, cost, type, power, toughness, edition, rarity, text, artist, price
const QList<QStringList> alphaCards = {
    {"1001", "Sample Elf", "{G}", "Creature - Elf", "1", "1", Alpha, "Common", "", "", "0.10"},
    {"1002", "Sample Golem", "{4}", "Artifact Creature - Golem", "3", "3", Alpha, "Uncommon", "", "", "0.20"},
    {"1003", "Sample Duo", "{W}{B}", "Creature - Knight", "2", "2", Alpha, "Rare", "", "", "1.00"},
};

// Header of every collection file these tests write; the records built by record() follow it
// directly.
const QByteArray Header("VellumTrove\n#Fileversion 0.02\n");

// Builds one card record as the collection file holds it, opening with an empty line:
// record("1001", 2, "Sample Elf") gives "\n[1001\n2\nSample Elf\n".
QByteArray record(const char *id, int count, const char *name)
{
    return QByteArray("\n[") + id + "\n" + QByteArray::number(count) + "\n" + name + "\n";
}

// The store's card table in its own order, each card as id, 'x', count, e.g. "1001x2", so it
// compares directly with the lists the tests expect.
QStringList tableIds()
{
    QStringList out;
    for (const TKaart &k : Cards().VerzamelKaart)
        out << k.Id + QLatin1Char('x') + QString::number(k.Count);
    return out;
}

// The collection grid in the same "idxcount" form; row 0 is skipped, so only rows from 1 on are
// read.
QStringList gridRows()
{
    StringGrid *g = FormCollectie->StringGrid1;
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r)
        out << g->cell(TFormCollectie::ColId, r) + QLatin1Char('x') + g->cell(TFormCollectie::ColCount, r);
    return out;
}

// Texts of the tree's top-level nodes, one per collection, in the order the tree shows them.
QStringList topTexts()
{
    QStringList out;
    for (int i = 0; i < FormCollectie->TreeView1->topLevelItemCount(); ++i)
        out << FormCollectie->TreeView1->topLevelItem(i)->text(0);
    return out;
}

} // namespace

// Each test gets a new data root from init and loses it in cleanup, so no file or store state
// carries from one test to the next.
class TestCollectionTwoWriters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void changeGoesOntoTheOthersCards_data();
    void changeGoesOntoTheOthersCards();
    void changeOfAGoneCardWritesNothing_data();
    void changeOfAGoneCardWritesNothing();
    void writersAtOnceLoseNothing();
    void windowFollowsOtherWriters();
    void windowSaysOnceThatTheCollectionChanged();
    void cardEditedWhileRemovedElsewhere();

private:
    QString path(const QString &name) const { return CollectionFile::pathOf(m_root->path(), name); }
    // Reads a collection's bytes; a file that cannot be opened reads as "<missing>", which differs
    // from any expected content, an empty file included.
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void loadStore();
    std::unique_ptr<TestDataRoot> m_root;
};

// The root starts with the mana pictures, the Alpha set built from alphaCards and Mine holding two
// Elves; tests that need other content overwrite Mine before loading it.
void TestCollectionTwoWriters::init()
{
    m_root = std::make_unique<TestDataRoot>();
    m_root->addManaPictures();
    m_root->addSet(SetList::fileFormOf(Alpha), alphaCards);
    m_root->write(QStringLiteral("Collections/Mine.mgc"), Header + record("1001", 2, "Sample Elf"));
}

// The store and the card tables are emptied before the root is dropped, so the next test's load
// starts from nothing.
void TestCollectionTwoWriters::cleanup()
{
    CollectionStore::clear();
    Cards().reset();
    m_root.reset();
}

// The store without windows, on the test's data root.
void TestCollectionTwoWriters::loadStore()
{
    // StartDir points the store at the test root; the catalogue is read into Kaarten and Kaart
    // first and must hold all three cards of alphaCards before Mine is loaded.
    App().StartDir = m_root->path();
    Cards().reset();
    SetFile::readCatalogue(m_root->file(QStringLiteral("MagicDB")), Cards().Kaarten, Cards().Kaart);
    QCOMPARE(Cards().Kaarten.count(), 3);
    QVERIFY(CollectionStore::LaadVerzameling(QStringLiteral("Mine")));
}

void TestCollectionTwoWriters::changeGoesOntoTheOthersCards_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("cards");
    // The command-line companion adds a Golem (appended) while Mine is loaded.
    QTest::newRow("raise a count") << "raise" << QStringList{"1001x3", "1002x1"};
    QTest::newRow("add a new card") << "add" << QStringList{"1001x2", "1002x1", "1003x1"};
    QTest::newRow("edit a card") << "edit" << QStringList{"1001x5", "1002x1"};
    QTest::newRow("remove a card") << "remove" << QStringList{"1002x1"};
    QTest::newRow("plain rewrite") << "rewrite" << QStringList{"1001x2", "1002x1"};
}

void TestCollectionTwoWriters::changeGoesOntoTheOthersCards()
{
    QFETCH(QString, change);
    QFETCH(QStringList, cards);
    loadStore();
    // The companion appends 1002 to Mine while the store still holds only the Elves; it prints one
    // tab-separated line for the card it added, and the store must then see the file as changed.
    auto other = startCli({"collection", "add", m_root->path(), "Mine", "1002"});
    QTRY_VERIFY_WITH_TIMEOUT(other->state() == QProcess::NotRunning, 60000);
    QCOMPARE(other->exitCode(), 0);
    QCOMPARE(other->readAllStandardOutput(), QByteArray("1\t1002\tSample Golem\n"));
    QVERIFY(CollectionStore::changedOnDisk());

    QString error;
    bool ok = false;
    // Each change must land on top of the Golem the other writer added, not on the store's older
    // view; the add outcomes also tell a raise of a present card from an append of a new one.
    if (change == QLatin1String("raise"))
        ok = CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(1), nullptr, &error)
            == CollectionStore::AddOutcome::Raised;
    else if (change == QLatin1String("add"))
        ok = CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(3), nullptr, &error)
            == CollectionStore::AddOutcome::Appended;
    else if (change == QLatin1String("edit"))
        ok = CollectionStore::editEntry(1, 5, QStringLiteral("0.10"), &error);
    else if (change == QLatin1String("remove"))
        ok = CollectionStore::removeEntry(1, &error);
    else
        ok = CollectionStore::HerschrijfVerzameling(&error);
    QVERIFY2(ok, qPrintable(error));
    // Table and file must agree with the expected list, and after its own write the store no
    // longer counts the file as changed by someone else.
    QCOMPARE(tableIds(), cards);
    const CollectionFile::ReadResult onDisk = CollectionFile::read(path(QStringLiteral("Mine")), Cards().Kaarten);
    QVERIFY(onDisk.ok);
    QStringList fileIds;
    for (const TKaart &k : onDisk.entries)
        fileIds << k.Id + QLatin1Char('x') + QString::number(k.Count);
    QCOMPARE(fileIds, cards);
    QVERIFY(!CollectionStore::changedOnDisk());
    // Said once.
    QVERIFY(CollectionStore::takeOutsideChange().contains(QStringLiteral("Mine")));
    QVERIFY(CollectionStore::takeOutsideChange().isEmpty());
    // The total is the sum of the counts after 'x': for "1001x3" and "1002x1" that is 3 + 1 = 4.
    QCOMPARE(Cards().TotaalKaartenInVerzameling, [&] {
        int n = 0;
        for (const QString &c : cards)
            n += c.section(QLatin1Char('x'), 1).toInt();
        return n;
    }());
}

void TestCollectionTwoWriters::changeOfAGoneCardWritesNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("edit") << "edit";
    QTest::newRow("remove") << "remove";
}

void TestCollectionTwoWriters::changeOfAGoneCardWritesNothing()
{
    QFETCH(QString, change);
    // Mine starts with the Elf as entry 1 and the Golem after it.
    m_root->write(QStringLiteral("Collections/Mine.mgc"),
                  Header + record("1001", 2, "Sample Elf") + record("1002", 1, "Sample Golem"));
    loadStore();
    // Another window removed the Elf.
    const QByteArray left = Header + record("1002", 1, "Sample Golem");
    m_root->write(QStringLiteral("Collections/Mine.mgc"), left);
    QString error;
    // Entry 1 is the Elf, which the file no longer holds: the change must fail with a message
    // naming the card, leave the other writer's bytes exactly as written, and drop the Elf from
    // the table as well.
    const bool ok = change == QLatin1String("edit") ? CollectionStore::editEntry(1, 7, QString(), &error)
                                                    : CollectionStore::removeEntry(1, &error);
    QVERIFY(!ok);
    QVERIFY2(error.contains(QStringLiteral("Sample Elf")) && error.contains(QStringLiteral("no longer")),
             qPrintable(error));
    QCOMPARE(read(QStringLiteral("Mine")), left);
    QCOMPARE(tableIds(), QStringList{"1002x1"});

    // A collection removed elsewhere is not written again.
    QVERIFY(QFile::remove(path(QStringLiteral("Mine"))));
    // With the file gone, even an add of a known card fails with a message about the removal, and
    // the file must not appear again.
    QCOMPARE(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(1), nullptr, &error),
             CollectionStore::AddOutcome::Failed);
    QVERIFY2(error.contains(QStringLiteral("removed")), qPrintable(error));
    QVERIFY(!QFile::exists(path(QStringLiteral("Mine"))));
}

void TestCollectionTwoWriters::writersAtOnceLoseNothing()
{
    // Mine starts with no records, so every record found at the end comes from the writers below.
    m_root->write(QStringLiteral("Collections/Mine.mgc"), "#VellumTrove\n#Fileversion 0.02\n");
    loadStore();
    std::vector<std::unique_ptr<QProcess>> others;
    // Eight companion processes run together, four adding the Elf and four the Golem, all started
    // before any is awaited.
    for (int i = 0; i < 4; ++i) {
        others.push_back(startCli({"collection", "add", m_root->path(), "Mine", "1001"}));
        others.push_back(startCli({"collection", "add", m_root->path(), "Mine", "1002"}));
    }
    // Meanwhile this program adds its own copies, each onto what is there.
    for (int i = 0; i < 3; ++i) {
        QString error;
        // Each add here may append or raise, depending on what the others already wrote; only
        // failure is refused.
        QVERIFY2(CollectionStore::AddKaartToVerzameling(Cards().Kaarten.at(3), nullptr, &error)
                     != CollectionStore::AddOutcome::Failed,
                 qPrintable(error));
    }
    for (auto &p : others) {
        QTRY_VERIFY_WITH_TIMEOUT(p->state() == QProcess::NotRunning, 60000);
        QCOMPARE(p->exitCode(), 0);
    }
    // Nothing may be lost or doubled: each id appears in one record, and its count equals the
    // number of adds, 4 and 4 from the companions and 3 from here.
    const CollectionFile::ReadResult r = CollectionFile::read(path(QStringLiteral("Mine")), Cards().Kaarten);
    QVERIFY2(r.ok, qPrintable(r.error));
    QMap<QString, int> counts;
    for (const TKaart &k : r.entries) {
        QVERIFY2(!counts.contains(k.Id), qPrintable(k.Id));   // one record per card
        counts.insert(k.Id, k.Count);
    }
    // QMap compares by key, so the order of the records in the file does not matter.
    QCOMPARE(counts, (QMap<QString, int>{{"1001", 4}, {"1002", 4}, {"1003", 3}}));
}

void TestCollectionTwoWriters::windowFollowsOtherWriters()
{
    // AppFixture starts the whole program with windows on the root, which loads Mine, the only
    // collection.
    AppFixture app(*m_root);
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Mine"));
    QCOMPARE(gridRows(), QStringList{"1001x2"});

    // A card added by the command-line companion shows in the open collection.
    auto cli = startCli({"collection", "add", m_root->path(), "Mine", "1003"});
    // The grid follows the file while the event loop runs, and the timeout leaves room for the
    // companion's start-up; the label counts copies, 2 Elves + 1 Duo = 3.
    QTRY_COMPARE_WITH_TIMEOUT(gridRows(), (QStringList{"1001x2", "1003x1"}), 60000);
    QCOMPARE(cli->exitCode(), 0);
    QCOMPARE(FormCollectie->LabelKaartenInVerzameling->text(), QStringLiteral("3"));
    QVERIFY(FormCollectie->findCollectionNode(QStringLiteral("Mine")));

    // A collection it imports appears in the tree, in name order.
    m_root->write(QStringLiteral("cards.csv"), "count,name\n2,Sample Golem\n");
    // import-csv builds Binder from the CSV's two Golems; it joins the tree before Mine, and Mine
    // stays loaded.
    cli = startCli({"collection", "import-csv", m_root->path(), m_root->file(QStringLiteral("cards.csv")), "Binder"});
    QTRY_COMPARE_WITH_TIMEOUT(topTexts(), (QStringList{"Binder", "Mine"}), 60000);
    QCOMPARE(App().AantalVerzamelingen, 2);
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Mine"));

    // The loaded collection removed elsewhere: the next one is loaded.
    QVERIFY(QFile::remove(path(QStringLiteral("Mine"))));
    // With Mine deleted, Binder, the only one left, is loaded and shows the two Golems imported
    // above.
    QTRY_COMPARE(topTexts(), QStringList{"Binder"});
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Binder"));
    QCOMPARE(gridRows(), QStringList{"1002x2"});
    QCOMPARE(App().AantalVerzamelingen, 1);
}

void TestCollectionTwoWriters::windowSaysOnceThatTheCollectionChanged()
{
    AppFixture app(*m_root);
    // Warnings are recorded rather than shown; clearing first makes the counts below refer to this
    // test only.
    TFormWarning::shownMessages().clear();
    // Another program adds a Golem; before the window has noticed, the user
    // adds an Elf.
    m_root->write(QStringLiteral("Collections/Mine.mgc"),
                  Header + record("1001", 2, "Sample Elf") + record("1002", 1, "Sample Golem"));
    // The user's add goes onto the file as it is now: the Golem is kept and the Elf raised from 2
    // to 3, 4 copies in all, with one warning that the file had changed.
    Form1->AddKaartToVerzameling(QStringLiteral("1001"));
    QCOMPARE(gridRows(), (QStringList{"1001x3", "1002x1"}));
    QCOMPARE(read(QStringLiteral("Mine")), Header + record("1001", 3, "Sample Elf") + record("1002", 1, "Sample Golem"));
    QCOMPARE(FormCollectie->LabelKaartenInVerzameling->text(), QStringLiteral("4"));
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QCOMPARE(TFormWarning::shownMessages()[0].title, QStringLiteral("The collection had changed elsewhere"));
    // What the window then notices of the change is what it shows already.
    FormCollectie->followCollectionFiles();
    QCOMPARE(gridRows(), (QStringList{"1001x3", "1002x1"}));
    QCOMPARE(TFormWarning::shownMessages().size(), 1);

    // A card gone meanwhile: said once, nothing written.
    const QByteArray left = Header + record("1002", 1, "Sample Golem");
    m_root->write(QStringLiteral("Collections/Mine.mgc"), left);
    // Row 1 is the Elf, which the file no longer holds: deleting it writes nothing, the grid
    // follows the file, and a second warning says the card is gone.
    FormCollectie->StringGrid1->setRow(1);
    FormCollectie->MenuItemDeleteCardClick();
    QCOMPARE(read(QStringLiteral("Mine")), left);
    QCOMPARE(gridRows(), QStringList{"1002x1"});
    QCOMPARE(TFormWarning::shownMessages().size(), 2);
    QVERIFY2(TFormWarning::shownMessages()[1].text.contains(QStringLiteral("no longer")),
             qPrintable(TFormWarning::shownMessages()[1].text));
}

void TestCollectionTwoWriters::cardEditedWhileRemovedElsewhere()
{
    m_root->write(QStringLiteral("Collections/Mine.mgc"),
                  Header + record("1001", 2, "Sample Elf") + record("1002", 1, "Sample Golem"));
    AppFixture app(*m_root);
    FormCollectie->StringGrid1->setRow(1);   // the Elf
    TFormWarning::shownMessages().clear();
    // While the edit dialog is open, another program removes the Elf and the
    // window reads the collection again.
    const QByteArray left = Header + record("1002", 1, "Sample Golem");
    // The timer, owned by the edit dialog, fires once the dialog's modal loop runs; there it
    // removes the Elf on disk, lets the window read the file again, and saves a count of 5 with
    // Button2. ran proves this happened inside MenuItemEditCardClick.
    bool ran = false;
    QTimer::singleShot(0, FormEditCard, [&] {
        m_root->write(QStringLiteral("Collections/Mine.mgc"), left);
        FormCollectie->followCollectionFiles();
        FormEditCard->SpinEdit1->setValue(5);
        FormEditCard->Button2->click();
        ran = true;
    });
    FormCollectie->MenuItemEditCardClick();
    QVERIFY(ran);
    // The save must find the Elf gone: the file stays as the other writer left it, the grid shows
    // only the Golem, and exactly one warning says the card is no longer there.
    QCOMPARE(read(QStringLiteral("Mine")), left);
    QCOMPARE(gridRows(), QStringList{"1002x1"});
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QVERIFY2(TFormWarning::shownMessages()[0].text.contains(QStringLiteral("no longer")),
             qPrintable(TFormWarning::shownMessages()[0].text));
}

QTEST_MAIN(TestCollectionTwoWriters)
#include "tst_collectiontwowriters.moc"
