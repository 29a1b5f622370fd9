/*
 * Keeps the ordered list of address templates that card pictures are fetched from, and fetches
 * pictures through them. PictureSources reads and writes the templates, one per line, in a file in
 * the config directory. It falls back to defaults when that file is missing or unreadable, and an
 * environment variable can override it. It also checks templates and expands {id}, {name}, {set},
 * {number} and {face} from a card's Fields. PictureFetch::plan picks the cards and back faces that
 * have no complete installed or cached picture, and fetchAll runs fetch for each one. The cancel
 * flag, the wait loop and the request times are file-wide and shared by every fetch.
 */
#include "details/picturesources.h"

#include "app/safewrite.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "details/carddetails.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PictureSources {

namespace {
// The only keys a template may hold; isValidTemplate rejects any other.
const char *const kNames[] = {"id", "name", "set", "number", "face"};

// An id that fails isSafeCardId, and any unknown key, yields an empty value, which makes expand
// give up on the whole template.
QString valueOf(const Fields &f, const QString &key)
{
    if (key == QLatin1String("id"))
        return isSafeCardId(f.id) ? f.id : QString();
    if (key == QLatin1String("name"))
        return f.name;
    if (key == QLatin1String("set"))
        return f.set;
    if (key == QLatin1String("number"))
        return f.number;
    if (key == QLatin1String("face"))
        return f.face;
    return QString();
}
} // namespace

// The printing of exactly this row (its Id and its name), or nullptr.
static const CardFacts::Printing *printingOf(const TKaart &card)
{
    // A printing whose name differs from the row's name is not used.
    const CardFacts::Printing *p = CardFacts::Facts().printing(card.Id, card.Name);
    return p && p->name == card.Name ? p : nullptr;
}

// Without a matching printing the card is never a back face. Side "b" alone is not enough; the
// layout must also be one of these double-faced layouts.
bool isBackFace(const TKaart &card)
{
    static const QSet<QString> doubleFaced = {QStringLiteral("transform"), QStringLiteral("modal_dfc"),
                                              QStringLiteral("double_faced_token"), QStringLiteral("reversible_card"),
                                              QStringLiteral("meld")};
    const CardFacts::Printing *p = printingOf(card);
    return p && p->side == QLatin1String("b") && doubleFaced.contains(p->layout);
}

// The card itself always comes first. Rows are scanned from firstWithId up to count inclusive
// while they keep the same Id, and a first of 0 or less skips the scan. A row is added when it has
// the same edition, a different name and is a back face. Example: front "A" and back "B" sharing
// an Id give {A, B} for A, but only {B} for B.
std::vector<TKaart> withBackFaces(const CardTable &table, const TKaart &card)
{
    std::vector<TKaart> out{card};
    const int first = table.firstWithId(card.Id);
    for (int i = first; first > 0 && i <= table.count() && table.at(i).Id == card.Id; ++i) {
        const TKaart &k = table.at(i);
        if (k.Edition == card.Edition && k.Name != card.Name && isBackFace(k))
            out.push_back(k);
    }
    return out;
}

// The set comes from the edition's code, and from the printing's setCode only when that code is
// empty. The number comes only from the printing, and face is "back" or left empty.
Fields fieldsOf(const TKaart &card)
{
    Fields f;
    f.id = card.Id;
    f.name = card.Name;
    f.set = CardFacts::Facts().codeOf(card.Edition);
    if (const CardFacts::Printing *p = printingOf(card)) {
        f.number = p->number;
        if (f.set.isEmpty())
            f.set = p->setCode;
    }
    if (isBackFace(card))
        f.face = QStringLiteral("back");
    return f;
}

// Tried in order. The first asks for a face, which expand drops for front faces.
QStringList defaults()
{
    return {Urls::pictureServiceBase() + QStringLiteral("/cards/multiverse/{id}?format=image&version=normal&face={face}"),
            Urls::gathererBase() + QStringLiteral("/Handlers/Image.ashx?multiverseid={id}&type=card")};
}

QString fileName(const QString &configDir) { return configDir + QStringLiteral("/picture-sources"); }

bool isValidTemplate(const QString &tmpl, QString *why)
{
    QString w;
    for (QChar c : tmpl)
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            w = QStringLiteral("%1 holds a space or a control character").arg(tmpl.simplified());
            break;
        }
    if (w.isEmpty()) {
        // The host must be there before any value is put in.
        QString plain = tmpl;
        static const QRegularExpression field(QStringLiteral("\\{([^{}]*)\\}"));
        auto it = field.globalMatch(tmpl);
        while (it.hasNext() && w.isEmpty()) {
            const QString key = it.next().captured(1);
            bool known = false;
            for (const char *n : kNames)
                known = known || key == QLatin1String(n);
            if (!known)
                w = QStringLiteral("%1: {%2} is not a card value (use {id}, {name}, {set}, {number} or {face})")
                        .arg(tmpl, key);
        }
        plain.replace(field, QStringLiteral("x"));
        if (w.isEmpty() && (plain.contains(QLatin1Char('{')) || plain.contains(QLatin1Char('}'))))
            w = QStringLiteral("%1: a brace without its partner").arg(tmpl);
        if (w.isEmpty()) {
            const QUrl u(plain, QUrl::StrictMode);
            if (!plain.startsWith(QLatin1String("http://")) && !plain.startsWith(QLatin1String("https://")))
                w = QStringLiteral("%1 must begin with http:// or https://").arg(tmpl);
            else if (!u.isValid() || u.host().isEmpty())
                w = QStringLiteral("%1 is not a valid address").arg(tmpl);
            else if (tmpl.section(QStringLiteral("://"), 1).section(QLatin1Char('/'), 0, 0).contains(QLatin1Char('{')))
                w = QStringLiteral("%1: the server's name cannot be a card value").arg(tmpl);
        }
    }
    // On success *why is set to an empty string, not left as it was.
    if (why)
        *why = w;
    return w.isEmpty();
}

QString expand(const QString &tmplIn, const Fields &f)
{
    if (!isValidTemplate(tmplIn))
        return QString();
    QString tmpl = tmplIn;
    // For a front face the face parameter is removed, keeping the separator before it. Example:
    // "...&version=normal&face={face}" becomes "...&version=normal&", and the trailing "&" is then
    // chopped. "?face={face}&x=1" becomes "?x=1". A {face} anywhere else stays, and its empty
    // front value makes the template unusable.
    if (f.face != QLatin1String("back")) {
        static const QRegularExpression frontParam(QStringLiteral("([?&])face=\\{face\\}(&|$)"));
        if (tmpl.contains(frontParam)) {
            tmpl.replace(frontParam, QStringLiteral("\\1"));
            if (tmpl.endsWith(QLatin1Char('?')) || tmpl.endsWith(QLatin1Char('&')))
                tmpl.chop(1);
        }
    }
    QString out;
    int pos = 0;
    while (pos < tmpl.size()) {
        const int open = tmpl.indexOf(QLatin1Char('{'), pos);
        if (open < 0) {
            out += tmpl.mid(pos);
            break;
        }
        // The template passed validation, so every "{" has a following "}".
        const int close = tmpl.indexOf(QLatin1Char('}'), open);
        out += tmpl.mid(pos, open - pos);
        const QString value = valueOf(f, tmpl.mid(open + 1, close - open - 1));
        if (value.isEmpty())
            return QString();   // this source cannot serve the card
        // Every value is percent-encoded: a name's "/", "?", "&" or "#"
        // never changes the address around it.
        out += QString::fromLatin1(QUrl::toPercentEncoding(value));
        pos = close + 1;
    }
    return out;
}

// A missing file gives the defaults, and so does an unreadable one, which also adds a problem.
// Otherwise only valid lines are returned, so a file with none gives an empty list, not the
// defaults. Blank lines and lines starting with "#" are skipped.
QStringList read(const QString &configDir, QStringList *problems)
{
    QFile file(fileName(configDir));
    if (!file.exists())
        return defaults();
    QStringList list;
    if (!file.open(QIODevice::ReadOnly)) {
        if (problems)
            *problems << QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString());
        return defaults();
    }
    int line = 0;
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        QString why;
        if (isValidTemplate(text, &why))
            list << text;
        else if (problems)
            *problems << QStringLiteral("%1, line %2: %3").arg(file.fileName()).arg(line).arg(why);
    }
    return list;
}

bool write(const QString &configDir, const QStringList &templates, QString *why)
{
    // Every template is checked before anything is written. The first invalid one returns its
    // reason and leaves the file as it was.
    QByteArray bytes = "# Card picture sources, tried in order: {id} {name} {set} {number} {face}\n";
    for (const QString &t : templates) {
        QString w;
        if (!isValidTemplate(t, &w)) {
            if (why)
                *why = w;
            return false;
        }
        bytes += t.toUtf8() + '\n';
    }
    const SafeWrite::Result r = SafeWrite::replace(fileName(configDir), bytes);
    if (!r.ok && why)
        *why = r.message;
    return r.ok;
}

// Removing the file restores the defaults, because read returns them when it is missing. A file
// that is already absent counts as success.
bool restoreDefaults(const QString &configDir, QString *why)
{
    QFile file(fileName(configDir));
    if (!file.exists() || file.remove())
        return true;
    if (why)
        *why = QStringLiteral("%1 cannot be removed: %2").arg(file.fileName(), file.errorString());
    return false;
}

// A non-empty environment value replaces the file entirely. If that value is invalid the list is
// empty, and the file is not read.
QStringList active(const QString &configDir)
{
    const QString one = qEnvironmentVariable("VELLUMTROVE_PICTURES").trimmed();
    if (!one.isEmpty())
        return isValidTemplate(one) ? QStringList{one} : QStringList();
    return read(configDir);
}

} // namespace PictureSources

namespace PictureFetch {

namespace {
// Started on first use; all request times are milliseconds on this one clock.
QElapsedTimer &clock()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}
// g_times holds when requests began. g_cancelled is set by cancel and cleared at the start of each
// fetch. g_wait is the loop now waiting, so cancel can end it early.
QList<qint64> g_times;
bool g_cancelled = false;
QPointer<QEventLoop> g_wait;

// Waits `ms` with the window's events running; false when cancelled.
bool wait(qint64 ms)
{
    // A zero or negative wait returns at once. Otherwise a nested event loop runs until the timer
    // or cancel quits it.
    if (ms <= 0)
        return !g_cancelled;
    QEventLoop loop;
    g_wait = &loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
    g_wait = nullptr;
    return !g_cancelled;
}

// Keeps requests at least MinGapMs apart.
bool spaced()
{
    // Example: if the last request began at 1000 and now is 1000 + MinGapMs - 50, it waits 51 ms.
    // The new time is recorded after the wait.
    if (!g_times.isEmpty()) {
        const qint64 due = g_times.last() + MinGapMs;
        // The clock's own milliseconds may be rounded down: one more.
        if (clock().elapsed() < due && !wait(due - clock().elapsed() + 1))
            return false;
    }
    g_times << clock().elapsed();
    // Once more than 1000 times are kept, the oldest 500 are dropped.
    if (g_times.size() > 1000)
        g_times.remove(0, 500);
    return true;
}
} // namespace

const QList<qint64> &requestTimes() { return g_times; }

void cancel()
{
    g_cancelled = true;
    if (g_wait)
        g_wait->quit();
    Download::cancel();
}

// Templates that expand to nothing are skipped and not counted in tried. o.url holds the last
// address tried, and o.last holds the last result.
Outcome fetch(const QStringList &templates, const PictureSources::Fields &f, const QString &target)
{
    Outcome o;
    g_cancelled = false;
    Download::Limits limits;
    limits.accept = "image/*";
    limits.maxBytes = 16 * 1024 * 1024;
    const QString part = target + QStringLiteral(".part");
    for (const QString &tmpl : templates) {
        const QString url = PictureSources::expand(tmpl, f);
        if (url.isEmpty())
            continue;
        ++o.tried;
        o.url = url;
        for (int attempt = 0;; ++attempt) {
            if (!spaced()) {
                o.cancelled = true;
                return o;
            }
            // Fetched beside the target and put in its place only when it
            // is a whole picture: an older file there stays otherwise.
            o.last = Download::get(url, part, limits);
            if (o.last.failure == Download::Failure::Cancelled || g_cancelled) {
                o.cancelled = true;
                QFile::remove(part);
                return o;
            }
            // Asked to slow down: wait as asked (a second when it does not
            // say), then ask again.
            const int seconds = o.last.retryAfterSeconds >= 0 ? o.last.retryAfterSeconds : 1;
            // On 429, the request is retried only while attempt is below MaxRetries and the asked
            // wait is within MaxRetryWaitSeconds. Otherwise this source ends and the next is
            // tried.
            if (o.last.status == 429 && attempt < MaxRetries && seconds <= MaxRetryWaitSeconds) {
                if (!wait(qint64(seconds) * 1000)) {
                    o.cancelled = true;
                    return o;
                }
                continue;
            }
            break;
        }
        if (o.last.ok) {
            if (CardDetails::isCompletePicture(part)) {
                // rename() replaces the target in one step.
                if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0) {
                    o.ok = true;
                    return o;
                }
                // A failed rename ends the whole fetch with WriteFailed, and the partial file is
                // removed.
                o.last.ok = false;
                o.last.writeFailed = true;
                o.last.failure = Download::Failure::WriteFailed;
                o.last.error = QStringLiteral("cannot write %1: %2").arg(target, QString::fromLocal8Bit(strerror(errno)));
                QFile::remove(part);
                return o;
            }
            // Whatever came is no whole picture (an error page sent with
            // 200, a picture cut short): never kept.
            QFile::remove(part);
            o.last.ok = false;
            o.last.failure = Download::Failure::WrongContent;
            o.last.error = QStringLiteral("not a whole picture");
        }
        // Any other failure falls through to the next template.
        if (o.last.writeFailed)
            return o;   // the next source would fail the same way
    }
    // No template could serve the card, so the result reports BadAddress rather than a failed
    // download.
    if (o.tried == 0) {
        o.last = Download::Result();
        o.last.failure = Download::Failure::BadAddress;
        o.last.error = QStringLiteral("no picture source serves this card");
    }
    return o;
}

Plan plan(const QString &root, const CardTable &table, const std::vector<TKaart> &cards)
{
    Plan p;
    QSet<QString> seen;
    for (const TKaart &card : cards) {
        for (const TKaart &k : PictureSources::withBackFaces(table, card)) {
            const bool back = PictureSources::isBackFace(k);
            const QString key = k.Id + (back ? QStringLiteral("-back") : QString());
            if (seen.contains(key))
                continue;
            seen.insert(key);
            if (!isSafeCardId(k.Id))
                p.badIds.push_back(k);
            else if (CardDetails::isCompletePicture(CardDetails::installedPicture(root, k.Id, back))
                     || CardDetails::isCompletePicture(CardDetails::cachedPicture(root, k.Id, back)))
                ++p.had;
            else
                p.todo.push_back(k);
        }
    }
    return p;
}

// before can stop the run ahead of any card by returning false. after sees every outcome, a
// cancelled one included. Each picture goes to the card's cached path, and the names of cards that
// failed are collected in order.
Summary fetchAll(const QString &root, const Plan &p, const QStringList &sources,
                 const std::function<bool(int, const TKaart &)> &before,
                 const std::function<void(int, const TKaart &, const Outcome &)> &after)
{
    Summary s;
    for (int i = 0; i < int(p.todo.size()); ++i) {
        const TKaart &k = p.todo.at(size_t(i));
        if (before && !before(i, k)) {
            s.cancelled = true;
            break;
        }
        const Outcome o = fetch(sources, PictureSources::fieldsOf(k),
                                CardDetails::cachedPicture(root, k.Id, PictureSources::isBackFace(k)));
        if (after)
            after(i, k, o);
        if (o.cancelled) {
            s.cancelled = true;
            break;
        }
        if (o.ok)
            ++s.fetched;
        else
            s.failed << k.Name;
    }
    return s;
}

} // namespace PictureFetch
