#include "app/stringgridmodel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

StringGridModel::StringGridModel(QObject *parent) : QAbstractTableModel(parent), m_entries(1, 0) {}

void StringGridModel::beginChange()
{
    if (!m_updating)
        beginResetModel();
}

void StringGridModel::endChange()
{
    if (!m_updating)
        endResetModel();
}

void StringGridModel::beginUpdate()
{
    if (m_updating++ == 0)
        beginResetModel();
}

void StringGridModel::endUpdate()
{
    if (m_updating > 0 && --m_updating == 0)
        endResetModel();
}

void StringGridModel::setRowCount(int rows)
{
    rows = std::max(rows, 1);
    if (rows == m_rows)
        return;
    beginChange();
    m_rows = rows;
    // Without card rows nothing written into them is left: rows read their
    // source again.
    if (m_source && m_rows == 1)
        m_stored = false;
    m_cells.resize(qsizetype(m_stored ? m_rows : 1) * m_cols);
    m_entries.resize(m_rows);   // new rows start at 0: no entry
    // A grid sized for the whole catalogue and then cut to the rows listed
    // gives the room back (24 bytes a cell: 35 MB at 120,000 rows).
    if (m_cells.capacity() > 4096 && m_cells.size() < m_cells.capacity() / 2)
        m_cells.squeeze();
    if (m_entries.capacity() > 4096 && m_entries.size() < m_entries.capacity() / 2)
        m_entries.squeeze();
    endChange();
}

void StringGridModel::setColCount(int cols)
{
    cols = std::max(cols, 0);
    if (cols == m_cols)
        return;
    beginChange();
    const int cellRows = m_stored ? m_rows : 1;
    QVector<QString> cells(qsizetype(cellRows) * cols);
    const int keep = std::min(cols, m_cols);
    for (int r = 0; r < cellRows; ++r)
        for (int c = 0; c < keep; ++c)
            cells[qsizetype(r) * cols + c] = std::move(m_cells[qsizetype(r) * m_cols + c]);
    m_cells = std::move(cells);
    m_cols = cols;
    endChange();
}

QString StringGridModel::cell(int col, int row) const
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return QString();
    return cellRef(col, row);
}

void StringGridModel::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return;
    if (row > 0 && !m_stored)
        storeCells();
    m_cells[qsizetype(row) * m_cols + col] = text;
    if (m_updating)
        return;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

void StringGridModel::storeCells()
{
    if (m_stored)
        return;
    QVector<QString> cells(qsizetype(m_rows) * m_cols);
    for (int c = 0; c < m_cols; ++c)
        cells[c] = std::move(m_cells[c]);
    for (int r = 1; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            cells[qsizetype(r) * m_cols + c] = m_source->text(m_entries[r], c);
    m_cells = std::move(cells);
    m_stored = true;
}

void StringGridModel::setRowSource(std::unique_ptr<GridRowSource> source)
{
    // Rows listed from the old source keep their text.
    if (m_source && !m_stored && m_rows > 1)
        storeCells();
    m_source = std::move(source);
    if (!m_source)
        m_stored = true;
    else if (m_rows == 1)
        m_stored = false;
}

void StringGridModel::setRowEntries(int firstRow, const std::vector<int> &entries)
{
    if (firstRow < 1 || entries.empty())
        return;
    const int last = std::min(m_rows - 1, firstRow + int(entries.size()) - 1);
    if (last < firstRow)
        return;
    for (int r = firstRow; r <= last; ++r) {
        const int e = entries[size_t(r - firstRow)];
        m_entries[r] = e;
        if (m_stored && m_source)
            for (int c = 0; c < m_cols; ++c)
                m_cells[qsizetype(r) * m_cols + c] = m_source->text(e, c);
    }
    if (!m_updating && m_cols > 0 && (m_source || !m_stored))
        emit dataChanged(index(firstRow - 1, 0), index(last - 1, m_cols - 1), {Qt::DisplayRole});
}

void StringGridModel::rowSourceChanged()
{
    if (!m_updating && !m_stored && m_rows > 1 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 2, m_cols - 1), {Qt::DisplayRole});
}

int StringGridModel::rowEntry(int row) const
{
    return (row >= 1 && row < m_rows) ? m_entries[row] : 0;
}

void StringGridModel::setRowEntry(int row, int entry)
{
    if (row < 1 || row >= m_rows)
        return;
    m_entries[row] = entry;
    // A row that reads its source now shows another entry.
    if (!m_stored && !m_updating && m_cols > 0)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1), {Qt::DisplayRole});
}

int StringGridModel::rowOfEntry(int entry) const
{
    for (int r = 1; r < m_rows; ++r)
        if (m_entries[r] == entry)
            return r;
    return 0;
}

void StringGridModel::deleteRow(int row)
{
    if (row < 1 || row >= m_rows)
        return;
    if (!m_updating)
        beginRemoveRows(QModelIndex(), row - 1, row - 1);
    if (m_stored) {
        const auto first = m_cells.begin() + qsizetype(row) * m_cols;
        m_cells.erase(first, first + m_cols);
    }
    m_entries.removeAt(row);
    --m_rows;
    if (m_source && m_rows == 1 && m_stored) {
        m_stored = false;
        m_cells.resize(m_cols);
    }
    if (!m_updating)
        endRemoveRows();
}

namespace {

// The distinct strings among many texts, told apart by their data block:
// texts read from the set files share one string per value (a name printed
// in many sets), so most texts are found here without looking at their
// characters. Open addressing over a power-of-two table of slots.
class DistinctStrings {
public:
    // The number of the string `text` is, numbering new ones from 0 in the
    // order they come; `fresh` tells whether it came for the first time.
    int find(const QString &text, bool &fresh)
    {
        if (m_used * 2 >= m_slots.size())
            grow();
        const QChar *data = text.constData();
        const qsizetype size = text.size();
        if (size > INT_MAX) {   // not kept: such a text is simply taken as new
            fresh = true;
            return int(m_used++);
        }
        const size_t mask = m_slots.size() - 1;
        for (size_t i = slotOf(data, size);; i = (i + 1) & mask) {
            Slot &s = m_slots[i];
            if (s.key < 0) {
                s = Slot{data, int(size), int(m_used++)};
                fresh = true;
                return s.key;
            }
            if (s.data == data && s.size == size) {
                fresh = false;
                return s.key;
            }
        }
    }
    // Asks the processor to fetch the slot where `text` will be looked for.
    void prefetch(const QString &text) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[slotOf(text.constData(), text.size())]);
    }

private:
    struct Slot {
        const QChar *data = nullptr;
        int size = 0;
        int key = -1;   // -1: empty
    };
    // The top bits of a multiplicative hash: they depend on every bit of
    // the address, whose low bits are the same for every block.
    size_t slotOf(const QChar *data, qsizetype size) const
    {
        const quint64 h = (quint64(quintptr(data)) ^ (quint64(size) << 47)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> m_shift);
    }
    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? size_t(1024) : m_slots.size() * 2);
        old.swap(m_slots);
        m_shift = m_slots.size() == 1024 ? 54 : m_shift - 1;
        const size_t mask = m_slots.size() - 1;
        for (const Slot &s : old) {
            if (s.key < 0)
                continue;
            size_t i = slotOf(s.data, s.size);
            while (m_slots[i].key >= 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
    int m_shift = 64;   // 64 - log2 of the slot count
};

// A distinct string met while ranking: where it is, and its characters.
struct Distinct {
    const QString *text;
    const char16_t *chars;
    qsizetype size;
};

// The case folding of single characters outside ASCII, looked up once per
// character and kept. QString::toCaseFolded() folds each character on its
// own, so a text folds as its characters do; surrogates are left to it.
class CharFolds {
public:
    // The folded character, or -1 when `c` does not fold to one character
    // of its own (a surrogate, or a folding into several characters).
    int fold(char16_t c)
    {
        auto &page = m_pages[c >> 8];
        if (!page) {
            page = std::make_unique<std::array<int, 256>>();
            page->fill(Unknown);
        }
        int &f = (*page)[c & 0xFF];
        if (f == Unknown) {
            const QString one = QString(QChar(c)).toCaseFolded();
            f = (QChar::isSurrogate(c) || one.size() != 1) ? -1 : int(one.at(0).unicode());
        }
        return f;
    }

private:
    static constexpr int Unknown = -2;
    std::array<std::unique_ptr<std::array<int, 256>>, 256> m_pages;
};

// Case-folded texts one after another in one block: text k is
// chars[start[k] .. start[k + 1]).
struct FoldedTexts {
    std::vector<char16_t> chars;
    std::vector<size_t> start{0};
    CharFolds others;

    void append(const Distinct &d)
    {
        const char16_t *p = d.chars;
        const qsizetype n = d.size;
        const size_t at = chars.size();
        chars.resize(at + size_t(n));
        char16_t *out = chars.data() + at;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t c = p[i];
            if (c < 0x80) {   // folding changes no ASCII character but A..Z
                out[i] = char16_t(unsigned(c - u'A') < 26u ? c + 32 : c);
                continue;
            }
            const int f = others.fold(c);
            if (f < 0)
                break;
            out[i] = char16_t(f);
        }
        if (i < n) {
            const QString folded = d.text->toCaseFolded();
            chars.resize(at);
            const auto *f = reinterpret_cast<const char16_t *>(folded.constData());
            chars.insert(chars.end(), f, f + folded.size());
        }
        start.push_back(chars.size());
    }
    size_t size() const { return start.size() - 1; }
    size_t length(int k) const { return start[size_t(k) + 1] - start[size_t(k)]; }
    bool equal(int a, int b) const
    {
        const size_t n = length(a);
        return n == length(b)
            && std::equal(chars.begin() + qptrdiff(start[size_t(a)]), chars.begin() + qptrdiff(start[size_t(a)] + n),
                          chars.begin() + qptrdiff(start[size_t(b)]));
    }
};

// One text while the folded texts are sorted: four of its characters,
// packed into one integer from the first on, 0 past the end of the text. A
// text that ends within them sorts before the longer texts it begins, as
// `used` tells them apart where the characters do not (a text may hold
// U+0000).
struct SortItem {
    quint64 chunk;
    quint32 used;   // how many of the four characters the text has
    int text;
    bool sameKey(const SortItem &o) const { return chunk == o.chunk && used == o.used; }
    bool operator<(const SortItem &o) const { return chunk != o.chunk ? chunk < o.chunk : used < o.used; }
};

// Sorts items[first, last) by (chunk, used). Long runs go by a radix sort of
// the key's bytes, least significant first, each pass stable; passes where
// every item has the same byte (the high bytes of ASCII characters) are
// skipped. Short runs by comparison.
void sortItems(std::vector<SortItem> &items, std::vector<SortItem> &spare, size_t first, size_t last)
{
    const size_t n = last - first;
    if (n < 256) {
        std::sort(items.begin() + qptrdiff(first), items.begin() + qptrdiff(last));
        return;
    }
    // Digit 0 is `used`, digits 1 .. 8 the bytes of the chunk from the
    // lowest.
    constexpr int Digits = 9;
    auto digit = [](const SortItem &it, int d) -> unsigned {
        return d == 0 ? it.used : unsigned(it.chunk >> (8 * (d - 1))) & 0xFF;
    };
    std::vector<std::array<quint32, 256>> count(Digits);
    for (auto &c : count)
        c.fill(0);
    for (size_t j = first; j < last; ++j)
        for (int d = 0; d < Digits; ++d)
            ++count[size_t(d)][digit(items[j], d)];
    if (spare.size() < items.size())
        spare.resize(items.size());
    SortItem *from = items.data() + first;
    SortItem *to = spare.data() + first;
    for (int d = 0; d < Digits; ++d) {
        std::array<quint32, 256> &c = count[size_t(d)];
        if (c[digit(*from, d)] == n)
            continue;   // one value: nothing moves
        quint32 at = 0;
        for (quint32 &k : c) {
            const quint32 here = k;
            k = at;
            at += here;
        }
        for (size_t j = 0; j < n; ++j)
            to[c[digit(from[j], d)]++] = from[j];
        std::swap(from, to);
    }
    if (from != items.data() + first)
        std::copy(from, from + n, items.data() + first);
}

// Sorts the folded texts into the order of QString::compare (UTF-16 code
// units, a text before the longer texts it begins): by their first four
// characters, then each run that agrees on those by the next four, and so
// on. Only the characters that tell texts apart are read.
std::vector<int> sortFolded(const FoldedTexts &texts)
{
    constexpr size_t Chunk = 4;   // characters a pass sorts by
    std::vector<SortItem> items(texts.size()), spare;
    for (size_t k = 0; k < items.size(); ++k)
        items[k].text = int(k);
    // Runs still to sort: [first, last) agree on their first `depth` characters.
    struct Run {
        size_t first, last, depth;
    };
    std::vector<Run> runs;
    if (items.size() > 1)
        runs.push_back({0, items.size(), 0});
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        bool allSame = true;
        for (size_t j = run.first; j < run.last; ++j) {
            SortItem &it = items[j];
            const size_t left = texts.length(it.text) - run.depth;
            const char16_t *c = texts.chars.data() + texts.start[size_t(it.text)] + run.depth;
            it.used = quint32(std::min(left, Chunk));
            quint64 chunk = 0;
            for (quint32 u = 0; u < Chunk; ++u)
                chunk = (chunk << 16) | (u < it.used ? c[u] : 0);
            it.chunk = chunk;
            allSame = allSame && it.sameKey(items[run.first]);
        }
        // Texts that agree on these characters too (a long common start)
        // need no sort: on to the next ones.
        if (!allSame)
            sortItems(items, spare, run.first, run.last);
        // A text that ended here (used < Chunk) equals every other text of
        // its run; runs of whole chunks go on with the next characters.
        for (size_t j = run.first; j < run.last;) {
            size_t end = j + 1;
            while (end < run.last && items[end].sameKey(items[j]))
                ++end;
            if (end - j > 1 && items[j].used == Chunk)
                runs.push_back({j, end, run.depth + Chunk});
            j = end;
        }
    }
    std::vector<int> order(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        order[k] = items[k].text;
    return order;
}

} // namespace

int StringGridModel::rankTexts(int n, const std::function<const QString &(int)> &textOf, std::vector<int> &rankOf)
{
    // Comparing case-folded texts exactly is the same as comparing the texts
    // case-insensitively. Each distinct string is folded once, and only the
    // distinct folded texts are sorted; equal ones (the same text in two
    // strings, or texts that differ only in letter case) share a rank.
    rankOf.resize(size_t(std::max(n, 0)));
    if (n <= 0)
        return 0;
    // Where the texts are: no text is read yet. They mostly live in the rows
    // of a large table, one cache line apart or more, and their characters
    // anywhere: each pass below asks for what it reads a few texts ahead, so
    // that those loads overlap instead of waiting on one another.
    std::vector<const QString *> texts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        texts[size_t(i)] = &textOf(i);
    constexpr int Ahead = 32;
    // The distinct strings, by their data blocks.
    DistinctStrings distinct;
    std::vector<Distinct> firsts;
    for (int i = 0; i < n; ++i) {
        if (i + Ahead < n)
            __builtin_prefetch(texts[size_t(i + Ahead)]);
        if (i + Ahead / 2 < n)
            distinct.prefetch(*texts[size_t(i + Ahead / 2)]);
        const QString &text = *texts[size_t(i)];
        bool fresh = false;
        rankOf[size_t(i)] = distinct.find(text, fresh);
        if (fresh)
            firsts.push_back({&text, reinterpret_cast<const char16_t *>(text.constData()), text.size()});
    }
    // Their characters, folded.
    FoldedTexts folded;
    for (size_t k = 0; k < firsts.size(); ++k) {
        if (k + Ahead / 4 < firsts.size())
            __builtin_prefetch(firsts[k + Ahead / 4].chars);
        folded.append(firsts[k]);
    }
    const std::vector<int> order = sortFolded(folded);
    std::vector<int> rank(folded.size());
    int ranks = 0;
    for (size_t j = 0; j < order.size(); ++j) {
        if (j > 0 && !folded.equal(order[j - 1], order[j]))
            ++ranks;
        rank[size_t(order[j])] = ranks;
    }
    for (int &r : rankOf)
        r = rank[size_t(r)];
    return ranks + 1;
}

std::vector<int> StringGridModel::sortedOrder(int col, Qt::SortOrder order) const
{
    const int n = m_rows - 1;
    std::vector<int> rowRank;
    int ranks = 0;
    const std::vector<int> *entryRank = nullptr;
    // A source's keys cover all its entries: worth it when the rows are a
    // good part of them (listing every set); a few rows are ranked here.
    if (!m_stored && qint64(n) * 4 >= m_source->entryCount() && m_source->sortRanks(col, entryRank, ranks)) {
        const int entries = int(entryRank->size()) - 1;
        rowRank.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const int e = m_entries[i + 1];
            rowRank[size_t(i)] = (*entryRank)[size_t(e >= 1 && e <= entries ? e : 0)];
        }
    } else {
        ranks = rankTexts(n, [&](int i) -> const QString & { return cellRef(col, i + 1); }, rowRank);
    }
    // A stable counting sort by rank (descending: by reversed rank, so equal
    // keys keep their order as well).
    std::vector<int> start(size_t(ranks) + 1, 0);
    auto rankOfRow = [&](int i) {
        const int r = rowRank[size_t(i)];
        return order == Qt::AscendingOrder ? r : ranks - 1 - r;
    };
    for (int i = 0; i < n; ++i)
        ++start[size_t(rankOfRow(i)) + 1];
    for (int r = 0; r < ranks; ++r)
        start[size_t(r) + 1] += start[size_t(r)];
    std::vector<int> perm(static_cast<size_t>(n));   // perm[to] = from
    for (int i = 0; i < n; ++i)
        perm[size_t(start[size_t(rankOfRow(i))]++)] = i;
    return perm;
}

void StringGridModel::sortByColumn(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= m_cols || m_rows <= 2)
        return;
    const int n = m_rows - 1;
    const std::vector<int> perm = sortedOrder(col, order);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newPos(static_cast<size_t>(n));
    for (int to = 0; to < n; ++to)
        newPos[size_t(perm[size_t(to)])] = to;
    if (!m_stored) {
        // Rows that read their source move as their entries.
        QVector<int> entries(m_rows, 0);
        for (int to = 0; to < n; ++to)
            entries[to + 1] = m_entries[perm[size_t(to)] + 1];
        m_entries = std::move(entries);
    } else {
        // The rows move in place, cycle by cycle: no second block of cells.
        std::vector<bool> placed(static_cast<size_t>(n), false);
        QString *cells = m_cells.data() + m_cols;   // card row 1
        QVector<QString> held(m_cols);
        for (int startRow = 0; startRow < n; ++startRow) {
            if (placed[size_t(startRow)] || perm[size_t(startRow)] == startRow) {
                placed[size_t(startRow)] = true;
                continue;
            }
            for (int c = 0; c < m_cols; ++c)
                held[c] = std::move(cells[qsizetype(startRow) * m_cols + c]);
            const int heldEntry = m_entries[startRow + 1];
            int to = startRow;
            for (;;) {
                placed[size_t(to)] = true;
                const int from = perm[size_t(to)];
                if (from == startRow) {
                    for (int c = 0; c < m_cols; ++c)
                        cells[qsizetype(to) * m_cols + c] = std::move(held[c]);
                    m_entries[to + 1] = heldEntry;
                    break;
                }
                for (int c = 0; c < m_cols; ++c)
                    cells[qsizetype(to) * m_cols + c] = std::move(cells[qsizetype(from) * m_cols + c]);
                m_entries[to + 1] = m_entries[from + 1];
                to = from;
            }
        }
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after << (i.isValid() ? index(newPos[size_t(i.row())], i.column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows - 1;
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const int row = index.row() + 1;
    if (row >= m_rows || index.column() >= m_cols)
        return QVariant();
    return cellRef(index.column(), row);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_cols)
        return cellRef(section, 0);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}
