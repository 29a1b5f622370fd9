// The theme manager: archives checked before they replace a theme, removal
// kept inside the theme's folder, names from the server that could reach
// outside never offered, and the window against a local server.

#include "app/appstate.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "config/formprefs.h"
#include "support/appfixture.h"
#include "support/testserver.h"
#include "themes/formlaadthema.h"
#include "themes/themearchive.h"
#include "update/download.h"

#include <QBuffer>
#include <QListWidget>
#include <QtTest>

namespace {
// The ten files a complete theme holds; themeEntries() packs them in this order after the folder
// entry, so background.jpg is entry 1 and backdrop.jpg the last, which archive_data() relies on
// when it drops or breaks one.
const QStringList kFiles{"background.jpg", "close.png",    "minimize.png",  "preferences.png", "collection.png",
                         "database.png",   "deck.png",     "popupmenu.png", "printer.png",     "backdrop.jpg"};
// Server path under which the theme list ("themes") and each "<name>.zip" are served; being below
// /update/vellumtrove/, these files are covered by TestServer's signed manifest.
const QString kThemes = QStringLiteral("/update/vellumtrove/Themes/");

// Encodes an 8x8 picture filled with the colour themeColor gives for `file` and `variant`, as JPEG
// or PNG by the name's ending, so an installed file can be told apart by the variant it came from.
QByteArray picture(const QString &file, int variant)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(TestDataRoot::themeColor(file, variant));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, file.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG");
    return bytes;
}

// The entries of a complete archive of theme `name`.
QList<ThemeArchive::Entry> themeEntries(const QString &name, int variant)
{
    // The folder entry "name/" comes first, then one plain entry per file of kFiles; the last
    // field is false for all of them and only the link row of archive_data sets it.
    QList<ThemeArchive::Entry> e{{name + QLatin1Char('/'), {}, false}};
    for (const QString &f : kFiles)
        e.append({name + QLatin1Char('/') + f, picture(f, variant), false});
    return e;
}

QByteArray zipBytes(const QList<ThemeArchive::Entry> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    // writeZip returns an empty string on success and a reason otherwise; the reason is only
    // logged, and the temporary folder with the zip vanishes when `dir` goes out of scope, after
    // the bytes were read.
    const QString why = ThemeArchive::writeZip(path, entries);
    if (!why.isEmpty())
        qWarning() << why;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below `dir` with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Hidden and system files are included so nothing written into the tree escapes comparison; an
    // unreadable file is recorded as "?" rather than left out, and keys are relative so snapshots
    // of the same tree compare equal.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        files.insert(QDir(dir).relativeFilePath(p), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return files;
}

QStringList items(QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Shows the manager and waits until it has filled its lists.
bool showManager()
{
    // The spy is attached before show() so a refresh that finishes during showing is still caught;
    // returns false after ten seconds without listsRefreshed.
    QSignalSpy filled(FormLaadThema, &TFormLaadThema::listsRefreshed);
    FormLaadThema->show();
    return filled.wait(10000);
}

void select(QListWidget *list, const QString &name)
{
    // On failure QVERIFY returns from this helper only; the test is already marked failed.
    const auto found = list->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
}
} // namespace

// Makes ThemeArchive::Entry, and with it the list of entries, usable as a test data column for
// archive().
Q_DECLARE_METATYPE(ThemeArchive::Entry)

class TestThemeManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void archive_data();
    void archive();
    void removeStaysInside_data();
    void removeStaysInside();
    void serverNames_data();
    void serverNames();

    void managerLists();
    void installAndReinstall();
    void damagedArchiveKeepsTheme();
    void unvouchedArchiveKeepsTheme_data();
    void unvouchedArchiveKeepsTheme();
    void removeThemes();
    void getNewThemesAfterSteps();
    void closingWhileListing();
    void blankAndRepeatedNamesShownOnce();

private:
    // Built once in initTestCase and shared by every test of the class, so tests add themes to the
    // same data root and see each other's themes; each test uses its own theme names.
    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
    TestServer *m_server = nullptr;
};

void TestThemeManager::initTestCase()
{
    // The server starts first so its address can become the update base before the fixture starts
    // the application.
    m_server = new TestServer;
    QVERIFY(m_server->start());
    Urls::setUpdateBase(m_server->base());
    m_root = new TestDataRoot;
    m_root->addManaPictures();
    m_app = new AppFixture(*m_root);
}

void TestThemeManager::cleanupTestCase()
{
    // Deleted in reverse order of creation: the application before its data root, the server last.
    delete m_app;
    delete m_root;
    delete m_server;
}

void TestThemeManager::init()
{
    // Each test counts messages and warnings from zero and opens the manager itself, so leftovers
    // from the previous test are cleared.
    FormLaadThema->hide();
    Messages::recorded().clear();
    TFormWarning::shownMessages().clear();
}

void TestThemeManager::archive_data()
{
    QTest::addColumn<QList<ThemeArchive::Entry>>("entries");
    QTest::addColumn<QString>("refusal");   // part of the reason; empty: installed

    // Variant 3 differs from the installed Sky (variant 1), so a successful install shows in the
    // file bytes; each `with` row adds one bad entry to an otherwise complete archive, so its
    // refusal can only come from that entry.
    QTest::newRow("complete theme") << themeEntries("Sky", 3) << QString();
    auto with = [](const ThemeArchive::Entry &extra) {
        QList<ThemeArchive::Entry> e = themeEntries("Sky", 3);
        e.append(extra);
        return e;
    };
    QTest::newRow("entry with ..") << with({"Sky/../../evil.png", "x", false}) << "outside the theme folder";
    QTest::newRow("absolute path") << with({"/tmp/vt-evil.png", "x", false}) << "absolute path";
    QTest::newRow("link") << with({"Sky/extra.png", "/etc/passwd", true}) << "is a link";
    QTest::newRow("entry in another folder") << with({"Other/close.png", "x", false}) << "not inside the folder";
    QTest::newRow("file beside the folder") << with({"readme.txt", "x", false}) << "not inside the folder";
    QList<ThemeArchive::Entry> missing = themeEntries("Sky", 3);
    missing.removeLast();
    QTest::newRow("picture missing") << missing << "backdrop.jpg";
    QList<ThemeArchive::Entry> broken = themeEntries("Sky", 3);
    // Index 1 is background.jpg, since index 0 is the folder entry.
    broken[1].data = "not a JPEG at all";
    QTest::newRow("picture unreadable") << broken << "background.jpg";
    // "sky" differs from the installed name "Sky" only in case and is still refused.
    QTest::newRow("folder named otherwise") << themeEntries("sky", 3) << "not inside the folder";
    // An empty entry list stands for a file that starts like a zip archive but is not one;
    // archive() writes those bytes directly.
    QTest::newRow("not a zip archive") << QList<ThemeArchive::Entry>{} << "damaged";
}

void TestThemeManager::archive()
{
    QFETCH(QList<ThemeArchive::Entry>, entries);
    QFETCH(QString, refusal);
    TestDataRoot root;
    root.addTheme(QStringLiteral("Sky"), 1);
    root.write(QStringLiteral("Theme/Sky/mana/GU.png"), "kept with the theme");
    const QString themeRoot = root.file(QStringLiteral("Theme"));
    const auto before = snapshot(themeRoot);
    const QString zip = root.file(QStringLiteral("tmp/mgctheme.zip"));
    if (entries.isEmpty())
        root.write(QStringLiteral("tmp/mgctheme.zip"), "PK\x03\x04 this is not really an archive");
    else
        QCOMPARE(ThemeArchive::writeZip(zip, entries), QString());

    const QString why = ThemeArchive::install(zip, themeRoot, QStringLiteral("Sky"));
    if (refusal.isEmpty()) {
        QCOMPARE(why, QString());
        // On success every file of the archive must be present with its bytes, and mana/GU.png,
        // which only the old folder had, must be gone: the folder is replaced whole, not merged.
        for (const ThemeArchive::Entry &e : entries)
            if (!e.name.endsWith(QLatin1Char('/')))
                QCOMPARE(snapshot(themeRoot).value(e.name), e.data);
        QVERIFY(!QFile::exists(root.file(QStringLiteral("Theme/Sky/mana/GU.png"))));   // replaced whole
    } else {
        QVERIFY2(why.contains(refusal), qPrintable(why));
        QCOMPARE(snapshot(themeRoot), before);   // the installed theme is as it was
    }
    // Nothing is left beside the themes and nothing written elsewhere.
    QCOMPARE(QDir(themeRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"Black", "Sky", "themes"}));
    // Neither escaping entry may have been written: "Sky/../../evil.png" would land at the data
    // root, the absolute one in /tmp.
    QVERIFY(!QFile::exists(root.file(QStringLiteral("evil.png"))));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/vt-evil.png")));
}

void TestThemeManager::removeStaysInside_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("theme folder is a link") << "folder link";
    QTest::newRow("mana folder is a link") << "mana link";
    QTest::newRow("file is a link") << "file link";
    QTest::newRow("name with ..") << "dotdot";
}

void TestThemeManager::removeStaysInside()
{
    QFETCH(QString, layout);
    // Each layout points something inside or beside the theme folder at data outside it;
    // removeFolder must delete a link without following it, and a name with ".." must not resolve
    // out of Theme.
    TestDataRoot root;
    QTemporaryDir outside;
    QFile precious(outside.filePath(QStringLiteral("precious.png")));
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    const QString themeRoot = root.file(QStringLiteral("Theme"));
    QString name = QStringLiteral("Sky");
    if (layout == QLatin1String("folder link")) {
        // Sky itself is a link to the outside folder, so following it would delete precious.png.
        QVERIFY(QFile::link(outside.path(), themeRoot + QStringLiteral("/Sky")));
    } else if (layout == QLatin1String("mana link")) {
        root.addTheme(QStringLiteral("Sky"), 1);
        QVERIFY(QFile::link(outside.path(), themeRoot + QStringLiteral("/Sky/mana")));
    } else if (layout == QLatin1String("file link")) {
        root.addTheme(QStringLiteral("Sky"), 1);
        QVERIFY(QFile::link(precious.fileName(), themeRoot + QStringLiteral("/Sky/extra.png")));
    } else {
        // "Theme/../x" would be the data root's own folder x.
        root.write(QStringLiteral("x/precious.png"), "keep me");
        name = QStringLiteral("../x");
    }
    ThemeArchive::removeFolder(themeRoot, name);
    QFile check(precious.fileName());
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("keep me"));
    // For the link layouts Sky must be gone and not left as a dangling link, which
    // QFileInfo::exists alone would miss because it follows links.
    if (layout == QLatin1String("dotdot"))
        QVERIFY(QFile::exists(root.file(QStringLiteral("x/precious.png"))));
    else
        QVERIFY(!QFileInfo::exists(themeRoot + QStringLiteral("/Sky")) &&
                !QFileInfo(themeRoot + QStringLiteral("/Sky")).isSymLink());
    // Black is checked in every row, so a removal that reached the whole Theme folder fails too.
    QVERIFY(QFile::exists(themeRoot + QStringLiteral("/Black/background.jpg")));
}

void TestThemeManager::serverNames_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("offered");
    // Names with "..", a slash, a backslash, a control character or only blanks are dropped;
    // "Ok\r\n" gives "Ok", and a repeat is dropped only on an exact match, so "sky" stays beside
    // "Sky" in first-seen order.
    QTest::newRow("plain names") << QByteArray("Sky\nDeep Sea\n") << QStringList{"Sky", "Deep Sea"};
    QTest::newRow("unsafe names left out")
        << QByteArray("Sky\n../../etc\nsub/dir\nback\\slash\n..\nbell\x07\n\nOk\r\n") << QStringList{"Sky", "Ok"};
    QTest::newRow("lines of blanks left out") << QByteArray("Sky\n   \n \r\nDeep Sea\n  ") << QStringList{"Sky", "Deep Sea"};
    QTest::newRow("a name listed again is one theme")
        << QByteArray("Sky\nDeep Sea\nSky\r\nDeep Sea\nsky\n") << QStringList{"Sky", "Deep Sea", "sky"};
}

void TestThemeManager::serverNames()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, offered);
    QCOMPARE(ThemeArchive::parseList(list, true), offered);
}

void TestThemeManager::managerLists()
{
    // "../Escape" must be left out of the offered list; Black is the only installed theme at this
    // point.
    m_server->set(kThemes + QStringLiteral("themes"), 200, "Sky\n../Escape\nEmerald\n");
    QVERIFY(showManager());
    QCOMPARE(items(FormLaadThema->ListBox1), QStringList{"Black"});
    QCOMPARE(items(FormLaadThema->ListBox2), (QStringList{"Sky", "Emerald"}));
    // The downloaded list is a scratch file in the temp folder, removed once read.
    QVERIFY(!QFile::exists(m_app->temp() + QStringLiteral("/themes")));   // the scratch list is gone
    QVERIFY(!FormLaadThema->Image1->pixmap().isNull());
    FormLaadThema->hide();

    // No server: the offered list keeps what it showed, told once.
    Urls::setUpdateBase(TestServer::refusedBase());
    // With a refused address the manager still fills its lists: the offered list keeps the names
    // of the last fetch and one message is recorded.
    QVERIFY(showManager());
    // The base is restored before any check, so a failing comparison does not leave later tests
    // pointing at a refused address.
    Urls::setUpdateBase(m_server->base());
    QCOMPARE(items(FormLaadThema->ListBox2), (QStringList{"Sky", "Emerald"}));
    QCOMPARE(Messages::recorded().size(), 1);
    FormLaadThema->hide();
}

void TestThemeManager::installAndReinstall()
{
    m_server->set(kThemes + QStringLiteral("themes"), 200, "Sky\n");
    m_server->set(kThemes + QStringLiteral("Sky.zip"), 200, zipBytes(themeEntries("Sky", 1)));
    QVERIFY(showManager());
    // With nothing selected in the offered list the click must not even request the archive.
    FormLaadThema->SB_ToevoegenClick();   // nothing selected: nothing happens
    QCOMPARE(m_server->requestCount(kThemes + QStringLiteral("Sky.zip")), 0);
    select(FormLaadThema->ListBox2, QStringLiteral("Sky"));
    FormLaadThema->SB_ToevoegenClick();
    QCOMPARE(items(FormLaadThema->ListBox1), (QStringList{"Black", "Sky"}));
    // The installed list is written to Theme/themes as well as shown.
    QCOMPARE(ThemeArchive::readList(m_root->file(QStringLiteral("Theme/themes")), false), (QStringList{"Black", "Sky"}));
    QVERIFY(FormLaadThema->Panel3->isHidden());
    const QString close = m_root->file(QStringLiteral("Theme/Sky/close.png"));
    QCOMPARE(QImage(close).pixel(0, 0), TestDataRoot::themeColor("close.png", 1).rgb());

    // Again, with new pictures: they are refreshed, and no second row. The
    // installed and the new folder trade places; nothing is left beside them.
    const QDir themeDir(m_root->file(QStringLiteral("Theme")));
    const auto entries = [&] { return themeDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = entries();
    // set() remakes the signed manifest, so the changed archive is vouched for; identical Theme
    // entries afterwards show the swap leaves no staging or backup folder behind.
    m_server->set(kThemes + QStringLiteral("Sky.zip"), 200, zipBytes(themeEntries("Sky", 2)));
    FormLaadThema->SB_ToevoegenClick();
    QCOMPARE(entries(), before);
    QCOMPARE(items(FormLaadThema->ListBox1), (QStringList{"Black", "Sky"}));
    QCOMPARE(QImage(close).pixel(0, 0), TestDataRoot::themeColor("close.png", 2).rgb());
    QVERIFY(TFormWarning::shownMessages().isEmpty());
    FormLaadThema->hide();
}

void TestThemeManager::damagedArchiveKeepsTheme()
{
    m_root->addTheme(QStringLiteral("Dusk"), 1);
    const QString themeRoot = m_root->file(QStringLiteral("Theme"));
    const auto before = snapshot(themeRoot);
    // Dusk's replacement carries an entry climbing out of the theme folder, and Cut's archive is
    // cut to half its bytes; each must be refused with one warning, leaving the lists and every
    // file under Theme as they were.
    QList<ThemeArchive::Entry> evil = themeEntries("Dusk", 2);
    evil.append({"Dusk/../../../escaped.png", "x", false});
    m_server->set(kThemes + QStringLiteral("themes"), 200, "Dusk\nCut\n");
    m_server->set(kThemes + QStringLiteral("Dusk.zip"), 200, zipBytes(evil));
    const QByteArray good = zipBytes(themeEntries("Cut", 1));
    m_server->set(kThemes + QStringLiteral("Cut.zip"), 200, good.left(good.size() / 2));   // cut short
    QVERIFY(showManager());
    const QStringList listed = items(FormLaadThema->ListBox1);
    for (const QString &name : {QStringLiteral("Dusk"), QStringLiteral("Cut")}) {
        TFormWarning::shownMessages().clear();
        select(FormLaadThema->ListBox2, name);
        FormLaadThema->SB_ToevoegenClick();
        QCOMPARE(TFormWarning::shownMessages().size(), 1);
        QCOMPARE(TFormWarning::shownMessages().first().title, QStringLiteral("The theme \"%1\" was not installed").arg(name));
        QCOMPARE(items(FormLaadThema->ListBox1), listed);
        QCOMPARE(snapshot(themeRoot), before);
    }
    QVERIFY(!QFile::exists(m_root->file(QStringLiteral("escaped.png"))));
    QVERIFY(FormLaadThema->Panel3->isHidden());
    FormLaadThema->hide();
}

// An archive the server's signed manifest does not vouch for is never
// unpacked: changed after signing, or from an unsigned server.
void TestThemeManager::unvouchedArchiveKeepsTheme_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("why");
    QTest::newRow("archive changed after signing") << "tampered" << "the manifest lists";
    QTest::newRow("unsigned server") << "unsigned" << "not signed";
}

void TestThemeManager::unvouchedArchiveKeepsTheme()
{
    QFETCH(QString, server);
    QFETCH(QString, why);
    m_root->addTheme(QStringLiteral("Moss"), 1);
    const QString themeRoot = m_root->file(QStringLiteral("Theme"));
    const auto before = snapshot(themeRoot);
    m_server->set(kThemes + QStringLiteral("themes"), 200, "Moss\n");
    m_server->set(kThemes + QStringLiteral("Moss.zip"), 200, zipBytes(themeEntries("Moss", 2)));
    // tamper() replaces the bytes without signing again, so the manifest still describes the
    // variant-2 archive; an empty signing key instead drops the manifest altogether.
    if (server == QLatin1String("tampered"))
        m_server->tamper(kThemes + QStringLiteral("Moss.zip"), zipBytes(themeEntries("Moss", 3)));
    else
        m_server->setSigningKey(QByteArray());
    QVERIFY(showManager());
    // Moss is still offered; the manifest decides only when it is installed.
    QCOMPARE(items(FormLaadThema->ListBox2), QStringList{"Moss"});   // shown, as offered
    TFormWarning::shownMessages().clear();
    select(FormLaadThema->ListBox2, QStringLiteral("Moss"));
    FormLaadThema->SB_ToevoegenClick();
    // The default key is restored right after the click, before any check can fail and return, so
    // later tests again get a signed server.
    m_server->setSigningKey(TestServer::testKey().secretKey);
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QCOMPARE(TFormWarning::shownMessages().first().title, QStringLiteral("The theme \"Moss\" was not installed"));
    QVERIFY2(TFormWarning::shownMessages().first().text.contains(why), qPrintable(TFormWarning::shownMessages().first().text));
    QCOMPARE(snapshot(themeRoot), before);
    FormLaadThema->hide();
}

void TestThemeManager::removeThemes()
{
    m_root->addTheme(QStringLiteral("Gone"), 1);
    m_root->write(QStringLiteral("Theme/Gone/mana/GU.png"), "x");
    m_server->set(kThemes + QStringLiteral("themes"), 200, "Sky\n");
    QVERIFY(showManager());
    const QStringList before = items(FormLaadThema->ListBox1);
    QVERIFY(before.contains(QStringLiteral("Gone")));

    // Black cannot be removed: one warning with its first button hidden and OK as the second, and
    // neither the list nor Black's files change.
    select(FormLaadThema->ListBox1, QStringLiteral("Black"));
    FormLaadThema->SB_WissenClick();
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QCOMPARE(TFormWarning::shownMessages().first().title,
             QStringLiteral("You cannot remove 'Black' from the list.\rIt is the fallback option when all themes are deleted"));
    QCOMPARE(TFormWarning::shownMessages().first().caption2, QStringLiteral("OK"));
    QVERIFY(!TFormWarning::shownMessages().first().visible1);
    QCOMPARE(items(FormLaadThema->ListBox1), before);
    QVERIFY(QFile::exists(m_root->file(QStringLiteral("Theme/Black/background.jpg"))));

    select(FormLaadThema->ListBox1, QStringLiteral("Gone"));
    // Removing Gone deletes its folder, mana subfolder included, and its row in both the shown
    // list and Theme/themes.
    FormLaadThema->SB_WissenClick();
    QVERIFY(!items(FormLaadThema->ListBox1).contains(QStringLiteral("Gone")));
    QVERIFY(!QFileInfo::exists(m_root->file(QStringLiteral("Theme/Gone"))));
    QVERIFY(!ThemeArchive::readList(m_root->file(QStringLiteral("Theme/themes")), false).contains(QStringLiteral("Gone")));
    FormLaadThema->hide();
}

void TestThemeManager::getNewThemesAfterSteps()
{
    // The current theme is removed in the manager: the preferences then
    // offer the first installed theme and it becomes current.
    m_root->addTheme(QStringLiteral("Current"), 1);
    App().Thema = QStringLiteral("Current");
    m_server->set(kThemes + QStringLiteral("themes"), 200, "Sky\n");
    // BitBtn2Click shows the manager modally and returns only after it closes, so the user's steps
    // are connected beforehand and run once, when the lists are first filled.
    connect(
        FormLaadThema, &TFormLaadThema::listsRefreshed, this,
        [] {
            select(FormLaadThema->ListBox1, QStringLiteral("Current"));
            FormLaadThema->SB_WissenClick();
            FormLaadThema->Button1Click();
        },
        Qt::SingleShotConnection);
    FormPrefs->BitBtn2Click();
    QVERIFY(!FormLaadThema->isVisible());
    const QStringList installed = ThemeArchive::readList(m_root->file(QStringLiteral("Theme/themes")), false);
    QVERIFY(!installed.contains(QStringLiteral("Current")));
    QStringList combo;
    for (int i = 0; i < FormPrefs->Combo_Themes->count(); ++i)
        combo << FormPrefs->Combo_Themes->itemText(i);
    // After the current theme was removed the preferences offer exactly the installed themes,
    // select the first and make it current.
    QCOMPARE(combo, installed);
    QCOMPARE(FormPrefs->Combo_Themes->currentIndex(), 0);
    QCOMPARE(App().Thema, installed.first());

    // A theme that stays installed stays chosen.
    App().Thema = installed.last();
    connect(FormLaadThema, &TFormLaadThema::listsRefreshed, this, [] { FormLaadThema->Button1Click(); },
            Qt::SingleShotConnection);
    FormPrefs->BitBtn2Click();
    QCOMPARE(FormPrefs->Combo_Themes->currentText(), installed.last());
    QCOMPARE(App().Thema, installed.last());
}

void TestThemeManager::closingWhileListing()
{
    // The manager closed right away, or while its offered list is still
    // being fetched, ends its modal showing: "Get new themes" returns.
    m_server->set(kThemes + QStringLiteral("themes"), 200, "Sky\n");
    // With hops 0 the manager closes on the first turn of its event loop; with hops 1 one turn
    // later, while the offered list may still be fetched; both must let BitBtn2Click return with
    // the manager hidden.
    for (int hops : {0, 1}) {
        QTimer::singleShot(0, FormLaadThema, [hops] {
            if (hops == 0)
                FormLaadThema->Button1Click();
            else
                QTimer::singleShot(0, FormLaadThema, [] { FormLaadThema->Button1Click(); });
        });
        FormPrefs->BitBtn2Click();
        QVERIFY(!FormLaadThema->isVisible());
    }
}

void TestThemeManager::blankAndRepeatedNamesShownOnce()
{
    // Lists written by hand or by an older version: each theme shows once,
    // no empty row, in the manager and in the preferences' theme choice.
    m_root->addTheme(QStringLiteral("Ocean"), 1);
    // The installed list holds a blank line, repeats and a CRLF ending; the server's list holds
    // blanks, a tab line and a repeat.
    m_root->write(QStringLiteral("Theme/themes"), "Black\n  \nOcean\nBlack\n\nOcean\r\n");
    m_server->set(kThemes + QStringLiteral("themes"), 200, "Sky\n \nSky\nEmerald\n\t\n");
    QStringList shownInstalled, shownOffered;
    connect(
        FormLaadThema, &TFormLaadThema::listsRefreshed, this,
        [&] {
            shownInstalled = items(FormLaadThema->ListBox1);
            shownOffered = items(FormLaadThema->ListBox2);
            FormLaadThema->Button1Click();
        },
        Qt::SingleShotConnection);
    FormPrefs->BitBtn2Click();
    // Both windows must show each name once in first-seen order, and the preferences combo must
    // match the cleaned installed list.
    QCOMPARE(shownInstalled, (QStringList{"Black", "Ocean"}));
    QCOMPARE(shownOffered, (QStringList{"Sky", "Emerald"}));
    QStringList combo;
    for (int i = 0; i < FormPrefs->Combo_Themes->count(); ++i)
        combo << FormPrefs->Combo_Themes->itemText(i);
    QCOMPARE(combo, (QStringList{"Black", "Ocean"}));
}

QTEST_MAIN(TestThemeManager)
#include "tst_thememanager.moc"
