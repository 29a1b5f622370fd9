// The collection window and its dialogs on a small data root: the tree and
// its views, adding from the database grid, editing and deleting cards, new,
// renamed and removed collections, and the counters after each change.

#include "app/form1.h"
#include "app/formmessages.h"
#include "app/formwarning.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/formdb.h"
#include "carddb/setlist.h"
#include "collections/collectionexport.h"
#include "collections/collectionfile.h"
#include "collections/formcollectie.h"
#include "collections/formeditcard.h"
#include "collections/formnewcollection.h"
#include "config/formprefs.h"
#include "support/appfixture.h"

#include <QAction>
#include <QTimer>
#include <QtTest>

namespace {
// Tests the collection window through the same menus, clicks and keys a user has, on a data root
// with an Alpha set of three cards and a Beta set of two. start writes the collections a test
// names and starts the whole program with AppFixture. It then ticks exactly the Alpha and Beta
// boxes in the preferences and reloads the database grid, so addFromDatabase can find any of the
// five cards. Small helpers read the grid as "idxcount" rows, walk the tree by node texts and read
// the two counters, while whileModal drives modal dialogs from a zero-time timer that fires inside
// the dialog's own event loop. Each test checks grid, tree, counters and the exact file bytes
// after every step.
const QString Alpha = QStringLiteral("Limited Edition Alpha");
const QString Beta = QStringLiteral("Limited Edition Beta");

// id, name, cost, type, power, toughness, edition, rarity, text, artist, price
const QList<QStringList> alphaCards = {
    {"1001", "Sample Elf", "{G}", "Creature - Elf", "1", "1", Alpha, "Common", "", "Ann Ash", "0.10"},
    {"1002", "Sample Golem", "{4}", "Artifact Creature - Golem", "3", "3", Alpha, "Uncommon", "", "", "0.20"},
    {"1003", "Sample Duo", "{W}{B}", "Creature - Knight", "2", "2", Alpha, "Rare", "", "", "1.00"},
};
const QList<QStringList> betaCards = {
    {"2001", "Sample Knight", "{1}{B}", "Creature - Knight", "2", "1", Beta, "Common", "", "", "0.30"},
    {"2002", "Sample Bolt", "{R}", "Instant", "", "", Beta, "Common", "", "", "0.50"},
};

// Header of the collection files these tests write; a file the store writes whole also starts with
// it, even one that began otherwise, as addFromDatabaseGrid shows.
const QByteArray Header("VellumTrove\n#Fileversion 0.02\n");

// Shorthands for the collection window, its grid and its tree, read at each call so they always
// reach the running fixture's window.
TFormCollectie *win() { return FormCollectie; }
StringGrid *grid() { return FormCollectie->StringGrid1; }
QTreeWidget *tree() { return FormCollectie->TreeView1; }

// Grid rows from 1 on as id, 'x', count, e.g. "1001x4".
QStringList gridRows()
{
    QStringList out;
    for (int r = 1; r < grid()->RowCount(); ++r)
        out << grid()->cell(TFormCollectie::ColId, r) + QLatin1Char('x') + grid()->cell(TFormCollectie::ColCount, r);
    return out;
}

// Texts of a node's children; a null node, as nodeAt returns for a missing path, gives an empty
// list.
QStringList childTexts(QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; node && i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

QStringList topTexts()
{
    QStringList out;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        out << tree()->topLevelItem(i)->text(0);
    return out;
}

// Finds a tree node by its texts: the first names the collection, and each next one a child of the
// node found so far. A missing step yields nullptr, and of children with the same text the last
// one is taken.
QTreeWidgetItem *nodeAt(const QStringList &path)
{
    QTreeWidgetItem *n = win()->findCollectionNode(path.value(0));
    for (int i = 1; n && i < path.size(); ++i) {
        QTreeWidgetItem *next = nullptr;
        for (int c = 0; c < n->childCount(); ++c)
            if (n->child(c)->text(0) == path[i])
                next = n->child(c);
        n = next;
    }
    return n;
}

// Selects the node and calls the click handler directly. A failed QVERIFY here ends only this
// helper, so the caller keeps running with the failure recorded.
void click(const QStringList &path)
{
    QTreeWidgetItem *n = nodeAt(path);
    QVERIFY2(n, qPrintable(path.join(QLatin1Char('>'))));
    tree()->setCurrentItem(n);
    win()->TreeView1Click();
}

// rowOfId must give 1 or more, since card rows start at 1.
void selectRowOf(const QString &id)
{
    const int r = win()->rowOfId(id);
    QVERIFY2(r > 0, qPrintable(id));
    grid()->setRow(r);
}

// Selects `id` in the database grid and chooses "Add to Collection".
void addFromDatabase(const QString &id)
{
    // Column 10 of the database grid is searched for the id, and the menu item must be enabled
    // before it is triggered, as it would be for a user.
    StringGrid *db = FormDB->StringGrid1;
    for (int r = 1; r < db->RowCount(); ++r)
        if (db->cell(10, r) == id) {
            db->setRow(r);
            QVERIFY(Form1->MenuItemAddToCollection->isEnabled());
            Form1->MenuItemAddToCollection->trigger();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("not listed: ") + id));
}

// Copies in the collection and distinct cards, joined by a space; the second label ends in ')', so
// a collection of 4 Elves reads "4 1)".
QString counters()
{
    return win()->LabelKaartenInVerzameling->text() + QLatin1Char(' ') + win()->LabelDifferentCards2->text();
}

// Runs `action`, which opens a modal dialog, and `inside` once the dialog is
// up, with the event loop running.
void whileModal(const std::function<void()> &action, const std::function<void()> &inside)
{
    // The timer is queued before action runs; action's modal exec spins an event loop that fires
    // it while the dialog is up. If inside leaves the same dialog open it is rejected so action
    // can return, and ran shows the timer fired during action.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        inside();
        ran = true;
        if (QApplication::activeModalWidget() == modal)
            static_cast<QDialog *>(modal)->reject();
    });
    action();
    QVERIFY(ran);
}
} // namespace

// Each test calls start with its own collections; cleanup tears the program down before the data
// root it reads.
class TestCollectionWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startLoadsFirstCollection();
    void views_data();
    void views();
    void setsNodeAddedOnce();
    void addFromDatabaseGrid();
    void addNewCardListedOnlyInMatchingView_data();
    void addNewCardListedOnlyInMatchingView();
    void damagedCollectionRefusesChanges();
    void deleteCardRecounts();
    void keyboard();
    void editCardDialog_data();
    void editCardDialog();
    void editCardDeckModes();
    void countEditorKeepsLargeCounts_data();
    void countEditorKeepsLargeCounts();
    void newCollection();
    void newCollectionRefused_data();
    void newCollectionRefused();
    void renameCollection_data();
    void renameCollection();
    void removeCollection_data();
    void removeCollection();
    void removeOnlyCollection();
    void exportAndImportFromMenu();

private:
    std::unique_ptr<TestDataRoot> m_root;
    std::unique_ptr<AppFixture> m_app;
    // Bytes of a collection file; an unreadable one reads as "<missing>", unlike any expected
    // content.
    QByteArray fileOf(const QString &name) const
    {
        QFile f(m_root->file(QStringLiteral("Collections/") + name + QStringLiteral(".mgc")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void start(const QMap<QString, QByteArray> &collections);
};

void TestCollectionWindow::initTestCase() {}

// Only the sets are written here; the collections differ per test and are written by start.
void TestCollectionWindow::init()
{
    m_root = std::make_unique<TestDataRoot>();
    m_root->addManaPictures();
    m_root->addSet(SetList::fileFormOf(Alpha), alphaCards);
    m_root->addSet(SetList::fileFormOf(Beta), betaCards);
}

void TestCollectionWindow::start(const QMap<QString, QByteArray> &collections)
{
    // The collection files must exist before AppFixture starts, since the tree lists them right
    // after start.
    for (auto it = collections.begin(); it != collections.end(); ++it)
        m_root->write(QStringLiteral("Collections/") + it.key() + QStringLiteral(".mgc"), it.value());
    m_app = std::make_unique<AppFixture>(*m_root);
    // The database grid lists both sets.
    for (int i = 0; i < SetList::count(); ++i)
        if (QCheckBox *b = FormPrefs->setCheckBox(i))
            b->setChecked(SetList::displayForms().at(i) == Alpha || SetList::displayForms().at(i) == Beta);
    // Ladensets refills the database grid after the boxes above are set, so it lists the cards of
    // the ticked sets; an index with no box is skipped.
    Form1->Ladensets();
}

void TestCollectionWindow::cleanup()
{
    // The program goes first, while its data root still exists.
    m_app.reset();
    m_root.reset();
}

void TestCollectionWindow::startLoadsFirstCollection()
{
    // Binder is written first, but the tree sorts by name, so Attic comes first and is the
    // collection loaded at start.
    start({{"Binder", Header + "\n[1003\n2\nSample Duo\n\n[2001\n1\nSample Knight\n"},
           {"Attic", Header + "\n[1001\n4\nSample Elf\n"}});
    QCOMPARE(topTexts(), (QStringList{"Attic", "Binder"}));
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Attic"));
    QCOMPARE(gridRows(), QStringList{"1001x4"});
    // 4 copies of one distinct card.
    QCOMPARE(counters(), QStringLiteral("4 1)"));
    QCOMPARE(win()->LabelGeladenCollectie->text(), QStringLiteral("Attic"));
    QCOMPARE(Form1->MenuItemAddToCollection->text(), QStringLiteral("Add to \"Attic\""));
    QCOMPARE(childTexts(nodeAt({"Attic"})), (QStringList{"Color", "Sets"}));
    // The colour nodes keep this fixed order, not alphabetical; Sets lists only Alpha, the set of
    // Attic's one card.
    QCOMPARE(childTexts(nodeAt({"Attic", "Color"})),
             (QStringList{"Black", "Blue", "Green", "Red", "White", "Multi Color", "Colorless"}));
    QCOMPARE(childTexts(nodeAt({"Attic", "Sets"})), QStringList{Alpha});
    // The row's cells in the collection layout.
    QCOMPARE(grid()->cell(TFormCollectie::ColName, 1), QStringLiteral("Sample Elf"));
    QCOMPARE(grid()->cell(TFormCollectie::ColPS, 1), QStringLiteral("1 / 1"));
    QCOMPARE(grid()->cell(TFormCollectie::ColColor, 1), QStringLiteral("Green"));
    QCOMPARE(grid()->cell(TFormCollectie::ColValue, 1), QStringLiteral("0.10"));
    // The cost cell holds no text, but costOfRow still returns the cost for the row.
    QVERIFY(grid()->cell(TFormCollectie::ColCost, 1).isEmpty());
    QCOMPARE(win()->costOfRow(1), QStringLiteral("{G}"));
}

void TestCollectionWindow::views_data()
{
    QTest::addColumn<QStringList>("node");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("value");   // count × value of the rows shown
    // Each value is the sum of count × price over the rows shown: Black lists the Duo, 2 × 1.00,
    // and the Knight, 1 × 0.30, giving 2.30.
    QTest::newRow("Black of another collection loads it")
        << QStringList{"Binder", "Color", "Black"} << QStringList{"1003x2", "2001x1"} << "2.30";
    // The Duo, {W}{B}, is listed under White and under Multi Color, each time at 2 × 1.00 = 2.00;
    // the Golem, {4}, is the only colourless card.
    QTest::newRow("White") << QStringList{"Binder", "Color", "White"} << QStringList{"1003x2"} << "2.00";
    QTest::newRow("Multi Color") << QStringList{"Binder", "Color", "Multi Color"} << QStringList{"1003x2"} << "2.00";
    QTest::newRow("Colorless") << QStringList{"Binder", "Color", "Colorless"} << QStringList{"1002x1"} << "0.20";
    QTest::newRow("set") << QStringList{"Binder", "Sets", Beta} << QStringList{"2001x1"} << "0.30";
    // The card the catalogue does not know has no value.
    QTest::newRow("collection") << QStringList{"Binder"} << QStringList{"1003x2", "2001x1", "1002x1", "5555x2"} << "2.50";
}

void TestCollectionWindow::views()
{
    QFETCH(QStringList, node);
    QFETCH(QStringList, rows);
    QFETCH(QString, value);
    // Attic is loaded at start, so clicking a node of Binder must load Binder first.
    start({{"Attic", Header + "\n[1001\n4\nSample Elf\n"},
           {"Binder", Header + "\n[1003\n2\nSample Duo\n\n[2001\n1\nSample Knight\n\n[1002\n1\nSample Golem\n"
                               "\n[5555\n2\nA Card Of Another Set\n"}});
    // The set nodes exist once the collection is loaded.
    click({"Binder", "Color"});
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Binder"));
    click(node);
    QCOMPARE(gridRows(), rows);
    // The counters cover the whole collection whatever the view: 2 + 1 + 1 + 2 = 6 copies of 4
    // distinct cards.
    QCOMPARE(counters(), QStringLiteral("6 4)"));
    QCOMPARE(win()->LabelValue->text(), QStringLiteral("Value shown: ") + value);
    if (node.size() == 1) {
        // A card the catalogue does not know shows the name from the file.
        const int r = win()->rowOfId(QStringLiteral("5555"));
        QCOMPARE(grid()->cell(TFormCollectie::ColName, r), QStringLiteral("A Card Of Another Set"));
        QVERIFY(grid()->cell(TFormCollectie::ColSet, r).isEmpty());
    }
}

void TestCollectionWindow::setsNodeAddedOnce()
{
    start({{"Attic", Header + "\n[1001\n4\nSample Elf\n\n[2002\n1\nSample Bolt\n"}});
    // Switching between a colour view and the collection twice must not add Color, Sets or set
    // nodes again; Sets holds Alpha and Beta, for the Elf and the Bolt.
    click({"Attic", "Color", "Red"});
    click({"Attic"});
    click({"Attic", "Color", "Red"});
    click({"Attic"});
    QCOMPARE(childTexts(nodeAt({"Attic"})), (QStringList{"Color", "Sets"}));
    QCOMPARE(childTexts(nodeAt({"Attic", "Sets"})), (QStringList{Alpha, Beta}));
    // A new card of a present set adds no set node; of a new set, one.
    addFromDatabase(QStringLiteral("1002"));
    QCOMPARE(childTexts(nodeAt({"Attic", "Sets"})), (QStringList{Alpha, Beta}));
}

void TestCollectionWindow::addFromDatabaseGrid()
{
    // Attic holds no record, so its Sets node starts empty.
    start({{"Attic", QByteArray("#VellumTrove\n#Fileversion 0.02\n")}});
    QCOMPARE(childTexts(nodeAt({"Attic", "Sets"})), QStringList());
    addFromDatabase(QStringLiteral("2001"));
    // A first copy is appended after the file's bytes as they were.
    QCOMPARE(fileOf("Attic"), QByteArray("#VellumTrove\n#Fileversion 0.02\n\n[2001\n1\nSample Knight\n"));
    QCOMPARE(gridRows(), QStringList{"2001x1"});
    QCOMPARE(childTexts(nodeAt({"Attic", "Sets"})), QStringList{Beta});
    addFromDatabase(QStringLiteral("2001"));
    // A second copy raises the count; the file is then written whole and starts with Header.
    QCOMPARE(gridRows(), QStringList{"2001x2"});
    QCOMPARE(fileOf("Attic"), Header + "\n[2001\n2\nSample Knight\n");
    QCOMPARE(counters(), QStringLiteral("2 1)"));
}

void TestCollectionWindow::addNewCardListedOnlyInMatchingView_data()
{
    QTest::addColumn<QStringList>("node");
    QTest::addColumn<bool>("listed");
    // The Duo, {W}{B}, must join the current view only where that view lists its colours, its set
    // or the whole collection.
    QTest::newRow("Black lists a White/Black card") << QStringList{"Attic", "Color", "Black"} << true;
    QTest::newRow("Multi Color") << QStringList{"Attic", "Color", "Multi Color"} << true;
    QTest::newRow("Green") << QStringList{"Attic", "Color", "Green"} << false;
    QTest::newRow("its set") << QStringList{"Attic", "Sets", Alpha} << true;
    QTest::newRow("collection") << QStringList{"Attic"} << true;
}

void TestCollectionWindow::addNewCardListedOnlyInMatchingView()
{
    QFETCH(QStringList, node);
    QFETCH(bool, listed);
    start({{"Attic", Header + "\n[1001\n4\nSample Elf\n"}});
    click(node);
    const QStringList before = gridRows();
    addFromDatabase(QStringLiteral("1003"));
    // The counters count it either way: 4 Elves + 1 Duo = 5 copies of 2 cards.
    QCOMPARE(gridRows(), listed ? before + QStringList{"1003x1"} : before);
    QCOMPARE(counters(), QStringLiteral("5 2)"));
}

void TestCollectionWindow::damagedCollectionRefusesChanges()
{
    const QByteArray damaged = Header + "\n[1001\n4\nSample Elf\n\n[1002\nfour\nSample Golem\n\n[2001\n1\nK\n";
    start({{"Attic", damaged}});
    // Reported with its file and line; the cards before the fault listed.
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    const QString text = TFormWarning::shownMessages().first().text;
    QVERIFY2(text.contains(QStringLiteral("Attic.mgc")) && text.contains(QStringLiteral("line 9")), qPrintable(text));
    // Only the Elf, read before the fault, is listed; the Knight after it is not.
    QCOMPARE(gridRows(), QStringList{"1001x4"});

    // Adding a new card, adding a present one and deleting one are each refused: the damaged file
    // keeps every byte, the grid is unchanged, and each refusal adds a warning naming Attic, 1 + 3
    // = 4 in all.
    addFromDatabase(QStringLiteral("2002"));
    addFromDatabase(QStringLiteral("1001"));
    selectRowOf(QStringLiteral("1001"));
    win()->MenuItemDeleteCardClick();
    QCOMPARE(fileOf("Attic"), damaged);
    QCOMPARE(gridRows(), QStringList{"1001x4"});
    QCOMPARE(TFormWarning::shownMessages().size(), 4);
    QVERIFY(TFormWarning::shownMessages().last().text.contains(QStringLiteral("Attic")));

    // Mended, and the collection chosen again: read whole, changes allowed.
    m_root->write(QStringLiteral("Collections/Attic.mgc"), QByteArray(damaged).replace("four", "4"));
    // Choosing the loaded collection through TreeView1Click leaves the grid as it was; only the
    // tree's itemClicked signal reads the mended file again, now with all three records.
    click({"Attic"});
    QCOMPARE(gridRows(), QStringList{"1001x4"});
    emit tree()->itemClicked(nodeAt({"Attic"}), 0);
    QCOMPARE(gridRows(), (QStringList{"1001x4", "1002x4", "2001x1"}));
    addFromDatabase(QStringLiteral("2002"));
    // Changes are accepted again, and the Bolt goes to the end of the file.
    QVERIFY(fileOf("Attic").endsWith("\n[2002\n1\nSample Bolt\n"));
}

void TestCollectionWindow::deleteCardRecounts()
{
    start({{"Attic", Header + "\n[1001\n3\nSample Elf\n\n[2001\n2\nSample Knight\n"}});
    selectRowOf(QStringLiteral("1001"));
    // Deleting removes the row, the record and its copies from the counters.
    win()->MenuItemDeleteCardClick();
    QCOMPARE(gridRows(), QStringList{"2001x2"});
    QCOMPARE(fileOf("Attic"), Header + "\n[2001\n2\nSample Knight\n");
    QCOMPARE(counters(), QStringLiteral("2 1)"));
    selectRowOf(QStringLiteral("2001"));
    win()->MenuItemDeleteCardClick();
    // With the last card deleted the file is the header alone.
    QCOMPARE(fileOf("Attic"), Header);
    QCOMPARE(counters(), QStringLiteral("0 0)"));
    // Nothing left to act on.
    win()->MenuItemDeleteCardClick();
    // Neither call is checked: with no card row left they must return, which is all that is tested
    // here.
    win()->MenuItemEditCardClick();
}

// The Delete key in the grid deletes the card as "Delete Card" does; Enter
// on a tree node opens it as a click does.
void TestCollectionWindow::keyboard()
{
    start({{"Attic", Header + "\n[1001\n3\nSample Elf\n\n[2001\n2\nSample Knight\n"}});
    // The window is made active so the key presses below reach the focused widget.
    win()->activateWindow();
    QApplication::setActiveWindow(win());
    selectRowOf(QStringLiteral("1001"));
    grid()->setFocus();
    QTRY_VERIFY(grid()->hasFocus());
    QTest::keyClick(grid(), Qt::Key_Delete);
    QCOMPARE(gridRows(), QStringList{"2001x2"});
    QCOMPARE(fileOf("Attic"), Header + "\n[2001\n2\nSample Knight\n");
    QCOMPARE(counters(), QStringLiteral("2 1)"));

    QTreeWidgetItem *colour = nodeAt({"Attic", "Color"});
    QVERIFY(colour);
    tree()->setCurrentItem(colour);
    tree()->setFocus();
    QTRY_VERIFY(tree()->hasFocus());
    const bool wasOpen = colour->isExpanded();
    // Return toggles the node open or shut and keypad Enter toggles it back, so both keys act as a
    // click does.
    QTest::keyClick(tree(), Qt::Key_Return);
    QCOMPARE(colour->isExpanded(), !wasOpen);
    QTest::keyClick(tree(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(colour->isExpanded(), wasOpen);
}

void TestCollectionWindow::editCardDialog_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("counters");
    QTest::addColumn<QString>("shown");   // the value as the grid shows it
    QTest::addColumn<QString>("total");   // the window's value of the view
    // The Elf at 7 × 3.25 = 22.75 plus the Knight's 2 × 0.30 = 0.60 gives 23.35; a price other
    // than the catalogue's is written as a "#Value" line after the name.
    QTest::newRow("count and value") << 7 << "3.25" << QStringList{"1001x7", "2001x2"}
                                     << QByteArray("\n[1001\n7\nSample Elf\n#Value 3.25\n\n[2001\n2\nSample Knight\n")
                                     << "9 2)" << "3.25" << "23.35";
    // Count 0 removes the Elf's record, leaving the Knight's 0.60; no value cell is checked then.
    QTest::newRow("to 0 removes the card") << 0 << "0.10" << QStringList{"2001x2"}
                                           << QByteArray("\n[2001\n2\nSample Knight\n") << "2 1)" << "" << "0.60";
    // The price is read as 1.50 and stored with a point: 2 × 1.50 + 0.60 = 3.60.
    QTest::newRow("decimal comma and euro sign") << 2 << "1,50 €" << QStringList{"1001x2", "2001x2"}
                                                 << QByteArray("\n[1001\n2\nSample Elf\n#Value 1.50\n\n[2001\n2\nSample Knight\n")
                                                 << "4 2)" << "1.50" << "3.60";
    // $0.10 equals the catalogue price, so no "#Value" line is written: 3 × 0.10 + 0.60 = 0.90.
    QTest::newRow("dollar sign") << 3 << "$0.10" << QStringList{"1001x3", "2001x2"}
                                 << QByteArray("\n[1001\n3\nSample Elf\n\n[2001\n2\nSample Knight\n") << "5 2)"
                                 << "0.10" << "0.90";
}

void TestCollectionWindow::editCardDialog()
{
    QFETCH(int, count);
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, file);
    QFETCH(QString, counters);
    QFETCH(QString, shown);
    QFETCH(QString, total);
    start({{"Attic", Header + "\n[1001\n3\nSample Elf\n\n[2001\n2\nSample Knight\n"}});
    // Before the edit, 3 Elves at 0.10 and 2 Knights at 0.30 give 0.90.
    QCOMPARE(win()->LabelValue->text(), QStringLiteral("Value shown: 0.90"));
    selectRowOf(QStringLiteral("1001"));
    // The dialog opens filled from the selected Elf; Button2 saves and closes it.
    whileModal([] { win()->MenuItemEditCardClick(); },
               [&] {
                   TFormEditCard *d = FormEditCard;
                   QCOMPARE(d->LabelCardName->text(), QStringLiteral("Sample Elf"));
                   QCOMPARE(d->LabelCardType->text(), QStringLiteral("Creature - Elf"));
                   QCOMPARE(d->LabelNumberOfCards->text(), QStringLiteral("Number of cards in collection:"));
                   QCOMPARE(d->SpinEdit1->value(), 3);
                   QCOMPARE(d->EditValue->text(), QStringLiteral("0.10"));
                   QVERIFY(d->EditValue->isVisible());
                   d->SpinEdit1->setValue(count);
                   d->EditValue->setText(value);
                   d->Button2->click();
                   QVERIFY(!d->isVisible());
               });
    QCOMPARE(gridRows(), rows);
    QCOMPARE(fileOf("Attic"), Header + file);
    // The leading :: reaches the helper, which the local counters string hides.
    QCOMPARE(::counters(), counters);
    if (count > 0)
        QCOMPARE(grid()->cell(TFormCollectie::ColValue, win()->rowOfId(QStringLiteral("1001"))), shown);
    QCOMPARE(win()->LabelValue->text(), QStringLiteral("Value shown: ") + total);

    // What is no price is refused with a message; the dialog stays open
    // and nothing changes.
    const QByteArray before = fileOf("Attic");
    selectRowOf(QStringLiteral("2001"));
    whileModal([] { win()->MenuItemEditCardClick(); },
               [&] {
                   TFormEditCard *d = FormEditCard;
                   d->SpinEdit1->setValue(9);
                   d->EditValue->setText(QStringLiteral("cheap"));
                   d->Button2->click();
                   QVERIFY(d->isVisible());
                   QVERIFY(TFormWarning::shownMessages().last().text.contains(QStringLiteral("\"cheap\" is not a price")));
                   // Button1 closes the dialog without saving, so the file and the value stay as
                   // they were after the first edit.
                   d->Button1->click();
               });
    QCOMPARE(fileOf("Attic"), before);
    QCOMPARE(win()->LabelValue->text(), QStringLiteral("Value shown: ") + total);
}

void TestCollectionWindow::editCardDeckModes()
{
    start({{"Attic", Header}});
    TFormEditCard *d = FormEditCard;
    QList<QList<int>> saved;
    // The hook records each save as mode, old count and new count instead of writing a deck; the
    // expected triples show MainDeckCard saved as 2 and SideboardCard as 3.
    d->setDeckSave([&](int mode, int oldCount, int newCount) { saved.append({mode, oldCount, newCount}); });

    // Main deck, 5 copies: the four-copies question; NO keeps the dialog open.
    d->prepareDeckCard(TFormEditCard::MainDeckCard, QStringLiteral("Sample Elf"), QStringLiteral("Creature - Elf"), 2);
    d->FormShow();
    QCOMPARE(d->LabelNumberOfCards->text(), QStringLiteral("Number of cards in your deck:"));
    QVERIFY(d->EditValue->isHidden());
    d->SpinEdit1->setValue(5);
    // setNextAnswers queues the answers the next questions get: false keeps the dialog open and
    // saves nothing, and true then saves 2 → 5.
    TFormWarning::setNextAnswers({false});
    d->Button2Click();
    QVERIFY(saved.isEmpty());
    QVERIFY(TFormWarning::shownMessages().last().text.contains(QStringLiteral("more than 4 cards")));
    TFormWarning::setNextAnswers({true});
    d->Button2Click();
    QCOMPARE(saved, (QList<QList<int>>{{2, 2, 5}}));

    // A deck card has no value, and 0 takes it out of the deck, not out of
    // the collection.
    QVERIFY(d->Label3->isHidden());
    QVERIFY(!d->Label2->text().contains(QStringLiteral("own")));
    QCOMPARE(d->Label4->text(), QStringLiteral("Bringing the total to '0' will remove the Card from your deck."));

    // A basic land asks nothing, however many copies.
    const int asked = TFormWarning::shownMessages().size();
    // A basic land at 12 copies is saved without a question, as {2, 9, 12}.
    d->prepareDeckCard(TFormEditCard::MainDeckCard, QStringLiteral("Forest"), QStringLiteral("Basic Land - Forest"), 9);
    d->SpinEdit1->setValue(12);
    d->Button2Click();
    QCOMPARE(TFormWarning::shownMessages().size(), asked);

    // The sideboard asks too, counting the copies in the main deck: 2 here and
    // 3 there.
    d->prepareDeckCard(TFormEditCard::SideboardCard, QStringLiteral("Sample Elf"), QStringLiteral("Creature"), 1, 3);
    d->FormShow();
    QCOMPARE(d->LabelNumberOfCards->text(), QStringLiteral("Number of cards in your sideboard:"));
    QCOMPARE(d->Label4->text(), QStringLiteral("Bringing the total to '0' will remove the Card from your sideboard."));
    // Two in the sideboard and three in the main deck make 5, over four, so the question comes
    // once; answered yes, it saves 1 → 2.
    d->SpinEdit1->setValue(2);
    TFormWarning::setNextAnswers({true});
    d->Button2Click();
    QCOMPARE(TFormWarning::shownMessages().size(), asked + 1);
    QCOMPARE(saved, (QList<QList<int>>{{2, 2, 5}, {2, 9, 12}, {3, 1, 2}}));

    // Back on a collection card the collection's texts return.
    TKaart k;
    k.Id = QStringLiteral("1001");
    k.Count = 3;
    // prepareCollectionCard switches the dialog back from deck mode, and FormShow then restores
    // the value row and the collection texts.
    d->prepareCollectionCard(k);
    d->FormShow();
    QVERIFY(!d->Label3->isHidden());
    QCOMPARE(d->Label2->text(), QStringLiteral("Change the number of cards you own of this particular Card."));
    QCOMPARE(d->Label4->text(), QStringLiteral("Bringing the total to '0' will remove the Card from your collection."));
}

// Counts up to the files' limit reach the editor unchanged, and Save without
// a change writes the count the file held.
void TestCollectionWindow::countEditorKeepsLargeCounts_data()
{
    // 1000000 is the files' limit; a row with a typed count replaces the shown text with those
    // digits before Save.
    QTest::addColumn<int>("inFile");
    QTest::addColumn<int>("typed");   // -1: the count is left as shown
    QTest::addColumn<int>("saved");
    QTest::newRow("600 left alone") << 600 << -1 << 600;
    QTest::newRow("the limit left alone") << 1000000 << -1 << 1000000;
    QTest::newRow("raised to the limit") << 3 << 1000000 << 1000000;
    QTest::newRow("600 lowered") << 600 << 599 << 599;
}

void TestCollectionWindow::countEditorKeepsLargeCounts()
{
    QFETCH(int, inFile);
    QFETCH(int, typed);
    QFETCH(int, saved);
    // Attic holds the Elf at the row's count.
    start({{"Attic", Header + "\n[1001\n" + QByteArray::number(inFile) + "\nSample Elf\n"}});
    selectRowOf(QStringLiteral("1001"));
    int shown = -1;
    whileModal([] { win()->MenuItemEditCardClick(); },
               [&] {
                   shown = FormEditCard->SpinEdit1->value();
                   if (typed >= 0) {
                       // selectAll makes the typed digits replace the shown count, so 600 becomes
                       // 599 rather than 600599.
                       FormEditCard->SpinEdit1->selectAll();
                       QTest::keyClicks(FormEditCard->SpinEdit1, QString::number(typed));
                   }
                   FormEditCard->Button2->click();
               });
    // The editor showed the file's count unclipped, and Save wrote the typed count or, when none
    // was typed, that same count.
    QCOMPARE(shown, inFile);
    QCOMPARE(fileOf("Attic"), Header + "\n[1001\n" + QByteArray::number(saved) + "\nSample Elf\n");
}

void TestCollectionWindow::newCollection()
{
    start({{"Attic", Header + "\n[1001\n3\nSample Elf\n"}});
    // MenuItem5 opens the new-collection dialog; Return in the name field saves and closes it.
    whileModal([] { Form1->MenuItem5->trigger(); },
               [] {
                   QCOMPARE(FormNewCollection->EditName->text(), QString());
                   // The file is written at once: no label may say otherwise.
                   for (const QLabel *l : FormNewCollection->findChildren<QLabel *>())
                       QVERIFY2(!l->isVisible() || !l->text().contains(QStringLiteral("not be saved")),
                                qPrintable(l->text()));
                   QTest::keyClicks(FormNewCollection->EditName, QStringLiteral("Trade Binder"));
                   QTest::keyClick(FormNewCollection->EditName, Qt::Key_Return);
                   QVERIFY(!FormNewCollection->isVisible());
               });
    // The new file gets a header and no records; it is placed at the top of the tree above Attic
    // and loaded, with no rows and counters reading 0 0).
    QCOMPARE(fileOf("Trade Binder"), QByteArray("#VellumTrove\n#Fileversion 0.02\n"));
    QCOMPARE(topTexts(), (QStringList{"Trade Binder", "Attic"}));
    QCOMPARE(childTexts(nodeAt({"Trade Binder"})), (QStringList{"Color", "Sets"}));
    QCOMPARE(childTexts(nodeAt({"Trade Binder", "Color"})).size(), 7);
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Trade Binder"));
    QCOMPARE(App().AantalVerzamelingen, 2);
    QCOMPARE(gridRows(), QStringList());
    QCOMPARE(counters(), QStringLiteral("0 0)"));
    // Adds now go to the new collection only, and Attic keeps its bytes.
    addFromDatabase(QStringLiteral("1002"));
    QCOMPARE(fileOf("Trade Binder"), QByteArray("#VellumTrove\n#Fileversion 0.02\n\n[1002\n1\nSample Golem\n"));
    QCOMPARE(fileOf("Attic"), Header + "\n[1001\n3\nSample Elf\n");
}

void TestCollectionWindow::newCollectionRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << "" << "Please fill in a name.";
    QTest::newRow("taken") << "Binder" << "Name already taken. Please change the name of your collection";
    QTest::newRow("slash") << "a/b" << "A collection name cannot contain \"/\" or \"\\\".";
    QTest::newRow("dot dot") << ".." << "\"..\" cannot be used as the name of a collection.";
    QTest::newRow("hidden") << ".hidden" << "A collection name cannot begin with \".\".";
}

void TestCollectionWindow::newCollectionRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    start({{"Attic", Header + "\n[1001\n3\nSample Elf\n"}, {"Binder", Header + "\n[2001\n1\nK\n"}});
    const QStringList files = QDir(m_root->file(QStringLiteral("Collections"))).entryList(QDir::Files);
    // The dialog is shown and saved without a modal loop, so LabelError can be read at once.
    FormNewCollection->FormShow();
    FormNewCollection->EditName->setText(name);
    FormNewCollection->ButtonSaveClick();
    QCOMPARE(FormNewCollection->LabelError->text(), error);
    // A refused name creates no file, changes no tree node and leaves Binder's bytes alone.
    QCOMPARE(QDir(m_root->file(QStringLiteral("Collections"))).entryList(QDir::Files), files);
    QCOMPARE(topTexts(), (QStringList{"Attic", "Binder"}));
    QCOMPARE(fileOf("Binder"), Header + "\n[2001\n1\nK\n");
    // A taken name shows that collection behind the dialog.
    QCOMPARE(App().GeladenVerzameling, name == QLatin1String("Binder") ? name : QStringLiteral("Attic"));
}

void TestCollectionWindow::renameCollection_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("new name") << "Zoo" << true;
    QTest::newRow("existing") << "Attic" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "x/y" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("hidden") << ".Zoo" << false;
}

void TestCollectionWindow::renameCollection()
{
    QFETCH(QString, newName);
    QFETCH(bool, renamed);
    const QByteArray binder = Header + "\n[2001\n1\nSample Knight\n";
    const QByteArray attic = Header + "\n[1001\n3\nSample Elf\n";
    start({{"Attic", attic}, {"Binder", binder}});
    // Clicking a Binder node loads Binder, the collection the rename acts on.
    click({"Binder", "Color", "Black"});
    Form1->MenuItemRenameCollection->trigger();
    // The rename opens an editor inside the tree's viewport, filled with the current name.
    auto *line = tree()->viewport()->findChild<QLineEdit *>();
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("Binder"));
    line->setText(newName);
    QTest::keyClick(line, Qt::Key_Return);
    // The editor hands its text over from the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(fileOf("Attic"), attic);
    // Attic is never touched. A new name moves Binder's file and its tree node, which sorts after
    // Attic, and the loaded name follows; a refused one keeps everything and shows one warning.
    if (renamed) {
        QCOMPARE(fileOf(newName), binder);
        QVERIFY(!QFile::exists(m_root->file(QStringLiteral("Collections/Binder.mgc"))));
        QCOMPARE(topTexts(), (QStringList{"Attic", newName}));
        QCOMPARE(App().GeladenVerzameling, newName);
        QCOMPARE(win()->LabelGeladenCollectie->text(), newName);
        // Later changes go to the renamed file.
        addFromDatabase(QStringLiteral("1002"));
        QVERIFY(fileOf(newName).endsWith("\n[1002\n1\nSample Golem\n"));
        QCOMPARE(TFormWarning::shownMessages().size(), 0);
    } else {
        QCOMPARE(fileOf("Binder"), binder);
        QCOMPARE(topTexts(), (QStringList{"Attic", "Binder"}));
        QCOMPARE(App().GeladenVerzameling, QStringLiteral("Binder"));
        QCOMPARE(TFormWarning::shownMessages().size(), 1);
    }
    // Either way the folder holds two files: nothing copied and nothing lost.
    QCOMPARE(QDir(m_root->file(QStringLiteral("Collections"))).entryList(QDir::Files).size(), 2);
}

void TestCollectionWindow::removeCollection_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("YES") << true;
    QTest::newRow("NO") << false;
}

void TestCollectionWindow::removeCollection()
{
    QFETCH(bool, yes);
    start({{"Attic", Header + "\n[1001\n3\nSample Elf\n"}, {"Binder", Header + "\n[2001\n1\nSample Knight\n"}});
    // Clicking Binder and then its Sets node leaves Binder loaded, and the delete below asks about
    // Binder.
    click({"Binder"});
    click({"Binder", "Sets"});
    // The queued answer replies to the confirmation; its title, text and both button captions are
    // recorded and checked below.
    TFormWarning::setNextAnswers({yes});
    Form1->MenuItemDeleteCollectie->trigger();
    const auto &shown = TFormWarning::shownMessages().last();
    QCOMPARE(shown.title, QStringLiteral("You are about to delete a Collection.\rBe sure the choosen collection is "
                                         "the one you want to erase."));
    QCOMPARE(shown.text, QStringLiteral("Are you sure you want to delete this collection: \r\"Binder\""));
    QCOMPARE(shown.caption1 + shown.caption2, QStringLiteral("YESNO"));
    if (yes) {
        // On YES the file goes and Attic, the one left, is loaded; on NO everything stays and
        // Binder remains loaded.
        QVERIFY(!QFile::exists(m_root->file(QStringLiteral("Collections/Binder.mgc"))));
        QCOMPARE(topTexts(), QStringList{"Attic"});
        QCOMPARE(App().GeladenVerzameling, QStringLiteral("Attic"));
        QCOMPARE(gridRows(), QStringList{"1001x3"});
        QCOMPARE(App().AantalVerzamelingen, 1);
    } else {
        QCOMPARE(fileOf("Binder"), Header + "\n[2001\n1\nSample Knight\n");
        QCOMPARE(topTexts(), (QStringList{"Attic", "Binder"}));
        QCOMPARE(App().GeladenVerzameling, QStringLiteral("Binder"));
    }
    QCOMPARE(fileOf("Attic"), Header + "\n[1001\n3\nSample Elf\n");
}

void TestCollectionWindow::removeOnlyCollection()
{
    start({{"Attic", Header + "\n[1001\n3\nSample Elf\n"}});
    // Deleting the only collection leaves none loaded: empty tree and grid, zero counters, no
    // name, and the add menu item disabled with its plain text.
    TFormWarning::setNextAnswers({true});
    Form1->MenuItemDeleteCollectie->trigger();
    QCOMPARE(topTexts(), QStringList());
    QVERIFY(App().GeladenVerzameling.isEmpty());
    QCOMPARE(gridRows(), QStringList());
    QCOMPARE(win()->LabelKaartenInVerzameling->text(), QStringLiteral("0"));
    QCOMPARE(win()->LabelDifferentCards2->text(), QStringLiteral("0"));
    QVERIFY(win()->LabelGeladenCollectie->text().isEmpty());
    QVERIFY(!Form1->MenuItemAddToCollection->isEnabled());
    QCOMPARE(Form1->MenuItemAddToCollection->text(), QStringLiteral("Add to Collection"));
    // Nothing is written anywhere by a later add.
    Form1->AddKaartToVerzameling(QStringLiteral("1001"));
    QCOMPARE(QDir(m_root->file(QStringLiteral("Collections"))).entryList(QDir::Files), QStringList());
}

void TestCollectionWindow::exportAndImportFromMenu()
{
    start({{"Attic", Header + "\n[1003\n2\nSample Duo\n\n[4242\n1\nLost Card\n"}});
    const QString csv = m_root->file(QStringLiteral("out/Attic.csv"));
    QDir().mkpath(m_root->file(QStringLiteral("out")));

    // A cancelled dialog writes nothing.
    Messages::setNextFileName(QString());
    Form1->MenuItem15->trigger();
    QVERIFY(!QFile::exists(csv));
    // The CSV holds exactly what CollectionExport::toCsv gives for the loaded cards, the unknown
    // 4242 included.
    Messages::setNextFileName(csv);
    Form1->MenuItem15->trigger();
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), CollectionExport::toCsv(Cards().VerzamelKaart));
    f.close();
    // Without a suffix the workbook gets its own.
    Messages::setNextFileName(m_root->file(QStringLiteral("out/book")));
    Form1->MenuItem14->trigger();
    QFile book(m_root->file(QStringLiteral("out/book.xlsx")));
    QVERIFY(book.open(QIODevice::ReadOnly));
    // The workbook is a zip container, which begins with "PK".
    QVERIFY(book.read(2) == "PK");
    // Never over a collection file.
    Messages::setNextFileName(m_root->file(QStringLiteral("Collections/Attic.mgc")));
    // The export over the collection file is refused with one warning, and the collection keeps
    // its bytes.
    Form1->MenuItem15->trigger();
    QCOMPARE(fileOf("Attic"), Header + "\n[1003\n2\nSample Duo\n\n[4242\n1\nLost Card\n");
    QCOMPARE(TFormWarning::shownMessages().size(), 1);

    // Import: a new collection named after the file, at the top, loaded;
    // the unmatched row told.
    m_root->write(QStringLiteral("out/Trade.csv"),
                  "Qty;Card Name;Set Name\n3;Sample Elf;Limited Edition Alpha\n1;Nobody's Card;Nowhere\n");
    Messages::setNextFileName(m_root->file(QStringLiteral("out/Trade.csv")));
    Form1->MenuItem11->trigger();
    QCOMPARE(topTexts(), (QStringList{"Trade", "Attic"}));
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Trade"));
    QCOMPARE(gridRows(), QStringList{"1001x3"});
    QCOMPARE(App().AantalVerzamelingen, 2);
    QVERIFY2(TFormWarning::shownMessages().last().text.contains(QStringLiteral("row 3: 1, Nobody's Card, Nowhere")),
             qPrintable(TFormWarning::shownMessages().last().text));
    // Our own export back in: the same cards, the unknown id kept.
    QVERIFY(QFile::rename(csv, m_root->file(QStringLiteral("out/Attic Copy.csv"))));
    Messages::setNextFileName(m_root->file(QStringLiteral("out/Attic Copy.csv")));
    Form1->MenuItem11->trigger();
    QCOMPARE(gridRows(), (QStringList{"1003x2", "4242x1"}));
    // A second import under a taken name is refused, nothing overwritten.
    const QByteArray trade = fileOf("Trade");
    Messages::setNextFileName(m_root->file(QStringLiteral("out/Trade.csv")));
    Form1->MenuItem11->trigger();
    QVERIFY(TFormWarning::shownMessages().last().text.contains(QStringLiteral("already a collection")));
    QCOMPARE(fileOf("Trade"), trade);
    QCOMPARE(topTexts(), (QStringList{"Attic Copy", "Trade", "Attic"}));
}

QTEST_MAIN(TestCollectionWindow)
#include "tst_collectionwindow.moc"
