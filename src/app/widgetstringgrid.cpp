/*
 * Implements StringGrid, a QTableView over its own StringGridModel, and CostCellDelegate, which
 * draws mana symbol pictures over one column. Grid rows are 1-based with row 0 as the header, so
 * grid row r is view row r - 1. Most of the state decides when rowClicked is sent. User moves of
 * the current row start the single-shot m_settle timer, while clicks, key releases and drag ends
 * announce at once. The m_quiet counter suppresses changes the program itself makes during resets,
 * layout changes, removals and setRow. Column widths are kept in m_widths across model resets.
 */
#include "app/widgetstringgrid.h"

#include "carddb/mana.h"
#include "carddb/manaimages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QVector<std::pair<int, QRect>> CostCellDelegate::iconRects(const QRect &cell, const QString &cost)
{
    QVector<std::pair<int, QRect>> out;
    // A 2 px margin sits above and below, so each symbol is an h × h square. A 22 px row gives h =
    // 18, with symbols at left + 2, left + 20, left + 38.
    const int h = cell.height() - 4;
    if (h <= 0)
        return out;
    // n counts every symbol, pictured or not, so a symbol without a picture leaves a gap of its
    // width.
    int n = 0;
    for (const QString &symbol : Mana::splitCost(cost)) {
        ++n;
        const int index = Mana::Convert(symbol);
        // Indices at or above Mana::NoPicture have no picture and get no square.
        if (index < Mana::NoPicture)
            out.append({index, QRect(cell.left() + 2 + h * (n - 1), cell.top() + 2, h, h)});
    }
    return out;
}

void CostCellDelegate::paintCost(QPainter *p, const QRect &cell, const QString &cost)
{
    // With an empty cost the painter is not even saved.
    if (cost.isEmpty())
        return;
    const QVector<QImage> &images = Images();
    p->save();
    // IntersectClip keeps any clip already set; symbols reaching past the cell's width are cut
    // off.
    p->setClipRect(cell, Qt::IntersectClip);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const auto &[index, r] : iconRects(cell, cost)) {
        // Squares run left to right, so once one starts beyond the right edge, every later one
        // does too.
        if (r.left() > cell.right())
            break;
        // An index beyond the loaded pictures, or a null image, draws nothing.
        if (index < images.size() && !images[index].isNull())
            p->drawImage(r, images[index]);
    }
    p->restore();
}

void CostCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base paints text and selection first, and the symbols are drawn over them.
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != m_col || !m_costOf)
        return;
    // The view row is 0-based; the callback takes the 1-based grid row.
    paintCost(painter, option.rect, m_costOf(index.row() + 1));
}

StringGrid::StringGrid(QWidget *parent)
    : QTableView(parent), m_model(new StringGridModel(this)), m_delegate(new CostCellDelegate(this))
{
    QTableView::setModel(m_model);
    setItemDelegate(m_delegate);

    // Rows the user reaches without a click (dragging, typing) are announced
    // once they settle, so the card shown follows every way of choosing a
    // row without one showing per row passed.
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    // While an arrow key is held the timeout does nothing; the key's release announces instead.
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (!m_keyHeld)
            announceRow();
    });
    // Each user-made change restarts the single-shot timer, so only a row that stays current for
    // SettleMs is announced.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_quiet == 0)
            m_settle.start();
    });
    // The program's own changes of the current row are not the user's.
    auto quiet = [this] { ++m_quiet; };
    // Clamped at 0, so an end signal without a matching start cannot make the counter negative.
    auto loud = [this] { m_quiet = std::max(0, m_quiet - 1); };
    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, quiet);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, loud);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, quiet);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, loud);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView *vh = verticalHeader();
    vh->hide();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setMinimumSectionSize(4);
    vh->setDefaultSectionSize(22);

    QHeaderView *hh = horizontalHeader();
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setSectionsClickable(true);
    hh->setHighlightSections(false);
    hh->setStretchLastSection(false);
    hh->setMinimumSectionSize(0);
    hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A double click on a column border fits the column to its contents
    // (QTableView does that for interactive sections).
    connect(hh, &QHeaderView::sectionClicked, this, [this](int col) { emit headerClicked(col); });

    // Resets (new lists, new sizes) keep the current row number, as far as
    // the new list reaches.
    // Columns that come back get the width they had (or were designed with).
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Stays quiet through the whole reset; the modelReset handler undoes this.
        ++m_quiet;
        const QModelIndex cur = currentIndex();
        // Saved as a 1-based grid row; with no current index, row 1.
        m_savedRow = cur.isValid() ? cur.row() + 1 : 1;
        m_colsBefore = horizontalHeader()->count();
        rememberWidths();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Only columns added by the reset get a width, either the remembered one or 64 px. With 3
        // columns before and 5 after, only columns 3 and 4 are set.
        for (int c = m_colsBefore; c < ColCount(); ++c)
            setColumnWidth(c, m_widths.value(c, 64));
        // A new list: the old sort arrow no longer tells its order.
        horizontalHeader()->setSortIndicatorShown(false);
        // setRow clamps to the new list. A saved row of 40 with RowCount() 10 lands on row 9.
        setRow(m_savedRow);
        m_quiet = std::max(0, m_quiet - 1);
    });

    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xf3, 0xf5, 0xf8));
    pal.setColor(QPalette::Text, QColor(0x1a, 0x1a, 0x1a));
    pal.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xb5));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    setAlternatingRowColors(true);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: #d9dde3; border: 1px solid #3a3d44; }"
        "QHeaderView::section { background: #e9ecf0; color: #202124; padding: 2px 4px;"
        " border: none; border-right: 1px solid #c9ced6; border-bottom: 1px solid #b8bec8; }"));
}

void StringGrid::setColCount(int cols)
{
    m_model->setColCount(cols);
}

void StringGrid::rememberWidths()
{
    const int n = horizontalHeader()->count();
    // The list only grows, so widths of columns that disappear survive until they return.
    if (m_widths.size() < n)
        m_widths.resize(n);
    for (int c = 0; c < n; ++c)
        m_widths[c] = columnWidth(c);
}

int StringGrid::Row() const
{
    // RowCount() includes the header, so 1 or less means there are no card rows.
    if (RowCount() <= 1)
        return 0;
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.row() + 1 : 1;
}

void StringGrid::setRow(int row)
{
    if (RowCount() <= 1)
        return;
    row = std::clamp(row, 1, RowCount() - 1);
    const QModelIndex cur = currentIndex();
    // With no current column this uses column 1, or 0 when there is a single column. With no
    // columns, -1 becomes 0 through std::max below.
    const int col = cur.isValid() ? cur.column() : std::min(1, ColCount() - 1);
    const QModelIndex i = m_model->index(row - 1, std::max(col, 0));
    // setCurrentIndex emits currentRowChanged during the call, and the raised counter keeps that
    // from starting the settle timer.
    ++m_quiet;
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    --m_quiet;
}

void StringGrid::announceRow()
{
    // Stopping the timer keeps a pending timeout from announcing the same row a second time.
    m_settle.stop();
    if (Row() > 0)
        emit rowClicked(Row());
}

void StringGrid::setColWidths(const QList<int> &widths)
{
    if (m_widths.size() < widths.size())
        m_widths.resize(widths.size());
    // Widths for columns not present yet are only stored; the modelReset handler applies them when
    // those columns appear.
    for (int c = 0; c < widths.size(); ++c) {
        m_widths[c] = widths[c];
        if (c < horizontalHeader()->count())
            setColumnWidth(c, widths[c]);
    }
}

void StringGrid::setHeaders(const QStringList &titles)
{
    // Titles beyond ColCount() are ignored.
    for (int c = 0; c < titles.size() && c < ColCount(); ++c)
        setCell(c, 0, titles[c]);
}

void StringGrid::sortColumn(int col)
{
    m_model->sortByColumn(col, m_order);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(col, m_order);
    // The direction flips after every sort, whatever the column: the first click sorts ascending,
    // the next descending.
    m_order = (m_order == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void StringGrid::setRowHeight(int px)
{
    // The 4 px floor matches the vertical header's minimum section size.
    verticalHeader()->setDefaultSectionSize(std::max(px, 4));
}

int StringGrid::rowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void StringGrid::setGridFont(const QFont &f)
{
    setFont(f);
    horizontalHeader()->setFont(f);
}

void StringGrid::setCostColumn(int col, CostCellDelegate::CostOfRow costOf)
{
    m_delegate->setCostColumn(col, std::move(costOf));
    viewport()->update();
}

static bool isStepKey(int key)
{
    switch (key) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Home: case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

void StringGrid::mousePressEvent(QMouseEvent *e)
{
    m_keyHeld = false;
    QTableView::mousePressEvent(e);
    // Checked after the base press has moved the current row, so the announced row is the clicked
    // one. Presses on empty space announce nothing.
    if ((e->button() == Qt::LeftButton || e->button() == Qt::RightButton) && indexAt(e->position().toPoint()).isValid())
        announceRow();
}

void StringGrid::mouseReleaseEvent(QMouseEvent *e)
{
    QTableView::mouseReleaseEvent(e);
    // The end of a drag shows the row it ended on without waiting.
    if (m_settle.isActive())
        announceRow();
}

void StringGrid::keyPressEvent(QKeyEvent *e)
{
    // Only repeats mark the key as held; a single step starts the timer and is announced on
    // release.
    if (isStepKey(e->key()) && e->isAutoRepeat())
        m_keyHeld = true;
    QTableView::keyPressEvent(e);
}

void StringGrid::keyReleaseEvent(QKeyEvent *e)
{
    QTableView::keyReleaseEvent(e);
    // Auto-repeat releases arrive between repeats and are ignored; only the real release
    // announces.
    if (isStepKey(e->key()) && !e->isAutoRepeat()) {
        m_keyHeld = false;
        announceRow();
    }
}

void StringGrid::focusOutEvent(QFocusEvent *e)
{
    // A key released elsewhere must not leave the grid waiting for it.
    m_keyHeld = false;
    QTableView::focusOutEvent(e);
    // A row still settling is announced now instead of after the delay.
    if (m_settle.isActive())
        announceRow();
}
