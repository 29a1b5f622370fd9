/*
 * Shows the deck folders as a tree with three group nodes and shows the chosen deck's main deck
 * and sideboard in two grids. Choosing a node runs TreeView1Click: it clears the chosen deck,
 * reads the deck file into m_deck, sets App().GekozenDeck, enables the fitting actions and redraws
 * through showDeck. Every card edit goes through changeDeck, which saves with m_deck.save and
 * redraws whether or not the save worked. A file watcher restarts a short single-shot timer, so
 * that followDeckFiles brings the tree, the chosen deck and the legality marks in line with the
 * files on disk and then renews the watch. m_settingText is set around every change the code makes
 * to tree nodes, so that only the user's own edits reach TreeView1Edited.
 */
#include "decks/formdecks.h"

#include <QClipboard>
#include <QGuiApplication>

#include "analysis/decklegality.h"
#include "analysis/formcheckdeck.h"
#include "carddb/cardfacts.h"
#include "config/deckformat.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "app/widgetnavigation.h"
#include "app/widgetstringgrid.h"
#include "collections/formcollectie.h"
#include "collections/formeditcard.h"
#include "decks/decktext.h"
#include "decks/formexportdeck.h"
#include "decks/formmissing.h"
#include "decks/formnewdeck.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTimer>
#include <QMenu>
#include <QPainter>

#include "details/formfetchpictures.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Layout bands used by layoutChrome: the tree and the tabs fill the height between kTop and
// kBottom, and the tree keeps kTreeWidth pixels on the left.
constexpr int kTop = 32;      // below the title row
constexpr int kBottom = 30;   // the row of counts and pictures
constexpr int kTreeWidth = 200;

// Tells the TToolWindow base which object names its picture widgets get and which AppState members
// serve as this window's moving, resizing and visible flags.
TToolWindow::Traits decksTraits()
{
    TToolWindow::Traits t;
    t.backdropName = QStringLiteral("ImageBackDrop");
    t.minimizeName = QStringLiteral("ImageMinimize");
    t.iconName = QStringLiteral("IcoonDecks");
    t.moving = &AppState::MovingDecks;
    t.resizing = &AppState::ResizingDecks;
    t.visibleFlag = &AppState::FormDecksVisible;
    t.resize = TToolWindow::Resize::FromSurface;   // the title only moves this window
    t.iconAfterClose = false;
    t.beepOnReduce = true;
    return t;
}

// The deck check picture: a card with a tick.
QPixmap checkPicture()
{
    // The same 20 by 20 size that makeImage gives Image1, on a transparent fill so that only the
    // painted card and tick show.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd8, 0xc8, 0x98), 1.2));
    p.setBrush(QColor(0x2a, 0x2a, 0x30, 220));
    p.drawRoundedRect(QRectF(3.5, 1.5, 13, 17), 2, 2);
    QPainterPath tick;
    tick.moveTo(6.5, 10.5);
    tick.lineTo(9.5, 13.5);
    tick.lineTo(14.5, 6.0);
    p.setPen(QPen(QColor(0x7c, 0xd9, 0x6a), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return pm;
}

// The deck report picture: a page with lines and a small bar chart.
QPixmap reportPicture()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd8, 0xc8, 0x98), 1.2));
    p.setBrush(QColor(0xf4, 0xee, 0xdc));
    p.drawRect(QRectF(3.5, 1.5, 13, 17));
    p.setPen(QPen(QColor(0x60, 0x5a, 0x4a), 1.0));
    // Two text lines at y 5 and 7.5, then three bars whose bottoms all end at y 16.5 (12 + 4.5, 10
    // + 6.5, 13.5 + 3), so the chart stands on one base line.
    for (double y : {5.0, 7.5})
        p.drawLine(QPointF(6, y), QPointF(14, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x7c, 0xc8));
    p.drawRect(QRectF(6, 12, 2, 4.5));
    p.drawRect(QRectF(9, 10, 2, 6.5));
    p.drawRect(QRectF(12, 13.5, 2, 3));
    return pm;
}

// Makes a child label of parent, which therefore owns and deletes it, with silver text on a
// transparent background.
QLabel *silverLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    return l;
}

// The caption of the import report box shown by showImport.
const QString kTitle = QStringLiteral("Vellum Trove");

} // namespace

// Builds the tree with its three group nodes, the two grid pages, the count labels, the two
// picture buttons and the menus, and starts with no deck chosen. The collection window's two
// placement items are connected only if that window already exists.
TFormDecks::TFormDecks(QWidget *parent) : TToolWindow(decksTraits(), parent)
{
    setObjectName(QStringLiteral("FormDecks"));
    setWindowTitle(QStringLiteral("Deck Database"));
    ImageBackDrop = backdrop();
    ImageMinimize = minimizePicture();
    // makeTitle stores the two title labels it creates through the given pointers.
    makeTitle(QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("Decks:"), &Label1, &Label2);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts only by the edit key or by editItem from the rename menu, and only on a node
    // that TreeView1Click made editable.
    TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    TreeView1->setStyleSheet(QStringLiteral("QTreeWidget { background: silver; color: black; }"));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Long deck names scroll sideways, with the whole name as a tooltip.
    TreeNodes::showFullNames(TreeView1);
    // User comes first, so topLevelItem(0) is the user group that addUserDeckNode,
    // MenuItemRemoveDeckClick and followDeckFiles rely on.
    for (DeckGroup g : {DeckGroup::User, DeckGroup::Boxed, DeckGroup::Pre})
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList(DeckGroups::nodeText(g))));
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Click(); });
    // itemChanged also fires for the code's own setFlags, setIcon and setText calls; m_settingText
    // skips those. After a user edit, TreeView1Edited may set s back to the old name, and writing
    // s back under the flag puts the node text right without calling the handler again.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (m_settingText)
            return;
        QString s = item->text(0);
        TreeView1Edited(item, s);
        m_settingText = true;
        item->setText(0, s);
        m_settingText = false;
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The window's white text would vanish on the light tabs.
    PageControl1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { color: black; background: #c9c5b9; border: 1px solid #8a877e; border-bottom: none;"
        " padding: 3px 14px; margin-right: 2px; }"
        "QTabBar::tab:selected { background: #fffbf0; }"
        "QTabBar::tab:!selected { margin-top: 2px; }"));
    // Builds one tab page with a five-column grid and returns the page; the grid itself comes back
    // through the grid pointer. The part says which half of m_deck the cost column draws from.
    auto makePage = [this](const QString &name, const QString &caption, StringGrid **grid, const QString &gridName,
                           const QList<int> &widths, Deck::Part part) {
        auto *page = new QWidget;
        page->setObjectName(name);
        auto *lay = new QVBoxLayout(page);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *g = new StringGrid(page);
        g->setObjectName(gridName);
        g->setColCount(5);
        g->setHeaders({QStringLiteral("#"), QStringLiteral("Card Name"), QStringLiteral("Color"),
                       QStringLiteral("Cost"), QStringLiteral("Type")});
        g->setColWidths(widths);
        g->setRowHeight(22);
        // The cost cell is drawn from the deck row: grid row r is deck row r - 1, because grid row
        // 0 holds the headers. A row that m_deck lacks shows an empty cost.
        g->setCostColumn(3, [this, part](int row) {
            const DeckRow *r = m_deck.row(part, row - 1);
            return r ? r->cost : QString();
        });
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        lay->addWidget(g);
        PageControl1->addTab(page, caption);
        *grid = g;
        return page;
    };
    TabSheetDeck = makePage(QStringLiteral("TabSheetDeck"), QStringLiteral("Deck"), &StringGridDeck,
                            QStringLiteral("StringGridDeck"), {30, 313, 101, 117, 132}, Deck::Main);
    TabSheetSB = makePage(QStringLiteral("TabSheetSB"), QStringLiteral("SideBoard"), &StringGridSideBoard,
                          QStringLiteral("StringGridSideBoard"), {33, 325, 92, 79, 145}, Deck::Sideboard);
    // Index 0 is the Deck page, so the handler below runs TabSheetDeckEnter for it and
    // TabSheetSBEnter for the sideboard page.
    PageControl1->setCurrentIndex(0);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            TabSheetDeckEnter();
        else
            TabSheetSBEnter();
    });
    // A single click shows the card's details and a double click opens the count editor for that
    // grid's part.
    connect(StringGridDeck, &StringGrid::rowClicked, this, [this] { StringGridDeckClick(); });
    connect(StringGridSideBoard, &StringGrid::rowClicked, this, [this] { StringGridSideBoardClick(); });
    connect(StringGridDeck, &QAbstractItemView::doubleClicked, this, [this] { StringGridDeckDblClick(); });
    connect(StringGridSideBoard, &QAbstractItemView::doubleClicked, this, [this] { StringGridSideBoardDblClick(); });

    LabelCardsInDeck1 = silverLabel(this, QStringLiteral("LabelCardsInDeck1"), QStringLiteral("Cards in Deck:"));
    LabelCardsInDeck2 = silverLabel(this, QStringLiteral("LabelCardsInDeck2"), QStringLiteral("0"));
    LabelCardsInSideBoard1 =
        silverLabel(this, QStringLiteral("LabelCardsInSideBoard1"), QStringLiteral("Cards in Sideboard:"));
    LabelCardsInSideboard2 = silverLabel(this, QStringLiteral("LabelCardsInSideboard2"), QStringLiteral("0"));
    LabelDeck = new QLabel(QStringLiteral("Name of chosen deck"), this);
    LabelDeck->setObjectName(QStringLiteral("LabelDeck"));
    LabelDeck->setStyleSheet(QStringLiteral("color: aqua; background: transparent; font-weight: bold;"));

    // Both pictures act as buttons through eventFilter, which handles a left-button release on
    // them.
    Image1 = makeImage(QStringLiteral("Image1"), 20, 20, false);
    Image1->setPixmap(checkPicture());
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Check Deck"));
    Image1->installEventFilter(this);
    Image2 = makeImage(QStringLiteral("Image2"), 20, 20, false);
    Image2->setPixmap(reportPicture());
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setToolTip(QStringLiteral("Deck report"));
    Image2->installEventFilter(this);

    makeMenus();
    // Nothing is chosen yet, so every deck action starts disabled.
    setChosenActions(false, false);
    // FormCollectie may not exist yet; in that case these two menu items stay unconnected here.
    if (FormCollectie) {
        connect(FormCollectie->MenuItemMainDeck, &QAction::triggered, this, [this] { placeCollectionCard(Deck::Main); });
        connect(FormCollectie->MenuItemSB, &QAction::triggered, this, [this] { placeCollectionCard(Deck::Sideboard); });
    }
    setGeometry(364, 26, 982, 427);   // designed place and size
}

// Builds the tree menu (PopupMenu1), the main-deck grid menu (PopupMenu2) and the sideboard grid
// menu (PopupMenu3). It also binds the Delete and Enter keys and the right-click handlers that
// open the menus.
void TFormDecks::makeMenus()
{
    // Adds an action with an object name and connects it to slot; a null slot leaves the action
    // unconnected.
    auto item = [this](QMenu *m, const char *name, const QString &text, void (TFormDecks::*slot)()) {
        QAction *a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem1 = item(PopupMenu1, "MenuItem1", QStringLiteral("Create a new deck"), &TFormDecks::MenuItem1Click);
    MenuItemRenameDeck = item(PopupMenu1, "MenuItemRenameDeck", QStringLiteral("Rename Deck"),
                              &TFormDecks::MenuItemRenameDeckClick);
    MI_CopyDeck = item(PopupMenu1, "MI_CopyDeck", QStringLiteral("Duplicate Deck"), &TFormDecks::MI_CopyDeckClick);
    PopupMenu1->addSeparator();
    MenuItemRemoveDeck = item(PopupMenu1, "MenuItemRemoveDeck", QStringLiteral("Remove a deck"),
                              &TFormDecks::MenuItemRemoveDeckClick);
    PopupMenu1->addSeparator();
    MI_ImportDeck = item(PopupMenu1, "MI_ImportDeck", QStringLiteral("Import a deck"), &TFormDecks::MI_ImportDeckClick);
    MI_ImportClipboard = item(PopupMenu1, "MI_ImportClipboard", QStringLiteral("Import from clipboard"),
                              &TFormDecks::MI_ImportClipboardClick);
    MI_ExportDeck = item(PopupMenu1, "MI_ExportDeck", QStringLiteral("Export a deck"), &TFormDecks::MI_ExportDeckClick);
    PopupMenu1->addSeparator();
    MI_CheckDeck1 = item(PopupMenu1, "MI_CheckDeck1", QStringLiteral("Check Deck"), &TFormDecks::MI_CheckDeck1Click);
    PopupMenu1->addSeparator();
    MI_Missing = item(PopupMenu1, "MI_Missing", QStringLiteral("Missing from collection"), &TFormDecks::MI_MissingClick);
    MI_FetchPictures = item(PopupMenu1, "MI_FetchPictures", QStringLiteral("Fetch pictures"),
                            &TFormDecks::MI_FetchPicturesClick);
    MI_FetchPictures->setEnabled(false);   // until a deck is chosen

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItemRemove1 = item(PopupMenu2, "MenuItemRemove1", QStringLiteral("Remove 1 instance of the card"),
                           &TFormDecks::MenuItemRemove1Click);
    MenuItemRemoveAll = item(PopupMenu2, "MenuItemRemoveAll", QStringLiteral("Remove this card(s) from deck"),
                             &TFormDecks::MenuItemRemoveAllClick);
    PopupMenu2->addSeparator();
    // The same as a double click on the main-deck grid: editCount for the main deck.
    MI_EditCard1 = item(PopupMenu2, "MI_EditCard1", QStringLiteral("Edit Card Properties"),
                        &TFormDecks::StringGridDeckDblClick);
    PopupMenu2->addSeparator();
    // All three Check Deck items run MI_CheckDeck1Click, and showDeck enables or disables them
    // together.
    MI_CheckDeck2 = item(PopupMenu2, "MI_CheckDeck2", QStringLiteral("Check Deck"), &TFormDecks::MI_CheckDeck1Click);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    MenuItemSB1 = item(PopupMenu3, "MenuItemSB1", QStringLiteral("Remove 1 instance of the card"),
                       &TFormDecks::MenuItemSB1Click);
    MenuItemSBAll = item(PopupMenu3, "MenuItemSBAll", QStringLiteral("Remove this card(s) from sideboard"),
                         &TFormDecks::MenuItemSBAllClick);
    PopupMenu3->addSeparator();
    // The sideboard's count editor, the same as a double-click on its grid.
    MI_EditCard2 = item(PopupMenu3, "MI_EditCard2", QStringLiteral("Edit Card Properties"),
                        &TFormDecks::StringGridSideBoardDblClick);
    PopupMenu3->addSeparator();
    MI_CheckDeck3 = item(PopupMenu3, "MI_CheckDeck3", QStringLiteral("Check Deck"), &TFormDecks::MI_CheckDeck1Click);

    // The Delete key in a grid removes its selected card as the menu does
    // (enabled only while a user deck is chosen); Enter on a tree node opens it.
    GridKeys::onKey(StringGridDeck, Qt::Key_Delete, [this] {
        // The enabled state comes from setChosenActions, so Delete does nothing for a supplied
        // deck or when no deck is chosen.
        if (MenuItemRemoveAll->isEnabled())
            MenuItemRemoveAllClick();
    });
    GridKeys::onKey(StringGridSideBoard, Qt::Key_Delete, [this] {
        if (MenuItemSBAll->isEnabled())
            MenuItemSBAllClick();
    });
    // Enter chooses the node again, which reads its deck anew.
    TreeNodes::enterOpens(TreeView1, [this](QTreeWidgetItem *) { TreeView1Click(); });

    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click chooses the node under the mouse, so that the menu
        // works on the deck the user sees selected.
        if (QTreeWidgetItem *it = TreeView1->itemAt(pos))
            if (it != TreeView1->currentItem())
                TreeView1->setCurrentItem(it);
        // A click on empty space keeps the current node, and the menu still opens.
        PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos));
    });
    // A right click on a row selects it first, so that the remove and edit items act on that row.
    // The view's model row is one less than the grid's row number: model row 2 gives grid row 3,
    // which is deck row 2.
    connect(StringGridDeck, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = StringGridDeck->indexAt(pos);
        if (at.isValid())
            StringGridDeck->setRow(at.row() + 1);
        PopupMenu2->popup(StringGridDeck->viewport()->mapToGlobal(pos));
    });
    connect(StringGridSideBoard, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = StringGridSideBoard->indexAt(pos);
        if (at.isValid())
            StringGridSideBoard->setRow(at.row() + 1);
        PopupMenu3->popup(StringGridSideBoard->viewport()->mapToGlobal(pos));
    });
}

// Which actions a chosen deck allows: a user deck all of them, a supplied
// deck only duplication, no deck none.
void TFormDecks::setChosenActions(bool userDeck, bool anyDeck)
{
    for (QAction *a : {MenuItemRemove1, MenuItemRemoveAll, MenuItemSB1, MenuItemSBAll, MenuItemRemoveDeck,
                       MenuItemRenameDeck})
        a->setEnabled(userDeck);
    MI_CopyDeck->setEnabled(anyDeck);
    MI_Missing->setEnabled(anyDeck);
    if (MI_FetchPictures)
        MI_FetchPictures->setEnabled(anyDeck);
    // Counts are edited only in the user's own decks: a supplied deck is
    // duplicated first.
    MI_EditCard1->setEnabled(userDeck && FormEditCard);
    MI_EditCard2->setEnabled(userDeck && FormEditCard);
}

// Climbs from the current node to its top-level node and maps that node's text to a group, so it
// works for both a group node and a deck node. It returns false when nothing is current or the
// text names no group.
bool TFormDecks::selectedGroup(DeckGroup *g) const
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return false;
    while (node->parent())
        node = node->parent();
    return DeckGroups::fromNodeText(node->text(0), g);
}

// The "Place in deck" actions are enabled only while the chosen deck is a user deck whose file
// exists. The caption then names it: a chosen deck "Burn" gives Place in "Burn" [deck].
void TFormDecks::updateDeckTargetMenus()
{
    const bool user = !App().GekozenDeck.isEmpty() && m_deck.group == DeckGroup::User && m_deck.exists();
    const QString caption = user ? QStringLiteral("Place in \"%1\" [deck]").arg(App().GekozenDeck)
                                 : QStringLiteral("Place card in deck");
    // The database menu's item, and the collection window's where it has one.
    QList<QAction *> targets;
    if (Form1 && Form1->MenuItemDeck)
        targets << Form1->MenuItemDeck;
    for (QWidget *w : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(FormCollectie)}) {
        if (!w)
            continue;
        // For a submenu named MenuItemDeck, its menuAction is the entry that gets enabled and
        // renamed. The contains checks keep an action from being listed twice.
        for (QMenu *m : w->findChildren<QMenu *>(QStringLiteral("MenuItemDeck")))
            if (!targets.contains(m->menuAction()))
                targets << m->menuAction();
        for (QAction *a : w->findChildren<QAction *>(QStringLiteral("MenuItemDeck")))
            if (!targets.contains(a))
                targets << a;
    }
    for (QAction *a : targets) {
        a->setEnabled(user);
        a->setText(caption);
    }
}

// Clears all choice state first, so a group node, or a deck whose file is missing, leaves no deck
// chosen and every deck action disabled.
void TFormDecks::TreeView1Click()
{
    AppState &a = App();
    setChosenActions(false, false);
    a.GekozenDeck.clear();
    m_deck = Deck();
    m_treeReadOnly = true;
    DeckGroup group = DeckGroup::User;
    QTreeWidgetItem *node = TreeView1->currentItem();
    const bool inGroup = selectedGroup(&group);
    // A group node shows its group's name. When a deck is read below, its own name replaces it.
    LabelDeck->setText(inGroup ? DeckGroups::nodeText(group) : QString());
    // Only deck nodes are editable, and only while their deck is chosen.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        for (int j = 0; j < TreeView1->topLevelItem(i)->childCount(); ++j) {
            // setFlags emits itemChanged, so the flag keeps the rename handler from treating this
            // as a user edit.
            QTreeWidgetItem *it = TreeView1->topLevelItem(i)->child(j);
            m_settingText = true;
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            m_settingText = false;
        }

    // Only deck nodes have a parent; the top-level group nodes have none.
    if (inGroup && node && node->parent()) {
        const QString deckName = node->text(0);
        const QString path = DeckGroups::deckPath(a.StartDir, group, deckName);
        if (QFile::exists(path)) {
            // The read may stop part way; that case is reported at the end of this method.
            m_deck.read(path, group, Cards().Kaarten);
            a.GekozenDeck = deckName;
            a.GekozenDeckFull = path;
            LabelDeck->setText(deckName);
            const bool user = group == DeckGroup::User;
            setChosenActions(user, true);
            // Only a user deck's node becomes editable. m_treeReadOnly false also lets the rename
            // menu open the editor.
            if (user) {
                m_treeReadOnly = false;
                m_settingText = true;
                node->setFlags(node->flags() | Qt::ItemIsEditable);
                m_settingText = false;
            }
        }
    }
    // Order matters: the grids and counts come from the new m_deck, then the placement menus read
    // GekozenDeck and the deck's group, then the watch moves to the new deck's path.
    showDeck();
    updateDeckTargetMenus();
    watchDeckFiles();
    // A deck whose file exists but was read only part way shows what it holds and gets a warning.
    if (!m_deck.complete() && m_deck.exists())
        reportProblem(QStringLiteral("The deck could not be read completely"),
                      m_deck.error() + QStringLiteral("\rThe cards before that line are shown. The deck is not "
                                                      "changed until its file is corrected."));
}

// Refills both grids from m_deck while keeping each grid's selected row where it can. Example: row
// 7 was selected and the part now has 5 rows, so RowCount is 6 and row 5 is selected.
void TFormDecks::showDeck()
{
    for (Deck::Part part : {Deck::Main, Deck::Sideboard}) {
        StringGrid *g = gridOf(part);
        const int keep = g->Row();
        const auto &rows = m_deck.rows(part);
        g->beginUpdate();
        g->setRowCount(int(rows.size()) + 1);
        int r = 1;
        for (const DeckRow &row : rows) {
            g->setCell(0, r, row.count);
            g->setCell(1, r, row.name);
            g->setCell(2, r, row.color);
            // Left empty: the cost column draws its value from m_deck through the callback set in
            // makePage.
            g->setCell(3, r, QString());
            g->setCell(4, r, row.type);
            ++r;
        }
        g->endUpdate();
        // With only the header row there is no card row to select.
        if (g->RowCount() > 1)
            g->setRow(qBound(1, keep, g->RowCount() - 1));
        // The count column shows three-digit counts (and any longer one the
        // deck has) whole, whatever width the settings gave it.
        QString widest = QStringLiteral("000");
        // Example: counts "12" and "1000" make widest "0000", and the column needs that text's
        // width plus 14 pixels. The column is only ever widened here, never narrowed.
        for (const DeckRow &row : rows)
            if (row.count.size() > widest.size())
                widest = QString(row.count.size(), QLatin1Char('0'));
        const int need = g->fontMetrics().horizontalAdvance(widest) + 14;
        if (g->columnWidth(0) < need)
            g->setColumnWidth(0, need);
    }
    LabelCardsInDeck2->setNum(m_deck.KaartenInDeck());
    LabelCardsInSideboard2->setNum(m_deck.KaartenInSideboard());
    // The deck check needs cards in the main deck; without them it is off.
    const bool cards = LabelCardsInDeck2->text() != QLatin1String("0");
    for (QAction *a : {MI_CheckDeck1, MI_CheckDeck2, MI_CheckDeck3})
        a->setEnabled(cards);
    Image1->setEnabled(cards);
    Image1->setCursor(cards ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The chosen deck's mark follows its changes.
    if (!m_deck.name.isEmpty()) {
        QString format = DeckFormat::read(App().ConfigDir);
        if (!format.isEmpty() && CardFacts::Facts().formats().contains(format))
            markDeckNode(deckNode(m_deck.group, m_deck.name), m_deck, format);
    }
    // The count labels are sized from their text, so the bottom row is laid out again after the
    // numbers change.
    layoutChrome();
}

namespace {

// Caches one icon for legal (index 1) and one for not legal (index 0). Each is painted on first
// use and shared by all nodes after that.
QIcon verdictIcon(bool legal)
{
    static QIcon icons[2];
    QIcon &icon = icons[legal ? 1 : 0];
    if (icon.isNull()) {
        QPixmap pm(12, 12);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(legal ? QColor(0x2e, 0xa0, 0x43) : QColor(0xd0, 0x30, 0x30));
        p.drawEllipse(QRectF(1, 1, 10, 10));
        // Painting is ended before the pixmap is turned into the icon.
        p.end();
        icon = QIcon(pm);
    }
    return icon;
}

} // namespace

// With an empty format the icon, tooltip and accessible text are cleared. Otherwise the deck is
// checked and the node gets a green or red dot and a tooltip listing the problems.
void TFormDecks::markDeckNode(QTreeWidgetItem *node, const Deck &deck, const QString &format)
{
    if (!node)
        return;
    // Marks are no edit of the node's text.
    const bool wasSetting = m_settingText;
    m_settingText = true;
    // Restores m_settingText on every return, including the early one, and keeps a true value that
    // a caller had set instead of forcing it to false.
    struct Restore {
        bool &flag;
        bool old;
        ~Restore() { flag = old; }
    } restore{m_settingText, wasSetting};
    if (format.isEmpty()) {
        node->setIcon(0, QIcon());
        node->setToolTip(0, QString());
        node->setData(0, Qt::AccessibleDescriptionRole, QVariant());
        return;
    }
    const DeckLegality::Result r = DeckLegality::check(DeckLegality::rowsOf(deck), Cards().Kaarten, CardFacts::Facts());
    const DeckLegality::FormatVerdict *v = r.of(format);
    // A format that is missing from the result counts as not legal; its tooltip then lists no
    // problems.
    const bool legal = v && v->legal;
    const QString verdict = (legal ? QStringLiteral("legal in ") : QStringLiteral("not legal in ")) + format;
    QString tip = verdict;
    if (v && !v->legal) {
        // At most 12 problems are listed. Example: 15 problems show 12 lines and then "... and 3
        // more".
        const QStringList shown = v->problems.mid(0, 12);
        tip += QStringLiteral(":\n") + shown.join(QLatin1Char('\n'));
        if (v->problems.size() > shown.size())
            tip += QStringLiteral("\n... and %1 more").arg(v->problems.size() - shown.size());
    }
    node->setIcon(0, verdictIcon(legal));
    node->setToolTip(0, tip);
    node->setData(0, Qt::AccessibleDescriptionRole, verdict);
}

// Marks every deck node for the configured format, or clears all marks when the format is unset or
// unknown to the data. The chosen deck uses m_deck, and every other node's deck file is read from
// disk.
void TFormDecks::markLegality()
{
    const QString start = App().StartDir;
    QString format = DeckFormat::read(App().ConfigDir);
    CardFacts::Store &facts = CardFacts::Facts();
    if (!format.isEmpty() && !facts.formats().contains(format))
        format.clear();   // no legality data, or a format the data does not name
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = TreeView1->topLevelItem(i);
        // A top-level node whose text names no group is skipped.
        DeckGroup g;
        if (!DeckGroups::fromNodeText(top->text(0), &g))
            continue;
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem *node = top->child(j);
            if (format.isEmpty()) {
                markDeckNode(node, Deck(), format);
                continue;
            }
            if (g == m_deck.group && node->text(0) == m_deck.name && !m_deck.name.isEmpty()) {
                markDeckNode(node, m_deck, format);
                continue;
            }
            Deck d;
            d.read(DeckGroups::deckPath(start, g, node->text(0)), g, Cards().Kaarten);
            markDeckNode(node, d, format);
        }
    }
}

// Shows a warning with a single OK button through the main window; nothing is shown while Form1
// does not exist.
void TFormDecks::reportProblem(const QString &title, const QString &text)
{
    if (Form1)
        Form1->ShowMeWarning(title, text, QStringLiteral(" "), QStringLiteral("OK"), false, true);
}

// Every change to the chosen deck goes through here. It refuses when no deck is chosen or
// m_deck.canChange refuses, and otherwise saves. A save that found the file changed elsewhere sets
// reread and applies the change to the contents read again.
bool TFormDecks::changeDeck(const Deck::Change &change, int select)
{
    QString why;
    if (App().GekozenDeck.isEmpty() || !m_deck.canChange(&why)) {
        reportProblem(QStringLiteral("This deck cannot be changed"),
                      why.isEmpty() ? QStringLiteral("No deck is chosen.") : why);
        return false;
    }
    bool reread = false;
    QString error;
    const bool saved = m_deck.save(change, Cards().Kaarten, &reread, &error);
    // Redraws whether or not the save worked, so the grids always show what m_deck holds after the
    // attempt.
    showDeck();
    if (!saved) {
        reportProblem(QStringLiteral("The deck could not be saved"),
                      reread ? error
                             : error + QStringLiteral("\rThe deck file is kept as it was; the change was not made."));
        return false;
    }
    // select is a 1-based grid row, clamped to the rows now shown. Example: removing the last of 4
    // rows with select 4 leaves RowCount 4, so row 3 is selected. A value of 0 keeps the row that
    // showDeck chose.
    if (select > 0) {
        StringGrid *g = gridOf(change.part);
        if (g->RowCount() > 1)
            g->setRow(qBound(1, select, g->RowCount() - 1));
    }
    // The change was made, but the user is told that it went into the deck as it now is on disk.
    if (reread)
        reportProblem(QStringLiteral("The deck had changed elsewhere"),
                      QStringLiteral("The deck \"%1\" had been changed by another program or window since it was "
                                     "read. It was read again and your change was made to what it holds now.")
                          .arg(m_deck.name));
    return true;
}

// A default-constructed Change, passed through the same checks, save and redraw as any card edit;
// TForm1::HerschrijfDeck uses this.
bool TFormDecks::writeDeck()
{
    return changeDeck(Deck::Change());
}

void TFormDecks::showCardOfRow(StringGrid *grid, Deck::Part part)
{
    const DeckRow *r = m_deck.row(part, grid->Row() - 1);
    // A card the catalogue does not know has no details to show.
    if (!r || !r->known() || !Form1)
        return;
    Cards().Kaart = Cards().Kaarten.at(r->card);
    Form1->ToonKaartDetails(Cards().Kaart.Id, r->card);
}

void TFormDecks::StringGridDeckClick() { showCardOfRow(StringGridDeck, Deck::Main); }
void TFormDecks::StringGridSideBoardClick() { showCardOfRow(StringGridSideBoard, Deck::Sideboard); }

void TFormDecks::StringGridDeckDblClick() { editCount(Deck::Main); }
void TFormDecks::StringGridSideBoardDblClick() { editCount(Deck::Sideboard); }

// Creates the watcher and timer once. Both kinds of signal restart the single-shot timer, so a
// burst of changes ends in one followDeckFiles call 50 ms after the last signal. Then it watches
// the existing group folders and the chosen deck's file, dropping every other path.
void TFormDecks::watchDeckFiles()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        m_followTimer = new QTimer(this);
        m_followTimer->setSingleShot(true);
        // Changes come in bursts (a rename over the file, then its folder).
        m_followTimer->setInterval(50);
        connect(m_followTimer, &QTimer::timeout, this, &TFormDecks::followDeckFiles);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, m_followTimer, qOverload<>(&QTimer::start));
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_followTimer, qOverload<>(&QTimer::start));
    }
    const QString start = App().StartDir;
    QStringList wanted;
    if (!start.isEmpty())
        for (DeckGroup g : {DeckGroup::User, DeckGroup::Boxed, DeckGroup::Pre}) {
            // cleanPath makes each folder the same string every time, so the comparisons against
            // the watched paths below match.
            const QString folder = QDir::cleanPath(start + DeckGroups::folder(g));
            if (QFileInfo(folder).isDir())
                wanted << folder;
        }
    // The file is watched anew each time: a rewrite replaces it by a new one.
    if (m_deck.exists() && QFileInfo::exists(m_deck.path)) {
        // Taking the file out here means the loop below adds it again, so the watch points at the
        // file now on disk.
        m_watcher->removePath(m_deck.path);
        wanted << m_deck.path;
    }
    for (const QString &p : m_watcher->files() + m_watcher->directories())
        if (!wanted.contains(p))
            m_watcher->removePath(p);
    for (const QString &p : wanted)
        if (!m_watcher->files().contains(p) && !m_watcher->directories().contains(p))
            m_watcher->addPath(p);
}

// Runs on the timer. For each group it removes nodes whose .dec file is gone and appends nodes for
// new files. It then re-chooses or re-reads the chosen deck as needed, marks legality again and
// renews the watch.
void TFormDecks::followDeckFiles()
{
    const QString start = App().StartDir;
    if (start.isEmpty())
        return;
    // Decks added or removed by another program.
    bool chosenGone = false;
    for (DeckGroup g : {DeckGroup::User, DeckGroup::Boxed, DeckGroup::Pre}) {
        QTreeWidgetItem *group = nullptr;
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
            if (TreeView1->topLevelItem(i)->text(0) == DeckGroups::nodeText(g))
                group = TreeView1->topLevelItem(i);
        if (!group)
            continue;
        // Only *.dec files, matched case-sensitively and sorted by name. The four-character
        // extension is cut off: "Burn.dec" becomes "Burn".
        const QStringList files = QDir(start + DeckGroups::folder(g))
                                      .entryList({QStringLiteral("*.dec")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        QStringList names;
        for (const QString &f : files)
            names << f.left(f.size() - 4);
        // Blocks currentItemChanged, so that deleting the current node does not run TreeView1Click
        // halfway through the update.
        QSignalBlocker block(TreeView1);
        // Walks backwards so that takeChild leaves the indices of the nodes still to check
        // unchanged.
        for (int i = group->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *node = group->child(i);
            if (names.contains(node->text(0)))
                continue;
            if (TreeView1->currentItem() == node)
                chosenGone = true;
            delete group->takeChild(i);
        }
        for (const QString &n : names) {
            // A name that already has a node is skipped. New nodes are appended after the existing
            // ones and stay uneditable until chosen.
            if (deckNode(g, n))
                continue;
            m_settingText = true;
            auto *item = new QTreeWidgetItem(group, QStringList(n));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_settingText = false;
        }
    }
    // The chosen deck's file is gone. Selecting the user group node and running TreeView1Click
    // clears the chosen deck and disables its actions.
    if (chosenGone) {
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        TreeView1Click();
    } else if (m_deck.exists() && m_deck.changedOnDisk() && QFileInfo::exists(m_deck.path)) {
        // Cards changed by another program: the deck as its file holds it now.
        Deck fresh;
        fresh.read(m_deck.path, m_deck.group, Cards().Kaarten);
        m_deck = fresh;
        showDeck();
        updateDeckTargetMenus();
    }
    markLegality();
    watchDeckFiles();
}

// Appends a node under the user group and returns it, without choosing it; it becomes editable
// only once chosen.
QTreeWidgetItem *TFormDecks::addUserDeckNode(const QString &name)
{
    QTreeWidgetItem *group = TreeView1->topLevelItem(0);
    m_settingText = true;
    auto *item = new QTreeWidgetItem(group, QStringList(name));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_settingText = false;
    return item;
}

// Returns the first node in group g whose text is exactly name, or null if there is none.
QTreeWidgetItem *TFormDecks::deckNode(DeckGroup g, const QString &name) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = TreeView1->topLevelItem(i);
        DeckGroup tg;
        if (!DeckGroups::fromNodeText(top->text(0), &tg) || tg != g)
            continue;
        for (int j = 0; j < top->childCount(); ++j)
            if (top->child(j)->text(0) == name)
                return top->child(j);
    }
    return nullptr;
}

void TFormDecks::MenuItem1Click()
{
    FormNewDeck->exec();
}

// Opens the in-place editor only for the chosen user deck's node. The typed name then arrives
// through itemChanged at TreeView1Edited.
void TFormDecks::MenuItemRenameDeckClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (m_treeReadOnly || !node || !node->parent() || App().GekozenDeck.isEmpty())
        return;
    TreeView1->editItem(node, 0);
}

// s is both in and out: each refusal sets it back to the old name, and the itemChanged handler
// then writes s back onto the node. An empty name reverts, and the same name does nothing.
void TFormDecks::TreeView1Edited(QTreeWidgetItem *node, QString &s)
{
    AppState &a = App();
    const QString old = a.GekozenDeck;
    // Only the chosen user deck's node can be edited.
    if (old.isEmpty() || !node || node != TreeView1->currentItem() || m_deck.group != DeckGroup::User)
        return;
    if (s.isEmpty()) {
        s = old;
        return;
    }
    if (s == old)
        return;
    const QString problem = DeckNames::problem(a.StartDir, s);
    if (!problem.isEmpty()) {
        reportProblem(QStringLiteral("The deck keeps its name"), problem);
        s = old;
        return;
    }
    const QString from = DeckGroups::deckPath(a.StartDir, DeckGroup::User, old);
    const QString to = DeckGroups::deckPath(a.StartDir, DeckGroup::User, s);
    // A rename never replaces a file: it fails when the target exists.
    if (!QFile::rename(from, to)) {
        reportProblem(QStringLiteral("The deck keeps its name"),
                      QStringLiteral("\"%1\" could not be renamed to \"%2\".").arg(old, s));
        s = old;
        return;
    }
    a.GekozenDeck = s;
    a.GekozenDeckFull = to;
    m_deck.name = s;
    m_deck.path = to;
    LabelDeck->setText(s);
    updateDeckTargetMenus();
}

// Copies the chosen deck's file byte for byte, from any group, into the user folder under the name
// DeckNames::copyName gives. The copy gets a node but is not chosen.
void TFormDecks::MI_CopyDeckClick()
{
    AppState &a = App();
    DeckGroup group;
    if (a.GekozenDeck.isEmpty() || !selectedGroup(&group))
        return;
    const QString from = DeckGroups::deckPath(a.StartDir, group, a.GekozenDeck);
    const QString copy = DeckNames::copyName(a.StartDir, a.GekozenDeck);
    QFile in(from);
    QString error;
    if (!in.open(QIODevice::ReadOnly)) {
        reportProblem(QStringLiteral("The deck was not duplicated"),
                      QStringLiteral("%1 cannot be read: %2").arg(from, in.errorString()));
        return;
    }
    const QByteArray bytes = in.readAll();
    if (!DeckFiles::create(DeckGroups::deckPath(a.StartDir, DeckGroup::User, copy), bytes, &error)) {
        reportProblem(QStringLiteral("The deck was not duplicated"), error);
        return;
    }
    addUserDeckNode(copy);
}

// Only a user deck can be removed. The warning asks YES or NO and leaves the answer in
// App().Answer.
void TFormDecks::MenuItemRemoveDeckClick()
{
    AppState &a = App();
    if (a.GekozenDeck.isEmpty() || m_deck.group != DeckGroup::User)
        return;
    Form1->ShowMeWarning(QStringLiteral("You are about to delete a Deck.\rBe sure the choosen deck is the one you want "
                                        "to erase."),
                         QStringLiteral("Are you sure you want to delete this Deck: \r\"%1\"").arg(a.GekozenDeck),
                         QStringLiteral("YES"), QStringLiteral("NO"), true, true);
    if (!a.Answer)
        return;
    const QString path = DeckGroups::deckPath(a.StartDir, DeckGroup::User, a.GekozenDeck);
    // A file that is already gone is no error; its node is still removed.
    if (QFile::exists(path) && !QFile::remove(path)) {
        reportProblem(QStringLiteral("The deck was not removed"),
                      QStringLiteral("%1 could not be deleted.").arg(path));
        return;
    }
    for (QAction *act : {MenuItemRemove1, MenuItemRemoveAll, MenuItemSB1, MenuItemSBAll, MenuItemRemoveDeck})
        act->setEnabled(false);
    a.GekozenDeck.clear();
    m_deck = Deck();
    updateDeckTargetMenus();
    QTreeWidgetItem *node = TreeView1->currentItem();
    // Signals are blocked so that deleting the current node, and then making the user group
    // current, do not each run TreeView1Click; it runs once, explicitly, at the end.
    if (node && node->parent()) {
        const QSignalBlocker block(TreeView1);
        delete node;
    }
    TreeView1->clearSelection();
    {
        const QSignalBlocker block(TreeView1);
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    }
    TreeView1Click();
}

// An empty file name means the dialog was cancelled.
void TFormDecks::MI_ImportDeckClick()
{
    const QString file = Messages::openFileName(
        QStringLiteral("Import a deck"), QString(),
        QStringLiteral("Deck lists (*.dec *.txt *.dek *.csv);;Deck Files (*.dec);;All files (*)"));
    if (file.isEmpty())
        return;
    showImport(DeckText::importDeck(App().StartDir, file, Cards().Kaarten));
}

void TFormDecks::MI_ImportClipboardClick()
{
    showImport(DeckText::importPasted(App().StartDir, QGuiApplication::clipboard()->text(), Cards().Kaarten));
}

// A name that already exists gets its own warning, any other failure shows r.message, and success
// adds the user deck node and shows the import report.
void TFormDecks::showImport(const DeckText::ImportResult &r)
{
    switch (r.status) {
    case DeckText::ImportResult::NameExists:
        Form1->ShowMeWarning(QStringLiteral("There already exists a DECK with the same name.\rYou will have to give "
                                            "the existing DECK another name"),
                             QStringLiteral("DECK will not be imported."), QString(), QStringLiteral("OK"), false, true);
        return;
    case DeckText::ImportResult::Ok:
        break;
    default:
        reportProblem(QStringLiteral("DECK will not be imported."), r.message);
        return;
    }
    addUserDeckNode(r.name);
    Messages::information(kTitle, DeckText::importReport(r));
}

void TFormDecks::MI_ExportDeckClick()
{
    if (App().GekozenDeck.isEmpty()) {
        Form1->ShowMeWarning(QStringLiteral("Please select a DECK"), QStringLiteral("No DECK Selected !!!"), QString(),
                             QStringLiteral("OK"), false, true);
        return;
    }
    FormExportDeck->exec();
}

// Needs cards in the main deck, and always opens the check dialog on its first page.
void TFormDecks::MI_CheckDeck1Click()
{
    if (LabelCardsInDeck2->text() == QLatin1String("0"))
        return;
    if (auto *pages = FormCheckDeck->findChild<QTabWidget *>(QStringLiteral("PageControl1")))
        pages->setCurrentIndex(0);
    FormCheckDeck->exec();
}

// Opens the dialog on its third page, or on the last one if it has fewer. Example: with 2 pages,
// index 1.
void TFormDecks::Image2Click()
{
    if (auto *pages = FormCheckDeck->findChild<QTabWidget *>(QStringLiteral("PageControl1")))
        pages->setCurrentIndex(qMin(2, pages->count() - 1));
    FormCheckDeck->exec();
}

// Acts on the selected grid row: all removes the whole row, otherwise one copy. The name and deck
// row are both passed, and select stays at the same grid row, clamped by changeDeck.
void TFormDecks::removeFromPart(Deck::Part part, bool all)
{
    const int row = gridOf(part)->Row();
    if (row < 1 || !m_deck.row(part, row - 1))
        return;
    Deck::Change c;
    c.kind = all ? Deck::Change::RemoveRow : Deck::Change::RemoveOne;
    c.part = part;
    c.name = m_deck.row(part, row - 1)->name;
    c.row = row - 1;
    changeDeck(c, row);
}

void TFormDecks::MenuItemRemove1Click() { removeFromPart(Deck::Main, false); }
void TFormDecks::MenuItemRemoveAllClick() { removeFromPart(Deck::Main, true); }
void TFormDecks::MenuItemSB1Click() { removeFromPart(Deck::Sideboard, false); }
void TFormDecks::MenuItemSBAllClick() { removeFromPart(Deck::Sideboard, true); }

// The dialog gets this row's copies and the copies of the same name elsewhere in the deck.
// Example: 3 in the main deck and 1 in the sideboard, editing the main-deck row, pass 3 and 1.
void TFormDecks::editCount(Deck::Part part)
{
    // Counts are edited in the user's own decks only; a supplied deck is
    // duplicated into My Decks first.
    if (App().GekozenDeck.isEmpty() || m_deck.group != DeckGroup::User || m_deck.total(part) <= 0 || !FormEditCard)
        return;
    StringGrid *g = gridOf(part);
    const DeckRow *r = m_deck.row(part, g->Row() - 1);
    if (!r)
        return;
    QString why;
    if (!m_deck.canChange(&why)) {
        reportProblem(QStringLiteral("This deck cannot be changed"), why);
        return;
    }
    // Kept for deckCardSaved, which the dialog calls later through the callback set below.
    m_editRow = g->Row();
    m_editName = r->name;
    FormEditCard->prepareDeckCard(part == Deck::Main ? TFormEditCard::MainDeckCard : TFormEditCard::SideboardCard,
                                  r->name, r->type, r->copies(), m_deck.copiesOf(r->name) - r->copies());
    FormEditCard->setDeckSave([this](int mode, int, int newCount) { deckCardSaved(mode, newCount); });
    FormEditCard->exec();
}

// Called back by the count editor with its mode and the new count. The mode picks the part; the
// row and name kept by editCount choose the card.
void TFormDecks::deckCardSaved(int mode, int count)
{
    const Deck::Part part = mode == TFormEditCard::SideboardCard ? Deck::Sideboard : Deck::Main;
    const int row = m_editRow;
    // By the card's name: another program may have changed the deck while
    // the dialog was open, and the window may have read it again.
    if (row >= 1 && !m_editName.isEmpty()) {
        Deck::Change c;
        c.kind = Deck::Change::SetCount;
        c.part = part;
        c.name = m_editName;
        c.row = row - 1;
        c.count = count;
        changeDeck(c, row);
    }
}

// Takes the name from the collection grid's selected row and adds one copy through the main
// window. That route asks before a fifth copy, the same as the database menu does.
void TFormDecks::placeCollectionCard(Deck::Part part)
{
    if (!FormCollectie)
        return;
    StringGrid *g = FormCollectie->StringGrid1;
    const int row = g->Row();
    if (row < 1)
        return;
    const QString name = g->cell(TFormCollectie::ColName, row);
    if (name.isEmpty())
        return;
    if (part == Deck::Main)
        Form1->AddKaartToMainDeck(name);
    else
        Form1->AddKaartToSideBoard(name);
}

// Needs a chosen deck and a loaded collection. The report dialog is created once, as a child of
// this window, and reused after that.
void TFormDecks::MI_MissingClick()
{
    const AppState &a = App();
    if (a.GekozenDeck.isEmpty())
        return;
    if (a.GeladenVerzameling.isEmpty()) {
        reportProblem(QStringLiteral("No collection is loaded"),
                      QStringLiteral("Choose a collection in the collection window first; the deck is then compared "
                                     "with it."));
        return;
    }
    if (!m_missing)
        m_missing = new TFormMissing(this);
    m_missing->showReport(DeckMissing::compare(m_deck, Cards().VerzamelKaart, Cards().Kaarten), a.GekozenDeck, a.GeladenVerzameling);
    m_missing->exec();
}

// Catalogue entries are collected from both parts; a card in both parts is listed once for each.
void TFormDecks::MI_FetchPicturesClick()
{
    if (App().GekozenDeck.isEmpty())
        return;
    // Main deck and sideboard; names the catalogue lacks have no Id to ask for.
    std::vector<TKaart> cards;
    for (Deck::Part p : {Deck::Main, Deck::Sideboard})
        for (const DeckRow &r : m_deck.rows(p))
            if (r.known())
                cards.push_back(Cards().Kaarten.at(r.card));
    FetchPictures::run(this, cards);
}

// A left-button release on either picture works as its click and is consumed; every other event
// goes to the base class.
bool TFormDecks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == Image1) {
            MI_CheckDeck1Click();
            return true;
        }
        if (watched == Image2) {
            Image2Click();
            return true;
        }
    }
    return TToolWindow::eventFilter(watched, event);
}

void TFormDecks::resizeEvent(QResizeEvent *e)
{
    TToolWindow::resizeEvent(e);
    layoutChrome();
}

// Lays out the tree, the tabs, the deck name and the bottom row. It returns while these widgets do
// not exist yet. Example at 982 by 427: bodyH is 427 - 32 - 30 - 4 = 361, the tree is 200 wide at
// x 8, the tabs start at x 216 and are 758 wide.
void TFormDecks::layoutChrome()
{
    TToolWindow::layoutChrome();
    if (!TreeView1 || !PageControl1 || !LabelDeck)
        return;
    const int w = width(), h = height();
    const int bodyH = qMax(40, h - kTop - kBottom - 4);
    TreeView1->setGeometry(8, kTop, kTreeWidth, bodyH);
    const int right = 8 + kTreeWidth + 8;
    PageControl1->setGeometry(right, kTop, qMax(60, w - right - 8), bodyH);
    LabelDeck->setGeometry(right, 6, qMax(40, w - right - 70), 22);

    // The bottom row: at height 427, y is 401. Each label is as wide as its text plus 4, with a
    // 24-pixel gap after the deck count.
    const int y = h - kBottom + 4;
    const QFontMetrics fm(LabelCardsInDeck1->font());
    int x = right;
    for (QLabel *l : {LabelCardsInDeck1, LabelCardsInDeck2, LabelCardsInSideBoard1, LabelCardsInSideboard2}) {
        const int lw = fm.horizontalAdvance(l->text()) + 4;
        l->setGeometry(x, y, lw, 20);
        x += lw + (l == LabelCardsInDeck2 ? 24 : 4);
    }
    // The two pictures sit left of the window menu picture.
    Image2->move(ImageSubMenu->x() - 26, y);
    // Image2 sits 26 pixels left of the base class's ImageSubMenu, and Image1 26 pixels left of
    // Image2.
    Image1->move(Image2->x() - 26, y);
}
