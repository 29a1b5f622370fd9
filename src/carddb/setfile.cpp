#include "carddb/setfile.h"

#include "app/boundedread.h"

#include "carddb/cardfacts.h"

#include "carddb/mana.h"
#include "carddb/setlist.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>
#include <cstring>

namespace SetFile {

namespace {

// Position of `tag` in `line`, or -1. Tags are short and lines hold few
// "<", so a scan for the first character beats a general search.
qsizetype findTag(const QByteArray &line, QByteArrayView tag)
{
    const char *base = line.constData();
    const char *p = base;
    const char *end = base + line.size();
    const qsizetype L = tag.size();
    const char first = tag.front();
    while (end - p >= L) {
        p = static_cast<const char *>(memchr(p, first, size_t(end - p - L + 1)));
        if (!p)
            return -1;
        if (memcmp(p, tag.data(), size_t(L)) == 0)
            return p - base;
        ++p;
    }
    return -1;
}

// The value rule on a line without copying it: returns the value as a
// slice of `line` (only the rare value that keeps text after a ">" is built
// anew). Positions follow the rule exactly: everything up to and including
// the tag goes (tag length - 1 characters when the tag is absent), then the
// first "<" and as many characters as the position of the first ">".
QByteArray cutValue(const QByteArray &line, QByteArrayView tag)
{
    const qsizetype L = tag.size();
    const qsizetype p = findTag(line, tag);
    const qsizetype start = std::min(line.size(), p >= 0 ? p + L : L - 1);
    const char *s = line.constData() + start;
    const qsizetype n = line.size() - start;
    const char *lt = static_cast<const char *>(memchr(s, '<', size_t(n)));
    const char *gt = static_cast<const char *>(memchr(s, '>', size_t(n)));
    if (!lt || !gt)
        return QByteArray::fromRawData(s, n);
    const qsizetype a = lt - s;
    const qsizetype b = gt - s;
    if (a + b + 1 >= n)
        return QByteArray::fromRawData(s, a);
    QByteArray out(s, a);
    out.append(s + a + b + 1, n - (a + b + 1));
    return out;
}

} // namespace

QByteArray valueRule(const QByteArray &line, const QByteArray &tag)
{
    QByteArray v = cutValue(line, tag);
    v.detach();   // callers may keep it beyond the line's life
    return v;
}

namespace {

// The rules-text rule as a slice of `line` where it can be (see cutValue).
QByteArray cutOracle(const QByteArray &line)
{
    constexpr QByteArrayView open("<oracleText>");
    constexpr QByteArrayView close("</oracleText>");
    constexpr QByteArrayView textEnd("Text>");
    const qsizetype p = findTag(line, open);
    const qsizetype start = std::min(line.size(), p >= 0 ? p + open.size() : open.size() - 1);
    const QByteArray s = QByteArray::fromRawData(line.constData() + start, line.size() - start);
    const qsizetype d = findTag(s, close);
    if (d < 0)
        return s;
    // c characters go from the closing tag on, c being the 1-based place of
    // the first "Text>" plus 5: for a plain line that is the closing tag and
    // all after it.
    const qsizetype t = findTag(s, textEnd);
    const qsizetype c = (t >= 0 ? t + 1 : 0) + 5;
    if (d + c >= s.size())
        return QByteArray::fromRawData(s.constData(), d);
    QByteArray out(s.constData(), d);
    out.append(s.constData() + d + c, s.size() - d - c);
    return out;
}

} // namespace

QByteArray oracleRule(const QByteArray &line)
{
    QByteArray v = cutOracle(line);
    v.detach();   // callers may keep it beyond the line's life
    return v;
}

namespace {

// Writes `text` with the entity sequences replaced into `out` (emptied
// first; its memory is kept, so a buffer used again allocates nothing).
void replaceEntities(const QByteArray &text, QByteArray &out)
{
    // The sequences are replaced in the order "&lt;br&gt;", "&apos;",
    // "&quot;", "&lt;i&gt;", "&lt;/i&gt;". No two of them can overlap and no
    // replacement brings in an "&", so one pass from left to right gives
    // the same text as replacing each sequence everywhere in turn.
    static constexpr struct { QByteArrayView from; char to; } table[] = {
        {"&lt;br&gt;", '\r'}, {"&apos;", '\''}, {"&quot;", '"'}, {"&lt;i&gt;", ' '}, {"&lt;/i&gt;", ' '},
    };
    const char *p = text.constData();
    const char *end = p + text.size();
    out.resize(0);
    out.reserve(text.size());
    const char *amp = static_cast<const char *>(memchr(p, '&', size_t(end - p)));
    while (amp) {
        out.append(p, amp - p);
        p = amp;
        bool replaced = false;
        for (const auto &e : table) {
            if (end - p >= e.from.size() && memcmp(p, e.from.data(), size_t(e.from.size())) == 0) {
                out.append(e.to);
                p += e.from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.append(*p++);
        amp = static_cast<const char *>(memchr(p, '&', size_t(end - p)));
    }
    out.append(p, end - p);
}

} // namespace

QByteArray RemoveXMLtags(const QByteArray &text)
{
    if (!memchr(text.constData(), '&', size_t(text.size())))
        return text;
    QByteArray out;
    replaceEntities(text, out);
    return out;
}

QString RemoveXMLtags(const QString &text)
{
    return QString::fromUtf8(RemoveXMLtags(text.toUtf8()));
}

namespace {

// Walks the lines of a buffer; a line ends at LF, CR or CR LF. Past the end
// every read yields an empty line. Most set files hold no CR at all: their
// lines are then found with one memchr each.
class LineReader {
public:
    explicit LineReader(const QByteArray &data)
        : m_p(data.constData()), m_end(m_p + data.size()),
          m_hasCr(memchr(m_p, '\r', size_t(data.size())) != nullptr)
    {
    }
    bool atEnd() const { return m_p >= m_end; }
    // 1-based number of the line last returned by next().
    int lineNumber() const { return m_line; }
    QByteArray next()
    {
        ++m_line;
        const char *start = m_p;
        const size_t left = size_t(m_end - m_p);
        const char *stop = static_cast<const char *>(memchr(start, '\n', left));
        if (!stop)
            stop = m_end;
        if (m_hasCr) {
            if (const char *cr = static_cast<const char *>(memchr(start, '\r', size_t(stop - start))))
                stop = cr;
        }
        QByteArray line = QByteArray::fromRawData(start, stop - start);
        m_p = stop;
        if (m_p < m_end) {
            if (*m_p == '\r' && m_p + 1 < m_end && m_p[1] == '\n')
                m_p += 2;
            else
                ++m_p;
        }
        return line;
    }

private:
    const char *m_p;
    const char *m_end;
    bool m_hasCr;
    int m_line = 0;
};

// The entity rule of RemoveXMLtags, written into `scratch` (kept between
// calls) when the text holds an "&": the result is read before the next call.
QByteArray tagsRemoved(const QByteArray &text, QByteArray &scratch)
{
    if (!memchr(text.constData(), '&', size_t(text.size())))
        return text;
    replaceEntities(text, scratch);
    return QByteArray::fromRawData(scratch.constData(), scratch.size());
}

inline QString text(const QByteArray &b) { return QString::fromUtf8(b); }

// Values that repeat across cards become one shared string: a set's name
// on each of its cards, rarities, powers, costs, type lines, illustrators,
// and the names and rules texts of reprints. A catalogue of 120,000 cards
// then holds each such value once instead of on every card, and a value
// seen before costs a hash lookup instead of decoding and an allocation.
// Sharing is invisible to the rest of the program (copy on write).
class ValuePool {
public:
    // The shared string of `bytes`; `index` (when given) receives its place
    // among the values, -1 for a value not shared.
    const QString &get(const QByteArray &bytes, qint32 *index = nullptr)
    {
        if (index)
            *index = -1;
        const qsizetype n = bytes.size();
        if (n == 0)
            return m_empty;
        const char *p = bytes.constData();
        // Values are short; a catalogue far beyond any real one stops sharing
        // rather than outgrow the 32-bit places of the table.
        if (n > 0xFFFFFF || m_keys.size() > 0x7FFFFFFF - n) {
            m_unshared = QString::fromUtf8(bytes);
            return m_unshared;
        }
        const quint32 h = quint32(hashOf(p, size_t(n)));
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            Slot &s = m_slots[i];
            if (s.value < 0) {
                s.hash = h;
                s.offset = quint32(m_keys.size());
                s.length = quint32(n);
                s.value = qint32(m_values.size());
                m_keys.append(p, n);
                m_values.push_back(QString::fromUtf8(bytes));
                ++m_used;
                if (index)
                    *index = s.value;
                return m_values.back();
            }
            if (s.hash == h && s.length == quint32(n) && memcmp(m_keys.constData() + s.offset, p, size_t(n)) == 0) {
                if (index)
                    *index = s.value;
                return m_values[size_t(s.value)];
            }
        }
    }
    // The colour of the cost `cost`, the value at `index`: derived once per
    // distinct cost.
    QString colorOf(const QString &cost, qint32 index)
    {
        if (index < 0)
            return get(Mana::deriveColor(cost).toUtf8());
        if (size_t(index) >= m_colorOfValue.size())
            m_colorOfValue.resize(std::max(size_t(index) + 1, m_colorOfValue.size() * 2), -2);
        qint32 &c = m_colorOfValue[size_t(index)];
        if (c == -2) {
            const QString &color = get(Mana::deriveColor(cost).toUtf8(), &c);
            if (c < 0)
                return color;   // not shared (empty)
        }
        return c < 0 ? m_empty : m_values[size_t(c)];
    }

private:
    // Eight bytes at a time: the values are short texts of our own files.
    static quint64 hashOf(const char *p, size_t n)
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ n;
        for (; n >= 8; p += 8, n -= 8) {
            quint64 w;
            memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        quint64 w = 0;
        memcpy(&w, p, n);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 29);
    }
    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(1024, m_slots.size() * 2));
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot &s : old) {
            if (s.value < 0)
                continue;
            size_t i = size_t(s.hash) & mask;
            while (m_slots[i].value >= 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    struct Slot {               // 16 bytes: a quarter of a cache line
        quint32 hash = 0;
        quint32 offset = 0;     // of the value's bytes in m_keys
        quint32 length = 0;
        qint32 value = -1;      // index into m_values; -1: empty
    };
    std::vector<Slot> m_slots;  // size 0 or a power of two
    size_t m_used = 0;
    QByteArray m_keys;          // the bytes of every value, one after another
    std::vector<QString> m_values;
    std::vector<qint32> m_colorOfValue;   // by value index: the colour's value index, -1 none, -2 not yet
    const QString m_empty;
    QString m_unshared;
};

// The value a field had on the card before, by its bytes in the file being
// read: a set's cards share their edition and often their rarity, power and
// toughness, and comparing a few bytes just read is cheaper than a lookup
// among every value of the catalogue.
class LastValue {
public:
    // `raw`: the value as it stands in the file; `entities`: whether the
    // value's entity sequences are replaced.
    const QString &get(const QByteArray &raw, ValuePool &pool, QByteArray &scratch, bool entities = false)
    {
        if (m_known && raw.size() == m_raw.size() && memcmp(raw.constData(), m_raw.constData(), size_t(raw.size())) == 0)
            return m_value;
        m_value = pool.get(entities ? tagsRemoved(raw, scratch) : raw);
        // A slice of the file's bytes (which stay for the whole walk) is kept
        // without copying; a value cut anew keeps its own bytes alive.
        m_raw = raw;
        m_known = true;
        return m_value;
    }

private:
    QByteArray m_raw;
    bool m_known = false;
    QString m_value;
};

// What one pass over a set file's bytes found besides its cards.
struct Walked {
    int cards = 0;
    QByteArray lastEdition;   // the edition line's value of the last card, entities replaced
};

// The block rule of the set files, shared by reading and counting: a line
// holding "<mc>" starts a card, whose values follow one per line in their
// order; the artist line may be missing. With `Build` the cards are
// appended to `table`; without, they are only walked (counted, damaged cost
// lines noted), which is what listing a catalogue's sets needs.
template <bool Build>
Walked walkBytes(const QByteArray &data, CardTable *table, QList<int> *damagedLines, ValuePool &pool,
                 QByteArray &scratch)
{
    constexpr QByteArrayView mcTag("<mc>");
    constexpr QByteArrayView artistTag("<artist>");
    LineReader in(data);
    Walked w;
    QByteArray lastEditionLine;
    LastValue lastPower, lastToughness, lastEdition, lastRarity;
    if (Build)
        table->deferNameIndex();
    while (!in.atEnd()) {
        bool block = false;
        while (!in.atEnd()) {
            if (findTag(in.next(), mcTag) >= 0) {
                block = true;
                break;
            }
        }
        if (!block)
            break;
        ++w.cards;
        if (!Build) {
            in.next();   // id
            in.next();   // name
            const QByteArray cost = cutValue(in.next(), "<cost>");
            if (cost.size() > MaxCostLength && text(cost).size() > MaxCostLength && damagedLines)
                damagedLines->append(in.lineNumber());
            for (int i = 0; i < 3; ++i)   // type, power, toughness
                in.next();
            lastEditionLine = in.next();
            in.next();   // rarity
            in.next();   // rules text
            if (findTag(in.next(), artistTag) >= 0)
                in.next();   // the price follows the artist
            continue;
        }
        // Built in place and moved into the table.
        TKaart k;
        k.Id = text(cutValue(in.next(), "<id>"));
        k.Name = pool.get(tagsRemoved(cutValue(in.next(), "<name>"), scratch));
        const QByteArray cost = cutValue(in.next(), "<cost>");
        qint32 costIndex = -1;
        if (cost.size() > MaxCostLength) {
            // No real cost comes near this; such a line is damage, and
            // drawing it would stall every repaint of the grids. (A cost's
            // characters are never more than its bytes.)
            k.Cost = text(cost);
            if (k.Cost.size() > MaxCostLength) {
                k.Cost.clear();
                if (damagedLines)
                    damagedLines->append(in.lineNumber());
            }
        } else {
            k.Cost = pool.get(cost, &costIndex);
        }
        k.CardType = pool.get(cutValue(in.next(), "<type>"));
        k.Power = lastPower.get(cutValue(in.next(), "<power>"), pool, scratch);
        k.Toughness = lastToughness.get(cutValue(in.next(), "<toughness>"), pool, scratch);
        k.Edition = lastEdition.get(cutValue(in.next(), "<edition>"), pool, scratch, true);
        k.Rarity = lastRarity.get(cutValue(in.next(), "<rarity>"), pool, scratch);
        k.OracleText = pool.get(tagsRemoved(cutOracle(in.next()), scratch));
        if (k.OracleText.size() < 2)
            k.OracleText.clear();
        QByteArray line = in.next();
        if (findTag(line, artistTag) >= 0) {
            k.Artist = pool.get(cutValue(line, "<artist>"));
            line = in.next();
        }
        k.DbPrice = pool.get(cutValue(line, "<dbprice>"));
        k.Color = pool.colorOf(k.Cost, costIndex);
        table->append(std::move(k));
    }
    if (!Build && w.cards > 0)
        w.lastEdition = RemoveXMLtags(cutValue(lastEditionLine, "<edition>"));
    return w;
}

int readBytesPooled(const QByteArray &data, CardTable &table, TKaart &current, QList<int> *damagedLines,
                    ValuePool &pool, QByteArray &scratch)
{
    const int added = walkBytes<true>(data, &table, damagedLines, pool, scratch).cards;
    if (added > 0) {
        // `current` gets a copy of the last card (its copy count stays the caller's).
        const qint32 count = current.Count;
        current = table.at(table.count());
        current.Count = count;
    }
    return added;
}

// The state kept while a catalogue is read file after file: shared values,
// and the buffers, whose memory is used again for every file instead of
// fresh pages each time.
struct Pass {
    ValuePool pool;
    QByteArray scratch;
    QByteArray bytes;
};

template <bool Build>
ReadResult readFileWith(const QString &path, CardTable *table, TKaart *current, Pass &pass)
{
    ReadResult r;
    QFile f(path);
    if (!f.exists())
        return r;
    r.found = true;
    const QString name = QFileInfo(path).fileName();
    // Only plain files: a link to a device or a pipe would be read for ever
    // or block the start.
    if (!QFileInfo(path).isFile()) {
        r.ok = false;
        r.error = QStringLiteral("Cannot read %1: not a plain file").arg(name);
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.ok = false;
        r.error = QStringLiteral("Cannot read %1: %2").arg(name, f.errorString());
        return r;
    }
    switch (BoundedRead::readAll(f, MaxFileSize, pass.bytes)) {
    case BoundedRead::Outcome::Read:
        break;
    case BoundedRead::Outcome::TooLarge:
        r.ok = false;
        r.error = QStringLiteral("Cannot read %1: larger than %2 MB, no set file is that large")
                      .arg(name).arg(MaxFileSize >> 20);
        return r;
    case BoundedRead::Outcome::Failed:
        r.ok = false;
        r.error = QStringLiteral("Cannot read %1: %2").arg(name, f.errorString());
        return r;
    }
    QList<int> damaged;
    if (Build) {
        r.cards = readBytesPooled(pass.bytes, *table, *current, &damaged, pass.pool, pass.scratch);
        if (r.cards > 0)
            r.lastEdition = current->Edition;
    } else {
        const Walked w = walkBytes<false>(pass.bytes, nullptr, &damaged, pass.pool, pass.scratch);
        r.cards = w.cards;
        r.lastEdition = QString::fromUtf8(w.lastEdition);
    }
    if (!damaged.isEmpty()) {
        QStringList lines;
        for (int n : damaged.mid(0, 5))
            lines << QString::number(n);
        r.warning = QStringLiteral("%1: damaged cost on line %2, read as no cost")
                        .arg(name, lines.join(QStringLiteral(", ")) + (damaged.size() > 5 ? QStringLiteral(" ...") : QString()));
    }
    return r;
}

template <bool Build>
std::vector<CatalogueEntry> walkCatalogue(const QString &magicDbDir, CardTable *table, TKaart *current,
                                          const std::function<void(const QString &)> &progress)
{
    // The program's card facts answer for the sets read here.
    CardFacts::Facts().setFolder(magicDbDir);
    std::vector<CatalogueEntry> out;
    Pass pass;   // one for the whole catalogue: reprints share across sets
    const QStringList &files = SetList::fileForms();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = magicDbDir + QLatin1Char('/') + files.at(i) + QStringLiteral(".xml");
        if (!QFileInfo::exists(path))
            continue;
        if (progress)
            progress(files.at(i));
        CatalogueEntry e{SetList::displayForms().at(i), files.at(i), readFileWith<Build>(path, table, current, pass)};
        out.push_back(std::move(e));
    }
    // Then every other set file of the folder, in release order. A set the
    // index does not know is named by its cards. Room for the cards the
    // index counts is made at once: growing step by step would move every
    // card read so far each time.
    const std::vector<CardFacts::SetInfo> others = CardFacts::otherSetFiles(magicDbDir);
    if (Build) {
        qint64 expected = table->count();
        for (const CardFacts::SetInfo &s : others)
            expected += s.cards;
        if (expected > table->count() && expected < (qint64(1) << 24))
            table->reserve(int(expected));
    }
    for (const CardFacts::SetInfo &s : others) {
        if (progress)
            progress(s.fileForm);
        CatalogueEntry e{s.displayForm, s.fileForm,
                         readFileWith<Build>(magicDbDir + QLatin1Char('/') + s.fileForm + QStringLiteral(".xml"),
                                             table, current, pass)};
        if (e.displayForm.isEmpty())
            e.displayForm = e.result.lastEdition.isEmpty() ? s.fileForm : e.result.lastEdition;
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

int readBytes(const QByteArray &data, CardTable &table, TKaart &current, QList<int> *damagedLines)
{
    Pass pass;
    return readBytesPooled(data, table, current, damagedLines, pass.pool, pass.scratch);
}

int countBytes(const QByteArray &data, QList<int> *damagedLines)
{
    Pass pass;
    return walkBytes<false>(data, nullptr, damagedLines, pass.pool, pass.scratch).cards;
}

ReadResult readFile(const QString &path, CardTable &table, TKaart &current)
{
    Pass pass;
    return readFileWith<true>(path, &table, &current, pass);
}

std::vector<CatalogueEntry> readCatalogue(const QString &magicDbDir, CardTable &table, TKaart &current,
                                          const std::function<void(const QString &)> &progress)
{
    return walkCatalogue<true>(magicDbDir, &table, &current, progress);
}

std::vector<CatalogueEntry> countCatalogue(const QString &magicDbDir)
{
    return walkCatalogue<false>(magicDbDir, nullptr, nullptr, {});
}

} // namespace SetFile
