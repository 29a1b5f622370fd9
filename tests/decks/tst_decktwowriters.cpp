// Two writers on one deck file: two decks read from it in one program (two
// windows), the command-line companion running beside the program, and the
// decks window following what the others did. No change may be lost, and a
// change whose card is gone writes nothing.

#include "app/form1.h"
#include "app/formwarning.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "collections/formeditcard.h"
#include "carddb/setfile.h"
#include "decks/deck.h"
#include "decks/formdecks.h"
#include "support/appfixture.h"
#include "support/clirun.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {

const QString Fourth = QStringLiteral("Fourth Edition");

// Builds one eleven-column set-file row with a fixed cost of {1}. Only the id, name and type vary;
// every row gets the edition in the seventh column.
QStringList card(const QString &id, const QString &name, const QString &type)
{
    return {id, name, QStringLiteral("{1}"), type, QString(), QString(), Fourth, QStringLiteral("C"),
            QStringLiteral("Text."), QString(), QStringLiteral("0.10")};
}

// Deck file each test starts from. The expected rows elsewhere show how it reads: 3 Sample Bolt
// and 1 Sample Elf in the main deck, and 2 Sample Bolt in the sideboard on the line marked "SB;".
const QByteArray Start = "VellumTrove Deck\n#Fileversion 0.02\n3;Sample Bolt\n1;Sample Elf\nSB;2;Sample Bolt\n";

// "main 4 Sample Bolt|side 2 Forest"
QString rowsText(const Deck &d)
{
    // Main rows are listed before sideboard rows, each part in the deck's own row order, so a
    // comparison also checks where each row sits.
    QStringList out;
    for (Deck::Part p : {Deck::Main, Deck::Sideboard})
        for (const DeckRow &r : d.rows(p))
            out << QStringLiteral("%1 %2 %3").arg(p == Deck::Main ? "main" : "side", r.count, r.name);
    return out.join(QLatin1Char('|'));
}

QString gridRows(StringGrid *g)
{
    // Row 0 holds no card, since an emptied grid still has RowCount 1. Rows start at 1, and each
    // gives its first two cells, the count then the name.
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r)
        out << g->cell(0, r) + QLatin1Char(' ') + g->cell(1, r);
    return out.join(QLatin1Char('|'));
}

// The defaults of row -1 and count 0 are what the tests pass when a kind needs neither, as for
// AddCopy and Rewrite.
Deck::Change change(Deck::Change::Kind kind, Deck::Part part, const QString &name, int row = -1, int count = 0)
{
    Deck::Change c;
    c.kind = kind;
    c.part = part;
    c.name = name;
    c.row = row;
    c.count = count;
    return c;
}

void chooseUserDeck(const QString &name)
{
    QTreeWidgetItem *node = FormDecks->deckNode(DeckGroup::User, name);
    // QVERIFY in a void helper returns only from the helper, so a missing node stops the deck
    // choice but not the calling test.
    QVERIFY(node);
    // Setting the item that is already current emits no change signal, so the click handler is
    // called directly to load the deck again.
    if (FormDecks->TreeView1->currentItem() == node)
        FormDecks->TreeView1Click();
    else
        FormDecks->TreeView1->setCurrentItem(node);
}

QStringList groupDecks(int group)
{
    QStringList out;
    // Names under the top-level tree node at index group, in tree order. The tests pass 0 and
    // expect the user's decks there.
    QTreeWidgetItem *top = FormDecks->TreeView1->topLevelItem(group);
    for (int i = 0; i < top->childCount(); ++i)
        out << top->child(i)->text(0);
    return out;
}

} // namespace

class TestDeckTwoWriters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void changeGoesOntoTheOthersDeck_data();
    void changeGoesOntoTheOthersDeck();
    void changeOfAGoneCardWritesNothing_data();
    void changeOfAGoneCardWritesNothing();
    void writersAtOnceLoseNothing();
    void windowFollowsOtherWriters();
    void windowSaysOnceThatTheDeckChanged();
    void countEditedWhileTheDeckIsReadAgain();

private:
    // Each user deck lives in Decks/Added under the test root as <name>.dec.
    QString deckPath(const QString &name) const { return m_root->file(QStringLiteral("Decks/Added/") + name + ".dec"); }
    QByteArray read(const QString &name) const
    {
        QFile f(deckPath(name));
        // An unopenable or vanished file reads as "<missing>", so it never compares equal to real
        // deck bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A new data root is made for each test in init and released in cleanup, so no test sees
    // another's files.
    std::unique_ptr<TestDataRoot> m_root;
    // Filled from the set file in init and passed to every Deck read and save, which need it to
    // resolve card names.
    CardTable m_catalogue;
};

void TestDeckTwoWriters::init()
{
    m_root = std::make_unique<TestDataRoot>();
    m_root->addManaPictures();
    m_root->addSet(QStringLiteral("Fourth_Edition"),
                   {card("101", "Sample Bolt", "Instant"), card("102", "Sample Elf", "Creature - Elf"),
                    card("103", "Forest", "Basic Land - Forest")});
    // Every test starts with Mine holding Start, unless it writes something else over it.
    m_root->write(QStringLiteral("Decks/Added/Mine.dec"), Start);
    m_catalogue.clear();
    TKaart current;
    SetFile::readCatalogue(m_root->file(QStringLiteral("MagicDB")), m_catalogue, current);
    // init added three cards, so a count of three shows the catalogue read the whole set file.
    QCOMPARE(m_catalogue.count(), 3);
}

void TestDeckTwoWriters::cleanup()
{
    m_root.reset();
}

void TestDeckTwoWriters::changeGoesOntoTheOthersDeck_data()
{
    // Kinds and parts travel as int so the data table needs no registered metatype for the enums.
    // The test casts them back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("rows");
    // The other window added a Forest to the main deck first.
    QTest::newRow("add a copy") << int(Deck::Change::AddCopy) << int(Deck::Main) << "Sample Elf" << -1 << 0
                                << "main 3 Sample Bolt|main 2 Sample Elf|main 1 Forest|side 2 Sample Bolt";
    // Each expected list is b's Forest plus this change applied to the file. From Start, b adds
    // main 1 Forest, and RemoveOne at row 0 takes Sample Bolt from 3 to 2.
    QTest::newRow("remove one copy") << int(Deck::Change::RemoveOne) << int(Deck::Main) << "Sample Bolt" << 0 << 0
                                     << "main 2 Sample Bolt|main 1 Sample Elf|main 1 Forest|side 2 Sample Bolt";
    QTest::newRow("remove a row") << int(Deck::Change::RemoveRow) << int(Deck::Sideboard) << "Sample Bolt" << 0 << 0
                                  << "main 3 Sample Bolt|main 1 Sample Elf|main 1 Forest";
    // Row 1 is the Elf's row in a's stale copy. Setting 4 there must land on the Elf, not on b's
    // new Forest row.
    QTest::newRow("set a count") << int(Deck::Change::SetCount) << int(Deck::Main) << "Sample Elf" << 1 << 4
                                 << "main 3 Sample Bolt|main 4 Sample Elf|main 1 Forest|side 2 Sample Bolt";
    // Rewrite carries no card change, so the file stays as b left it.
    QTest::newRow("plain rewrite") << int(Deck::Change::Rewrite) << int(Deck::Main) << "" << -1 << 0
                                   << "main 3 Sample Bolt|main 1 Sample Elf|main 1 Forest|side 2 Sample Bolt";
}

void TestDeckTwoWriters::changeGoesOntoTheOthersDeck()
{
    QFETCH(int, kind);
    QFETCH(int, part);
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QString, rows);
    Deck a, b;
    QVERIFY(a.read(deckPath("Mine"), DeckGroup::User, m_catalogue));
    QVERIFY(b.read(deckPath("Mine"), DeckGroup::User, m_catalogue));
    // reread starts true so the check below proves save set it to false.
    bool reread = true;
    QString error;
    // b is the first to write, so the file is still what b read and no reread is reported.
    QVERIFY2(b.save(change(Deck::Change::AddCopy, Deck::Main, "Forest"), m_catalogue, &reread, &error),
             qPrintable(error));
    QVERIFY(!reread);

    // a's copy no longer matches the file. save must report a reread and apply the change on top
    // of b's Forest; the two comparisons that follow check memory and disk.
    QVERIFY2(a.save(change(Deck::Change::Kind(kind), Deck::Part(part), name, row, count), m_catalogue, &reread, &error),
             qPrintable(error));
    QVERIFY(reread);
    QCOMPARE(rowsText(a), rows);
    Deck onDisk;
    QVERIFY(onDisk.read(deckPath("Mine"), DeckGroup::User, m_catalogue));
    QCOMPARE(rowsText(onDisk), rows);
    // Once saved, a's copy matches the file again.
    QVERIFY(!a.changedOnDisk());

    // And the other way round: b now catches up with a's change.
    QVERIFY(b.changedOnDisk() == (kind != int(Deck::Change::Rewrite)));
    QVERIFY(b.save(change(Deck::Change::AddCopy, Deck::Sideboard, "Forest"), m_catalogue, &reread, &error));
    // b's sideboard Forest lands after a's change, so neither writer loses anything.
    QCOMPARE(reread, kind != int(Deck::Change::Rewrite));
    QCOMPARE(rowsText(b), rows + "|side 1 Forest");
}

void TestDeckTwoWriters::changeOfAGoneCardWritesNothing_data()
{
    // Only kinds that address an existing row can find their card gone.
    QTest::addColumn<int>("kind");
    QTest::newRow("remove one copy") << int(Deck::Change::RemoveOne);
    QTest::newRow("remove the row") << int(Deck::Change::RemoveRow);
    QTest::newRow("set the count") << int(Deck::Change::SetCount);
}

void TestDeckTwoWriters::changeOfAGoneCardWritesNothing()
{
    QFETCH(int, kind);
    Deck a, b;
    QVERIFY(a.read(deckPath("Mine"), DeckGroup::User, m_catalogue));
    QVERIFY(b.read(deckPath("Mine"), DeckGroup::User, m_catalogue));
    // b removes the Elf row (row 1) first; left keeps the bytes that remain.
    QVERIFY(b.save(change(Deck::Change::RemoveRow, Deck::Main, "Sample Elf", 1), m_catalogue));
    const QByteArray left = read("Mine");

    bool reread = false;
    QString error;
    // a still holds the Elf at row 1. The save must fail, report the reread and name the card with
    // "no longer", and the file must stay byte for byte as b left it.
    QVERIFY(!a.save(change(Deck::Change::Kind(kind), Deck::Main, "Sample Elf", 1, 3), m_catalogue, &reread, &error));
    QVERIFY(reread);
    QVERIFY2(error.contains(QStringLiteral("Sample Elf")) && error.contains(QStringLiteral("no longer")),
             qPrintable(error));
    QCOMPARE(read("Mine"), left);
    // What is shown is what the file holds now.
    QCOMPARE(rowsText(a), QStringLiteral("main 3 Sample Bolt|side 2 Sample Bolt"));

    // A deck removed by the other is not written again.
    QVERIFY(QFile::remove(deckPath("Mine")));
    // With the file gone, saving must fail and say "removed" instead of creating the deck again.
    QVERIFY(!b.save(change(Deck::Change::AddCopy, Deck::Main, "Forest"), m_catalogue, &reread, &error));
    QVERIFY2(error.contains(QStringLiteral("removed")), qPrintable(error));
    QVERIFY(!QFile::exists(deckPath("Mine")));
}

void TestDeckTwoWriters::writersAtOnceLoseNothing()
{
    // Mine starts with its header only, so every row at the end comes from this test.
    m_root->write(QStringLiteral("Decks/Added/Mine.dec"), "VellumTrove Deck\n#Fileversion 0.02\n");
    std::vector<std::unique_ptr<QProcess>> others;
    // Eight companion processes start at once without waiting on each other. Four add Sample Bolt
    // to the main deck and four add Sample Elf to the sideboard.
    for (int i = 0; i < 4; ++i) {
        others.push_back(startCli({"deck", "add", m_root->path(), "Mine", "Sample Bolt"}));
        others.push_back(startCli({"deck", "add", m_root->path(), "Mine", "Sample Elf", "--sideboard"}));
    }
    // Meanwhile this program adds its own cards, each onto what is there.
    Deck mine;
    QVERIFY(mine.read(deckPath("Mine"), DeckGroup::User, m_catalogue));
    // Three Forest copies are saved from this program while the others still run. A nullptr reread
    // means only the final file is checked.
    for (int i = 0; i < 3; ++i) {
        QString error;
        QVERIFY2(mine.save(change(Deck::Change::AddCopy, Deck::Main, "Forest"), m_catalogue, nullptr, &error),
                 qPrintable(error));
    }
    for (auto &p : others) {
        // Each process gets up to 60 s to finish and must exit with 0.
        QTRY_VERIFY_WITH_TIMEOUT(p->state() == QProcess::NotRunning, 60000);
        QCOMPARE(p->exitCode(), 0);
    }
    Deck d;
    QVERIFY(d.read(deckPath("Mine"), DeckGroup::User, m_catalogue));
    QMap<QString, QString> counts;
    for (Deck::Part p : {Deck::Main, Deck::Sideboard})
        for (const DeckRow &r : d.rows(p))
            counts.insert((p == Deck::Main ? "main " : "side ") + r.name, r.count);
    // Four companion Bolts, three Forests and four sideboard Elves. Any lost write lowers one of
    // these counts.
    QCOMPARE(counts, (QMap<QString, QString>{{"main Sample Bolt", "4"}, {"main Forest", "3"}, {"side Sample Elf", "4"}}));
}

void TestDeckTwoWriters::windowFollowsOtherWriters()
{
    // A second deck so the list has more than the chosen one, and a removal of the unchosen deck
    // can be told apart.
    m_root->write(QStringLiteral("Decks/Added/Other.dec"), Start);
    AppFixture app(*m_root);
    QCOMPARE(groupDecks(0), (QStringList{"Mine", "Other"}));
    chooseUserDeck(QStringLiteral("Mine"));
    // GekozenDeck holds the name of the deck the window has chosen.
    QCOMPARE(App().GekozenDeck, QStringLiteral("Mine"));

    // A card added by the command-line companion shows in the open deck.
    auto cli = startCli({"deck", "add", m_root->path(), "Mine", "Sample Elf"});
    // The test makes no call to the window here; the grid must change by itself within 60 s after
    // the companion writes the file.
    QTRY_COMPARE_WITH_TIMEOUT(gridRows(FormDecks->StringGridDeck), QStringLiteral("3 Sample Bolt|2 Sample Elf"), 60000);
    QCOMPARE(cli->exitCode(), 0);
    // 5 is 3 Sample Bolt plus 2 Sample Elf. The 2 sideboard Bolts are not counted in this label.
    QCOMPARE(FormDecks->LabelCardsInDeck2->text(), QStringLiteral("5"));

    // A deck it imports appears in My Decks.
    m_root->write(QStringLiteral("list.txt"), "//NAME: Imported\n\n    4 Forest\n");
    cli = startCli({"deck", "import", m_root->path(), m_root->file(QStringLiteral("list.txt"))});
    QTRY_COMPARE_WITH_TIMEOUT(groupDecks(0), (QStringList{"Mine", "Other", "Imported"}), 60000);

    // A deck removed elsewhere goes; the chosen deck too, and then no deck
    // is chosen any more.
    QVERIFY(QFile::remove(deckPath("Other")));
    // QTRY_COMPARE polls with its default timeout, as for the other file changes the window must
    // notice by itself.
    QTRY_COMPARE(groupDecks(0), (QStringList{"Mine", "Imported"}));
    // Removing a deck that is not chosen leaves the choice alone.
    QCOMPARE(App().GekozenDeck, QStringLiteral("Mine"));
    QVERIFY(QFile::remove(deckPath("Mine")));
    QTRY_COMPARE(groupDecks(0), QStringList{"Imported"});
    // Once the chosen deck's file is gone, no deck is chosen and the grid is emptied down to its
    // row 0.
    QVERIFY(App().GekozenDeck.isEmpty());
    QCOMPARE(FormDecks->StringGridDeck->RowCount(), 1);
}

void TestDeckTwoWriters::windowSaysOnceThatTheDeckChanged()
{
    AppFixture app(*m_root);
    chooseUserDeck(QStringLiteral("Mine"));
    // Warnings are recorded rather than only shown; clearing them makes the counts below start
    // from zero.
    TFormWarning::shownMessages().clear();
    // Another program adds a Forest; before the window has noticed, the
    // user adds an Elf.
    m_root->write(QStringLiteral("Decks/Added/Mine.dec"), Start + "1;Forest\n");
    // The Elf is saved onto the file's Forest: the grid and the file both hold the Elf at 2 and
    // the Forest after it, and one warning names the deck.
    QVERIFY(Form1->AddKaartToMainDeck(QStringLiteral("Sample Elf")));
    const QString both = QStringLiteral("3 Sample Bolt|2 Sample Elf|1 Forest");
    QCOMPARE(gridRows(FormDecks->StringGridDeck), both);
    QCOMPARE(read("Mine"), QByteArray("VellumTrove Deck\n#Fileversion 0.02\n3;Sample Bolt\n2;Sample Elf\n1;Forest\n"
                                      "SB;2;Sample Bolt\n"));
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QCOMPARE(TFormWarning::shownMessages()[0].title, QStringLiteral("The deck had changed elsewhere"));
    QVERIFY(TFormWarning::shownMessages()[0].text.contains(QStringLiteral("Mine")));
    // What the window then notices of the change is what it shows already.
    FormDecks->followDeckFiles();
    QCOMPARE(gridRows(FormDecks->StringGridDeck), both);
    QCOMPARE(TFormWarning::shownMessages().size(), 1);

    // A card gone meanwhile: said once, nothing written.
    m_root->write(QStringLiteral("Decks/Added/Mine.dec"), "VellumTrove Deck\n#Fileversion 0.02\n1;Forest\n");
    // Row 1 still shows Sample Bolt, which the file no longer holds. Removing one copy must write
    // nothing and reload the grid to the lone Forest.
    FormDecks->StringGridDeck->setRow(1);
    FormDecks->MenuItemRemove1Click();
    QCOMPARE(read("Mine"), QByteArray("VellumTrove Deck\n#Fileversion 0.02\n1;Forest\n"));
    QCOMPARE(gridRows(FormDecks->StringGridDeck), QStringLiteral("1 Forest"));
    QCOMPARE(TFormWarning::shownMessages().size(), 2);
    QVERIFY2(TFormWarning::shownMessages()[1].text.contains(QStringLiteral("no longer")),
             qPrintable(TFormWarning::shownMessages()[1].text));
}

void TestDeckTwoWriters::countEditedWhileTheDeckIsReadAgain()
{
    AppFixture app(*m_root);
    chooseUserDeck(QStringLiteral("Mine"));
    // Selected before the dialog opens. After the reread below, the Elf is no longer at this row
    // index.
    FormDecks->StringGridDeck->setRow(2);   // 1 Sample Elf
    TFormWarning::shownMessages().clear();
    // While the count dialog is open, another program puts a Forest first
    // and the window reads the deck again: the Elf is now the third row.
    bool ran = false;
    // The count dialog blocks inside trigger(), so this timer runs within its event loop. It
    // rewrites the file, makes the window read it again, sets 2 and clicks Button2, which the
    // checks below show applies the count.
    QTimer::singleShot(0, FormEditCard, [&] {
        m_root->write(QStringLiteral("Decks/Added/Mine.dec"),
                      "VellumTrove Deck\n#Fileversion 0.02\n1;Forest\n3;Sample Bolt\n1;Sample Elf\nSB;2;Sample Bolt\n");
        FormDecks->followDeckFiles();
        FormEditCard->SpinEdit1->setValue(2);
        FormEditCard->Button2->click();
        ran = true;
    });
    FormDecks->MI_EditCard1->trigger();
    // ran shows the dialog opened and the lambda ran before trigger() returned.
    QVERIFY(ran);
    // The new count lands on Sample Elf, now row 3, and not on Sample Bolt at the row 2 first
    // chosen. No warning follows, because the window had already read the file.
    QCOMPARE(gridRows(FormDecks->StringGridDeck), QStringLiteral("1 Forest|3 Sample Bolt|2 Sample Elf"));
    QCOMPARE(read("Mine"), QByteArray("VellumTrove Deck\n#Fileversion 0.02\n1;Forest\n3;Sample Bolt\n2;Sample Elf\n"
                                      "SB;2;Sample Bolt\n"));
    QVERIFY(TFormWarning::shownMessages().isEmpty());
}

QTEST_MAIN(TestDeckTwoWriters)
#include "tst_decktwowriters.moc"
