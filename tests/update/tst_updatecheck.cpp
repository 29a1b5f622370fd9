// The update check and the database update: the server's files read, the
// local set files compared, and set files replaced only by real set files.

#include "app/appstate.h"
#include "app/form1.h"
#include "carddb/card.h"
#include "carddb/formdb.h"
#include "carddb/setlist.h"
#include "app/safewrite.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "config/formprefs.h"
#include "support/appfixture.h"
#include "support/faultinjection.h"
#include "support/testserver.h"
#include "update/download.h"
#include "update/signing.h"
#include "update/updatecheck.h"

#include <QProgressBar>
#include <QTimer>
#include <QtTest>

namespace {
// The first sentences of the two failure messages; the server, the file and
// the reason follow them.
const QString kFailed = QStringLiteral("collecting DOWNLOAD information FAILED.\r");
// A recorded message counts as a new one in checkFailures when it begins with the first ten
// characters of kFailed or with the whole of kWentWrong.
const QString kWentWrong = QStringLiteral("Something went wrong. ");
// Path prefix of the update files on the test server; serve() and each test put the file's name
// after it.
const QString kBase = QStringLiteral("/update/vellumtrove/");

// Gives "<missing>" when the file cannot be opened, so a file that should have been written fails
// its comparison instead of reading as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A minimal set file: one card block between the <cards> lines, with the first, second and seventh
// fields taken from the arguments and the others constant. installSetFile accepts it, so the tests
// use it as a set file that may replace a local one.
QByteArray setFile(const QString &id, const QString &name, const QString &edition)
{
    return "<cards>\n" +
           TestDataRoot::cardBlock({id, name, "{1}{G}", "Creature - Elf", "1", "1", edition, "C", "Text.", "", "0.10"}) +
           "</cards>\n";
}

// Grid rows as "status name size", one string per data row.
QStringList gridRows()
{
    QStringList rows;
    StringGrid *g = FormPrefs->StringGrid1;
    // Row 0 is the header and is skipped, so a grid holding only its header gives an empty list.
    for (int r = 1; r < g->RowCount(); ++r)
        rows << g->cell(0, r) + QLatin1Char(' ') + g->cell(1, r) + QLatin1Char(' ') + g->cell(2, r);
    return rows;
}
} // namespace

// The server, data root and application fixture are made once and shared by all tests. The page's
// button runs a check when its caption reads "Check for Updates" and an install when it reads
// "Install UPDATES", so tests click once to check and a second time to install.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // The server's files.
    void setList_data();
    void setList();
    void versions_data();
    void versions();
    void statuses_data();
    void statuses();
    void installSetFile_data();
    void installSetFile();

    // The "Update" page against a server.
    void check_data();
    void check();
    void checkFailures_data();
    void checkFailures();
    void installNewSets();
    void installKeepsOldFilesOnFailure();
    void installOnAFailingDisk_data();
    void installOnAFailingDisk();
    void untrustedServerIsShownNotInstalled_data();
    void untrustedServerIsShownNotInstalled();
    void plantedLinksChangeNothing();
    void cancelEndsTheInstall();
    void installShowsTheNewCards();
    void noSecondRunWhileOneRuns_data();
    void noSecondRunWhileOneRuns();

private:
    // Serves the version file and the set list under kBase; the set files themselves are served by
    // each test.
    void serve(const QByteArray &version, const QByteArray &setList);
    QString magicDb(const QString &name) const { return m_root->file(QStringLiteral("MagicDB/") + name); }

    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
    TestServer *m_server = nullptr;
};

// The server starts and becomes the update base before the data root and the fixture are built.
void TestUpdateCheck::initTestCase()
{
    m_server = new TestServer;
    QVERIFY(m_server->start());
    Urls::setUpdateBase(m_server->base());
    // A program file is offered, so that a new version can be installed.
    m_server->set(kBase + QStringLiteral("program/vellumtrove"), 200, "#!/bin/sh\n");
    m_root = new TestDataRoot;
    m_root->addManaPictures();
    m_app = new AppFixture(*m_root);
}

// The fixture goes first because it was built on the data root; the server goes last.
void TestUpdateCheck::cleanupTestCase()
{
    delete m_app;
    delete m_root;
    delete m_server;
}

// Before each test: recorded messages are cleared because tests count them, every local .xml set
// file is removed so each test decides which sets exist, and the button gets its check caption
// back and is enabled, so the first click runs a check whatever the last test left.
void TestUpdateCheck::init()
{
    Messages::recorded().clear();
    for (const QString &f : QDir(m_root->file(QStringLiteral("MagicDB"))).entryList({"*.xml"}, QDir::Files))
        QFile::remove(magicDb(f));
    FormPrefs->BitBtn1->setText(QStringLiteral("Check for Updates"));
    FormPrefs->BitBtn1->setEnabled(true);
}

void TestUpdateCheck::serve(const QByteArray &version, const QByteArray &setList)
{
    // The version is written on all three lines, so whichever line is read as this build's version
    // matches it.
    m_server->set(kBase + QStringLiteral("versies.dat"), 200, version + '\n' + version + '\n' + version + '\n');
    m_server->set(kBase + QStringLiteral("magicdb.dat"), 200, setList);
}

// One set per line, as name;size. A line is listed only once another line follows it, so a list
// must end with an empty line. The refused column counts the names that would reach outside the
// MagicDB folder.
void TestUpdateCheck::setList_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("listed");   // "name size"
    QTest::addColumn<int>("refused");
    QTest::newRow("closing empty line") << QByteArray("A.xml;100\nB.xml;200\n\n")
                                        << QStringList{"A.xml 100", "B.xml 200"} << 0;
    // The last line is never listed, so without the closing empty line the
    // last set is lost, whether or not the file ends in a line feed.
    QTest::newRow("no closing empty line") << QByteArray("A.xml;100\nB.xml;200\n") << QStringList{"A.xml 100"} << 0;
    QTest::newRow("no final line feed") << QByteArray("A.xml;100\nB.xml;200") << QStringList{"A.xml 100"} << 0;
    // Carriage returns go with the line feeds, so the sizes read "100", not "100\r", and the
    // closing "\r\n\r\n" still counts as the empty line.
    QTest::newRow("CR LF line ends") << QByteArray("A.xml;100\r\nB.xml;200\r\n\r\n")
                                     << QStringList{"A.xml 100", "B.xml 200"} << 0;
    // Only the first semicolon splits the line; the size keeps the rest as text, here "1;2".
    QTest::newRow("split at the first semicolon") << QByteArray("A.xml;1;2\n\n") << QStringList{"A.xml 1;2"} << 0;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
    // Of six names, the parent folder, the absolute path, the subfolder, the backslash and ".."
    // are refused, so only ok.xml is listed and 5 are counted; the closing empty line is neither.
    QTest::newRow("names reaching outside MagicDB")
        << QByteArray("../evil.xml;1\n/etc/passwd;2\nsub/x.xml;3\nback\\x.xml;4\n..;5\nok.xml;6\n\n")
        << QStringList{"ok.xml 6"} << 5;
}

void TestUpdateCheck::setList()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, listed);
    QFETCH(int, refused);
    QStringList refusedNames;
    QStringList got;
    // parseSetList returns the listed entries and fills the given list with the names it refused.
    for (const UpdateCheck::SetEntry &e : UpdateCheck::parseSetList(data, &refusedNames))
        got << e.name + QLatin1Char(' ') + e.sizeText;
    QCOMPARE(got, listed);
    QCOMPARE(refusedNames.size(), refused);
}

// The first line is read as this build's version and the third as VMacOS; lines that are missing
// read as empty strings.
void TestUpdateCheck::versions_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("mac");
    QTest::newRow("three lines") << QByteArray("1.0-linux\n1.0-win\n1.0-mac\n") << "1.0-linux"
                                 << "1.0-mac";
    QTest::newRow("missing lines read empty") << QByteArray("1.0-linux") << "1.0-linux" << "";
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n") << "a"
                           << "c";
    QTest::newRow("empty file") << QByteArray() << "" << "";
}

void TestUpdateCheck::versions()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, own);
    QFETCH(QString, mac);
    const UpdateCheck::Versions v = UpdateCheck::parseVersions(data);
    QCOMPARE(v.own(), own);
    QCOMPARE(v.VMacOS, mac);
}

// The status comes from comparing the local file's byte count with the listed size text: equal
// gives SAME, a missing file NEW, anything else CHANGED. A size that is not a number, even an
// empty one, never equals an empty file's 0 bytes.
void TestUpdateCheck::statuses_data()
{
    QTest::addColumn<int>("localSize");   // -1: no local file
    QTest::addColumn<QString>("listedSize");
    QTest::addColumn<QString>("status");
    QTest::newRow("same size") << 100 << "100" << "SAME";
    QTest::newRow("one byte more") << 101 << "100" << "CHANGED";
    QTest::newRow("one byte less") << 99 << "100" << "CHANGED";
    QTest::newRow("no local file") << -1 << "100" << "NEW";
    QTest::newRow("size not a number") << 0 << "abc" << "CHANGED";
    QTest::newRow("empty local file, empty size") << 0 << "" << "CHANGED";
}

void TestUpdateCheck::statuses()
{
    QFETCH(int, localSize);
    QFETCH(QString, listedSize);
    QFETCH(QString, status);
    QTemporaryDir dir;
    // The block ends before compare(), so QFile's destructor closes the file and the bytes are on
    // disk at the size compare() will see.
    if (localSize >= 0) {
        QFile f(dir.filePath(QStringLiteral("A.xml")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(localSize, 'x'));
    }
    // An entry holds name, size text and status; the status starts empty and compare() fills it in
    // place.
    QList<UpdateCheck::SetEntry> entries{{QStringLiteral("A.xml"), listedSize, QString()}};
    const UpdateCheck::Counts c = UpdateCheck::compare(entries, dir.path());
    QCOMPARE(entries[0].status, status);
    // Changes counts CHANGED entries and New counts NEW ones; SAME adds to neither.
    QCOMPARE(c.Changes, status == QLatin1String("CHANGED") ? 1 : 0);
    QCOMPARE(c.New, status == QLatin1String("NEW") ? 1 : 0);
}

// Only a file with a card block that carries an id may replace a set file; an error page, set list
// text or a bare block opener are refused.
void TestUpdateCheck::installSetFile_data()
{
    QTest::addColumn<QByteArray>("downloaded");
    QTest::addColumn<bool>("installed");
    QTest::newRow("a set file") << setFile("9001", "New Elf", "Sample Set") << true;
    QTest::newRow("error page") << QByteArray("<html><body><h1>Service Unavailable</h1></body></html>\n") << false;
    QTest::newRow("text without a card block") << QByteArray("A.xml;100\nB.xml;200\n\n") << false;
    QTest::newRow("card block without an id") << QByteArray("<mc>\n\n\n") << false;
}

// The download and the target sit in one folder, and the target already holds an older set.
// installSetFile returns an empty string on success and the reason otherwise; on refusal the
// target keeps its old bytes.
void TestUpdateCheck::installSetFile()
{
    QFETCH(QByteArray, downloaded);
    QFETCH(bool, installed);
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("download.xml"));
    const QString target = dir.filePath(QStringLiteral("Sample_Set.xml"));
    const QByteArray old = setFile("1", "Old Elf", "Sample Set");
    for (const auto &[path, bytes] : {std::pair{from, downloaded}, std::pair{target, old}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The folder must hold two files afterwards whether or not the install succeeds, so a
    // successful install also leaves the downloaded file where it was.
    const QString why = UpdateCheck::installSetFile(from, target);
    QCOMPARE(why.isEmpty(), installed);
    QCOMPARE(readAll(target), installed ? downloaded : old);
    // Nothing else is left in the folder (no half-written copies).
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// results holds the three labels in order. A local A of 100 bytes against a listed 100 is SAME and
// an absent B is NEW, giving "1 sets found"; without the closing line B is lost and nothing is
// offered, so the caption stays; 101 against 100 is CHANGED. In the last row only the version text
// differs from ProgramVersion, and that alone reports a new version and offers the install.
void TestUpdateCheck::check_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("setList");
    QTest::addColumn<int>("localA");   // size of the local A.xml, -1 for none
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("results");   // LB_AppChange, LB_new, LB_changes
    QTest::addColumn<QString>("caption");
    const QByteArray same = ProgramVersion.toUtf8();
    QTest::newRow("one same, one new") << same << QByteArray("A.xml;100\nB.xml;200\n\n") << 100
                                       << QStringList{"SAME A.xml 100", "NEW B.xml 200"}
                                       << QStringList{"No new version found", "1 sets found",
                                                      "No changes found in database"}
                                       << "Install UPDATES";
    QTest::newRow("last line not listed") << same << QByteArray("A.xml;100\nB.xml;200\n") << 100
                                          << QStringList{"SAME A.xml 100"}
                                          << QStringList{"No new version found", "No new sets found",
                                                         "No changes found in database"}
                                          << "Check for Updates";
    QTest::newRow("changed size") << same << QByteArray("A.xml;100\n\n") << 101 << QStringList{"CHANGED A.xml 100"}
                                  << QStringList{"No new version found", "No new sets found", "1 changes found"}
                                  << "Install UPDATES";
    QTest::newRow("other version, any difference") << QByteArray("0.16_alpha_releasE") << QByteArray("A.xml;100\n\n")
                                                   << 100 << QStringList{"SAME A.xml 100"}
                                                   << QStringList{"New version of VellumTrove found",
                                                                  "No new sets found", "No changes found in database"}
                                                   << "Install UPDATES";
}

// The click runs the check to its end before returning, so the page can be read right after it.
void TestUpdateCheck::check()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, setList);
    QFETCH(int, localA);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, results);
    QFETCH(QString, caption);
    serve(version, setList);
    if (localA >= 0)
        m_root->write(QStringLiteral("MagicDB/A.xml"), QByteArray(localA, 'x'));
    FormPrefs->BitBtn1Click();
    QCOMPARE(gridRows(), rows);
    QCOMPARE(FormPrefs->LB_Online->text(), QString::fromUtf8(version));
    QCOMPARE((QStringList{FormPrefs->LB_AppChange->text(), FormPrefs->LB_new->text(), FormPrefs->LB_changes->text()}),
             results);
    QCOMPARE(FormPrefs->BitBtn1->text(), caption);
    // The server label shows the base the check used, just as LB_Online above shows the served
    // version text unchanged.
    QCOMPARE(FormPrefs->LB_Server->text(), m_server->base());
    QVERIFY(Messages::recorded().isEmpty());
}

// In messages, an entry that begins with a first sentence starts the next expected message, and
// every other entry must appear inside the message started before it. So "404 for everything"
// expects two messages: one beginning with kFailed and versies.dat that holds "not found", then
// one beginning with kWentWrong.
void TestUpdateCheck::checkFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("messages");   // first sentence, then what the text also holds
    QTest::newRow("connection refused") << "refused" << QStringList{kFailed + "manifest.dat", "refused", kWentWrong};
    QTest::newRow("404 for everything") << "404" << QStringList{kFailed + "versies.dat", "not found", kWentWrong};
    QTest::newRow("500 for the list") << "500" << QStringList{kWentWrong + "", "magicdb.dat"};
    QTest::newRow("error page sent with 200 as the list") << "html" << QStringList{kWentWrong, "not a set list"};
    QTest::newRow("one line of HTML as the list") << "html line" << QStringList{kWentWrong, "not a set list"};
    // The checking code builds this body with an explicit length of 12, so it holds "A.xml;12",
    // the NUL, "x" and two line feeds; without the length it would end at the NUL.
    QTest::newRow("a size with a NUL inside") << "nul size" << QStringList{kWentWrong, "not a set list"};
    QTest::newRow("error page sent with 200 as both") << "html both"
                                                      << QStringList{kFailed + "versies.dat", "not a version file",
                                                                     kWentWrong};
    QTest::newRow("address without a scheme") << "no scheme" << QStringList{kFailed, "http://"};
}

// A good check fills the page first, so the test can show that a failed check leaves that page as
// it was. The caption is reset afterwards so that the next click checks again instead of
// installing.
void TestUpdateCheck::checkFailures()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, messages);
    // A first, good check fills the page.
    serve(ProgramVersion.toUtf8(), "A.xml;100\n\n");
    FormPrefs->BitBtn1Click();
    QCOMPARE(gridRows(), QStringList{"NEW A.xml 100"});
    FormPrefs->BitBtn1->setText(QStringLiteral("Check for Updates"));
    Messages::recorded().clear();

    const QByteArray html = "<!DOCTYPE html>\n<html><body>Maintenance</body></html>\n";
    // Started with nothing served, so every file asked of it is missing; only the 404 row points
    // the update base at it.
    TestServer other;
    QVERIFY(other.start());
    if (failure == QLatin1String("refused"))
        Urls::setUpdateBase(TestServer::refusedBase());
    else if (failure == QLatin1String("404"))
        Urls::setUpdateBase(other.base());
    else if (failure == QLatin1String("500"))
        m_server->set(kBase + QStringLiteral("magicdb.dat"), 500, "A.xml;100\n\n");
    else if (failure == QLatin1String("html"))
        m_server->set(kBase + QStringLiteral("magicdb.dat"), 200, html);
    else if (failure == QLatin1String("html line"))
        m_server->set(kBase + QStringLiteral("magicdb.dat"), 200, "<html><body>Maintenance</body></html>");
    else if (failure == QLatin1String("nul size"))
        m_server->set(kBase + QStringLiteral("magicdb.dat"), 200, QByteArray("A.xml;12\0x\n\n", 12));
    else if (failure == QLatin1String("no scheme"))
        Urls::setUpdateBase(QStringLiteral("127.0.0.1:%1").arg(m_server->port()));
    else {
        // The remaining row: both the set list and the version file are the error page sent with
        // status 200.
        m_server->set(kBase + QStringLiteral("magicdb.dat"), 200, html);
        m_server->set(kBase + QStringLiteral("versies.dat"), 200, html);
    }
    FormPrefs->BitBtn1Click();
    // The shared server goes back as update base before any comparison, since a failing check
    // returns early and would leave later tests on the changed address.
    Urls::setUpdateBase(m_server->base());

    // Each message: its first sentence, then what failed and where.
    QStringList told = Messages::recorded();
    QString all = told.join(QLatin1Char('|'));
    int m = 0;
    for (const QString &part : messages) {
        // A part taken as a first sentence must begin the next recorded message, in order.
        if (part.startsWith(kFailed.left(10)) || part.startsWith(kWentWrong)) {
            QVERIFY2(m < told.size() && told.at(m).startsWith(part), qPrintable(all));
            ++m;
        } else {
            // value() returns an empty string for index -1, so a detail listed before any first
            // sentence fails instead of reading out of range.
            QVERIFY2(told.value(m - 1).contains(part), qPrintable(all));
        }
    }
    // No message may be recorded beyond those expected.
    QCOMPARE(told.size(), m);
    if (failure != QLatin1String("no scheme"))
        QVERIFY2(all.contains(QLatin1String("127.0.0.1")), qPrintable(all));
    QVERIFY(!all.contains(QLatin1String("0x0125794")));
    // The check stops: the page keeps what the last check showed, nothing
    // is offered for installation, and the check can be run again.
    QCOMPARE(gridRows(), QStringList{"NEW A.xml 100"});
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Check for Updates"));
    QVERIFY(FormPrefs->BitBtn1->isEnabled());
    // Nothing was installed: init removed A.xml, and the failed check must not bring it back.
    QVERIFY(!QFile::exists(magicDb(QStringLiteral("A.xml"))));
    // A following good check runs as normal and offers the install, so the failure left no run
    // half open.
    serve(ProgramVersion.toUtf8(), "A.xml;100\n\n");
    FormPrefs->BitBtn1Click();
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));
}

// The listed sizes are the real byte counts of the two set files, so the closing re-check finds
// both SAME.
void TestUpdateCheck::installNewSets()
{
    const QByteArray a = setFile("101", "Alpha Elf", "Set A");
    const QByteArray b = setFile("102", "Beta Elf", "Set B");
    serve(ProgramVersion.toUtf8(), "Set_A.xml;" + QByteArray::number(a.size()) + "\nSet_B.xml;" +
                                       QByteArray::number(b.size()) + "\n\n");
    m_server->set(kBase + QStringLiteral("MagicDB/Set_A.xml"), 200, a);
    m_server->set(kBase + QStringLiteral("MagicDB/Set_B.xml"), 200, b);
    // The new sets are listed once installed and their first card is shown:
    // its picture is not looked for online here.
    FormPrefs->CB_LoadImageFromNet->setChecked(false);
    // The window is shown on the update page so that isVisible() on the panel can be true; on a
    // hidden window it never is.
    FormPrefs->show();
    FormPrefs->PageControl1->setCurrentWidget(FormPrefs->TabSheet5);
    FormPrefs->BitBtn1Click();
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));

    QList<int> positions;
    bool panelShown = true;
    // Called at each progress step; records the value and keeps panelShown true only if the panel
    // was visible and the button disabled at every step.
    const QMetaObject::Connection c = connect(FormPrefs->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) {
        positions << v;
        panelShown = panelShown && FormPrefs->PanelProgress->isVisible() && !FormPrefs->BitBtn1->isEnabled();
    });
    FormPrefs->BitBtn1Click();
    // Disconnected before the locals the lambda captures by reference go out of scope, and before
    // hide() changes what it would record.
    disconnect(c);
    FormPrefs->hide();
    QVERIFY(panelShown);   // the panel covers the page and the button is off while installing

    // The bar's maximum is the number of sets installed, here 2, and it moves once per set.
    QCOMPARE(FormPrefs->ProgressBar1->maximum(), 2);
    QCOMPARE(positions, (QList<int>{1, 2}));   // the last step leaves the bar full
    QCOMPARE(readAll(magicDb(QStringLiteral("Set_A.xml"))), a);
    QCOMPARE(readAll(magicDb(QStringLiteral("Set_B.xml"))), b);
    // The closing re-check.
    QCOMPARE(gridRows(), (QStringList{"SAME Set_A.xml " + QString::number(a.size()),
                                      "SAME Set_B.xml " + QString::number(b.size())}));
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Check for Updates"));
    QVERIFY(FormPrefs->BitBtn1->isEnabled());
    QVERIFY(FormPrefs->PanelProgress->isHidden());
    QVERIFY(Messages::recorded().isEmpty());
}

// The listed size 99999 differs from every local file, so all four are CHANGED; Gone.xml is never
// served at all.
void TestUpdateCheck::installKeepsOldFilesOnFailure()
{
    // Four changed sets: one answers 404, one 500, one sends an error page
    // with status 200, one is fine. Only the good one replaces its file.
    const QStringList names{"Gone.xml", "Broken.xml", "Page.xml", "Good.xml"};
    QByteArray list;
    for (const QString &n : names) {
        m_root->write(QStringLiteral("MagicDB/") + n, setFile("1", "Old " + n, "Old"));
        list += n.toUtf8() + ";99999\n";
    }
    // The closing empty line keeps Good.xml, the last name, in the list.
    list += '\n';
    serve(ProgramVersion.toUtf8(), list);
    m_server->set(kBase + QStringLiteral("MagicDB/Broken.xml"), 500, setFile("2", "Half", "New"));
    m_server->set(kBase + QStringLiteral("MagicDB/Page.xml"), 200, "<html><body>Not here</body></html>");
    const QByteArray good = setFile("3", "Good Elf", "New");
    m_server->set(kBase + QStringLiteral("MagicDB/Good.xml"), 200, good);

    FormPrefs->BitBtn1Click();
    QCOMPARE(FormPrefs->LB_changes->text(), QStringLiteral("4 changes found"));
    // The second click installs what the check offered.
    FormPrefs->BitBtn1Click();

    // The first three files keep their old bytes.
    for (const QString &n : names.mid(0, 3))
        QCOMPARE(readAll(magicDb(n)), setFile("1", "Old " + n, "Old"));
    QCOMPARE(readAll(magicDb(QStringLiteral("Good.xml"))), good);
    // What the signed manifest does not list (the 404 and the 500) and the
    // error page that is no set file are named in one message.
    QCOMPARE(Messages::recorded().size(), 1);
    const QString told = Messages::recorded().first();
    QVERIFY2(told.contains(QLatin1String("Page.xml is not a card set file")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("MagicDB/Gone.xml from 127.0.0.1")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("MagicDB/Broken.xml from 127.0.0.1")), qPrintable(told));
    // The re-check lists all four again (the listed size is made up).
    QCOMPARE(FormPrefs->LB_changes->text(), QStringLiteral("4 changes found"));
}

// A set file that cannot be stored on this computer: the old file stays,
// and the message names the file and why instead of blaming the connection.
void TestUpdateCheck::installOnAFailingDisk_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("device fails") << false;
    QTest::newRow("disk full") << true;
}

// Both rows cut the write after 20 bytes, once as a failing device and once as a full disk; the
// fail point goes back to -1 after the click so later writes are not cut.
void TestUpdateCheck::installOnAFailingDisk()
{
    QFETCH(bool, diskFull);
    const QByteArray old = setFile("1", "Old Elf", "Old");
    m_root->write(QStringLiteral("MagicDB/Good.xml"), old);
    serve(ProgramVersion.toUtf8(), "Good.xml;99999\n\n");
    m_server->set(kBase + QStringLiteral("MagicDB/Good.xml"), 200, setFile("3", "Good Elf", "New"));
    // The listed size 99999 makes Good.xml CHANGED, so the check offers the install.
    FormPrefs->BitBtn1Click();
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));

    if (diskFull) {
        Faults::withDiskFullAt(20, [] { FormPrefs->BitBtn1Click(); });
    } else {
        SafeWrite::setFailAfterBytes(20);
        FormPrefs->BitBtn1Click();
        SafeWrite::setFailAfterBytes(-1);
    }

    QCOMPARE(readAll(magicDb(QStringLiteral("Good.xml"))), old);
    QCOMPARE(Messages::recorded().size(), 1);
    const QString told = Messages::recorded().first();
    QVERIFY2(told.contains(QLatin1String("Good.xml")) && !told.contains(QLatin1String("internet")), qPrintable(told));
    if (diskFull)
        QVERIFY2(told.contains(QLatin1String("the disk is full")), qPrintable(told));
    // Hidden files are listed too, so the cut write must leave no temporary or partial file beside
    // Good.xml.
    QVERIFY(QDir(m_root->file(QStringLiteral("MagicDB"))).entryList(QDir::Files | QDir::Hidden)
                == QStringList{QStringLiteral("Good.xml")});
}

// An unsigned server, one signed by a key not trusted, and one whose set
// file changed after signing: what is offered may be shown; nothing replaces
// a file of the user.
void TestUpdateCheck::untrustedServerIsShownNotInstalled_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("signature");   // LB_Signed begins so
    QTest::newRow("unsigned") << "unsigned" << "not signed";
    QTest::newRow("another key") << "other key" << "not trusted";
    QTest::newRow("set file changed after signing") << "tampered" << "signed by key";
}

// The listed size is that of the new file, so the old local file reads CHANGED and the grid shows
// what is offered even when it cannot be installed.
void TestUpdateCheck::untrustedServerIsShownNotInstalled()
{
    QFETCH(QString, server);
    QFETCH(QString, signature);
    const QByteArray old = setFile("1", "Old Elf", "Old");
    const QByteArray now = setFile("7", "Newer Elf", "New");
    m_root->write(QStringLiteral("MagicDB/Good.xml"), old);
    serve(ProgramVersion.toUtf8(), "Good.xml;" + QByteArray::number(now.size()) + "\n\n");
    m_server->set(kBase + QStringLiteral("MagicDB/Good.xml"), 200, now);
    if (server == QLatin1String("unsigned"))
        m_server->setSigningKey(QByteArray());
    else if (server == QLatin1String("other key"))
        m_server->setSigningKey(Signing::makeKeyPair().secretKey);
    else
        m_server->tamper(kBase + QStringLiteral("MagicDB/Good.xml"), setFile("666", "Evil Elf", "New"));
    FormPrefs->BitBtn1Click();
    // Installs only if the button offers it, so each row ends with the install tried wherever the
    // page allows it.
    if (FormPrefs->BitBtn1->text() == QLatin1String("Install UPDATES"))
        FormPrefs->BitBtn1Click();
    // The shared server gets the test key back before any comparison, so a failing check does not
    // leave later tests on an unsigned server or on another key.
    m_server->setSigningKey(TestServer::testKey().secretKey);
    QVERIFY2(FormPrefs->LB_Signed->text().startsWith(signature), qPrintable(FormPrefs->LB_Signed->text()));
    QCOMPARE(gridRows(), QStringList{"CHANGED Good.xml " + QString::number(now.size())});
    QCOMPARE(readAll(magicDb(QStringLiteral("Good.xml"))), old);
    // Exactly one message, naming the server by its address and port.
    QCOMPARE(Messages::recorded().size(), 1);
    QVERIFY2(Messages::recorded().first().contains(QStringLiteral("127.0.0.1:%1").arg(m_server->port())),
             qPrintable(Messages::recorded().first()));
}

// Another user of the machine plants links at the names downloads had in
// the shared temporary folder: a check and an install write through none.
void TestUpdateCheck::plantedLinksChangeNothing()
{
    // The fixture's temporary folder; a link to the user's file is placed there at each listed
    // name.
    const QString temp = m_app->temp();
    QDir().mkpath(temp);
    m_root->write(QStringLiteral("precious.txt"), "my own file");
    const QString precious = m_root->file(QStringLiteral("precious.txt"));
    const QStringList names{"versies.dat", "magicdb.dat", "manifest.dat", "manifest.sig", "update.sh",
                            "vellumtrove", "themes", "mgctheme.zip", "Set_A.xml"};
    for (const QString &n : names) {
        // QFile::link() returns false when the link name already exists, so any file of that name
        // is removed first.
        QFile::remove(temp + QLatin1Char('/') + n);
        QVERIFY(QFile::link(precious, temp + QLatin1Char('/') + n));
    }
    const QByteArray a = setFile("101", "Alpha Elf", "Set A");
    serve(ProgramVersion.toUtf8(), "Set_A.xml;" + QByteArray::number(a.size()) + "\n\n");
    m_server->set(kBase + QStringLiteral("MagicDB/Set_A.xml"), 200, a);
    // The first click checks and the second installs.
    FormPrefs->BitBtn1Click();
    FormPrefs->BitBtn1Click();
    QCOMPARE(readAll(magicDb(QStringLiteral("Set_A.xml"))), a);
    QCOMPARE(readAll(precious), QByteArray("my own file"));
    // Every link still points at the user's file: the run replaced and removed none of them.
    for (const QString &n : names)
        QCOMPARE(QFileInfo(temp + QLatin1Char('/') + n).symLinkTarget(), precious);
    // The downloads went to a private folder and were removed once used.
    const QString mine = Download::privateFolder();
    // The private folder lies inside the shared temporary folder but is not itself a link.
    QVERIFY(mine.startsWith(temp + QLatin1Char('/')));
    QVERIFY(!QFileInfo(mine).isSymLink());
    QCOMPARE(QDir(mine).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(Messages::recorded().isEmpty());
}

// Cancel on the progress panel while a set file arrives byte by byte.
void TestUpdateCheck::cancelEndsTheInstall()
{
    // The local set differs in size from the listed 100000 bytes, so the check offers it.
    const QByteArray old = setFile("1", "Old Elf", "Old");
    m_root->write(QStringLiteral("MagicDB/Slow.xml"), old);
    const QByteArray now(100000, 'x');
    serve(ProgramVersion.toUtf8(), "Slow.xml;100000\n\n");
    m_server->set(kBase + QStringLiteral("MagicDB/Slow.xml"), 200, now);
    FormPrefs->show();
    FormPrefs->PageControl1->setCurrentWidget(FormPrefs->TabSheet5);
    FormPrefs->BitBtn1Click();
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));
    // The same files, from a server that sends one byte at a time.
    TrickleServer slow(now.size(), 50);
    // At 50 ms per byte the 100000 bytes would take about 5000 s, so the install can only end by a
    // cancel or a time limit.
    QVERIFY(slow.start());
    Urls::setUpdateBase(slow.base());
    // Short limits: the closing re-check asks the slow server too.
    Download::setTiming({60000, 1000, 1000000});
    // The scope guard puts the default timing back however the function returns, even when a
    // comparison fails.
    const auto restore = qScopeGuard([] { Download::setTiming(Download::Timing()); });
    QTimer press;
    // Clicks Cancel only while a download runs and the button can be pressed, as a user on the
    // panel would.
    connect(&press, &QTimer::timeout, this, [] {
        if (Download::isRunning() && FormPrefs->ButtonCancelDownload->isVisible() &&
            FormPrefs->ButtonCancelDownload->isEnabled())
            FormPrefs->ButtonCancelDownload->click();
    });
    press.start(50);
    FormPrefs->BitBtn1Click();
    press.stop();
    // The shared server goes back as update base once the install has returned.
    Urls::setUpdateBase(m_server->base());
    FormPrefs->hide();
    // The cancelled set keeps its old bytes, and a message must name the cancel.
    QCOMPARE(readAll(magicDb(QStringLiteral("Slow.xml"))), old);
    QVERIFY2(Messages::recorded().join(QLatin1Char('|')).contains(QLatin1String("cancelled")),
             qPrintable(Messages::recorded().join(QLatin1Char('|'))));
    // After the cancel the page's button can be used again.
    QVERIFY(FormPrefs->BitBtn1->isEnabled());
}

void TestUpdateCheck::installShowsTheNewCards()
{
    // A changed set with a card more, and a new set: once installed, the
    // database window lists them without a restart.
    const QByteArray oldMirage = setFile("44", "Sample Oak", "Mirage");
    m_root->write(QStringLiteral("MagicDB/Mirage.xml"), oldMirage);
    // Every set's check box is ticked before the reload; with only Mirage.xml installed, the count
    // is 1.
    for (int i = 0; i < SetList::count(); ++i)
        FormPrefs->setCheckBox(i)->setChecked(true);
    FormPrefs->CB_LoadImageFromNet->setChecked(false);   // the card shown needs no picture from outside
    Form1->ReloadCatalogue();
    QCOMPARE(FormDB->LabelCardsInDB->text(), QStringLiteral("1"));

    // Mirage keeps card 44 and adds 45, and Alliances brings 46, so the count goes from 1 to 3
    // without the test reloading anything.
    const QByteArray mirage = "<cards>\n" +
        TestDataRoot::cardBlock({"44", "Sample Oak", "{G}", "Creature - Treefolk", "0", "4", "Mirage", "C", "", "", ""}) +
        TestDataRoot::cardBlock({"45", "Fresh Sprout", "{G}", "Creature - Plant", "1", "1", "Mirage", "C", "", "", ""}) +
        "</cards>\n";
    const QByteArray alliances = setFile("46", "Fresh Owl", "Alliances");
    serve(ProgramVersion.toUtf8(), "Mirage.xml;" + QByteArray::number(mirage.size()) + "\nAlliances.xml;" +
                                       QByteArray::number(alliances.size()) + "\n\n");
    m_server->set(kBase + QStringLiteral("MagicDB/Mirage.xml"), 200, mirage);
    m_server->set(kBase + QStringLiteral("MagicDB/Alliances.xml"), 200, alliances);
    FormPrefs->BitBtn1Click();
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));
    FormPrefs->BitBtn1Click();
    QVERIFY2(Messages::recorded().isEmpty(), qPrintable(Messages::recorded().join(QLatin1Char('|'))));

    QCOMPARE(FormDB->LabelCardsInDB->text(), QStringLiteral("3"));
    FormDB->EditSearch->setText(QStringLiteral("fresh"));
    QTest::keyClick(FormDB->EditSearch, Qt::Key_Return);
    QStringList found;
    // Every cell of every data row is scanned, so the match does not depend on which column holds
    // the name.
    for (int r = 1; r < FormDB->StringGrid1->RowCount(); ++r)
        for (int c = 0; c < FormDB->StringGrid1->ColCount(); ++c)
            if (FormDB->StringGrid1->cell(c, r).startsWith(QLatin1String("Fresh")))
                found << FormDB->StringGrid1->cell(c, r);
    found.sort();
    QCOMPARE(found, (QStringList{"Fresh Owl", "Fresh Sprout"}));
    // The new set is in the set search list.
    QStringList sets;
    for (int i = 0; i < FormDB->CB_SetSearch->count(); ++i)
        sets << FormDB->CB_SetSearch->itemText(i);
    // Selected and All come first, then the set names in alphabetical order, Alliances before
    // Mirage.
    QCOMPARE(sets, (QStringList{"Selected", "All", "Alliances", "Mirage"}));
}

// Downloads let window events run: a click on the page's button, or the
// window shown again, while a check or an install runs must not start a
// second run inside the first one.
void TestUpdateCheck::noSecondRunWhileOneRuns_data()
{
    QTest::addColumn<bool>("install");
    QTest::addColumn<bool>("showAgain");
    QTest::newRow("clicks during a check") << false << false;
    QTest::newRow("clicks during an install and its closing check") << true << false;
    QTest::newRow("window shown again during a check") << false << true;
}

void TestUpdateCheck::noSecondRunWhileOneRuns()
{
    QFETCH(bool, install);
    QFETCH(bool, showAgain);
    const QByteArray a = setFile("101", "Alpha Elf", "Set A");
    serve(ProgramVersion.toUtf8(), "Set_A.xml;" + QByteArray::number(a.size()) + "\n\n");
    m_server->set(kBase + QStringLiteral("MagicDB/Set_A.xml"), 200, a);
    FormPrefs->show();
    FormPrefs->PageControl1->setCurrentWidget(FormPrefs->TabSheet5);
    if (install) {
        FormPrefs->BitBtn1Click();
        QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));
    }
    // The counts are read after any preparing check, so only the run under test is counted.
    const int versionsBefore = m_server->requestCount(kBase + QStringLiteral("versies.dat"));
    const int setsBefore = m_server->requestCount(kBase + QStringLiteral("MagicDB/Set_A.xml"));

    // Whenever the running download lets events through, the user clicks
    // the button again (after showing the window again).
    int chances = 0;
    bool buttonsOffered = false;
    QTimer user;
    // With interval 0, the timer fires each time the event loop runs, which includes the times a
    // running download lets events through.
    user.setInterval(0);
    connect(&user, &QTimer::timeout, this, [&] {
        ++chances;
        if (showAgain) {
            FormPrefs->hide();
            FormPrefs->show();
        }
        // Records whether the check button or the import button was ever enabled during the run;
        // the test expects neither.
        buttonsOffered = buttonsOffered || FormPrefs->BitBtn1->isEnabled() || FormPrefs->ButtonImportCards->isEnabled();
        QTest::mouseClick(FormPrefs->BitBtn1, Qt::LeftButton);
    });
    user.start();
    // This click starts the run and returns after it ends, and the timer's clicks fall inside it.
    QTest::mouseClick(FormPrefs->BitBtn1, Qt::LeftButton);
    user.stop();
    FormPrefs->hide();

    QVERIFY(chances > 0);
    QVERIFY(!buttonsOffered);
    // One version file request: the check itself, or for an install its closing re-check, since
    // the preparing check ran before the counts were taken. Set_A.xml is fetched once by an
    // install and never by a check.
    QCOMPARE(m_server->requestCount(kBase + QStringLiteral("versies.dat")) - versionsBefore, 1);
    QCOMPARE(m_server->requestCount(kBase + QStringLiteral("MagicDB/Set_A.xml")) - setsBefore, install ? 1 : 0);
    // A finished install re-checks and leaves the check caption; a finished check offers the
    // install.
    QCOMPARE(FormPrefs->BitBtn1->text(), install ? QStringLiteral("Check for Updates") : QStringLiteral("Install UPDATES"));
    QVERIFY(FormPrefs->BitBtn1->isEnabled());
    QVERIFY(FormPrefs->ButtonImportCards->isEnabled());
    QVERIFY(Messages::recorded().isEmpty());
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
