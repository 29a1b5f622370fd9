// The deck check window: what it shows for a deck (labels and their colours,
// the memo, both tables with their painting, the pie and the cost curve), the
// uncoloured slice, and that a new showing starts afresh.

#include "analysis/formcheckdeck.h"
#include "app/appstate.h"
#include "app/forms.h"
#include "carddb/cardfacts.h"
#include "config/deckformat.h"
#include "app/widgetstringgrid.h"
#include "config/formprefs.h"
#include "decks/deck.h"
#include "decks/formdecks.h"
#include "support/appfixture.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace DeckAnalysis;

namespace {

// Builds one catalogue row for TestDataRoot::addSet from eleven text fields. Only the id, name,
// cost and type vary; the set name "Mirage" and the other fields are the same for every card.
QStringList card(const QString &id, const QString &name, const QString &cost, const QString &type)
{
    return {id, name, cost, type, QString(), QString(), QStringLiteral("Mirage"), QStringLiteral("C"),
            QStringLiteral("Sample text."), QString(), QStringLiteral("0.10")};
}

// Reads a grid back as one "a|b|c" string per row. It starts at row 1 so that the header row 0 is
// left out, and it reads cell(column, row) across every column.
QStringList gridRows(const StringGrid *g)
{
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->ColCount(); ++c)
            cells << g->cell(c, r);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Describes each pie slice as "label=value #rrggbb" in the series' order. The qint64 cast cuts the
// value to a whole number, so a slice of 26.0 reads "Red=26".
QStringList slices(const QPieSeries *s)
{
    QStringList out;
    for (QPieSlice *p : s->slices())
        out << QStringLiteral("%1=%2 %3").arg(p->label()).arg(qint64(p->value())).arg(p->color().name());
    return out;
}

// The colour painted in the middle of a cell, a few pixels right of its left
// edge so that the text does not cover it.
QColor cellBackground(StringGrid *g, int row, int col)
{
    // Grabs what the viewport currently shows, so the window must be shown and laid out, as
    // initTestCase leaves it.
    const QImage img = g->viewport()->grab().toImage();
    // The grid counts its header as row 0 but the model does not, hence row - 1: grid row 1 is
    // model row 0.
    const QRect r = g->visualRect(g->model()->index(row - 1, col));
    // The sample point is two pixels inside the cell's right edge, at its vertical centre.
    return img.pixelColor(r.right() - 2, r.center().y());
}

// The main deck is 60 by its caption and by its rows: 12+10+4+4+4+6+4+4+4+4+4 = 60. The sideboard
// caption of 14 breaks the empty-or-15 rule and the 6 Sample Bolt break the 4-copy limit, so this
// one deck brings both warnings. Each row gives copies, name, colour text and type text.
DeckInput twoColourDeck()
{
    DeckInput d;
    d.name = QStringLiteral("Forest Friends");
    d.cardsDeck = QStringLiteral("60");
    d.cardsSB = QStringLiteral("14");
    d.rows = {{12, "Forest", "", "Basic Land - Forest"},
              {10, "Mountain", "", "Basic Land - Mountain"},
              {4, "Sample Elf", "Green", "Creature - Elf"},
              {4, "Sample Goblin", "Red", "Creature - Goblin"},
              {4, "Sample Wolf", "Green", "Creature - Wolf"},
              {6, "Sample Bolt", "Red", "Instant"},
              {4, "Sample Giant", "Green", "Creature - Giant"},
              {4, "Sample Shield", "", "Artifact - Equipment"},
              {4, "Sample Burn", "Red", "Sorcery"},
              {4, "Sample Hybrid", "Red/Green", "Creature - Elf"},
              {4, "Sample Titan", "", "Artifact Creature - Golem"}};
    return d;
}

} // namespace

// QtTest runs the slots in declaration order, and they share one FormCheckDeck window and one data
// root. Later slots therefore see what earlier ones left: the deck last shown, the legality file
// and the added deck files.
class TestCheckDeckWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsDeck();
    void cellPainting();
    void uncoloredToggle();
    void reshowStartsAfresh();
    void formatBoxesSteerTheCheck();
    void openedFromDecksWindow();
    void printTabOptions();
    void formatsTab();
    void decksMarkedForFormat();

private:
    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
};

void TestCheckDeckWindow::initTestCase()
{
    // The C locale makes shares print with a point, as in "36.67 %", whatever the machine's
    // locale.
    QLocale::setDefault(QLocale::c());
    m_root = new TestDataRoot;
    m_root->addManaPictures();
    // The costs given here drive the pie, the cost curve and the uncoloured slice in the slots
    // below.
    m_root->addSet(QStringLiteral("Mirage"),
                   {card("1", "Forest", "", "Basic Land - Forest"), card("2", "Mountain", "", "Basic Land - Mountain"),
                    card("3", "Sample Elf", "{G}", "Creature - Elf"), card("4", "Sample Goblin", "{1}{R}", "Creature - Goblin"),
                    card("5", "Sample Wolf", "{1}{G}", "Creature - Wolf"), card("6", "Sample Bolt", "{R}", "Instant"),
                    card("7", "Sample Giant", "{4}{G}{G}", "Creature - Giant"),
                    card("8", "Sample Shield", "{2}", "Artifact - Equipment"),
                    card("9", "Sample Burn", "{X}{R}{R}", "Sorcery"),
                    card("10", "Sample Hybrid", "{R/G}{R/G}", "Creature - Elf"),
                    card("11", "Sample Titan", "{20}", "Artifact Creature - Golem")});
    // The main deck holds 4+5+3+13+2 = 27 cards and the sideboard 15 Sample Burn. "Sample Card
    // From Nowhere" is not in the catalogue, which openedFromDecksWindow and formatsTab depend on.
    m_root->write(QStringLiteral("Decks/Added/Red Green.dec"),
                  "VellumTrove Deck\n#Fileversion 0.02\n"
                  "4;Sample Goblin\n5;Sample Bolt\n3;Sample Elf\n13;Mountain\n"
                  "2;Sample Card From Nowhere\nSB;15;Sample Burn\n");
    // A second deck of 24 cards with no sideboard, used to see that opening another deck leaves
    // nothing of the first.
    m_root->write(QStringLiteral("Decks/Added/Woods.dec"),
                  "VellumTrove Deck\n#Fileversion 0.02\n20;Forest\n4;Sample Elf\n");
    m_app = new AppFixture(*m_root);
    // Shown here, once, so that sizes and grabbed pixels in the later slots come from a laid-out
    // window.
    FormCheckDeck->show();
}

void TestCheckDeckWindow::cleanupTestCase()
{
    // The fixture goes before the data root it was built on.
    delete m_app;
    delete m_root;
}

void TestCheckDeckWindow::showsDeck()
{
    // With 60 cards the deck check passes, so the memo below holds only the sideboard line and the
    // copy-limit line, in that order.
    FormCheckDeck->ShowDeck(twoColourDeck(), Formats{});
    TFormCheckDeck *w = FormCheckDeck;
    QCOMPARE(w->Label_DeckName->text(), QString("Forest Friends"));
    QCOMPARE(w->Label_CardsDeck->text(), QString("60"));
    QCOMPARE(w->Label_CardsSB->text(), QString("14"));
    QCOMPARE(w->Label_DeckCheck->text(), QString("(OK)"));
    QCOMPARE(w->Label_SBCheck->text(), QString("(ERROR: Sideboard should be empty or contain exact 15 cards)"));
    QVERIFY(w->Label_SBCheck->styleSheet().contains(TFormCheckDeck::verdictColour(VerdictColour::Red).name()));
    QVERIFY(w->Label_DeckCheck->styleSheet().contains(TFormCheckDeck::verdictColour(VerdictColour::Green).name()));
    QCOMPARE(w->Label_DeckCheck2->text(), QString("(Some cards exceed the max. 4 card limit, see more information)"));
    QCOMPARE(w->Memo1->toPlainText().split('\n'),
             (QStringList{"Your Sideboard is not following the rules.  A sideboard must be empty or must contain "
                          "exact 15 cards.",
                          "WARNING: \"Sample Bolt\" is used more than 4 times in your deck.  This is against the rules."}));

    // Copies are summed per colour text: Green 4+4+4 = 12; No Color 12+10+4+4 = 30, from the
    // lands, Shield and Titan with empty colour; Red 4+6+4 = 14. The hybrid's "Red/Green" keeps a
    // row of its own, 4.
    QCOMPARE(gridRows(w->StringGrid1), (QStringList{"Green|12", "No Color|30", "Red|14", "Red/Green|4"}));
    // Shares are of the 60-card caption: Land 22/60 = 36.67 %, Creatures 24/60 = 40.00 %. Creature
    // - Elf is 8 because Sample Elf and Sample Hybrid share that type text. Sample Titan counts as
    // a creature and again among Artifacts (4 Shield + 4 Titan = 8, 13.33 %), so the shares add up
    // to more than 100 %.
    QCOMPARE(gridRows(w->StringGrid2),
             (QStringList{"Land||22|36.67 %", "|Basic Land|22|", "|Other|0|", "Creatures||24|40.00 %",
                          "|Creature - Elf|8|", "|Creature - Goblin|4|", "|Creature - Wolf|4|",
                          "|Creature - Giant|4|", "|Artifact Creature - Golem|4|", "Artifacts||8|13.33 %",
                          "Instants||6|10.00 %", "Sorcery||4|6.67 %"}));

    // Green: elf 4, wolf 4, giant 8, hybrid 8; red: goblin 4, bolt 6, burn 8,
    // hybrid 8; generic: 4 + 4 + 16 + 8 + 80.
    QCOMPARE(slices(w->Chart1PieSeries1), (QStringList{"Red=26 #ff0000", "Green=24 #008000"}));
    // The pie is square: its height is its width plus 8.
    QCOMPARE(w->Chart1->height(), w->StringGrid1->width() + 8);

    QCOMPARE(w->Chart2BarSeries1->count(), 1);
    const QBarSet *set = w->Chart2BarSeries1->barSets().first();
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    // There is one bar per converted cost from 0 to 16, and the lands, having no cost, add nothing
    // to slot 0. Slot 1 holds Elf {G} 4 + Bolt {R} 6 = 10. Slot 2 holds Goblin, Wolf, Shield,
    // Hybrid and Burn (X counts 0) at 4 each = 20. Slot 6 holds the Giant's 4, and the Titan's
    // {20} falls into the last slot, "16+".
    QCOMPARE(values, (QList<qreal>{0, 10, 20, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
    auto *axis = qobject_cast<QBarCategoryAxis *>(w->Chart2->chart()->axes(Qt::Horizontal).first());
    QVERIFY(axis);
    QCOMPARE(axis->categories().first(), QString("0"));
    QCOMPARE(axis->categories().last(), QString("16+"));
    QCOMPARE(w->Chart2->chart()->title(), QString("Converted Mana Cost"));
    QCOMPARE(w->Chart1->chart()->title(), QString("Mana Chart"));
}

void TestCheckDeckWindow::cellPainting()
{
    FormCheckDeck->ShowDeck(twoColourDeck(), Formats{});
    StringGrid *types = FormCheckDeck->StringGrid2;
    // Rows are grid rows with the header as row 0. Row 1 is Land, 2 Basic Land, 4 Creatures, 5
    // Creature - Elf, 10 Artifacts and 12 Sorcery in the type table that showsDeck lists.
    const QColor silver(0xc0, 0xc0, 0xc0);
    // Totals rows (Land, Creatures, categories) are silver; the others are not.
    QCOMPARE(cellBackground(types, 1, 1), silver);
    QCOMPARE(cellBackground(types, 4, 3), silver);
    QCOMPARE(cellBackground(types, 10, 0), silver);   // Artifacts
    QCOMPARE(cellBackground(types, 12, 2), silver);   // Sorcery
    QVERIFY(cellBackground(types, 2, 1) != silver);
    QVERIFY(cellBackground(types, 5, 1) != silver);
}

void TestCheckDeckWindow::uncoloredToggle()
{
    TFormCheckDeck *w = FormCheckDeck;
    w->ShowDeck(twoColourDeck(), Formats{});
    QCOMPARE(w->BitBtn1->text(), QString("Show Uncolored"));
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->BitBtn1->text(), QString("Hide Uncolored"));
    // The first click adds the generic mana as a silver slice ahead of the coloured ones: 4 Goblin
    // + 4 Wolf + 16 Giant + 8 Shield + 80 Titan = 112.
    QCOMPARE(slices(w->Chart1PieSeries1), (QStringList{"Uncolored=112 #c0c0c0", "Red=26 #ff0000", "Green=24 #008000"}));
    // A second click hides the slice again and turns the button's caption back.
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->BitBtn1->text(), QString("Show Uncolored"));
    QCOMPARE(slices(w->Chart1PieSeries1), (QStringList{"Red=26 #ff0000", "Green=24 #008000"}));

    // A deck without generic mana gets no silver slice.
    DeckInput d;
    d.name = "Mono";
    d.cardsDeck = "20";
    d.cardsSB = "0";
    d.rows = {{20, "Sample Elf", "Green", "Creature - Elf"}};
    // Sample Elf costs {G}, so 20 copies give 20 green mana and no generic mana. The two earlier
    // clicks left the button at "Show Uncolored", so the next click turns the slice on.
    w->ShowDeck(d, Formats{});
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(w->BitBtn1->text(), QString("Hide Uncolored"));
    QCOMPARE(slices(w->Chart1PieSeries1), (QStringList{"Green=20 #008000"}));
}

void TestCheckDeckWindow::reshowStartsAfresh()
{
    TFormCheckDeck *w = FormCheckDeck;
    w->ShowDeck(twoColourDeck(), Formats{});
    // This click leaves the button at "Hide Uncolored", which the next ShowDeck must reset.
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    DeckInput lands;
    lands.name = "Lands";
    lands.cardsDeck = "40";
    lands.cardsSB = "15";
    lands.rows = {{40, "Forest", "", "Basic Land - Forest"}};
    // No format group is chosen, so the memo holds only the deck-size text and its blank line.
    w->ShowDeck(lands, Formats{false, false, false});
    QCOMPARE(w->BitBtn1->text(), QString("Show Uncolored"));
    QCOMPARE(w->Label_DeckCheck2->text(), QString());
    QCOMPARE(w->Label_SBCheck->text(), QString("(OK)"));
    // 40 cards is at least 40 but under 60, hence a warning and not an error.
    QCOMPARE(w->Label_DeckCheck->text(), QString("(WARNING: Some rules need a minumum of 60 cards)"));
    QCOMPARE(gridRows(w->StringGrid1), QStringList{"No Color|40"});
    // All 40 cards are land, 100.00 %. Creatures keeps its row with 0 and an empty share, while
    // the categories absent from the deck get no row.
    QCOMPARE(gridRows(w->StringGrid2),
             (QStringList{"Land||40|100.00 %", "|Basic Land|40|", "|Other|0|", "Creatures||0|"}));
    // Forests have no mana cost, and ShowDeck turned the uncoloured slice off again, so the pie
    // has no slices.
    QCOMPARE(w->Chart1PieSeries1->count(), 0);
    // Only lands: one bar at cost 0, of height 0.
    const QBarSet *set = w->Chart2BarSeries1->barSets().first();
    QCOMPARE(set->count(), 1);
    QCOMPARE(set->at(0), 0.0);
    QCOMPARE(w->Memo1->toPlainText().split('\n'), (QStringList{DeckAnalysis::Text::DeckSizeMemo, ""}));
}

void TestCheckDeckWindow::formatBoxesSteerTheCheck()
{
    // The window takes the format choices from the preferences' boxes.
    FormPrefs->Check1->setChecked(false);
    FormPrefs->Check2->setChecked(false);
    FormPrefs->Check3->setChecked(true);
    // FormShow checks again the deck still shown, the 40 Forests left by reshowStartsAfresh, which
    // is too small for every group, so each chosen group lists its formats. Check3 alone brings
    // 100 Card Singleton; Check1 and Check2 together bring Standard and Vintage.
    FormCheckDeck->FormShow();
    const QString memo = FormCheckDeck->Memo1->toPlainText();
    QVERIFY(memo.contains("> 100 Card Singleton"));
    QVERIFY(!memo.contains("> Standard"));
    QVERIFY(!memo.contains("> Vintage"));
    FormPrefs->Check1->setChecked(true);
    FormPrefs->Check2->setChecked(true);
    FormPrefs->Check3->setChecked(false);
    FormCheckDeck->FormShow();
    QVERIFY(FormCheckDeck->Memo1->toPlainText().contains("> Standard"));
    QVERIFY(FormCheckDeck->Memo1->toPlainText().contains("> Vintage"));
    QVERIFY(!FormCheckDeck->Memo1->toPlainText().contains("> 100 Card Singleton"));
}

void TestCheckDeckWindow::printTabOptions()
{
    TFormCheckDeck *w = FormCheckDeck;
    // Tab index 2 is the Print page.
    QCOMPARE(w->PageControl1->tabText(2), QString("Print"));
    // Designed states.
    QVERIFY(w->CB_UseArtwork->isChecked());
    QVERIFY(w->RB_Original->isChecked());
    QVERIFY(!w->RB_Small->isChecked());
    QVERIFY(w->CB_CardDetails->isChecked());
    QVERIFY(!w->CB_ExtendedInfo->isChecked());
    QVERIFY(w->CB_Statistics->isChecked());
    // Usable where they have an effect on the report; the boxes that add
    // nothing stay out of use.
    for (QWidget *c : std::initializer_list<QWidget *>{w->CB_UseArtwork, w->RB_Small, w->RB_Original, w->CB_CardName,
                                                        w->CB_Statistics, w->BT_Print})
        QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
    for (QWidget *c : std::initializer_list<QWidget *>{w->CB_CardDetails, w->CB_ExtendedInfo, w->CheckBox1,
                                                        w->CheckBox5})
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
}

void TestCheckDeckWindow::openedFromDecksWindow()
{
    // Hidden first so that the menu item opens the window anew, as a user would.
    FormCheckDeck->hide();
    struct Seen {
        bool shown = false;
        int tab = -1;
        QString name, cards, sb, deckCheck, deckCheck2;
        QStringList colours, types, memo;
        int bars = -1;
    } seen;
    // The checks run inside the window's own event loop. A zero-delay timer fires once that loop
    // runs, records what the window shows, then calls reject() to close it so that trigger() can
    // return. seen is captured by reference and read after trigger().
    auto watch = [&seen] {
        QTimer::singleShot(0, FormCheckDeck, [&seen] {
            TFormCheckDeck *w = FormCheckDeck;
            seen.shown = w->isVisible();
            seen.tab = w->PageControl1->currentIndex();
            seen.name = w->Label_DeckName->text();
            seen.cards = w->Label_CardsDeck->text();
            seen.sb = w->Label_CardsSB->text();
            seen.deckCheck = w->Label_DeckCheck->text();
            seen.deckCheck2 = w->Label_DeckCheck2->text();
            seen.colours = gridRows(w->StringGrid1);
            seen.types = gridRows(w->StringGrid2);
            seen.memo = w->Memo1->toPlainText().split('\n');
            seen.bars = int(w->Chart2BarSeries1->barSets().first()->count());
            w->reject();
        });
    };
    // Selects a user deck by name in the decks window and checks that the deck label followed, so
    // that the menu item acts on that deck.
    auto choose = [](const QString &name) {
        QTreeWidgetItem *node = FormDecks->deckNode(DeckGroup::User, name);
        QVERIFY2(node, qPrintable(name));
        FormDecks->TreeView1->setCurrentItem(node);
        QCOMPARE(FormDecks->LabelDeck->text(), name);
    };

    choose(QStringLiteral("Red Green"));
    // The window is left on the second tab; seen.tab must come back as 0.
    FormCheckDeck->PageControl1->setCurrentIndex(1);
    watch();
    FormDecks->MI_CheckDeck1->trigger();
    QVERIFY(seen.shown);
    QCOMPARE(seen.tab, 0);
    QCOMPARE(seen.name, QString("Red Green"));
    // 4+5+3+13+2 from the file; the unknown card counts too.
    QCOMPARE(seen.cards, QString("27"));
    QCOMPARE(seen.sb, QString("15"));
    // 27 is under 40, hence an error and not a warning.
    QCOMPARE(seen.deckCheck, QString("(ERROR: Deck should contain a minumum of 40 cards, some rules need a minumum of 60 cards)"));
    QCOMPARE(seen.deckCheck2, QString("(Some cards exceed the max. 4 card limit, see more information)"));
    // The unknown card keeps its row with no colour and no type.
    QCOMPARE(seen.colours, (QStringList{"Green|3", "No Color|15", "Red|9"}));
    // Shares are of 27: Land 13 = 48.15 %, Creatures 7 = 25.93 %, Instants 5 = 18.52 %. The
    // unknown card adds to no type row.
    QCOMPARE(seen.types, (QStringList{"Land||13|48.15 %", "|Basic Land|13|", "|Other|0|", "Creatures||7|25.93 %",
                                      "|Creature - Goblin|4|", "|Creature - Elf|3|", "Instants||5|18.52 %"}));
    QVERIFY(seen.memo.contains("WARNING: \"Sample Bolt\" is used more than 4 times in your deck.  This is against the rules."));
    // The curve runs from 0 up to its highest cost, 2 for Sample Goblin, so it has three slots.
    QCOMPARE(seen.bars, 3);

    // Another deck: nothing of the first one remains.
    choose(QStringLiteral("Woods"));
    watch();
    FormDecks->MI_CheckDeck1->trigger();
    QCOMPARE(seen.name, QString("Woods"));
    QCOMPARE(seen.cards, QString("24"));
    QCOMPARE(seen.sb, QString("0"));
    QCOMPARE(seen.deckCheck2, QString());
    QCOMPARE(seen.colours, (QStringList{"Green|4", "No Color|20"}));
    // Land 20/24 = 83.33 %, Creatures 4/24 = 16.67 %.
    QCOMPARE(seen.types, (QStringList{"Land||20|83.33 %", "|Basic Land|20|", "|Other|0|", "Creatures||4|16.67 %",
                                      "|Creature - Elf|4|"}));
    // Sample Elf at {G} is the dearest card, so the curve holds only slots 0 and 1.
    QCOMPARE(seen.bars, 2);
}

// The "Formats" tab: without legality data it says how to get it; with it,
// one row per format of the data, its verdict and its problems, the
// sideboard counted with the main deck. Opened from the decks window with
// the event loop running, as a user opens it.
void TestCheckDeckWindow::formatsTab()
{
    // Opens a deck the way openedFromDecksWindow does. It returns the Formats page's label text,
    // then "tree" or "no tree", then one "name|verdict|problems" line per format, with problems
    // joined by " / ". The list lives on this call's stack; trigger() returns only after the timer
    // has filled it and closed the window.
    auto open = [](const QString &deck) {
        FormCheckDeck->hide();
        FormDecks->TreeView1->setCurrentItem(FormDecks->deckNode(DeckGroup::User, deck));
        QStringList seen;
        QTimer::singleShot(0, FormCheckDeck, [&seen] {
            TFormCheckDeck *w = FormCheckDeck;
            w->PageControl1->setCurrentWidget(w->TabSheetFormats);
            seen << w->LabelFormats->text() << (w->TreeFormats->isVisibleTo(w) ? "tree" : "no tree");
            for (int i = 0; i < w->TreeFormats->topLevelItemCount(); ++i) {
                QTreeWidgetItem *f = w->TreeFormats->topLevelItem(i);
                QStringList problems;
                for (int j = 0; j < f->childCount(); ++j)
                    problems << f->child(j)->text(0);
                seen << f->text(0) + QLatin1Char('|') + f->text(1) + QLatin1Char('|') + problems.join(QLatin1String(" / "));
            }
            w->reject();
        });
        FormDecks->MI_CheckDeck1->trigger();
        return seen;
    };
    QCOMPARE(FormCheckDeck->PageControl1->tabText(3), QStringLiteral("Formats"));
    QStringList seen = open(QStringLiteral("Red Green"));
    // Without a legality file, only the label and "no tree" come back.
    QCOMPARE(seen.size(), 2);
    QVERIFY2(seen[0].contains(QStringLiteral("Import the card data")), qPrintable(seen[0]));
    QCOMPARE(seen[1], QStringLiteral("no tree"));

    QStringList lines;
    for (const char *name : {"Forest", "Mountain", "Sample Elf", "Sample Goblin", "Sample Bolt"})
        lines << QString::fromLatin1(name) + QStringLiteral("\tmodern=L\tpauper=L");
    lines << QStringLiteral("Sample Burn\tmodern=L");
    // A header line, then one line per card name with tab-separated format=L entries; modern and
    // pauper become the two formats. Sample Burn is listed only for modern, so only pauper reports
    // it as not legal. The unknown card is in no line.
    m_root->write(QStringLiteral("MagicDB/legality.idx"), "vellumtrove-legality 1\n" + lines.join('\n').toUtf8() + '\n');
    // Reloaded so that the analysis sees the file just written.
    CardFacts::Facts().reload();
    seen = open(QStringLiteral("Red Green"));
    // The sideboard's 15 Sample Burn count too.
    QCOMPARE(seen.mid(1), (QStringList{"tree",
                                       "modern|not legal|main deck: 27 cards, fewer than 60 / Sample Bolt: 5 copies, "
                                       "more than 4 / Sample Card From Nowhere: unknown card / Sample Burn: 15 copies, "
                                       "more than 4",
                                       "pauper|not legal|main deck: 27 cards, fewer than 60 / Sample Bolt: 5 copies, "
                                       "more than 4 / Sample Card From Nowhere: unknown card / Sample Burn: not legal / "
                                       "Sample Burn: 15 copies, more than 4"}));
    // Neither format accepts the deck. The file stays in place, and decksMarkedForFormat builds on
    // it.
    QVERIFY2(seen[0].contains(QStringLiteral("0 of the 2 formats")), qPrintable(seen[0]));
}

// The decks window marks each deck legal or not for the format chosen in
// the preferences, kept in its own file beside the settings.
void TestCheckDeckWindow::decksMarkedForFormat()
{
    // 60 main cards (4 + 56) and a sideboard of 4 Sample Goblin. Every name here is listed for
    // modern, so the deck is legal there, while Woods has only 24 cards.
    m_root->write(QStringLiteral("Decks/Added/Sixty.dec"),
                  "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Elf\n56;Forest\nSB;4;Sample Goblin\n");
    // Picks up the file just written, so that the decks window has a node for it.
    FormDecks->followDeckFiles();
    QTreeWidgetItem *sixty = FormDecks->deckNode(DeckGroup::User, QStringLiteral("Sixty"));
    QTreeWidgetItem *woods = FormDecks->deckNode(DeckGroup::User, QStringLiteral("Woods"));
    QVERIFY(sixty && woods);
    // No format chosen: no marks.
    QVERIFY(sixty->icon(0).isNull());

    // The combo is filled from the legality file left by formatsTab.
    FormPrefs->fillDeckFormats();
    QComboBox *combo = FormPrefs->Combo_DeckFormat;
    QVERIFY(combo->isEnabled());
    QCOMPARE(combo->count(), 3);   // "(no format)", modern, pauper
    combo->setCurrentIndex(combo->findText(QStringLiteral("modern")));
    // Applies the combo's choice. The lines below see it kept in the "deckformat" file and shown
    // on the deck nodes.
    FormPrefs->Combo_DeckFormatChange();
    QCOMPARE(DeckFormat::read(App().ConfigDir), QStringLiteral("modern"));
    QFile kept(App().ConfigDir + QStringLiteral("/deckformat"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("modern\n"));

    QCOMPARE(sixty->data(0, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("legal in modern"));
    QVERIFY(!sixty->icon(0).isNull());
    QCOMPARE(woods->data(0, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("not legal in modern"));
    QVERIFY2(woods->toolTip(0).contains(QStringLiteral("main deck: 24 cards, fewer than 60")), qPrintable(woods->toolTip(0)));
    QCOMPARE(sixty->text(0), QStringLiteral("Sixty"));   // the name stays the node's text

    // A change to the chosen deck moves its mark at once.
    FormDecks->TreeView1->setCurrentItem(sixty);
    // Adds a fifth Sample Elf to the main deck of the selected deck, Sixty, which breaks the
    // 4-copy limit.
    QVERIFY(FormDecks->changeDeck(Deck::Change{Deck::Change::AddCopy, Deck::Main, QStringLiteral("Sample Elf")}));
    QCOMPARE(sixty->data(0, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("not legal in modern"));
    QVERIFY2(sixty->toolTip(0).contains(QStringLiteral("Sample Elf: 5 copies, more than 4")), qPrintable(sixty->toolTip(0)));

    // Back to no format: the marks go.
    combo->setCurrentIndex(0);
    // Index 0 is "(no format)".
    FormPrefs->Combo_DeckFormatChange();
    QVERIFY(woods->icon(0).isNull());
    QCOMPARE(woods->toolTip(0), QString());
}

QTEST_MAIN(TestCheckDeckWindow)
#include "tst_checkdeckwindow.moc"
