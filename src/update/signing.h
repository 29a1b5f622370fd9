#pragma once
// Signed update servers: Ed25519 key pairs, the manifest of every file a
// server offers (path, size, SHA-256) and its detached signature.
//
// Files on the server, beside "versies.dat":
//   manifest.dat  "vellumtrove-manifest 1", then one line per served file:
//                 <sha256 in hex> <size in bytes> <path below /update/vellumtrove/>
//   manifest.sig  the signer's public key on the first line, the Ed25519
//                 signature of manifest.dat (base64) on the second.
// A public key is written as one line of base64 (44 characters).
//
// Plain logic: no windows, no network.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace Signing {

inline const QString ManifestName = QStringLiteral("manifest.dat");
inline const QString SignatureName = QStringLiteral("manifest.sig");

// Limits of what the reader takes: a manifest larger than this, or a path
// longer, is no manifest of ours.
constexpr qint64 MaxManifestBytes = 16 * 1024 * 1024;
constexpr qint64 MaxSignatureBytes = 4096;
constexpr qint64 MaxFileBytes = qint64(4) * 1024 * 1024 * 1024;

struct KeyPair {
    QByteArray publicKey;   // 32 bytes
    QByteArray secretKey;   // 64 bytes
};
KeyPair makeKeyPair();

// The one-line text form of a public key, and back (empty when `text` is
// not a key).
QString keyText(const QByteArray &publicKey);
QByteArray keyFromText(const QString &text);

// The secret key file: a comment line and the key. `readSecretKey` returns
// an empty array (and why) when the file holds no key.
QByteArray secretKeyFileText(const KeyPair &k);
QByteArray readSecretKey(const QString &path, QString *why);
QByteArray publicKeyOf(const QByteArray &secretKey);

struct Entry {
    qint64 size = 0;
    QByteArray sha256;   // 32 bytes
};
struct Manifest {
    QHash<QString, Entry> files;   // by path below /update/vellumtrove/
};

// Reads a manifest. Refuses (with the line and why) a wrong first line, a
// line that is not hash, size and path, a path that could reach outside the
// server's folder, and a path listed twice.
bool parseManifest(const QByteArray &data, Manifest &out, QString *why);

// Whether `path` may be a path of a served file: relative, "/" separated,
// no empty, "." or ".." part, no backslash or control character.
bool isSafePath(const QString &path);

// The text of a manifest over `files` (path -> entry), sorted by path.
QByteArray writeManifest(const QHash<QString, Entry> &files);

// The signature file for `manifest` signed with `secretKey`.
QByteArray signManifest(const QByteArray &manifest, const QByteArray &secretKey);

// Checks the signature file `sig` over `manifest` against the trusted keys
// (in text form). `key` is the signer's key text whenever the signature
// file names one, also when it is not trusted.
struct Verdict {
    bool ok = false;
    QString key;
    QString why;   // "the signature does not match", "signed by a key you do not trust", ...
};
Verdict verify(const QByteArray &manifest, const QByteArray &sig, const QStringList &trusted);

// The trusted keys: those built in, and those listed in
// `configDir`/trusted-keys (one key a line; "#" starts a comment).
QStringList trustedKeys(const QString &configDir);
QStringList parseTrustedKeys(const QByteArray &data);
inline const QString TrustedKeysFile = QStringLiteral("trusted-keys");

// SHA-256 of a file, read in pieces. False when it cannot be read.
bool hashFile(const QString &path, QByteArray &sha256, qint64 &size);
QByteArray sha256(const QByteArray &data);

// Incremental SHA-256, for downloads as they arrive.
class Hasher {
public:
    Hasher();
    ~Hasher();
    Hasher(const Hasher &) = delete;
    Hasher &operator=(const Hasher &) = delete;
    void add(const char *data, qint64 size);
    QByteArray result();

private:
    void *m_state;
};

} // namespace Signing
