#pragma once
// The cells of a string grid: text only, stored in one contiguous block,
// row 0 being the header row. Shared by every card grid of the program.
//
// Rows are counted the way the windows count them: row 0 holds the column
// titles, card rows are 1 .. RowCount() - 1. Qt's own row numbers (used by
// the view) are one lower: Qt row r is grid row r + 1.

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

// Where the card rows of a grid can take their text from instead of stored
// cells: a table whose entries (1-based, the rows' rowEntry) answer a text
// per column. A grid of 120,000 catalogue cards then holds one integer a row
// instead of eleven strings, and a sort reorders those integers.
class GridRowSource {
public:
    virtual ~GridRowSource() = default;
    // The text of column `col` of entry `entry`; an empty string for an entry
    // or a column the source does not have. The reference stays valid until
    // the table behind the source changes.
    virtual const QString &text(int entry, int col) const = 0;
    // Sort keys of column `col` for every entry: ranks[entry] orders the
    // entries as their texts compare case-insensitively (Unicode case
    // folding), equal texts having equal ranks; `ranks` (entries + 1 values,
    // index 0 unused) and `rankCount` (ranks are 0 .. rankCount - 1) are
    // filled. False when the source keeps no such keys.
    virtual bool sortRanks(int col, const std::vector<int> *&ranks, int &rankCount) const
    {
        Q_UNUSED(col);
        Q_UNUSED(ranks);
        Q_UNUSED(rankCount);
        return false;
    }
    // Entries the source has (1 .. entryCount()).
    virtual int entryCount() const = 0;
};

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject *parent = nullptr);

    // Grid rows including the header row (never below 1).
    int RowCount() const { return m_rows; }
    // Rows past the new count are dropped; new rows are empty.
    void setRowCount(int rows);
    int ColCount() const { return m_cols; }
    // Keeps the text of the columns that remain.
    void setColCount(int cols);

    // Text of a cell; empty outside the grid.
    QString cell(int col, int row) const;
    // The same for a cell inside the grid, without a copy.
    const QString &cellRef(int col, int row) const
    {
        return (m_stored || row == 0) ? m_cells[size_t(row) * size_t(m_cols) + size_t(col)]
                                      : m_source->text(m_entries[row], col);
    }
    // Writes a cell; writes outside the grid are ignored. A card row of a
    // grid whose rows show their source's entries keeps what is written: the
    // grid then stores the cells of all its rows (as a grid without source
    // does) until its card rows are dropped (setRowCount(1)).
    void setCell(int col, int row, const QString &text);

    // The source the card rows read their text from (the grid owns it), or
    // none: every cell is then stored. Rows already there keep their text.
    void setRowSource(std::unique_ptr<GridRowSource> source);
    GridRowSource *rowSource() const { return m_source.get(); }
    // True while the card rows keep cells of their own rather than reading
    // them from the source.
    bool storesCells() const { return m_stored; }
    // Card rows from `firstRow` on show the entries `entries` of the source
    // (their rowEntry), one row each; the grid must have those rows.
    void setRowEntries(int firstRow, const std::vector<int> &entries);
    // The source's texts changed (as a whole): views are told.
    void rowSourceChanged();

    // The entry kept beside each card row: one integer of the window's
    // choosing, normally the 1-based index of the row's card in the table the
    // row was written from (the catalogue `Kaarten` for the database grid).
    // Several cards can share one Id (the halves of split and flip cards), so
    // the text of a row does not always tell which card it shows; the entry
    // does. It travels with its row through sortByColumn() and deleteRow();
    // rows added by setRowCount() start at 0, which means "no entry". Setting
    // it sends no signal while cells are stored; on a grid that reads its
    // rows from a source it changes the row's text, and views are told.
    // Row 0 (the header) has none.
    int rowEntry(int row) const;
    void setRowEntry(int row, int entry);
    // The first card row (1 ..) whose entry is `entry`, 0 when there is none.
    int rowOfEntry(int entry) const;

    // Removes card row `row` (1 .. RowCount() - 1).
    void deleteRow(int row);

    // Sorts the card rows by the text of `col`, compared case-insensitively
    // (Unicode case folding). Rows with equal keys keep their order.
    void sortByColumn(int col, Qt::SortOrder order);

    // Ranks the texts textOf(0 .. n - 1) as sortByColumn() compares them:
    // rankOf[i] is the rank of text i; equal texts (ignoring case) share a
    // rank. Returns the number of ranks. The references textOf gives must
    // stay valid until rankTexts returns: all of them are taken first, and
    // the texts read afterwards.
    static int rankTexts(int n, const std::function<const QString &(int)> &textOf, std::vector<int> &rankOf);

    // Bulk filling: between beginUpdate() and endUpdate() cell and size
    // changes send no signals; endUpdate() tells the views once.
    void beginUpdate();
    void endUpdate();
    bool updating() const { return m_updating > 0; }

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void beginChange();
    void endChange();
    // Stores the cells of every row, read from the source.
    void storeCells();
    // perm[to] = from over the card rows (0-based): the rows sorted by `col`.
    std::vector<int> sortedOrder(int col, Qt::SortOrder order) const;

    int m_rows = 1;
    int m_cols = 0;
    // Row-major: m_rows * m_cols cells while m_stored, else the header row's.
    QVector<QString> m_cells;
    QVector<int> m_entries;     // one per row, m_rows entries (row 0 unused)
    std::unique_ptr<GridRowSource> m_source;
    bool m_stored = true;       // no source, or cells written into card rows
    int m_updating = 0;
};
