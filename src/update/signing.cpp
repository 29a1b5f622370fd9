/*
 * Signs and checks an update server's manifest with libsodium, using Ed25519 key pairs, one-line
 * base64 key texts, the line-based manifest format and SHA-256 hashing of data and files. A
 * publisher makes a key pair, writes the manifest over every served file with writeManifest and
 * signs its exact bytes with signManifest. A client passes the downloaded manifest and signature
 * file to verify, against the keys from trustedKeys, and only then parses the manifest. Each
 * function that uses libsodium keys or signatures goes through sodiumReady first, so the library
 * is set up once before that work.
 */
#include "update/signing.h"

#include "buildsettings.h"

#include <QFile>

#include <sodium.h>

#include <algorithm>

namespace Signing {

namespace {
// parseManifest compares the first line with this byte for byte, so a trailing space or "\r" makes
// the text no manifest.
const QByteArray kHeader = "vellumtrove-manifest 1";
const QByteArray kSecretComment = "# Vellum Trove update signing key: keep this file secret";

bool sodiumReady()
{
    // sodium_init runs once per process through the function-local static. A negative result means
    // the library cannot be used, and the key and signature functions then return empty or failed
    // results.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The base64 must decode, after surrounding whitespace is trimmed, to exactly `size` bytes. Any
// decoding error or other length gives an empty array, which callers read as "not a key" or "not a
// signature". For example, a 44-character public key line decodes to 32 bytes.
QByteArray fromBase64Exact(const QByteArray &text, qsizetype size)
{
    const auto r = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != size)
        return QByteArray();
    return r.decoded;
}
} // namespace

KeyPair makeKeyPair()
{
    KeyPair k;
    // Without a working library both keys stay empty.
    if (!sodiumReady())
        return k;
    k.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    k.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(k.publicKey.data()),
                        reinterpret_cast<unsigned char *>(k.secretKey.data()));
    return k;
}

QString keyText(const QByteArray &publicKey) { return QString::fromLatin1(publicKey.toBase64()); }

QByteArray keyFromText(const QString &text) { return fromBase64Exact(text.toLatin1(), crypto_sign_PUBLICKEYBYTES); }

// The comment line comes first. readSecretKey skips lines that start with "#", so the key on the
// second line is the one it finds.
QByteArray secretKeyFileText(const KeyPair &k) { return kSecretComment + '\n' + k.secretKey.toBase64() + '\n'; }

QByteArray readSecretKey(const QString &path, QString *why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString());
        return QByteArray();
    }
    // Only the first 4096 bytes are read, far more than the comment and one base64 key line need.
    const QByteArray data = f.read(4096);
    for (const QByteArray &line : data.split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QByteArray key = fromBase64Exact(line, crypto_sign_SECRETKEYBYTES);
        if (!key.isEmpty())
            return key;
        // Only the first line that is neither blank nor a comment is tried. If it is not a key of
        // the exact secret-key size, later lines are not searched.
        break;
    }
    if (why)
        *why = QStringLiteral("%1 holds no signing key (make one with \"vellumtrove-cli make-key\")").arg(path);
    return QByteArray();
}

QByteArray publicKeyOf(const QByteArray &secretKey)
{
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES || !sodiumReady())
        return QByteArray();
    // crypto_sign_ed25519_sk_to_pk takes the public key that libsodium keeps inside an Ed25519
    // secret key, so no separate public key file is needed.
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(pk.data()),
                                 reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return pk;
}

bool isSafePath(const QString &path)
{
    // The length cap and the character checks run on the whole text before it is split, so one
    // backslash or control character, such as a trailing "\r", fails the whole path.
    if (path.isEmpty() || path.size() > 1024)
        return false;
    for (const QChar c : path)
        if (c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    // Splitting on "/" turns a leading slash, a trailing slash and "//" into empty parts. So
    // "/etc/x", "a/" and "a//b" all fail, while "Images/mana/W.png" passes.
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

bool parseManifest(const QByteArray &data, Manifest &out, QString *why)
{
    // Every failure empties `out`, so a caller never sees part of a refused manifest. Line numbers
    // start at 1, and 0 means the message names no line.
    auto fail = [&](int line, const QString &what) {
        if (why)
            *why = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(what) : what;
        out.files.clear();
        return false;
    };
    out.files.clear();
    if (data.size() > MaxManifestBytes)
        return fail(0, QStringLiteral("the manifest is too large"));
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines.first() != kHeader)
        return fail(1, QStringLiteral("not a manifest of an update server"));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // Text that ends in "\n" splits into a list whose last element is empty. Only that element
        // is skipped; an empty line anywhere else fails below because it has no space.
        if (line.isEmpty() && i == lines.size() - 1)
            break;   // the final line break
        const int s1 = line.indexOf(' ');
        const int s2 = s1 < 0 ? -1 : line.indexOf(' ', s1 + 1);
        // The first space must come right after the 64 hash characters. For "<64 hex> 1234
        // MagicDB/x.txt", s1 is 64 and s2 is 69, so the size is "1234" and the path is
        // "MagicDB/x.txt". The path runs to the end of the line, so it may itself hold spaces.
        if (s1 != 64 || s2 < 0)
            return fail(i + 1, QStringLiteral("not a hash, a size and a path"));
        const QByteArray hex = line.left(64);
        // Only lowercase hex is accepted, which is what writeManifest writes through toHex.
        if (!std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
            return fail(i + 1, QStringLiteral("the hash is not 64 hexadecimal digits"));
        const QByteArray sizeText = line.mid(s1 + 1, s2 - s1 - 1);
        // A cap of 12 digits keeps the number within qint64 before the MaxFileBytes check. A sign
        // or an empty size fails here, while a size of 0 is accepted.
        bool ok = !sizeText.isEmpty() && sizeText.size() <= 12 &&
                  std::all_of(sizeText.begin(), sizeText.end(), [](char c) { return c >= '0' && c <= '9'; });
        const qint64 size = ok ? sizeText.toLongLong(&ok) : -1;
        if (!ok || size > MaxFileBytes)
            return fail(i + 1, QStringLiteral("the size is not a number of bytes"));
        const QByteArray pathBytes = line.mid(s2 + 1);
        const QString path = QString::fromUtf8(pathBytes);
        // The path is converted back to UTF-8 and compared with the original bytes. Invalid UTF-8
        // changes when it is decoded, so the bytes no longer match and the line is refused.
        if (path.toUtf8() != pathBytes || !isSafePath(path))
            return fail(i + 1, QStringLiteral("the path is not a file below the server's folder"));
        // A repeated path is refused rather than letting the later line overwrite the earlier
        // entry.
        if (out.files.contains(path))
            return fail(i + 1, QStringLiteral("%1 is listed twice").arg(path));
        out.files.insert(path, Entry{size, QByteArray::fromHex(hex)});
    }
    return true;
}

QByteArray writeManifest(const QHash<QString, Entry> &files)
{
    // Sorting the paths makes the text, and so its signature, the same for the same files whatever
    // the order of the hash.
    QStringList paths = files.keys();
    paths.sort();
    QByteArray m = kHeader + '\n';
    for (const QString &p : paths) {
        const Entry &e = files[p];
        m += e.sha256.toHex() + ' ' + QByteArray::number(e.size) + ' ' + p.toUtf8() + '\n';
    }
    return m;
}

QByteArray signManifest(const QByteArray &manifest, const QByteArray &secretKey)
{
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES || !sodiumReady())
        return QByteArray();
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(manifest.constData()), quint64(manifest.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    // The output is what verify reads: the signer's public key on the first line and the 64-byte
    // detached signature in base64 on the second.
    return keyText(publicKeyOf(secretKey)).toLatin1() + '\n' + sig.toBase64() + '\n';
}

Verdict verify(const QByteArray &manifest, const QByteArray &sigFile, const QStringList &trusted)
{
    Verdict v;
    if (!sodiumReady()) {
        v.why = QStringLiteral("signatures cannot be checked on this computer");
        return v;
    }
    if (sigFile.size() > MaxSignatureBytes) {
        v.why = QStringLiteral("the signature file is not a signature");
        return v;
    }
    // Lines after the second are ignored. A missing line reads as empty and fails the exact-size
    // decode.
    const QList<QByteArray> lines = sigFile.split('\n');
    const QByteArray pk = fromBase64Exact(lines.value(0), crypto_sign_PUBLICKEYBYTES);
    const QByteArray sig = fromBase64Exact(lines.value(1), crypto_sign_BYTES);
    if (pk.isEmpty() || sig.isEmpty()) {
        v.why = QStringLiteral("the signature file is not a signature");
        return v;
    }
    // The key text is set before the trust check, so the caller can show which key signed even
    // when that key is refused.
    v.key = keyText(pk);
    // The trust check comes before the cryptographic check, so a signature by a key not in the
    // list is refused without being verified.
    if (!trusted.contains(v.key)) {
        v.why = QStringLiteral("it is signed by a key you do not trust (%1)").arg(v.key);
        return v;
    }
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData()),
                                    reinterpret_cast<const unsigned char *>(manifest.constData()),
                                    quint64(manifest.size()), reinterpret_cast<const unsigned char *>(pk.constData()))
        != 0) {
        v.why = QStringLiteral("the signature does not match the manifest");
        return v;
    }
    v.ok = true;
    return v;
}

QStringList parseTrustedKeys(const QByteArray &data)
{
    QStringList keys;
    for (const QByteArray &raw : data.split('\n')) {
        QByteArray line = raw;
        // Everything from "#" on is a comment. simplified() then collapses whitespace, so only the
        // first word of the line is taken as the key.
        const int hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        line = line.simplified();
        if (line.isEmpty())
            continue;
        const QString word = QString::fromLatin1(line.split(' ').first());
        // Only words that decode to a 32-byte public key are kept, in the order first seen and
        // without repeats.
        if (!keyFromText(word).isEmpty() && !keys.contains(word))
            keys << word;
    }
    return keys;
}

QStringList trustedKeys(const QString &configDir)
{
    QByteArray builtIn = QByteArray(VT_TRUSTED_KEYS);
    // The built-in list may separate keys with ";" or spaces. Turning both into line breaks lets
    // parseTrustedKeys read it like the file.
    builtIn.replace(';', '\n').replace(' ', '\n');
    QStringList keys = parseTrustedKeys(builtIn);
    QFile f(configDir + QLatin1Char('/') + TrustedKeysFile);
    // The file is opened only when a config folder is given. Its keys, read from at most 1 MiB,
    // are added after the built-in ones, and any key already present is skipped.
    if (!configDir.isEmpty() && f.open(QIODevice::ReadOnly))
        for (const QString &k : parseTrustedKeys(f.read(1024 * 1024)))
            if (!keys.contains(k))
                keys << k;
    return keys;
}

Hasher::Hasher()
{
    // Called to set up libsodium before the hash state is used; its result is not checked here.
    sodiumReady();
    // The libsodium state lives on the heap behind a void pointer, so the header needs no
    // libsodium include. The destructor frees it, and copying is deleted so it is freed only once.
    auto *s = new crypto_hash_sha256_state;
    crypto_hash_sha256_init(s);
    m_state = s;
}

Hasher::~Hasher() { delete static_cast<crypto_hash_sha256_state *>(m_state); }

void Hasher::add(const char *data, qint64 size)
{
    crypto_hash_sha256_update(static_cast<crypto_hash_sha256_state *>(m_state),
                              reinterpret_cast<const unsigned char *>(data), quint64(size));
}

QByteArray Hasher::result()
{
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256_final(static_cast<crypto_hash_sha256_state *>(m_state),
                             reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

QByteArray sha256(const QByteArray &data)
{
    Hasher h;
    h.add(data.constData(), data.size());
    return h.result();
}

bool hashFile(const QString &path, QByteArray &out, qint64 &size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Hasher h;
    size = 0;
    // A 64 KiB buffer lets a large file be hashed without reading it whole into memory.
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buf.data(), buf.size());
        // On a read error the function returns false, `size` holds the bytes counted so far and
        // `out` is left as it was.
        if (n < 0)
            return false;
        if (n == 0)
            break;
        h.add(buf.constData(), n);
        size += n;
    }
    out = h.result();
    return true;
}

} // namespace Signing
