/*
 * Reads a price file as a stream of rapidjson parse events and turns each wanted card's latest
 * retail price, of one provider and one finish, into cents; it then writes those prices into the
 * value lines of the set files. Handler keeps a stack of object kinds, so a number counts only
 * when it sits under data, a uuid, paper, the chosen provider, retail and the chosen finish. parse
 * drives the handler and turns a parse error or a missing data object into a message. importFile
 * checks its inputs, reads the prices, groups them by set file, rewrites each file with
 * withValues, and commits the staged files only after every one was written.
 */
#include "update/priceimport.h"

#include "update/jsonstream.h"

#include "app/safewrite.h"
#include "carddb/cardfacts.h"
#include "carddb/price.h"
#include "carddb/setfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace PriceImport {

namespace {

// What an object of the file is, by where it stands.
enum class Kind { Root, Data, Card, Paper, Provider, Retail, Finish, Other };

// m_key holds the last key seen and is cleared after each value, so a nested object's kind is
// chosen from the key it stands under. A card's best price lives in m_bestDate and m_bestCents
// from startCard to endCard.
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
public:
    // The source and finish become byte strings once, so each key compares without conversion;
    // foil selects the foil series, otherwise the normal one.
    Handler(const Options &o, const Wanted &wanted, Prices &out, std::function<void()> tick)
        : m_source(o.source.toUtf8().toStdString()), m_finish(o.foil ? "foil" : "normal"), m_wanted(wanted),
          m_out(out), m_tick(std::move(tick))
    {
    }

    // True once an object stood under the root's data key; parse fails without it.
    bool sawData() const { return m_sawData; }

    // Chooses the new object's kind from its parent's kind and the key it stands under. An object
    // off the wanted path is Other, and everything inside an Other stays Other through the default
    // case, so a provider key met elsewhere, for example under the online prices, is never taken.
    bool StartObject()
    {
        Kind k = Kind::Other;
        if (m_stack.empty()) {
            k = Kind::Root;
        } else {
            switch (m_stack.back()) {
            case Kind::Root:
                k = m_key == "data" ? Kind::Data : Kind::Other;
                if (k == Kind::Data)
                    m_sawData = true;
                break;
            case Kind::Data:
                // Each object directly under data is one card, keyed by its uuid.
                k = startCard() ? Kind::Card : Kind::Other;
                break;
            case Kind::Card:
                k = m_key == "paper" ? Kind::Paper : Kind::Other;
                break;
            case Kind::Paper:
                k = m_key == m_source ? Kind::Provider : Kind::Other;
                break;
            case Kind::Provider:
                k = m_key == "retail" ? Kind::Retail : Kind::Other;
                break;
            case Kind::Retail:
                k = m_key == m_finish ? Kind::Finish : Kind::Other;
                break;
            default:
                break;
            }
        }
        // Pushed even for Other, so that EndObject always pops the matching entry.
        m_stack.push_back(k);
        // The key belonged to this object; its members bring their own keys.
        m_key.clear();
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        if (m_stack.empty())
            return false;
        // A card closes here, so its best price is stored only after all its dates were seen.
        if (m_stack.back() == Kind::Card)
            endCard();
        m_stack.pop_back();
        m_key.clear();
        return true;
    }
    bool StartArray()
    {
        // Arrays play no part in the path, and their contents are treated as Other.
        m_stack.push_back(Kind::Other);
        m_key.clear();
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        if (m_stack.empty())
            return false;
        m_stack.pop_back();
        return true;
    }
    bool Key(const char *s, rapidjson::SizeType n, bool)
    {
        m_key.assign(s, n);
        return true;
    }
    bool String(const char *s, rapidjson::SizeType n, bool)
    {
        // Records only the currency member of the chosen provider inside a wanted card; each value
        // is cut to 12 characters, duplicates are dropped and at most 8 distinct values are kept.
        if (!m_stack.empty() && m_stack.back() == Kind::Provider && m_key == "currency" && m_inCard) {
            const QString c = QString::fromUtf8(s, qsizetype(n)).trimmed().left(12);
            if (!c.isEmpty() && !m_out.currencies.contains(c) && m_out.currencies.size() < 8)
                m_out.currencies << c;
        }
        m_key.clear();
        return true;
    }
    bool Double(double d)
    {
        number(d);
        return true;
    }
    // All integer forms go through the same check as doubles, so a price written as 1 counts as
    // 100 cents.
    bool Int(int i) { return Double(i); }
    bool Uint(unsigned u) { return Double(u); }
    bool Int64(int64_t i) { return Double(double(i)); }
    bool Uint64(uint64_t u) { return Double(double(u)); }
    // The key is cleared after every value, so a later object is not taken for the member of a
    // stale key.
    bool Null() { m_key.clear(); return true; }
    bool Bool(bool) { m_key.clear(); return true; }

private:
    // Counts every card and calls the tick once per 1024 cards, when the count's low ten bits are
    // zero. A card that the Wanted function rejects is counted as not known and becomes Other, so
    // its prices are skipped; an empty Wanted takes every card.
    bool startCard()
    {
        ++m_out.uuidsRead;
        if (m_tick && (m_out.uuidsRead & 1023) == 0)
            m_tick();
        m_uuid = QString::fromUtf8(m_key.data(), qsizetype(m_key.size()));
        if (m_wanted && !m_wanted(m_uuid)) {
            ++m_out.notKnown;
            return false;
        }
        m_inCard = true;
        m_bestDate.clear();
        m_bestCents = -1;
        return true;
    }
    // Stores the card's cents under its uuid, or counts the card as having no price of the chosen
    // provider and finish when no number qualified.
    void endCard()
    {
        m_inCard = false;
        if (m_bestCents >= 0)
            m_out.cents.insert(m_uuid, m_bestCents);
        else
            ++m_out.withoutPrice;
    }
    // Numbers that are negative, not finite, or above Price::MaxCents once in cents are ignored.
    // With 0.25 under one date key and 0.30 under an earlier key, the second key compares lower,
    // so 25 cents stay; llround turns 0.25 * 100 into 25 despite binary rounding.
    void number(double d)
    {
        // A price of the chosen provider and finish, under its date: the
        // latest date counts (the dates are ISO, so text order is date order).
        if (!m_stack.empty() && m_stack.back() == Kind::Finish && m_inCard && std::isfinite(d) && d >= 0
            && d * 100.0 <= double(Price::MaxCents) && (m_bestDate.empty() || m_key > m_bestDate)) {
            m_bestDate = m_key;
            m_bestCents = std::llround(d * 100.0);
        }
        m_key.clear();
    }

    const std::string m_source;
    const std::string m_finish;
    // Held by reference: the Wanted and Prices passed in must outlive the handler, as they do
    // inside parse.
    const Wanted &m_wanted;
    Prices &m_out;
    std::function<void()> m_tick;
    // One entry per open object or array; empty before the root opens and after it closes.
    std::vector<Kind> m_stack;
    std::string m_key;
    QString m_uuid;
    bool m_inCard = false;
    bool m_sawData = false;
    std::string m_bestDate;
    qint64 m_bestCents = -1;
};

// Runs one parse over any rapidjson stream. out is reset first, so a failed parse leaves no counts
// from an earlier call. A false return from the handler on an unmatched close stops the parse with
// an error, and the encoding flag rejects invalid UTF-8.
template <typename Stream>
bool parse(Stream &stream, qint64 size, const QString &shown, const Options &options, const Wanted &wanted,
           Prices *out, QString *error, const std::function<void()> &tick)
{
    *out = Prices{};
    Handler handler(options, wanted, *out, tick);
    rapidjson::Reader reader;
    // Iterative parsing keeps the nesting on the heap.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(stream, handler);
    if (result.IsError()) {
        *error = JsonStream::parseError(shown, result, size);
        return false;
    }
    if (!handler.sawData()) {
        *error = QStringLiteral("%1 holds no MTGJSON prices (no \"data\" object)").arg(shown);
        return false;
    }
    return true;
}

// Joins Id and Name with the U+001F separator; withValues splits on the same character to find the
// Id half.
QString key(const QString &id, const QString &name)
{
    return id + QChar(0x1F) + name;
}

// One line of a buffer: [start, end) without its line break, `next` after it.
struct Line {
    qsizetype start = 0, end = 0, next = 0;
};

// Takes \n, \r or \r\n as a line break. For "ab\r\nc" at 0 it gives start 0, end 2, next 4; on a
// last line without a break, next equals the buffer size.
Line lineAt(const QByteArray &data, qsizetype at)
{
    Line l;
    l.start = at;
    qsizetype p = at;
    while (p < data.size() && data[p] != '\n' && data[p] != '\r')
        ++p;
    l.end = p;
    if (p < data.size())
        p += (data[p] == '\r' && p + 1 < data.size() && data[p + 1] == '\n') ? 2 : 1;
    l.next = p;
    return l;
}

} // namespace

// Parses in memory, with no progress tick.
bool readPrices(const QByteArray &json, const Options &options, const Wanted &wanted, Prices *out, QString *error)
{
    rapidjson::MemoryStream stream(json.constData(), size_t(json.size()));
    return parse(stream, json.size(), QStringLiteral("The prices"), options, wanted, out, error, {});
}

// Progress reports the stream's read position against the file size every 1024 cards, and the full
// size once on success. A read error reported by the file after parsing wins over the parse
// result.
bool readPricesFile(const QString &path, const Options &options, const Wanted &wanted, Prices *out, QString *error,
                    const std::function<void(qint64 done, qint64 total)> &progress)
{
    JsonFileStream file;
    if (!file.open(path, error))
        return false;
    const QString &shown = file.shown();
    const qint64 size = file.size();
    rapidjson::FileReadStream &stream = file.stream();
    const std::function<void()> tick = [&] {
        if (progress)
            progress(qint64(stream.Tell()), size);
    };
    const bool ok = parse(stream, size, shown, options, wanted, out, error, tick);
    if (file.readFailed(error))
        return false;
    if (ok && progress)
        progress(size, size);
    return ok;
}

// Copies the buffer in runs. Bytes from `copied` up to a value line go out unchanged, then that
// line's indentation and the new tag; `copied` then jumps to the line's end, so the line break and
// all later bytes follow untouched.
QByteArray withValues(const QByteArray &data, const QHash<QString, QString> &values, int *changed)
{
    // The set file reader's walk: a "<mc>" line, then id, name, cost, type,
    // power, toughness, edition, rarity, rules text, an artist line when
    // there is one, and the value line.
    QHash<QString, QString> byId;   // an Id with a value on one of its rows
    // When several names share an Id, the value of whichever comes last in hash order is kept.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        byId.insert(it.key().section(QChar(0x1F), 0, 0), it.value());
    int n = 0;
    QByteArray out;
    // About 5% extra room for the longer value lines.
    out.reserve(data.size() + data.size() / 20);
    qsizetype copied = 0;
    qsizetype at = 0;
    while (at < data.size()) {
        Line l = lineAt(data, at);
        // A card begins at any line containing <mc>; other lines are only passed over here and
        // later copied as they are.
        at = l.next;
        if (!QByteArray::fromRawData(data.constData() + l.start, l.end - l.start).contains("<mc>"))
            continue;
        Line lines[11];
        int got = 0;
        // Reads at most 11 lines after the marker, and stops after the 10th unless that line holds
        // <artist>.
        while (got < 11 && at < data.size()) {
            lines[got] = lineAt(data, at);
            at = lines[got].next;
            ++got;
            // The value line is the 10th, or the 11th after an artist line.
            if (got == 10) {
                const QByteArray tenth = data.mid(lines[9].start, lines[9].end - lines[9].start);
                if (!tenth.contains("<artist>"))
                    break;
            }
        }
        // Fewer than 10 lines left means the file ends inside a card; the scan stops and the rest
        // is copied unchanged.
        if (got < 10)
            break;
        const Line &valueLine = lines[got - 1];
        const QByteArray valueText = data.mid(valueLine.start, valueLine.end - valueLine.start);
        if (!valueText.contains("<dbprice>"))
            continue;   // not the layout the reader knows: left alone
        const auto slice = [&data](const Line &x) { return data.mid(x.start, x.end - x.start); };
        // Id and Name are taken the way the set file reader takes them, so the key matches the one
        // importFile built from the card facts.
        const QString id = QString::fromUtf8(SetFile::valueRule(slice(lines[0]), "<id>"));
        const QString name = QString::fromUtf8(SetFile::RemoveXMLtags(SetFile::valueRule(slice(lines[1]), "<name>")));
        // An exact Id and Name match wins; otherwise any value for the same Id is used, so both
        // halves of a split card get it.
        auto v = values.constFind(key(id, name));
        QString value;
        if (v != values.constEnd())
            value = *v;
        else if (byId.contains(id))
            value = byId.value(id);
        else
            continue;
        out.append(data.constData() + copied, valueLine.start - copied);
        // The text before <dbprice> keeps the line's indentation; whatever followed <dbprice> on
        // that line is replaced along with the old value.
        const qsizetype indent = valueText.indexOf("<dbprice>");
        out.append(valueText.left(indent));
        out.append("<dbprice>" + value.toLatin1() + "</dbprice>");
        copied = valueLine.end;
        ++n;
    }
    // Appends the tail after the last replaced line, or the whole buffer when nothing changed, so
    // unchanged input comes back byte for byte.
    out.append(data.constData() + copied, data.size() - copied);
    if (changed)
        *changed = n;
    return out;
}

// Fails before any reading when the source is neither of the two accepted names or the card facts
// hold no uuids. fail sets ok and error and returns the report so far.
Report importFile(const QString &pricesJson, const QString &dataRoot, CardFacts::Store &facts, const Options &options,
                  const std::function<void(qint64 done, qint64 total)> &progress)
{
    Report r;
    auto fail = [&r](const QString &why) {
        r.ok = false;
        r.error = why;
        return r;
    };
    if (options.source != QLatin1String("tcgplayer") && options.source != QLatin1String("cardmarket"))
        return fail(QStringLiteral("Unknown price source \"%1\" (use tcgplayer or cardmarket). Nothing was written.")
                        .arg(options.source));
    const QString dir = dataRoot + QStringLiteral("/MagicDB");
    if (!facts.hasPrintings())
        return fail(QStringLiteral("The card data of %1 holds no MTGJSON uuids (printings.idx): import the card data "
                                   "first, then its prices. Nothing was written.")
                        .arg(dir));
    Prices prices;
    QString error;
    // Only uuids that the card facts resolve to a printing are kept during the parse, which keeps
    // the map small.
    const Wanted wanted = [&facts](const QString &uuid) { return facts.printingOfUuid(uuid) != nullptr; };
    if (!readPricesFile(pricesJson, options, wanted, &prices, &error, progress))
        return fail(error + QStringLiteral(". Nothing was written."));
    r.currency = prices.currencies.join(QStringLiteral(", "));
    r.notKnown = prices.notKnown;

    // The values per set file: Id and Name of each priced printing.
    QHash<QString, QHash<QString, QString>> perFile;
    // Groups prices by the set's file form and skips printings whose set has no file form; each
    // value is stored in the text form that Price::fileForm gives.
    for (auto it = prices.cents.constBegin(); it != prices.cents.constEnd(); ++it) {
        const CardFacts::Printing *p = facts.printingOfUuid(it.key());
        if (!p)
            continue;
        const CardFacts::SetInfo *set = facts.setByCode(p->setCode);
        if (!set || set->fileForm.isEmpty())
            continue;
        perFile[set->fileForm].insert(key(p->id, p->name), Price::fileForm(*it));
    }

    // Every file is written whole before any replaces its old version.
    std::vector<std::unique_ptr<SafeWrite::File>> files;
    QStringList names;
    QList<QString> fileForms = perFile.keys();
    // Sorted, so files are read, staged and committed in the same order on every run.
    std::sort(fileForms.begin(), fileForms.end());
    for (const QString &form : fileForms) {
        const QString path = dir + QLatin1Char('/') + form + QStringLiteral(".xml");
        QFile in(path);
        if (!in.exists())
            continue;   // a set the index names but this data root does not hold
        // Any read or staging failure cancels every file staged so far, so no set file is
        // replaced.
        if (in.size() > SetFile::MaxFileSize || !in.open(QIODevice::ReadOnly)) {
            for (auto &g : files)
                g->cancel();
            return fail(QStringLiteral("Cannot read %1. No set file was changed.").arg(path));
        }
        const QByteArray before = in.readAll();
        if (in.error() != QFileDevice::NoError) {
            for (auto &g : files)
                g->cancel();
            return fail(QStringLiteral("Cannot read %1: %2. No set file was changed.").arg(path, in.errorString()));
        }
        int changed = 0;
        const QByteArray after = withValues(before, perFile.value(form), &changed);
        // Rows count even when the file's text does not change, since a row can be given the value
        // it already had.
        r.priced += changed;
        // An identical result is not staged, so that file is neither rewritten nor listed as
        // written.
        if (after == before)
            continue;
        auto f = std::make_unique<SafeWrite::File>(path);
        if (!f->open() || !f->write(after)) {
            for (auto &g : files)
                g->cancel();
            return fail(QStringLiteral("Cannot write %1: %2. No set file was changed.").arg(path, f->result().reason));
        }
        files.push_back(std::move(f));
        names << form;
    }
    // Commits run only after all files were staged. A failing commit does not stop the later ones;
    // its file name, with its four-character extension dropped, is taken off the written list.
    QStringList failed;
    for (size_t i = 0; i < files.size(); ++i)
        if (!files[i]->commit())
            failed << QFileInfo(files[i]->path()).fileName();
    for (const QString &f : failed)
        names.removeAll(f.chopped(4));
    r.written = names;
    // Every other printing the card data knows keeps the value it had.
    r.unpriced = std::max(0, facts.uuidCount() - r.priced);
    if (!failed.isEmpty()) {
        r.ok = false;
        r.error = QStringLiteral("Cannot replace %1; the old files are kept.").arg(failed.join(QStringLiteral(", ")));
    }
    return r;
}

// Gives the error first when the import failed, then the counts. A missing currency reads as no
// named currency, and the not-known line appears only when such cards were met.
QStringList describe(const Report &r, const Options &options)
{
    QStringList lines;
    if (!r.ok)
        lines << r.error;
    const QString source = options.source + (options.foil ? QStringLiteral(" foil") : QString());
    lines << QStringLiteral("%1 cards priced, %2 unpriced (their values kept), from %3 retail prices in %4.")
                 .arg(r.priced)
                 .arg(r.unpriced)
                 .arg(source, r.currency.isEmpty() ? QStringLiteral("no named currency") : r.currency);
    if (r.notKnown > 0)
        lines << QStringLiteral("%1 priced cards are not in this data root's card data.").arg(r.notKnown);
    lines << QStringLiteral("%1 set files rewritten.").arg(r.written.size());
    return lines;
}

} // namespace PriceImport
