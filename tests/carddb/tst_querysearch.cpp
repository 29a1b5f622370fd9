// Query terms in the search boxes of the database and collection windows:
// the list, the count, the sort arrow and the selection after a query; a
// query that cannot be read changes nothing and says why on a line under
// the box; the "?" help; Up and Down recall the searches of the run.
//
// With VT_SHOT_DIR set, the tests also save pictures of the screen after a
// query, an error and with the help shown (run under Xvfb with
// QT_QPA_PLATFORM=xcb to see the windows as a user does).

#include "app/form1.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/cardlist.h"
#include "carddb/formdb.h"
#include "carddb/setlist.h"
#include "collections/formcollectie.h"
#include "config/formprefs.h"
#include "support/appfixture.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QtTest>

using namespace CardList;

namespace {
const QString Alpha = QStringLiteral("Limited Edition Alpha");
const QString Beta = QStringLiteral("Limited Edition Beta");

// id, name, cost, type, power, toughness, edition, rarity, text, artist, price
const QList<QStringList> alphaCards = {
    {"1001", "Sample Goblin", "{R}", "Creature - Goblin", "1", "1", Alpha, "Common", "Haste", "Ann Ash", "0.10"},
    {"1002", "Sample Goblin Chief", "{2}{R}{R}", "Creature - Goblin", "3", "3", Alpha, "Rare", "", "Bo Berg", "1"},
    {"1003", "Sample Elf", "{G}", "Creature - Elf", "1", "1", Alpha, "Common", "", "Ann Ash", "0.10"},
    {"1004", "Sample Bolt", "{R}", "Instant", "", "", Alpha, "Common", "Deal 3 damage.", "Cy Cole", "0.50"},
};
const QList<QStringList> betaCards = {
    {"2001", "Sample Goblin Scout", "{1}{R}", "Creature - Goblin Scout", "2", "1", Beta, "Uncommon", "", "", "0.2"},
    {"2002", "Sample Angel", "{3}{W}{W}", "Creature - Angel", "4", "4", Beta, "Rare", "Flying", "Ed Eng", "2"},
};

const QByteArray CollectionHeader("VellumTrove\n#Fileversion 0.02\n");

StringGrid *dbGrid() { return FormDB->StringGrid1; }

QStringList ids(StringGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r)
        out << g->cell(col, r);
    return out;
}

void listSets(const QStringList &displayForms)
{
    for (int i = 0; i < SetList::count(); ++i)
        FormPrefs->setCheckBox(i)->setChecked(displayForms.contains(SetList::displayForms().at(i)));
    Form1->Ladensets();
}

void typeAndEnter(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// A picture of the whole screen into VT_SHOT_DIR, when that is set.
void shot(const QString &name)
{
    const QString dir = qEnvironmentVariable("VT_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QCoreApplication::processEvents();
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QPixmap pm = screen->grabWindow(0);
    // The offscreen platform has no desktop to grab: take the windows.
    if (pm.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        pm = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->grab() : FormDB->grab();
    QVERIFY(pm.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}
} // namespace

class TestQuerySearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void databaseQuery_data();
    void databaseQuery();
    void databaseQueryResetsSortAndSelection();
    void databaseErrorChangesNothing_data();
    void databaseErrorChangesNothing();
    void helpListsTheTerms();
    void upAndDownRecallSearches();
    void collectionSearch_data();
    void collectionSearch();
    void collectionErrorAndReturnToView();
    void collectionAddWhileSearchShown();

private:
    TestDataRoot m_root;
    std::unique_ptr<AppFixture> m_app;
};

void TestQuerySearch::initTestCase()
{
    m_root.addManaPictures();
    m_root.addSet(SetList::fileFormOf(Alpha), alphaCards);
    m_root.addSet(SetList::fileFormOf(Beta), betaCards);
    // Binder holds 1001 x2, 1004, 2002 and a card the catalogue does not know.
    m_root.write(QStringLiteral("Collections/Binder.mgc"),
                 CollectionHeader + "\n[1001\n2\nSample Goblin\n\n[1004\n1\nSample Bolt\n\n[2002\n1\nSample Angel\n"
                                    "\n[9999\n1\nLost Goblin\n");
}

void TestQuerySearch::init()
{
    m_app = std::make_unique<AppFixture>(m_root);
    FormPrefs->CB_artist->setChecked(true);
    listSets({Beta});
    FormDB->show();
    if (!FormDB->PanelSearch->isVisible())
        FormDB->LabelSearchActivateClick();
    QVERIFY(QTest::qWaitForWindowExposed(FormDB));
}

void TestQuerySearch::cleanup()
{
    m_app.reset();
}

void TestQuerySearch::databaseQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");   // over every set read, in catalogue order
    QTest::newRow("players' example") << "t:goblin c:r mv<=2" << QStringList{"1001", "2001"};
    QTest::newRow("name and rarity") << "goblin r:r" << QStringList{"1002"};
    QTest::newRow("or with a group") << "(s:leb or a:ash) -t:elf" << QStringList{"1001", "2001", "2002"};
    // A query shows its answer even when it is empty.
    QTest::newRow("no card") << "t:goblin c:w" << QStringList{};
}

void TestQuerySearch::databaseQuery()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    typeAndEnter(FormDB->EditSearch, text);
    QCOMPARE(ids(dbGrid(), ColId), expected);
    QCOMPARE(FormDB->LabelCardsShown->text(), QString::number(expected.size()));
    QVERIFY(!FormDB->LabelSearchError->isVisible());
    if (!expected.isEmpty()) {
        QCOMPARE(dbGrid()->Row(), 1);
        QCOMPARE(Cards().Kaart.Id, expected.first());
    }
    if (text == QLatin1String("t:goblin c:r mv<=2"))
        shot(QStringLiteral("query"));
}

void TestQuerySearch::databaseQueryResetsSortAndSelection()
{
    listSets({Alpha, Beta});
    dbGrid()->sortColumn(ColName);
    dbGrid()->setRow(5);
    QVERIFY(dbGrid()->horizontalHeader()->isSortIndicatorShown());
    typeAndEnter(FormDB->EditSearch, QStringLiteral("t:goblin"));
    QCOMPARE(ids(dbGrid(), ColId), (QStringList{"1001", "1002", "2001"}));
    QVERIFY(!dbGrid()->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(dbGrid()->Row(), 1);
    QVERIFY(dbGrid()->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(Cards().Kaart.Id, QStringLiteral("1001"));
    // The artist column follows the preferences as after the quick search.
    QCOMPARE(dbGrid()->cell(ColArtist, 1), QStringLiteral("Ann Ash"));
}

void TestQuerySearch::databaseErrorChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed parenthesis") << "(t:goblin or t:elf" << "The \"(\" at character 1 is not closed.";
    QTest::newRow("not a number") << "mv<=two" << "\"two\" is not a whole number";
    QTest::newRow("unknown keyword") << "t:elf zz:what" << "Unknown keyword \"zz\"";
}

void TestQuerySearch::databaseErrorChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    typeAndEnter(FormDB->EditSearch, QStringLiteral("sample"));
    dbGrid()->setRow(3);
    const QStringList before = ids(dbGrid(), ColId);
    const QString shown = FormDB->LabelCardsShown->text();
    const QString detailsId = Cards().Kaart.Id;
    const int gridBottom = dbGrid()->geometry().bottom();

    typeAndEnter(FormDB->EditSearch, text);
    QCOMPARE(ids(dbGrid(), ColId), before);
    QCOMPARE(dbGrid()->Row(), 3);
    QCOMPARE(FormDB->LabelCardsShown->text(), shown);
    QCOMPARE(Cards().Kaart.Id, detailsId);
    QVERIFY(FormDB->LabelSearchError->isVisible());
    QVERIFY2(FormDB->LabelSearchError->text().contains(message), qPrintable(FormDB->LabelSearchError->text()));
    // The line sits under the box, inside the panel, and the grid makes room.
    const QRect line = FormDB->LabelSearchError->geometry();
    QVERIFY(line.top() >= FormDB->EditSearch->geometry().bottom());
    QVERIFY(line.bottom() <= FormDB->PanelSearch->height());
    QVERIFY(FormDB->PanelSearch->geometry().top() > dbGrid()->geometry().bottom());
    QVERIFY(dbGrid()->geometry().bottom() < gridBottom);
    // No message window was asked for.
    QVERIFY(!QApplication::activeModalWidget());
    if (text == QLatin1String("mv<=two"))
        shot(QStringLiteral("error"));

    // The next search that can be read takes the line away again.
    typeAndEnter(FormDB->EditSearch, QStringLiteral("t:angel"));
    QVERIFY(!FormDB->LabelSearchError->isVisible());
    QCOMPARE(ids(dbGrid(), ColId), QStringList{"2002"});
    QCOMPARE(dbGrid()->geometry().bottom(), gridBottom);
}

void TestQuerySearch::helpListsTheTerms()
{
    QToolButton *help = FormDB->ButtonSearchHelp;
    QVERIFY(help->isVisible());
    QTest::mouseClick(help, Qt::LeftButton);
    auto *popup = help->findChild<QueryHelp *>();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    const QLabel *text = popup->findChild<QLabel *>(QStringLiteral("LabelQueryHelp"));
    QVERIFY(text);
    for (const char *term : {"t:", "o:", "a:", "c:", "c&lt;=", "mv", "pow", "r:", "set:", "-term", "or"})
        QVERIFY2(text->text().contains(QLatin1String(term)), term);
    // Kept on the screen, with the whole text shown.
    const QRect screen = help->screen()->availableGeometry();
    QVERIFY2(screen.contains(popup->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6").arg(popup->x()).arg(popup->y()).arg(popup->width()).arg(popup->height()).arg(screen.width()).arg(screen.height())));
    QVERIFY(popup->width() >= text->sizeHint().width());
    shot(QStringLiteral("help"));
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    // The collection window has its own button with the same list.
    QVERIFY(FormCollectie->ButtonSearchHelp->findChild<QueryHelp *>());
}

void TestQuerySearch::upAndDownRecallSearches()
{
    QueryEdit::forgetHistory();
    QueryEdit *box = FormDB->EditSearch;
    typeAndEnter(box, QStringLiteral("t:goblin"));
    typeAndEnter(box, QStringLiteral("mv<=two"));       // a search that failed is recalled too
    typeAndEnter(box, QStringLiteral("angel"));
    typeAndEnter(box, QStringLiteral("angel"));         // once only
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("half typed"));
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->text(), QStringLiteral("angel"));
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->text(), QStringLiteral("mv<=two"));
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);                   // stays at the oldest
    QCOMPARE(box->text(), QStringLiteral("t:goblin"));
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->text(), QStringLiteral("mv<=two"));
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);                 // past the newest: the text being typed
    QCOMPARE(box->text(), QStringLiteral("half typed"));
    // A recalled search runs again with Enter.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(ids(dbGrid(), ColId), (QStringList{"1001", "1002", "2001"}));
    // The collection window's box recalls the same searches of the run.
    QueryEdit *other = FormCollectie->EditSearch;
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Up);
    QCOMPARE(other->text(), QStringLiteral("t:goblin"));
}

void TestQuerySearch::collectionSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");   // ids, in the collection's order
    QTest::addColumn<QString>("result");
    QTest::newRow("query") << "c:r -t:creature" << QStringList{"1004"} << "1 card found";
    QTest::newRow("name term finds a card the catalogue does not know")
        << "goblin mv>=0" << QStringList{"1001", "9999"} << "2 cards found";
    QTest::newRow("plain text: the quick search") << "flying" << QStringList{"2002"} << "1 card found";
    QTest::newRow("query without a card") << "t:elf" << QStringList{} << "0 cards found";
}

void TestQuerySearch::collectionSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Binder"));
    StringGrid *grid = FormCollectie->StringGrid1;
    QCOMPARE(grid->RowCount(), 5);
    grid->sortColumn(TFormCollectie::ColName);
    typeAndEnter(FormCollectie->EditSearch, text);
    QCOMPARE(ids(grid, TFormCollectie::ColId), expected);
    QCOMPARE(FormCollectie->LabelSearchResult->text(), result);
    QVERIFY(FormCollectie->searchShown());
    QVERIFY(!grid->horizontalHeader()->isSortIndicatorShown());
    if (!expected.isEmpty()) {
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(Cards().Kaart.Id, expected.first());
        // Copies are shown as in every view.
        QCOMPARE(grid->cell(TFormCollectie::ColCount, 1), expected.first() == "1001" ? QStringLiteral("2")
                                                                                     : QStringLiteral("1"));
    }
    // The box sits above the grid.
    QVERIFY(FormCollectie->EditSearch->geometry().bottom() < grid->geometry().top());
}

void TestQuerySearch::collectionErrorAndReturnToView()
{
    StringGrid *grid = FormCollectie->StringGrid1;
    FormCollectie->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormCollectie));
    typeAndEnter(FormCollectie->EditSearch, QStringLiteral("t:goblin"));
    const QStringList shown = ids(grid, TFormCollectie::ColId);
    QCOMPARE(shown, QStringList{"1001"});
    typeAndEnter(FormCollectie->EditSearch, QStringLiteral("(t:goblin"));
    QCOMPARE(ids(grid, TFormCollectie::ColId), shown);
    QVERIFY(FormCollectie->LabelSearchResult->text().contains(QStringLiteral("is not closed")));
    QVERIFY(!QApplication::activeModalWidget());
    shot(QStringLiteral("collection-error"));
    // Plain text without a match leaves the list, as the quick search does.
    typeAndEnter(FormCollectie->EditSearch, QStringLiteral("zzzz"));
    QCOMPARE(ids(grid, TFormCollectie::ColId), shown);
    // An empty box shows the selected node's view again; so does a click on it.
    typeAndEnter(FormCollectie->EditSearch, QString());
    QCOMPARE(ids(grid, TFormCollectie::ColId).size(), 4);
    QVERIFY(!FormCollectie->searchShown());
    typeAndEnter(FormCollectie->EditSearch, QStringLiteral("t:goblin"));
    QTreeWidgetItem *current = FormCollectie->TreeView1->currentItem();
    QVERIFY(current);
    const QRect r = FormCollectie->TreeView1->visualItemRect(current);
    QTest::mouseClick(FormCollectie->TreeView1->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(ids(grid, TFormCollectie::ColId).size(), 4);
    QVERIFY(FormCollectie->LabelSearchResult->text().isEmpty());
}

void TestQuerySearch::collectionAddWhileSearchShown()
{
    // A card added while a search is shown is listed when the search finds it.
    listSets({Alpha, Beta});
    StringGrid *grid = FormCollectie->StringGrid1;
    typeAndEnter(FormCollectie->EditSearch, QStringLiteral("t:goblin"));
    QCOMPARE(ids(grid, TFormCollectie::ColId), QStringList{"1001"});
    for (const char *id : {"1003", "2001"}) {
        const int row = int(ids(dbGrid(), ColId).indexOf(QString::fromLatin1(id))) + 1;
        QVERIFY(row > 0);
        dbGrid()->setRow(row);
        Form1->MenuItemAddToCollectionClick();
    }
    QCOMPARE(ids(grid, TFormCollectie::ColId), (QStringList{"1001", "2001"}));
}

QTEST_MAIN(TestQuerySearch)
#include "tst_querysearch.moc"
