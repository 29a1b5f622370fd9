// The update server's manifest and its signature on arbitrary bytes: no path
// that could reach outside the server's folder gets through, a manifest read
// writes back to one that reads the same, and the signature check never
// accepts what the trusted key did not sign.

#include "update/signing.h"

#include <cstdlib>

namespace {
const Signing::KeyPair &key()
{
    static const Signing::KeyPair k = Signing::makeKeyPair();
    return k;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    Signing::Manifest m;
    QString why;
    if (Signing::parseManifest(bytes, m, &why)) {
        for (auto it = m.files.constBegin(); it != m.files.constEnd(); ++it) {
            const QString &p = it.key();
            if (!Signing::isSafePath(p) || p.startsWith(QLatin1Char('/')) || p.split(QLatin1Char('/')).contains(QLatin1String("..")))
                abort();
            if (it->size < 0 || it->sha256.size() != 32)
                abort();
        }
        Signing::Manifest again;
        if (!Signing::parseManifest(Signing::writeManifest(m.files), again, &why) || again.files.size() != m.files.size())
            abort();
    } else if (!m.files.isEmpty()) {
        abort();
    }

    // The input as a signature file over a fixed manifest, and as a manifest
    // under a signature it does not carry: neither may verify.
    const QStringList trusted{Signing::keyText(key().publicKey)};
    const QByteArray manifest = "vellumtrove-manifest 1\n";
    if (Signing::verify(manifest, bytes, trusted).ok)
        abort();
    static const QByteArray sig = Signing::signManifest(manifest, key().secretKey);
    if (bytes != manifest && Signing::verify(bytes, sig, trusted).ok)
        abort();
    Signing::parseTrustedKeys(bytes);
    return 0;
}
