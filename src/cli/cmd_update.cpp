// vellumtrove-cli update: the Update page's check and installation of set
// files, mana pictures and themes, without windows (for cron). The program
// itself is updated from the Update page only.

#include "app/appstate.h"
#include "carddb/cardfacts.h"
#include "carddb/mana.h"
#include "carddb/setfile.h"
#include "themes/themearchive.h"
#include "update/download.h"
#include "update/signing.h"
#include "update/updatecheck.h"
#include "update/updateserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

// Returns at most max bytes, so a longer file is cut off. A file that cannot be opened gives an
// empty array.
QByteArray readSmall(const QString &path, qint64 max)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(max) : QByteArray();
}

// Shares the output stream, the server session, the check-only mode and one refusal count across
// every section of the update. fetch queues files, and finish installs them at the end.
struct Run {
    QTextStream &out;
    UpdateServer::Session &server;
    bool checkOnly;
    // Counts every failure, including failed list fetches and unsafe names, not only signature
    // refusals. Any nonzero count blocks every install in finish and makes the exit code 1.
    int refused = 0;

    // Everything is fetched and checked first; only when nothing was
    // refused is anything installed, so that a server with one file that is
    // not what it signed changes nothing here.
    struct Pending {
        QString path;
        QString file;
        // Returns an empty string when the file was installed, otherwise the reason it was not.
        std::function<QString(const QString &)> put;
    };
    std::vector<Pending> pending;

    // Writes one tab-separated line per file: status, path and an optional reason. It flushes each
    // line so that a log shows progress as it happens.
    void line(const QString &status, const QString &file, const QString &why = QString())
    {
        out << status << '\t' << file;
        if (!why.isEmpty())
            out << '\t' << why;
        out << '\n';
        out.flush();
    }

    // Fetches `path` and checks it with `check` (why not, or empty); `put`
    // installs it later.
    void fetch(const QString &status, const QString &path, const std::function<QString(const QString &)> &check,
               const std::function<QString(const QString &)> &put, qint64 maxBytes = -1)
    {
        // In check mode nothing is downloaded. Against an unsigned server every listed file counts
        // as refused, so --check then exits with 1.
        if (checkOnly) {
            if (!server.isSigned()) {
                ++refused;
                line(status, path, QStringLiteral("not installable: ") + server.why());
            } else {
                line(status, path);
            }
            return;
        }
        const UpdateServer::Session::Fetched f = server.fetch(path, true, maxBytes);
        if (!f.ok) {
            ++refused;
            line(QStringLiteral("REFUSED"), path, f.why);
            return;
        }
        const QString why = check ? check(f.file) : QString();
        if (!why.isEmpty()) {
            // A downloaded file that fails its check is deleted at once. Files already queued stay
            // queued until finish.
            QFile::remove(f.file);
            ++refused;
            line(QStringLiteral("REFUSED"), path, UpdateServer::Session::refusal(path, why));
            return;
        }
        // The downloaded temporary file is kept until finish installs or drops it.
        pending.push_back({path, f.file, put});
    }

    void finish()
    {
        // Installs in the order the files were queued. A failed install raises refused, so every
        // later file in the queue is KEPT, while earlier installs stay in place.
        for (const Pending &p : pending) {
            if (refused > 0) {
                line(QStringLiteral("KEPT"), p.path, QStringLiteral("not installed: another file was refused"));
            } else {
                const QString why = p.put(p.file);
                if (why.isEmpty()) {
                    line(QStringLiteral("INSTALLED"), p.path);
                } else {
                    ++refused;
                    line(QStringLiteral("REFUSED"), p.path, why);
                }
            }
            // The temporary download is removed whatever happened to it.
            QFile::remove(p.file);
        }
        pending.clear();
    }
};

// True when the manifest does not list the path. Otherwise it compares the local file's size and
// SHA-256 with the listed ones, and a local file that cannot be hashed counts as different.
bool sameAsListed(const UpdateServer::Session &server, const QString &path, const QString &local)
{
    const auto it = server.manifest().files.constFind(path);
    if (it == server.manifest().files.constEnd())
        return true;
    QByteArray hash;
    qint64 size = 0;
    return Signing::hashFile(local, hash, size) && size == it->size && hash == it->sha256;
}

} // namespace

// Takes DATA_ROOT and an optional --check; any other option gives exit 2.
int cmdUpdate(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList plain;
    bool checkOnly = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--check"))
            checkOnly = true;
        else if (a.startsWith(QLatin1String("--"))) {
            err << "vellumtrove-cli: unknown option " << a << "\n";
            return 2;
        } else
            plain << a;
    }
    if (plain.size() != 1) {
        err << "usage: vellumtrove-cli update DATA_ROOT [--check]\n";
        return 2;
    }
    const QString root = plain[0];
    if (!QFileInfo(root + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << root << "/MagicDB\n";
        return 1;
    }
    QString why;
    // The update base URL is validated before any folder or network work.
    if (!Urls::isValidBase(Urls::updateBase(), &why)) {
        err << "vellumtrove-cli: the update server " << why << "\n";
        return 1;
    }
    // The settings folder of the program, where trusted-keys is kept.
    const QString home = qEnvironmentVariable("HOME");
    const QString configDir = !home.isEmpty() && QFileInfo(home).isDir() ? home + QStringLiteral("/.Tallyrun") : root;
    Download::setTempRoot(QDir::tempPath());
    // Downloads go to a private folder under the system temp path. Without one, the command stops.
    if (Download::privateFolder().isEmpty()) {
        err << "vellumtrove-cli: no private download folder can be made in " << QDir::tempPath() << "\n";
        return 1;
    }

    UpdateServer::Session server;
    server.open(configDir);
    out << "server\t" << Urls::updateServerName() << '\t' << server.describe() << '\n';
    // Only an unreachable server ends the run here. An unsigned one is still walked, but each of
    // its files is refused.
    if (server.state() == UpdateServer::TrustState::Unreachable) {
        err << "vellumtrove-cli: " << server.why() << "\n";
        return 1;
    }
    if (!server.isSigned())
        err << "vellumtrove-cli: " << Urls::updateServerName() << ": " << server.why()
            << "; nothing from it is installed\n";
    Run run{out, server, checkOnly};

    // The program's version (reported; the program is installed from the
    // Update page).
    const UpdateServer::Session::Fetched v = server.fetch(QStringLiteral("versies.dat"), false, 4096);
    if (v.ok) {
        const QString online = UpdateCheck::readVersions(v.file).own();
        QFile::remove(v.file);
        if (!UpdateCheck::isPlausibleVersion(online))
            run.line(QStringLiteral("FAILED"), QStringLiteral("versies.dat"),
                     QStringLiteral("not a version file"));
        else
            run.line(online == ProgramVersion ? QStringLiteral("SAME") : QStringLiteral("OFFERED"),
                     QStringLiteral("versies.dat"), QStringLiteral("program version ") + online);
    } else {
        ++run.refused;
        run.line(QStringLiteral("FAILED"), QStringLiteral("versies.dat"), v.why);
    }

    // Set files.
    const UpdateServer::Session::Fetched l = server.fetch(QStringLiteral("magicdb.dat"), false, 4 * 1024 * 1024);
    const QByteArray list = l.ok ? readSmall(l.file, 4 * 1024 * 1024) : QByteArray();
    if (l.ok)
        QFile::remove(l.file);
    if (!l.ok || !UpdateCheck::isSetList(list)) {
        ++run.refused;
        run.line(QStringLiteral("FAILED"), QStringLiteral("magicdb.dat"),
                 l.ok ? UpdateServer::Session::refusal(QStringLiteral("magicdb.dat"), QStringLiteral("not a set list"))
                      : l.why);
    } else {
        QStringList unsafe;
        // Names that are not plain file names are collected in unsafe and skipped. Each one counts
        // as refused, which blocks every install.
        QList<UpdateCheck::SetEntry> entries = UpdateCheck::parseSetList(list, &unsafe);
        for (const QString &n : unsafe) {
            ++run.refused;
            run.line(QStringLiteral("REFUSED"), QStringLiteral("MagicDB/") + n, QStringLiteral("not a file name"));
        }
        const QString magicDb = root + QStringLiteral("/MagicDB");
        // compare fills in each entry's status against the local MagicDB folder.
        UpdateCheck::compare(entries, magicDb);
        for (const UpdateCheck::SetEntry &e : entries) {
            const QString path = QStringLiteral("MagicDB/") + e.name;
            const QString local = magicDb + QLatin1Char('/') + e.name;
            QString status = e.status;
            // A signed server tells changes of the same size too.
            if (status == QLatin1String("SAME") && server.isSigned() && !sameAsListed(server, path, local))
                status = QStringLiteral("CHANGED");
            if (status == QLatin1String("SAME")) {
                run.line(status, path);
                continue;
            }
            const QString shown = e.name;
            // The lambdas capture their strings by value because they run later, in fetch and in
            // finish, after this loop has ended.
            run.fetch(status, path, [shown](const QString &d) { return UpdateCheck::checkSetFile(d, shown); },
                      [local](const QString &d) { return UpdateCheck::installSetFile(d, local); },
                      SetFile::MaxFileSize);
        }
        // The card index files, which a signed server lists in its manifest
        // only; installed after the set files.
        if (server.isSigned())
            for (const UpdateCheck::SetEntry &e : UpdateCheck::indexEntries(server.manifest(), magicDb)) {
                const QString path = QStringLiteral("MagicDB/") + e.name;
                if (e.status == QLatin1String("SAME")) {
                    run.line(e.status, path);
                    continue;
                }
                const QString local = magicDb + QLatin1Char('/') + e.name;
                const QString shown = e.name;
                run.fetch(e.status, path, [shown](const QString &d) { return CardFacts::indexFileProblem(d, shown); },
                          [local](const QString &d) { return UpdateCheck::installIndexFile(d, local); },
                          CardFacts::MaxIndexBytes);
            }
    }

    // Mana pictures: those missing here, and (from a signed server) those
    // that differ from the ones listed.
    const QString manaDir = root + QStringLiteral("/Images/mana");
    for (const QString &code : Mana::downloadedCodes())
        for (const char *ext : {".bmp", ".png"}) {
            const QString name = code + QLatin1String(ext);
            const QString path = QStringLiteral("mana/") + name;
            const QString local = manaDir + QLatin1Char('/') + name;
            QString status;
            if (!QFileInfo::exists(local))
                status = QStringLiteral("NEW");
            else if (server.isSigned() && server.manifest().files.contains(path) && !sameAsListed(server, path, local))
                status = QStringLiteral("CHANGED");
            if (status.isEmpty()) {
                run.line(QStringLiteral("SAME"), path);
                continue;
            }
            // No check is given, so the fetched picture is queued unchecked. The mana folder is
            // created only when the install runs.
            run.fetch(status, path, {}, [manaDir, local](const QString &d) {
                QDir().mkpath(manaDir);
                return UpdateServer::installFile(d, local);
            });
        }

    // Themes: those offered and not installed here.
    const UpdateServer::Session::Fetched t = server.fetch(QStringLiteral("Themes/themes"), false, 64 * 1024);
    if (!t.ok) {
        ++run.refused;
        run.line(QStringLiteral("FAILED"), QStringLiteral("Themes/themes"), t.why);
    } else {
        const QStringList offered = ThemeArchive::readList(t.file, true);
        QFile::remove(t.file);
        const QString themeRoot = root + QStringLiteral("/Theme");
        for (const QString &name : offered) {
            const QString path = QStringLiteral("Themes/") + name + QStringLiteral(".zip");
            // The local theme list is reread for each offered name. A theme already listed there
            // is SAME.
            if (ThemeArchive::readList(themeRoot + QStringLiteral("/themes"), false).contains(name)) {
                run.line(QStringLiteral("SAME"), path);
                continue;
            }
            // Installs the archive into a temporary folder that is deleted when the lambda
            // returns. This way a theme that cannot be unpacked is refused before anything in the
            // data root is touched.
            auto trial = [name](const QString &d) {
                QTemporaryDir scratch;
                return scratch.isValid() ? ThemeArchive::install(d, scratch.path(), name)
                                         : QStringLiteral("no scratch folder to try the theme in");
            };
            // After a real install, the name is appended to the local theme list. A failure to
            // write the list is that file's refusal reason.
            run.fetch(QStringLiteral("NEW"), path, trial, [themeRoot, name](const QString &d) {
                QString why = ThemeArchive::install(d, themeRoot, name);
                if (why.isEmpty()) {
                    QStringList installed = ThemeArchive::readList(themeRoot + QStringLiteral("/themes"), false);
                    installed << name;
                    why = ThemeArchive::writeList(themeRoot + QStringLiteral("/themes"), installed);
                }
                return why;
            });
        }
    }
    // Nothing has been installed up to this point. finish installs the queue only if no file was
    // refused or failed.
    run.finish();
    if (run.refused > 0)
        err << "vellumtrove-cli: " << run.refused << " file(s) refused; nothing was installed in their place\n";
    return run.refused > 0 ? 1 : 0;
}
