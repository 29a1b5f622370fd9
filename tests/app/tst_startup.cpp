// Start-up: folders, the command line, mana pictures, card tables and trees.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formsplash.h"
#include "app/formwarning.h"
#include "carddb/formdb.h"
#include "carddb/manaimages.h"
#include "update/signing.h"
#include "collections/formcollectie.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"
#include "details/formfoto.h"
#include "carddb/cardfacts.h"
#include "carddb/setlist.h"
#include "carddb/card.h"
#include "support/appfixture.h"
#include "support/testserver.h"
#include "update/download.h"

#include <QtTest>

namespace {
// The exact text expected for "-help" and "-?". The comparison is exact, so its wording, double
// spaces and "\r" line breaks must match what the program prints.
const QString kHelp = QStringLiteral(
    "Parameters:\r\r'-?' or '-help': This message\r'-eraseconfig': Erases the configuration file.  This can "
    "help when the application doesn't run properly.");

// Builds one card row for TestDataRoot::addSet. Only the id, name and edition vary; cost, type,
// power, toughness, rarity, text and price are the same for every card.
QStringList card(const QString &id, const QString &name, const QString &edition)
{
    return {id, name, QStringLiteral("{1}{G}"), QStringLiteral("Creature - Elf"), QStringLiteral("1"),
            QStringLiteral("1"), edition, QStringLiteral("Common"), QStringLiteral("Text"), QString(),
            QStringLiteral("0.10")};
}

// The data root most tests start from: the mana pictures plus two set files holding three cards in
// all. This is why so many tests expect AantalKaarten() to be 3.
void basicRoot(const TestDataRoot &root)
{
    root.addManaPictures();
    root.addSet(QStringLiteral("Mirage"), {card("1", "Sample Elf", "Mirage"), card("2", "Sample Wolf", "Mirage")});
    root.addSet(QStringLiteral("Alliances"), {card("3", "Sample Owl", "Alliances")});
}
} // namespace

// Each slot builds its own TestDataRoot and AppFixture, so every test runs start-up afresh against
// its own folders.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void defaultsWithoutSettingsFile();
    void commandLine_data();
    void commandLine();
    void eraseConfig();
    void homeUnsetOrMissing_data();
    void homeUnsetOrMissing();
    void presentIconsAreNotFetched();
    void missingIconsAreFetched();
    void iconsNeedATrustedServer_data();
    void iconsNeedATrustedServer();
    void missingBitmapEndsStartInOrder();
    void iconsNotFetchedToldOnce_data();
    void iconsNotFetchedToldOnce();
    void themeListAtStart();
    void collectionAndDeckTrees();
    void setSearchList();
    void cardIndexAtStart_data();
    void cardIndexAtStart();
    void collectionWindowBroughtBack();
};

// Starts with no settings file, so every value read back here is a default: the Black theme, font
// size 18, the database and picture windows shown, and the collection and deck windows hidden with
// their icons on the main window.
void TestStartup::defaultsWithoutSettingsFile()
{
    TestDataRoot root;
    basicRoot(root);
    AppFixture app(root);
    const AppState &a = App();
    QVERIFY(!Form1->startupFailed());
    QVERIFY(!a.FirstStart);
    QCOMPARE(a.StartDir, root.path());
    // The config folder is ".Tallyrun" under the fixture's home, and start-up creates it together
    // with Images/Cache.
    QCOMPARE(a.ConfigDir, app.home() + QStringLiteral("/.Tallyrun"));
    QVERIFY(QFileInfo(a.ConfigDir).isDir());
    QVERIFY(QFileInfo(root.file(QStringLiteral("Images/Cache"))).isDir());
    QCOMPARE(a.Thema, QStringLiteral("Black"));
    QCOMPARE(a.FontSize, 18);
    QVERIFY(a.FormDBVisible && a.FormFotoVisible && !a.FormCollectieVisible && !a.FormDecksVisible);
    QVERIFY(FormDB->isVisible() && FormFoto->isVisible());
    QVERIFY(!FormCollectie->isVisible() && !FormDecks->isVisible());
    QVERIFY(Form1->IcoonCollectie->isVisibleTo(Form1) && Form1->IcoonDecks->isVisibleTo(Form1));
    QVERIFY(!Form1->Icoondb->isVisibleTo(Form1));
    QCOMPARE(Cards().AantalKaarten(), 3);
    // Catalogue order follows the set list: Alliances (16) before Mirage (40).
    QCOMPARE(Cards().Kaarten.at(1).Name, QStringLiteral("Sample Owl"));
    // The picture table has 39 entries and its last one was loaded, so reading the mana pictures
    // ran to the end.
    QCOMPARE(Images().size(), 39);
    QVERIFY(!Images().at(38).isNull());
    // A start with defaults shows no warning window and records no message.
    QVERIFY(TFormWarning::shownMessages().isEmpty());
    QVERIFY(Messages::recorded().isEmpty());
}

// Options are matched exactly, case included, and only as the first argument. So "-HELP" and a
// "-help" after another argument print nothing. After "-updated", only the version string of the
// "right version" row reports success; any other string, or none at all, reports "UPDATE FAILED".
void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("help") << QStringList{"-help"} << QStringList{kHelp};
    QTest::newRow("question mark") << QStringList{"-?"} << QStringList{kHelp};
    QTest::newRow("help in capitals") << QStringList{"-HELP"} << QStringList{};
    QTest::newRow("help as second argument") << QStringList{"x", "-help"} << QStringList{};
    QTest::newRow("updated right version") << QStringList{"-updated", "0.16_alpha_release"}
                                           << QStringList{"NEW VERSION INSTALLED"};
    QTest::newRow("updated wrong version") << QStringList{"-updated", "0.15"} << QStringList{"UPDATE FAILED"};
    QTest::newRow("updated no version") << QStringList{"-updated"} << QStringList{"UPDATE FAILED"};
    QTest::newRow("updated as second argument") << QStringList{"x", "-updated", "0.16_alpha_release"}
                                                << QStringList{};
}

// Each row runs start-up with its arguments and compares the recorded messages with the row's
// list, in order.
void TestStartup::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, messages);
    TestDataRoot root;
    basicRoot(root);
    // Files named like the program and its update script are put in the data root's tmp folder
    // beforehand. Start-up must leave both of them in place.
    root.write(QStringLiteral("tmp/vellumtrove"), "old program");
    root.write(QStringLiteral("tmp/update.sh"), "#!/bin/sh");
    AppFixture app(root, args);
    QCOMPARE(Messages::recorded(), messages);
    // Files of these names in the temporary folder are not the program's:
    // the update script works in a private folder and removes it itself.
    QVERIFY(QFile::exists(root.file(QStringLiteral("tmp/vellumtrove"))));
    QVERIFY(QFile::exists(root.file(QStringLiteral("tmp/update.sh"))));
    QVERIFY(!Form1->startupFailed());
    QCOMPARE(Cards().AantalKaarten(), 3);   // start-up goes on in every case
}

void TestStartup::eraseConfig()
{
    TestDataRoot root;
    basicRoot(root);
    // The config folder holds the settings file, the extra set list and an unrelated file.
    // "-eraseconfig" must remove only the first two.
    root.write(QStringLiteral("home/.Tallyrun/vellumtrove.ini"), "0.07\nBlack\n");
    root.write(QStringLiteral("home/.Tallyrun/other.txt"), "kept");
    root.write(QStringLiteral("home/.Tallyrun/moresets.txt"), "0\tSample_Expansion\n");
    AppFixture app(root, {QStringLiteral("-eraseconfig")});
    QVERIFY(!QFile::exists(root.file(QStringLiteral("home/.Tallyrun/vellumtrove.ini"))));
    QVERIFY(!QFile::exists(root.file(QStringLiteral("home/.Tallyrun/moresets.txt"))));
    QVERIFY(QFile::exists(root.file(QStringLiteral("home/.Tallyrun/other.txt"))));
    // Erasing is silent: no message is recorded.
    QVERIFY(Messages::recorded().isEmpty());
}

void TestStartup::homeUnsetOrMissing_data()
{
    QTest::addColumn<bool>("unset");
    QTest::newRow("unset") << true;
    QTest::newRow("not a folder") << false;
}

// HOME is changed after the fixture is built and before FormShow. The config folder must therefore
// be chosen during FormShow.
void TestStartup::homeUnsetOrMissing()
{
    QFETCH(bool, unset);
    TestDataRoot root;
    basicRoot(root);
    AppFixture app(root, {}, false);
    if (unset)
        qunsetenv("HOME");
    else
        qputenv("HOME", root.file(QStringLiteral("no/such/folder")).toUtf8());
    Form1->FormShow();
    // With HOME unset or pointing nowhere, the config folder falls back to the start folder, and
    // start-up does not fail.
    QCOMPARE(App().ConfigDir, root.path());
    QVERIFY(!Form1->startupFailed());
}

void TestStartup::presentIconsAreNotFetched()
{
    TestDataRoot root;
    basicRoot(root);
    // With only WB.png removed, GU.png is still present. The test server must then see no request
    // at all, and no notice is shown.
    QFile::remove(root.file(QStringLiteral("Images/mana/WB.png")));   // GU.png alone decides
    TestServer server;
    QVERIFY(server.start());
    Urls::setUpdateBase(server.base());
    AppFixture app(root);
    QCOMPARE(server.requestCount(), 0);
    QVERIFY(TFormWarning::shownMessages().isEmpty());
}

// Both GU pictures are missing, which starts a download. The server offers the same small BMP
// under both names for ten symbol codes.
void TestStartup::missingIconsAreFetched()
{
    TestDataRoot root;
    basicRoot(root);
    QFile::remove(root.file(QStringLiteral("Images/mana/GU.png")));
    QFile::remove(root.file(QStringLiteral("Images/mana/GU.bmp")));
    TestServer server;
    QVERIFY(server.start());
    QBuffer buf;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::green);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    for (const QString &c : {"GU", "WB", "BG", "UR", "RW", "UP", "RP", "BP", "WP", "GP"}) {
        server.set(QStringLiteral("/update/vellumtrove/mana/") + c + QStringLiteral(".bmp"), 200, buf.data());
        server.set(QStringLiteral("/update/vellumtrove/mana/") + c + QStringLiteral(".png"), 200, buf.data());
    }
    // GP.png is answered with an HTML error page and status 404, standing in for a picture the
    // server lacks.
    server.set(QStringLiteral("/update/vellumtrove/mana/GP.png"), 404, "<html>Not here</html>");
    Urls::setUpdateBase(server.base());
    AppFixture app(root);
    // Exactly one notice appears, and only its second button shows, labelled OK.
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    const auto &w = TFormWarning::shownMessages().first();
    QCOMPARE(w.title, QStringLiteral("Installing new ICONS"));
    QVERIFY(!w.visible1 && w.visible2);
    QCOMPARE(w.caption2, QStringLiteral("OK"));
    // The signed manifest first, then the pictures it vouches for: the
    // error page is not among them and is not even asked for.
    QCOMPARE(server.requests().mid(0, 2), (QStringList{"/update/vellumtrove/manifest.dat",
                                                       "/update/vellumtrove/manifest.sig"}));
    const QStringList pictures = server.requests().filter(QStringLiteral("/mana/"));
    // Ten codes times two extensions makes 20 pictures. GP.png is never asked for, which leaves 19
    // picture requests, and GU comes first.
    QCOMPARE(pictures.size(), 19);
    QCOMPARE(pictures.at(0), QStringLiteral("/update/vellumtrove/mana/GU.bmp"));
    QCOMPARE(pictures.at(1), QStringLiteral("/update/vellumtrove/mana/GU.png"));
    QVERIFY(QFile::exists(root.file(QStringLiteral("Images/mana/GU.png"))));
    // The error page is not kept as a picture; one failure message for it,
    // naming the picture and where it was asked for.
    QVERIFY(QFile::exists(root.file(QStringLiteral("Images/mana/GP.png"))));   // the old one stays
    QCOMPARE(Messages::recorded().size(), 1);
    const QString told = Messages::recorded().first();
    // The message names the server's mana folder followed by the file, as
    // "<base>/update/vellumtrove/mana/: GP.png (".
    QVERIFY2(told.contains(server.base() + QStringLiteral("/update/vellumtrove/mana/: GP.png (")), qPrintable(told));
    QVERIFY(!Form1->startupFailed());
}

// Pictures only from a server that signs them; a server that is there but
// hardly sends holds start-up no longer than the time limit.
void TestStartup::iconsNeedATrustedServer_data()
{
    // The first column picks how the server misbehaves; the second is a phrase the failure message
    // must contain. It is empty for the Cancel row, which expects no message.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("why");
    QTest::newRow("unsigned") << "unsigned" << "not signed";
    QTest::newRow("signed by another key") << "other key" << "a key you do not trust";
    QTest::newRow("one byte at a time") << "slow" << "timed out";
    QTest::newRow("one byte at a time, Cancel pressed") << "cancel" << "";
}

void TestStartup::iconsNeedATrustedServer()
{
    QFETCH(QString, server);
    QFETCH(QString, why);
    TestDataRoot root;
    basicRoot(root);
    // Removing GU.png makes start-up try to download pictures. The good server offers GU.png, but
    // that server is unsigned, signed with a freshly made key, or not used at all.
    QFile::remove(root.file(QStringLiteral("Images/mana/GU.png")));
    TestServer good;
    QVERIFY(good.start());
    good.set(QStringLiteral("/update/vellumtrove/mana/GU.png"), 200, "not signed by a trusted key");
    if (server == QLatin1String("unsigned"))
        good.setSigningKey(QByteArray());
    else if (server == QLatin1String("other key"))
        good.setSigningKey(Signing::makeKeyPair().secretKey);
    // The trickle server stands in for the slow and cancel rows. It is chosen as the update base
    // just below.
    TrickleServer slow(1000000, 50);
    QVERIFY(slow.start());
    const bool cancel = server == QLatin1String("cancel");
    Urls::setUpdateBase(server == QLatin1String("slow") || cancel ? slow.base() : good.base());
    // Cancel on the start-up window while the download runs; else a short
    // overall limit.
    Download::setTiming(cancel ? Download::Timing{60000, 600000, 1} : Download::Timing{60000, 500, 1000});
    QTimer press;
    bool pressed = false;
    // The timer clicks Cancel only while a download is running and the splash window's button is
    // visible. "pressed" records that the click happened during the download.
    connect(&press, &QTimer::timeout, this, [&pressed] {
        if (Download::isRunning() && FormSplash->ButtonCancel->isVisible()) {
            FormSplash->ButtonCancel->click();
            pressed = true;
        }
    });
    if (cancel)
        press.start(50);
    // Start-up runs in full inside the fixture's constructor, with the timer firing meanwhile.
    AppFixture app(root);
    press.stop();
    // The default timing is put back so that later tests download with normal limits.
    Download::setTiming(Download::Timing());
    // In every row except cancel the timer never started, so nothing may have been pressed.
    QCOMPARE(pressed, cancel);
    if (cancel) {
        QVERIFY(Messages::recorded().isEmpty());   // the user chose it: nothing to tell
        QVERIFY(FormSplash->ButtonCancel->isHidden());
        // One connection was made to the trickle server before Cancel ended it, and the Cancel
        // button is hidden again afterwards.
        QCOMPARE(slow.connections(), 1);
        return;
    }
    // Told once, naming the server and why; nothing put in place.
    QCOMPARE(Messages::recorded().size(), 1);
    const QString told = Messages::recorded().first();
    QVERIFY2(told.contains(why) && told.contains(QLatin1String("127.0.0.1")), qPrintable(told));
    QVERIFY(!QFile::exists(root.file(QStringLiteral("Images/mana/GU.png"))));
    // The good server got no picture request, because its manifest check failed first.
    QCOMPARE(good.requests().filter(QStringLiteral("/mana/")), QStringList());
    if (server == QLatin1String("slow"))
        QCOMPARE(slow.connections(), 1);   // the manifest only; no picture is asked of it
}

void TestStartup::missingBitmapEndsStartInOrder()
{
    TestDataRoot root;
    basicRoot(root);
    // One bitmap is removed and another is replaced by bytes that are not an image. The single
    // warning must name both, and no cards are loaded after the failure.
    QFile::remove(root.file(QStringLiteral("Images/mana/2W.bmp")));
    root.write(QStringLiteral("Images/mana/X.bmp"), "not a picture");
    AppFixture app(root);
    QVERIFY(Form1->startupFailed());
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    const QString text = TFormWarning::shownMessages().first().text;
    QVERIFY2(text.contains(QLatin1String("2W.bmp")) && text.contains(QLatin1String("X.bmp")), qPrintable(text));
    QCOMPARE(Cards().AantalKaarten(), 0);   // nothing more was loaded
}

// Mana pictures missing and not to be had: the notice, then one message that
// names what is missing and the server asked, and the program closes. Shown
// as real modal windows while the event loop runs, each closed with its OK.
void TestStartup::iconsNotFetchedToldOnce_data()
{
    // The second column is the number of download requests start-up may make: one in both rows,
    // either the refused connection or the manifest alone.
    QTest::addColumn<bool>("serverRuns");
    QTest::addColumn<int>("requests");
    QTest::newRow("no server: asked once") << false << 1;
    QTest::newRow("server without the pictures: none asked for without its manifest") << true << 1;
}

void TestStartup::iconsNotFetchedToldOnce()
{
    QFETCH(bool, serverRuns);
    QFETCH(int, requests);
    TestDataRoot root;
    basicRoot(root);
    // All twenty pictures are removed. QVERIFY also proves that each of them existed in the basic
    // root.
    for (const QString &c : {"GU", "WB", "BG", "UR", "RW", "UP", "RP", "BP", "WP", "GP"})
        for (const QString &ext : {".bmp", ".png"})
            QVERIFY(QFile::remove(root.file(QStringLiteral("Images/mana/") + c + ext)));
    TestServer server;
    QVERIFY(server.start());
    // refusedBase gives an address where no server answers. The running server, by contrast,
    // answers but has no manifest.
    const QString base = serverRuns ? server.base() : TestServer::refusedBase();
    Urls::setUpdateBase(base);
    AppFixture app(root, {}, false);
    // With auto-answering off, the warning windows run as real modal dialogs, so a timer has to
    // close them.
    TFormWarning::setAutoAnswer(false);

    QList<QPair<QString, QString>> boxes;
    QTimer user;
    user.setInterval(0);
    // An interval of zero makes the timer fire on every pass of the event loop, including those
    // inside a modal dialog. It records each visible window's two labels and then clicks ButtonNo.
    connect(&user, &QTimer::timeout, this, [&boxes] {
        if (!FormWarning->isVisible())
            return;
        boxes << qMakePair(FormWarning->LabelInfo->text(), FormWarning->LabelWarning->text());
        FormWarning->ButtonNo->click();
    });
    user.start();
    const int before = Download::requestCount();
    // Showing Form1 from a zero-length single shot runs start-up inside the event loop started
    // below.
    QTimer::singleShot(0, Form1, [] { Form1->show(); });
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the program never closes, the watchdog ends the loop after 120 s with code 99. "hung"
    // then marks the failure instead of the test blocking forever.
    connect(&watchdog, &QTimer::timeout, [&hung] {
        hung = true;
        QCoreApplication::exit(99);
    });
    watchdog.start(120000);
    const int rc = QApplication::exec();
    watchdog.stop();
    user.stop();

    QVERIFY2(!hung, "the program did not close");
    // A return code of 0 means the program closed itself after the second window, not the
    // watchdog.
    QCOMPARE(rc, 0);
    QVERIFY(Form1->startupFailed());
    QCOMPARE(Download::requestCount() - before, requests);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).first, QStringLiteral("Installing new ICONS"));
    QCOMPARE(boxes.at(1).first, QStringLiteral("Missing mana symbol pictures"));
    const QString text = boxes.at(1).second;
    for (const QString &part : {QStringLiteral("GU.bmp"), QStringLiteral("GP.bmp"), base + QStringLiteral("/update/vellumtrove/mana/")})
        QVERIFY2(text.contains(part), qPrintable(text));
    // Both windows are the only telling: nothing goes to the recorded messages, and no cards are
    // loaded.
    QVERIFY(Messages::recorded().isEmpty());
    QCOMPARE(Cards().AantalKaarten(), 0);
}

void TestStartup::themeListAtStart()
{
    TestDataRoot root;
    basicRoot(root);
    root.addTheme(QStringLiteral("Ocean"), 1);
    // The themes file repeats names and has blank and space-only lines. The combo box must show
    // each name once, in first-seen order.
    root.write(QStringLiteral("Theme/themes"), "Black\n  \nOcean\nBlack\n\nOcean\n");
    AppFixture app(root);
    QStringList combo;
    for (int i = 0; i < FormPrefs->Combo_Themes->count(); ++i)
        combo << FormPrefs->Combo_Themes->itemText(i);
    QCOMPARE(combo, (QStringList{"Black", "Ocean"}));
}

void TestStartup::collectionAndDeckTrees()
{
    TestDataRoot root;
    basicRoot(root);
    // "Odd.mgc.mgc" is a collection whose name keeps its inner ".mgc", and notes.txt is no
    // collection. That leaves two collections.
    root.write(QStringLiteral("Collections/Main.mgc"), "VellumTrove\n#Fileversion 0.02\n");
    root.write(QStringLiteral("Collections/Odd.mgc.mgc"), "VellumTrove\n#Fileversion 0.02\n");
    root.write(QStringLiteral("Collections/notes.txt"), "");
    // Extensions match exactly: these are no collection or deck files (they
    // were listed as "Aardvark.MG" and "Loud.DE").
    root.write(QStringLiteral("Collections/Aardvark.MGC"), "VellumTrove\n#Fileversion 0.02\n");
    root.write(QStringLiteral("Decks/Added/Loud.DEC"), "");
    root.write(QStringLiteral("Decks/Added/Elves.dec"), "");
    root.write(QStringLiteral("Decks/Boxed/Starter.dec"), "");
    root.write(QStringLiteral("Decks/Pre/Theme One.dec"), "");
    AppFixture app(root);
    QTreeWidget *t = FormCollectie->TreeView1;
    QCOMPARE(App().AantalVerzamelingen, 2);
    QCOMPARE(t->topLevelItemCount(), 2);
    QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("Main"));
    QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("Odd.mgc"));
    // The first child of a collection is "Color", with seven fixed children in the order checked
    // below.
    QTreeWidgetItem *color = t->topLevelItem(0)->child(0);
    QCOMPARE(color->text(0), QStringLiteral("Color"));
    QStringList colours;
    for (int i = 0; i < color->childCount(); ++i)
        colours << color->child(i)->text(0);
    QCOMPARE(colours, QStringList({"Black", "Blue", "Green", "Red", "White", "Multi Color", "Colorless"}));
    // Top-level deck items follow the folders Added, Boxed and Pre. Added holds only Elves,
    // because Loud.DEC does not match ".dec".
    QTreeWidget *d = FormDecks->TreeView1;
    QCOMPARE(d->topLevelItem(0)->child(0)->text(0), QStringLiteral("Elves"));
    QCOMPARE(d->topLevelItem(0)->childCount(), 1);
    QCOMPARE(d->topLevelItem(1)->child(0)->text(0), QStringLiteral("Starter"));
    QCOMPARE(d->topLevelItem(2)->child(0)->text(0), QStringLiteral("Theme One"));
}

void TestStartup::setSearchList()
{
    TestDataRoot root;
    basicRoot(root);
    // A set file without cards adds no entry to the search list.
    root.addSet(QStringLiteral("Coldsnap"), {});   // a file without cards adds no entry
    AppFixture app(root);
    QStringList items;
    for (int i = 0; i < FormDB->CB_SetSearch->count(); ++i)
        items << FormDB->CB_SetSearch->itemText(i);
    // The fixed entries "Selected" and "All" come first, followed by the set names in alphabetical
    // order. The list starts on "Selected".
    QCOMPARE(items, QStringList({"Selected", "All", "Alliances", "Mirage"}));
    QCOMPARE(FormDB->CB_SetSearch->currentIndex(), 0);
}

// The card index beside the set files is read at start: without one the
// program's sets work as they always did; a set beyond them is read after
// them; a damaged index line is told like a damaged set file, and start-up
// goes on.
void TestStartup::cardIndexAtStart_data()
{
    QTest::addColumn<QByteArray>("index");     // sets.idx; empty: none
    QTest::addColumn<QStringList>("sets");     // the set search list
    QTest::addColumn<QString>("warning");      // part of the start's message; empty: none
    QTest::newRow("no index: as before") << QByteArray() << QStringList{"Selected", "All", "Alliances", "Mirage"}
                                         << QString();
    // A valid index line has six tab-separated fields.
    QTest::newRow("a set beyond the program's")
        << QByteArray("vellumtrove-sets 1\nDOM\tDominaria\t2018-04-27\texpansion\t1\tDominaria\n")
        << QStringList{"Selected", "All", "Alliances", "Dominaria", "Mirage"} << QString();
    QTest::newRow("a damaged index line")
        << QByteArray("vellumtrove-sets 1\nDOM\tDominaria\t2018-04-27\texpansion\t1\tDominaria\nXLN\tIxalan\n")
        << QStringList{"Selected", "All", "Alliances", "Dominaria", "Mirage"}
        << "sets.idx: damaged line 3 skipped";
}

void TestStartup::cardIndexAtStart()
{
    QFETCH(QByteArray, index);
    QFETCH(QStringList, sets);
    QFETCH(QString, warning);
    TestDataRoot root;
    basicRoot(root);
    // The index comes with a Dominaria set file holding one card. That raises the card count from
    // 3 to 4.
    if (!index.isEmpty()) {
        root.write(QStringLiteral("MagicDB/sets.idx"), index);
        root.addSet(QStringLiteral("Dominaria"), {card("442000", "Sample Knight", "Dominaria")});
    }
    // Warnings shown by earlier tests are cleared, so that only this start's warnings are checked.
    TFormWarning::shownMessages().clear();
    AppFixture app(root);
    QStringList items;
    for (int i = 0; i < FormDB->CB_SetSearch->count(); ++i)
        items << FormDB->CB_SetSearch->itemText(i);
    QCOMPARE(items, sets);
    QCOMPARE(Cards().AantalKaarten(), index.isEmpty() ? 3 : 4);
    QCOMPARE(CardFacts::Facts().folder(), root.file(QStringLiteral("MagicDB")));
    // The facts hold the program's own set list plus the one set the index adds.
    QCOMPARE(int(CardFacts::Facts().sets().size()), SetList::count() + (index.isEmpty() ? 0 : 1));
    // Mirage keeps its code from the program's set list whether or not an index is present.
    QCOMPARE(CardFacts::Facts().codeOf(QStringLiteral("Mirage")), QStringLiteral("MIR"));
    if (!index.isEmpty()) {
        // Kaarten is read from index 1 here, as in defaultsWithoutSettingsFile. So at(4) is the
        // fourth and last card: the set read after the program's own.
        QCOMPARE(Cards().Kaarten.at(4).Edition, QStringLiteral("Dominaria"));
        QCOMPARE(CardFacts::Facts().codeOf(QStringLiteral("Dominaria")), QStringLiteral("DOM"));
    }
    QStringList told;
    for (const TFormWarning::Shown &m : TFormWarning::shownMessages())
        told << m.title + QLatin1Char(':') + m.text;
    if (warning.isEmpty()) {
        QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    } else {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("Some card sets could not be read:")), qPrintable(told.first()));
        QVERIFY2(told.first().contains(warning), qPrintable(told.first()));
    }
}

void TestStartup::collectionWindowBroughtBack()
{
    TestDataRoot root;
    basicRoot(root);
    AppFixture app(root);
    // The collection window is placed past the main window's width and height. FormShow must bring
    // it back to (10, 10) and enlarge it to 60 by 60.
    FormCollectie->setGeometry(Form1->width() + 50, Form1->height() + 50, 30, 20);
    Form1->FormShow();
    QCOMPARE(FormCollectie->x(), 10);
    QCOMPARE(FormCollectie->y(), 10);
    QCOMPARE(FormCollectie->width(), 60);
    QCOMPARE(FormCollectie->height(), 60);
}

// QTEST_MAIN creates a full QApplication, which the tests that show windows and call
// QApplication::exec need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
