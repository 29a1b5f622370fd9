/*
 * The collection window keeps a tree of collections on the left and a grid of the chosen view's
 * cards on the right, with a search box above the grid. Each collection node has a "Color"
 * subtree, and a "Sets" subtree when it is the loaded one. Choosing a node runs TreeView1Click: it
 * loads that node's collection through the store when it is not the loaded one, then lists the
 * node's view with buildView. Additions and deletions go through the store first, and
 * showOutsideChange rebuilds the view when the store found the file changed elsewhere. A file
 * watcher and a short single-shot timer call followCollectionFiles to bring the tree and the grid
 * in line with files changed by other programs; m_inClick and m_renaming hold that off while a
 * click or a rename is under way.
 */
#include "collections/formcollectie.h"

#include "app/form1.h"
#include "app/forms.h"
#include "app/widgetnavigation.h"
#include "app/widgetstringgrid.h"
#include "carddb/price.h"
#include "collections/collectionfile.h"
#include "collections/formeditcard.h"
#include "details/formfetchpictures.h"
#include "update/download.h"

#include <QAbstractItemDelegate>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QHeaderView>
#include <QResizeEvent>

using CollectionStore::View;

namespace {

// The children of every collection node's "Color" node, in this order; the node text is what
// CollectionStore::viewOf receives for a level-2 node.
const char *const kColours[] = {"Black", "Blue", "Green", "Red", "White", "Multi Color", "Colorless"};

// Counts the ancestors of a node: a collection node is 0, "Color" or "Sets" is 1, a colour or a
// set is 2; a null node also gives 0.
int levelOf(QTreeWidgetItem *node)
{
    int level = 0;
    for (QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

// The first direct child whose column-0 text equals `text` exactly; a null node or no match gives
// null.
QTreeWidgetItem *childNamed(QTreeWidgetItem *node, const QString &text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

} // namespace

// The names and AppState flags the tool-window base works with for this window; the flags are
// handed over as addresses of AppState members, so the base can set and test them itself.
static TToolWindow::Traits collectieTraits()
{
    TToolWindow::Traits t;
    t.backdropName = QStringLiteral("ImageBackdrop");
    t.minimizeName = QStringLiteral("ImageClose");
    t.iconName = QStringLiteral("IcoonCollectie");
    t.moving = &AppState::MovingCollectie;
    t.resizing = &AppState::ResizingCollectie;
    t.visibleFlag = &AppState::FormCollectieVisible;
    t.resize = TToolWindow::Resize::FromSurfaceAndTitle;
    return t;
}

TFormCollectie::TFormCollectie(QWidget *parent) : TToolWindow(collectieTraits(), parent)
{
    setObjectName(QStringLiteral("FormCollectie"));
    setWindowTitle(QStringLiteral("Collection Database"));
    // The base has already built the backdrop and minimize pictures from the traits' names; this
    // form keeps pointers to them under its own names.
    ImageBackdrop = backdrop();
    ImageClose = minimizePicture();
    ImagePrinter = makeImage(QStringLiteral("ImagePrinter"), 18, 18);
    makeTitle(QStringLiteral("Label1"), QStringLiteral("Label4"), QStringLiteral("Collection:"), &Label1, &Label4);

    // "Collection loaded:" in white over a black copy, then the loaded name.
    QFont bold = font();
    bold.setBold(true);
    // The black copy is created before the white label, so the white one, a later sibling, is
    // drawn on top of it.
    LabelLoaded1 = new QLabel(QStringLiteral("Collection loaded:"), this);
    LabelLoaded1->setObjectName(QStringLiteral("LabelLoaded1"));
    LabelLoaded1->setFont(bold);
    LabelLoaded1->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    LabelLoaded = new QLabel(QStringLiteral("Collection loaded:"), this);
    LabelLoaded->setObjectName(QStringLiteral("LabelLoaded"));
    LabelLoaded->setFont(bold);
    LabelLoaded->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Every silver label is a child of this window and has a transparent background, so the
    // backdrop shows through.
    auto silver = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
        return l;
    };
    LabelGeladenCollectie = silver("LabelGeladenCollectie", QString());
    Label2 = silver("Label2", QStringLiteral("Cards in your collection:"));
    LabelKaartenInVerzameling = silver("LabelKaartenInVerzameling", QStringLiteral("0"));
    Label3 = silver("Label3", QStringLiteral("(Different Cards:"));
    LabelDifferentCards2 = silver("LabelDifferentCards2", QStringLiteral("0"));
    LabelValue = silver("LabelValue", QStringLiteral("Value shown: 0.00"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setStyleSheet(QStringLiteral("QTreeWidget#TreeView1 { background: silver; color: black; }"));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeNodes::showFullNames(TreeView1);
    // A null current item, as after the tree is emptied, shows nothing. A change of the current
    // item that comes from code or the arrow keys runs TreeView1Click without m_clickReloads, so
    // it never reads a damaged collection again.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur) {
        if (cur)
            TreeView1Click();
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] {
        // A click by the user on the node of a collection that was not read
        // whole reads it again.
        m_clickReloads = true;
        // m_clickReloads stays true only for the length of this call, so only a real click or
        // Enter can trigger the reload.
        TreeView1Click();
        m_clickReloads = false;
    });
    // Enter on a node does what a click on it does (and opens or closes it).
    TreeNodes::enterOpens(TreeView1, [this](QTreeWidgetItem *) {
        m_clickReloads = true;
        TreeView1Click();
        m_clickReloads = false;
    });
    // The item under the mouse becomes current first, which already runs TreeView1Click through
    // currentItemChanged, so the main window's menu then acts on that node.
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QTreeWidgetItem *under = TreeView1->itemAt(pos))
            TreeView1->setCurrentItem(under);
        if (Form1 && Form1->PopupMenu2)
            Form1->PopupMenu2->popup(TreeView1->viewport()->mapToGlobal(pos));
    });
    // itemChanged also fires for flag changes, and startRename sets the editable flag before it
    // sets m_renaming, so that change is ignored here. m_renaming is cleared before
    // TreeView1Edited runs, so a text change made there does not come back through this handler.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_renaming || item != m_renaming)
            return;
        QTreeWidgetItem *node = m_renaming;
        m_renaming = nullptr;
        QString S = node->text(0);
        TreeView1Edited(node, S);
    });
    // The editor closes whether the new name was committed or cancelled; either way this ends
    // rename mode.
    connect(TreeView1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { renameEditorClosed(); });

    EditSearch = new QueryEdit(this);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setClearButtonEnabled(true);
    EditSearch->setPlaceholderText(QStringLiteral("Search the collection: a text, or terms such as t:goblin c:r"));
    connect(EditSearch, &QLineEdit::returnPressed, this, &TFormCollectie::EditSearchReturn);
    ButtonSearchHelp = QueryHelp::makeButton(this, QStringLiteral("ButtonSearchHelp"));
    LabelSearchResult = silver("LabelSearchResult", QString());

    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // There are 11 columns: column 0 has an empty header, and columns 1 to 10 are the Column enum,
    // ColCount to ColId.
    StringGrid1->setColCount(11);
    StringGrid1->setHeaders({QString(), QStringLiteral("#"), QStringLiteral("Card Name"), QStringLiteral("Cost"),
                             QStringLiteral("Type"), QStringLiteral("P / S"), QStringLiteral("Color"),
                             QStringLiteral("Set"), QStringLiteral("Rarity"), QStringLiteral("Value"),
                             QStringLiteral("ID")});
    StringGrid1->setColWidths({26, 42, 139, 95, 147, 46, 64, 157, 86, 64, 64});
    // The last column takes the width the others leave free.
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setRowHeight(22);
    StringGrid1->setStyleSheet(QStringLiteral("QTableView#StringGrid1 { background: #fffdd0; }"));
    // The cost column is drawn from the card's cost, looked up by the row's ID; writeRow never
    // fills ColCost.
    StringGrid1->setCostColumn(ColCost, [this](int row) { return costOfRow(row); });
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &StringGrid::rowClicked, this, [this] { StringGrid1Click(); });
    // A click on a column header sorts the grid by that column.
    connect(StringGrid1, &StringGrid::headerClicked, this, [this](int col) { StringGrid1->sortColumn(col); });
    connect(StringGrid1, &QAbstractItemView::doubleClicked, this, [this] { MenuItemEditCardClick(); });

    // The grid's context menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds an action named `name` to menu `m`; the object name lets the action be found by that
    // name.
    auto item = [](QMenu *m, const char *name, const QString &text) {
        QAction *a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MenuItemEditCard = item(PopupMenu1, "MenuItemEditCard", QStringLiteral("Edit Card"));
    MenuItemDeleteCard = item(PopupMenu1, "MenuItemDeleteCard", QStringLiteral("Delete Card"));
    // The Delete key in the grid does what "Delete Card" does.
    GridKeys::onKey(StringGrid1, Qt::Key_Delete, [this] { MenuItemDeleteCardClick(); });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("MenuItem5"));
    MenuItem1 = item(PopupMenu1, "MenuItem1", QStringLiteral("Search at the Gatherer"));
    MenuItem2 = item(PopupMenu1, "MenuItem2", QStringLiteral("Search at NederMagic"));
    MenuItemFetchPictures = item(PopupMenu1, "MenuItemFetchPictures", QStringLiteral("Fetch pictures"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("MenuItem3"));
    QMenu *deck = PopupMenu1->addMenu(QStringLiteral("Place Card in Deck"));
    deck->setObjectName(QStringLiteral("MenuItemDeck"));
    MenuItemDeck = deck->menuAction();
    MenuItemDeck->setObjectName(QStringLiteral("MenuItemDeck"));
    MenuItemMainDeck = item(deck, "MenuItemMainDeck", QStringLiteral("Main Deck"));
    MenuItemSB = item(deck, "MenuItemSB", QStringLiteral("Sideboard"));
    // Enabled by the decks window while one of the user's own decks is chosen.
    MenuItemDeck->setEnabled(false);
    connect(MenuItemEditCard, &QAction::triggered, this, &TFormCollectie::MenuItemEditCardClick);
    connect(MenuItemDeleteCard, &QAction::triggered, this, &TFormCollectie::MenuItemDeleteCardClick);
    connect(MenuItem1, &QAction::triggered, this, &TFormCollectie::MenuItem1Click);
    connect(MenuItem2, &QAction::triggered, this, &TFormCollectie::MenuItem2Click);
    connect(MenuItemFetchPictures, &QAction::triggered, this, &TFormCollectie::MenuItemFetchPicturesClick);
    // Grid row 0 is the header row, so the view's row 0 is grid row 1. A click outside any row
    // keeps the current row.
    connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right-click acts on the row under the mouse.
        const QModelIndex at = StringGrid1->indexAt(pos);
        if (at.isValid())
            StringGrid1->setRow(at.row() + 1);
        // More than one grid row means at least one card is listed.
        const bool card = StringGrid1->RowCount() > 1;
        MenuItemEditCard->setEnabled(card);
        MenuItemDeleteCard->setEnabled(card);
        // Both web searches need a card ID that passes isSafeCardId, so the second item follows
        // the first.
        MenuItem1->setEnabled(card && isSafeCardId(StringGrid1->cell(ColId, StringGrid1->Row())));
        MenuItem2->setEnabled(MenuItem1->isEnabled());
        // Fetching pictures works on the whole loaded collection, so it needs only a non-empty
        // collection, not a selected row.
        MenuItemFetchPictures->setEnabled(Cards().VerzamelKaart.count() > 0);
        PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos));
    });

    // The collection tree's menu belongs to the main window, created before us.
    if (Form1)
        Form1->MakeCollectionMenu();

    // The first size; layoutContents then places the tree, the search box, the grid and the labels
    // for it.
    resize(1181, 318);
    layoutContents();
}

void TFormCollectie::layoutChrome()
{
    // The base places the window chrome first, and ImageSubMenu has its position only after that.
    TToolWindow::layoutChrome();
    if (ImagePrinter)
        ImagePrinter->move(ImageSubMenu->x() - 18 - 4, ImageSubMenu->y());
}

void TFormCollectie::resizeEvent(QResizeEvent *e)
{
    TToolWindow::resizeEvent(e);
    layoutContents();
}

void TFormCollectie::layoutContents()
{
    // Guards against a call made before the constructor has built the grid and the labels.
    if (!StringGrid1)
        return;
    const int w = width(), h = height();
    const int top = 32, bottom = 30;
    // The height between the title strip and the totals row, never below 40: a height of 318 gives
    // 318 - 32 - 30 = 256.
    const int inner = std::max(40, h - top - bottom);
    TreeView1->setGeometry(8, top, 200, inner);
    // The search box above the grid, its message beside it.
    const int searchRow = 28;
    // A third of the width right of the tree, kept between 160 and 360: a width of 1181 gives
    // (1181 - 224) / 3 = 319.
    const int boxWidth = std::max(160, std::min(360, (w - 216 - 8) / 3));
    EditSearch->setGeometry(216, top, boxWidth, 22);
    ButtonSearchHelp->setGeometry(216 + boxWidth + 4, top, 22, 22);
    const int msgX = ButtonSearchHelp->geometry().right() + 10;
    LabelSearchResult->setGeometry(msgX, top + 2, std::max(40, w - msgX - 8), 18);
    // The grid sits one search row lower than the tree. At 1181 × 318 it starts at y 60 and is 957
    // wide and 228 high.
    StringGrid1->setGeometry(216, top + searchRow, std::max(60, w - 216 - 8), std::max(40, inner - searchRow));

    // "Collection loaded:" and the name along the top, after the title.
    const int x0 = Label1->x() + Label1->width() + 40;
    LabelLoaded->adjustSize();
    LabelLoaded->move(x0, 8);
    LabelLoaded1->adjustSize();
    // The black copy sits one pixel right and down under the white label and shows as its shadow.
    LabelLoaded1->move(x0 + 1, 9);
    LabelGeladenCollectie->adjustSize();
    LabelGeladenCollectie->move(x0 + LabelLoaded->width() + 6, 8);

    // The totals along the bottom, under the grid.
    int x = 216;
    const int y = h - bottom + 6;
    for (QLabel *l : {Label2, LabelKaartenInVerzameling, Label3, LabelDifferentCards2}) {
        l->adjustSize();
        l->move(x, y);
        x += l->width() + 5;
    }
    LabelValue->adjustSize();
    LabelValue->move(x + 20, y);
}

void TFormCollectie::notice(const QString &title, const QString &text)
{
    // All of this window's messages go through the main window's warning box.
    Form1->ShowMeWarning(title, text, QStringLiteral(" "), QStringLiteral("OK"), false, true);
}

QTreeWidgetItem *TFormCollectie::collectionNodeOf(QTreeWidgetItem *node)
{
    // Climbs to the top-level node, the collection node; a node that is already top-level is
    // returned as it is, and null stays null.
    while (node && node->parent())
        node = node->parent();
    return node;
}

QTreeWidgetItem *TFormCollectie::findCollectionNode(const QString &name) const
{
    // Compares exact text and returns the first match. Renames refuse a name that is already in
    // use, so there is at most one match.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->text(0) == name)
            return TreeView1->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem *TFormCollectie::addCollectionNode(const QString &name, bool atTop, bool withSets)
{
    // The top item is built without a tree; the subtree is attached through the child constructors
    // before the whole item is put into the tree.
    auto *top = new QTreeWidgetItem(QStringList(name));
    auto *color = new QTreeWidgetItem(top, QStringList(QStringLiteral("Color")));
    for (const char *c : kColours)
        new QTreeWidgetItem(color, QStringList(QString::fromLatin1(c)));
    if (withSets)
        new QTreeWidgetItem(top, QStringList(QStringLiteral("Sets")));
    if (atTop)
        TreeView1->insertTopLevelItem(0, top);
    else
        TreeView1->addTopLevelItem(top);
    return top;
}

QString TFormCollectie::costOfRow(int row) const
{
    const CardTable &t = Cards().VerzamelKaart;
    // firstWithId counts entries from 1 and gives 0 when no entry has the ID; such a row shows an
    // empty cost.
    const int i = t.firstWithId(StringGrid1->model()->cell(ColId, row));
    return i > 0 ? t.at(i).Cost : QString();
}

int TFormCollectie::rowOfId(const QString &id) const
{
    const StringGridModel *m = StringGrid1->model();
    // Row 0 is the header, so the scan starts at row 1. It is linear in the number of listed rows.
    for (int r = 1; r < m->RowCount(); ++r)
        if (m->cellRef(ColId, r) == id)
            return r;
    return 0;
}

void TFormCollectie::writeRow(int row, const TKaart &k)
{
    StringGridModel *m = StringGrid1->model();
    m->setCell(ColCount, row, QString::number(k.Count));
    m->setCell(ColName, row, k.Name);
    m->setCell(ColType, row, k.CardType);
    // Power and toughness share a cell, as in "2 / 3"; the cell stays empty when the card has no
    // power.
    m->setCell(ColPS, row, k.Power.isEmpty() ? QString() : k.Power + QStringLiteral(" / ") + k.Toughness);
    m->setCell(ColColor, row, k.Color);
    m->setCell(ColSet, row, k.Edition);
    m->setCell(ColRarity, row, k.Rarity);
    m->setCell(ColValue, row, k.DbPrice);
    m->setCell(ColId, row, k.Id);
}

void TFormCollectie::showCounters()
{
    // The store keeps its counters current through every change.
    const CardState &c = Cards();
    LabelKaartenInVerzameling->setText(QString::number(c.TotaalKaartenInVerzameling));
    // The ")" closes the "(Different Cards:" text of Label3.
    LabelDifferentCards2->setText(QString::number(c.AantalKaartenInVerzameling()) + QLatin1Char(')'));
    LabelGeladenCollectie->setText(App().GeladenVerzameling);
    showViewValue();
}

qint64 TFormCollectie::shownValue() const
{
    const StringGridModel *m = StringGrid1->model();
    qint64 total = 0;
    // Each row adds its value in cents times its count: a row worth 150 cents with count 3 adds
    // 450. The sum is done through Price's helpers rather than plain arithmetic.
    for (int r = 1; r < m->RowCount(); ++r)
        total = Price::addCents(total, Price::timesCount(Price::centsOf(m->cellRef(ColValue, r)),
                                                         m->cellRef(ColCount, r).toLongLong()));
    return total;
}

void TFormCollectie::showViewValue()
{
    LabelValue->setText(QStringLiteral("Value shown: ") + Price::fileForm(shownValue()));
    // The value text changes its width, and layoutContents resizes the label to fit it.
    layoutContents();
}

// `rows` are indices into the loaded collection's entries. The grid gets one extra row for its
// header: {4, 7} gives 3 grid rows, with entry 4 in row 1 and entry 7 in row 2.
void TFormCollectie::fillRows(const std::vector<int> &rows)
{
    const CardTable &t = Cards().VerzamelKaart;
    // The update bracket covers the resize and all the writes, so the grid is redrawn once at the
    // end.
    StringGrid1->beginUpdate();
    StringGrid1->setRowCount(int(rows.size()) + 1);
    int r = 0;
    for (int i : rows)
        writeRow(++r, t.at(i));
    StringGrid1->endUpdate();
    showViewValue();
}

void TFormCollectie::buildView(View v, const QString &text)
{
    const std::vector<int> rows = CollectionStore::viewEntries(v, text);
    fillRows(rows);
    // The view and its node text are recorded so that TreeView1Click can skip rebuilding the view
    // already shown.
    m_view = v;
    GeladenText = text;
    // A node's view replaces any search answer, so the search state and its message are dropped.
    m_search.reset();
    LabelSearchResult->clear();
}

void TFormCollectie::updateSetNodes()
{
    // Works only on the loaded collection's node; nothing happens when it is not in the tree.
    QTreeWidgetItem *node = findCollectionNode(App().GeladenVerzameling);
    if (!node)
        return;
    QTreeWidgetItem *sets = childNamed(node, QStringLiteral("Sets"));
    // Nodes added by followCollectionFiles have no "Sets" node, so one is made here when it is
    // missing.
    if (!sets)
        sets = new QTreeWidgetItem(node, QStringList(QStringLiteral("Sets")));
    // Only adds missing set nodes; a set no longer in the collection keeps its node.
    for (const QString &s : Cards().GeladenSets)
        if (!childNamed(sets, s))
            new QTreeWidgetItem(sets, QStringList(s));
}

void TFormCollectie::watchCollectionFiles()
{
    // The watcher and the timer are created once, on the first call, and live as children of this
    // window.
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        m_followTimer = new QTimer(this);
        m_followTimer->setSingleShot(true);
        // Changes come in bursts (a rename over the file, then its folder).
        m_followTimer->setInterval(50);
        connect(m_followTimer, &QTimer::timeout, this, &TFormCollectie::followCollectionFiles);
        // Each signal restarts the 50 ms timer, so a burst of changes leads to one follow 50 ms
        // after its last signal.
        connect(m_watcher, &QFileSystemWatcher::fileChanged, m_followTimer, qOverload<>(&QTimer::start));
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_followTimer, qOverload<>(&QTimer::start));
    }
    const AppState &a = App();
    QStringList wanted;
    const QString folder = CollectionFile::folderOf(a.StartDir);
    // The collections folder is watched only when a start folder is known and the folder exists.
    if (!a.StartDir.isEmpty() && QFileInfo(folder).isDir())
        wanted << folder;
    const QString loaded = a.GeladenVerzameling.isEmpty() ? QString() : CollectionFile::pathOf(a.StartDir, a.GeladenVerzameling);
    // The file is watched anew each time: a rewrite replaces it by a new one.
    if (!loaded.isEmpty() && QFileInfo::exists(loaded)) {
        // Removing the file first means the add loop below adds it again, so the new file is
        // watched.
        m_watcher->removePath(loaded);
        wanted << loaded;
    }
    // Drops every path that is no longer wanted, such as the file of the collection loaded before.
    const QStringList now = m_watcher->files() + m_watcher->directories();
    for (const QString &p : now)
        if (!wanted.contains(p))
            m_watcher->removePath(p);
    for (const QString &p : wanted)
        if (!m_watcher->files().contains(p) && !m_watcher->directories().contains(p))
            m_watcher->addPath(p);
}

void TFormCollectie::followCollectionFiles()
{
    AppState &a = App();
    // Without a start folder there are no collection files to compare against.
    if (a.StartDir.isEmpty())
        return;
    // During a click or a rename the tree is changing; the timer is restarted so the follow comes
    // 50 ms later.
    if (m_renaming || m_inClick) {
        m_followTimer->start();   // again once the rename is over
        return;
    }
    // Collections added or removed by another program.
    const QStringList names = CollectionFile::collectionNames(a.StartDir);
    bool loadedGone = false;
    {
        // Blocking the tree's signals keeps the removals and insertions below from running
        // TreeView1Click halfway through the update.
        QSignalBlocker block(TreeView1);
        // The scan runs backwards so that taking an item out does not shift the items still to be
        // checked.
        for (int i = TreeView1->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *node = TreeView1->topLevelItem(i);
            if (names.contains(node->text(0)))
                continue;
            if (node->text(0) == a.GeladenVerzameling)
                loadedGone = true;
            delete TreeView1->takeTopLevelItem(i);
        }
        for (const QString &n : names) {
            if (findCollectionNode(n))
                continue;
            // addCollectionNode appends the node; it is then moved to its case-insensitive place.
            // With "Alpha" and "Delta" in the tree, "beta" goes to index 1.
            QTreeWidgetItem *node = addCollectionNode(n, false, false);
            // In name order, as the rename keeps them.
            TreeView1->takeTopLevelItem(TreeView1->indexOfTopLevelItem(node));
            int at = 0;
            while (at < TreeView1->topLevelItemCount()
                   && TreeView1->topLevelItem(at)->text(0).compare(n, Qt::CaseInsensitive) < 0)
                ++at;
            TreeView1->insertTopLevelItem(at, node);
        }
    }
    a.AantalVerzamelingen = TreeView1->topLevelItemCount();
    // The store is emptied when the loaded file has gone, or when nothing is loaded although
    // collections exist. m_view set to None and the cleared text make the view be listed again.
    if (loadedGone || (a.GeladenVerzameling.isEmpty() && a.AantalVerzamelingen > 0)) {
        CollectionStore::clear();
        GeladenText.clear();
        m_view = View::None;
        StringGrid1->setRowCount(1);
        if (a.AantalVerzamelingen > 0) {
            TreeView1->clearSelection();
            // setCurrentItem may already run TreeView1Click through its signal. The direct call
            // below covers an item that was already current and an empty tree.
            TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        }
        TreeView1Click();
    } else if (!a.GeladenVerzameling.isEmpty()) {
        // Cards added, removed or changed by another program.
        QString error;
        // When the store has read the changed file, the view shown is listed again. With no node's
        // view shown, for example after a search, the whole loaded collection is listed, and any
        // search answer is dropped.
        if (CollectionStore::followFile(&error)) {
            buildView(m_view == View::None ? View::All : m_view, m_view == View::None ? a.GeladenVerzameling : GeladenText);
            updateSetNodes();
        }
    }
    // The counters, the database grid's "Add to" item and the watch list are brought up to date
    // after every follow, because a rewrite replaces the watched file.
    showCounters();
    updateAddToCollectionItem();
    watchCollectionFiles();
}

bool TFormCollectie::showOutsideChange(bool tell)
{
    // An empty note means the store found no outside change, and nothing is rebuilt.
    const QString note = CollectionStore::takeOutsideChange();
    if (note.isEmpty())
        return false;
    // The same rebuild as after an outside change found by the watcher: the current view, or the
    // whole collection when no node's view is shown.
    buildView(m_view == View::None ? View::All : m_view, m_view == View::None ? App().GeladenVerzameling : GeladenText);
    updateSetNodes();
    showCounters();
    if (tell)
        notice(QStringLiteral("The collection had changed elsewhere"), note);
    return true;
}

void TFormCollectie::LaadVerzameling(const QString &N)
{
    QString error;
    // The result is used only after the view is built. On a partial read, the cards read so far
    // are still listed and watched before the warning is shown.
    const bool ok = CollectionStore::LaadVerzameling(N, &error);
    watchCollectionFiles();
    buildView(View::All, N);
    updateSetNodes();
    showCounters();
    if (!ok)
        notice(QStringLiteral("The collection \"%1\" could not be read completely").arg(N),
               error + QStringLiteral("\rThe cards read before that line are listed. The file is left as it is, and "
                                      "the collection is not changed until it loads completely."));
}

void TFormCollectie::TreeView1Click()
{
    // Loading, building and re-selecting items can change the current item, whose signal would
    // call this again; the flag turns such nested calls away.
    if (m_inClick)
        return;
    m_inClick = true;
    AppState &a = App();
    QTreeWidgetItem *sel = TreeView1->currentItem();
    QTreeWidgetItem *coll = collectionNodeOf(sel);
    if (a.AantalVerzamelingen > 0 && coll) {
        const QString name = coll->text(0);
        // A collection whose file was not read whole is read again when its
        // own node is chosen.
        const bool reload = m_clickReloads && name == a.GeladenVerzameling && sel == coll
            && !CollectionStore::damage().isEmpty();
        if (name != a.GeladenVerzameling || reload) {
            LaadVerzameling(name);
            // After a load, the cleared text and m_view set to None make the check below list the
            // chosen node's view. For example, a click on "Red" under another collection loads it
            // and then lists its red cards.
            GeladenText.clear();
            m_view = View::None;
        }
    }
    if (sel && coll && coll->text(0) == a.GeladenVerzameling) {
        const int level = levelOf(sel);
        const QString parentText = sel->parent() ? sel->parent()->text(0) : QString();
        // The view follows from the node's depth, its text and its parent's text. When viewOf
        // gives None, the grid stays as it is.
        const View v = CollectionStore::viewOf(level, sel->text(0), parentText);
        if (v != View::None && (v != m_view || sel->text(0) != GeladenText))
            buildView(v, sel->text(0));
    }
    showCounters();
    updateAddToCollectionItem();
    // m_inClick is cleared before the watch list is renewed; a follow held off by the click runs
    // when the timer fires next.
    m_inClick = false;
    watchCollectionFiles();
}

void TFormCollectie::updateAddToCollectionItem()
{
    const AppState &a = App();
    if (!Form1 || !Form1->MenuItemAddToCollection)
        return;
    // The item is enabled only when collections exist and one is loaded; its text then names that
    // collection, as in Add to "Mine".
    const bool loaded = a.AantalVerzamelingen > 0 && !a.GeladenVerzameling.isEmpty();
    Form1->MenuItemAddToCollection->setEnabled(loaded);
    Form1->MenuItemAddToCollection->setText(loaded ? QStringLiteral("Add to \"%1\"").arg(a.GeladenVerzameling)
                                                   : QStringLiteral("Add to Collection"));
}

void TFormCollectie::StringGrid1Click()
{
    // Does nothing without collections or without a listed card; otherwise the main window shows
    // the details of the card whose ID is in the current row.
    if (App().AantalVerzamelingen <= 0 || StringGrid1->RowCount() <= 1)
        return;
    Form1->ToonKaartDetails(StringGrid1->cell(ColId, StringGrid1->Row()));
}

void TFormCollectie::EditSearchReturn()
{
    const QString text = EditSearch->text();
    // The text is remembered even when it is empty.
    EditSearch->remember(text);
    if (text.trimmed().isEmpty()) {
        // Back to the view of the selected node.
        if (m_search) {
            m_view = View::None;
            GeladenText.clear();
            TreeView1Click();
        }
        return;
    }
    CardQuery::Search search(text);
    // A query that cannot be read shows its error in red, also as the tooltip, and leaves the grid
    // and the search state as they are.
    if (!search.error().isEmpty()) {
        LabelSearchResult->setStyleSheet(QStringLiteral("color: #ff8a80; background: transparent;"));
        LabelSearchResult->setText(search.error());
        LabelSearchResult->setToolTip(search.error());
        return;
    }
    const std::vector<int> rows = search.run(Cards().VerzamelKaart);
    LabelSearchResult->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    LabelSearchResult->setToolTip(QString());
    // Plain text that matches nothing keeps the list as it was. A query that matches nothing
    // empties the grid.
    if (rows.empty() && !search.isQuery()) {
        // As in the database window: the list stays as it was.
        LabelSearchResult->setText(QStringLiteral("No card of the collection contains this text."));
        return;
    }
    fillRows(rows);
    // No node's view is shown now: a click on any node lists its view again.
    m_view = View::None;
    GeladenText.clear();
    m_search.emplace(std::move(search));
    LabelSearchResult->setText(rows.size() == 1 ? QStringLiteral("1 card found")
                                                : QStringLiteral("%1 cards found").arg(rows.size()));
    // Selects the first row and shows its card. With no rows found, StringGrid1Click returns at
    // once.
    StringGrid1->setRow(1);
    StringGrid1Click();
}

void TFormCollectie::MenuItemEditCardClick()
{
    CardState &c = Cards();
    if (StringGrid1->RowCount() <= 1 || c.AantalKaartenInVerzameling() <= 0)
        return;
    const QString id = StringGrid1->cell(ColId, StringGrid1->Row());
    const int index = c.VerzamelKaart.firstWithId(id);
    // An ID that is no longer among the collection's entries (index 0) opens no editor.
    if (index == 0)
        return;
    // Loads the entry into Cards().Kaart, which the edit window then works on.
    c.LaadVerzamelKaart(id);
    FormEditCard->showForCollectionCard(c.Kaart);
}

void TFormCollectie::MenuItemDeleteCardClick()
{
    CardState &c = Cards();
    if (c.AantalKaartenInVerzameling() <= 0 || StringGrid1->RowCount() <= 1)
        return;
    const int row = StringGrid1->Row();
    const QString id = StringGrid1->cell(ColId, row);
    const int index = c.VerzamelKaart.firstWithId(id);
    if (index == 0)
        return;
    // Loads the entry that is about to be removed into Cards().Kaart.
    c.LaadVerzamelKaart(id);
    QString error;
    if (!CollectionStore::removeEntry(index, &error)) {
        // After a failed removal, a file changed elsewhere is listed again without its own
        // message, and the error is shown.
        showOutsideChange(false);
        notice(QStringLiteral("The card was not removed"), error);
        return;
    }
    // When the store found an outside change, the grid has already been rebuilt, and deleting
    // `row` would remove the wrong line.
    if (showOutsideChange())
        return;
    StringGrid1->deleteRow(row);
    showCounters();
}

void TFormCollectie::MenuItem1Click()
{
    if (StringGrid1->RowCount() <= 1)
        return;
    const QString id = StringGrid1->cell(ColId, StringGrid1->Row());
    // The ID is checked again here before it becomes part of a page address.
    if (isSafeCardId(id))
        Form1->OpenCardPage(Urls::gathererPage(id));
}

void TFormCollectie::MenuItem2Click()
{
    if (StringGrid1->RowCount() <= 1)
        return;
    const QString id = StringGrid1->cell(ColId, StringGrid1->Row());
    if (isSafeCardId(id))
        Form1->OpenCardPage(Urls::nederMagicPage(id));
}

void TFormCollectie::AddKaartToVerzameling(const TKaart &card)
{
    int index = 0;
    QString error;
    const auto outcome = CollectionStore::AddKaartToVerzameling(card, &index, &error);
    if (outcome == CollectionStore::AddOutcome::Failed) {
        // As for a deletion: a silent rebuild if the file had changed elsewhere, then the error.
        showOutsideChange(false);
        notice(QStringLiteral("The card was not added"), error);
        return;
    }
    // An outside change has already rebuilt the grid with the new card in it, so nothing else is
    // changed here.
    if (showOutsideChange())
        return;
    const TKaart &entry = Cards().VerzamelKaart.at(index);
    // When the count of an existing entry was raised, only its count cell changes, and only if
    // that entry is listed now.
    if (outcome == CollectionStore::AddOutcome::Raised) {
        if (const int row = rowOfId(entry.Id))
            StringGrid1->setCell(ColCount, row, QString::number(entry.Count));
    } else if (m_search ? m_search->matches(entry) : CollectionStore::matches(entry, m_view, GeladenText)) {
        // A new card is listed when the view shown would list it.
        const int row = StringGrid1->RowCount();
        StringGrid1->setRowCount(row + 1);
        writeRow(row, entry);
    }
    showCounters();
    // The new card's set may be new to the collection, so the set nodes are updated too.
    updateSetNodes();
}

void TFormCollectie::startRename()
{
    // Always renames the collection node, even when a colour or set node is selected.
    QTreeWidgetItem *node = collectionNodeOf(TreeView1->currentItem());
    if (!node)
        return;
    // (A change of flags is reported as a change of the item too.)
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // The node and its old name are kept for the itemChanged handler and for TreeView1Edited.
    m_renaming = node;
    m_renameOld = node->text(0);
    TreeView1->editItem(node, 0);
}

void TFormCollectie::renameEditorClosed()
{
    // Editing is only ever started by "Rename Collection".
    m_renaming = nullptr;
    // Clears the editable flag from every collection node, so no other edit can start by itself.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *n = TreeView1->topLevelItem(i);
        n->setFlags(n->flags() & ~Qt::ItemIsEditable);
    }
}

void TFormCollectie::TreeView1Edited(QTreeWidgetItem *node, QString &S)
{
    AppState &a = App();
    const QString old = m_renameOld;
    // Puts the old name back with the tree's signals blocked, so the restore is not taken as
    // another edit, and tells the user why.
    auto refuse = [&](const QString &why) {
        QSignalBlocker block(TreeView1);
        node->setText(0, old);
        S = old;
        notice(QStringLiteral("The collection was not renamed"), why);
    };
    // An unchanged name leaves the file alone.
    if (S == old)
        return;
    const QString problem = CollectionFile::nameProblem(S);
    if (!problem.isEmpty()) {
        refuse(problem);
        return;
    }
    // Another node with the new name is refused; only the node being renamed may already carry it.
    if (findCollectionNode(S) && findCollectionNode(S) != node) {
        refuse(QStringLiteral("There is already a collection called \"%1\".").arg(S));
        return;
    }
    QString error;
    if (!CollectionFile::renameFile(CollectionFile::pathOf(a.StartDir, old), CollectionFile::pathOf(a.StartDir, S),
                                    &error)) {
        refuse(error);
        return;
    }
    // The loaded name follows the rename. The node text follows it too when the whole collection
    // was listed, because that view's text is the collection's name.
    if (a.GeladenVerzameling == old) {
        a.GeladenVerzameling = S;
        if (GeladenText == old)
            GeladenText = S;
    }
    // The collection nodes are kept in name order after a rename.
    {
        // Signals are blocked while the nodes are taken out and put back, so TreeView1Click runs
        // only once, at the end.
        QSignalBlocker block(TreeView1);
        QTreeWidgetItem *current = TreeView1->currentItem();
        QList<QTreeWidgetItem *> tops;
        while (TreeView1->topLevelItemCount() > 0)
            tops << TreeView1->takeTopLevelItem(0);
        // Sorts by name without regard to case, as in "alpha", "Beta", "gamma". The stable sort
        // keeps names that differ only in case in their earlier order.
        std::stable_sort(tops.begin(), tops.end(), [](QTreeWidgetItem *x, QTreeWidgetItem *y) {
            return x->text(0).compare(y->text(0), Qt::CaseInsensitive) < 0;
        });
        TreeView1->addTopLevelItems(tops);
        // Taking the nodes out loses the current item, so it is set again.
        if (current)
            TreeView1->setCurrentItem(current);
    }
    showCounters();
    TreeView1Click();
}

void TFormCollectie::MenuItemFetchPicturesClick()
{
    // Every card of the loaded collection.
    const CardTable &cards = Cards().VerzamelKaart;
    std::vector<TKaart> list;
    // Entries are counted from 1 to count(), and each one is copied into the list handed to
    // FetchPictures.
    for (int i = 1; i <= cards.count(); ++i)
        list.push_back(cards.at(i));
    FetchPictures::run(this, list);
}
