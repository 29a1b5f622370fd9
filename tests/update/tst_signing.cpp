// Signed update servers: the manifest reader, the signature check, the
// trusted keys; and the download limits that hold a server to what its
// manifest lists (size, hash, time), in a private folder.

#include "support/testserver.h"
#include "update/download.h"
#include "update/signing.h"
#include "update/updateserver.h"

#include <QtTest>

#include <sys/stat.h>

namespace {
// Path prefix of the update files on a test server; session() puts it before each file it serves
// and before each path whose requests it counts.
const QString kBase = QStringLiteral("/update/vellumtrove/");
// Sixty-four lower-case hex digits, the length of a SHA-256 digest written in hex; the manifest
// rows change its case or its length to show that only this form is read.
const QByteArray kHash(64, 'a');

// Returns "<missing>" when the file cannot be opened, so a file that should exist fails its
// comparison instead of reading as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// The three members serve the whole run: the server is started once and stays the update base,
// downloads use the first folder as their root, and the second folder holds the key list that
// session() opens.
class TestSigning : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void manifest_data();
    void manifest();
    void manifestRoundTrip();
    void verify_data();
    void verify();
    void trustedKeys();

    void limits_data();
    void limits();
    void slowServerEndsAtTheOverallLimit();
    void cancelEndsTheDownload();
    void privateFolder();

    void session_data();
    void session();

private:
    TestServer m_server;
    QTemporaryDir m_temp;
    QTemporaryDir m_config;
};

// The server must run before its base is taken, and the temporary root must be set before any
// download, as privateFolder() expects its folder inside it; trust() writes the test key where
// trustedKeys() and session() read.
void TestSigning::initTestCase()
{
    QVERIFY(m_server.start());
    Urls::setUpdateBase(m_server.base());
    Download::setTempRoot(m_temp.path());
    TestServer::trust(m_config.path(), {Signing::keyText(TestServer::testKey().publicKey)});
}

// Runs after each test function: two tests set short timings, and the default Timing is put back
// so later downloads do not keep them.
void TestSigning::cleanup()
{
    Download::setTiming(Download::Timing());
}

// A manifest is a header line, then one line per file giving hash, size and path. One bad line
// refuses the whole manifest, so each refused row expects an empty list, not a list without that
// line.
void TestSigning::manifest_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("paths");   // empty: refused
    const QByteArray h = kHash;
    // The path is the rest of the line, so "A B.xml" keeps its space, and a size of 0 is read; the
    // expected list is sorted, 'M' before 'v'.
    QTest::newRow("two files") << "vellumtrove-manifest 1\n" + h + " 12 versies.dat\n" + h + " 0 MagicDB/A B.xml\n"
                               << QStringList{"MagicDB/A B.xml", "versies.dat"};
    // The header alone is accepted; manifest() picks this row out by its tag, since here an empty
    // list means success.
    QTest::newRow("no files") << QByteArray("vellumtrove-manifest 1\n") << QStringList{};
    QTest::newRow("not a manifest") << QByteArray("<html>404</html>\n") << QStringList{};
    QTest::newRow("upper-case hash") << "vellumtrove-manifest 1\n" + h.toUpper() + " 1 a\n" << QStringList{};
    QTest::newRow("short hash") << "vellumtrove-manifest 1\n" + h.left(63) + " 1 a\n" << QStringList{};
    QTest::newRow("negative size") << "vellumtrove-manifest 1\n" + h + " -1 a\n" << QStringList{};
    // Fourteen digits still fit in a 64-bit integer, so this row is refused for its size, not for
    // a number that overflows.
    QTest::newRow("huge size") << "vellumtrove-manifest 1\n" + h + " 99999999999999 a\n" << QStringList{};
    // Paths must be relative and plain: a parent folder, a leading slash, an empty part, a
    // backslash or a control character refuses the manifest.
    QTest::newRow("parent folder") << "vellumtrove-manifest 1\n" + h + " 1 ../a\n" << QStringList{};
    QTest::newRow("absolute path") << "vellumtrove-manifest 1\n" + h + " 1 /etc/passwd\n" << QStringList{};
    QTest::newRow("empty path part") << "vellumtrove-manifest 1\n" + h + " 1 a//b\n" << QStringList{};
    QTest::newRow("backslash") << "vellumtrove-manifest 1\n" + h + " 1 a\\b\n" << QStringList{};
    QTest::newRow("control character") << "vellumtrove-manifest 1\n" + h + " 1 a\rb\n" << QStringList{};
    QTest::newRow("listed twice") << "vellumtrove-manifest 1\n" + h + " 1 a\n" + h + " 2 a\n" << QStringList{};
    QTest::newRow("empty line inside") << "vellumtrove-manifest 1\n\n" + h + " 1 a\n" << QStringList{};
}

void TestSigning::manifest()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, paths);
    Signing::Manifest m;
    QString why;
    const bool ok = Signing::parseManifest(data, m, &why);
    // Sorted so the comparison does not depend on the order in which the container yields its
    // keys.
    QStringList got = m.files.keys();
    got.sort();
    QCOMPARE(got, paths);
    // Only "no files" and the lists that name files are read.
    QCOMPARE(ok, !paths.isEmpty() || QByteArray(QTest::currentDataTag()) == "no files");
    QCOMPARE(why.isEmpty(), ok);
}

// writeManifest output must read back with the same sizes and hashes; each size is the byte count
// of the hashed text, 5 for "Alpha" and 3 for "ELF".
void TestSigning::manifestRoundTrip()
{
    QHash<QString, Signing::Entry> files;
    files.insert(QStringLiteral("MagicDB/Alpha.xml"), {5, Signing::sha256("Alpha")});
    files.insert(QStringLiteral("program/vellumtrove"), {3, Signing::sha256("ELF")});
    Signing::Manifest m;
    QVERIFY(Signing::parseManifest(Signing::writeManifest(files), m, nullptr));
    QCOMPARE(m.files.size(), 2);
    QCOMPARE(m.files.value(QStringLiteral("MagicDB/Alpha.xml")).sha256, Signing::sha256("Alpha"));
    QCOMPARE(m.files.value(QStringLiteral("program/vellumtrove")).size, 3);
    // The hash of a file read in pieces is that of its bytes.
    const QByteArray big(200000, 'q');
    QFile f(m_temp.filePath(QStringLiteral("big")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(big);
    f.close();
    QByteArray h;
    qint64 size = 0;
    QVERIFY(Signing::hashFile(f.fileName(), h, size));
    QCOMPARE(size, big.size());
    QCOMPARE(h, Signing::sha256(big));
}

// why is a substring of the verdict's reason; QString::contains is true for an empty string, so
// the "as signed" row checks only ok.
void TestSigning::verify_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("why");
    QTest::newRow("as signed") << "none" << true << "";
    QTest::newRow("manifest changed after signing") << "manifest" << false << "does not match";
    QTest::newRow("signed by another key") << "other key" << false << "a key you do not trust";
    QTest::newRow("key line replaced by a trusted key") << "key swapped" << false << "does not match";
    QTest::newRow("not a signature") << "garbage" << false << "not a signature";
    QTest::newRow("nothing trusted") << "no trust" << false << "a key you do not trust";
}

// As the "key swapped" row shows, a signature text is a key line followed by a signature line;
// that row keeps the other key's signature under a listed key, so the key is known but the
// signature does not match it.
void TestSigning::verify()
{
    QFETCH(QString, change);
    QFETCH(bool, ok);
    QFETCH(QString, why);
    const Signing::KeyPair &trustedKey = TestServer::testKey();
    const Signing::KeyPair other = Signing::makeKeyPair();
    QByteArray manifest = "vellumtrove-manifest 1\n" + kHash + " 5 MagicDB/A.xml\n";
    // "other key" and "key swapped" both sign with a key pair made here, whose public key is not
    // in trusted.
    QByteArray sig = Signing::signManifest(manifest, change == QLatin1String("other key") || change == QLatin1String("key swapped")
                                                         ? other.secretKey
                                                         : trustedKey.secretKey);
    QStringList trusted{Signing::keyText(trustedKey.publicKey)};
    // Changes the listed size from 5 to 6 after signing, so the checked bytes differ from the
    // signed ones.
    if (change == QLatin1String("manifest"))
        manifest.replace(" 5 ", " 6 ");
    else if (change == QLatin1String("key swapped"))
        sig = Signing::keyText(trustedKey.publicKey).toLatin1() + '\n' + sig.split('\n').value(1) + '\n';
    else if (change == QLatin1String("garbage"))
        sig = "<html><body>Not Found</body></html>";
    else if (change == QLatin1String("no trust"))
        trusted.clear();
    const Signing::Verdict v = Signing::verify(manifest, sig, trusted);
    QCOMPARE(v.ok, ok);
    QVERIFY2(v.why.contains(why), qPrintable(v.why));
    if (change == QLatin1String("other key"))
        QCOMPARE(v.key, Signing::keyText(other.publicKey));   // named, so the user can decide
}

// A '#' starts a comment at a line's start or after a key, blank lines and surrounding spaces are
// ignored, a line that is no key is dropped, and a repeated key is kept once in the order first
// seen, giving a then b.
void TestSigning::trustedKeys()
{
    const QString a = Signing::keyText(Signing::makeKeyPair().publicKey);
    const QString b = Signing::keyText(Signing::makeKeyPair().publicKey);
    const QByteArray file = "# my own server\n" + a.toLatin1() + "  # home\n\n   " + b.toLatin1() +
                            "\nnot-a-key\n#" + b.toLatin1() + "\n" + a.toLatin1() + "\n";
    QCOMPARE(Signing::parseTrustedKeys(file), (QStringList{a, b}));
    QVERIFY(Signing::trustedKeys(m_config.path()).contains(Signing::keyText(TestServer::testKey().publicKey)));
    QVERIFY(Signing::trustedKeys(m_temp.filePath(QStringLiteral("no-such-folder"))).isEmpty());
}

// What a server sends against what was expected: only an exact match is
// kept; an existing file of the target's name stays as it was.
void TestSigning::limits_data()
{
    // expectedSize -1 and an empty hash turn those checks off, and maxBytes -1 sets no cap, so
    // each row tests only the checks it turns on.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("expectedSize");
    QTest::addColumn<QByteArray>("expectedHash");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("ok");
    const QByteArray good = "the listed file";
    // good is 15 bytes, as is "THE listed file", so only the hash can refuse that row.
    QTest::newRow("as listed") << good << qint64(good.size()) << Signing::sha256(good) << qint64(-1) << true;
    QTest::newRow("longer than listed") << good + "!" << qint64(good.size()) << Signing::sha256(good) << qint64(-1)
                                        << false;
    QTest::newRow("1.5 MB where 1 byte is listed") << QByteArray(1500000, 'x') << qint64(1) << QByteArray()
                                                   << qint64(-1) << false;
    QTest::newRow("shorter than listed") << good.left(5) << qint64(good.size()) << Signing::sha256(good)
                                         << qint64(-1) << false;
    QTest::newRow("same size, other bytes") << QByteArray("THE listed file") << qint64(good.size())
                                            << Signing::sha256(good) << qint64(-1) << false;
    // The cap includes its bound: 5000 bytes are refused, while exactly 4096 are kept.
    QTest::newRow("beyond the size limit") << QByteArray(5000, 'x') << qint64(-1) << QByteArray() << qint64(4096)
                                           << false;
    QTest::newRow("within the size limit") << QByteArray(4096, 'x') << qint64(-1) << QByteArray() << qint64(4096)
                                           << true;
}

void TestSigning::limits()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, expectedSize);
    QFETCH(QByteArray, expectedHash);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, ok);
    m_server.set(QStringLiteral("/file"), 200, body);
    const QString target = m_temp.filePath(QStringLiteral("target"));
    // The target already holds "precious", so a refused download must leave those bytes, not an
    // empty or partial file.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("precious");
    old.close();
    Download::Limits l;
    l.expectedSize = expectedSize;
    l.expectedSha256 = expectedHash;
    l.maxBytes = maxBytes;
    const Download::Result r = Download::get(m_server.base() + QStringLiteral("/file"), target, l);
    QCOMPARE(r.ok, ok);
    QCOMPARE(readAll(target), ok ? body : QByteArray("precious"));
    if (!ok)
        QVERIFY(!r.error.isEmpty());
    // Hidden files count and filter() matches substrings, so any temporary or partial file named
    // after the target makes the list longer.
    QCOMPARE(QDir(m_temp.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("target")),
             QStringList{"target"});
}

void TestSigning::slowServerEndsAtTheOverallLimit()
{
    // One byte every 100 ms renews the idle time-out for ever; the overall
    // limit ends it.
    TrickleServer slow(100000, 100);
    QVERIFY(slow.start());
    // With this timing, overallLimitMs(0) below gives 400, the second value. At one byte per 100
    // ms, the 100000 bytes would take about 10000 s, so only a time limit can end it.
    Download::setTiming({60000, 400, 1000000});
    const QString target = m_temp.filePath(QStringLiteral("slow"));
    const Download::Result r = Download::get(slow.base() + QStringLiteral("/update/vellumtrove/MagicDB/GU.xml"), target);
    QVERIFY(!r.ok);
    QCOMPARE(r.failure, Download::Failure::TimedOut);
    QCOMPARE(r.error, QStringLiteral("timed out"));
    QVERIFY(!QFile::exists(target));
    // A set file or a program gets time in proportion to its listed size.
    QVERIFY(Download::overallLimitMs(10000000) > Download::overallLimitMs(1000));
    QCOMPARE(Download::overallLimitMs(0), 400);
}

void TestSigning::cancelEndsTheDownload()
{
    TrickleServer slow(100000, 100);
    QVERIFY(slow.start());
    Download::setTiming({60000, 600000, 1});
    QVERIFY(!Download::isRunning());
    // Cancel once bytes flow, as a user would press it.
    QTimer poll;
    // The timer fires while get() lets events through; ticks before the download runs do nothing.
    connect(&poll, &QTimer::timeout, this, [] {
        if (Download::isRunning())
            Download::cancel();
    });
    poll.start(50);
    const Download::Result r = Download::get(slow.base() + QStringLiteral("/x"), m_temp.filePath(QStringLiteral("c")));
    poll.stop();
    QCOMPARE(r.failure, Download::Failure::Cancelled);
    QVERIFY(!Download::isRunning());
}

void TestSigning::privateFolder()
{
    const QString dir = Download::privateFolder();
    QVERIFY(!dir.isEmpty());
    QVERIFY(dir.startsWith(m_temp.path() + QLatin1Char('/')));
    struct stat st {};
    // lstat, not stat, so a link to a directory does not pass as a directory.
    QCOMPARE(::lstat(QFile::encodeName(dir).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QCOMPARE(Download::privateFolder(), dir);   // one per run
    // Every download gets a name of its own there; names from the server
    // never leave the folder.
    const QString a = Download::scratchFile(QStringLiteral("versies.dat"));
    const QString b = Download::scratchFile(QStringLiteral("versies.dat"));
    // A name with parent folders still yields a path directly inside the private folder.
    const QString c = Download::scratchFile(QStringLiteral("../../etc/passwd"));
    QVERIFY(a != b);
    for (const QString &p : {a, b, c})
        QCOMPARE(QFileInfo(p).absolutePath(), dir);
}

// The session against a server: what is vouched for is fetched, the rest
// refused with the server and the file named.
void TestSigning::session_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<QString>("why");
    QTest::newRow("signed, as listed") << "signed" << true << "";
    QTest::newRow("file changed after signing") << "tampered" << false << "the manifest lists";
    QTest::newRow("file not in the manifest") << "unlisted" << false << "does not list it";
    QTest::newRow("signed by another key") << "other key" << false << "a key you do not trust";
    QTest::newRow("unsigned") << "unsigned" << false << "not signed";
    // A set list saying 1 byte and a manifest saying 1.5 GB: never fetched.
    QTest::newRow("listed beyond what such a file can be") << "too large" << false << "more than such a file can be";
}

// Uses its own server so that setSigningKey() and tamper() leave the shared one as it is.
void TestSigning::session()
{
    QFETCH(QString, server);
    QFETCH(bool, fetched);
    QFETCH(QString, why);
    TestServer s;
    QVERIFY(s.start());
    Urls::setUpdateBase(s.base());
    if (server == QLatin1String("other key"))
        s.setSigningKey(Signing::makeKeyPair().secretKey);
    else if (server == QLatin1String("unsigned"))
        s.setSigningKey(QByteArray());
    const QString path = QStringLiteral("MagicDB/Alpha.xml");
    s.set(kBase + path, 200, "<cards>\n</cards>\n");
    if (server == QLatin1String("tampered"))
        s.tamper(kBase + path, "<cards>\nevil\n</cards>");
    else if (server == QLatin1String("unlisted"))
        s.tamper(kBase + QStringLiteral("MagicDB/Beta.xml"), "x");   // served, never signed

    UpdateServer::Session session;
    session.open(m_config.path());
    QCOMPARE(session.isSigned(), server != QLatin1String("other key") && server != QLatin1String("unsigned"));
    const QString asked = server == QLatin1String("unlisted") ? QStringLiteral("MagicDB/Beta.xml") : path;
    // For "too large", the third argument is 5 while the served body is 17 bytes, 8 for
    // "<cards>\n" and 9 for "</cards>\n"; no request may reach the file, so the refusal comes
    // before any download.
    const UpdateServer::Session::Fetched f = session.fetch(asked, true, server == QLatin1String("too large") ? 5 : -1);
    // The shared server goes back as update base before any comparison, since a failing QCOMPARE
    // returns at once and would leave later tests on this one.
    Urls::setUpdateBase(m_server.base());
    if (server == QLatin1String("too large"))
        QCOMPARE(s.requestCount(kBase + path), 0);
    QCOMPARE(f.ok, fetched);
    if (fetched) {
        QCOMPARE(readAll(f.file), QByteArray("<cards>\n</cards>\n"));
        QVERIFY(f.file.startsWith(Download::privateFolder()));
    } else {
        QVERIFY(f.file.isEmpty());
        // A refusal names the reason, the file asked for and the server's address.
        QVERIFY2(f.why.contains(why) && f.why.contains(asked) && f.why.contains(QStringLiteral("127.0.0.1")),
                 qPrintable(f.why));
    }
}

QTEST_MAIN(TestSigning)
#include "tst_signing.moc"
