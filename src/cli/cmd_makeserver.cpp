// vellumtrove-cli make-server: the files of an update server, made from a data
// root; make-key: the key pair that signs them.

#include "app/appstate.h"
#include "update/servertree.h"
#include "update/signing.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Creates `path` with `mode`, never over a file or a link that is there.
QString createNew(const QString &path, const QByteArray &bytes, mode_t mode)
{
    // Each failure path returns a reason text. An empty string means the file was fully written
    // and closed.
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the call fail if anything already has this name, and O_NOFOLLOW refuses a
    // symbolic link. The mode applies only to the new file.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return QStringLiteral("%1 cannot be created: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    qsizetype done = 0;
    // write may store fewer bytes than asked, so the loop goes on from the offset reached until
    // every byte is out.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            // errno is read before close and unlink, which could change it.
            const QString why = QString::fromLocal8Bit(strerror(errno));
            ::close(fd);
            ::unlink(name.constData());
            return QStringLiteral("%1 cannot be written: %2").arg(path, why);
        }
        done += n;
    }
    // fsync makes the bytes reach the disk before success is claimed. A failed sync or close
    // removes the file just like a failed write.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(name.constData());
        return QStringLiteral("%1 cannot be written").arg(path);
    }
    return QString();
}

} // namespace

// Needs exactly one argument, the secret key file. The public key goes to the same name plus
// ".pub", and its text is printed on success.
int cmdMakeKey(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        err << "usage: vellumtrove-cli make-key KEYFILE\n";
        return 2;
    }
    const QString keyFile = args[0];
    const QString pubFile = keyFile + QStringLiteral(".pub");
    for (const QString &p : {keyFile, pubFile})
        if (QFileInfo(p).exists() || QFileInfo(p).isSymLink()) {
            err << "vellumtrove-cli: " << p << " exists; a key is never written over a file\n";
            return 1;
        }
    const Signing::KeyPair k = Signing::makeKeyPair();
    // An empty secret key means the pair could not be made.
    if (k.secretKey.isEmpty()) {
        err << "vellumtrove-cli: no key could be made\n";
        return 1;
    }
    const QString pub = Signing::keyText(k.publicKey);
    // The secret key is created readable by its owner only (0600), and the public key
    // world-readable (0644).
    QString why = createNew(keyFile, Signing::secretKeyFileText(k), 0600);
    if (why.isEmpty()) {
        // The public file is written only after the secret one succeeded. If it fails, the secret
        // file is removed again so that no half pair is left behind.
        why = createNew(pubFile, pub.toLatin1() + '\n', 0644);
        if (!why.isEmpty())
            QFile::remove(keyFile);
    }
    if (!why.isEmpty()) {
        err << "vellumtrove-cli: " << why << "\n";
        return 1;
    }
    out << pub << '\n';
    return 0;
}

int cmdMakeServer(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // args: DATA_ROOT OUT_DIR [--program FILE --version TEXT] [--sign KEYFILE]
    ServerTree::Options o;
    QString version, keyFile;
    bool hasVersion = false, hasProgram = false;
    QStringList plain;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option takes a value only when another argument follows it. Otherwise, for example
        // "--sign" as the last argument, it falls through to the unknown-or-incomplete error with
        // exit 2.
        if ((a == QLatin1String("--program") || a == QLatin1String("--version") || a == QLatin1String("--sign")) &&
            i + 1 < args.size()) {
            const QString value = args[++i];
            if (a == QLatin1String("--program")) {
                o.programFile = value;
                hasProgram = true;
            } else if (a == QLatin1String("--version")) {
                version = value;
                hasVersion = true;
            } else {
                keyFile = value;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "vellumtrove-cli: unknown or incomplete option " << a << "\n";
            return 2;
        } else {
            plain << a;
        }
    }
    if (plain.size() != 2) {
        err << "usage: vellumtrove-cli make-server DATA_ROOT OUT_DIR [--program FILE --version TEXT] "
               "[--sign KEYFILE]\n";
        return 2;
    }
    // A program file without its version, or a version without a program file, is refused.
    if (hasProgram != hasVersion) {
        err << "vellumtrove-cli: --program and --version go together: the version is that of the program file\n";
        return 2;
    }
    // With neither option given, the version reported is this program's own ProgramVersion.
    o.version = hasVersion ? version : ProgramVersion;
    o.dataRoot = plain[0];
    o.outDir = plain[1];
    if (!QFileInfo(o.dataRoot + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << o.dataRoot << "/MagicDB\n";
        return 1;
    }
    // The version must be a single non-empty line. It is checked after the data root, so a missing
    // MagicDB folder is reported first.
    if (o.version.isEmpty() || o.version.contains(QLatin1Char('\n')) || o.version.contains(QLatin1Char('\r'))) {
        err << "vellumtrove-cli: the version text must be one non-empty line\n";
        return 2;
    }
    if (!o.programFile.isEmpty() && !QFileInfo(o.programFile).isFile()) {
        err << "vellumtrove-cli: no program file " << o.programFile << "\n";
        return 1;
    }
    if (!keyFile.isEmpty()) {
        QString why;
        // When reading fails, readSecretKey leaves an empty key and puts its reason in why.
        o.secretKey = Signing::readSecretKey(keyFile, &why);
        if (o.secretKey.isEmpty()) {
            err << "vellumtrove-cli: " << why << "\n";
            return 1;
        }
    }
    const ServerTree::Result r = ServerTree::make(o);
    for (const QString &p : r.problems)
        err << "vellumtrove-cli: " << p << "\n";
    // A refused tree prints its problems but no summary. Other problems still print the summary
    // and give exit 1.
    if (r.refused)
        return 1;
    out << "set files\t" << r.setFiles << '\n'
        << "card index files\t" << r.indexFiles << '\n'
        << "mana pictures\t" << r.manaPictures << '\n'
        << "themes\t" << r.themes << '\n'
        << "program\t" << (r.program ? o.version : QStringLiteral("-")) << '\n'
        << "version\t" << o.version << '\n';
    // The "signed" line appears only when a key was given. It reports a count and key only if no
    // problem of any kind was listed.
    if (!o.secretKey.isEmpty())
        out << "signed\t"
            << (r.problems.isEmpty() ? QStringLiteral("%1 files, key %2")
                                           .arg(r.signedFiles)
                                           .arg(Signing::keyText(Signing::publicKeyOf(o.secretKey)))
                                     : QStringLiteral("no (nothing is signed while anything above failed)"))
            << '\n';
    return r.problems.isEmpty() ? 0 : 1;
}
