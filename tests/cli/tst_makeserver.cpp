// vellumtrove-cli make-server: the server tree made from a data root, and
// the program updating another data root from it.

#include "app/appstate.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "config/formprefs.h"
#include "support/appfixture.h"
#include "support/clirun.h"
#include "support/testserver.h"
#include "themes/formlaadthema.h"
#include "themes/themearchive.h"
#include "update/download.h"
#include "update/updatecheck.h"

#include <QDirIterator>
#include <QListWidget>
#include <QProcess>
#include <QtTest>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}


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
}
} // namespace

class TestMakeServer : public QObject {
    Q_OBJECT
private slots:
    void tree();
    void badInput_data();
    void badInput();
    void updateFromMadeServer();
};

void TestMakeServer::tree()
{
    TestDataRoot root;
    fillRoot(root);
    QTemporaryDir out;
    QTemporaryDir progDir;
    const QString prog = progDir.filePath(QStringLiteral("vellumtrove"));
    QVERIFY(QFile::copy(QStringLiteral(VT_CLI_PATH), prog));
    const CliRun r = runCli({QStringLiteral("make-server"), root.path(), out.path(), QStringLiteral("--program"), prog,
                       QStringLiteral("--version"), QStringLiteral("0.17_next")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString base = out.path() + QStringLiteral("/update/vellumtrove/");

    QCOMPARE(readAll(base + QStringLiteral("versies.dat")), QByteArray("0.17_next\n0.17_next\n0.17_next\n"));
    // The set list, read as the program reads it, lists every set file with
    // its size: the closing empty line keeps the last one.
    const QList<UpdateCheck::SetEntry> sets = UpdateCheck::parseSetList(readAll(base + QStringLiteral("magicdb.dat")));
    QStringList names;
    for (const UpdateCheck::SetEntry &e : sets) {
        names << e.name;
        QCOMPARE(e.sizeText.toLongLong(), QFileInfo(root.file(QStringLiteral("MagicDB/") + e.name)).size());
        QCOMPARE(readAll(base + QStringLiteral("MagicDB/") + e.name), readAll(root.file(QStringLiteral("MagicDB/") + e.name)));
    }
    QCOMPARE(names, (QStringList{"Alpha_Set.xml", "Beta_Set.xml", "Gamma_Set.xml"}));
    QCOMPARE(readAll(base + QStringLiteral("mana/GU.png")), readAll(root.file(QStringLiteral("Images/mana/GU.png"))));
    QCOMPARE(readAll(base + QStringLiteral("mana/GU.bmp")), readAll(root.file(QStringLiteral("Images/mana/GU.bmp"))));
    QCOMPARE(ThemeArchive::parseList(readAll(base + QStringLiteral("Themes/themes")), true),
             (QStringList{"Black", "Sky"}));
    // Each archive installs as the theme it was made from.
    for (const QString &theme : {QStringLiteral("Black"), QStringLiteral("Sky")}) {
        QTemporaryDir themeRoot;
        QCOMPARE(ThemeArchive::install(base + QStringLiteral("Themes/") + theme + QStringLiteral(".zip"),
                                       themeRoot.path(), theme),
                 QString());
        QCOMPARE(readAll(themeRoot.filePath(theme + QStringLiteral("/close.png"))),
                 readAll(root.file(QStringLiteral("Theme/") + theme + QStringLiteral("/close.png"))));
    }
    QCOMPARE(readAll(base + QStringLiteral("program/vellumtrove")), readAll(prog));
    QVERIFY(QFileInfo(base + QStringLiteral("program/vellumtrove")).isExecutable());
}

void TestMakeServer::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("no out folder") << QStringList{"ROOT"} << 2;
    QTest::newRow("not a data root") << QStringList{"/nonexistent-root", "OUT"} << 1;
    QTest::newRow("program file missing") << QStringList{"ROOT", "OUT", "--program", "/nonexistent/vellumtrove"} << 1;
    QTest::newRow("program that is no program") << QStringList{"ROOT", "OUT", "--program", "ROOT/Theme/themes"} << 1;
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
    for (QString &a : args)
        a.replace(QLatin1String("ROOT"), root.path()).replace(QLatin1String("OUT"), out.path());
    const CliRun r = runCli(QStringList{QStringLiteral("make-server")} + args);
    QCOMPARE(r.code, code);
    QVERIFY(!r.err.isEmpty());
}

void TestMakeServer::updateFromMadeServer()
{
    // The maker's data root, served; the user's root has one set file changed
    // and one missing.
    TestDataRoot maker;
    fillRoot(maker);
    QTemporaryDir out;
    QCOMPARE(runCli({QStringLiteral("make-server"), maker.path(), out.path()}).code, 0);
    TestServer server;
    QVERIFY(server.start());
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        server.set(QLatin1Char('/') + QDir(out.path()).relativeFilePath(p), 200, readAll(p));
    }
    Urls::setUpdateBase(server.base());

    TestDataRoot user;
    fillRoot(user);
    user.addSet(QStringLiteral("Beta_Set"), {{"21", "Beta Elf, older", "{U}", "Creature - Elf", "1", "1", "Beta Set",
                                              "C", "Text.", "", "0.10"}});
    QFile::remove(user.file(QStringLiteral("MagicDB/Gamma_Set.xml")));
    QFile::remove(user.file(QStringLiteral("Theme/Sky/close.png")));
    ThemeArchive::writeList(user.file(QStringLiteral("Theme/themes")), {QStringLiteral("Black")});
    QDir(user.file(QStringLiteral("Theme/Sky"))).removeRecursively();
    AppFixture app(user);

    auto statuses = [] {
        QStringList s;
        for (int r = 1; r < FormPrefs->StringGrid1->RowCount(); ++r)
            s << FormPrefs->StringGrid1->cell(0, r) + QLatin1Char(' ') + FormPrefs->StringGrid1->cell(1, r);
        return s;
    };
    FormPrefs->BitBtn1Click();
    QCOMPARE(statuses(), (QStringList{"SAME Alpha_Set.xml", "CHANGED Beta_Set.xml", "NEW Gamma_Set.xml"}));
    QCOMPARE(FormPrefs->LB_AppChange->text(), QStringLiteral("No new version found"));
    FormPrefs->BitBtn1Click();
    QCOMPARE(statuses(), (QStringList{"SAME Alpha_Set.xml", "SAME Beta_Set.xml", "SAME Gamma_Set.xml"}));
    for (const char *f : {"Beta_Set.xml", "Gamma_Set.xml"})
        QCOMPARE(readAll(user.file(QStringLiteral("MagicDB/") + QLatin1String(f))),
                 readAll(maker.file(QStringLiteral("MagicDB/") + QLatin1String(f))));

    // The theme offered by the server installs.
    QSignalSpy filled(FormLaadThema, &TFormLaadThema::listsRefreshed);
    FormLaadThema->show();
    QVERIFY(filled.wait(10000));
    const auto sky = FormLaadThema->ListBox2->findItems(QStringLiteral("Sky"), Qt::MatchExactly);
    QCOMPARE(sky.size(), 1);
    FormLaadThema->ListBox2->setCurrentItem(sky.first());
    FormLaadThema->SB_ToevoegenClick();
    FormLaadThema->hide();
    QCOMPARE(ThemeArchive::readList(user.file(QStringLiteral("Theme/themes")), true), (QStringList{"Black", "Sky"}));
    QCOMPARE(readAll(user.file(QStringLiteral("Theme/Sky/close.png"))), readAll(maker.file(QStringLiteral("Theme/Sky/close.png"))));
    QVERIFY(Messages::recorded().isEmpty());
}

QTEST_MAIN(TestMakeServer)
#include "tst_makeserver.moc"
