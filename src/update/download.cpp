/*
 * Fetches one URL through a single shared network manager inside a local event loop, streaming
 * each chunk into a SafeWrite file while hashing it and counting it against a byte cap; the file
 * is committed only after every check on status, size and hash passes. Module state links the
 * calls: g_current holds the running reply so cancel() and isRunning() can see it, g_cancelled
 * carries a cancel into get(), and g_timing sets the limits of later downloads. One private
 * temporary folder is made on demand and hands out numbered scratch paths. Urls keeps each base
 * address in a function static, trims trailing slashes on every set, and builds service addresses
 * by appending fixed paths.
 */
#include "update/download.h"

#include "app/appstate.h"
#include "app/safewrite.h"
#include "update/signing.h"

#include "buildsettings.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace Download {

namespace {
// Counts only requests handed to the manager; a bad address or an unwritable target returns before
// this is raised.
int g_requests = 0;
Timing g_timing;
// A QPointer turns null by itself once the reply object is destroyed.
QPointer<QNetworkReply> g_current;
// Set by cancel() just before abort(), so that get() can report "cancelled" rather than the
// network error the abort leaves on the reply.
bool g_cancelled = false;

QNetworkAccessManager &manager()
{
    // Made on first use and not deleted here, so it outlives every reply it hands out.
    static QNetworkAccessManager *m = new QNetworkAccessManager;
    return *m;
}

// root is the folder chosen by setTempRoot (empty: the system temp folder), dir the QTemporaryDir
// made below it on demand, serial the number of scratch names handed out so far.
struct Folder {
    QString root;
    std::unique_ptr<QTemporaryDir> dir;
    int serial = 0;
};
Folder &folder()
{
    static Folder f;
    return f;
}

// HostNotFound counts as refused; every unlisted error, the abort's OperationCanceledError
// included, becomes Network.
Failure failureOf(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return Failure::Refused;
    case QNetworkReply::TimeoutError:
        return Failure::TimedOut;
    case QNetworkReply::ContentNotFoundError:
        return Failure::NotFound;
    default:
        return Failure::Network;
    }
}
} // namespace

int requestCount() { return g_requests; }
QString userAgent() { return QStringLiteral("VellumTrove/") + ProgramVersion; }
void setTiming(const Timing &t) { g_timing = t; }
Timing timing() { return g_timing; }

// Example with the default timing and 1048576 bytes: 60000 + 1048576 * 1000 / 16384 = 60000 +
// 64000 = 124000 ms. A negative size counts as 0 (baseMs alone), a bytesPerSecond of 0 or less
// divides as 1, and the cap of 86400000 ms (a day) keeps the result within an int.
int overallLimitMs(qint64 size)
{
    const qint64 bytes = qMax<qint64>(0, size);
    const qint64 ms = qint64(g_timing.baseMs) + bytes * 1000 / qMax<qint64>(1, g_timing.bytesPerSecond);
    return int(qMin<qint64>(ms, 24 * 3600 * 1000));
}

void cancel()
{
    if (g_current) {
        g_cancelled = true;
        // abort() makes the reply emit finished, which ends the event loop that get() waits in.
        g_current->abort();
    }
}

bool isRunning() { return !g_current.isNull(); }

QString failureText(Failure f, int status)
{
    switch (f) {
    case Failure::None: return QString();
    case Failure::BadAddress: return QStringLiteral("not a valid address");
    case Failure::Refused: return QStringLiteral("refused");
    case Failure::NotFound: return QStringLiteral("not found");
    case Failure::ServerError: return QStringLiteral("the server answered %1").arg(status);
    case Failure::TimedOut: return QStringLiteral("timed out");
    case Failure::Cancelled: return QStringLiteral("cancelled");
    case Failure::Empty: return QStringLiteral("the answer was empty");
    case Failure::CutShort: return QStringLiteral("the answer was cut short");
    case Failure::TooLarge: return QStringLiteral("larger than allowed");
    case Failure::WrongContent: return QStringLiteral("not the file the server's manifest lists");
    case Failure::Network: return QStringLiteral("a network error");
    case Failure::WriteFailed: return QStringLiteral("it could not be stored");
    }
    return QString();
}

Result get(const QString &url, const QString &fileName, const Limits &limits)
{
    Result r;
    // Only the first failure is kept, so a later check can never hide the cause that came first;
    // its default words use r.status as it stands at that moment.
    auto fail = [&r](Failure f, const QString &words = QString()) {
        if (r.failure == Failure::None) {
            r.failure = f;
            r.error = words.isEmpty() ? failureText(f, r.status) : words;
        }
    };
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty() ||
        (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) {
        fail(Failure::BadAddress);
        return r;
    }
    // Opening the target before the request means an unwritable file fails without any network
    // traffic.
    SafeWrite::File out(fileName, fileName);
    if (!out.open()) {
        r.writeFailed = true;
        fail(Failure::WriteFailed, QStringLiteral("cannot write %1: %2").arg(fileName, out.result().reason));
        return r;
    }
    // The expected size wins over maxBytes, and DefaultMaxBytes is used only when neither is
    // given; e.g. expectedSize 1000 with maxBytes 5000 gives a cap of 1000.
    const qint64 cap = limits.expectedSize >= 0 ? limits.expectedSize
                       : limits.maxBytes >= 0   ? limits.maxBytes
                                                : DefaultMaxBytes;
    // Without an explicit overallMs and an expected size the limit is computed from 0, which is
    // baseMs alone.
    const int overall = limits.overallMs > 0 ? limits.overallMs
                                             : overallLimitMs(limits.expectedSize >= 0 ? limits.expectedSize : 0);

    QNetworkRequest req(u);
    // This policy refuses a redirect from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(MaxRedirects);
    req.setTransferTimeout(g_timing.idleMs);
    req.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    if (!limits.accept.isEmpty())
        req.setRawHeader("Accept", limits.accept);
    ++g_requests;
    // Cleared before the request, so a cancel left over from an earlier download cannot fail this
    // one.
    g_cancelled = false;
    QNetworkReply *reply = manager().get(req);
    g_current = reply;
    Signing::Hasher hasher;
    bool timedOut = false;
    bool stopped = false;   // a failure of ours ended the transfer

    auto take = [&](const QByteArray &chunk) {
        if (stopped || chunk.isEmpty())
            return;
        // The chunk that would pass the cap is counted but neither hashed nor written; e.g. cap
        // 1000, 900 bytes so far and a chunk of 200 give bytes 1100 and TooLarge.
        if (r.bytes + chunk.size() > cap) {
            // Not one byte beyond the size allowed is fetched or kept.
            r.bytes += chunk.size();
            fail(Failure::TooLarge, limits.expectedSize >= 0
                                        ? QStringLiteral("larger than the %1 bytes the manifest lists").arg(limits.expectedSize)
                                        : QStringLiteral("larger than %1 bytes").arg(cap));
            stopped = true;
            reply->abort();
            return;
        }
        r.bytes += chunk.size();
        hasher.add(chunk.constData(), chunk.size());
        if (!out.write(chunk)) {
            r.writeFailed = true;
            fail(Failure::WriteFailed, QStringLiteral("cannot write %1: %2").arg(fileName, out.result().reason));
            stopped = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        // After an abort the reply is closed, so no more data is read or kept.
        if (reply->isOpen())
            take(reply->readAll());
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    // timedOut tells the overall limit apart from a user cancel, since both end in abort().
    QObject::connect(&limit, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    limit.start(overall);
    // A reply already finished will not emit finished again, so exec() would only end when the
    // timer fires.
    if (!reply->isFinished())
        loop.exec();
    limit.stop();
    // Picks up what arrived with finished but was not delivered by a readyRead.
    if (reply->isOpen())
        take(reply->readAll());
    // Cleared before any return, so a cancel() after this point does nothing.
    g_current = nullptr;

    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (r.status == 429 || r.status == 503) {
        // Only the form in seconds; a date is taken as "not said".
        bool isNumber = false;
        // A date form fails toInt, so retryAfterSeconds stays -1.
        const int seconds = reply->rawHeader("Retry-After").trimmed().toInt(&isNumber);
        if (isNumber && seconds >= 0)
            r.retryAfterSeconds = seconds;
    }
    // A missing Content-Length reads as 0, which is why only a positive value is compared below.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // Our own reasons come first because each ends in abort(), whose error would otherwise be
    // reported as a network error.
    if (stopped) {
        // the failure is set
    } else if (timedOut) {
        fail(Failure::TimedOut);
    } else if (g_cancelled) {
        fail(Failure::Cancelled);
    } else if (r.status >= 400 || (r.status != 0 && (r.status < 200 || r.status > 299))) {
        fail(r.status == 404 || r.status == 410 ? Failure::NotFound : Failure::ServerError);
    } else if (reply->error() != QNetworkReply::NoError) {
        const Failure f = failureOf(reply->error());
        fail(f, f == Failure::Network ? reply->errorString() : QString());
    } else if (r.bytes == 0) {
        fail(Failure::Empty);
    } else if (announced > 0 && announced != r.bytes) {
        fail(Failure::CutShort);
    } else if (limits.expectedSize >= 0 && r.bytes != limits.expectedSize) {
        fail(Failure::WrongContent,
             QStringLiteral("%1 bytes where the manifest lists %2").arg(r.bytes).arg(limits.expectedSize));
    } else if (!limits.expectedSha256.isEmpty() && hasher.result() != limits.expectedSha256) {
        fail(Failure::WrongContent, QStringLiteral("its SHA-256 is not the one the manifest lists"));
    }
    g_cancelled = false;
    reply->deleteLater();

    if (r.failure != Failure::None) {
        // Drops what was written so far.
        out.cancel();
        return r;
    }
    // Committing can fail on its own, after every check on the answer passed.
    if (!out.commit()) {
        r.writeFailed = true;
        fail(Failure::WriteFailed, QStringLiteral("cannot write %1: %2").arg(fileName, out.result().reason));
        return r;
    }
    r.ok = true;
    return r;
}

void setTempRoot(const QString &tempRoot)
{
    Folder &f = folder();
    // Setting the same root again keeps the folder made so far.
    if (f.root == tempRoot)
        return;
    // Destroying the QTemporaryDir removes its folder; the next privateFolder() call makes a new
    // one below the new root. serial is not reset, so later names stay distinct.
    f.dir.reset();
    f.root = tempRoot;
}

QString privateFolder()
{
    Folder &f = folder();
    if (!f.dir || !f.dir->isValid()) {
        QString root = f.root.isEmpty() ? QDir::tempPath() : f.root;
        QDir().mkpath(root);
        // mkdtemp: a new folder of mode 0700, never one that was there.
        f.dir = std::make_unique<QTemporaryDir>(root + QStringLiteral("/vellumtrove-XXXXXX"));
        if (!f.dir->isValid())
            return QString();
    }
    return f.dir->path();
}

QString scratchFile(const QString &name)
{
    const QString dir = privateFolder();
    if (dir.isEmpty())
        return QString();
    // fileName() keeps only the last path part, so no name can leave the folder; e.g. "../x/.cfg"
    // becomes ".cfg", then "download.cfg", then "3-download.cfg" on the third call.
    QString plain = QFileInfo(name).fileName();
    for (QChar &c : plain)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    if (plain.isEmpty() || plain.startsWith(QLatin1Char('.')))
        plain = QStringLiteral("download") + plain;
    return dir + QLatin1Char('/') + QString::number(++folder().serial) + QLatin1Char('-') + plain;
}

} // namespace Download

namespace Urls {
namespace {
// The update server can be chosen when the program starts, without a rebuild.
QString &updateB()
{
    static QString s = [] {
        QString base = qEnvironmentVariable("VELLUMTROVE_SERVER").trimmed();
        if (base.isEmpty())
            base = QStringLiteral(VT_UPDATE_BASE);
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return base;
    }();
    return s;
}
QString &gathererB() { static QString s = QStringLiteral(VT_GATHERER_BASE); return s; }
QString &pictureB() { static QString s = QStringLiteral(VT_PICTURE_BASE); return s; }
QString &nederB() { static QString s = QStringLiteral(VT_NEDERMAGIC_BASE); return s; }
QString trimmed(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}
} // namespace

QString updateBase() { return updateB(); }
QString gathererBase() { return gathererB(); }
QString pictureServiceBase() { return pictureB(); }
void setPictureServiceBase(const QString &base) { pictureB() = trimmed(base); }
QString nederMagicBase() { return nederB(); }
void setUpdateBase(const QString &base) { updateB() = trimmed(base); }
void setGathererBase(const QString &base) { gathererB() = trimmed(base); }
void setNederMagicBase(const QString &base) { nederB() = trimmed(base); }

bool isValidBase(const QString &base, QString *why)
{
    const QUrl u(base, QUrl::StrictMode);
    QString w;
    if (!base.startsWith(QLatin1String("http://")) && !base.startsWith(QLatin1String("https://")))
        w = QStringLiteral("%1 is not a valid address: it must begin with http:// or https://").arg(base);
    else if (!u.isValid() || u.host().isEmpty())
        w = QStringLiteral("%1 is not a valid address").arg(base);
    // On success `why` is set to empty text.
    if (why)
        *why = w;
    return w.isEmpty();
}

QString updateServerName()
{
    const QUrl u(updateBase());
    // A base without a host is shown as it stands.
    if (u.host().isEmpty())
        return updateBase();
    return u.port() > 0 ? u.host() + QLatin1Char(':') + QString::number(u.port()) : u.host();
}

// `path` is appended as given, without escaping.
QString updateFile(const QString &path) { return updateBase() + QStringLiteral("/update/vellumtrove/") + path; }
QString gathererImage(const QString &id)
{
    // `id` goes into the query as given, unencoded.
    return gathererBase() + QStringLiteral("/Handlers/Image.ashx?multiverseid=") + id + QStringLiteral("&type=card");
}
QString gathererPage(const QString &id)
{
    return gathererBase() + QStringLiteral("/Pages/Card/Details.aspx?multiverseid=") + id;
}
QString nederMagicPage(const QString &id) { return nederMagicBase() + QStringLiteral("/meerinfo.asp?cardid=") + id; }
} // namespace Urls
