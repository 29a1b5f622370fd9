/*
 * The card database window: a tool window holding the card grid, the count labels at the top
 * right, a row of small pictures at the bottom and a search panel that can be shown or hidden. The
 * constructor builds the widgets, connects grid clicks, header clicks and the context menu, and
 * lays everything out. layoutContents places every widget from the window size, and runs again on
 * resize, on layout requests, when the panel is toggled and when a search error appears or goes.
 * Return in the search field runs CardQuery::search over the catalogue and refills the grid.
 * Selecting a row asks the main window to show that row's card.
 */
#include "carddb/formdb.h"

#include "app/form1.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/cardlist.h"
#include "carddb/cardquery.h"
#include "carddb/mana.h"
#include "carddb/widgetquerybox.h"
#include "config/formprefs.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace {
// Height of the search panel without an error line; it is also the band in which the panel's
// controls are centred, e.g. cy = (34 - 24) / 2 = 5.
constexpr int kPanelHeight = 34;
constexpr int kErrorLine = 18;  // the panel grows by this while a search error shows
constexpr int kImageRow = 22;   // height of the row of small images at the bottom
}


// Settings for the tool-window base: the object names of its backdrop, minimize and icon pictures,
// the AppState members for moving, resizing and visibility, and the resize mode.
static TToolWindow::Traits dbTraits()
{
    TToolWindow::Traits t;
    t.backdropName = QStringLiteral("ImageBackDrop");
    t.minimizeName = QStringLiteral("ImageMinimizeDB");
    t.iconName = QStringLiteral("Icoondb");
    t.moving = &AppState::MovingDB;
    t.resizing = &AppState::ResizingDB;
    t.visibleFlag = &AppState::FormDBVisible;
    t.resize = TToolWindow::Resize::FromSurfaceAndTitle;
    return t;
}

TFormDB::TFormDB(QWidget *parent) : TToolWindow(dbTraits(), parent)
{
    setObjectName(QStringLiteral("FormDB"));
    setWindowTitle(QStringLiteral("Card Database"));
    resize(919, 597);

    ImageBackDrop = backdrop();
    ImageBackDrop->setObjectName(QStringLiteral("ImageBackDrop"));

    makeTitle(QStringLiteral("Label8"), QStringLiteral("Label11"), QStringLiteral("Database:"), &Label8, &Label11);
    // Each label is parented to the window, so Qt deletes it with the window.
    auto silver = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
        return l;
    };
    Label9 = silver(QStringLiteral("Label9"), QStringLiteral("Cards:"));
    LabelCardsInDB = silver(QStringLiteral("LabelCardsInDB"), QStringLiteral("0"));
    Label10 = silver(QStringLiteral("Label10"), QStringLiteral("/ Shown:"));
    LabelCardsShown = silver(QStringLiteral("LabelCardsShown"), QStringLiteral("0"));
    ImageMinimizeDB = minimizePicture();   // made by the tool-window base

    // The card list.
    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Twelve columns, Illustrator included; AddToGrid later sets 11 or 12 columns depending on the
    // Illustrator preference.
    StringGrid1->setColCount(12);
    StringGrid1->setHeaders({QString(), QStringLiteral("Card Name"), QStringLiteral("Cost"), QStringLiteral("Type"),
                             QStringLiteral("Power"), QStringLiteral("Strength"), QStringLiteral("Color"),
                             QStringLiteral("Set"), QStringLiteral("Rarity"), QStringLiteral("Value"),
                             QStringLiteral("ID"), QStringLiteral("Illustrator")});
    StringGrid1->setColWidths({24, 190, 80, 179, 64, 64, 64, 184, 104, 64, 64, 111});
    StringGrid1->setRowHeight(22);
    // Its rows hold the catalogue index of their card and read their cells
    // from it.
    CardList::listFrom(*StringGrid1->model(), Cards().Kaarten, true);
    // The cost column takes its text from the row's catalogue card through costOfRow, which is
    // empty for a row without a card.
    StringGrid1->setCostColumn(CardList::ColCost, [this](int row) { return costOfRow(row); });
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &StringGrid::rowClicked, this, [this] { StringGrid1Click(); });
    connect(StringGrid1, &StringGrid::headerClicked, this, &TFormDB::StringGrid1HeaderClick);
    // The grid shows Form1's PopupMenu1, not this window's own PopupMenu1. Nothing pops up while
    // Form1 or its menu does not exist yet.
    connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (Form1 && Form1->PopupMenu1)
            Form1->PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos));
    });

    // The row of small pictures along the bottom.
    LabelSearchActivate = silver(QStringLiteral("LabelSearchActivate"), QStringLiteral("Search"));
    LabelSearchActivate->setCursor(Qt::PointingHandCursor);
    // Left clicks on this label and on both search pictures are handled in eventFilter; each one
    // toggles the panel.
    LabelSearchActivate->installEventFilter(this);
    ImageSearch1 = makeImage(QStringLiteral("ImageSearch1"), 16, 16, false);
    ImageSearch1->setPixmap(searchPicture(false));
    ImageSearch1->setCursor(Qt::PointingHandCursor);
    ImageSearch1->installEventFilter(this);
    ImageSearch2 = makeImage(QStringLiteral("ImageSearch2"), 16, 16, false);
    ImageSearch2->setPixmap(searchPicture(true));
    ImageSearch2->setCursor(Qt::PointingHandCursor);
    ImageSearch2->installEventFilter(this);
    // ImageSearch2, the picture with the red bar, shows only while the panel is open;
    // LabelSearchActivateClick swaps the two pictures.
    ImageSearch2->hide();
    ImagePrinter = makeImage(QStringLiteral("ImagePrinter"), 18, 18);
    Image1 = makeImage(QStringLiteral("Image1"), 18, 18);

    // The search panel, hidden at start.
    PanelSearch = new QFrame(this);
    PanelSearch->setObjectName(QStringLiteral("PanelSearch"));
    PanelSearch->setFrameShape(QFrame::StyledPanel);
    PanelSearch->setStyleSheet(QStringLiteral(
        "QFrame#PanelSearch { background: rgba(20, 22, 26, 200); border: 1px solid #4a4d55; border-radius: 3px; }"
        "QLabel { color: silver; background: transparent; }"
        "QLabel:disabled, QCheckBox:disabled { color: #70747c; }"
        "QCheckBox { color: silver; background: transparent; }"));
    LabelSearch = new QLabel(QStringLiteral("Quick Search:"), PanelSearch);
    LabelSearch->setObjectName(QStringLiteral("LabelSearch"));
    EditSearch = new QueryEdit(PanelSearch);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setClearButtonEnabled(true);
    EditSearch->setPlaceholderText(QStringLiteral("a text, or terms such as t:goblin c:r mv<=2"));
    connect(EditSearch, &QLineEdit::returnPressed, this, [this] { EditSearchUTF8KeyPress(Qt::Key_Return); });
    ButtonSearchHelp = QueryHelp::makeButton(PanelSearch, QStringLiteral("ButtonSearchHelp"));
    LabelSearchError = new QLabel(PanelSearch);
    LabelSearchError->setObjectName(QStringLiteral("LabelSearchError"));
    LabelSearchError->setStyleSheet(QStringLiteral("QLabel#LabelSearchError { color: #ff8a80; }"));
    LabelSearchError->hide();
    CheckBox1 = new QCheckBox(QStringLiteral("Only search visible cards"), PanelSearch);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setEnabled(false);
    Label1 = new QLabel(QStringLiteral("Quick Set Select:"), PanelSearch);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setEnabled(false);
    CB_SetSearch = new QComboBox(PanelSearch);
    CB_SetSearch->setObjectName(QStringLiteral("CB_SetSearch"));
    CB_SetSearch->setEnabled(false);
    SpeedButton2 = new QToolButton(PanelSearch);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setIcon(QIcon(reloadPicture()));
    SpeedButton2->setIconSize(QSize(16, 16));
    SpeedButton2->setToolTip(QStringLiteral("Reload Cards"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormDB::SpeedButton2Click);
    PanelSearch->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    // The grid's context menu belongs to the main window, created before us.
    if (Form1)
        Form1->MakeDatabaseMenu();

    layoutContents();
}

int TFormDB::Convert(const QString &symbol) const
{
    return Mana::Convert(symbol);
}

// Gives 0 when the row holds no card, and callers test for that.
int TFormDB::entryOfRow(int row) const
{
    return CardList::entryOfRow(*StringGrid1->model(), row, Cards().Kaarten);
}

QString TFormDB::costOfRow(int row) const
{
    const int i = entryOfRow(row);
    // A row without a card has no cost, so the catalogue is only read for i > 0.
    return i > 0 ? Cards().Kaarten.at(i).Cost : QString();
}

void TFormDB::StringGrid1Click()
{
    // Row 0 is the header, so a row below 1 means no card row is selected.
    const int row = StringGrid1->Row();
    if (row < 1)
        return;
    // Both the Id cell and the catalogue entry are passed, since the Id alone may name the other
    // half of a split card.
    Form1->ToonKaartDetails(StringGrid1->cell(CardList::ColId, row), entryOfRow(row));
}

void TFormDB::StringGrid1HeaderClick(int col)
{
    StringGrid1->sortColumn(col);
}

void TFormDB::EditSearchUTF8KeyPress(int key)
{
    // returnPressed always passes Key_Return; Enter is accepted as well for other callers.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString text = EditSearch->text();
    EditSearch->remember(text);
    const CardTable &cards = Cards().Kaarten;
    const CardQuery::Outcome found = CardQuery::search(cards, text);
    // A query that cannot be read changes nothing but says why.
    showSearchError(found.error);
    if (!found.ok())
        return;
    // Without a match the plain search leaves the list as it was; a query
    // shows its answer, even an empty one.
    if (!found.rows.empty() || found.isQuery) {
        // The same test as writeArtist in the list code: the artist is written only if it is
        // checked and the grid has that column.
        const bool artist = FormPrefs->CB_artist->isChecked() && StringGrid1->ColCount() > CardList::ColArtist;
        CardList::fillGrid(*StringGrid1->model(), cards, found.rows, artist);
        StringGrid1->setRow(1);   // the first match, not the old row number
    }
    // The count comes from the grid minus its header row. When a plain search finds nothing, it
    // therefore shows the size of the unchanged list.
    LabelCardsShown->setNum(StringGrid1->RowCount() - 1);
    layoutCounts();
    // Shows the card now in the current row: the first match after a refill, otherwise the row
    // that was already selected.
    StringGrid1Click();
}

void TFormDB::showSearchError(const QString &error)
{
    // Nothing changes when the same error is already shown, or when an empty error is already
    // hidden, so no relayout happens.
    if (error == LabelSearchError->text() && LabelSearchError->isVisible() == !error.isEmpty())
        return;
    LabelSearchError->setText(error);
    LabelSearchError->setToolTip(error);
    LabelSearchError->setVisible(!error.isEmpty());
    // A relayout is needed because the panel grows by kErrorLine while the error label is visible.
    layoutContents();
}

void TFormDB::LabelSearchActivateClick()
{
    const bool show = !PanelSearch->isVisible();
    PanelSearch->setVisible(show);
    ImageSearch2->setVisible(show);
    ImageSearch1->setVisible(!show);
    layoutContents();
    if (show)
        EditSearch->setFocus();
}

void TFormDB::SpeedButton2Click()
{
    Form1->MenuItemReloadCardsClick();
}

bool TFormDB::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left button release on the three search widgets toggles the panel, and that event is
    // consumed; all other events go to the base.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && (watched == LabelSearchActivate || watched == ImageSearch1 || watched == ImageSearch2)) {
        LabelSearchActivateClick();
        return true;
    }
    return TToolWindow::eventFilter(watched, event);
}

void TFormDB::resizeEvent(QResizeEvent *e)
{
    TToolWindow::resizeEvent(e);
    layoutContents();
}

bool TFormDB::event(QEvent *e)
{
    // A label whose text changed asks its window for room (Qt posts this
    // while the window is shown): the counts then get their new widths.
    if (e->type() == QEvent::LayoutRequest)
        layoutContents();
    return TToolWindow::event(e);
}

void TFormDB::layoutCounts()
{
    layoutContents();
}

void TFormDB::layoutContents()
{
    // Example with a 919 by 597 window and the panel hidden: the minimize picture goes to x 889,
    // rowTop is 597 - 22 = 575, and the grid starts at y 32 with height max(40, 541) = 541.
    const int w = width(), h = height();
    // Counts and the minimize picture along the top right.
    ImageMinimizeDB->move(w - 30, 4);
    const QFontMetrics fm(LabelCardsShown->font());
    int x = w - 38;
    // The labels are placed from right to left, starting left of the minimize picture, each as
    // wide as its text plus 2 with a 4 pixel gap. Their order on screen is therefore Cards:, the
    // total, / Shown:, the shown count.
    for (QLabel *l : {LabelCardsShown, Label10, LabelCardsInDB, Label9}) {
        const int lw = fm.horizontalAdvance(l->text()) + 2;
        x -= lw;
        l->setGeometry(x, 8, lw, 18);
        x -= 4;
    }

    // The search panel along the bottom edge; the small pictures sit on the
    // bottom edge, or just above the panel while it is shown.
    const bool panel = PanelSearch->isVisible();
    // isVisibleTo(PanelSearch) counts the error line even while the panel itself is hidden,
    // whereas isVisible would report false then.
    const int panelHeight = kPanelHeight + (LabelSearchError->isVisibleTo(PanelSearch) ? kErrorLine : 0);
    const int panelTop = h - 4 - panelHeight;
    PanelSearch->setGeometry(6, panelTop, w - 12, panelHeight);
    // With the panel shown and no error, the panel top is 597 - 4 - 34 = 559, so the picture row
    // starts at 537.
    const int rowTop = (panel ? panelTop : h) - kImageRow;
    ImageSearch1->move(10, rowTop + 2);
    ImageSearch2->move(10, rowTop + 2);
    LabelSearchActivate->setGeometry(30, rowTop + 1, 60, 18);
    ImageSubMenu->move(w - 26, rowTop + 1);
    Image1->move(w - 48, rowTop + 1);
    ImagePrinter->move(w - 70, rowTop + 1);

    StringGrid1->setGeometry(8, 32, w - 16, std::max(40, rowTop - 34));

    // Inside the panel: search text, the disabled options, reload at the right end.
    const int ph = kPanelHeight, cy = (ph - 24) / 2;
    const int pw = PanelSearch->width();
    LabelSearch->setGeometry(8, cy, 90, 24);
    // The field is a quarter of the panel width, at least 120; e.g. a panel 907 wide gives 226.
    EditSearch->setGeometry(100, cy + 1, std::max(120, pw / 4), 22);
    ButtonSearchHelp->setGeometry(EditSearch->geometry().right() + 4, cy + 1, 22, 22);
    LabelSearchError->setGeometry(100, ph - 3, std::max(60, pw - 108), kErrorLine - 2);
    int px = ButtonSearchHelp->geometry().right() + 12;
    CheckBox1->setGeometry(px, cy, 180, 24);
    px += 188;
    Label1->setGeometry(px, cy, 110, 24);
    // The combo box width is clamped to 80 through 220 and leaves 40 pixels at the right for the
    // reload button.
    CB_SetSearch->setGeometry(px + 112, cy + 1, std::max(80, std::min(220, pw - (px + 112) - 40)), 22);
    SpeedButton2->setGeometry(pw - 30, (ph - 26) / 2, 26, 26);
}

// A 16 by 16 magnifier: a lens circle and a thick handle. With close set, a red horizontal bar is
// drawn across the lens.
QPixmap TFormDB::searchPicture(bool close)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor lens(0xdc, 0xdc, 0xdc);
    p.setPen(QPen(lens, 1.6));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(lens, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    if (close) {
        p.setPen(QPen(QColor(0xff, 0x8a, 0x80), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
    }
    return pm;
}

// A green arc of 280 degrees starting at 60 degrees (Qt counts arc angles in sixteenths of a
// degree), with a filled triangular arrow head near the top right.
QPixmap TFormDB::reloadPicture()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c(0x8e, 0xc9, 0x6f);
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(13.8, 1.2);
    head.lineTo(14.2, 7.0);
    head.lineTo(8.8, 5.0);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(head);
    return pm;
}
