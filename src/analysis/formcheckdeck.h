#pragma once
// The deck check window: statistics and rules verdicts of the deck open in
// the decks window, recomputed at every showing; its "Print" tab holds the
// options of the deck report.

#include "analysis/deckanalysis.h"
#include "analysis/decklegality.h"
#include "analysis/deckreport.h"

#include <QFont>
#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class QFrame;
class StringGrid;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QPieSeries;
class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QValueAxis;
QT_END_NAMESPACE

class TFormCheckDeck : public QDialog {
    Q_OBJECT
public:
    explicit TFormCheckDeck(QWidget *parent = nullptr);

    // Recomputes the whole window from the decks window, the catalogue and
    // the preferences' format check boxes. Runs at every showing.
    void FormShow();
    // Fills the window from one deck: what FormShow does after reading the
    // decks window.
    // `allRows`: both parts of the deck for the "Formats" tab; without
    // them, the main-deck rows of `deck`.
    void ShowDeck(const DeckAnalysis::DeckInput &deck, const DeckAnalysis::Formats &formats,
                  const std::vector<DeckLegality::CardRow> *allRows = nullptr);
    // Toggles the uncoloured slice of the pie.
    void BitBtn1Click();
    // Rebuilds the pie's slices from the last analysis.
    void DrawManaPie();

    // The analysis the window shows.
    const DeckAnalysis::Result &result() const { return m_result; }
    const DeckLegality::Result &legality() const { return m_legality; }
    bool ShowUncolored = false;

    QLabel *ImageBackGround = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
    QWidget *TabSheetFormats = nullptr;   // "Formats": legality per format of the card data

    // "General"
    QFrame *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLabel *Label_DeckName = nullptr, *Label_CardsDeck = nullptr, *Label_CardsSB = nullptr;
    QLabel *Label_DeckCheck = nullptr, *Label_SBCheck = nullptr, *Label_DeckCheck2 = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    StringGrid *StringGrid1 = nullptr;   // colours
    StringGrid *StringGrid2 = nullptr;   // card types
    QChartView *Chart1 = nullptr;        // mana pie
    QPieSeries *Chart1PieSeries1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QChartView *Chart2 = nullptr;        // converted mana cost
    QBarSeries *Chart2BarSeries1 = nullptr;

    // "Legal Cards"
    QFrame *Panel4 = nullptr;
    QLabel *Label7 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    // "Formats": one row per format (format, "legal" or "not legal", the
    // number of problems), its problems below it; or, without legality in
    // the card data, a text that says how to get it.
    QLabel *LabelFormats = nullptr;
    QTreeWidget *TreeFormats = nullptr;
    void fillFormats();

    // "Print": the report options. The group is disabled until printing is
    // available; each control keeps its own designed state inside it.
    QWidget *PanelPrint = nullptr;
    QCheckBox *CB_UseArtwork = nullptr;
    QRadioButton *RB_Small = nullptr, *RB_Original = nullptr;
    QRadioButton *RB_ActualSize = nullptr;   // "Actual card size": true-size proxy sheets
    QCheckBox *CB_CardName = nullptr, *CB_CardDetails = nullptr, *CB_ExtendedInfo = nullptr,
              *CB_Statistics = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox5 = nullptr;
    QPushButton *BT_Print = nullptr;

    // Printing the deck report (formcheckdeck_print.cpp).
    void CB_UseArtworkChange();
    void RB_OriginalChange();
    void BT_PrintClick();
    DeckReport::Options printOptions() const;
    // The deck as it is printed: the decks window's main deck and name, this
    // window's type table and card count.
    DeckReport::Report printedDeck() const;

    // Colours the window paints with.
    static QColor verdictColour(DeckAnalysis::VerdictColour c);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildGeneral();
    void buildLegal();
    void buildPrint();
    void buildFormats();
    void fillTables();
    void layoutTables();
    void fillCurve();
    // Cost labels in a size that fits each cost's width; the chart keeps
    // the width the smallest size needs.
    void fitCostLabels();
    void loadBackground();

    DeckAnalysis::Result m_result;
    DeckLegality::Result m_legality;
    QBarSet *m_bars = nullptr;
    QBarCategoryAxis *m_costAxis = nullptr;
    QFont m_costFont;   // the cost labels' full size
    QValueAxis *m_cardsAxis = nullptr;
    QString m_backgroundKey;   // file, time and size of the backdrop shown
};
