// The database window on a small catalogue: listing the selected sets, the
// quick search, sorting by the titles and the "Show All as selected card"
// filters, and the command-line search on the same data.

#include "app/form1.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/cardlist.h"
#include "carddb/formdb.h"
#include "carddb/setlist.h"
#include "config/formprefs.h"
#include "details/formfoto.h"
#include "support/appfixture.h"

#include <QAction>
#include <QHeaderView>
#include <QProcess>
#include <QtTest>

using namespace CardList;

namespace {
// Set names as the preferences show them; initTestCase turns each into its file form with
// SetList::fileFormOf when writing the test data.
const QString Alpha = QStringLiteral("Limited Edition Alpha");
const QString Beta = QStringLiteral("Limited Edition Beta");
const QString Unlimited = QStringLiteral("Unlimited Edition");
const QString Invasion = QStringLiteral("Invasion");

// id, name, cost, type, power, toughness, edition, rarity, text, artist, price
const QList<QStringList> alphaCards = {
    {"1001", "Sample Elf", "{G}", "Creature - Elf", "1", "1", Alpha, "Common", "Taps for mana.", "Ann Ash", "0.10"},
    {"1002", "Sample Golem", "{4}", "Artifact Creature - Golem", "3", "3", Alpha, "Uncommon", "", "Angela Ray", "0.20"},
    {"1003", "Sample Wall", "{1}{W}", "Creature", "0", "4", Alpha, "Common", "Defender", "", "0.05"},
    {"1004", "sample bolt", "{R}", "Instant", "", "", Alpha, "Common", "Deal 3 damage.", "Cy Cole", "0.50"},
};
// Beta reprints Sample Elf under a new Id, and Ælfwine Guard begins with a non-ASCII letter, which
// the name sort and the UTF-8 command-line search depend on.
const QList<QStringList> betaCards = {
    {"2001", "Sample Elf Warrior", "{1}{G}", "Creature - Elf Warrior", "2", "2", Beta, "Common", "", "Ann Ash", "0.1"},
    {"2002", "Sample Trick", "{U}", "Tribal Instant - Elf Warrior", "", "", Beta, "Rare", "Blessed by an angel.",
     "Bo Berg", "1.0"},
    {"2003", "Sample Elf", "{G}", "Creature - Elf", "1", "1", Beta, "Rare", "", "Ann Ash", "0.3"},
    {"2004", "Ælfwine Guard", "{2}{W}", "Creature - Human Soldier", "2", "3", Beta, "Common", "", "Di Dahl", "0.2"},
};
// The two halves of a split card share one Id; a card without a type line.
const QList<QStringList> invasionCards = {
    {"4001", "Sample Fire", "{1}{R}", "Sorcery", "", "", Invasion, "Uncommon", "Deal 2 damage.", "Fay Fox", "0.3"},
    {"4001", "Sample Ice", "{1}{B}", "Enchantment - Aura", "", "", Invasion, "Uncommon", "Tap it.", "Fay Fox", "0.3"},
    {"4002", "Sample Nameless", "{2}", "", "", "", Invasion, "Common", "", "Gil Gray", "0.1"},
};
// Unlimited is read but not in the default listing, so its cards appear only through searches and
// filters that reach every set read; the four sets hold 13 cards, the total LabelCardsInDB shows.
const QList<QStringList> unlimitedCards = {
    {"3001", "Sample Angel", "{3}{W}{W}", "Creature - Angel", "4", "4", Unlimited, "Rare", "Flying", "Ed Eng", "2"},
    {"3002", "Sample Mire", "", "Land", "", "", Unlimited, "Common", "", "Ann Ash", "0.1"},
};

StringGrid *grid() { return FormDB->StringGrid1; }

// Grid row 0 holds the titles, so card rows run from 1 to RowCount() - 1; ids() and names() read
// those rows in screen order.
QStringList ids()
{
    QStringList out;
    for (int r = 1; r < grid()->RowCount(); ++r)
        out << grid()->cell(ColId, r);
    return out;
}

QStringList names()
{
    QStringList out;
    for (int r = 1; r < grid()->RowCount(); ++r)
        out << grid()->cell(ColName, r);
    return out;
}

void selectId(const QString &id)
{
    // indexOf gives -1 for an absent Id, which makes r 0 and records a failure; otherwise r is the
    // grid row of that Id.
    const int r = int(ids().indexOf(id)) + 1;
    QVERIFY2(r > 0, qPrintable(id));
    grid()->setRow(r);
}

int rowOfName(const QString &name)
{
    // Gives the grid row of the first card with that name, or 0 when no row has it.
    return int(names().indexOf(name)) + 1;
}

QPoint cellCentre(int row, int col = ColName)
{
    // The model holds no title row, so grid row r is model row r - 1; the centre of that cell is
    // where clicks and drags aim.
    return grid()->visualRect(grid()->model()->index(row - 1, col)).center();
}

void clickRow(int row)
{
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row));
}

void sendKey(QEvent::Type type, int key, bool autoRepeat)
{
    // autoRepeat marks the events a held key produces, so a test can send one real press and the
    // keyboard's repeats separately.
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(grid(), &e);
}

// A mouse move with the left button held down: a drag over the rows.
void dragTo(int row)
{
    const QPoint p = cellCentre(row);
    // Only the held buttons are set (left), not a changed button, which is how a move during a
    // drag is reported.
    QMouseEvent e(QEvent::MouseMove, p, grid()->viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &e);
}

// The count labels show their whole text and do not run into each other.
void checkCountsFit()
{
    const QList<QLabel *> labels = {FormDB->Label9, FormDB->LabelCardsInDB, FormDB->Label10, FormDB->LabelCardsShown};
    // Each label must be at least as wide as its text, each must end before the next begins, and
    // the last must end before ImageMinimizeDB.
    for (QLabel *l : labels)
        QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()),
                 qPrintable(l->objectName() + " clips " + l->text()));
    for (int i = 1; i < labels.size(); ++i)
        QVERIFY(labels[i - 1]->geometry().right() < labels[i]->geometry().left());
    QVERIFY(FormDB->LabelCardsShown->geometry().right() < FormDB->ImageMinimizeDB->geometry().left());
}

// Checks exactly the sets given, then lists them.
void listSets(const QStringList &displayForms)
{
    for (int i = 0; i < SetList::count(); ++i)
        FormPrefs->setCheckBox(i)->setChecked(displayForms.contains(SetList::displayForms().at(i)));
    Form1->Ladensets();
}

void runSearch(const QString &text)
{
    FormDB->EditSearch->setText(text);
    // Return in the search box starts the search.
    QTest::keyClick(FormDB->EditSearch, Qt::Key_Return);
}
} // namespace

class TestDatabaseWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsCheckedSetsInOrder();
    void artistColumn_data();
    void artistColumn();
    void noSetAndShorterList();
    void rowClickShowsCard();
    void search_data();
    void search();
    void sortAlternatesAcrossColumns();
    void filters_data();
    void filters();
    void cliSearchAgrees_data();
    void cliSearchAgrees();
    void rowsSharingAnId_data();
    void rowsSharingAnId();
    void detailsFollowSelection_data();
    void detailsFollowSelection();
    void newListClearsSortAndPicksRow_data();
    void newListClearsSortAndPicksRow();
    void countLabelsFitAfterListChanges();

private:
    // The data root is written once for the whole run, while m_app is made anew for each test.
    TestDataRoot m_root;
    std::unique_ptr<AppFixture> m_app;
};

void TestDatabaseWindow::initTestCase()
{
    m_root.addManaPictures();
    m_root.addSet(SetList::fileFormOf(Alpha), alphaCards);
    m_root.addSet(SetList::fileFormOf(Beta), betaCards);
    m_root.addSet(SetList::fileFormOf(Unlimited), unlimitedCards);
    m_root.addSet(SetList::fileFormOf(Invasion), invasionCards);
}

void TestDatabaseWindow::init()
{
    // A fresh application for each test, so grid, sort and selection state never carry over; the
    // illustrator column is on and Alpha and Beta are listed before each test starts.
    m_app = std::make_unique<AppFixture>(m_root);
    FormPrefs->CB_artist->setChecked(true);
    listSets({Alpha, Beta});
}

void TestDatabaseWindow::cleanup()
{
    // Destroys the application after each test, before init makes the next one.
    m_app.reset();
}

void TestDatabaseWindow::listsCheckedSetsInOrder()
{
    // Alpha's four cards come first, then Beta's, in file order; there are nine rows counting the
    // title row, and 13 cards read across all four sets but 8 shown.
    QCOMPARE(ids(), (QStringList{"1001", "1002", "1003", "1004", "2001", "2002", "2003", "2004"}));
    QCOMPARE(grid()->RowCount(), 9);
    QCOMPARE(FormDB->LabelCardsInDB->text(), QStringLiteral("13"));
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("8"));
    // A full row; the cost column holds no text but draws the card's cost.
    const QStringList row2 = {"", "Sample Golem", "", "Artifact Creature - Golem", "3", "3", "", Alpha,
                              "Uncommon", "0.20", "1002", "Angela Ray"};
    // With the illustrator column on there are 12 columns; the colour column's text is not
    // compared, and the cost column's text is empty while costOfRow still gives "{4}".
    for (int c = 0; c < 12; ++c)
        if (c != ColColor)
            QCOMPARE(grid()->cell(c, 2), row2[c]);
    QCOMPARE(FormDB->costOfRow(2), QStringLiteral("{4}"));
}

void TestDatabaseWindow::artistColumn_data()
{
    QTest::addColumn<bool>("artist");
    QTest::newRow("Illustrator checked") << true;
    QTest::newRow("Illustrator unchecked") << false;
}

void TestDatabaseWindow::artistColumn()
{
    QFETCH(bool, artist);
    // Start from the other state so the change itself is seen.
    FormPrefs->CB_artist->setChecked(!artist);
    Form1->Ladensets();
    FormPrefs->CB_artist->setChecked(artist);
    Form1->Ladensets();
    // Turning the illustrator off drops one column, and a cell of the missing column reads as an
    // empty string.
    QCOMPARE(grid()->ColCount(), artist ? 12 : 11);
    QCOMPARE(grid()->cell(ColArtist, 0), artist ? QStringLiteral("Illustrator") : QString());
    QCOMPARE(grid()->cell(ColArtist, 1), artist ? QStringLiteral("Ann Ash") : QString());
    QVERIFY(grid()->columnWidth(ColName) > 0);

    // The search and the filters write the artist under the same rule.
    runSearch(QStringLiteral("ash"));
    // "ash" matches the artist Ann Ash in every set read, Unlimited included, so 3002 lands at row
    // 4; the illustrator filter from 2001 gives the same four rows.
    QCOMPARE(ids(), (QStringList{"1001", "2001", "2003", "3002"}));
    QCOMPARE(grid()->cell(ColArtist, 4), artist ? QStringLiteral("Ann Ash") : QString());
    selectId(QStringLiteral("2001"));
    Form1->MenuItem9Click();
    QCOMPARE(grid()->cell(ColArtist, 4), artist ? QStringLiteral("Ann Ash") : QString());
    QCOMPARE(grid()->ColCount(), artist ? 12 : 11);
}

void TestDatabaseWindow::noSetAndShorterList()
{
    listSets({Beta});
    QCOMPARE(ids(), (QStringList{"2001", "2002", "2003", "2004"}));
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("4"));
    // With no set checked only the title row stays, no card row is current, and the total read is
    // still 13.
    listSets({});
    QCOMPARE(grid()->RowCount(), 1);
    QCOMPARE(grid()->Row(), 0);
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("0"));
    QCOMPARE(FormDB->LabelCardsInDB->text(), QStringLiteral("13"));
    // A checked set without a set file lists nothing.
    listSets({QStringLiteral("Revised Edition"), Unlimited});
    QCOMPARE(ids(), (QStringList{"3001", "3002"}));
}

void TestDatabaseWindow::rowClickShowsCard()
{
    FormDB->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormDB));
    // Model row 2 is grid row 3, the third Alpha card.
    const QRect r = grid()->visualRect(grid()->model()->index(2, ColName));   // grid row 3
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(grid()->Row(), 3);
    QCOMPARE(Cards().Kaart.Id, QStringLiteral("1003"));
}

void TestDatabaseWindow::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");   // empty: the list stays as it was
    // Name, artist, rules text, type, from every set read (Unlimited is not listed).
    QTest::newRow("lower case") << "angel" << QStringList{"1002", "2002", "3001"};
    QTest::newRow("upper case") << "ANGEL" << QStringList{"1002", "2002", "3001"};
    QTest::newRow("mixed case") << "aNgEl" << QStringList{"1002", "2002", "3001"};
    QTest::newRow("set and rarity") << "unlimited" << QStringList{"3001", "3002"};
    // No field of 2002 holds the word "blue"; it is the only card with a {U} cost, so the colour
    // taken from the cost is searched as well.
    QTest::newRow("colour") << "blue" << QStringList{"2002"};
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("no match") << "zzzz" << QStringList{};
}

void TestDatabaseWindow::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    listSets({Beta});
    const QStringList before = ids();
    runSearch(text);
    // An empty expected list means the search must leave the previous list untouched.
    QCOMPARE(ids(), expected.isEmpty() ? before : expected);
    QCOMPARE(FormDB->LabelCardsShown->text(), QString::number(ids().size()));
    // The details show the card of the current row.
    QCOMPARE(Cards().Kaart.Id, ids().value(grid()->Row() - 1));
}

void TestDatabaseWindow::sortAlternatesAcrossColumns()
{
    QHeaderView *h = grid()->horizontalHeader();
    auto click = [&](int col) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, 5));
    };
    // The direction alternates on each click whatever column is clicked: this first click sorts
    // ascending, and the next one, on Name, sorts descending.
    click(ColRarity);   // ascending
    QCOMPARE(grid()->cell(ColRarity, 1), QStringLiteral("Common"));
    QCOMPARE(grid()->cell(ColRarity, 8), QStringLiteral("Uncommon"));
    click(ColName);     // descending, compared without case
    // Compared without case, "sample bolt" sorts below every "Sample E…" name, and Ælfwine Guard
    // comes above all the Sample names when descending.
    QCOMPARE(names(), (QStringList{"Ælfwine Guard", "Sample Wall", "Sample Trick", "Sample Golem",
                                   "Sample Elf Warrior", "Sample Elf", "Sample Elf", "sample bolt"}));
    click(ColName);     // ascending again
    QCOMPARE(names().first(), QStringLiteral("sample bolt"));
    QCOMPARE(names().last(), QStringLiteral("Ælfwine Guard"));
}

void TestDatabaseWindow::filters_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("expected");
    // Each filter takes its key from the selected card and searches every set read: the colour
    // filter from green 1001 finds the other green cards, and the illustrator filter reaches 3002
    // in unlisted Unlimited.
    QTest::newRow("Color") << "MenuItem20" << "1001" << QStringList{"1001", "2001", "2003"};
    QTest::newRow("Name") << "MenuItem47" << "2003" << QStringList{"1001", "2003"};
    QTest::newRow("Set") << "MenuItem22" << "1004" << QStringList{"1001", "1002", "1003", "1004"};
    QTest::newRow("Type - Subtype") << "MenuItem46" << "1001" << QStringList{"1001", "2003"};
    // "Creature " occurs in Artifact Creature - Golem, not in a bare "Creature".
    QTest::newRow("Type of Creature - Elf")
        << "MenuItem16" << "1001" << QStringList{"1001", "1002", "2001", "2003", "2004", "3001"};
    QTest::newRow("Type of Instant") << "MenuItem16" << "1004" << QStringList{"1004", "2002"};
    QTest::newRow("Subtype of Creature - Elf Warrior") << "MenuItem17" << "2001" << QStringList{"2001", "2002"};
    QTest::newRow("Subtype of Instant") << "MenuItem17" << "1004" << QStringList{"1004", "2002"};
    QTest::newRow("Illustrator") << "MenuItem9" << "1001" << QStringList{"1001", "2001", "2003", "3002"};
    // Every type line contains the empty text: a card without a type line
    // must list only the cards without one, not the whole catalogue.
    QTest::newRow("Type of an empty type line") << "MenuItem16" << "4002" << QStringList{"4002"};
    QTest::newRow("Subtype of an empty type line") << "MenuItem17" << "4002" << QStringList{"4002"};
    QTest::newRow("Type - Subtype of an empty type line") << "MenuItem46" << "4002" << QStringList{"4002"};
}

void TestDatabaseWindow::filters()
{
    QFETCH(QString, item);
    QFETCH(QString, selected);
    QFETCH(QStringList, expected);
    // Invasion is listed as well so that 4002, the card without a type line, can be selected.
    listSets({Alpha, Beta, Invasion});
    selectId(selected);
    // The filters are reached through their named actions in PopupMenu1, so a renamed action fails
    // the test at once.
    QAction *a = Form1->PopupMenu1->findChild<QAction *>(item);
    QVERIFY(a);
    a->trigger();
    QCOMPARE(ids(), expected);
    QCOMPARE(FormDB->LabelCardsShown->text(), QString::number(expected.size()));
}

void TestDatabaseWindow::cliSearchAgrees_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("angel") << "angel";
    QTest::newRow("Elf") << "Elf";
    QTest::newRow("utf-8 name") << "Ælfwine";
    QTest::newRow("no match") << "zzzz";
}

void TestDatabaseWindow::cliSearchAgrees()
{
    QFETCH(QString, text);
    QProcess cli;
    // The tool reads the same data root and prints one line per match, then a line with the count.
    cli.start(QStringLiteral(VT_CLI_PATH), {QStringLiteral("search"), m_root.path(), text});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // The last line is the match count and must equal the number of lines before it.
    const int count = lines.takeLast().toInt();
    QCOMPARE(count, lines.size());

    listSets({});   // an empty list, so any match shows
    runSearch(text);
    QStringList window;
    for (int r = 1; r < grid()->RowCount(); ++r)
        window << grid()->cell(ColId, r) + QLatin1Char('\t') + grid()->cell(ColName, r) + QLatin1Char('\t')
                      + grid()->cell(ColSet, r);
    QCOMPARE(lines, window);
}

void TestDatabaseWindow::rowsSharingAnId_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("sameType");   // names listed by "Type" from this row
    // Both halves of the split card carry Id 4001; each row must keep its own cost, name and type.
    QTest::newRow("first half") << "Sample Fire" << "{1}{R}" << "Sorcery" << QStringList{"Sample Fire"};
    QTest::newRow("second half") << "Sample Ice" << "{1}{B}" << "Enchantment - Aura" << QStringList{"Sample Ice"};
}

void TestDatabaseWindow::rowsSharingAnId()
{
    QFETCH(QString, name);
    QFETCH(QString, cost);
    QFETCH(QString, type);
    QFETCH(QStringList, sameType);
    listSets({Invasion});
    FormDB->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormDB));
    // Both orders: the halves must stay themselves when the rows move.
    for (int pass = 0; pass < 2; ++pass) {
        const int row = rowOfName(name);
        QVERIFY(row > 0);
        QCOMPARE(grid()->cell(ColId, row), QStringLiteral("4001"));
        QCOMPARE(FormDB->costOfRow(row), cost);
        clickRow(row);
        QCOMPARE(Cards().Kaart.Name, name);
        QCOMPARE(FormFoto->LabelNameCard->text(), name);
        QCOMPARE(FormFoto->LabelTypeCard->text(), type);
        // Two sorts by name end descending, so the second pass finds the halves in the other
        // order.
        grid()->sortColumn(ColName);
        grid()->sortColumn(ColName);   // descending: the halves swap places
    }
    // The filters take their key from the row's own half.
    clickRow(rowOfName(name));
    // Type from Sample Fire lists only the Sorcery and from Sample Ice only its Aura line, showing
    // the key comes from the clicked half, not from the first row with that Id.
    Form1->MenuItem16Click();
    QCOMPARE(names(), sameType);
    Form1->MenuItem47Click();
    QCOMPARE(names(), QStringList{name});
    QCOMPARE(FormDB->costOfRow(1), cost);
    // The Id is still what card pages are opened with.
    QCOMPARE(Form1->currentDbGridId(), QStringLiteral("4001"));
}

void TestDatabaseWindow::detailsFollowSelection_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("shown");       // the card the details end with
    QTest::addColumn<int>("showings");        // rows announced after the first click
    // Two arrow presses reach row 3 (1003) and announce each row passed; a held key, typing and a
    // drag each announce only once.
    QTest::newRow("arrow key twice") << "arrows" << "1003" << 2;
    QTest::newRow("arrow key held down") << "held" << "2002" << 1;
    QTest::newRow("typing a name") << "type" << "2002" << 1;
    QTest::newRow("mouse drag") << "drag" << "2001" << 1;
}

void TestDatabaseWindow::detailsFollowSelection()
{
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(int, showings);
    FormDB->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormDB));
    grid()->setFocus();
    clickRow(1);
    QCOMPARE(Cards().Kaart.Id, QStringLiteral("1001"));
    // The spy counts only rows announced from here on, after the first click has already loaded
    // 1001.
    QSignalSpy announced(grid(), &StringGrid::rowClicked);

    if (how == QLatin1String("arrows")) {
        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Down);
    } else if (how == QLatin1String("held")) {
        // One press, the keyboard's repeats, one release: rows 1 to 6.
        sendKey(QEvent::KeyPress, Qt::Key_Down, false);
        // One press and four repeats move down five rows, from row 1 to row 6 (2002); each repeat
        // comes as a release and press pair flagged as auto-repeat.
        for (int i = 0; i < 4; ++i) {
            sendKey(QEvent::KeyRelease, Qt::Key_Down, true);
            sendKey(QEvent::KeyPress, Qt::Key_Down, true);
        }
        // While the key is held no row is announced and the details stay on 1001, even after twice
        // the settle time.
        QTest::qWait(2 * StringGrid::SettleMs);   // held: nothing shown meanwhile
        QCOMPARE(announced.count(), 0);
        QCOMPARE(Cards().Kaart.Id, QStringLiteral("1001"));
        sendKey(QEvent::KeyRelease, Qt::Key_Down, false);
    } else if (how == QLatin1String("type")) {
        // Typing jumps to the first row whose name begins with the typed text, Sample Trick.
        QTest::keyClicks(grid(), QStringLiteral("sample t"));
    } else {
        // The press on row 2 may itself announce that row, so the spy is cleared before the drag;
        // moving over rows 3 to 5 ends on 2001.
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, cellCentre(2));
        announced.clear();
        for (int row = 3; row <= 5; ++row)
            dragTo(row);
        QTRY_COMPARE(Cards().Kaart.Id, shown);   // shown before the button is let go
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, cellCentre(5));
    }
    QTRY_COMPARE(Cards().Kaart.Id, shown);
    QCOMPARE(grid()->cell(ColId, grid()->Row()), shown);
    QCOMPARE(FormFoto->LabelNameCard->text(), Cards().Kaart.Name);
    // Waiting twice the settle time lets any delayed announcement arrive before the count is
    // checked.
    QTest::qWait(2 * StringGrid::SettleMs);
    QCOMPARE(announced.count(), showings);
}

void TestDatabaseWindow::newListClearsSortAndPicksRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("current");   // Id of the card highlighted in the new list
    QTest::newRow("filter keeps the card it was made from") << "filter" << "2001";
    QTest::newRow("search starts at the first match") << "search" << "1001";
    QTest::newRow("reload starts at the first card") << "reload" << "1001";
}

void TestDatabaseWindow::newListClearsSortAndPicksRow()
{
    QFETCH(QString, how);
    QFETCH(QString, current);
    QHeaderView *h = grid()->horizontalHeader();
    // Two sorts by name leave the list descending, which puts 2001 (Sample Elf Warrior) at row 5,
    // below Ælfwine Guard, Sample Wall, Sample Trick and Sample Golem.
    grid()->sortColumn(ColName);
    grid()->sortColumn(ColName);
    QVERIFY(h->isSortIndicatorShown());
    // Row 5 after the sort; the new lists hold it, or their first card, at
    // other row numbers.
    selectId(QStringLiteral("2001"));
    QCOMPARE(grid()->Row(), 5);
    if (how == QLatin1String("filter"))
        Form1->MenuItem20Click();       // green cards: 1001, 2001, 2003
    else if (how == QLatin1String("search"))
        runSearch(QStringLiteral("elf"));
    else
        Form1->MenuItemReloadCardsClick();
    // Every new list drops the sort indicator, and the current grid row is also the selected model
    // row, Row() - 1.
    QVERIFY(!h->isSortIndicatorShown());
    QCOMPARE(grid()->cell(ColId, grid()->Row()), current);
    QVERIFY(grid()->selectionModel()->isRowSelected(grid()->Row() - 1, QModelIndex()));
    if (how != QLatin1String("filter"))   // a filter leaves the details as they were
        QCOMPARE(Cards().Kaart.Id, current);
}

void TestDatabaseWindow::countLabelsFitAfterListChanges()
{
    FormDB->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormDB));
    listSets({Beta});
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("4"));
    checkCountsFit();
    runSearch(QStringLiteral("sample"));
    // "sample" matches 12 of the 13 cards read, all but Ælfwine Guard; the set filter from 2001
    // then lists Beta's 4, and checking all four sets lists all 13.
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("12"));
    checkCountsFit();
    selectId(QStringLiteral("2001"));
    Form1->MenuItem22Click();
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("4"));
    checkCountsFit();
    listSets({Alpha, Beta, Unlimited, Invasion});
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("13"));
    checkCountsFit();
}

QTEST_MAIN(TestDatabaseWindow)
#include "tst_databasewindow.moc"
