// vellumtrove-cli make-server: the server tree made from a data root, and
// the program updating another data root from it.

#include "app/appstate.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/formdb.h"
#include "config/formprefs.h"
#include "support/appfixture.h"
#include "support/clirun.h"
#include "support/testserver.h"
#include "themes/formlaadthema.h"
#include "themes/themearchive.h"
#include "update/download.h"
#include "update/signing.h"
#include "update/updatecheck.h"

#include <QDirIterator>
#include <QListWidget>
#include <QProcess>
#include <QtTest>

namespace {
// Tests the `make-server` and `make-key` commands, and the two update paths that read a tree made
// by make-server. fillRoot fills a data root with mana pictures, three one-card sets, a theme and
// two card index files; each test builds its own roots and temporary folders. tree checks the
// layout written under update/vellumtrove/. badInput checks that refused arguments leave the
// output folder empty. updateFromMadeServer serves a made tree over TestServer and drives the
// preferences and theme forms in-process through AppFixture. cliUpdate runs `update` against
// signed, altered and unsigned servings and checks that a failed or check-only run leaves the
// user's files byte for byte alone. readAll returns "<missing>" for a file it cannot open, so that
// a comparison still has text to show.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}


// Card ids 11, 21 and 31 each sit in their own set. Only 11 and 31 have a printing in
// printings.idx, and no legality.idx is written.
void fillRoot(const TestDataRoot &root)
{
    root.addManaPictures();
    root.addSet(QStringLiteral("Alpha_Set"), {{"11", "Alpha Elf", "{G}", "Creature - Elf", "1", "1", "Alpha Set", "C",
                                               "Text.", "Ann Artist", "0.10"}});
    root.addSet(QStringLiteral("Beta_Set"), {{"21", "Beta Elf", "{U}", "Creature - Elf", "1", "1", "Beta Set", "C",
                                              "Text.", "", "0.10"}});
    root.addSet(QStringLiteral("Gamma_Set"), {{"31", "Gamma Elf", "{R}", "Creature - Elf", "1", "1", "Gamma Set",
                                               "C", "Text.", "", "0.10"}});
    root.addTheme(QStringLiteral("Sky"), 1);
    // The card index an import writes beside the set files.
    root.write(QStringLiteral("MagicDB/sets.idx"),
               CardFacts::setIndexBytes({{QStringLiteral("ALP"), QStringLiteral("Alpha Set"), QStringLiteral("Alpha_Set"),
                                          QDate(2018, 1, 1), QStringLiteral("expansion"), 1, -1},
                                         {QStringLiteral("BET"), QStringLiteral("Beta Set"), QStringLiteral("Beta_Set"),
                                          QDate(2019, 1, 1), QStringLiteral("expansion"), 1, -1},
                                         {QStringLiteral("GAM"), QStringLiteral("Gamma Set"), QStringLiteral("Gamma_Set"),
                                          QDate(2020, 1, 1), QStringLiteral("expansion"), 1, -1}}));
    // The last field of each printing is "normal". The altered index in cliUpdate leaves it empty.
    root.write(QStringLiteral("MagicDB/printings.idx"),
               CardFacts::printingsBytes({{QStringLiteral("11"), QStringLiteral("Alpha Elf"), QStringLiteral("ALP"),
                                           QStringLiteral("1"), QStringLiteral("u-11"), QString(), QStringLiteral("normal")},
                                          {QStringLiteral("31"), QStringLiteral("Gamma Elf"), QStringLiteral("GAM"),
                                           QStringLiteral("7"), QStringLiteral("u-31"), QString(), QStringLiteral("normal")}}));
}
} // namespace

class TestMakeServer : public QObject {
    Q_OBJECT
private slots:
    void tree();
    void relativePaths();
    void badInput_data();
    void badInput();
    void updateFromMadeServer();
    void makeKey();
    void cliUpdate_data();
    void cliUpdate();
};

void TestMakeServer::tree()
{
    TestDataRoot root;
    fillRoot(root);
    QTemporaryDir out;
    QTemporaryDir progDir;
    const QString prog = progDir.filePath(QStringLiteral("vellumtrove"));
    // The copy is named "vellumtrove", the name the tree serves it under in program/.
    QVERIFY(QFile::copy(QStringLiteral(VT_STANDIN_NEW), prog));
    const QString version = QStringLiteral(VT_STANDIN_NEW_VERSION);
    // --program and --version go together. badInput shows that either one alone is refused with
    // code 2.
    const CliRun r = runCli({QStringLiteral("make-server"), root.path(), out.path(), QStringLiteral("--program"), prog,
                       QStringLiteral("--version"), version});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString base = out.path() + QStringLiteral("/update/vellumtrove/");

    // versies.dat holds the given version on three lines, each ending with a newline.
    QCOMPARE(readAll(base + QStringLiteral("versies.dat")), (version + '\n' + version + '\n' + version + '\n').toUtf8());
    // Without --sign no manifest is written.
    QVERIFY(!QFile::exists(base + QStringLiteral("manifest.dat")));
    // The set list, read as the program reads it, lists every set file with
    // its size: the closing empty line keeps the last one.
    const QList<UpdateCheck::SetEntry> sets = UpdateCheck::parseSetList(readAll(base + QStringLiteral("magicdb.dat")));
    QStringList names;
    for (const UpdateCheck::SetEntry &e : sets) {
        names << e.name;
        // Each entry's size text must equal the byte size of the set file in the data root, and
        // the served copy must be identical to it.
        QCOMPARE(e.sizeText.toLongLong(), QFileInfo(root.file(QStringLiteral("MagicDB/") + e.name)).size());
        QCOMPARE(readAll(base + QStringLiteral("MagicDB/") + e.name), readAll(root.file(QStringLiteral("MagicDB/") + e.name)));
    }
    // Only the set files are listed, in name order. The index files are not.
    QCOMPARE(names, (QStringList{"Alpha_Set.xml", "Beta_Set.xml", "Gamma_Set.xml"}));
    // The card index is served beside the set files, but the set list names
    // set files only.
    for (const char *f : {"sets.idx", "printings.idx"})
        QCOMPARE(readAll(base + QStringLiteral("MagicDB/") + QLatin1String(f)),
                 readAll(root.file(QStringLiteral("MagicDB/") + QLatin1String(f))));
    // Only index files present in the root are copied.
    QVERIFY(!QFile::exists(base + QStringLiteral("MagicDB/legality.idx")));
    // The summary on standard output counts the copied index files.
    QVERIFY2(r.out.contains(QStringLiteral("card index files\t2\n")), qPrintable(r.out));
    // Mana pictures move from Images/mana to mana/, in both formats.
    QCOMPARE(readAll(base + QStringLiteral("mana/GU.png")), readAll(root.file(QStringLiteral("Images/mana/GU.png"))));
    QCOMPARE(readAll(base + QStringLiteral("mana/GU.bmp")), readAll(root.file(QStringLiteral("Images/mana/GU.bmp"))));
    // The themes offered are Black and Sky.
    QCOMPARE(ThemeArchive::parseList(readAll(base + QStringLiteral("Themes/themes")), true),
             (QStringList{"Black", "Sky"}));
    // Each archive installs as the theme it was made from.
    for (const QString &theme : {QStringLiteral("Black"), QStringLiteral("Sky")}) {
        QTemporaryDir themeRoot;
        // An empty returned string means the install succeeded.
        QCOMPARE(ThemeArchive::install(base + QStringLiteral("Themes/") + theme + QStringLiteral(".zip"),
                                       themeRoot.path(), theme),
                 QString());
        QCOMPARE(readAll(themeRoot.filePath(theme + QStringLiteral("/close.png"))),
                 readAll(root.file(QStringLiteral("Theme/") + theme + QStringLiteral("/close.png"))));
    }
    QCOMPARE(readAll(base + QStringLiteral("program/vellumtrove")), readAll(prog));
    // The copied program keeps its executable permission.
    QVERIFY(QFileInfo(base + QStringLiteral("program/vellumtrove")).isExecutable());
}

void TestMakeServer::badInput_data()
{
    // ROOT, OUT and SCRIPT are placeholders replaced in badInput. Code 2 is for usage errors (a
    // missing argument, an unpaired option, a value with a line break, an option without a value);
    // code 1 is for inputs that fail when they are read or checked.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("no out folder") << QStringList{"ROOT"} << 2;
    QTest::newRow("not a data root") << QStringList{"/nonexistent-root", "OUT"} << 1;
    QTest::newRow("program file missing") << QStringList{"ROOT", "OUT", "--program", "/nonexistent/vellumtrove", "--version", "1.0"} << 1;
    // An existing file that is not a program.
    QTest::newRow("program that is no program")
        << QStringList{"ROOT", "OUT", "--program", "ROOT/Theme/themes", "--version", "1.0"} << 1;
    QTest::newRow("script that tells no version")
        << QStringList{"ROOT", "OUT", "--program", "SCRIPT", "--version", "1.0"} << 1;
    // A real program paired with a version it does not report.
    QTest::newRow("program of another version")
        << QStringList{"ROOT", "OUT", "--program", VT_STANDIN_NEW, "--version", "0.99_other"} << 1;
    QTest::newRow("version without program") << QStringList{"ROOT", "OUT", "--version", "0.99_other"} << 2;
    QTest::newRow("program without version") << QStringList{"ROOT", "OUT", "--program", VT_STANDIN_NEW} << 2;
    QTest::newRow("key file that holds no key") << QStringList{"ROOT", "OUT", "--sign", "ROOT/Theme/themes"} << 1;
    QTest::newRow("key file missing") << QStringList{"ROOT", "OUT", "--sign", "ROOT/no-key"} << 1;
    QTest::newRow("version of two lines") << QStringList{"ROOT", "OUT", "--version", "1\n2"} << 2;
    QTest::newRow("option without value") << QStringList{"ROOT", "OUT", "--version"} << 2;
}

void TestMakeServer::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    TestDataRoot root;
    fillRoot(root);
    QTemporaryDir out;
    // A script that starts like a program but answers "-version" with nothing.
    const QString script = root.file(QStringLiteral("fake-program"));
    // The script exits 0 without printing anything, so no version can be read from it.
    root.write(QStringLiteral("fake-program"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // SCRIPT is replaced first, then ROOT and OUT.
    for (QString &a : args)
        a.replace(QLatin1String("SCRIPT"), script).replace(QLatin1String("ROOT"), root.path()).replace(QLatin1String("OUT"), out.path());
    const CliRun r = runCli(QStringList{QStringLiteral("make-server")} + args);
    QCOMPARE(r.code, code);
    QVERIFY(!r.err.isEmpty());
    // Refused before anything was written.
    QVERIFY2(QDir(out.path()).isEmpty(), qPrintable(r.err));
}

// The paths as given on the command line, relative to where it runs: the
// theme archives hold the theme's folder, and nothing of the paths given.
void TestMakeServer::relativePaths()
{
    QTemporaryDir work;
    TestDataRoot root;
    fillRoot(root);
    // The root is reached through a symbolic link named srvroot inside the working folder.
    QVERIFY(QFile::link(root.path(), work.filePath(QStringLiteral("srvroot"))));
    // Runs in the work folder, with the root and output given as relative paths. "./out/../www"
    // names www even though out does not exist.
    const CliRun r = runCli({QStringLiteral("make-server"), QStringLiteral("srvroot"), QStringLiteral("./out/../www")},
                            {}, work.path());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Both themes were archived.
    QVERIFY(r.out.contains(QLatin1String("themes\t2")));
    const QString zip = work.filePath(QStringLiteral("www/update/vellumtrove/Themes/Sky.zip"));
    QTemporaryDir themeRoot;
    QCOMPARE(ThemeArchive::install(zip, themeRoot.path(), QStringLiteral("Sky")), QString());
    QCOMPARE(readAll(themeRoot.filePath(QStringLiteral("Sky/close.png"))),
             readAll(root.file(QStringLiteral("Theme/Sky/close.png"))));
}

void TestMakeServer::updateFromMadeServer()
{
    // The maker's data root, served; the user's root has one set file changed
    // and one missing.
    TestDataRoot maker;
    fillRoot(maker);
    QTemporaryDir out;
    // Made without --sign.
    QCOMPARE(runCli({QStringLiteral("make-server"), maker.path(), out.path()}).code, 0);
    TestServer server;
    QVERIFY(server.start());
    // Every file is served under its path relative to the output folder, with status 200.
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        server.set(QLatin1Char('/') + QDir(out.path()).relativeFilePath(p), 200, readAll(p));
    }
    // Points the program's update checks at the test server.
    Urls::setUpdateBase(server.base());

    TestDataRoot user;
    fillRoot(user);
    // The changed card name makes the user's Beta file differ from the maker's.
    user.addSet(QStringLiteral("Beta_Set"), {{"21", "Beta Elf, older", "{U}", "Creature - Elf", "1", "1", "Beta Set",
                                              "C", "Text.", "", "0.10"}});
    QFile::remove(user.file(QStringLiteral("MagicDB/Gamma_Set.xml")));
    // The user's index is of an earlier import, without Gamma Set.
    user.write(QStringLiteral("MagicDB/sets.idx"),
               CardFacts::setIndexBytes({{QStringLiteral("ALP"), QStringLiteral("Alpha Set"), QStringLiteral("Alpha_Set"),
                                          QDate(2018, 1, 1), QStringLiteral("expansion"), 1, -1}}));
    QFile::remove(user.file(QStringLiteral("MagicDB/printings.idx")));
    QFile::remove(user.file(QStringLiteral("Theme/Sky/close.png")));
    ThemeArchive::writeList(user.file(QStringLiteral("Theme/themes")), {QStringLiteral("Black")});
    QDir(user.file(QStringLiteral("Theme/Sky"))).removeRecursively();
    // Its sets are listed and a card is shown: its picture is at hand.
    for (const char *id : {"11", "21", "31"})
        user.addPicture(QStringLiteral("Images/Cards/Card%1.jpg").arg(QLatin1String(id)), 40, 56, Qt::darkGreen);
    AppFixture app(user);

    // Reads every grid row after the header as "STATUS file name".
    auto statuses = [] {
        QStringList s;
        for (int r = 1; r < FormPrefs->StringGrid1->RowCount(); ++r)
            s << FormPrefs->StringGrid1->cell(0, r) + QLatin1Char(' ') + FormPrefs->StringGrid1->cell(1, r);
        return s;
    };
    // Only Alpha and Beta are present, so two cards are in the catalogue.
    QCOMPARE(FormDB->LabelCardsInDB->text(), QStringLiteral("2"));
    QVERIFY(!CardFacts::Facts().printing(QStringLiteral("31")));
    // The first click only reports. The second click, below, brings every listed file in line with
    // the server.
    FormPrefs->BitBtn1Click();
    // sets.idx shows as CHANGED because the user's copy lists only Alpha Set. printings.idx shows
    // as NEW because it was removed.
    QCOMPARE(statuses(), (QStringList{"SAME Alpha_Set.xml", "CHANGED Beta_Set.xml", "NEW Gamma_Set.xml",
                                      "CHANGED sets.idx", "NEW printings.idx"}));
    QCOMPARE(FormPrefs->LB_AppChange->text(), QStringLiteral("No new version found"));
    QCOMPARE(FormPrefs->LB_changes->text(), QStringLiteral("3 changes found"));
    QCOMPARE(FormPrefs->LB_new->text(), QStringLiteral("1 sets found"));
    FormPrefs->BitBtn1Click();
    QCOMPARE(statuses(), (QStringList{"SAME Alpha_Set.xml", "SAME Beta_Set.xml", "SAME Gamma_Set.xml",
                                      "SAME sets.idx", "SAME printings.idx"}));
    // The catalogue and the card index are read again: the new set's card is there.
    QCOMPARE(FormDB->LabelCardsInDB->text(), QStringLiteral("3"));
    QCOMPARE(Cards().Kaarten.at(3).Name, QStringLiteral("Gamma Elf"));
    QCOMPARE(CardFacts::Facts().printing(QStringLiteral("31"))->number, QStringLiteral("7"));
    // The lowercase code finds the set stored as GAM.
    QCOMPARE(CardFacts::Facts().setByCode(QStringLiteral("gam"))->displayForm, QStringLiteral("Gamma Set"));
    for (const char *f : {"Beta_Set.xml", "Gamma_Set.xml", "sets.idx", "printings.idx"})
        QCOMPARE(readAll(user.file(QStringLiteral("MagicDB/") + QLatin1String(f))),
                 readAll(maker.file(QStringLiteral("MagicDB/") + QLatin1String(f))));

    // The theme offered by the server installs.
    QSignalSpy filled(FormLaadThema, &TFormLaadThema::listsRefreshed);
    FormLaadThema->show();
    QVERIFY(filled.wait(10000));
    const auto sky = FormLaadThema->ListBox2->findItems(QStringLiteral("Sky"), Qt::MatchExactly);
    QCOMPARE(sky.size(), 1);
    FormLaadThema->ListBox2->setCurrentItem(sky.first());
    // Adds the theme selected in ListBox2.
    FormLaadThema->SB_ToevoegenClick();
    FormLaadThema->hide();
    QCOMPARE(ThemeArchive::readList(user.file(QStringLiteral("Theme/themes")), true), (QStringList{"Black", "Sky"}));
    QCOMPARE(readAll(user.file(QStringLiteral("Theme/Sky/close.png"))), readAll(maker.file(QStringLiteral("Theme/Sky/close.png"))));
    // No message was raised by anything above.
    QVERIFY(Messages::recorded().isEmpty());
}

void TestMakeServer::makeKey()
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("server.key"));
    const CliRun r = runCli({QStringLiteral("make-key"), key});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The public key: one line on standard output and in KEYFILE.pub.
    const QString pub = r.out.trimmed();
    QVERIFY(!Signing::keyFromText(pub).isEmpty());
    QCOMPARE(readAll(key + QStringLiteral(".pub")), (pub + QLatin1Char('\n')).toLatin1());
    // The secret key file gives no read or write permission to group or others.
    QCOMPARE(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QString why;
    // The public key derived from the secret key file equals the printed one.
    QCOMPARE(Signing::keyText(Signing::publicKeyOf(Signing::readSecretKey(key, &why))), pub);
    // Never over an existing file, nor through a link.
    const QByteArray before = readAll(key);
    // A second run on the same path exits 1 and leaves the key file as it was.
    QCOMPARE(runCli({QStringLiteral("make-key"), key}).code, 1);
    QCOMPARE(readAll(key), before);
    const QString victim = dir.filePath(QStringLiteral("victim"));
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("mine");
    v.close();
    // A link pointing at an existing file is refused too, and the file it points to keeps its
    // contents.
    QVERIFY(QFile::link(victim, dir.filePath(QStringLiteral("link.key"))));
    QCOMPARE(runCli({QStringLiteral("make-key"), dir.filePath(QStringLiteral("link.key"))}).code, 1);
    QCOMPARE(readAll(victim), QByteArray("mine"));
}

// "update" on a server made with make-server --sign, as a self-hoster makes
// it, against an honest server and as an attacker would change it.
void TestMakeServer::cliUpdate_data()
{
    // The server column selects the serving: "honest", "tampered", "tampered theme", "tampered
    // index", "other key" or "unsigned".
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("checkOnly");
    QTest::addColumn<int>("code");
    QTest::newRow("honest signed server") << "honest" << false << 0;
    QTest::newRow("check only") << "honest" << true << 0;
    QTest::newRow("set file changed after signing") << "tampered" << false << 1;
    QTest::newRow("theme archive changed after signing") << "tampered theme" << false << 1;
    QTest::newRow("card index changed after signing") << "tampered index" << false << 1;
    QTest::newRow("signed by another key") << "other key" << false << 1;
    QTest::newRow("unsigned server") << "unsigned" << false << 1;
    // An unsigned server is refused even with --check.
    QTest::newRow("unsigned server, check only") << "unsigned" << true << 1;
}

void TestMakeServer::cliUpdate()
{
    QFETCH(QString, server);
    QFETCH(bool, checkOnly);
    QFETCH(int, code);
    TestDataRoot maker;
    fillRoot(maker);
    // The maker's Beta card is renamed, so the user's Beta file is older and must be installed.
    maker.addSet(QStringLiteral("Beta_Set"), {{"21", "Beta Elf, newer", "{U}", "Creature - Elf", "1", "1", "Beta Set",
                                               "C", "Text.", "", "0.10"}});
    QTemporaryDir keys;
    const QString key = keys.filePath(QStringLiteral("vt.key"));
    QCOMPARE(runCli({QStringLiteral("make-key"), key}).code, 0);
    QTemporaryDir out;
    QStringList makeArgs{QStringLiteral("make-server"), maker.path(), out.path()};
    // Every serving except "unsigned" is signed with the key just made.
    if (server != QLatin1String("unsigned"))
        makeArgs << QStringLiteral("--sign") << key;
    const CliRun made = runCli(makeArgs);
    QVERIFY2(made.code == 0, qPrintable(made.err));

    // Served as any static web server serves the folder.
    TestServer web;
    QVERIFY(web.start());
    // The test server is given an empty signing key, so the only manifest served is the one
    // make-server wrote.
    web.setSigningKey(QByteArray());
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        web.set(QLatin1Char('/') + QDir(out.path()).relativeFilePath(p), 200, readAll(p));
    }
    // The set file is replaced after make-server signed it.
    if (server == QLatin1String("tampered"))
        web.set(QStringLiteral("/update/vellumtrove/MagicDB/Beta_Set.xml"), 200,
                TestDataRoot::cardBlock({"21", "Beta Elf, evil", "{U}", "Creature - Elf", "1", "1", "Beta Set", "C",
                                         "Text.", "", "0.10"}));
    if (server == QLatin1String("tampered index"))
        web.set(QStringLiteral("/update/vellumtrove/MagicDB/printings.idx"), 200,
                CardFacts::printingsBytes({{QStringLiteral("31"), QStringLiteral("Evil Elf"), QStringLiteral("GAM"),
                                            QStringLiteral("7"), QStringLiteral("u-31"), QString(), QString()}}));
    // Sky.zip is served with the bytes of Black.zip.
    if (server == QLatin1String("tampered theme"))
        web.set(QStringLiteral("/update/vellumtrove/Themes/Sky.zip"), 200, readAll(out.filePath(QStringLiteral("update/vellumtrove/Themes/Black.zip"))));

    // The user: one set file older, one missing, a theme and a mana
    // picture missing; the key of the server trusted (or another one).
    TestDataRoot user;
    fillRoot(user);
    user.addSet(QStringLiteral("Beta_Set"), {{"21", "Beta Elf", "{U}", "Creature - Elf", "1", "1", "Beta Set", "C",
                                              "Text.", "", "0.10"}});
    QFile::remove(user.file(QStringLiteral("MagicDB/Gamma_Set.xml")));
    QFile::remove(user.file(QStringLiteral("MagicDB/printings.idx")));
    QFile::remove(user.file(QStringLiteral("Images/mana/GU.png")));
    QDir(user.file(QStringLiteral("Theme/Sky"))).removeRecursively();
    ThemeArchive::writeList(user.file(QStringLiteral("Theme/themes")), {QStringLiteral("Black")});
    const QString home = user.file(QStringLiteral("home"));
    // For "other key", the public key of a fresh, unrelated pair is trusted. Otherwise the trusted
    // key is the .pub written by make-key, trimmed.
    const QString trusted = server == QLatin1String("other key")
                                ? Signing::keyText(Signing::makeKeyPair().publicKey)
                                : readAll(key + QStringLiteral(".pub")).trimmed();
    // The trusted key list is written under the HOME given to the run.
    TestServer::trust(home + QStringLiteral("/.Tallyrun"), {trusted});

    // Maps each file's relative path to its bytes, hidden files included. Because home lies inside
    // the user root, the trust file is part of the snapshot too.
    auto snapshot = [&user] {
        QMap<QString, QByteArray> files;
        QDirIterator all(user.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString p = all.next();
            files.insert(QDir(user.path()).relativeFilePath(p), readAll(p));
        }
        return files;
    };
    const auto before = snapshot();
    QStringList args{QStringLiteral("update"), user.path()};
    if (checkOnly)
        args << QStringLiteral("--check");
    // HOME and TMPDIR both point into the user root, so the leftover check below can look for
    // temporary files there.
    const CliRun r = runCliServing(args, {{QStringLiteral("VELLUMTROVE_SERVER"), web.base()},
                                          {QStringLiteral("HOME"), home},
                                          {QStringLiteral("TMPDIR"), user.file(QStringLiteral("home"))}});
    QVERIFY2(r.code == code, qPrintable(r.out + r.err));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only a successful full update changes files.
    if (code == 0 && !checkOnly) {
        for (const QString &f : {QStringLiteral("MagicDB/Beta_Set.xml"), QStringLiteral("MagicDB/Gamma_Set.xml"),
                                 QStringLiteral("MagicDB/printings.idx"), QStringLiteral("Theme/Sky/close.png")})
            QCOMPARE(readAll(user.file(f)), readAll(maker.file(f)));
        QCOMPARE(readAll(user.file(QStringLiteral("Images/mana/GU.png"))),
                 readAll(maker.file(QStringLiteral("Images/mana/GU.png"))));
        QVERIFY(lines.contains(QStringLiteral("INSTALLED\tMagicDB/Gamma_Set.xml")));
        QVERIFY(lines.contains(QStringLiteral("SAME\tMagicDB/Alpha_Set.xml")));
        QVERIFY(lines.contains(QStringLiteral("INSTALLED\tMagicDB/printings.idx")));
        QVERIFY(lines.contains(QStringLiteral("SAME\tMagicDB/sets.idx")));
        QVERIFY(lines.contains(QStringLiteral("INSTALLED\tThemes/Sky.zip")));
        // Standard output begins with the server's address and the trusted key that signed it.
        QVERIFY(r.out.startsWith(QStringLiteral("server\t127.0.0.1:%1\tsigned by key %2").arg(web.port()).arg(trusted)));
        // Nothing left in the temporary folder.
        QDirIterator left(home, {QStringLiteral("vellumtrove-*")}, QDir::AllEntries | QDir::Hidden);
        QVERIFY(!left.hasNext());
    } else {
        // Every file of the user byte for byte as before.
        QCOMPARE(snapshot(), before);
        if (checkOnly && code == 0) {
            QVERIFY(lines.contains(QStringLiteral("NEW\tMagicDB/Gamma_Set.xml")));
            QVERIFY(lines.contains(QStringLiteral("NEW\tMagicDB/printings.idx")));
        }
    }
    if (code != 0) {
        QVERIFY(!r.err.isEmpty());
        // A failing run still names the server it spoke to on standard output.
        QVERIFY2(r.out.contains(QStringLiteral("127.0.0.1:%1").arg(web.port())), qPrintable(r.out));
    }
    // The three "tampered" servings are reported as REFUSED, with the manifest named.
    if (server.startsWith(QLatin1String("tampered")))
        QVERIFY2(r.out.contains(QLatin1String("REFUSED\t")) && r.out.contains(QLatin1String("manifest")), qPrintable(r.out));
}

QTEST_MAIN(TestMakeServer)
#include "tst_makeserver.moc"
