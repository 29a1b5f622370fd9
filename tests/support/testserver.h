#pragma once
// A small HTTP server on 127.0.0.1 for tests: answers from a table of paths
// (path plus query), counts the requests and remembers what was asked.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "update/signing.h"

class QHttpServer;

class TestServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        QByteArray location;      // sent as Location (a redirect with 301/302)
        int retryAfter = -1;      // sent as Retry-After seconds when >= 0
    };

    TestServer();
    ~TestServer();

    bool start();                 // listens on a free port of 127.0.0.1
    QString base() const;         // "http://127.0.0.1:<port>"
    // The key pair of the tests: servers sign with it, fixtures trust it.
    static const Signing::KeyPair &testKey();
    // Writes `configDir`/trusted-keys listing `publicKeys`.
    static void trust(const QString &configDir, const QStringList &publicKeys);
    quint16 port() const { return m_port; }

    // Answer for a request target such as "/update/vellumtrove/mana/GU.png" or
    // "/Handlers/Image.ashx?multiverseid=12&type=card". Unknown targets get 404.
    void set(const QString &target, const Answer &a);
    void set(const QString &target, int status, const QByteArray &body) { set(target, Answer{status, body, "application/octet-stream"}); }

    // Files below /update/vellumtrove/ are served with a manifest signed by
    // `secretKey` (by default the test key that AppFixture trusts), remade
    // by every set(). An empty key drops the manifest (an unsigned server);
    // then what is set is served as it is, a manifest made elsewhere too.
    void setSigningKey(const QByteArray &secretKey);
    // Sets an answer without signing again: a file changed after signing.
    void tamper(const QString &target, const QByteArray &body);

    // Answers `target` once with `a`, before the answer set for it (answers
    // queued this way are given in turn).
    void setOnce(const QString &target, const Answer &a) { m_once[target].append(a); }

    // The User-Agent and Accept headers of each request, in order.
    const QList<QByteArray> &userAgents() const { return m_userAgents; }
    const QList<QByteArray> &accepts() const { return m_accepts; }

    int requestCount() const { return int(m_requests.size()); }
    int requestCount(const QString &target) const { return int(m_requests.count(target)); }
    const QStringList &requests() const { return m_requests; }

    // A base address on which nothing listens: connections are refused.
    static QString refusedBase();

private:
    void sign();

    std::unique_ptr<QHttpServer> m_server;
    QByteArray m_key;

    quint16 m_port = 0;
    QHash<QString, Answer> m_answers;
    QHash<QString, QList<Answer>> m_once;
    QStringList m_requests;
    QList<QByteArray> m_userAgents;
    QList<QByteArray> m_accepts;
};

// A server that is there but hardly sends: every request is answered with
// a 200 header announcing `size` bytes, then one byte every `intervalMs`.
class QTcpServer;
class TrickleServer {
public:
    TrickleServer(qint64 size, int intervalMs);
    ~TrickleServer();
    bool start();
    QString base() const;
    int connections() const { return m_connections; }

private:
    std::unique_ptr<QTcpServer> m_server;
    qint64 m_size;
    int m_intervalMs;
    int m_connections = 0;
};
