// The preferences window: showing, the set page buttons, Save, Cancel, the
// close query and clearing the picture cache.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/forms.h"
#include "app/formsplash.h"
#include "app/formwarning.h"
#include "config/formprefs.h"
#include "app/formmessages.h"
#include "details/picturesources.h"
#include "support/appfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

void prepare(TestDataRoot &root)
{
    root.addManaPictures();
    root.addTheme(QStringLiteral("Blue"), 1);
    root.addTheme(QStringLiteral("Green"), 2);
}

// Shows the window modally and runs `during` once it is up; returns when
// the showing has ended.
void showModal(const std::function<void()> &during)
{
    bool ran = false;
    // The timer has FormPrefs as its context object, and a zero delay means it fires only once
    // exec's event loop is running, so `during` always acts on the window while it is shown
    // modally; ran is captured by reference, and exec blocks until the showing ends, so this frame
    // outlives the lambda.
    QTimer::singleShot(0, FormPrefs, [&] {
        ran = true;
        during();
        // A step that did not end the showing: end it with the close box.
        if (FormPrefs->isVisible())
            FormPrefs->close();
    });
    // exec returns only after the window is hidden, whether by a button, the close box, hide() or
    // Escape; checking ran afterwards proves the timer really fired inside that showing.
    FormPrefs->exec();
    QVERIFY(ran);
    QVERIFY(!FormPrefs->isVisible());
}

// Check states in the boxes' own order, so a before and an after list compare element by element.
QList<bool> states(const QList<QCheckBox *> &boxes)
{
    QList<bool> s;
    for (QCheckBox *cb : boxes)
        s << cb->isChecked();
    return s;
}

// The window's check boxes that are not set boxes: selectAllNone snapshots them to prove the set
// page buttons leave them alone.
QList<QCheckBox *> otherBoxes()
{
    QList<QCheckBox *> l;
    for (QCheckBox *cb : {FormPrefs->CB_UseDialog, FormPrefs->CB_artist, FormPrefs->CB_LoadImageFromNet,
                          FormPrefs->CB_StoreImageInCache, FormPrefs->Check1, FormPrefs->Check2, FormPrefs->Check3,
                          FormPrefs->CheckBox1, FormPrefs->CB_Value})
        l << cb;
    return l;
}

} // namespace

// Each slot builds its own TestDataRoot and AppFixture, so no settings or window state carries
// over from one test to the next; each _data slot feeds rows to the slot of the same name.
class TestFormPrefs : public QObject {
    Q_OBJECT
private slots:
    void showingFillsTheWindow();
    void cacheBoxFollowsOnlineBox();
    void selectAllNone_data();
    void selectAllNone();
    void endOfShowing_data();
    void endOfShowing();
    void saveAppliesSettings();
    void pictureSourcesList();
    void clearCache_data();
    void clearCache();
};

// Stale values are planted first (page 3, spin 25, a label text, a disabled update button) so each
// check inside the showing proves that showing resets it: the first page, OudThema from the theme
// in force, and the spin box from App().FontSize rather than the 25 left behind.
void TestFormPrefs::showingFillsTheWindow()
{
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    App().Thema = QStringLiteral("Green");
    App().FontSize = 11;
    FormPrefs->PageControl1->setCurrentIndex(3);
    FormPrefs->FontSizeSpin->setValue(25);
    FormPrefs->LB_App->setText(QStringLiteral("x"));
    FormPrefs->BitBtn1->setText(QStringLiteral("Checking ..."));
    FormPrefs->BitBtn1->setEnabled(false);
    showModal([] {
        QCOMPARE(FormPrefs->PageControl1->currentWidget(), FormPrefs->TabSheet1);
        QCOMPARE(FormPrefs->OudThema, QStringLiteral("Green"));
        QCOMPARE(FormPrefs->FontSizeSpin->value(), 11);
        QCOMPARE(FormPrefs->LB_App->text(), QStringLiteral("0.16_alpha_release"));
        QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Check for Updates"));
        QVERIFY(FormPrefs->BitBtn1->isEnabled());
    });
}

// The ordered list of picture sources: kept in its own file beside the
// settings at every change, never in the settings file.
void TestFormPrefs::pictureSourcesList()
{
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    const QString dir = App().ConfigDir;
    // Reads the list widget's rows top to bottom, to compare with what PictureSources reads from
    // disk.
    auto shown = [] {
        QStringList items;
        for (int i = 0; i < FormPrefs->ListPictureSources->count(); ++i)
            items << FormPrefs->ListPictureSources->item(i)->text();
        return items;
    };
    const QString mine = QStringLiteral("https://pictures.test/{set}/{number}.jpg");
    Messages::recorded().clear();
    showModal([&] {
        QCOMPARE(shown(), PictureSources::defaults());
        // The Add button stays disabled while the edit box is empty; an ftp address is refused
        // with exactly one recorded message, leaves the list as it was and writes no sources file.
        QVERIFY(!FormPrefs->ButtonSourceAdd->isEnabled());   // nothing typed
        FormPrefs->EditPictureSource->setText(QStringLiteral("ftp://pictures.test/{id}"));
        FormPrefs->ButtonSourceAdd->click();
        QCOMPARE(Messages::recorded().size(), 1);
        QCOMPARE(shown(), PictureSources::defaults());
        QVERIFY(!QFile::exists(PictureSources::fileName(dir)));

        FormPrefs->EditPictureSource->setText(mine);
        FormPrefs->ButtonSourceAdd->click();
        // A valid entry is appended after the defaults, stored at once and cleared from the edit
        // box.
        QCOMPARE(PictureSources::read(dir), PictureSources::defaults() << mine);
        QVERIFY(FormPrefs->EditPictureSource->text().isEmpty());
        QVERIFY(!FormPrefs->ButtonSourceDown->isEnabled());   // the last row is chosen
        // The moves, with the two default entries d0 and d1: adding gives d0 d1 mine, two Up
        // clicks give mine d0 d1 with Up then disabled, and removing row 1 leaves mine d1.
        FormPrefs->ButtonSourceUp->click();
        FormPrefs->ButtonSourceUp->click();
        QCOMPARE(PictureSources::read(dir).first(), mine);
        QVERIFY(!FormPrefs->ButtonSourceUp->isEnabled());
        FormPrefs->ListPictureSources->setCurrentRow(1);
        FormPrefs->ButtonSourceRemove->click();
        QCOMPARE(PictureSources::read(dir), (QStringList{mine, PictureSources::defaults().last()}));
        QCOMPARE(shown(), PictureSources::read(dir));

        // Downloads off: the list cannot be changed.
        FormPrefs->CB_LoadImageFromNet->setChecked(false);
        // With downloads off, both the list and its Defaults button are disabled.
        for (QWidget *w : {static_cast<QWidget *>(FormPrefs->ListPictureSources), static_cast<QWidget *>(FormPrefs->ButtonSourceDefaults)})
            QVERIFY(!w->isEnabled());
        FormPrefs->CB_LoadImageFromNet->setChecked(true);
    });
    // Shown again: the stored list.
    showModal([&] {
        // A second showing reads the stored order back rather than the defaults.
        QCOMPARE(shown(), (QStringList{mine, PictureSources::defaults().last()}));
        // Defaults restores the built-in list and leaves no sources file behind, just as after the
        // refused ftp entry.
        FormPrefs->ButtonSourceDefaults->click();
        QCOMPARE(shown(), PictureSources::defaults());
        QVERIFY(!QFile::exists(PictureSources::fileName(dir)));
    });
}

// click() toggles the online box the way a user's click does, and the cache box is enabled only
// while downloads are on.
void TestFormPrefs::cacheBoxFollowsOnlineBox()
{
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    QVERIFY(FormPrefs->CB_StoreImageInCache->isEnabled());
    FormPrefs->CB_LoadImageFromNet->click();
    QVERIFY(!FormPrefs->CB_StoreImageInCache->isEnabled());
    FormPrefs->CB_LoadImageFromNet->click();
    QVERIFY(FormPrefs->CB_StoreImageInCache->isEnabled());
}

void TestFormPrefs::selectAllNone_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("checked");
    // Page 1's Select All and Select None are Button1 and Button2, but on page 2 the order is
    // reversed: Button5 selects all, Button4 selects none.
    QTest::newRow("Sets 1: Select All") << QStringLiteral("Button1") << 1 << true;
    QTest::newRow("Sets 1: Select None") << QStringLiteral("Button2") << 1 << false;
    QTest::newRow("Sets 2: Select All") << QStringLiteral("Button5") << 2 << true;
    QTest::newRow("Sets 2: Select None") << QStringLiteral("Button4") << 2 << false;
}

void TestFormPrefs::selectAllNone()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(bool, checked);
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    const QList<QCheckBox *> own = FormPrefs->setCheckBoxesOfPage(page);
    const QList<QCheckBox *> other = FormPrefs->setCheckBoxesOfPage(page == 1 ? 2 : 1);
    // 83 boxes on page 1 and 19 on page 2, 102 set boxes in all.
    QCOMPARE(own.size(), page == 1 ? 83 : 19);
    // A mixed start, so that every box could change.
    for (int i = 0; i < own.size(); ++i)
        own[i]->setChecked(i % 2 == 0);
    // The other page gets a different pattern (every third box), so a stray change there shows up
    // in otherBefore.
    for (int i = 0; i < other.size(); ++i)
        other[i]->setChecked(i % 3 == 0);
    const QList<bool> otherBefore = states(other);
    const QList<bool> restBefore = states(otherBoxes());

    auto *b = FormPrefs->findChild<QPushButton *>(button);
    QVERIFY(b);
    // Checking the caption guards against the button names in the data being swapped.
    QCOMPARE(b->text(), checked ? QStringLiteral("Select All") : QStringLiteral("Select None"));
    b->click();
    QCOMPARE(states(own), QList<bool>(own.size(), checked));
    QCOMPARE(states(other), otherBefore);
    QCOMPARE(states(otherBoxes()), restBefore);
}

void TestFormPrefs::endOfShowing_data()
{
    // How the showing ends, and the theme name in force afterwards when the
    // user picked "Blue" while "Black" was in force.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("thema");
    QTest::newRow("Cancel restores the theme") << QStringLiteral("cancel") << QStringLiteral("Black");
    QTest::newRow("close box applies it") << QStringLiteral("close") << QStringLiteral("Blue");
    // hide() stands for the window being hidden by code rather than by the user.
    QTest::newRow("hidden (failed download) applies it") << QStringLiteral("hide") << QStringLiteral("Blue");
    QTest::newRow("Escape applies it") << QStringLiteral("escape") << QStringLiteral("Blue");
}

void TestFormPrefs::endOfShowing()
{
    QFETCH(QString, how);
    QFETCH(QString, thema);
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    QCOMPARE(App().Thema, QStringLiteral("Black"));
    const int fontSize = App().FontSize;
    // Box 0 is checked before the showing and cleared inside it, so the check at the end shows
    // that even Cancel does not put it back.
    FormPrefs->setCheckBox(0)->setChecked(true);
    showModal([&] {
        FormPrefs->Combo_Themes->setCurrentText(QStringLiteral("Blue"));
        FormPrefs->FontSizeSpin->setValue(fontSize + 3);
        FormPrefs->setCheckBox(0)->setChecked(false);
        if (how == QLatin1String("cancel"))
            FormPrefs->Button3->click();
        else if (how == QLatin1String("close"))
            FormPrefs->close();
        else if (how == QLatin1String("hide"))
            FormPrefs->hide();
        else
            QTest::keyClick(FormPrefs, Qt::Key_Escape);
    });
    // Of the four endings, only Cancel returns the theme to Black; the close box, hide() and
    // Escape all keep Blue.
    QCOMPARE(App().Thema, thema);
    QCOMPARE(FormPrefs->Combo_Themes->currentText(), thema);
    // Only Save applies the font size; set choices are never undone.
    QCOMPARE(App().FontSize, fontSize);
    QVERIFY(!FormPrefs->setCheckBox(0)->isChecked());

    // The next showing starts from the theme now in force: closing
    // without a change applies nothing new.
    App().Thema = QStringLiteral("Green");
    FormPrefs->Combo_Themes->setCurrentText(QStringLiteral("Green"));
    // Closing without any change: the theme set just above (Green) must still be in force
    // afterwards, not Blue from the earlier showing.
    showModal([] { FormPrefs->close(); });
    QCOMPARE(App().Thema, QStringLiteral("Green"));
}

void TestFormPrefs::saveAppliesSettings()
{
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    App().FontSize = 18;
    showModal([] {
        FormPrefs->Combo_Themes->setCurrentText(QStringLiteral("Green"));
        FormPrefs->FontSizeSpin->setValue(22);
        FormPrefs->ButtonSave->click();
        // Save ends the showing at once, and leaves no progress window.
        QVERIFY(!FormPrefs->isVisible());
        QVERIFY(!FormSplash->isVisible());
    });
    // Save marks the GUI as changed; the splash label is left with text even though the splash
    // window is hidden.
    QVERIFY(FormPrefs->GuiChanged);
    QCOMPARE(App().FontSize, 22);
    QCOMPARE(App().Thema, QStringLiteral("Green"));
    QCOMPARE(FormSplash->LabelSplash->text().isEmpty(), false);
    // Nothing is written before the program closes.
    QVERIFY(!QFile::exists(app.home() + QStringLiteral("/.Tallyrun/vellumtrove.ini")));
}

void TestFormPrefs::clearCache_data()
{
    QTest::addColumn<bool>("answer");
    // An empty optional in setNextAnswers stands for the question being closed without pressing
    // either button.
    QTest::addColumn<bool>("closed");   // the question is closed without a button
    QTest::newRow("YES") << true << false;
    QTest::newRow("NO") << false << false;
    // An earlier question answered YES must not count for this one.
    QTest::newRow("closed after an earlier YES") << false << true;
}

void TestFormPrefs::clearCache()
{
    QFETCH(bool, answer);
    QFETCH(bool, closed);
    TestDataRoot root;
    prepare(root);
    AppFixture app(root);
    root.write(QStringLiteral("Images/Cache/Card101.jpg"), "jpeg");
    root.write(QStringLiteral("Images/Cache/Card102.jpg"), "jpeg");
    // The hidden file is counted because entryList below includes QDir::Hidden, so three files sit
    // directly in the cache: 0 remain after YES and 3 otherwise.
    root.write(QStringLiteral("Images/Cache/.hidden"), "x");
    root.write(QStringLiteral("Images/Cache/sub/Card103.jpg"), "jpeg");
    root.write(QStringLiteral("Images/Cards/Card104.jpg"), "jpeg");
    root.write(QStringLiteral("Images/CacheOther/Card105.jpg"), "jpeg");
    TFormWarning::shownMessages().clear();
    // Answer is preset to true to stand for an earlier YES; the third row proves that closing this
    // question does not reuse it.
    App().Answer = true;
    TFormWarning::setNextAnswers({closed ? std::optional<bool>() : std::optional<bool>(answer)});
    FormPrefs->Button6->click();

    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    const TFormWarning::Shown &asked = TFormWarning::shownMessages().first();
    QCOMPARE(asked.caption1, QStringLiteral("YES"));
    QCOMPARE(asked.caption2, QStringLiteral("NO"));
    QVERIFY(asked.visible1 && asked.visible2);

    // Only files directly in the cache folder are listed, so the sub folder and its file do not
    // count.
    const QStringList left = QDir(root.file(QStringLiteral("Images/Cache")))
                                 .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left.size(), answer ? 0 : 3);
    // Never below or beside the cache folder.
    QVERIFY(QFile::exists(root.file(QStringLiteral("Images/Cache/sub/Card103.jpg"))));
    QVERIFY(QFile::exists(root.file(QStringLiteral("Images/Cards/Card104.jpg"))));
    QVERIFY(QFile::exists(root.file(QStringLiteral("Images/CacheOther/Card105.jpg"))));
}

QTEST_MAIN(TestFormPrefs)
#include "tst_formprefs.moc"
