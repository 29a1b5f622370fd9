// The sets beyond the 102 in the windows: the preferences page "More Sets"
// (groups by year, the filter, All and None), the database list it selects,
// the selection file across restarts (the settings file unchanged beside
// it), and the other lists that name sets: the set search list, the card
// details' sets and the collection's set nodes.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/forms.h"
#include "app/formsplash.h"
#include "app/formwarning.h"
#include "app/widgetstringgrid.h"
#include "carddb/cardfacts.h"
#include "carddb/cardlist.h"
#include "carddb/formdb.h"
#include "carddb/setlist.h"
#include "collections/formcollectie.h"
#include "config/formprefs.h"
#include "details/formfoto.h"
#include "support/appfixture.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace {

const QString OwnA = SetList::displayForms().at(0);
const QString OwnB = SetList::displayForms().at(1);

QStringList card(const QString &id, const QString &name, const QString &edition)
{
    return {id, name, QStringLiteral("{1}{G}"), QStringLiteral("Creature - Elf"), QStringLiteral("1"),
            QStringLiteral("1"), edition, QStringLiteral("Common"), QStringLiteral("Text."), QStringLiteral("Someone"),
            QStringLiteral("0.10")};
}

CardFacts::SetInfo indexed(const char *code, const char *display, const QDate &released)
{
    CardFacts::SetInfo s;
    s.code = QString::fromLatin1(code);
    s.displayForm = QString::fromLatin1(display);
    s.fileForm = SetList::fileFormOf(s.displayForm);
    s.released = released;
    s.type = QStringLiteral("expansion");
    s.cards = 2;
    return s;
}

// Two of the program's sets and five others: four the index knows (two
// released in 2018, listed by date), one it does not.
void prepare(TestDataRoot &root)
{
    root.addManaPictures();
    root.addSet(SetList::fileForms().at(0), {card(QStringLiteral("101"), QStringLiteral("Shared Card"), OwnA),
                                             card(QStringLiteral("102"), QStringLiteral("Old Card"), OwnA)});
    root.addSet(SetList::fileForms().at(1), {card(QStringLiteral("201"), QStringLiteral("Beta Card"), OwnB)});
    const std::vector<CardFacts::SetInfo> index{indexed("BBD", "Battlebond", QDate(2018, 6, 8)),
                                                indexed("XLN", "Ixalan", QDate(2017, 9, 29)),
                                                indexed("DOM", "Dominaria", QDate(2018, 4, 27)),
                                                indexed("M19", "Core Set 2019", QDate(2018, 7, 13))};
    root.write(QStringLiteral("MagicDB/sets.idx"), CardFacts::setIndexBytes(index));
    int id = 9000;
    for (const CardFacts::SetInfo &s : index) {
        QList<QStringList> cards{card(QString::number(++id), s.displayForm + QStringLiteral(" Card"), s.displayForm)};
        if (s.code == QLatin1String("XLN") || s.code == QLatin1String("DOM"))
            cards << card(QString::number(++id), QStringLiteral("Shared Card"), s.displayForm);
        root.addSet(s.fileForm, cards);
    }
    root.addSet(QStringLiteral("Mystery_Booster"), {card(QStringLiteral("9900"), QStringLiteral("Mystery Card"),
                                                          QStringLiteral("Mystery Booster"))});
}

QString iniOf(const TestDataRoot &root) { return root.file(QStringLiteral("home/.Tallyrun/vellumtrove.ini")); }
QString moreOf(const TestDataRoot &root) { return root.file(QStringLiteral("home/.Tallyrun/moresets.txt")); }

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QCheckBox *box(const char *name) { return FormPrefs->findChild<QCheckBox *>(QString::fromLatin1(name)); }

QStringList names(const QList<QCheckBox *> &boxes)
{
    QStringList n;
    for (QCheckBox *b : boxes)
        n << b->objectName();
    return n;
}

QStringList shownBoxes()
{
    QStringList n;
    for (QCheckBox *b : FormPrefs->moreSetBoxes())
        if (b->isVisibleTo(FormPrefs))
            n << b->objectName();
    return n;
}

QStringList checkedBoxes()
{
    QStringList n;
    for (QCheckBox *b : FormPrefs->moreSetBoxes())
        if (b->isChecked())
            n << b->objectName();
    return n;
}

// The sets of the database list, each once, in list order.
QStringList listedSets()
{
    QStringList sets;
    StringGrid *g = FormDB->StringGrid1;
    for (int r = 1; r < g->RowCount(); ++r) {
        const QString s = g->cell(CardList::ColSet, r);
        if (!s.isEmpty() && (sets.isEmpty() || sets.last() != s))
            sets << s;
    }
    return sets;
}

void onlyOwnA()
{
    for (int i = 0; i < SetList::count(); ++i)
        if (QCheckBox *b = FormPrefs->setCheckBox(i))
            b->setChecked(i == 0);
}

// Shows the preferences window modally and runs `during` once it is up;
// returns when the showing has ended.
void showModal(const std::function<void()> &during)
{
    bool ran = false;
    QTimer::singleShot(0, FormPrefs, [&] {
        ran = true;
        during();
        if (FormPrefs->isVisible())
            FormPrefs->close();
    });
    FormPrefs->exec();
    QVERIFY(ran);
    QVERIFY(!FormPrefs->isVisible());
}

// Closes the program as a user does, with its event loop running.
void closeProgram()
{
    QTimer::singleShot(0, Form1, [] { Form1->close(); });
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&hung] {
        hung = true;
        QCoreApplication::exit(99);
    });
    watchdog.start(60000);
    const int rc = QApplication::exec();
    QVERIFY(!hung);
    QCOMPARE(rc, 0);
}

const QStringList AllOther{"CB_Ixalan", "CB_Dominaria", "CB_Battlebond", "CB_Core_Set_2019", "CB_Mystery_Booster"};

} // namespace

class TestMoreSetsPage : public QObject {
    Q_OBJECT
private slots:
    void pageGroupsSetsByYear();
    void boxesMadeWhenPageShown();
    void filterAndButtons_data();
    void filterAndButtons();
    void saveListsTheSelectedSets();
    void otherListsNameEverySet();
    void selectionSurvivesRestart();
    void damagedSelectionFile();
    void withoutOtherSets();
};

void TestMoreSetsPage::pageGroupsSetsByYear()
{
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    QVERIFY(TFormWarning::shownMessages().isEmpty());
    QCOMPARE(FormPrefs->PageControl1->tabText(FormPrefs->PageControl1->indexOf(FormPrefs->TabSheet7)),
             QStringLiteral("More Sets"));
    // Release order; a set first met is selected.
    QCOMPARE(names(FormPrefs->moreSetBoxes()), AllOther);
    QCOMPARE(checkedBoxes(), AllOther);
    QCOMPARE(box("CB_Core_Set_2019")->text(), QStringLiteral("Core Set 2019"));
    QCOMPARE(box("CB_Core_Set_2019")->toolTip(), QStringLiteral("Core Set 2019 (M19, released 2018-07-13)"));
    // The set the index does not know is named by its cards.
    QCOMPARE(box("CB_Mystery_Booster")->text(), QStringLiteral("Mystery Booster"));

    QStringList groups;
    QMap<QString, QStringList> members;
    for (QGroupBox *g : FormPrefs->ScrollBoxMoreSets->widget()->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly)) {
        groups << g->objectName() + QLatin1Char('=') + g->title();
        members[g->objectName()] = names(g->findChildren<QCheckBox *>());
    }
    QCOMPARE(groups, (QStringList{"GroupBoxYear2017=2017", "GroupBoxYear2018=2018",
                                  "GroupBoxNoDate=Without a release date"}));
    QCOMPARE(members["GroupBoxYear2018"], (QStringList{"CB_Dominaria", "CB_Battlebond", "CB_Core_Set_2019"}));
    QCOMPARE(FormPrefs->LabelMoreSets->text(), QStringLiteral("5 sets"));
}

// The page's boxes are made when a user first opens the page; until then
// the selection read at start lists the sets, is saved, and the page's
// count is right.
void TestMoreSetsPage::boxesMadeWhenPageShown()
{
    TestDataRoot root;
    prepare(root);
    root.write(QStringLiteral("home/.Tallyrun/moresets.txt"), "0\tDominaria\n");
    AppFixture app(root);
    QVERIFY(!box("CB_Dominaria"));
    QVERIFY(FormPrefs->ScrollBoxMoreSets->widget()->findChildren<QGroupBox *>().isEmpty());
    QCOMPARE(FormPrefs->LabelMoreSets->text(), QStringLiteral("5 sets"));
    QVERIFY(FormPrefs->EditSetFilter->isEnabled());
    QCOMPARE(listedSets().mid(2), (QStringList{"Ixalan", "Battlebond", "Core Set 2019", "Mystery Booster"}));
    showModal([] {
        // Another page first: the boxes wait for their own.
        FormPrefs->PageControl1->setCurrentWidget(FormPrefs->TabSheet2);
        QVERIFY(!box("CB_Dominaria"));
        FormPrefs->PageControl1->setCurrentWidget(FormPrefs->TabSheet7);
        QVERIFY(box("CB_Dominaria"));
        QVERIFY(box("CB_Dominaria")->isVisible());
        QVERIFY(!box("CB_Dominaria")->isChecked());
        QVERIFY(box("CB_Ixalan")->isChecked());
        QVERIFY(FormPrefs->findChild<QGroupBox *>(QStringLiteral("GroupBoxYear2018"))->isVisible());
        box("CB_Ixalan")->setChecked(false);
        QTest::mouseClick(FormPrefs->ButtonSave, Qt::LeftButton);
    });
    QCOMPARE(listedSets().mid(2), (QStringList{"Battlebond", "Core Set 2019", "Mystery Booster"}));
    closeProgram();
    QCOMPARE(contents(moreOf(root)),
             QByteArray("0\tIxalan\n0\tDominaria\n1\tBattlebond\n1\tCore_Set_2019\n1\tMystery_Booster\n"));
}

void TestMoreSetsPage::filterAndButtons_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("label");
    QTest::newRow("part of a name") << "dom" << QStringList{"CB_Dominaria"} << QStringList{"GroupBoxYear2018"}
                                    << "1 of 5 sets shown";
    QTest::newRow("a code") << "XLN" << QStringList{"CB_Ixalan"} << QStringList{"GroupBoxYear2017"} << "1 of 5 sets shown";
    QTest::newRow("several") << "b" << QStringList{"CB_Battlebond", "CB_Mystery_Booster"}
                             << QStringList{"GroupBoxYear2018", "GroupBoxNoDate"} << "2 of 5 sets shown";
    QTest::newRow("none") << "zzz" << QStringList{} << QStringList{} << "0 of 5 sets shown";
}

void TestMoreSetsPage::filterAndButtons()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, groups);
    QFETCH(QString, label);
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    showModal([&] {
        FormPrefs->PageControl1->setCurrentWidget(FormPrefs->TabSheet7);
        QTest::keyClicks(FormPrefs->EditSetFilter, typed);
        QCOMPARE(shownBoxes(), shown);
        QStringList shownGroups;
        for (QGroupBox *g : FormPrefs->ScrollBoxMoreSets->widget()->findChildren<QGroupBox *>())
            if (g->isVisible())
                shownGroups << g->objectName();
        QCOMPARE(shownGroups, groups);
        QCOMPARE(FormPrefs->LabelMoreSets->text(), label);
        // The buttons work on the sets shown, and only while there are some.
        QCOMPARE(FormPrefs->Button8->isEnabled(), !shown.isEmpty());
        QCOMPARE(FormPrefs->Button7->isEnabled(), !shown.isEmpty());
        if (!shown.isEmpty())
            QTest::mouseClick(FormPrefs->Button8, Qt::LeftButton);
        QStringList rest = AllOther;
        for (const QString &n : shown)
            rest.removeAll(n);
        QCOMPARE(checkedBoxes(), rest);
        // Clearing the filter shows every set again.
        FormPrefs->EditSetFilter->clear();
        QCOMPARE(shownBoxes(), AllOther);
        QCOMPARE(FormPrefs->LabelMoreSets->text(), QStringLiteral("5 sets"));
        QTest::mouseClick(FormPrefs->Button7, Qt::LeftButton);
        QCOMPARE(checkedBoxes(), AllOther);
        QTest::mouseClick(FormPrefs->Button8, Qt::LeftButton);
        QVERIFY(checkedBoxes().isEmpty());
        // The 102 sets' boxes are not touched.
        QVERIFY(FormPrefs->setCheckBox(0)->isChecked());
    });
}

void TestMoreSetsPage::saveListsTheSelectedSets()
{
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    showModal([] {
        onlyOwnA();
        FormPrefs->setCheckBox(1)->setChecked(true);
        FormPrefs->PageControl1->setCurrentWidget(FormPrefs->TabSheet7);
        // Below the fold at 800 sets, so scrolled to as a user would.
        FormPrefs->ScrollBoxMoreSets->ensureWidgetVisible(box("CB_Battlebond"));
        QCheckBox *b = box("CB_Battlebond");
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        QVERIFY(!box("CB_Battlebond")->isChecked());
        QTest::mouseClick(FormPrefs->ButtonSave, Qt::LeftButton);
    });
    // The 102 in their order, then the others in release order.
    QCOMPARE(listedSets(), (QStringList{OwnA, OwnB, "Ixalan", "Dominaria", "Core Set 2019", "Mystery Booster"}));
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("9"));
    QCOMPARE(FormDB->LabelCardsInDB->text(), QStringLiteral("10"));
    // "Show All as selected card" > "Set" on a card of another set.
    StringGrid *g = FormDB->StringGrid1;
    for (int r = 1; r < g->RowCount(); ++r)
        if (g->cell(CardList::ColSet, r) == QLatin1String("Dominaria")) {
            g->setRow(r);
            break;
        }
    Form1->MenuItem22Click();
    QCOMPARE(listedSets(), QStringList{"Dominaria"});
    QCOMPARE(FormDB->LabelCardsShown->text(), QStringLiteral("2"));
}

void TestMoreSetsPage::otherListsNameEverySet()
{
    TestDataRoot root;
    prepare(root);
    root.write(QStringLiteral("Collections/Binder.mgc"),
               "VellumTrove\n#Fileversion 0.02\n\n[9003\n1\nShared Card\n\n[101\n2\nShared Card\n\n[9900\n1\nMystery Card\n");
    AppFixture app(root);
    // The set search list: "Selected", "All", then every set read, sorted.
    QStringList items;
    for (int i = 0; i < FormDB->CB_SetSearch->count(); ++i)
        items << FormDB->CB_SetSearch->itemText(i);
    QStringList sorted{OwnA, OwnB, "Ixalan", "Dominaria", "Battlebond", "Core Set 2019", "Mystery Booster"};
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(items, QStringList({"Selected", "All"}) + sorted);

    // The card details: the 102 in their order, then the others by date.
    Form1->ToonKaartDetails(QStringLiteral("9003"));
    QStringList available;
    for (int i = 0; i < FormFoto->ListBox1->count(); ++i)
        available << FormFoto->ListBox1->item(i)->text();
    QCOMPARE(available, (QStringList{OwnA, "Ixalan", "Dominaria"}));

    // The collection's set nodes, in order of first occurrence.
    QTreeWidget *tree = FormCollectie->TreeView1;
    QTreeWidgetItem *top = FormCollectie->findCollectionNode(QStringLiteral("Binder"));
    QVERIFY(top);
    tree->setCurrentItem(top);
    FormCollectie->TreeView1Click();
    QTreeWidgetItem *sets = nullptr;
    for (int c = 0; c < top->childCount(); ++c)
        if (top->child(c)->text(0) == QLatin1String("Sets"))
            sets = top->child(c);
    QVERIFY(sets);
    QStringList nodes;
    for (int c = 0; c < sets->childCount(); ++c)
        nodes << sets->child(c)->text(0);
    QCOMPARE(nodes, (QStringList{"Ixalan", OwnA, "Mystery Booster"}));
    tree->setCurrentItem(sets->child(2));
    FormCollectie->TreeView1Click();
    QCOMPARE(FormCollectie->StringGrid1->cell(TFormCollectie::ColName, 1), QStringLiteral("Mystery Card"));
    QCOMPARE(FormCollectie->StringGrid1->RowCount(), 2);
}

void TestMoreSetsPage::selectionSurvivesRestart()
{
    TestDataRoot root;
    prepare(root);
    QByteArray ini;
    {
        AppFixture app(root);
        closeProgram();
        ini = contents(iniOf(root));
        QCOMPARE(contents(moreOf(root)),
                 QByteArray("1\tIxalan\n1\tDominaria\n1\tBattlebond\n1\tCore_Set_2019\n1\tMystery_Booster\n"));
    }
    QCOMPARE(ini.count('\n'), 161);
    {
        AppFixture app(root);
        QCOMPARE(checkedBoxes(), AllOther);
        box("CB_Dominaria")->setChecked(false);
        box("CB_Mystery_Booster")->setChecked(false);
        closeProgram();
        // The settings file is the same, byte for byte: the other sets
        // live in their own file.
        QCOMPARE(contents(iniOf(root)), ini);
        QCOMPARE(contents(moreOf(root)),
                 QByteArray("1\tIxalan\n0\tDominaria\n1\tBattlebond\n1\tCore_Set_2019\n0\tMystery_Booster\n"));
    }
    // A new set appears, one goes away for a while.
    root.addSet(QStringLiteral("Dominaria_United"),
                {card(QStringLiteral("9500"), QStringLiteral("United Card"), QStringLiteral("Dominaria United"))});
    QVERIFY(QFile::remove(root.file(QStringLiteral("MagicDB/Mystery_Booster.xml"))));
    {
        AppFixture app(root);
        QCOMPARE(names(FormPrefs->moreSetBoxes()),
                 (QStringList{"CB_Ixalan", "CB_Dominaria", "CB_Battlebond", "CB_Core_Set_2019", "CB_Dominaria_United"}));
        QCOMPARE(checkedBoxes(), (QStringList{"CB_Ixalan", "CB_Battlebond", "CB_Core_Set_2019", "CB_Dominaria_United"}));
        QVERIFY(!listedSets().contains(QStringLiteral("Dominaria")));
        QVERIFY(listedSets().contains(QStringLiteral("Dominaria United")));
        closeProgram();
        // The absent set keeps its line for when it comes back.
        QCOMPARE(contents(moreOf(root)), QByteArray("1\tIxalan\n0\tDominaria\n1\tBattlebond\n1\tCore_Set_2019\n"
                                                    "1\tDominaria_United\n0\tMystery_Booster\n"));
    }
}

void TestMoreSetsPage::damagedSelectionFile()
{
    TestDataRoot root;
    prepare(root);
    root.write(QStringLiteral("home/.Tallyrun/moresets.txt"),
               "0\tIxalan\nnonsense\n0\tBattle bond\n0\tBattlebond\n7\tCore_Set_2019\n");
    QByteArray ini;
    {
        AppFixture app(root);
        const auto &shown = TFormWarning::shownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QStringLiteral("Your set selection file is damaged"));
        QVERIFY2(shown.first().text.contains(QStringLiteral("line 2: \"nonsense\"")), qPrintable(shown.first().text));
        QVERIFY(shown.first().text.contains(QStringLiteral("and 1 more")));
        // The usable lines count; the sets of damaged lines are selected.
        QCOMPARE(checkedBoxes(), (QStringList{"CB_Dominaria", "CB_Core_Set_2019", "CB_Mystery_Booster"}));
        closeProgram();
        QCOMPARE(contents(moreOf(root)),
                 QByteArray("0\tIxalan\n1\tDominaria\n0\tBattlebond\n1\tCore_Set_2019\n1\tMystery_Booster\n"));
    }
    {
        // Told once: the rewritten file is whole.
        AppFixture app(root);
        QVERIFY(TFormWarning::shownMessages().isEmpty());
    }
}

void TestMoreSetsPage::withoutOtherSets()
{
    // The program's own sets only: the page says so and its controls are off;
    // no selection file is made.
    TestDataRoot root;
    root.addManaPictures();
    root.addSet(SetList::fileForms().at(0), {card(QStringLiteral("101"), QStringLiteral("Shared Card"), OwnA)});
    AppFixture app(root);
    QVERIFY(FormPrefs->moreSetBoxes().isEmpty());
    QVERIFY(!FormPrefs->Button7->isEnabled());
    QVERIFY(!FormPrefs->Button8->isEnabled());
    QVERIFY(!FormPrefs->EditSetFilter->isEnabled());
    QCOMPARE(FormPrefs->LabelMoreSets->text(),
             QStringLiteral("MagicDB holds no sets besides those of pages Sets 1 and Sets 2."));
    closeProgram();
    QVERIFY(QFile::exists(iniOf(root)));
    QVERIFY(!QFile::exists(moreOf(root)));
}

QTEST_MAIN(TestMoreSetsPage)
#include "tst_moresetspage.moc"
