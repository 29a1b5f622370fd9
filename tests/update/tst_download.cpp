// The download helper against a local HTTP server.

#include "app/appstate.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "config/formprefs.h"
#include "support/appfixture.h"
#include "support/testserver.h"

#include <QtTest>

namespace {
// Every failure message must begin with this whole text, including the trailing carriage return,
// and the check in answers() compares the prefix with it included.
const QString kFailed = QStringLiteral("collecting DOWNLOAD information FAILED.\r");

// A file that cannot be opened reads as the "<missing>" marker, so a comparison with the expected
// bytes fails and shows that marker instead of matching an empty body.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestDownload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void answers_data();
    void answers();
    void sameTargetTwice();
    void largeBody();

private:
    // Created in initTestCase and deleted in cleanupTestCase; the fixture is built on this root,
    // so it is deleted first.
    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
    TestServer m_server;
};

void TestDownload::initTestCase()
{
    // The paths are registered once and shared by every test. "/missing" is never registered, and
    // the "404 page" row depends on that.
    QVERIFY(m_server.start());
    m_server.set(QStringLiteral("/ok.txt"), 200, "hello");
    m_server.set(QStringLiteral("/Dark Blue.zip"), 200, "hello");
    m_server.set(QStringLiteral("/empty"), 200, "");
    m_server.set(QStringLiteral("/error"), 500, "<html>Internal error</html>");
    m_server.set(QStringLiteral("/v1"), 200, "first version of the file");
    m_server.set(QStringLiteral("/v2"), 200, "second");
    m_root = new TestDataRoot;
    m_root->addManaPictures();
    m_app = new AppFixture(*m_root);
}

void TestDownload::cleanupTestCase()
{
    delete m_app;
    delete m_root;
}

void TestDownload::init()
{
    // Clears the recorded messages so each test row counts only the messages it caused itself.
    Messages::recorded().clear();
}

void TestDownload::answers_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");   // what the message adds: file, server and why
    QTest::newRow("success") << QStringLiteral("/ok.txt") << true << QString();
    QTest::newRow("name with a space") << QStringLiteral("/Dark Blue.zip") << true << QString();
    QTest::newRow("404 page") << QStringLiteral("/missing") << false << "missing from 127.0.0.1:PORT: not found";
    QTest::newRow("500 page") << QStringLiteral("/error") << false << "error from 127.0.0.1:PORT: the server answered 500";
    QTest::newRow("empty body") << QStringLiteral("/empty") << false << "empty from 127.0.0.1:PORT: the answer was empty";
    // "refused" is a marker rather than an address; answers() swaps it for
    // TestServer::refusedBase() plus "/x".
    QTest::newRow("refused") << QStringLiteral("refused") << false << ": refused";
    QTest::newRow("not http") << QStringLiteral("file:///etc/passwd") << false << "not a valid address";
}

void TestDownload::answers()
{
    QFETCH(QString, url);
    QFETCH(bool, ok);
    QFETCH(QString, reason);
    reason.replace(QLatin1String("PORT"), QString::number(m_server.port()));
    if (url == QLatin1String("refused"))
        url = TestServer::refusedBase() + QStringLiteral("/x");
    else if (url.startsWith(QLatin1Char('/')))
        url = m_server.base() + url;
    // The target is removed and existing.bin is rewritten for every row. This way QFile::exists
    // reflects only this download, and the second failure check always starts from "precious".
    const QString target = m_root->file(QStringLiteral("tmp/target.bin"));
    const QString existing = m_root->file(QStringLiteral("tmp/existing.bin"));
    QFile::remove(target);
    m_root->write(QStringLiteral("tmp/existing.bin"), "precious");
    // The form is shown first so that a failure can be seen hiding it.
    FormPrefs->show();

    QCOMPARE(FormPrefs->DownloadFile(url, target), ok);
    QCOMPARE(QFile::exists(target), ok);
    if (ok) {
        QCOMPARE(readAll(target), QByteArray("hello"));
        QVERIFY(Messages::recorded().isEmpty());
        QVERIFY(FormPrefs->isVisible());
    } else {
        QCOMPARE(Messages::recorded().size(), 1);
        const QString told = Messages::recorded().first();
        QVERIFY2(told.startsWith(kFailed) && told.contains(reason), qPrintable(told));
        QVERIFY(!FormPrefs->isVisible());   // hidden before the message
        // A failed fetch over an existing file leaves that file as it was.
        QVERIFY(!FormPrefs->DownloadFile(url, existing));
        QCOMPARE(readAll(existing), QByteArray("precious"));
    }
    FormPrefs->hide();
}

void TestDownload::sameTargetTwice()
{
    const QString target = m_root->file(QStringLiteral("tmp/twice.txt"));
    QVERIFY(FormPrefs->DownloadFile(m_server.base() + QStringLiteral("/v1"), target));
    QVERIFY(FormPrefs->DownloadFile(m_server.base() + QStringLiteral("/v2"), target));
    QCOMPARE(readAll(target), QByteArray("second"));   // replaced whole, no tail of the first
}

void TestDownload::largeBody()
{
    // The 3 MiB body holds a letter at every 4096-byte step, cycling a to z: offset 4096 holds
    // 'b', and offset 26*4096 holds 'a' again. A chunk that is dropped or moved therefore changes
    // the bytes, not only the length.
    QByteArray big(3 * 1024 * 1024, 'x');
    for (int i = 0; i < big.size(); i += 4096)
        big[i] = char('a' + (i / 4096) % 26);
    m_server.set(QStringLiteral("/big"), 200, big);
    const QString target = m_root->file(QStringLiteral("tmp/big.bin"));
    QVERIFY(FormPrefs->DownloadFile(m_server.base() + QStringLiteral("/big"), target));
    QCOMPARE(readAll(target), big);
}

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
