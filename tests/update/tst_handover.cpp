// The hand-over of a new program version: the update script replaces the
// program file once the program has ended and starts it again, or starts the
// old one when it cannot; and the whole way from the "Update" page, with two
// stand-in builds of the program (the one running and the one offered).

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "config/formprefs.h"
#include "support/appfixture.h"
#include "support/faultinjection.h"
#include "support/testserver.h"
#include "update/download.h"
#include "update/handover.h"

#include <QProcess>
#include <QtTest>

#include <optional>


namespace {
const QString kNewVersion = QStringLiteral(VT_STANDIN_NEW_VERSION);
const QString kBase = QStringLiteral("/update/vellumtrove/");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool copyProgram(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A process standing for the running program: the script waits for its end.
struct Running {
    QProcess p;
    Running() { p.start(QStringLiteral("sleep"), {QStringLiteral("60")}); p.waitForStarted(); }
    ~Running() { end(); }
    void end()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }
};

// Waits for the stand-in's report (written when the restarted program ran).
QString waitForReport(const QString &dir)
{
    const QString path = dir + QStringLiteral("/report.txt");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        const QByteArray r = readAll(path);
        if (r.endsWith('\n'))
            return QString::fromUtf8(r.trimmed());
        QTest::qWait(50);
    }
    return QStringLiteral("<no report>");
}
} // namespace

class TestHandOver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void completeAtStart_data();
    void completeAtStart();
    void script_data();
    void script();
    void notReplaceable_data();
    void notReplaceable();

    // From the "Update" page; the last one closes the program.
    void pageRefusesWhatCannotRun();
    void pageRefusesWhatIsNotVouchedFor_data();
    void pageRefusesWhatIsNotVouchedFor();
    void pageBlockedWhenProgramCannotBeReplaced();
    void pageHandsOverAndProgramComesBack();

private:
    QTemporaryDir m_temp;        // TempDir of the program and its script
    QTemporaryDir m_programDir;  // the folder of the program file
    QString m_program;
    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
    TestServer *m_server = nullptr;
};

void TestHandOver::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(VT_STANDIN_OLD)));
    QVERIFY(QFile::exists(QStringLiteral(VT_STANDIN_NEW)));
    // The restarted program finds its TempDir the way the program does.
    qputenv("TMPDIR", m_temp.path().toUtf8());
    m_program = m_programDir.filePath(QStringLiteral("vellumtrove"));
}

void TestHandOver::cleanupTestCase()
{
    HandOver::setPidOverride(0);
    HandOver::setProgramFileOverride(QString());
    delete m_app;
    delete m_root;
    delete m_server;
}

void TestHandOver::completeAtStart_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("removed");
    QTest::newRow("installed version") << QStringList{"/x/vellumtrove", "-updated", "1.2"} << "NEW VERSION INSTALLED"
                                       << true;
    QTest::newRow("other version") << QStringList{"/x/vellumtrove", "-updated", "1.1"} << "UPDATE FAILED" << false;
    QTest::newRow("no version") << QStringList{"/x/vellumtrove", "-updated"} << "UPDATE FAILED" << false;
    QTest::newRow("not the first argument") << QStringList{"/x/vellumtrove", "-eraseconfig", "-updated", "1.2"} << ""
                                            << false;
}

void TestHandOver::completeAtStart()
{
    QFETCH(QStringList, args);
    QFETCH(QString, report);
    QFETCH(bool, removed);
    QTemporaryDir temp;
    for (const char *f : {"vellumtrove", "update.sh", "other"}) {
        QFile file(temp.filePath(QString::fromLatin1(f)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(HandOver::completeAtStart(args, QStringLiteral("1.2"), temp.path()), report);
    QCOMPARE(QFile::exists(temp.filePath(QStringLiteral("vellumtrove"))), !removed);
    QCOMPARE(QFile::exists(temp.filePath(QStringLiteral("update.sh"))), !removed);
    QVERIFY(QFile::exists(temp.filePath(QStringLiteral("other"))));
}

void TestHandOver::script_data()
{
    QTest::addColumn<QString>("newFile");   // what the download left in TempDir
    QTest::addColumn<bool>("replaced");
    QTest::newRow("new program in place") << "program" << true;
    QTest::newRow("new program missing") << "missing" << false;
    QTest::newRow("new program empty") << "empty" << false;
}

void TestHandOver::script()
{
    QFETCH(QString, newFile);
    QFETCH(bool, replaced);
    QVERIFY(copyProgram(QStringLiteral(VT_STANDIN_OLD), m_program));
    QFile::remove(m_programDir.filePath(QStringLiteral("report.txt")));
    // The hand-over's own folder: private, kept after the program ends.
    const QString folder = HandOver::makeFolder(m_temp.path());
    QVERIFY(!folder.isEmpty());
    QCOMPARE(int(QFileInfo(folder).permissions() & 0x0077), 0);   // nobody but the owner
    const QString downloaded = folder + QStringLiteral("/vellumtrove");
    if (newFile == QLatin1String("program"))
        QVERIFY(copyProgram(QStringLiteral(VT_STANDIN_NEW), downloaded));
    else if (newFile == QLatin1String("empty"))
        QVERIFY(QFile(downloaded).open(QIODevice::WriteOnly));
    const QByteArray oldBytes = readAll(m_program);
    const QByteArray newBytes = readAll(QStringLiteral(VT_STANDIN_NEW));

    Running running;
    QCOMPARE(HandOver::start(folder, running.p.processId(), m_program, downloaded, kNewVersion), QString());
    // Nothing happens while the program still runs.
    QTest::qWait(400);
    QCOMPARE(readAll(m_program), oldBytes);
    QVERIFY(!QFile::exists(m_programDir.filePath(QStringLiteral("report.txt"))));
    running.end();

    const QString report = waitForReport(m_programDir.path());
    if (replaced) {
        QCOMPARE(report, QStringLiteral("NEW VERSION INSTALLED|") + kNewVersion);
        QCOMPARE(readAll(m_program), newBytes);
        QVERIFY(QFileInfo(m_program).isExecutable());
    } else {
        // The old program starts with the same arguments and says so.
        QCOMPARE(report, QStringLiteral("UPDATE FAILED|") + ProgramVersion);
        QCOMPARE(readAll(m_program), oldBytes);
    }
    // The script removed itself, the download and their folder.
    QTRY_VERIFY(!QFileInfo::exists(folder));
    // No temporary copy is left beside the program.
    QCOMPARE(QDir(m_programDir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"report.txt", "vellumtrove"}));
}

void TestHandOver::notReplaceable_data()
{
    QTest::addColumn<QString>("readOnly");   // what is made unwritable, and named as the reason
    QTest::newRow("both writable") << "";
    QTest::newRow("folder not writable") << "folder";
    QTest::newRow("folder writable, program file not") << "program";
}

void TestHandOver::notReplaceable()
{
    QFETCH(QString, readOnly);
    // As root as well: a read-only mount stops root where permissions do not.
    QTemporaryDir dir;
    const QString prog = dir.filePath(QStringLiteral("vellumtrove"));
    QVERIFY(copyProgram(QStringLiteral(VT_STANDIN_OLD), prog));
    std::optional<Faults::ReadOnly> fault;
    if (!readOnly.isEmpty()) {
        fault.emplace(readOnly == QLatin1String("folder") ? dir.path() : prog);
        QVERIFY(fault->isValid());
    }
    const QString why = readOnly.isEmpty()                      ? QString()
                        : readOnly == QLatin1String("folder") ? QStringLiteral("the folder %1 cannot be written").arg(dir.path())
                                                              : QStringLiteral("%1 cannot be written").arg(prog);
    QCOMPARE(HandOver::whyNotReplaceable(prog), why);
    fault.reset();
    QCOMPARE(HandOver::whyNotReplaceable(prog), QString());
    QVERIFY(!HandOver::whyNotReplaceable(QStringLiteral("/nonexistent-folder/vellumtrove")).isEmpty());
}

void TestHandOver::pageRefusesWhatCannotRun()
{
    m_server = new TestServer;
    QVERIFY(m_server->start());
    Urls::setUpdateBase(m_server->base());
    m_root = new TestDataRoot;
    m_root->addManaPictures();
    m_app = new AppFixture(*m_root);
    QVERIFY(copyProgram(QStringLiteral(VT_STANDIN_OLD), m_program));
    HandOver::setProgramFileOverride(m_program);

    m_server->set(kBase + QStringLiteral("versies.dat"), 200, kNewVersion.toUtf8() + "\n\n\n");
    m_server->set(kBase + QStringLiteral("magicdb.dat"), 200, "\n");
    m_server->set(kBase + HandOver::ServerPath, 200, "<html><body>Download page</body></html>");
    FormPrefs->BitBtn1Click();
    QVERIFY(FormPrefs->LB_Signed->text().startsWith(QLatin1String("signed by key ")));
    QCOMPARE(FormPrefs->LB_AppChange->text(), QStringLiteral("New version of VellumTrove found"));
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));
    Messages::recorded().clear();
    const int saves = Form1->saveConfigCount();
    FormPrefs->BitBtn1Click();
    // An error page is never put in the program's place and nothing is
    // handed over: the program keeps running.
    QCOMPARE(Messages::recorded().size(), 1);
    QVERIFY(!QFile::exists(m_app->temp() + QStringLiteral("/update.sh")));
    QVERIFY(!QFile::exists(m_app->temp() + QStringLiteral("/vellumtrove")));
    QCOMPARE(Form1->saveConfigCount(), saves);
    QCOMPARE(readAll(m_program), readAll(QStringLiteral(VT_STANDIN_OLD)));
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));   // the re-check finds it again
    QVERIFY(Messages::recorded().first().contains(QLatin1String("not a Vellum Trove program")));
}

// What the server offers as the program must be signed, and not the version
// that is running: else the program is never replaced.
void TestHandOver::pageRefusesWhatIsNotVouchedFor_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("why");
    QTest::newRow("unsigned server") << "unsigned" << "not signed";
    QTest::newRow("program changed after signing") << "tampered" << "the manifest lists";
    QTest::newRow("the version running now") << "same version" << "the version running now";
}

void TestHandOver::pageRefusesWhatIsNotVouchedFor()
{
    QFETCH(QString, server);
    QFETCH(QString, why);
    m_server->set(kBase + QStringLiteral("versies.dat"), 200, "0.18_offered\n\n\n");
    m_server->set(kBase + HandOver::ServerPath, 200,
                  readAll(server == QLatin1String("same version") ? QStringLiteral(VT_STANDIN_OLD)
                                                                  : QStringLiteral(VT_STANDIN_NEW)));
    if (server == QLatin1String("tampered"))
        m_server->tamper(kBase + HandOver::ServerPath, readAll(QStringLiteral(VT_STANDIN_OLD)));
    if (server == QLatin1String("unsigned"))
        m_server->setSigningKey(QByteArray());
    FormPrefs->BitBtn1->setText(QStringLiteral("Check for Updates"));
    Messages::recorded().clear();
    const int saves = Form1->saveConfigCount();
    FormPrefs->BitBtn1Click();
    if (FormPrefs->BitBtn1->text() == QLatin1String("Install UPDATES"))
        FormPrefs->BitBtn1Click();
    m_server->setSigningKey(TestServer::testKey().secretKey);
    const QString told = Messages::recorded().join(QLatin1Char('|')) + FormPrefs->LB_AppChange->text();
    QVERIFY2(told.contains(why), qPrintable(told));
    QCOMPARE(Form1->saveConfigCount(), saves);   // the program did not close
    QCOMPARE(readAll(m_program), readAll(QStringLiteral(VT_STANDIN_OLD)));
    QVERIFY(QDir(m_app->temp()).entryList({QStringLiteral("vellumtrove-update-*")}, QDir::Dirs).isEmpty());
}

void TestHandOver::pageBlockedWhenProgramCannotBeReplaced()
{
    HandOver::setProgramFileOverride(QStringLiteral("/nonexistent-folder/vellumtrove"));
    FormPrefs->BitBtn1->setText(QStringLiteral("Check for Updates"));
    FormPrefs->BitBtn1Click();
    QVERIFY(FormPrefs->LB_AppChange->text().startsWith(QLatin1String("New version of VellumTrove found\nIt cannot be installed: ")));
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Check for Updates"));
    HandOver::setProgramFileOverride(m_program);
}

void TestHandOver::pageHandsOverAndProgramComesBack()
{
    QFile::remove(m_programDir.filePath(QStringLiteral("report.txt")));
    // The version file claims another version than the program file has:
    // the hand-over goes by what the program file says it is.
    m_server->set(kBase + QStringLiteral("versies.dat"), 200, "0.17_claimed\n\n\n");
    m_server->set(kBase + HandOver::ServerPath, 200, readAll(QStringLiteral(VT_STANDIN_NEW)));
    qputenv("TMPDIR", m_app->temp().toUtf8());
    Running running;
    HandOver::setPidOverride(running.p.processId());
    FormPrefs->BitBtn1->setText(QStringLiteral("Check for Updates"));
    FormPrefs->BitBtn1Click();
    QCOMPARE(FormPrefs->BitBtn1->text(), QStringLiteral("Install UPDATES"));
    Messages::recorded().clear();
    const int saves = Form1->saveConfigCount();
    FormPrefs->BitBtn1Click();
    QVERIFY2(Messages::recorded().isEmpty(), qPrintable(Messages::recorded().join(QLatin1Char('|'))));
    QCOMPARE(FormPrefs->LabelProgress->text(), QStringLiteral("DOWNLOAD: New version of VellumTrove"));
    // The program closed through its shutdown path (settings written once).
    QCOMPARE(Form1->saveConfigCount(), saves + 1);
    const QStringList folders = QDir(m_app->temp()).entryList({QStringLiteral("vellumtrove-update-*")}, QDir::Dirs);
    QCOMPARE(folders.size(), 1);
    const QString folder = m_app->temp() + QLatin1Char('/') + folders.first();
    QVERIFY(QFile::exists(folder + QStringLiteral("/update.sh")));
    QCOMPARE(readAll(m_program), readAll(QStringLiteral(VT_STANDIN_OLD)));

    running.end();   // the program's process ends
    QCOMPARE(waitForReport(m_programDir.path()), QStringLiteral("NEW VERSION INSTALLED|") + kNewVersion);
    QCOMPARE(readAll(m_program), readAll(QStringLiteral(VT_STANDIN_NEW)));
    // Nothing of the hand-over is left.
    QTRY_VERIFY(!QFileInfo::exists(folder));
}

QTEST_MAIN(TestHandOver)
#include "tst_handover.moc"
