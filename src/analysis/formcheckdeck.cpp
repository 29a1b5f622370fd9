/*
 * Builds and fills the modal Check Deck dialog with five pages: a General page of counts and
 * verdicts, a card-type table, a colour table with a mana pie and a converted-mana-cost bar chart;
 * a Legal Cards text page; a Print page of report options; and a Formats page of per-format
 * legality. The constructor builds every page once. Each non-spontaneous show then reads the deck
 * from the decks window's labels and grids (FormShow) and passes it to ShowDeck. ShowDeck runs
 * analyseDeck and DeckLegality::check, keeps their results in m_result and m_legality, and fills
 * the tables, curve and pie from them. Sizing depends on order: fillTables, then layoutTables
 * (which fixes the colour grid's width), then DrawManaPie (which sizes the pie from that width).
 */
#include "analysis/formcheckdeck.h"

#include "app/appstate.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QToolTip>
#include <QStyle>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

using namespace DeckAnalysis;

namespace {

// Fixed colours of the tables and charts; Maroon and Silver mark the highlighted cells in
// CheckDeckCellDelegate, and Silver also fills the pie's uncoloured slice.
const QColor Maroon(0x80, 0x00, 0x00);
const QColor Silver(0xc0, 0xc0, 0xc0);
const QColor GridText(0x80, 0x80, 0x80);
// Titles are blue, light enough to read on the dark backdrop.
const QColor TitleBlue(0x5a, 0xa8, 0xff);
// Text colour of the chart axes and of the value marks above the bars.
const QColor ChartText(0xdc, 0xdf, 0xe4);
// Fill of the cost-curve bars; their border is a darker shade of the same colour.
const QColor SkyBlue(0xa6, 0xca, 0xf0);

// The seven category labels of the type table.
bool isCategory(const QString &type)
{
    // Built once on the first call; the match is exact and case-sensitive, so a type cell must
    // hold one of these spellings to be highlighted.
    static const QStringList labels{QStringLiteral("Artifacts"), QStringLiteral("Enchantments"),
                                    QStringLiteral("Tribals"),   QStringLiteral("Planeswalker"),
                                    QStringLiteral("Instants"),  QStringLiteral("Sorcery"),
                                    QStringLiteral("Interrupts")};
    return labels.contains(type);
}

// Cell painting of the two tables: grey text, a black title row, and per
// table either a maroon first column (colours) or silver rows with maroon
// text for the type totals (types).
class CheckDeckCellDelegate : public QStyledItemDelegate {
public:
    // Colours paints the colour table and Types the type table; the grid pointer lets the delegate
    // read another cell of the same row.
    enum class Kind { Colours, Types };
    // The grid is the delegate's Qt parent, so the delegate is deleted with it.
    CheckDeckCellDelegate(Kind kind, StringGrid *grid) : QStyledItemDelegate(grid), m_kind(kind), m_grid(grid) {}

    void initStyleOption(QStyleOptionViewItem *opt, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(opt, index);
        const int row = index.row() + 1;   // grid rows: 0 is the title row
        QColor text = GridText;
        if (m_kind == Kind::Colours) {
            if (index.column() == 0)
                text = Maroon;
        } else if (row == 1 || row == 4 || isCategory(m_grid->cell(0, row))) {
            // Type table: grid rows 1 and 4, and any row whose first cell is a category label, are
            // maroon on silver; a category row is highlighted in every column because the check
            // reads column 0 of the same row.
            text = Maroon;
            opt->backgroundBrush = Silver;
        }
        // Every cell gets a text colour, grey unless one of the rules above changed it.
        opt->palette.setColor(QPalette::Text, text);
        if (m_kind == Kind::Colours && index.column() == 0)
            opt->font.setBold(true);
    }

private:
    Kind m_kind;
    StringGrid *m_grid;
};

// Makes a grid with one column per title, the titles as its header, fixed 20-pixel rows, headers
// that ignore clicks, no keyboard focus and the last column stretched to fill the width.
StringGrid *makeGrid(QWidget *parent, const QString &name, const QStringList &titles, CheckDeckCellDelegate::Kind kind)
{
    auto *g = new StringGrid(parent);
    g->setObjectName(name);
    g->setColCount(int(titles.size()));
    g->setHeaders(titles);
    g->setItemDelegate(new CheckDeckCellDelegate(kind, g));
    g->setRowHeight(20);
    g->setAlternatingRowColors(false);
    g->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    g->horizontalHeader()->setSectionsClickable(false);
    g->setFocusPolicy(Qt::NoFocus);
    g->horizontalHeader()->setStretchLastSection(true);
    // Header text in black, as a title row.
    g->setStyleSheet(g->styleSheet() + QStringLiteral("QHeaderView::section { color: black; font-weight: bold; }"));
    return g;
}

// A caption in light text on a transparent background, so it reads on the dark panels; bold comes
// from the font, not the style sheet.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #e6e8eb; background: transparent;"));
    return l;
}

// A rounded, translucent dark frame; the selector names the frame by its object name, so the
// labels, grids and charts inside do not inherit the veil or the border.
QFrame *makePanel(QWidget *parent, const QString &name)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    // A dark veil over the backdrop keeps every theme readable.
    p->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(12, 14, 18, 185); border: 1px solid "
                                    "rgba(255, 255, 255, 40); border-radius: 6px; }")
                         .arg(name));
    return p;
}

// Chart title in bold blue, one point larger than the default font and never under 10 points.
void styleTitle(QChart *chart, const QString &title)
{
    chart->setTitle(title);
    QFont f = chart->titleFont();
    f.setBold(true);
    f.setPointSizeF(qMax(10.0, f.pointSizeF() + 1));
    chart->setTitleFont(f);
    chart->setTitleBrush(TitleBlue);
}

// Wraps a chart in a frameless, transparent, antialiased view; the chart's backgrounds, legend and
// animations are switched off, so the panel and backdrop show through and refills appear at once.
QChartView *makeChartView(QWidget *parent, const QString &name, QChart *chart)
{
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    auto *v = new QChartView(chart, parent);
    v->setObjectName(name);
    v->setRenderHint(QPainter::Antialiasing, true);
    v->setFrameShape(QFrame::NoFrame);
    v->setStyleSheet(QStringLiteral("background: transparent;"));
    v->setBackgroundBrush(Qt::NoBrush);
    return v;
}

// A stack of three fanned cards: the deck picture at the top left.
QPixmap deckPicture()
{
    // Drawn back to front about the point (32, 36): the cards turn by -16, 0 and +16 degrees, each
    // lighter than the last, so the rightmost and lightest card lies on top.
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor fills[3] = {QColor(0x3b, 0x2a, 0x1a), QColor(0x4e, 0x36, 0x20), QColor(0x6b, 0x47, 0x27)};
    for (int i = 0; i < 3; ++i) {
        // save and restore undo each card's translate and rotate, so every card turns about the
        // same point.
        p.save();
        p.translate(32, 36);
        p.rotate(-16 + 16 * i);
        const QRectF card(-15, -24, 30, 44);
        p.setPen(QPen(QColor(0x15, 0x10, 0x0a), 1.5));
        p.setBrush(fills[i]);
        p.drawRoundedRect(card, 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd8, 0xb0, 0x6a));
        // An oval mark near each card's centre, in that card's own rotated coordinates.
        p.drawEllipse(QPointF(0, -2), 7, 10);
        p.restore();
    }
    return pm;
}

// An upper end for the cards axis that leaves room for the marks above the
// bars, on a whole step of at most ten ticks.
std::pair<qint64, qint64> cardsAxisRange(qint64 highest)
{
    // The highest bar plus 15%, rounded up, and at least 1, so an empty curve still gets an axis.
    const qint64 wanted = std::max<qint64>(1, qint64(std::ceil(double(highest) * 1.15)));
    qint64 step = 1;
    // Step is the smallest of 1, 2 or 5 times a power of ten that splits wanted into at most ten
    // parts. E.g. highest 8 gives wanted 10, step 1, top 10; highest 30 gives wanted 35, which is
    // over 10 and 20 but within 50, so step 5 and top 35.
    for (qint64 base = 1;; base *= 10) {
        if (wanted <= base * 10) { step = base; break; }
        if (wanted <= base * 20) { step = base * 2; break; }
        if (wanted <= base * 50) { step = base * 5; break; }
    }
    // Rounds wanted up to a whole multiple of step; fillCurve uses the result as the axis top and
    // tick interval.
    const qint64 top = ((wanted + step - 1) / step) * step;
    return {top, step};
}

} // namespace

// Builds all four pages once; the deck itself is filled in later, on each show.
TFormCheckDeck::TFormCheckDeck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCheckDeck"));
    setWindowTitle(QStringLiteral("Check Deck"));
    // A modal dialog kept above other windows, with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(974, 710);

    // The backdrop picture behind every page, scaled to fill the label; loadBackground and
    // resizeEvent stretch the label over the whole window, and lower() keeps it at the bottom of
    // the stacking order.
    ImageBackGround = new QLabel(this);
    ImageBackGround->setObjectName(QStringLiteral("ImageBackGround"));
    ImageBackGround->setScaledContents(true);
    // This plain dark fill shows wherever no backdrop picture loads.
    ImageBackGround->setStyleSheet(QStringLiteral("background: #15171b;"));
    ImageBackGround->lower();

    // The pane is transparent and the tabs translucent, so the backdrop shows through the pages.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: 1px solid rgba(255,255,255,60); background: transparent; top: -1px; }"
        "QTabBar::tab { background: rgba(20,22,26,200); color: #c8ccd2; padding: 5px 16px;"
        " border: 1px solid rgba(255,255,255,60); border-bottom: none; margin-right: 2px;"
        " border-top-left-radius: 4px; border-top-right-radius: 4px; }"
        "QTabBar::tab:selected { background: rgba(60,64,72,230); color: white; font-weight: bold; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(PageControl1);

    // Each page is a transparent widget, named so that its style sheet applies to it alone, and is
    // added to the tab widget in call order.
    auto tab = [this](const QString &name, const QString &caption) {
        auto *w = new QWidget;
        w->setObjectName(name);
        w->setAttribute(Qt::WA_TranslucentBackground);
        w->setStyleSheet(QStringLiteral("QWidget#%1 { background: transparent; }").arg(name));
        PageControl1->addTab(w, caption);
        return w;
    };
    TabSheet1 = tab(QStringLiteral("TabSheet1"), QStringLiteral("General"));
    TabSheet2 = tab(QStringLiteral("TabSheet2"), QStringLiteral("Legal Cards"));
    TabSheet3 = tab(QStringLiteral("TabSheet3"), QStringLiteral("Print"));
    // After "Print", so the pages keep their places (the report icon opens page 2).
    TabSheetFormats = tab(QStringLiteral("TabSheetFormats"), QStringLiteral("Formats"));

    // Every page is built before any show, so FormShow and ShowDeck can rely on each widget
    // existing.
    buildGeneral();
    buildLegal();
    buildPrint();
    buildFormats();
    PageControl1->setCurrentWidget(TabSheet1);

    // Centred on the screen.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// Lays out the General page: a header panel of names, counts and verdicts on top, and below it one
// row holding the type table, the colour table with the pie, and the cost-curve chart, which takes
// the spare width.
void TFormCheckDeck::buildGeneral()
{
    auto *v = new QVBoxLayout(TabSheet1);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(6);

    // The deck's name and counts with the verdicts.
    Panel1 = makePanel(TabSheet1, QStringLiteral("Panel1"));
    // Grid columns: 0 is the deck picture over three rows, 1 the bold captions, 2 the values, 3
    // the verdicts and 4 the second deck verdict, the only stretching column, so its long text
    // wraps there.
    auto *g = new QGridLayout(Panel1);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(2);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(deckPicture());
    Image1->setStyleSheet(QStringLiteral("background: transparent;"));
    g->addWidget(Image1, 0, 0, 3, 1);
    Label1 = makeLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("Name of deck:"), true);
    Label2 = makeLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("Cards in deck:"), true);
    Label3 = makeLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("Cards in sideboard:"), true);
    Label_DeckName = makeLabel(Panel1, QStringLiteral("Label_DeckName"), QString(), false);
    Label_CardsDeck = makeLabel(Panel1, QStringLiteral("Label_CardsDeck"), QString(), false);
    Label_CardsSB = makeLabel(Panel1, QStringLiteral("Label_CardsSB"), QString(), false);
    Label_DeckCheck = makeLabel(Panel1, QStringLiteral("Label_DeckCheck"), QString(), true);
    Label_SBCheck = makeLabel(Panel1, QStringLiteral("Label_SBCheck"), QString(), true);
    Label_DeckCheck2 = makeLabel(Panel1, QStringLiteral("Label_DeckCheck2"), QString(), true);
    // Red from the start; ShowDeck changes only its text, never its colour.
    Label_DeckCheck2->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                        .arg(verdictColour(VerdictColour::Red).name()));
    g->addWidget(Label1, 0, 1);
    g->addWidget(Label2, 1, 1);
    g->addWidget(Label3, 2, 1);
    g->addWidget(Label_DeckName, 0, 2, 1, 3);
    g->addWidget(Label_CardsDeck, 1, 2);
    g->addWidget(Label_CardsSB, 2, 2);
    g->addWidget(Label_DeckCheck, 1, 3);
    g->addWidget(Label_SBCheck, 2, 3);
    g->addWidget(Label_DeckCheck2, 1, 4);
    g->setColumnStretch(4, 1);
    Label_DeckCheck2->setWordWrap(true);
    v->addWidget(Panel1);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // Stretch factor 1 gives the tables and charts all the height the header panel leaves.
    v->addLayout(row, 1);

    // Card types.
    Panel3 = makePanel(TabSheet1, QStringLiteral("Panel3"));
    auto *p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(4, 4, 4, 4);
    Label5 = makeLabel(Panel3, QStringLiteral("Label5"), QStringLiteral("Card types"), true);
    Label5->setAlignment(Qt::AlignCenter);
    StringGrid2 = makeGrid(Panel3, QStringLiteral("StringGrid2"),
                           {QStringLiteral("Type"), QStringLiteral("Subtype"), QStringLiteral("Total"),
                            QStringLiteral("%")},
                           CheckDeckCellDelegate::Kind::Types);
    // Starting column widths; layoutTables later refits them to their contents.
    StringGrid2->setColWidths({72, 78, 64, 64});
    StringGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label6 = makeLabel(Panel3, QStringLiteral("Label6"),
                       QStringLiteral("You can have more card types than you have cards.  An Artifact Creature "
                                      "counts as a Creature, but also count as an Artifact"),
                       false);
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignCenter);
    p3->addWidget(Label5);
    p3->addWidget(StringGrid2, 1);
    p3->addWidget(Label6);
    row->addWidget(Panel3);

    // Colours and the mana pie.
    Panel2 = makePanel(TabSheet1, QStringLiteral("Panel2"));
    auto *p2 = new QVBoxLayout(Panel2);
    p2->setContentsMargins(4, 4, 4, 4);
    p2->setSpacing(3);
    Label4 = makeLabel(Panel2, QStringLiteral("Label4"), QStringLiteral("Used colors"), true);
    Label4->setAlignment(Qt::AlignCenter);
    StringGrid1 = makeGrid(Panel2, QStringLiteral("StringGrid1"), {QStringLiteral("Color"), QStringLiteral("Number")},
                           CheckDeckCellDelegate::Kind::Colours);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *pie = new QChart;
    styleTitle(pie, QStringLiteral("Mana Chart"));
    pie->setMargins(QMargins(2, 2, 2, 2));
    pie->layout()->setContentsMargins(0, 0, 0, 0);
    // DrawManaPie refills this series; slice labels stay hidden, and the hover tooltip below names
    // each slice instead.
    Chart1PieSeries1 = new QPieSeries;
    Chart1PieSeries1->setObjectName(QStringLiteral("Chart1PieSeries1"));
    Chart1PieSeries1->setPieSize(0.92);
    pie->addSeries(Chart1PieSeries1);
    Chart1 = makeChartView(Panel2, QStringLiteral("Chart1"), pie);
    // While the pointer is over a slice, shows its label and its value as a whole number; the
    // tooltip is hidden when the pointer leaves.
    connect(Chart1PieSeries1, &QPieSeries::hovered, this, [](QPieSlice *slice, bool on) {
        if (on)
            QToolTip::showText(QCursor::pos(), QStringLiteral("%1: %2").arg(slice->label()).arg(qint64(slice->value())));
        else
            QToolTip::hideText();
    });
    // Toggles whether the pie includes the uncoloured count (see BitBtn1Click).
    BitBtn1 = new QPushButton(QStringLiteral("Show Uncolored"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFormCheckDeck::BitBtn1Click);
    p2->addWidget(Label4);
    p2->addWidget(StringGrid1);
    p2->addWidget(Chart1);
    p2->addWidget(BitBtn1);
    p2->addStretch(1);
    // Aligned to the top, so the colour panel keeps its own height instead of stretching with the
    // row.
    row->addWidget(Panel2, 0, Qt::AlignTop);

    // The converted mana cost curve.
    auto *bars = new QChart;
    styleTitle(bars, QStringLiteral("Converted Mana Cost"));
    bars->setMargins(QMargins(6, 6, 6, 6));
    Chart2BarSeries1 = new QBarSeries;
    Chart2BarSeries1->setObjectName(QStringLiteral("Chart2BarSeries1"));
    Chart2BarSeries1->setBarWidth(0.8);
    Chart2BarSeries1->setLabelsVisible(true);
    // Each bar shows its count just above it; cardsAxisRange leaves headroom for these marks.
    Chart2BarSeries1->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    Chart2BarSeries1->setLabelsFormat(QStringLiteral("@value"));
    // Up to nine significant digits, so large counts print in full rather than rounded.
    Chart2BarSeries1->setLabelsPrecision(9);
    // The only bar set; fillCurve replaces its values on each show.
    m_bars = new QBarSet(QStringLiteral("Cards"));
    m_bars->setColor(SkyBlue);
    m_bars->setBorderColor(SkyBlue.darker(140));
    m_bars->setLabelColor(ChartText);
    QFont markFont = m_bars->labelFont();
    markFont.setBold(true);
    m_bars->setLabelFont(markFont);
    Chart2BarSeries1->append(m_bars);
    bars->addSeries(Chart2BarSeries1);

    // The look both axes share: a bold light title, light labels and a faint grid.
    auto axisStyle = [](QAbstractAxis *axis, const QString &title) {
        axis->setTitleText(title);
        QFont f = axis->titleFont();
        f.setBold(true);
        axis->setTitleFont(f);
        axis->setTitleBrush(ChartText);
        axis->setLabelsColor(ChartText);
        axis->setLinePenColor(QColor(0x9a, 0xa0, 0xa8));
        axis->setGridLineColor(QColor(255, 255, 255, 45));
    };
    m_costAxis = new QBarCategoryAxis;
    axisStyle(m_costAxis, QStringLiteral("Cost"));
    m_costAxis->setGridLineVisible(false);
    // The cost axis's starting label font, kept as the largest size fitCostLabels may use.
    m_costFont = m_costAxis->labelsFont();
    m_cardsAxis = new QValueAxis;
    axisStyle(m_cardsAxis, QStringLiteral("Cards"));
    m_cardsAxis->setLabelFormat(QStringLiteral("%d"));
    // Dynamic ticks: fillCurve sets the anchor and interval from cardsAxisRange, so the ticks fall
    // on whole steps from zero.
    m_cardsAxis->setTickType(QValueAxis::TicksDynamic);
    m_cardsAxis->setMinorTickCount(0);
    bars->addAxis(m_costAxis, Qt::AlignBottom);
    bars->addAxis(m_cardsAxis, Qt::AlignLeft);
    Chart2BarSeries1->attachAxis(m_costAxis);
    Chart2BarSeries1->attachAxis(m_cardsAxis);
    // The curve chart sits in its own panel, the row's only stretching member.
    Chart2 = makeChartView(TabSheet1, QStringLiteral("Chart2"), bars);
    auto *chartPanel = makePanel(TabSheet1, QStringLiteral("PanelChart2"));
    auto *cp = new QVBoxLayout(chartPanel);
    cp->setContentsMargins(2, 2, 2, 2);
    cp->addWidget(Chart2);
    row->addWidget(chartPanel, 1);
}

// The Legal Cards page: one read-only text box, which ShowDeck fills with the analysis memo, one
// entry per line.
void TFormCheckDeck::buildLegal()
{
    auto *v = new QVBoxLayout(TabSheet2);
    v->setContentsMargins(6, 6, 6, 6);
    Panel4 = makePanel(TabSheet2, QStringLiteral("Panel4"));
    auto *p = new QVBoxLayout(Panel4);
    p->setContentsMargins(8, 6, 8, 8);
    Label7 = makeLabel(Panel4, QStringLiteral("Label7"), QStringLiteral("More information"), true);
    Label7->setAlignment(Qt::AlignCenter);
    Memo1 = new QPlainTextEdit(Panel4);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #f4f5f7; color: #1a1a1a; border-radius: 4px; "
                                        "padding: 6px; }"));
    p->addWidget(Label7);
    p->addWidget(Memo1, 1);
    v->addWidget(Panel4);
}

// The Formats page: a summary caption over a three-column tree that fillFormats refills, with one
// top-level item per format and one child per problem.
void TFormCheckDeck::buildFormats()
{
    auto *v = new QVBoxLayout(TabSheetFormats);
    v->setContentsMargins(6, 6, 6, 6);
    auto *panel = makePanel(TabSheetFormats, QStringLiteral("PanelFormats"));
    auto *p = new QVBoxLayout(panel);
    p->setContentsMargins(8, 6, 8, 8);
    LabelFormats = makeLabel(panel, QStringLiteral("LabelFormats"), QString(), true);
    LabelFormats->setWordWrap(true);
    TreeFormats = new QTreeWidget(panel);
    TreeFormats->setObjectName(QStringLiteral("TreeFormats"));
    TreeFormats->setColumnCount(3);
    TreeFormats->setHeaderLabels({QStringLiteral("Format"), QStringLiteral("Verdict"), QStringLiteral("Problems")});
    TreeFormats->setRootIsDecorated(true);
    TreeFormats->setUniformRowHeights(true);
    TreeFormats->setSelectionMode(QAbstractItemView::NoSelection);
    TreeFormats->setStyleSheet(QStringLiteral("QTreeWidget { background: #f4f5f7; color: #1a1a1a; border-radius: 4px; }"));
    p->addWidget(LabelFormats);
    p->addWidget(TreeFormats, 1);
    v->addWidget(panel);
}

// Rebuilds the Formats page from m_legality, which ShowDeck sets just before calling this.
void TFormCheckDeck::fillFormats()
{
    TreeFormats->clear();
    // Without legality data only the explanatory text shows; the tree stays hidden until a later
    // deck has data, when it is shown again below.
    if (!m_legality.hasData) {
        LabelFormats->setText(DeckLegality::noDataText());
        TreeFormats->hide();
        return;
    }
    // The number of formats the deck passes, for the summary; e.g. 3 passing out of 9 reads "Legal
    // in 3 of the 9 formats".
    int legal = 0;
    for (const DeckLegality::FormatVerdict &f : m_legality.formats)
        legal += f.legal ? 1 : 0;
    LabelFormats->setText(QStringLiteral("Legal in %1 of the %2 formats of the card data. Copies count main deck "
                                         "and sideboard together.")
                              .arg(legal)
                              .arg(m_legality.formats.size()));
    TreeFormats->show();
    const QColor green(0x00, 0x80, 0x00), red(0xc0, 0x00, 0x00);
    for (const DeckLegality::FormatVerdict &f : m_legality.formats) {
        // Columns: the format name, the verdict, and the problem count, which stays empty for a
        // legal format.
        auto *item = new QTreeWidgetItem(TreeFormats, {f.format, f.legal ? QStringLiteral("legal") : QStringLiteral("not legal"),
                                                       f.legal ? QString() : QString::number(f.problems.size())});
        item->setForeground(1, f.legal ? green : red);
        QFont bold = item->font(1);
        bold.setBold(true);
        item->setFont(1, bold);
        // Each problem becomes a child whose text sits in column 0 and spans the whole row, so a
        // long message is not squeezed into the narrow problems column.
        for (const QString &problem : f.problems) {
            auto *child = new QTreeWidgetItem(item, {QString(), QString(), problem});
            child->setText(0, problem);
            child->setText(2, QString());
            child->setFirstColumnSpanned(true);
        }
        // Failing formats are expanded to show their problems; legal ones stay collapsed.
        item->setExpanded(!f.legal);
    }
    // Only the first two columns fit their text; the tree's last column takes the rest of the
    // width.
    TreeFormats->resizeColumnToContents(0);
    TreeFormats->resizeColumnToContents(1);
}

// The Print page: a panel centred both ways by stretches, holding the artwork choices, the text
// options, two further boxes and the Print button.
void TFormCheckDeck::buildPrint()
{
    auto *v = new QVBoxLayout(TabSheet3);
    v->addStretch(1);
    auto *h = new QHBoxLayout;
    v->addLayout(h);
    v->addStretch(1);
    h->addStretch(1);

    PanelPrint = makePanel(TabSheet3, QStringLiteral("PanelPrint"));
    // Light captions through the palette, so the style keeps drawing the
    // boxes and buttons themselves.
    QPalette pal = PanelPrint->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, QColor(0xe6, 0xe8, 0xeb));
    pal.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0xe6, 0xe8, 0xeb));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x8f, 0x96));
    PanelPrint->setPalette(pal);
    h->addWidget(PanelPrint);
    h->addStretch(1);

    // Makes one check box with its starting checked and enabled states.
    auto box = [](QWidget *parent, const QString &name, const QString &caption, bool checked, bool enabled) {
        auto *c = new QCheckBox(caption, parent);
        c->setObjectName(name);
        c->setChecked(checked);
        c->setEnabled(enabled);
        return c;
    };
    auto *grid = new QGridLayout(PanelPrint);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(18);

    auto *panelArt = new QWidget(PanelPrint);
    panelArt->setObjectName(QStringLiteral("PanelArtwork"));
    auto *a = new QVBoxLayout(panelArt);
    CB_UseArtwork = box(panelArt, QStringLiteral("CB_UseArtwork"), QStringLiteral("Use Artwork"), true, true);
    RB_Small = new QRadioButton(QStringLiteral("Small"), panelArt);
    RB_Small->setObjectName(QStringLiteral("RB_Small"));
    RB_Original = new QRadioButton(QStringLiteral("Original"), panelArt);
    RB_Original->setObjectName(QStringLiteral("RB_Original"));
    // Original is the starting choice of the three.
    RB_Original->setChecked(true);
    RB_ActualSize = new QRadioButton(QStringLiteral("Actual card size"), panelArt);
    RB_ActualSize->setObjectName(QStringLiteral("RB_ActualSize"));
    RB_ActualSize->setToolTip(QStringLiteral("The pictures at true card size (63 x 88 mm), nine to a page with cut marks"));
    a->addWidget(CB_UseArtwork);
    a->addWidget(RB_Small);
    a->addWidget(RB_Original);
    a->addWidget(RB_ActualSize);
    a->addStretch(1);

    auto *panelText = new QWidget(PanelPrint);
    panelText->setObjectName(QStringLiteral("PanelText"));
    auto *t = new QVBoxLayout(panelText);
    CB_CardName = box(panelText, QStringLiteral("CB_CardName"), QStringLiteral("Card name"), true, true);
    CB_CardDetails = box(panelText, QStringLiteral("CB_CardDetails"), QStringLiteral("Card details"), true, false);
    // "Extended information" adds nothing to the report: shown, not usable.
    CB_ExtendedInfo =
        box(panelText, QStringLiteral("CB_ExtendedInfo"), QStringLiteral("Extended information"), false, false);
    CB_Statistics = box(panelText, QStringLiteral("CB_Statistics"), QStringLiteral("Statistics"), true, true);
    t->addWidget(CB_CardName);
    t->addWidget(CB_CardDetails);
    t->addWidget(CB_ExtendedInfo);
    t->addWidget(CB_Statistics);

    auto *panelMore = new QWidget(PanelPrint);
    panelMore->setObjectName(QStringLiteral("PanelMore"));
    auto *m = new QHBoxLayout(panelMore);
    CheckBox1 = box(panelMore, QStringLiteral("CheckBox1"), QStringLiteral("Print SideBoard"), false, false);
    CheckBox5 = box(panelMore, QStringLiteral("CheckBox5"), QStringLiteral("Print each card seperate"), false, false);
    m->addWidget(CheckBox1);
    m->addWidget(CheckBox5);

    BT_Print = new QPushButton(QStringLiteral("Print"), PanelPrint);
    BT_Print->setObjectName(QStringLiteral("BT_Print"));
    BT_Print->setMinimumWidth(120);

    // Row 0 holds the artwork and text columns side by side, row 1 the extra boxes across both
    // columns, and row 2 the centred Print button.
    grid->addWidget(panelArt, 0, 0);
    grid->addWidget(panelText, 0, 1);
    grid->addWidget(panelMore, 1, 0, 1, 2);
    grid->addWidget(BT_Print, 2, 0, 1, 2, Qt::AlignHCenter);

    // Light captions on the dark panel for the usable boxes too (the panel's
    // style sheet decides their text colour; the Print button keeps its own).
    for (QWidget *group : {panelArt, panelText, panelMore})
        group->setStyleSheet(QStringLiteral(
            "QRadioButton { color: #e6e8eb; }"
            "QRadioButton:disabled { color: #8a8f96; }"
            // The light caption colour would also draw the chosen button's
            // dot, nearly white on the white circle: the circle is drawn here.
            "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px;"
            " border: 1px solid #9aa0a8; background: #f4f5f7; }"
            "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5,"
            " fy:0.5, stop:0 #1d6fd6, stop:0.5 #1d6fd6, stop:0.6 #f4f5f7, stop:1 #f4f5f7); }"
            "QRadioButton::indicator:disabled { background: #6a6f76; border-color: #6a6f76; }"
            "QRadioButton::indicator:checked:disabled { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
            " fx:0.5, fy:0.5, stop:0 #a0a5ac, stop:0.5 #a0a5ac, stop:0.6 #6a6f76, stop:1 #6a6f76); }"));
    // Check boxes: light captions, and a dark tick in the white box (a light
    // caption colour from a style sheet would draw the tick nearly white).
    for (QCheckBox *c : PanelPrint->findChildren<QCheckBox *>()) {
        QPalette p = c->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            p.setColor(g, QPalette::WindowText, QColor(0xe6, 0xe8, 0xeb));
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x8f, 0x96));
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            p.setColor(g, QPalette::Text, QColor(0x1d, 0x6f, 0xd6));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6a, 0x6f, 0x76));
        c->setPalette(p);
    }
    connect(CB_UseArtwork, &QCheckBox::toggled, this, &TFormCheckDeck::CB_UseArtworkChange);
    // A radio button reports both toggles of a switch, the one turning off and the one turning on,
    // so RB_OriginalChange runs twice for a single choice.
    for (QRadioButton *r : {RB_Small, RB_Original, RB_ActualSize})
        connect(r, &QRadioButton::toggled, this, &TFormCheckDeck::RB_OriginalChange);
    connect(BT_Print, &QPushButton::clicked, this, &TFormCheckDeck::BT_PrintClick);
    // Also called once directly, because RB_Original was checked before these connections were
    // made and fired no handler.
    RB_OriginalChange();
}

// Maps a verdict colour to a shade that reads on the dark backdrop; any value outside the switch
// falls through to white.
QColor TFormCheckDeck::verdictColour(VerdictColour c)
{
    // Green, red and purple, bright enough for the dark backdrop.
    switch (c) {
    case VerdictColour::Green:
        return QColor(0x4c, 0xd9, 0x64);
    case VerdictColour::Red:
        return QColor(0xff, 0x55, 0x55);
    case VerdictColour::Purple:
        return QColor(0xd0, 0x80, 0xff);
    }
    return Qt::white;
}

void TFormCheckDeck::showEvent(QShowEvent *e)
{
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and do not reload the deck; only a show requested by the program refreshes it.
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFormCheckDeck::resizeEvent(QResizeEvent *e)
{
    // A new size changes the room each cost label has, so the label font is refitted and the
    // backdrop is stretched to the new window rect.
    QDialog::resizeEvent(e);
    fitCostLabels();
    ImageBackGround->setGeometry(rect());
}

// Loads the theme's backdrop picture from the Theme folder under the start directory into the
// backdrop label.
void TFormCheckDeck::loadBackground()
{
    const QString file = App().StartDir + QStringLiteral("/Theme/") + App().Thema + QStringLiteral("/backdrop.jpg");
    // The picture is decoded again only when the theme or its file changed.
    const QFileInfo info(file);
    // The key joins the path, the modification time in milliseconds and the size; a missing file
    // gives the same key every time.
    const QString key = file + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                        QLatin1Char('|') + QString::number(info.size());
    if (key != m_backgroundKey) {
        QPixmap pm;
        if (pm.load(file))
            ImageBackGround->setPixmap(pm);
        else
            ImageBackGround->clear();
        // The key is kept even when loading fails, so a missing or unreadable file is not tried
        // again until its path, time or size changes.
        m_backgroundKey = key;
    }
    // Stretched every time, whether or not a new picture was loaded.
    ImageBackGround->setGeometry(rect());
}

// Collects the deck from the decks window and the format choices from the preferences window, then
// hands both to ShowDeck.
void TFormCheckDeck::FormShow()
{
    // The deck as the decks window shows it: its labels and main-deck grid.
    DeckInput deck;
    std::vector<DeckLegality::CardRow> allRows;
    // Without a decks window the deck stays empty and allRows is an empty list, so ShowDeck still
    // gets a non-null pointer and checks no cards.
    if (FormDecks) {
        deck.name = FormDecks->LabelDeck->text();
        deck.cardsDeck = FormDecks->LabelCardsInDeck2->text();
        deck.cardsSB = FormDecks->LabelCardsInSideboard2->text();
        const StringGrid *grid = FormDecks->StringGridDeck;
        deck.rows.reserve(grid->RowCount() - 1);
        // Row 0 of each grid is its title row, so the cards start at row 1.
        for (int r = 1; r < grid->RowCount(); ++r) {
            bool ok = false;
            // A copies cell that is not a whole number after trimming counts as 0 copies.
            const qint64 copies = grid->cell(0, r).trimmed().toLongLong(&ok);
            // Main-deck rows take grid columns 1, 2 and 4 for the analysis; the legality rows take
            // only the count and column 1, flagged as main deck.
            deck.rows.append({ok ? copies : 0, grid->cell(1, r), grid->cell(2, r), grid->cell(4, r)});
            allRows.push_back({ok ? copies : 0, grid->cell(1, r), false});
        }
        const StringGrid *side = FormDecks->StringGridSideBoard;
        for (int r = 1; r < side->RowCount(); ++r) {
            bool ok = false;
            const qint64 copies = side->cell(0, r).trimmed().toLongLong(&ok);
            // Sideboard cards go only to the legality rows, flagged true, so copies can be counted
            // across both parts.
            allRows.push_back({ok ? copies : 0, side->cell(1, r), true});
        }
    }
    Formats formats;
    // Without a preferences window the formats keep their default values.
    if (FormPrefs) {
        formats.constructed = FormPrefs->Check1->isChecked();
        formats.eternal = FormPrefs->Check2->isChecked();
        formats.online = FormPrefs->Check3->isChecked();
    }
    ShowDeck(deck, formats, &allRows);
}

// Analyses the deck and refills every page. allRows holds the main deck and the sideboard for the
// legality check; when it is null, the check sees only the main-deck rows of deck and no
// sideboard.
void TFormCheckDeck::ShowDeck(const DeckInput &deck, const Formats &formats,
                              const std::vector<DeckLegality::CardRow> *allRows)
{
    loadBackground();
    m_result = analyseDeck(deck, Cards().Kaarten, formats);
    std::vector<DeckLegality::CardRow> mainRows;
    if (!allRows) {
        for (const DeckAnalysis::DeckRow &r : deck.rows)
            mainRows.push_back({r.copies, r.name, false});
        allRows = &mainRows;
    }
    // Both results are kept in members because fillFormats, fillTables, fillCurve, DrawManaPie and
    // BitBtn1Click read them afterwards.
    m_legality = DeckLegality::check(*allRows, Cards().Kaarten, CardFacts::Facts());
    fillFormats();

    Label_DeckName->setText(deck.name);
    Label_CardsDeck->setText(deck.cardsDeck);
    Label_CardsSB->setText(deck.cardsSB);
    // Sets a verdict label's caption and paints it in the verdict's colour.
    auto verdict = [](QLabel *l, const Verdict &v) {
        l->setText(v.caption);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(verdictColour(v.colour).name()));
    };
    verdict(Label_SBCheck, m_result.sbCheck);
    verdict(Label_DeckCheck, m_result.deckCheck);
    Label_DeckCheck2->setText(m_result.deckCheck2);
    Memo1->setPlainText(m_result.memo.join(QLatin1Char('\n')));

    fillTables();
    // Runs after fillTables, since it measures the new cell texts, and before DrawManaPie, which
    // sizes the pie from the colour table's width.
    layoutTables();

    // Each new deck starts with the uncoloured slice hidden.
    ShowUncolored = false;
    BitBtn1->setText(QStringLiteral("Show Uncolored"));
    fillCurve();
    DrawManaPie();
    // The tables and the curve may need more than the window's size: once
    // the layout has taken the new contents, the window grows to what they
    // need and stays centred on its screen.
    QTimer::singleShot(0, this, [this] {
        // Deferred to the event loop so the layout has taken the new contents; does nothing when
        // the window is hidden or has no screen.
        QScreen *scr = screen();
        if (!scr || !isVisible())
            return;
        if (layout())
            layout()->activate();
        const QRect area = scr->availableGeometry();
        // The window only grows, to what the layout needs at least, and never past the screen's
        // free area; e.g. a 974-wide window whose layout needs 1100 on a 1920-wide screen becomes
        // 1100 wide.
        const QSize want = size().expandedTo(minimumSizeHint()).boundedTo(area.size());
        if (want != size())
            resize(want);
        // Recentred by the whole frame, title bar included.
        QRect g = frameGeometry();
        g.moveCenter(area.center());
        move(g.topLeft());
    });
}

// Writes the colour and type rows of m_result below the grids' title rows, so each grid has one
// row more than its data.
void TFormCheckDeck::fillTables()
{
    StringGrid1->beginUpdate();
    StringGrid1->setRowCount(1 + int(m_result.colours.size()));
    int r = 1;
    for (const ColourRow &c : m_result.colours) {
        StringGrid1->setCell(0, r, c.colour);
        StringGrid1->setCell(1, r, QString::number(c.count));
        ++r;
    }
    StringGrid1->endUpdate();
    // After a refill, no cell shows as selected.
    StringGrid1->clearSelection();

    StringGrid2->beginUpdate();
    StringGrid2->setRowCount(1 + int(m_result.types.size()));
    r = 1;
    for (const TypeRow &t : m_result.types) {
        StringGrid2->setCell(0, r, t.type);
        StringGrid2->setCell(1, r, t.subtype);
        StringGrid2->setCell(2, r, t.totalText());
        StringGrid2->setCell(3, r, t.share);
        ++r;
    }
    StringGrid2->endUpdate();
    StringGrid2->clearSelection();
}

// Sizes both tables to their contents. The colour table's width also sets its panel's width and
// the pie's size, and its height is capped so the pie and button still fit.
void TFormCheckDeck::layoutTables()
{
    // Returns the width a grid needs: each column fitted to its text plus 8 pixels, plus both
    // frame edges and the extra room asked for.
    auto fitWidth = [](StringGrid *g, int extra) {
        // The last column fills what is left; measure it unstretched.
        g->horizontalHeader()->setStretchLastSection(false);
        g->resizeColumnsToContents();
        int w = 2 * g->frameWidth() + extra;
        for (int c = 0; c < g->ColCount(); ++c) {
            g->setColumnWidth(c, g->columnWidth(c) + 8);
            w += g->columnWidth(c);
        }
        g->horizontalHeader()->setStretchLastSection(true);
        return w;
    };

    // Colours: the table shows every row, up to what leaves room for the pie.
    const int w1 = std::max(fitWidth(StringGrid1, 4), 236);
    StringGrid1->setFixedWidth(w1);
    const int rowH = StringGrid1->rowHeight();
    const int headerH = StringGrid1->horizontalHeader()->sizeHint().height();
    const int rows = StringGrid1->RowCount() - 1;
    // The pie is square and as wide as the table (see DrawManaPie), so its height is reckoned from
    // this width.
    const int chartSide = w1;
    // The height the page leaves for the table after the header panel, a fixed 60 pixels, the pie,
    // the button and the caption; never below zero.
    const int available = std::max(0, PageControl1->height() - Panel1->sizeHint().height() - 60 - chartSide -
                                          BitBtn1->sizeHint().height() - Label4->sizeHint().height());
    const int natural = headerH + rowH * rows + 2 * StringGrid1->frameWidth() + 1;
    // Shows every row when they fit; otherwise shrinks to the room available, but not below three
    // rows, and never below the header plus one row. E.g. header 24, rows 20, five colours, frame
    // 1: natural is 127, and with 80 available the table is 80 high.
    StringGrid1->setFixedHeight(std::max(headerH + rowH + 2, std::min(natural, std::max(available, 3 * rowH))));
    // The panel is 10 pixels wider than the table, for its margins.
    Panel2->setFixedWidth(w1 + 10);

    // Types: the columns fit their texts, with room kept for the vertical
    // scroll bar of a long table, so no horizontal one is ever needed.
    const int w2 = fitWidth(StringGrid2, 5 + StringGrid2->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                               StringGrid2));
    // The grid gets only a minimum width; its panel is fixed 12 pixels wider.
    StringGrid2->setMinimumWidth(w2);
    Panel3->setFixedWidth(w2 + 12);
}

// Rebuilds the cost curve from m_result.curve: one bar and one category label per cost index, in
// order, and a cards axis that fits the highest bar.
void TFormCheckDeck::fillCurve()
{
    // Old values go first, so the set holds exactly one value per cost.
    m_bars->remove(0, m_bars->count());
    QStringList labels;
    qint64 highest = 0;
    for (int cost = 0; cost < m_result.curve.size(); ++cost) {
        labels << Result::curveLabel(cost);
        m_bars->append(double(m_result.curve[cost]));
        highest = std::max(highest, m_result.curve[cost]);
    }
    m_costAxis->clear();
    m_costAxis->append(labels);
    // The axis top and tick step come from cardsAxisRange, with ticks anchored at 0.
    const auto [top, step] = cardsAxisRange(highest);
    m_cardsAxis->setRange(0, double(top));
    m_cardsAxis->setTickAnchor(0);
    m_cardsAxis->setTickInterval(double(step));
    // The number of costs may have changed, so the label font is refitted.
    fitCostLabels();
}

// Shrinks the cost labels in half-point steps until the widest fits the width each cost gets, then
// sets the chart's minimum width so labels at the smallest size always fit.
void TFormCheckDeck::fitCostLabels()
{
    // Also called from resizeEvent, so it returns early until both the axis and the chart view
    // exist.
    if (!m_costAxis || !Chart2)
        return;
    const QStringList labels = m_costAxis->categories();
    // At least 1, so an empty curve does not divide by zero.
    const int n = qMax(1, int(labels.size()));
    auto widestAt = [&labels](const QFont &f) {
        const QFontMetrics fm(f);
        int widest = 0;
        for (const QString &l : labels)
            widest = qMax(widest, fm.horizontalAdvance(l));
        // The axis keeps some room around each label.
        return widest + 12;
    };
    // Room the axes, their titles and the margins take beside the bars.
    constexpr int Beside = 90;
    constexpr double SmallestPoints = 7.0;
    // The chart's own label size when every cost has room for it, smaller
    // (down to 7 points) when many costs share the width; the chart never
    // gets narrower than the smallest labels need, so none is cut to "...".
    QFont f = m_costFont;
    const qreal plot = Chart2->chart()->plotArea().width();
    // The plot area's width, capped at the view width less the room beside the bars; before the
    // plot area is laid out (width 0) only the view width counts. E.g. a 600-pixel view with 10
    // costs gives (600 - 90) / 10 = 51 pixels each.
    const int perCost = int(plot > 0 ? qMin<qreal>(plot, Chart2->width() - Beside) : Chart2->width() - Beside) / n;
    // Starts from the saved full-size font each time, so the labels grow back when the chart
    // widens.
    while (f.pointSizeF() > SmallestPoints && widestAt(f) > perCost)
        f.setPointSizeF(qMax(SmallestPoints, f.pointSizeF() - 0.5));
    // Set only when it changes, sparing the chart a needless re-layout.
    if (m_costAxis->labelsFont() != f)
        m_costAxis->setLabelsFont(f);
    QFont smallest = m_costFont;
    smallest.setPointSizeF(SmallestPoints);
    // E.g. ten costs whose widest label is 20 pixels at 7 points need 90 + 10 x (20 + 12) = 410
    // pixels.
    Chart2->setMinimumWidth(Beside + n * widestAt(smallest));
}

// Refills the pie from the colour counts in m_result: one slice for each colour with a positive
// count, in the order listed.
void TFormCheckDeck::DrawManaPie()
{
    Chart1PieSeries1->clear();
    struct SliceDef {
        const char *name;
        qint64 value;
        QColor colour;
    };
    // The uncoloured count enters only while ShowUncolored is set; at 0 it is skipped like any
    // colour the deck lacks.
    const SliceDef defs[] = {
        {"Uncolored", ShowUncolored ? m_result.Uncolored : 0, Silver},
        {"Black", m_result.Black, QColor(0, 0, 0)},
        {"Blue", m_result.Blue, QColor(0, 0, 0xff)},
        {"Red", m_result.Red, QColor(0xff, 0, 0)},
        {"Green", m_result.Green, QColor(0, 0x80, 0)},
        {"White", m_result.White, QColor(0xff, 0xff, 0xff)},
    };
    for (const SliceDef &d : defs) {
        // Zero or negative counts get no slice, so a deck with no counted colours shows an empty
        // pie.
        if (d.value <= 0)
            continue;
        QPieSlice *s = Chart1PieSeries1->append(QString::fromLatin1(d.name), double(d.value));
        s->setColor(d.colour);
        // A grey edge shows the white slice on a light part of the backdrop
        // and the black slice on a dark one.
        s->setBorderColor(QColor(0x90, 0x94, 0x9a));
        s->setBorderWidth(1);
        s->setLabelVisible(false);
    }
    // A pie of one colour is one whole slice: its edges would draw a seam
    // from the centre to twelve o'clock, so it is drawn without them.
    if (Chart1PieSeries1->count() == 1) {
        QPieSlice *whole = Chart1PieSeries1->slices().first();
        // The edge takes the slice's own colour, so no border line shows.
        whole->setBorderColor(whole->color());
    }
    // Keep the pie square.
    Chart1->setFixedHeight(StringGrid1->width() + 8);
}

// Flips the uncoloured slice on or off, relabels the button with the next action and redraws the
// pie from the stored result, without analysing the deck again.
void TFormCheckDeck::BitBtn1Click()
{
    ShowUncolored = !ShowUncolored;
    BitBtn1->setText(ShowUncolored ? QStringLiteral("Hide Uncolored") : QStringLiteral("Show Uncolored"));
    DrawManaPie();
}
