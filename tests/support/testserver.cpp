/*
 * Local HTTP servers for tests. TestServer answers every request in one handler, recording its
 * target, user agent and accept header, then serves a queued one-time answer, else a fixed one,
 * else a 404. Setting an answer under the update prefix re-signs: a manifest of all such 200
 * answers and its signature are rebuilt with the test key unless another key is set. TrickleServer
 * sends a body of fixed size one byte per timer tick, and refusedBase gives an address where
 * nothing listens.
 */
#include "support/testserver.h"

#ifdef VT_HAVE_HTTPSERVER
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#endif
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
const QString kUpdatePrefix = QStringLiteral("/update/vellumtrove/");
}

TestServer::TestServer() : m_key(testKey().secretKey) {}
TestServer::~TestServer() = default;

bool TestServer::start()
{
#ifdef VT_HAVE_HTTPSERVER
    m_server = std::make_unique<QHttpServer>();
    // With no routes added, every request reaches this handler.
    m_server->setMissingHandler([this](const QHttpServerRequest &req, QHttpServerResponder &&resp) {
        const QUrl u = req.url();
        QString target = u.path();
        // The query is kept fully encoded, so a target set for a URL with a query must match that
        // encoding exactly.
        if (u.hasQuery())
            target += QLatin1Char('?') + u.query(QUrl::FullyEncoded);
        m_requests << target;
        m_userAgents << req.value("User-Agent");
        m_accepts << req.value("Accept");
        Answer a;
        auto once = m_once.find(target);
        // One-time answers are used up in order; once a target's queue is empty, the fixed answer
        // applies again.
        if (once != m_once.end() && !once->isEmpty()) {
            a = once->takeFirst();
        } else {
            const auto it = m_answers.constFind(target);
            if (it == m_answers.constEnd()) {
                resp.write(QByteArray("<html><body>404 Not Found</body></html>"), "text/html",
                           QHttpServerResponder::StatusCode::NotFound);
                return;
            }
            a = *it;
        }
        const auto status = QHttpServerResponder::StatusCode(a.status);
        // A Location header wins over Retry-After; a retryAfter below zero sends no Retry-After
        // header.
        if (!a.location.isEmpty())
            resp.write(a.body, {{"Content-Type", a.contentType}, {"Location", a.location}}, status);
        else if (a.retryAfter >= 0)
            resp.write(a.body, {{"Content-Type", a.contentType}, {"Retry-After", QByteArray::number(a.retryAfter)}},
                       status);
        else
            resp.write(a.body, a.contentType, status);
    });
    // Port 0 lets the system choose a free port; listen returns 0 when it fails, so start reports
    // false.
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
#else
    // In builds without the HTTP server module, start always fails and base() has port 0.
    return false;
#endif
}

QString TestServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

void TestServer::set(const QString &target, const Answer &a)
{
    m_answers.insert(target, a);
    // Each change to an update file re-signs at once, so the served manifest follows the new body.
    if (target.startsWith(kUpdatePrefix))
        sign();
}

void TestServer::tamper(const QString &target, const QByteArray &body)
{
    // The body changes without re-signing, so the served file no longer matches the manifest. A
    // target not set before starts from a default answer.
    Answer a = m_answers.value(target);
    a.status = 200;
    a.body = body;
    m_answers.insert(target, a);
}

void TestServer::setSigningKey(const QByteArray &secretKey)
{
    m_key = secretKey;
    // With no key the manifest and signature are dropped and sign returns early, so update files
    // are served unsigned unless a test sets those two itself.
    if (m_key.isEmpty()) {
        m_answers.remove(kUpdatePrefix + Signing::ManifestName);
        m_answers.remove(kUpdatePrefix + Signing::SignatureName);
    }
    sign();
}

void TestServer::sign()
{
    if (m_key.isEmpty())
        return;   // what is set is served as it is (a manifest too)
    const QString manifest = kUpdatePrefix + Signing::ManifestName;
    const QString sig = kUpdatePrefix + Signing::SignatureName;
    // Removed before the loop, so the manifest and signature never list themselves.
    m_answers.remove(manifest);
    m_answers.remove(sig);
    QHash<QString, Signing::Entry> files;
    for (auto it = m_answers.constBegin(); it != m_answers.constEnd(); ++it) {
        // Only plain targets answered with 200 enter the manifest; redirects, errors and targets
        // with a query do not.
        if (!it.key().startsWith(kUpdatePrefix) || it->status != 200 || it.key().contains(QLatin1Char('?')))
            continue;
        const QString rel = it.key().mid(kUpdatePrefix.size());
        if (Signing::isSafePath(rel))
            files.insert(rel, Signing::Entry{it->body.size(), Signing::sha256(it->body)});
    }
    const QByteArray m = Signing::writeManifest(files);
    m_answers.insert(manifest, Answer{200, m, "text/plain"});
    m_answers.insert(sig, Answer{200, Signing::signManifest(m, m_key), "text/plain"});
}

const Signing::KeyPair &TestServer::testKey()
{
    // Made once per process, so every server and every trusted-keys file shares one key pair.
    static const Signing::KeyPair k = Signing::makeKeyPair();
    return k;
}

void TestServer::trust(const QString &configDir, const QStringList &publicKeys)
{
    QDir().mkpath(configDir);
    QFile f(configDir + QLatin1Char('/') + Signing::TrustedKeysFile);
    // Truncate replaces keys written by an earlier fixture in the same folder.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("# keys of the test servers\n" + publicKeys.join(QLatin1Char('\n')).toLatin1() + '\n');
}

TrickleServer::TrickleServer(qint64 size, int intervalMs) : m_size(size), m_intervalMs(intervalMs) {}
TrickleServer::~TrickleServer() = default;

bool TrickleServer::start()
{
    m_server = std::make_unique<QTcpServer>();
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            ++m_connections;
            auto *timer = new QTimer(s);
            // The byte count lives on the heap and is freed when its socket is destroyed; the
            // timer, a child of the socket, goes with it.
            auto *sent = new qint64(0);
            QObject::connect(s, &QObject::destroyed, [sent] { delete sent; });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // Answer once the request has arrived.
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, timer] {
                s->readAll();
                // readyRead can fire more than once per request; the property makes sure the
                // header is written only once.
                if (timer->isActive() || s->property("answered").toBool())
                    return;
                s->setProperty("answered", true);
                // The full Content-Length is announced at once; the body then follows one byte per
                // interval, so 1000 bytes at 10 ms take about 10 seconds.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                         QByteArray::number(m_size) + "\r\n\r\n");
                timer->start(m_intervalMs);
            });
            QObject::connect(timer, &QTimer::timeout, s, [this, s, timer, sent] {
                // After the last byte the timer stops but the connection stays open until the
                // client closes it.
                if (*sent >= m_size) {
                    timer->stop();
                    return;
                }
                s->write("x");
                ++*sent;
            });
        }
    });
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString TrickleServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()); }

QString TestServer::refusedBase()
{
    // Take a free port and let it go again: nothing listens there now.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
