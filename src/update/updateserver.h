#pragma once
// The update server as the program trusts it: its signed manifest is fetched
// and checked first; then every file is fetched into the private download
// folder and must have exactly the size and SHA-256 the manifest lists.
//
// A server without a manifest, or with one that is not signed by a trusted
// key, may still be asked for its lists (the check reports what it offers),
// but nothing from it is installed.
//
// Plain logic: no windows.

#include "update/download.h"
#include "update/signing.h"

#include <QString>

namespace UpdateServer {

enum class TrustState {
    Unknown,    // not asked yet
    Signed,     // manifest signed by a trusted key
    Unsigned,   // the server offers no manifest
    Refused,    // a manifest that is damaged, or not signed by a trusted key
    Unreachable // the manifest could not be fetched (refused, timed out, ...)
};

class Session {
public:
    // Fetches "manifest.dat" and "manifest.sig" and checks them against the
    // keys trusted in `configDir` (and those built in).
    TrustState open(const QString &configDir);

    TrustState state() const { return m_state; }
    bool isSigned() const { return m_state == TrustState::Signed; }
    QString key() const { return m_key; }        // the signer's key, when named
    QString why() const { return m_why; }        // why the server is not trusted
    bool cancelled() const { return m_cancelled; }   // Cancel ended the manifest's download
    // One line for the Update page: "signed by key ..." / "not signed" / ...
    QString describe() const;
    const Signing::Manifest &manifest() const { return m_manifest; }

    struct Fetched {
        bool ok = false;
        QString file;              // the download, in the private folder (remove it once used)
        Download::Result result;   // the transfer, when one was made
        QString why;               // why it failed, in words
        bool untrusted = false;    // refused because the server is not trusted
    };
    // Fetches `path` (below /update/vellumtrove/). With `mustBeSigned` it is
    // refused unless the server is signed and lists it; otherwise an
    // unsigned server's file is fetched within `maxBytes` (default 1 MB). A
    // signed server's file is fetched at the size listed, and refused before
    // any transfer when that is more than `maxBytes` (when given).
    Fetched fetch(const QString &path, bool mustBeSigned, qint64 maxBytes = -1);

    // "<file> from <server>: <why>": the line every refusal shows.
    static QString refusal(const QString &path, const QString &why);

private:
    TrustState m_state = TrustState::Unknown;
    QString m_key;
    QString m_why;
    QString m_reason;   // m_why without the file and the server
    bool m_cancelled = false;
    Signing::Manifest m_manifest;
};

// Puts a checked download in place of `target` (written whole, then renamed
// over it). Returns why not, or an empty text.
QString installFile(const QString &downloaded, const QString &target);

} // namespace UpdateServer
