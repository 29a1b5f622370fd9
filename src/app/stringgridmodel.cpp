#include "app/stringgridmodel.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <numeric>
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

int StringGridModel::rankTexts(int n, const std::function<const QString &(int)> &textOf, std::vector<int> &rankOf)
{
    // Texts mostly share their strings with the table they come from (a
    // name printed in many sets is one string), so each distinct string is
    // folded once and the distinct keys are sorted. Comparing folded text
    // exactly is the same as a case-insensitive comparison, without folding
    // on every comparison.
    struct Seen {
        const void *data;
        qsizetype size;
        bool operator==(const Seen &o) const { return data == o.data && size == o.size; }
    };
    struct SeenHash {
        size_t operator()(const Seen &s) const
        {
            return std::hash<const void *>()(s.data) ^ (size_t(s.size) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Seen, int, SeenHash> seen;
    seen.reserve(1024);
    std::vector<QString> folded;
    std::vector<int> keyOf(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QString &text = textOf(i);
        const auto [it, fresh] = seen.try_emplace(Seen{text.constData(), text.size()}, int(folded.size()));
        if (fresh)
            folded.push_back(text.toCaseFolded());
        keyOf[size_t(i)] = it->second;
    }
    std::vector<int> byKey(folded.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return QString::compare(folded[size_t(a)], folded[size_t(b)]) < 0; });
    // Equal folded keys (the same text in two strings, or texts that differ
    // only in letter case) get one rank.
    std::vector<int> rank(folded.size());
    int ranks = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        if (i > 0 && QString::compare(folded[size_t(byKey[i - 1])], folded[size_t(byKey[i])]) != 0)
            ++ranks;
        rank[size_t(byKey[i])] = ranks;
    }
    rankOf.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        rankOf[size_t(i)] = rank[size_t(keyOf[size_t(i)])];
    return n > 0 ? ranks + 1 : 0;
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
