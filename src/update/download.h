#pragma once
// One blocking HTTP GET of a URL into a local file. Window events keep being
// processed while the transfer runs.
//
// Every download has limits: a size it may not pass, an overall time (a
// server sending one byte now and then cannot hold it for ever) besides the
// idle time-out, and it can be cancelled. What arrives goes to the file as it
// comes, never into memory as a whole.

#include <QByteArray>
#include <QString>

namespace Download {

// Why a download failed, in the words the messages use.
enum class Failure {
    None,
    BadAddress,    // "not a valid address"
    Refused,       // "refused"
    NotFound,      // "not found"
    ServerError,   // "the server answered <status>"
    TimedOut,      // "timed out"
    Cancelled,     // "cancelled"
    Empty,         // "the answer was empty"
    CutShort,      // "the answer was cut short"
    TooLarge,      // "larger than <n> bytes"
    WrongContent,  // "not the file the server's manifest lists"
    Network,       // another network error: its own words
    WriteFailed,   // this computer could not store it
};

struct Result {
    bool ok = false;
    int status = 0;          // HTTP status, 0 when none was received
    qint64 bytes = 0;        // body bytes received
    Failure failure = Failure::None;
    QString error;           // why it failed, in words ("refused", "timed out", ...)
    // The answer could not be stored in the file (a full disk, no
    // permission): a fault of this computer, not of the network; `error`
    // then names the file.
    bool writeFailed = false;
    // Seconds the server asked to wait before asking again (a 429 or 503
    // with Retry-After in seconds); -1 when it did not say.
    int retryAfterSeconds = -1;
};

// What a download may be. Sizes of -1 mean: not known.
struct Limits {
    qint64 maxBytes = -1;        // more than this is refused; -1: DefaultMaxBytes
    qint64 expectedSize = -1;    // exactly this many bytes, no more, no fewer
    QByteArray expectedSha256;   // the body's SHA-256 (32 bytes), when known
    int overallMs = 0;           // 0: from the size (overallLimitMs)
    QByteArray accept;           // the Accept header; empty: none sent
};
// Redirects are followed over http and https only (never from https down
// to http), at most this many in a row.
constexpr int MaxRedirects = 5;
// "VellumTrove/<version>", sent with every request.
QString userAgent();
constexpr qint64 DefaultMaxBytes = 64 * 1024 * 1024;

// Writes the body to `fileName` only when the answer is complete, has a 2xx
// status, a non-empty body and keeps to `limits`; otherwise no file is
// created and an existing file of that name stays as it was.
Result get(const QString &url, const QString &fileName, const Limits &limits = Limits());

// Ends the download that runs now (from a Cancel button); it fails as
// "cancelled". Without a running download nothing happens.
void cancel();
bool isRunning();

// The time limits. The overall limit of a download is baseMs plus the time
// its size (expected, else the size limit for sizes beyond a list's) takes at
// bytesPerSecond; idleMs ends a transfer that receives nothing for that long.
struct Timing {
    int idleMs = 60000;
    int baseMs = 60000;
    qint64 bytesPerSecond = 16 * 1024;
};
void setTiming(const Timing &t);   // test seam
Timing timing();
int overallLimitMs(qint64 expectedSize);

// The words for a failure ("refused", "not found", "timed out", ...).
QString failureText(Failure f, int status = 0);

// Number of GET requests issued so far (for diagnostics and tests).
int requestCount();

// The folder downloads go to: made once per run below `tempRoot` (the
// program's TempDir), entered only by this user (mode 0700), removed when the
// program ends. Never a fixed name in a shared folder. Empty when it cannot
// be made.
void setTempRoot(const QString &tempRoot);
QString privateFolder();
// A fresh path in the private folder for a download called `name` (a
// number is added so that two downloads never share a file).
QString scratchFile(const QString &name);

} // namespace Download

// Base addresses of the outside services. They default to the build-time
// settings; tests point them at a local server.
namespace Urls {
QString updateBase();
QString gathererBase();
// Today's card-image service ("https://api.scryfall.com" by default).
QString pictureServiceBase();
void setPictureServiceBase(const QString &base);
QString nederMagicBase();
void setUpdateBase(const QString &base);
void setGathererBase(const QString &base);
void setNederMagicBase(const QString &base);

// Whether `base` can be a server address: http:// or https:// with a host.
// `why` says what is wrong otherwise.
bool isValidBase(const QString &base, QString *why = nullptr);

// The update server as shown in messages ("update.vellumtrove.org" or
// "127.0.0.1:8000").
QString updateServerName();

// Full addresses built from the bases.
QString updateFile(const QString &pathBelowUpdate);   // base + "/update/vellumtrove/" + path
QString gathererImage(const QString &id);
QString gathererPage(const QString &id);
QString nederMagicPage(const QString &id);
} // namespace Urls
