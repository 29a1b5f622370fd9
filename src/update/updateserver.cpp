/*
 * Handles one session with the update server: open fetches and checks the signed manifest, and
 * fetch then downloads single files under the trust that resulted. open downloads the manifest and
 * its signature file into scratch files and verifies the signature against the trusted keys. Only
 * then does it parse the manifest, leaving a TrustState and a reason behind. On a signed server
 * fetch needs every file to be listed and checks the download against the listed size and SHA-256;
 * on any other server it refuses the file or caps its size. open must run before fetch, since
 * fetch reads the state and manifest that open leaves.
 */
#include "update/updateserver.h"

#include "app/safewrite.h"

#include <QFile>
#include <QFileInfo>

namespace UpdateServer {

namespace {
// At most `max` bytes are read. An unreadable file gives an empty array, which verify and
// parseManifest then refuse.
QByteArray readSmall(const QString &path, qint64 max)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(max);
}
} // namespace

QString Session::refusal(const QString &path, const QString &why)
{
    return QStringLiteral("%1 from %2: %3").arg(path, Urls::updateServerName(), why);
}

TrustState Session::open(const QString &configDir)
{
    // Every field is reset first, so a second open keeps no key or manifest from an earlier run.
    m_state = TrustState::Unknown;
    m_key.clear();
    m_why.clear();
    m_reason.clear();
    m_cancelled = false;
    m_manifest = Signing::Manifest();

    const QString mFile = Download::scratchFile(Signing::ManifestName);
    Download::Limits ml;
    ml.maxBytes = Signing::MaxManifestBytes;
    ml.overallMs = Download::overallLimitMs(0);
    const Download::Result mr = Download::get(Urls::updateFile(Signing::ManifestName), mFile, ml);
    if (!mr.ok) {
        // Only a missing manifest means an unsigned server. Any other failure, cancellation
        // included, means the server was not reached, and nothing is decided about signing.
        if (mr.failure == Download::Failure::NotFound) {
            m_state = TrustState::Unsigned;
            m_reason = QStringLiteral("the server is not signed");
            m_why = m_reason;
        } else {
            m_state = TrustState::Unreachable;
            m_cancelled = mr.failure == Download::Failure::Cancelled;
            m_reason = mr.error;
            m_why = refusal(Signing::ManifestName, mr.error);
        }
        return m_state;
    }
    const QByteArray manifest = readSmall(mFile, Signing::MaxManifestBytes);
    // The scratch copy is removed right away, so the bytes kept in memory are the ones both
    // verified and parsed.
    QFile::remove(mFile);

    const QString sFile = Download::scratchFile(Signing::SignatureName);
    Download::Limits sl;
    sl.maxBytes = Signing::MaxSignatureBytes;
    const Download::Result sr = Download::get(Urls::updateFile(Signing::SignatureName), sFile, sl);
    const QByteArray sig = sr.ok ? readSmall(sFile, Signing::MaxSignatureBytes) : QByteArray();
    QFile::remove(sFile);
    if (!sr.ok) {
        // Once a manifest exists, a missing signature file gives Refused, not Unsigned.
        m_state = sr.failure == Download::Failure::NotFound ? TrustState::Refused : TrustState::Unreachable;
        m_cancelled = sr.failure == Download::Failure::Cancelled;
        m_reason = sr.failure == Download::Failure::NotFound ? QStringLiteral("the manifest has no signature")
                                                             : sr.error;
        m_why = refusal(Signing::SignatureName, m_reason);
        return m_state;
    }
    // The signature is checked over the raw bytes before any parsing, so the manifest is parsed
    // only after it has been verified.
    const Signing::Verdict v = Signing::verify(manifest, sig, Signing::trustedKeys(configDir));
    m_key = v.key;
    if (!v.ok) {
        m_state = TrustState::Refused;
        m_reason = v.why;
        m_why = refusal(Signing::ManifestName, v.why);
        return m_state;
    }
    QString why;
    if (!Signing::parseManifest(manifest, m_manifest, &why)) {
        m_state = TrustState::Refused;
        m_reason = QStringLiteral("its manifest is damaged (%1)").arg(why);
        // m_reason holds the short text used in fetch's messages, while m_why is the full refusal
        // line that describe shows.
        m_why = refusal(Signing::ManifestName, why);
        return m_state;
    }
    m_state = TrustState::Signed;
    return m_state;
}

QString Session::describe() const
{
    switch (m_state) {
    case TrustState::Signed:
        return QStringLiteral("signed by key %1").arg(m_key);
    case TrustState::Unsigned:
        return QStringLiteral("not signed: nothing from it is installed");
    case TrustState::Refused:
        return QStringLiteral("not trusted: %1").arg(m_why);
    case TrustState::Unreachable:
        return QStringLiteral("not reached: %1").arg(m_why);
    case TrustState::Unknown:
        break;
    }
    return QStringLiteral("-");
}

Session::Fetched Session::fetch(const QString &path, bool mustBeSigned, qint64 maxBytes)
{
    Fetched f;
    Download::Limits limits;
    // On a signed server the expected size and hash come from the manifest, so Download::get
    // checks the file against them.
    if (isSigned()) {
        const auto it = m_manifest.files.constFind(path);
        if (it == m_manifest.files.constEnd()) {
            f.why = refusal(path, QStringLiteral("the server's signed manifest does not list it"));
            f.untrusted = true;
            return f;
        }
        limits.expectedSize = it->size;
        limits.expectedSha256 = it->sha256;
        // An entry listed with size 0 is refused without being fetched. Unlike the other refusals
        // it does not set `untrusted`.
        if (it->size == 0) {
            f.why = refusal(path, QStringLiteral("the manifest lists it as empty"));
            return f;
        }
        // A negative maxBytes means the caller sets no limit; otherwise the listed size must fit
        // within it.
        if (maxBytes >= 0 && it->size > maxBytes) {
            f.why = refusal(path, QStringLiteral("the manifest lists %1 bytes, more than such a file can be (%2)")
                                      .arg(it->size)
                                      .arg(maxBytes));
            f.untrusted = true;
            return f;
        }
    } else if (mustBeSigned) {
        QString reason;
        // Unknown is treated like Unsigned, so a file that must be signed is refused until open
        // has found a signed server.
        if (m_state == TrustState::Unsigned || m_state == TrustState::Unknown)
            reason = QStringLiteral("the server is not signed");
        else if (m_state == TrustState::Unreachable)
            reason = QStringLiteral("its signed manifest could not be fetched (%1)").arg(m_reason);
        else
            reason = QStringLiteral("the server is not trusted: %1").arg(m_reason);
        f.why = refusal(path, reason);
        f.untrusted = true;
        return f;
    } else {
        // An optional file from a server that is not signed gets no hash check, only a size cap:
        // the caller's, or 1 MiB when none is given.
        limits.maxBytes = maxBytes >= 0 ? maxBytes : 1024 * 1024;
    }
    f.file = Download::scratchFile(path);
    if (f.file.isEmpty()) {
        f.why = refusal(path, QStringLiteral("no private download folder can be made"));
        return f;
    }
    f.result = Download::get(Urls::updateFile(path), f.file, limits);
    if (!f.result.ok) {
        f.why = refusal(path, f.result.error);
        // The file name is cleared on failure, so a failed fetch carries no file to use.
        f.file.clear();
        return f;
    }
    f.ok = true;
    return f;
}

QString installFile(const QString &downloaded, const QString &target)
{
    QFile in(downloaded);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(downloaded, in.errorString());
    const QByteArray data = in.readAll();
    // Unlike installSetFile and installIndexFile, this checks nothing about the contents; the data
    // is read whole and written over the target in one replace.
    return SafeWrite::replace(target, data, target).message;
}

} // namespace UpdateServer
