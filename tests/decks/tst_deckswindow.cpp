// The decks window on a small data root: choosing decks of each group, the
// deck target menus, new, rename, duplicate and remove, removing cards,
// placing cards from the database menu, export and import, and the refusals
// that keep deck files whole.

#include "app/safewrite.h"
#include "analysis/formcheckdeck.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "app/widgetstringgrid.h"
#include "carddb/cardlist.h"
#include "carddb/formdb.h"
#include "carddb/setlist.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"
#include "collections/collectionfile.h"
#include "collections/formcollectie.h"
#include "collections/formeditcard.h"
#include "decks/formexportdeck.h"
#include "decks/formmissing.h"
#include "decks/formnewdeck.h"
#include "support/appfixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

namespace {

const QString Fourth = QStringLiteral("Fourth Edition");

// Id, name, cost and type lead; the other fields are the same for every card, including the set
// name in Fourth.
QStringList card(const QString &id, const QString &name, const QString &cost, const QString &type)
{
    return {id, name, cost, type, QString(), QString(), Fourth, QStringLiteral("C"), QStringLiteral("Text."),
            QStringLiteral("Sample Artist"), QStringLiteral("0.10")};
}

// Main totals 3 + 1 + 2 = 6 and sideboard 2. "Card Not Printed" is missing from the test set, and
// the Bolt appears in both parts.
const QByteArray Burn = "VellumTrove Deck\n#Fileversion 0.02\n3;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\n"
                        "SB;2;Sample Bolt\n";
const QByteArray Boxed = "#VellumTrove Deck\n#NAME: Boxed Elves\n4;Sample Elf\n20;Forest\n";
const QByteArray Pre = "#VellumTrove Deck\n#NAME: Pre Red\n4;Sample Bolt\n";
const QByteArray Broken = "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Bolt\n2 Sample Elf\n1;Forest\n";

// Row 0 of a grid is its header; each row is written as count (column 0), a space, then name
// (column 1).
QString rows(StringGrid *g)
{
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r)
        out << g->cell(0, r) + QLatin1Char(' ') + g->cell(1, r);
    return out.join(QLatin1Char('|'));
}

// The database window lists the test set.
void listFourth()
{
    // Ticks only the set shown as Fourth in the preferences, then reloads, so the database grid
    // lists just the test cards.
    for (int i = 0; i < SetList::count(); ++i)
        FormPrefs->setCheckBox(i)->setChecked(SetList::displayForms().at(i) == Fourth);
    Form1->Ladensets();
}

// Top-level items follow the groups: 0 for the user's decks, 1 for boxed, 2 for pre-constructed.
QStringList groupDecks(int group)
{
    QStringList out;
    QTreeWidgetItem *top = FormDecks->TreeView1->topLevelItem(group);
    for (int i = 0; i < top->childCount(); ++i)
        out << top->child(i)->text(0);
    return out;
}

} // namespace

class TestDecksWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsWithNoDeckChosen();
    void choosingDecks_data();
    void choosingDecks();
    void duplicateNamesCopies_data();
    void duplicateNamesCopies();
    void newDeck_data();
    void newDeck();
    void renameDeck_data();
    void renameDeck();
    void renameThenExportCopiesTheNewFile();
    void removeDeck();
    void removeCards_data();
    void removeCards();
    void placeCardFromDatabaseMenu();
    void placeSecondHalfOfSplitCard();
    void damagedDeckIsNeverRewritten();
    void failedWriteChangesNothing();
    void exportWithoutDeck();
    void exportWorkstationAndImportBack();
    void importPlainListReportsUnknownCards();
    void importFromClipboard();
    void checkDeckNeedsCards();
    void missingFromCollection();
    void editCounts_data();
    void editCounts();
    void countsOfSuppliedDecksAreNotEdited();
    void placeCardFromCollectionMenu();
    void keyboard();
    void placingPastFourCopiesAsks_data();
    void placingPastFourCopiesAsks();
    void countEditorKeepsLargeCounts_data();
    void countEditorKeepsLargeCounts();

private:
    void write(const QString &rel, const QByteArray &bytes) { m_root->write(rel, bytes); }
    QByteArray read(const QString &rel) const
    {
        QFile f(m_root->file(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void choose(DeckGroup g, const QString &name)
    {
        // An empty name picks the group node itself.
        QTreeWidgetItem *node = name.isEmpty() ? FormDecks->TreeView1->topLevelItem(int(g)) : FormDecks->deckNode(g, name);
        QVERIFY2(node, qPrintable(name));
        // Setting the item that is already current would not change the selection, so the click
        // handler is called directly to read the deck again.
        if (FormDecks->TreeView1->currentItem() == node)
            FormDecks->TreeView1Click();
        else
            FormDecks->TreeView1->setCurrentItem(node);
    }

    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
};

void TestDecksWindow::init()
{
    // Every test gets a new data root and application, so files and windows changed by one test
    // never reach the next.
    m_root = new TestDataRoot;
    m_root->addManaPictures();
    m_root->addSet(QStringLiteral("Fourth_Edition"),
                   {card("101", "Sample Bolt", "{R}", "Instant"), card("102", "Sample Elf", "{G}", "Creature - Elf"),
                    card("103", "Forest", "", "Basic Land - Forest"),
                    card("104", "Sample Giant", "{4}{R}{R}", "Creature - Giant"),
                    // The halves of a split card share one Id.
                    card("105", "Sample Fire", "{1}{R}", "Instant"), card("105", "Sample Ice", "{1}{U}", "Instant")});
    write(QStringLiteral("Decks/Added/Burn.dec"), Burn);
    write(QStringLiteral("Decks/Added/Broken.dec"), Broken);
    write(QStringLiteral("Decks/Boxed/Boxed Elves.dec"), Boxed);
    write(QStringLiteral("Decks/Pre/Pre Red.dec"), Pre);
    m_app = new AppFixture(*m_root);
    // Both record lists are cleared so that each test counts only its own warnings and messages.
    TFormWarning::shownMessages().clear();
    Messages::recorded().clear();
}

void TestDecksWindow::cleanup()
{
    // Reset first, in case a test stopped between setting the failure and resetting it.
    SafeWrite::setFailAfterBytes(-1);
    // The application is built over the data root, so it is deleted before the root.
    delete m_app;
    m_app = nullptr;
    delete m_root;
    m_root = nullptr;
}

void TestDecksWindow::startsWithNoDeckChosen()
{
    QVERIFY(App().GekozenDeck.isEmpty());
    // User decks are listed by name: "Broken" before "Burn".
    QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn"}));
    QCOMPARE(groupDecks(1), QStringList{"Boxed Elves"});
    QCOMPARE(groupDecks(2), QStringList{"Pre Red"});
    // With no deck chosen the database menu has no target; it keeps its generic text and is
    // disabled.
    QVERIFY(!Form1->MenuItemDeck->isEnabled());
    QCOMPARE(Form1->MenuItemDeck->text(), QStringLiteral("Place card in deck"));
    QCOMPARE(FormDecks->LabelDeck->text(), QStringLiteral("My Decks"));
}

void TestDecksWindow::choosingDecks_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("deck");
    QTest::addColumn<bool>("user");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("labels");
    QTest::newRow("user deck") << int(DeckGroup::User) << "Burn" << true << true
                               << "3 Sample Bolt|1 Sample Elf|2 Card Not Printed" << "Burn 6 2";
    // 4 + 20 = 24 in the main deck and nothing in the sideboard.
    QTest::newRow("boxed deck") << int(DeckGroup::Boxed) << "Boxed Elves" << false << true << "4 Sample Elf|20 Forest"
                                << "Boxed Elves 24 0";
    QTest::newRow("pre constructed deck") << int(DeckGroup::Pre) << "Pre Red" << false << true << "4 Sample Bolt"
                                          << "Pre Red 4 0";
    // A group node shows its own name as the label, with empty grids, and chooses no deck.
    QTest::newRow("group node") << int(DeckGroup::Boxed) << "" << false << false << "" << "Boxed Decks 0 0";
}

void TestDecksWindow::choosingDecks()
{
    QFETCH(int, group);
    QFETCH(QString, deck);
    QFETCH(bool, user);
    QFETCH(bool, copy);
    choose(DeckGroup(group), deck);
    QTEST(rows(FormDecks->StringGridDeck), "main");
    QTEST(QStringLiteral("%1 %2 %3")
              .arg(FormDecks->LabelDeck->text(), FormDecks->LabelCardsInDeck2->text(),
                   FormDecks->LabelCardsInSideboard2->text()),
          "labels");
    // Editing actions follow the group: enabled only for the user's own decks.
    for (QAction *a : {FormDecks->MenuItemRemove1, FormDecks->MenuItemRemoveAll, FormDecks->MenuItemSB1,
                       FormDecks->MenuItemSBAll, FormDecks->MenuItemRemoveDeck, FormDecks->MenuItemRenameDeck})
        QVERIFY2(a->isEnabled() == user, qPrintable(a->objectName()));
    // Copying works from any deck, supplied ones included, but not from a group node.
    QCOMPARE(FormDecks->MI_CopyDeck->isEnabled(), copy);
    QCOMPARE(Form1->MenuItemDeck->isEnabled(), user);
    QCOMPARE(Form1->MenuItemDeck->text(),
             user ? QStringLiteral("Place in \"%1\" [deck]").arg(deck) : QStringLiteral("Place card in deck"));
    // Any deck node becomes the chosen deck, supplied ones too; a group node leaves none chosen.
    QCOMPARE(App().GekozenDeck, copy ? deck : QString());
    // The unknown card keeps its row with empty colour and type.
    if (deck == QLatin1String("Burn")) {
        // Row 3 is "Card Not Printed": columns 2 and 4 are empty, while row 1, a known card, shows
        // its type in column 4.
        QCOMPARE(FormDecks->StringGridDeck->cell(2, 3), QString());
        QCOMPARE(FormDecks->StringGridDeck->cell(4, 3), QString());
        QCOMPARE(FormDecks->StringGridDeck->cell(4, 1), QStringLiteral("Instant"));
    }
}

void TestDecksWindow::duplicateNamesCopies_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("deck");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("user") << int(DeckGroup::User) << "Burn" << Burn;
    QTest::newRow("boxed") << int(DeckGroup::Boxed) << "Boxed Elves" << Boxed;
    QTest::newRow("pre constructed") << int(DeckGroup::Pre) << "Pre Red" << Pre;
}

void TestDecksWindow::duplicateNamesCopies()
{
    QFETCH(int, group);
    QFETCH(QString, deck);
    QFETCH(QByteArray, bytes);
    choose(DeckGroup(group), deck);
    // Each trigger copies the same chosen deck, so the names must count up.
    for (int i = 0; i < 3; ++i)
        FormDecks->MI_CopyDeck->trigger();
    const QStringList copies{"Copy of " + deck, "Copy of " + deck + " (1)", "Copy of " + deck + " (2)"};
    // "Copy of …" sorts after "Broken" and "Burn", so the copies are the user group from index 2
    // on.
    QCOMPARE(groupDecks(0).mid(2), copies);
    for (const QString &c : copies)
        QCOMPARE(read("Decks/Added/" + c + ".dec"), bytes);
    QCOMPARE(App().GekozenDeck, deck);   // the copy is not chosen
}

void TestDecksWindow::newDeck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("fresh") << "Fresh" << "";
    QTest::newRow("empty") << "" << "Please fill in a name.";
    QTest::newRow("taken") << "Burn" << "Name already taken. Please change the name of your collection";
    QTest::newRow("parent path") << "../x" << "A deck name cannot contain \"/\", \"\\\" or control characters.";
    QTest::newRow("dot dot") << ".." << "\"..\" cannot be the name of a deck.";
    QTest::newRow("hidden") << ".hidden" << "A deck name cannot begin with \".\".";
}

void TestDecksWindow::newDeck()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    QStringList shownTexts;
    // The zero timer runs inside the dialog's own event loop after it opens. It records the
    // visible labels, fills in the name and saves.
    QTimer::singleShot(0, FormNewDeck, [name, &shownTexts] {
        for (const QLabel *l : FormNewDeck->findChildren<QLabel *>())
            if (l->isVisible())
                shownTexts << l->text();
        FormNewDeck->EditName->setText(name);
        FormNewDeck->ButtonSave->click();
        // A refused name leaves the dialog open, so Button2 closes it; otherwise trigger would not
        // return.
        if (FormNewDeck->isVisible())
            FormNewDeck->Button2->click();
    });
    FormDecks->MenuItem1->trigger();
    QCOMPARE(FormNewDeck->LabelError->text(), error);
    // The file is written at once: no label may say otherwise.
    QVERIFY(!shownTexts.isEmpty());
    for (const QString &t : shownTexts)
        QVERIFY2(!t.contains(QStringLiteral("not be saved")), qPrintable(t));
    if (error.isEmpty()) {
        // A new deck gets the "#VellumTrove Deck" header with the name on the second line, and no
        // cards.
        QCOMPARE(read("Decks/Added/Fresh.dec"), QByteArray("#VellumTrove Deck\n#Fresh\n"));
        QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn", "Fresh"}));
        choose(DeckGroup::User, name);
        // The new deck can be chosen at once, with 0 cards, and is a target for the database menu.
        QCOMPARE(FormDecks->LabelCardsInDeck2->text(), QStringLiteral("0"));
        QVERIFY(Form1->MenuItemDeck->isEnabled());
    } else {
        QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn"}));
        QCOMPARE(read("Decks/Added/Burn.dec"), Burn);
        // Still only Broken and Burn: a refused name writes no file at all.
        QCOMPARE(QDir(m_root->file("Decks/Added")).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // "../x" would point one folder up, at Decks/x.dec; that file must not exist either.
        QVERIFY(!QFileInfo::exists(m_root->file("Decks/x.dec")));
    }
}

void TestDecksWindow::renameDeck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("new name") << "Fire Deck" << "Fire Deck";
    QTest::newRow("empty restores") << "" << "Burn";
    QTest::newRow("parent path refused") << "../x" << "Burn";
    QTest::newRow("slash refused") << "a/b" << "Burn";
    QTest::newRow("other deck refused") << "Broken" << "Burn";
    QTest::newRow("hidden name refused") << ".hidden" << "Burn";
}

void TestDecksWindow::renameDeck()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    choose(DeckGroup::User, QStringLiteral("Burn"));
    QTreeWidgetItem *node = FormDecks->TreeView1->currentItem();
    QVERIFY(node->flags() & Qt::ItemIsEditable);
    // Setting the text is what finishing the in-place edit does, and the window acts on that
    // change.
    node->setText(0, typed);   // the end of the in-place edit
    // A refused or empty name puts the old name back on the node.
    QCOMPARE(node->text(0), kept);
    QCOMPARE(App().GekozenDeck, kept);
    QCOMPARE(FormDecks->LabelDeck->text(), kept);
    // The file keeps its bytes under whichever name remains.
    QCOMPARE(read("Decks/Added/" + kept + ".dec"), Burn);
    QCOMPARE(read("Decks/Added/Broken.dec"), Broken);
    // Exactly two files, so a rename leaves no old file behind.
    QCOMPARE(QDir(m_root->file("Decks/Added")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QCOMPARE(Form1->MenuItemDeck->text(), QStringLiteral("Place in \"%1\" [deck]").arg(kept));
    // A refused name raises one warning; an empty one is restored silently and an accepted one
    // raises none.
    if (typed != kept && !typed.isEmpty())
        QCOMPARE(TFormWarning::shownMessages().size(), 1);
}

void TestDecksWindow::renameThenExportCopiesTheNewFile()
{
    choose(DeckGroup::User, QStringLiteral("Burn"));
    FormDecks->TreeView1->currentItem()->setText(0, QStringLiteral("Fire Deck"));
    // The export adds ".dec" to the chosen name, as the read below shows.
    const QString out = m_root->file(QStringLiteral("tmp/exported"));
    // The next file dialog answers with this path instead of asking.
    Messages::setNextFileName(out);
    // Runs inside the modal export dialog: picks the native format and confirms.
    QTimer::singleShot(0, FormExportDeck, [] {
        FormExportDeck->RB_VellumTrove->setChecked(true);
        FormExportDeck->BitBtn1->click();
    });
    FormDecks->MI_ExportDeck->trigger();
    // The export copies the renamed file byte for byte.
    QCOMPARE(read(QStringLiteral("tmp/exported.dec")), Burn);
}

void TestDecksWindow::removeDeck()
{
    choose(DeckGroup::User, QStringLiteral("Burn"));
    // The first confirmation is answered NO, which must leave file and choice alone.
    TFormWarning::setNextAnswers({false});
    FormDecks->MenuItemRemoveDeck->trigger();
    QCOMPARE(read("Decks/Added/Burn.dec"), Burn);
    QCOMPARE(App().GekozenDeck, QStringLiteral("Burn"));
    const auto &shown = TFormWarning::shownMessages();
    QCOMPARE(shown.size(), 1);
    // The text puts a carriage return before the quoted name.
    QCOMPARE(shown[0].text, QStringLiteral("Are you sure you want to delete this Deck: \r\"Burn\""));
    QCOMPARE(shown[0].caption1, QStringLiteral("YES"));

    // YES removes the file. The selection falls back to the user group node, so every action for a
    // chosen deck is disabled again.
    TFormWarning::setNextAnswers({true});
    FormDecks->MenuItemRemoveDeck->trigger();
    QVERIFY(!QFileInfo::exists(m_root->file("Decks/Added/Burn.dec")));
    QCOMPARE(groupDecks(0), QStringList{"Broken"});
    QVERIFY(App().GekozenDeck.isEmpty());
    QCOMPARE(FormDecks->TreeView1->currentItem(), FormDecks->TreeView1->topLevelItem(0));
    QVERIFY(!Form1->MenuItemDeck->isEnabled());
    QVERIFY(!FormDecks->MenuItemRemoveDeck->isEnabled());
    // Only the header row is left in the grid.
    QCOMPARE(FormDecks->StringGridDeck->RowCount(), 1);
}

void TestDecksWindow::removeCards_data()
{
    QTest::addColumn<bool>("sideboard");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QByteArray>("file");
    const QByteArray head = "VellumTrove Deck\n#Fileversion 0.02\n";
    // Grid row 1 is "Sample Bolt": one of its 3 goes, so main drops from 6 to 5 and the file is
    // rewritten.
    QTest::newRow("one of 3") << false << 1 << false << "2 Sample Bolt|1 Sample Elf|2 Card Not Printed" << "5 2"
                              << head + "2;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\nSB;2;Sample Bolt\n";
    // Row 2 holds the single "Sample Elf": removing it deletes the row and its line.
    QTest::newRow("one of 1") << false << 2 << false << "3 Sample Bolt|2 Card Not Printed" << "5 2"
                              << head + "3;Sample Bolt\n2;Card Not Printed\nSB;2;Sample Bolt\n";
    // "All" removes the whole row of 3, so main drops to 3.
    QTest::newRow("all of a row") << false << 1 << true << "1 Sample Elf|2 Card Not Printed" << "3 2"
                                  << head + "1;Sample Elf\n2;Card Not Printed\nSB;2;Sample Bolt\n";
    // In the sideboard grid, row 1 is its "Sample Bolt": 2 becomes 1.
    QTest::newRow("sideboard one of 2") << true << 1 << false << "1 Sample Bolt" << "6 1"
                                        << head + "3;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\nSB;1;Sample Bolt\n";
    // With the sideboard emptied the file has no SB line.
    QTest::newRow("sideboard all") << true << 1 << true << "" << "6 0"
                                   << head + "3;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\n";
}

void TestDecksWindow::removeCards()
{
    QFETCH(bool, sideboard);
    QFETCH(int, row);
    QFETCH(bool, all);
    choose(DeckGroup::User, QStringLiteral("Burn"));
    StringGrid *g = sideboard ? FormDecks->StringGridSideBoard : FormDecks->StringGridDeck;
    g->setRow(row);
    QAction *a = sideboard ? (all ? FormDecks->MenuItemSBAll : FormDecks->MenuItemSB1)
                           : (all ? FormDecks->MenuItemRemoveAll : FormDecks->MenuItemRemove1);
    a->trigger();
    QTEST(rows(g), "grid");
    QTEST(FormDecks->LabelCardsInDeck2->text() + QLatin1Char(' ') + FormDecks->LabelCardsInSideboard2->text(), "labels");
    QTEST(read("Decks/Added/Burn.dec"), "file");
}

void TestDecksWindow::placeCardFromDatabaseMenu()
{
    listFourth();
    choose(DeckGroup::User, QStringLiteral("Burn"));
    StringGrid *db = FormDB->StringGrid1;
    auto selectId = [db](const QString &id) {
        for (int r = 1; r < db->RowCount(); ++r)
            if (db->cell(CardList::ColId, r) == id)
                db->setRow(r);
    };
    // Selects the database row with Id 101 ("Sample Bolt").
    selectId(QStringLiteral("101"));
    // The sixth "Sample Bolt" of main deck and sideboard together: asked first.
    TFormWarning::setNextAnswers({true});
    Form1->MenuItemMain->trigger();
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    // "Sample Giant" is new to the deck, so both placements add a row of 1 without a question.
    selectId(QStringLiteral("104"));
    Form1->MenuItemMain->trigger();
    Form1->MenuItemSB->trigger();
    QCOMPARE(rows(FormDecks->StringGridDeck), QStringLiteral("4 Sample Bolt|1 Sample Elf|2 Card Not Printed|1 Sample Giant"));
    QCOMPARE(FormDecks->StringGridDeck->cell(4, 4), QStringLiteral("Creature - Giant"));
    QCOMPARE(rows(FormDecks->StringGridSideBoard), QStringLiteral("2 Sample Bolt|1 Sample Giant"));
    // Main 4 + 1 + 2 + 1 = 8, sideboard 2 + 1 = 3.
    QCOMPARE(FormDecks->LabelCardsInDeck2->text(), QStringLiteral("8"));
    QCOMPARE(FormDecks->LabelCardsInSideboard2->text(), QStringLiteral("3"));
    // New main rows come after the existing main lines, and sideboard lines still come last.
    QCOMPARE(read("Decks/Added/Burn.dec"),
             QByteArray("VellumTrove Deck\n#Fileversion 0.02\n4;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\n"
                        "1;Sample Giant\nSB;2;Sample Bolt\nSB;1;Sample Giant\n"));
}

// A split card's second half placed from the database grid is that half,
// not the first card with its Id.
void TestDecksWindow::placeSecondHalfOfSplitCard()
{
    listFourth();
    choose(DeckGroup::User, QStringLiteral("Burn"));
    StringGrid *db = FormDB->StringGrid1;
    for (int r = 1; r < db->RowCount(); ++r)
        if (db->cell(CardList::ColName, r) == QLatin1String("Sample Ice"))
            db->setRow(r);
    // Confirms the loop landed on the second half, not on the first row with Id 105.
    QCOMPARE(db->cell(CardList::ColName, db->Row()), QStringLiteral("Sample Ice"));
    Form1->MenuItemSB->trigger();
    QCOMPARE(rows(FormDecks->StringGridSideBoard), QStringLiteral("2 Sample Bolt|1 Sample Ice"));
    // Row 2 is the new card and shows its own type from the catalogue.
    QCOMPARE(FormDecks->StringGridSideBoard->cell(4, 2), QStringLiteral("Instant"));
    QVERIFY(read("Decks/Added/Burn.dec").endsWith("SB;1;Sample Ice\n"));
}

void TestDecksWindow::damagedDeckIsNeverRewritten()
{
    choose(DeckGroup::User, QStringLiteral("Broken"));
    QCOMPARE(rows(FormDecks->StringGridDeck), QStringLiteral("4 Sample Bolt"));
    // Choosing the deck warns once, naming the file and the damaged line.
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QVERIFY(TFormWarning::shownMessages()[0].text.contains(QStringLiteral("Broken.dec, line 4")));
    FormDecks->StringGridDeck->setRow(1);
    // A removal is attempted, then a placement from the database; each must be refused with a
    // warning.
    FormDecks->MenuItemRemove1->trigger();
    listFourth();
    StringGrid *db = FormDB->StringGrid1;
    QVERIFY(db->RowCount() > 1);
    db->setRow(1);
    Form1->MenuItemMain->trigger();
    QCOMPARE(read("Decks/Added/Broken.dec"), Broken);
    QCOMPARE(rows(FormDecks->StringGridDeck), QStringLiteral("4 Sample Bolt"));
    // One warning for reading and one for each refused change make 3, and the last says the deck
    // was not changed.
    QCOMPARE(TFormWarning::shownMessages().size(), 3);
    QVERIFY(TFormWarning::shownMessages()[2].text.contains(QStringLiteral("not changed")));
}

void TestDecksWindow::failedWriteChangesNothing()
{
    choose(DeckGroup::User, QStringLiteral("Burn"));
    FormDecks->StringGridDeck->setRow(1);
    // 30 bytes fall inside the 35-byte header, so the rewrite fails before any card line.
    SafeWrite::setFailAfterBytes(30);
    FormDecks->MenuItemRemove1->trigger();
    SafeWrite::setFailAfterBytes(-1);
    QCOMPARE(read("Decks/Added/Burn.dec"), Burn);
    // Grid and label still show the old deck: a failed write leaves the window's copy as it was
    // too.
    QCOMPARE(rows(FormDecks->StringGridDeck), QStringLiteral("3 Sample Bolt|1 Sample Elf|2 Card Not Printed"));
    QCOMPARE(FormDecks->LabelCardsInDeck2->text(), QStringLiteral("6"));
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QVERIFY(TFormWarning::shownMessages()[0].text.contains(QStringLiteral("kept as it was")));
}

void TestDecksWindow::exportWithoutDeck()
{
    choose(DeckGroup::User, QString());
    FormDecks->MI_ExportDeck->trigger();
    const auto &shown = TFormWarning::shownMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("Please select a DECK"));
    QCOMPARE(shown[0].text, QStringLiteral("No DECK Selected !!!"));
    // Only the second button is shown, captioned OK.
    QVERIFY(!shown[0].visible1);
    QVERIFY(shown[0].visible2);
    QCOMPARE(shown[0].caption2, QStringLiteral("OK"));
    // The export dialog is never opened without a deck.
    QVERIFY(!FormExportDeck->isVisible());
}

void TestDecksWindow::exportWorkstationAndImportBack()
{
    choose(DeckGroup::User, QStringLiteral("Burn"));
    const QString out = m_root->file(QStringLiteral("tmp/Burn.dec"));
    Messages::setNextFileName(out);
    QTimer::singleShot(0, FormExportDeck, [] {
        FormExportDeck->RB_WorkStation->setChecked(true);
        FormExportDeck->BitBtn1->click();
    });
    FormDecks->MI_ExportDeck->trigger();
    // The other format: a "//NAME:" line, indented main lines, then "SB:" lines after a
    // "//Sideboard:" marker.
    const QByteArray mws = "//NAME: Burn\n\n    3 Sample Bolt\n    1 Sample Elf\n    2 Card Not Printed\n"
                           "//Sideboard:\nSB: 2 Sample Bolt\n";
    QCOMPARE(read(QStringLiteral("tmp/Burn.dec")), mws);

    // The same name exists: refused, nothing written.
    Messages::setNextFileName(out);
    // The file's own name line says "Burn", which exists, so the import is refused before any file
    // is written.
    FormDecks->MI_ImportDeck->trigger();
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QCOMPARE(TFormWarning::shownMessages()[0].text, QStringLiteral("DECK will not be imported."));
    QCOMPARE(read("Decks/Added/Burn.dec"), Burn);
    QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn"}));

    // Under another name it comes in, sideboard lines converted.
    QByteArray renamed = mws;
    renamed.replace("//NAME: Burn", "//NAME: Burn Again");
    m_root->write(QStringLiteral("tmp/again.dec"), renamed);
    Messages::setNextFileName(m_root->file(QStringLiteral("tmp/again.dec")));
    FormDecks->MI_ImportDeck->trigger();
    QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn", "Burn Again"}));
    // The imported deck is written in the native format with a "#NAME:" header, and "SB: 2"
    // becomes "SB;2;".
    QCOMPARE(read("Decks/Added/Burn Again.dec"),
             QByteArray("#VellumTrove Deck\n#NAME: Burn Again\n3;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\n"
                        "SB;2;Sample Bolt\n"));
    choose(DeckGroup::User, QStringLiteral("Burn Again"));
    QCOMPARE(rows(FormDecks->StringGridDeck), QStringLiteral("3 Sample Bolt|1 Sample Elf|2 Card Not Printed"));
    QCOMPARE(rows(FormDecks->StringGridSideBoard), QStringLiteral("2 Sample Bolt"));
}

void TestDecksWindow::importPlainListReportsUnknownCards()
{
    // Counts with an "x" and a bracketed set code are accepted; the comment line and the blank
    // line are skipped.
    m_root->write(QStringLiteral("tmp/Giants.txt"), "// my list\n4x Sample Giant\n3 [4ED] Sample Bolt\n1 Tomorrow Card\n"
                                                    "\nSideboard\n2 Forest\n");
    Messages::setNextFileName(m_root->file(QStringLiteral("tmp/Giants.txt")));
    FormDecks->MI_ImportDeck->trigger();
    QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn", "Giants"}));
    QCOMPARE(Messages::recorded().size(), 1);
    const QString said = Messages::recorded().first();
    // 4 + 3 + 1 = 8 in the main deck and 2 in the sideboard.
    QVERIFY2(said.contains(QStringLiteral("8 cards in the main deck, 2 in the sideboard")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Tomorrow Card")), qPrintable(said));
    // The report names only unknown cards; the known Giant is not listed.
    QVERIFY2(!said.contains(QStringLiteral("Sample Giant")), qPrintable(said));
}

// A list copied from a deck site: pasted, its names matched loosely, the
// report names every loose match; a second paste gets a free name; an
// empty clipboard writes nothing and says so.
void TestDecksWindow::importFromClipboard()
{
    const QString list = QStringLiteral("Deck\n4 sample bolt (4ED) 1\n2 Sample Fire // Sample Ice (4ED) 2 *F*\n\n"
                                        "Sideboard\n1 FOREST\n");
    QGuiApplication::clipboard()->setText(list);
    // Waits until the clipboard really holds the text before the import reads it.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), list);
    FormDecks->MI_ImportClipboard->trigger();
    QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn", "Pasted deck"}));
    // The lowercase name resolves to "Sample Bolt". The split card is stored as its first half,
    // and "FOREST" goes to the sideboard.
    QCOMPARE(read("Decks/Added/Pasted deck.dec"),
             QByteArray("#VellumTrove Deck\n#NAME: Pasted deck\n4;Sample Bolt\n2;Sample Fire\nSB;1;Forest\n"));
    QCOMPARE(Messages::recorded().size(), 1);
    const QString said = Messages::recorded().first();
    for (const QString &line : {QStringLiteral("sample bolt (4ED) 1 \u2192 Sample Bolt, Fourth Edition"),
                                QStringLiteral("Sample Fire // Sample Ice (4ED) 2 \u2192 Sample Fire, Fourth Edition "
                                               "(the card with both halves)"),
                                QStringLiteral("FOREST \u2192 Forest")})
        QVERIFY2(said.contains(line), qPrintable(said));

    // The same paste again cannot take the taken name, so it gets the numbered one.
    FormDecks->MI_ImportClipboard->trigger();
    QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn", "Pasted deck", "Pasted deck 2"}));

    QGuiApplication::clipboard()->setText(QStringLiteral("  \n"));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("  \n"));
    FormDecks->MI_ImportClipboard->trigger();
    QCOMPARE(groupDecks(0), QStringList({"Broken", "Burn", "Pasted deck", "Pasted deck 2"}));
    // One warning in all: the earlier pastes reported through the message list, not through
    // warnings.
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QCOMPARE(TFormWarning::shownMessages()[0].text,
             QStringLiteral("The clipboard holds no text. Copy a deck list first."));
}

void TestDecksWindow::checkDeckNeedsCards()
{
    bool shown = false;
    // Each watch queues a one-shot that records whether the check window is open and then closes
    // it.
    auto watch = [&shown] {
        QTimer::singleShot(0, FormCheckDeck, [&shown] {
            shown = FormCheckDeck->isVisible();
            FormCheckDeck->reject();
        });
    };
    choose(DeckGroup::User, QString());
    QCOMPARE(FormDecks->LabelCardsInDeck2->text(), QStringLiteral("0"));
    watch();
    FormDecks->MI_CheckDeck1->trigger();
    // With no cards the menu action opens nothing, so the queued timer still waits.
    QVERIFY(!shown);
    // Lets that timer run now, so it cannot fire inside the next dialog's loop.
    QTest::qWait(10);   // the unused timer runs out
    shown = false;
    watch();
    FormDecks->Image2Click();   // the report opens even with no cards
    QVERIFY(shown);
    choose(DeckGroup::User, QStringLiteral("Burn"));
    shown = false;
    watch();
    FormDecks->MI_CheckDeck1->trigger();
    QVERIFY(shown);
}

void TestDecksWindow::missingFromCollection()
{
    choose(DeckGroup::User, QStringLiteral("Burn"));
    // With no collection loaded, the comparison stops at a warning.
    App().GeladenVerzameling.clear();
    FormDecks->MI_Missing->trigger();
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QCOMPARE(TFormWarning::shownMessages()[0].title, QStringLiteral("No collection is loaded"));

    // The loaded collection: two entries of the bolt, one elf.
    App().GeladenVerzameling = QStringLiteral("Binder");
    // Two Bolt entries, 2 + 1 = 3 held, and one Elf.
    for (const auto &e : {std::pair<const char *, int>{"101", 2}, {"101", 1}, {"102", 1}}) {
        // LaadKaart fills Cards().Kaart with the card of that Id, which is copied and given its
        // count.
        Cards().LaadKaart(QString::fromLatin1(e.first));
        TKaart k = Cards().Kaart;
        k.Count = e.second;
        Cards().VerzamelKaart.append(k);
    }
    QString grid, total;
    bool saved = false;
    const QString list = m_root->file(QStringLiteral("tmp/shopping.txt"));
    // Runs inside the modal missing window: reads its grid and total, saves the list to the given
    // path, then closes it.
    QTimer::singleShot(0, FormDecks, [&] {
        TFormMissing *w = FormDecks->missingWindow();
        QStringList rowsSeen;
        for (int r = 1; r < w->GridMissing->RowCount(); ++r)
            rowsSeen << QStringLiteral("%1 %2/%3/%4")
                            .arg(w->GridMissing->cell(0, r), w->GridMissing->cell(1, r), w->GridMissing->cell(2, r),
                                 w->GridMissing->cell(3, r));
        grid = rowsSeen.join(QLatin1Char('|'));
        total = w->LabelTotal->text();
        Messages::setNextFileName(list);
        saved = w->ButtonSaveClick();
        w->accept();
    });
    FormDecks->MI_Missing->trigger();
    // Bolt needs 3 + 2 = 5, holds 3 and misses 2. Elf misses none and shows a blank, and the
    // unknown card misses both.
    QCOMPARE(grid, QStringLiteral("Sample Bolt 5/3/2|Sample Elf 1/1/|Card Not Printed 2/0/2"));
    // 2 + 2 = 4 missing of 6 + 2 = 8 cards.
    QCOMPARE(total, QStringLiteral("Missing: 4 of the 8 cards of this deck."));
    QVERIFY(saved);
    // The list holds only cards with some missing, under one comment line naming the deck and the
    // total.
    QCOMPARE(read(QStringLiteral("tmp/shopping.txt")),
             QByteArray("// Missing from the collection for the deck \"Burn\": 4 cards\n2 Sample Bolt\n2 Card Not Printed\n"));
}

void TestDecksWindow::editCounts_data()
{
    QTest::addColumn<bool>("sideboard");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<bool>>("answers");   // to the four-copies question, in order
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("labels");
    QTest::newRow("main 2") << false << 1 << 2 << QList<bool>{} << 0 << "2 Sample Bolt|1 Sample Elf|2 Card Not Printed"
                            << "5 2";
    // NO keeps the count at 3, and the editor stays open.
    QTest::newRow("main 5, NO") << false << 1 << 5 << QList<bool>{false} << 1
                                << "3 Sample Bolt|1 Sample Elf|2 Card Not Printed" << "6 2";
    QTest::newRow("main 5, YES") << false << 1 << 5 << QList<bool>{true} << 1
                                 << "5 Sample Bolt|1 Sample Elf|2 Card Not Printed" << "8 2";
    QTest::newRow("main 0 removes") << false << 2 << 0 << QList<bool>{} << 0 << "3 Sample Bolt|2 Card Not Printed"
                                    << "5 2";
    // Main deck and sideboard count together: 3 in the main deck and 2 in the
    // sideboard already make five.
    QTest::newRow("sideboard 5, NO") << true << 1 << 5 << QList<bool>{false} << 1 << "2 Sample Bolt" << "6 2";
    // Sideboard 5 with main still 6.
    QTest::newRow("sideboard 5, YES") << true << 1 << 5 << QList<bool>{true} << 1 << "5 Sample Bolt" << "6 5";
    // 4 in main plus the 2 in the sideboard is 6, past four, so even a count of 4 asks.
    QTest::newRow("main 4 with 2 in the sideboard, NO") << false << 1 << 4 << QList<bool>{false} << 1
                                                        << "3 Sample Bolt|1 Sample Elf|2 Card Not Printed" << "6 2";
    // "Sample Elf" is in the main deck only: 4 copies ask nothing, and main becomes 3 + 4 + 2 = 9.
    QTest::newRow("main 4 of a card only there") << false << 2 << 4 << QList<bool>{} << 0
                                                 << "3 Sample Bolt|4 Sample Elf|2 Card Not Printed" << "9 2";
    QTest::newRow("sideboard lowered") << true << 1 << 1 << QList<bool>{} << 0 << "1 Sample Bolt" << "6 1";
    QTest::newRow("sideboard 0 removes") << true << 1 << 0 << QList<bool>{} << 0 << "" << "6 0";
}

void TestDecksWindow::editCounts()
{
    QFETCH(bool, sideboard);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    choose(DeckGroup::User, QStringLiteral("Burn"));
    StringGrid *g = sideboard ? FormDecks->StringGridSideBoard : FormDecks->StringGridDeck;
    g->setRow(row);
    // Answers are queued in order, one for each four-copies question.
    QList<std::optional<bool>> next;
    for (bool a : answers)
        next << a;
    TFormWarning::setNextAnswers(next);
    QString caption;
    bool stayedOpen = false;
    QTimer::singleShot(0, FormEditCard, [&] {
        caption = FormEditCard->LabelNumberOfCards->text();
        FormEditCard->SpinEdit1->setValue(count);
        // Button2 saves. After NO the editor stays open, and Button1 closes it so that trigger
        // returns.
        FormEditCard->Button2->click();
        stayedOpen = FormEditCard->isVisible();
        if (stayedOpen)
            FormEditCard->Button1->click();
    });
    (sideboard ? FormDecks->MI_EditCard2 : FormDecks->MI_EditCard1)->trigger();
    QCOMPARE(caption, sideboard ? QStringLiteral("Number of cards in your sideboard:")
                                : QStringLiteral("Number of cards in your deck:"));
    QCOMPARE(TFormWarning::shownMessages().size(), questions);
    // The editor stays open only after a NO.
    QCOMPARE(stayedOpen, answers == QList<bool>{false});
    QTEST(rows(g), "grid");
    QTEST(FormDecks->LabelCardsInDeck2->text() + QLatin1Char(' ') + FormDecks->LabelCardsInSideboard2->text(), "labels");
    // The file says what the grids say.
    Deck onDisk;
    // Reading the file again must give the window's totals, so no change lives only in memory.
    QVERIFY(onDisk.read(m_root->file("Decks/Added/Burn.dec"), DeckGroup::User, Cards().Kaarten));
    QCOMPARE(onDisk.KaartenInDeck(), FormDecks->deck().KaartenInDeck());
    QCOMPARE(onDisk.KaartenInSideboard(), FormDecks->deck().KaartenInSideboard());
}

void TestDecksWindow::countsOfSuppliedDecksAreNotEdited()
{
    choose(DeckGroup::Boxed, QStringLiteral("Boxed Elves"));
    // Supplied decks get no count editor, from the menu or by double-click.
    QVERIFY(!FormDecks->MI_EditCard1->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, FormEditCard, [&] {
        shown = FormEditCard->isVisible();
        FormEditCard->reject();
    });
    FormDecks->StringGridDeck->setRow(1);
    FormDecks->StringGridDeckDblClick();
    QVERIFY(!shown);
    // Lets the unused timer run out before the files are checked.
    QTest::qWait(10);
    QCOMPARE(read("Decks/Boxed/Boxed Elves.dec"), Boxed);
    // Editing a supplied deck does not write a copy among the user's decks either.
    QVERIFY(!QFileInfo::exists(m_root->file("Decks/Added/Boxed Elves.dec")));
}

void TestDecksWindow::placeCardFromCollectionMenu()
{
    m_root->write(QStringLiteral("Collections/Binder.mgc"),
                  CollectionFile::newFileBytes() + CollectionFile::recordBytes("104", 1, "Sample Giant", nullptr)
                      + CollectionFile::recordBytes("103", 7, "Forest", nullptr));
    FormCollectie->LaadVerzameling(QStringLiteral("Binder"));
    StringGrid *cg = FormCollectie->StringGrid1;
    // Header plus the two records.
    QCOMPARE(cg->RowCount(), 3);
    QAction *target = FormCollectie->MenuItemDeck;
    // The collection's deck action stays disabled until a user deck is chosen.
    QVERIFY(!target->isEnabled());
    choose(DeckGroup::User, QStringLiteral("Burn"));
    QVERIFY(target->isEnabled());
    QCOMPARE(target->text(), QStringLiteral("Place in \"Burn\" [deck]"));
    for (int r = 1; r < cg->RowCount(); ++r) {
        cg->setRow(r);
        FormCollectie->MenuItemMainDeck->trigger();
    }
    // The last collection row is still selected, so it also goes to the sideboard.
    FormCollectie->MenuItemSB->trigger();
    // Rows are added in the order of the collection grid (whatever its sort).
    const QString first = cg->cell(TFormCollectie::ColName, 1), second = cg->cell(TFormCollectie::ColName, 2);
    QCOMPARE(QSet<QString>({first, second}), QSet<QString>({"Sample Giant", "Forest"}));
    QCOMPARE(rows(FormDecks->StringGridDeck),
             QStringLiteral("3 Sample Bolt|1 Sample Elf|2 Card Not Printed|1 %1|1 %2").arg(first, second));
    // Main 6 + 1 + 1 = 8, sideboard 2 + 1 = 3.
    QCOMPARE(FormDecks->LabelCardsInDeck2->text(), QStringLiteral("8"));
    QCOMPARE(rows(FormDecks->StringGridSideBoard), QStringLiteral("2 Sample Bolt|1 %1").arg(second));
    QCOMPARE(FormDecks->LabelCardsInSideboard2->text(), QStringLiteral("3"));
}

// The Delete key in a deck grid removes the card as "Remove this card(s)"
// does, only in the user's own decks; Enter on a deck node reads the deck
// again (as a click does), on a group node opens or closes it.
void TestDecksWindow::keyboard()
{
    // The window must be active for the key presses below to reach the focused widget.
    FormDecks->activateWindow();
    QApplication::setActiveWindow(FormDecks);
    choose(DeckGroup::User, QStringLiteral("Burn"));
    // Each grid is shown on its tab and focused before Delete is pressed on its first row.
    for (StringGrid *g : {FormDecks->StringGridDeck, FormDecks->StringGridSideBoard}) {
        FormDecks->PageControl1->setCurrentWidget(g == FormDecks->StringGridDeck ? FormDecks->TabSheetDeck
                                                                                  : FormDecks->TabSheetSB);
        g->setRow(1);
        g->setFocus();
        QTRY_VERIFY(g->hasFocus());
        QTest::keyClick(g, Qt::Key_Delete);
    }
    // Delete removed each Bolt row whole: both main's 3 and the sideboard's 2, leaving main 1 + 2
    // = 3.
    QCOMPARE(read("Decks/Added/Burn.dec"),
             QByteArray("VellumTrove Deck\n#Fileversion 0.02\n1;Sample Elf\n2;Card Not Printed\n"));
    QCOMPARE(FormDecks->LabelCardsInDeck2->text(), QStringLiteral("3"));

    // The file changed behind the window: Enter on its node shows it again.
    write(QStringLiteral("Decks/Added/Burn.dec"), Burn);
    QTreeWidget *tree = FormDecks->TreeView1;
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(rows(FormDecks->StringGridDeck), QStringLiteral("3 Sample Bolt|1 Sample Elf|2 Card Not Printed"));

    QTreeWidgetItem *boxed = tree->topLevelItem(1);
    tree->setCurrentItem(boxed);
    const bool wasOpen = boxed->isExpanded();
    QTest::keyClick(tree, Qt::Key_Return);
    // Return opens a closed group node and closes an open one.
    QCOMPARE(boxed->isExpanded(), !wasOpen);

    // A supplied deck is never changed from the keyboard either.
    choose(DeckGroup::Boxed, QStringLiteral("Boxed Elves"));
    FormDecks->PageControl1->setCurrentWidget(FormDecks->TabSheetDeck);
    FormDecks->StringGridDeck->setRow(1);
    FormDecks->StringGridDeck->setFocus();
    QTRY_VERIFY(FormDecks->StringGridDeck->hasFocus());
    QTest::keyClick(FormDecks->StringGridDeck, Qt::Key_Delete);
    QCOMPARE(read("Decks/Boxed/Boxed Elves.dec"), Boxed);
    // Header plus both rows of the boxed deck are still there.
    QCOMPARE(FormDecks->StringGridDeck->RowCount(), 3);
}

// Every way of placing one more copy asks the four-copies question once main
// deck and sideboard together pass four (basic lands excepted); NO changes
// nothing.
void TestDecksWindow::placingPastFourCopiesAsks_data()
{
    QTest::addColumn<bool>("fromCollection");
    QTest::addColumn<bool>("sideboard");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QByteArray>("file");
    const QByteArray head = "VellumTrove Deck\n#Fileversion 0.02\n";
    // Burn holds 3 "Sample Bolt" in the main deck and 2 in the sideboard.
    QTest::newRow("database, main, NO") << false << false << "101" << QList<bool>{false} << 1 << Burn;
    // YES adds the sixth Bolt to the sideboard, 2 → 3.
    QTest::newRow("database, sideboard, YES")
        << false << true << "101" << QList<bool>{true} << 1
        << head + "3;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\nSB;3;Sample Bolt\n";
    QTest::newRow("collection, main, NO") << true << false << "101" << QList<bool>{false} << 1 << Burn;
    QTest::newRow("collection, sideboard, YES")
        << true << true << "101" << QList<bool>{true} << 1
        << head + "3;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\nSB;3;Sample Bolt\n";
    // "Sample Elf" goes from 1 to 2, which asks nothing.
    QTest::newRow("a second copy") << false << false << "102" << QList<bool>{} << 0
                                   << head + "3;Sample Bolt\n2;Sample Elf\n2;Card Not Printed\nSB;2;Sample Bolt\n";
}

void TestDecksWindow::placingPastFourCopiesAsks()
{
    QFETCH(bool, fromCollection);
    QFETCH(bool, sideboard);
    QFETCH(QString, id);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    listFourth();
    // The collection holds one record of the card under test, so its row 1 is that card.
    m_root->write(QStringLiteral("Collections/Binder.mgc"),
                  CollectionFile::newFileBytes() + CollectionFile::recordBytes(id, 1, id == QLatin1String("101") ? "Sample Bolt" : "Sample Elf", nullptr));
    FormCollectie->LaadVerzameling(QStringLiteral("Binder"));
    choose(DeckGroup::User, QStringLiteral("Burn"));
    QList<std::optional<bool>> next;
    for (bool a : answers)
        next << a;
    TFormWarning::setNextAnswers(next);
    if (fromCollection) {
        FormCollectie->StringGrid1->setRow(1);
        (sideboard ? FormCollectie->MenuItemSB : FormCollectie->MenuItemMainDeck)->trigger();
    } else {
        StringGrid *db = FormDB->StringGrid1;
        for (int r = 1; r < db->RowCount(); ++r)
            if (db->cell(CardList::ColId, r) == id)
                db->setRow(r);
        (sideboard ? Form1->MenuItemSB : Form1->MenuItemMain)->trigger();
    }
    QCOMPARE(TFormWarning::shownMessages().size(), questions);
    if (questions)
        QCOMPARE(TFormWarning::shownMessages().last().text, QStringLiteral("Are you sure you want to add up to more than 4 cards"));
    QTEST(read("Decks/Added/Burn.dec"), "file");
    // The labels match the deck's totals whether or not the change was made.
    QCOMPARE(FormDecks->LabelCardsInDeck2->text().toInt(), FormDecks->deck().KaartenInDeck());
    QCOMPARE(FormDecks->LabelCardsInSideboard2->text().toInt(), FormDecks->deck().KaartenInSideboard());
}

// A basic land placed past four asks nothing; counts up to the files' limit
// reach the count editor unchanged, and Save without a change writes the
// count the file held.
void TestDecksWindow::countEditorKeepsLargeCounts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("typed");   // -1: left as shown
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("600 left alone") << QByteArray("600;Forest") << 600 << -1 << QByteArray("600;Forest");
    // The limit itself must reach the spin box unchanged.
    QTest::newRow("the limit left alone") << QByteArray("1000000;Forest") << 1000000 << -1
                                          << QByteArray("1000000;Forest");
    QTest::newRow("600 raised") << QByteArray("600;Forest") << 600 << 601 << QByteArray("601;Forest");
}

void TestDecksWindow::countEditorKeepsLargeCounts()
{
    QFETCH(QByteArray, line);
    QFETCH(int, shown);
    QFETCH(int, typed);
    QFETCH(QByteArray, saved);
    const QByteArray head = "VellumTrove Deck\n#Fileversion 0.02\n";
    write(QStringLiteral("Decks/Added/Lands.dec"), head + line + "\n");
    // The file is written after the window was built, so its node is added by hand.
    FormDecks->addUserDeckNode(QStringLiteral("Lands"));
    choose(DeckGroup::User, QStringLiteral("Lands"));
    FormDecks->StringGridDeck->setRow(1);
    int seen = -1;
    QTimer::singleShot(0, FormEditCard, [&] {
        // The value shown when the editor opens.
        seen = FormEditCard->SpinEdit1->value();
        if (typed >= 0) {
            FormEditCard->SpinEdit1->selectAll();
            // Typed over the selected text, as a user would replace it.
            QTest::keyClicks(FormEditCard->SpinEdit1, QString::number(typed));
        }
        FormEditCard->Button2->click();
        // Closes the editor if saving left it open; otherwise trigger would not return.
        if (FormEditCard->isVisible())
            FormEditCard->Button1->click();
    });
    FormDecks->MI_EditCard1->trigger();
    QCOMPARE(seen, shown);
    // Forest is a basic land, so even 600 copies ask nothing.
    QCOMPARE(TFormWarning::shownMessages().size(), 0);
    // An unchanged save writes back the count the file held.
    QCOMPARE(read("Decks/Added/Lands.dec"), head + saved + "\n");
}

QTEST_MAIN(TestDecksWindow)
#include "tst_deckswindow.moc"
