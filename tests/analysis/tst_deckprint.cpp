// Printing the deck report from the deck check window's "Print" tab: the
// options and their enabling, cancelling, a report printed to PDF with the
// card details window steered and restored, and true-size proxies.

#include "analysis/formcheckdeck.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/formprintjob.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/formdb.h"
#include "decks/formdecks.h"
#include "details/formfoto.h"
#include "support/appfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The set name used in every card row, and one of the texts the proxies must print.
const QString Fourth = QStringLiteral("Fourth Edition");

// Builds one set-file row of eleven fields; field 8 is the rules text, made from the card's name
// so a test can tell whose details were printed.
QStringList card(const QString &id, const QString &name, const QString &cost, const QString &type)
{
    return {id, name, cost, type, QStringLiteral("1"), QStringLiteral("1"), Fourth, QStringLiteral("C"),
            QStringLiteral("Sample text of ") + name + QLatin1Char('.'), QStringLiteral("Sample Artist"),
            QStringLiteral("0.10")};
}

// A card whose rules text no proxy can hold.
QStringList tome()
{
    QStringList c = card(QStringLiteral("105"), QStringLiteral("Sample Tome"), QStringLiteral("{2}"), QStringLiteral("Artifact"));
    // 51 characters repeated 60 times gives 3060 characters of rules text, far more than a proxy
    // can hold.
    c[8] = QStringLiteral("Sample rules text that goes on and on without end. ").repeated(60);
    return c;
}

// Burn has 3 Sample Bolt and 1 Sample Elf, both with pictures, plus 2 copies of a name the set
// lacks, which the report must leave out and report once.
const QByteArray Burn = "VellumTrove Deck\n#Fileversion 0.02\n3;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\n";

// Keeps items of one kind in their original order, so tests can look at pictures, texts, boxes or
// symbols separately.
QVector<PrintItem> ofKind(const QVector<PrintItem> &items, PrintItem::Kind kind)
{
    QVector<PrintItem> out;
    for (const PrintItem &i : items)
        if (i.kind == kind)
            out << i;
    return out;
}

} // namespace

// m_root and m_app are created in initTestCase and deleted in cleanupTestCase, the application
// first because it was built on the data root.
class TestDeckPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void options();
    void cancelPrintsNothingAndRestoresWindows();
    void gridReportToPdf();
    void proxiesAtTrueSize();
    void splitHalfPrintsItsOwnDetails();
    void proxiesForCardsWithoutPictures_data();
    void proxiesForCardsWithoutPictures();
    void proxyTextTooLongIsTold();

private:
    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
};

void TestDeckPrint::initTestCase()
{
    m_root = new TestDataRoot;
    m_root->addManaPictures();
    m_root->addSet(QStringLiteral("Fourth_Edition"),
                   {card("101", "Sample Bolt", "{R}", "Instant"), card("102", "Sample Elf", "{G}", "Creature - Elf"),
                    card("103", "Forest", "", "Basic Land - Forest"),
                    // The halves of a split card share one id.
                    card("104", "Sample Fire", "{1}{R}", "Instant"), card("104", "Sample Ice", "{1}{U}", "Instant"),
                    tome()});
    // Only cards 101 and 102 get pictures, 223×310 pixels; Forest, the split card and Sample Tome
    // have none and print as proxies.
    m_root->addPicture(QStringLiteral("Images/Cards/Card101.jpg"), 223, 310, Qt::red);
    m_root->addPicture(QStringLiteral("Images/Cards/Card102.jpg"), 223, 310, Qt::green);
    m_root->write(QStringLiteral("Decks/Added/Burn.dec"), Burn);
    m_root->write(QStringLiteral("Decks/Added/Cold.dec"), "VellumTrove Deck\n#Fileversion 0.02\n2;Sample Ice\n");
    m_root->write(QStringLiteral("Decks/Added/Tome.dec"), "VellumTrove Deck\n#Fileversion 0.02\n1;Sample Tome\n");
    // One card with a picture, a basic land and one split-card half without pictures, and a name
    // the set lacks.
    m_root->write(QStringLiteral("Decks/Added/Proxies.dec"),
                  "VellumTrove Deck\n#Fileversion 0.02\n1;Sample Bolt\n2;Forest\n1;Sample Ice\n3;No Such Card\n");
    // The fixture is built after all files are written so it loads them; the form globals used
    // below exist only after this.
    m_app = new AppFixture(*m_root);
    // Burn is the deck every test starts from; tests that select another deck switch back to Burn
    // at their end.
    QTreeWidgetItem *node = FormDecks->deckNode(DeckGroup::User, QStringLiteral("Burn"));
    QVERIFY(node);
    FormDecks->TreeView1->setCurrentItem(node);
    QCOMPARE(FormDecks->LabelDeck->text(), QStringLiteral("Burn"));
}

void TestDeckPrint::cleanupTestCase()
{
    PrintJobs::resetSeam();
    delete m_app;
    delete m_root;
}

void TestDeckPrint::init()
{
    // The print seam and the recorded messages are cleared before each test so answers, jobs and
    // messages belong to that test alone.
    PrintJobs::resetSeam();
    Messages::recorded().clear();
    TFormCheckDeck *w = FormCheckDeck;
    // Artwork on with original size is the grid mode, which options() expects as the starting
    // state.
    w->CB_UseArtwork->setChecked(true);
    w->RB_Original->setChecked(true);
    w->CB_CardName->setChecked(true);
    w->CB_Statistics->setChecked(true);
    w->show();
}

void TestDeckPrint::options()
{
    TFormCheckDeck *w = FormCheckDeck;
    QVERIFY(w->BT_Print->isEnabled());
    QVERIFY(w->RB_ActualSize->isEnabled());
    QVERIFY(w->CB_CardName->isEnabled());
    QVERIFY(!w->CB_CardDetails->isEnabled());
    QCOMPARE(int(w->printOptions().mode), int(DeckReport::Mode::Grid));

    // Small pictures switch to a list that may carry card details but always shows names.
    w->RB_Small->setChecked(true);
    QVERIFY(w->CB_CardDetails->isEnabled());
    QVERIFY(!w->CB_CardName->isEnabled());   // names are always in the list
    QCOMPARE(int(w->printOptions().mode), int(DeckReport::Mode::ListWithPictures));

    // The name box is unchecked, and then artwork is turned off. The size radios and the name box
    // become disabled, and the name box reads checked again for the plain list.
    w->CB_CardName->setChecked(false);
    w->CB_UseArtwork->setChecked(false);
    for (QWidget *c : std::initializer_list<QWidget *>{w->RB_Small, w->RB_Original, w->RB_ActualSize, w->CB_CardName})
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(w->CB_CardName->isChecked());
    QVERIFY(w->CB_CardDetails->isEnabled());
    QCOMPARE(int(w->printOptions().mode), int(DeckReport::Mode::PlainList));

    // "Small" was chosen before: it applies again.
    w->CB_UseArtwork->setChecked(true);
    QVERIFY(w->RB_Small->isChecked());
    QCOMPARE(int(w->printOptions().mode), int(DeckReport::Mode::ListWithPictures));
    // True size leaves no room for details or a name option, so both are disabled.
    w->RB_ActualSize->setChecked(true);
    QVERIFY(!w->CB_CardDetails->isEnabled());
    QVERIFY(!w->CB_CardName->isEnabled());
    QCOMPARE(int(w->printOptions().mode), int(DeckReport::Mode::ActualSize));
}

void TestDeckPrint::cancelPrintsNothingAndRestoresWindows()
{
    Form1->show();
    FormDB->show();
    FormDecks->show();
    // One false answer declines the print dialog.
    PrintJobs::setNextAnswers({false});
    FormCheckDeck->BT_PrintClick();
    // The dialog was asked exactly once, and declining produced no job.
    QCOMPARE(PrintJobs::answeredCount(), 1);
    QVERIFY(!PrintJobs::lastJob().has_value());
    // The check window is hidden while the windows that were open stay visible, and Print is
    // enabled again for the next try.
    QVERIFY(!FormCheckDeck->isVisible());
    QVERIFY(FormDB->isVisible());
    QVERIFY(FormDecks->isVisible());
    QVERIFY(FormCheckDeck->BT_Print->isEnabled());
}

void TestDeckPrint::gridReportToPdf()
{
    // The deck's current card is shown before printing and again after it.
    FormDecks->StringGridDeck->setRow(2);
    // The click loads the selected row's card into the details window; that card is what must come
    // back after printing.
    FormDecks->StringGridDeckClick();
    const QString shownBefore = FormFoto->LabelNameCard->text();
    QVERIFY(!shownBefore.isEmpty());

    const QString pdf = m_root->file(QStringLiteral("report.pdf"));
    // Sends the job to a PDF file, which is read back at the end.
    PrintJobs::setOutputFile(pdf);
    PrintJobs::setNextAnswers({true});
    FormCheckDeck->BT_PrintClick();

    QVERIFY(PrintJobs::lastJob().has_value());
    const PrintJobs::Job job = *PrintJobs::lastJob();
    QCOMPARE(job.title, QStringLiteral("Hobbelrin's VellumTrove - Deck Details"));
    QStringList texts;
    for (const PrintItem &i : ofKind(job.items, PrintItem::Text))
        texts << i.text;
    // Deck name, copy counts, card names and the statistics heading must all be among the printed
    // texts.
    for (const char *t : {"Burn", "3x", "1x", "Sample Bolt", "Sample Elf", "Statistics"})
        QVERIFY2(texts.contains(QString::fromLatin1(t)), t);
    QVERIFY(!texts.contains(QStringLiteral("Card Not Printed")));
    // The missing card is reported exactly once and never printed.
    QCOMPARE(Messages::recorded(),
             QStringList{QStringLiteral("Not in the catalogue, left out of the report: Card Not Printed.")});
    QVERIFY(texts.contains(QStringLiteral("Total cards in DECK: ") + FormCheckDeck->Label_CardsDeck->text()));
    // The card the catalogue lacks takes no place; it was named before printing.
    const auto pictures = ofKind(job.items, PrintItem::Picture);
    // The grid prints one picture per card row, Bolt and Elf, not one per copy.
    QCOMPARE(pictures.size(), 2);
    for (const PrintItem &p : pictures)
        QCOMPARE(p.text, QStringLiteral("223x310"));   // the file's own pixels

    // Printing steers the details window through the cards, and it must end on the card shown
    // before.
    QCOMPARE(FormFoto->LabelNameCard->text(), shownBefore);
    QVERIFY(!FormCheckDeck->isVisible());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("%PDF"));
}

void TestDeckPrint::proxiesAtTrueSize()
{
    // True size prints one picture per copy; statistics are turned off so only cards are printed.
    FormCheckDeck->RB_ActualSize->setChecked(true);
    FormCheckDeck->CB_Statistics->setChecked(false);
    PrintJobs::setNextAnswers({true});
    FormCheckDeck->BT_PrintClick();
    QVERIFY(PrintJobs::lastJob().has_value());
    const auto pictures = ofKind(PrintJobs::lastJob()->items, PrintItem::Picture);
    QCOMPARE(pictures.size(), 3 + 1);   // every copy of the cards in the catalogue
    for (const PrintItem &p : pictures) {
        // Each copy is 63 × 88 mm in canvas units, to within 0.01 units.
        QVERIFY(qAbs(p.rect.width() - 63 * PrintCanvas::UnitsPerMm) < 0.01);
        QVERIFY(qAbs(p.rect.height() - 88 * PrintCanvas::UnitsPerMm) < 0.01);
    }
}

void TestDeckPrint::splitHalfPrintsItsOwnDetails()
{
    // Cold holds only Sample Ice, whose Id it shares with Sample Fire.
    QTreeWidgetItem *cold = FormDecks->deckNode(DeckGroup::User, QStringLiteral("Cold"));
    QVERIFY(cold);
    FormDecks->TreeView1->setCurrentItem(cold);
    // Without artwork, details can be chosen; they must be those of the half named in the deck,
    // not the first row with that Id.
    FormCheckDeck->CB_UseArtwork->setChecked(false);
    FormCheckDeck->CB_CardDetails->setChecked(true);
    PrintJobs::setNextAnswers({true});
    FormCheckDeck->BT_PrintClick();
    QVERIFY(PrintJobs::lastJob().has_value());
    QString all;
    for (const PrintItem &i : ofKind(PrintJobs::lastJob()->items, PrintItem::Text))
        all += i.text + QLatin1Char('\n');
    QVERIFY2(all.contains(QStringLiteral("Sample text of Sample Ice.")), qPrintable(all));
    QVERIFY(!all.contains(QStringLiteral("Sample text of Sample Fire.")));
    FormDecks->TreeView1->setCurrentItem(FormDecks->deckNode(DeckGroup::User, QStringLiteral("Burn")));
}

void TestDeckPrint::proxiesForCardsWithoutPictures_data()
{
    QTest::addColumn<bool>("actualSize");
    QTest::newRow("actual card size") << true;
    QTest::newRow("grid") << false;
}

// Cards without a picture print as proxies with their name, cost symbols,
// type line and rules text; a split card's proxy shows both halves; a name
// the catalogue lacks takes no slot and is named once, before the print
// dialog. Printed to a PDF file as a user would.
void TestDeckPrint::proxiesForCardsWithoutPictures()
{
    QFETCH(bool, actualSize);
    // Each data row picks Proxies again, since every test ends by switching back to Burn.
    FormDecks->TreeView1->setCurrentItem(FormDecks->deckNode(DeckGroup::User, QStringLiteral("Proxies")));
    QCOMPARE(FormDecks->LabelDeck->text(), QStringLiteral("Proxies"));
    (actualSize ? FormCheckDeck->RB_ActualSize : FormCheckDeck->RB_Original)->setChecked(true);
    FormCheckDeck->CB_Statistics->setChecked(false);
    const QString pdf = m_root->file(QStringLiteral("proxies.pdf"));
    PrintJobs::setOutputFile(pdf);
    PrintJobs::setNextAnswers({true});
    FormCheckDeck->BT_PrintClick();
    QVERIFY(PrintJobs::lastJob().has_value());
    const QVector<PrintItem> items = PrintJobs::lastJob()->items;

    // The unknown name is reported once, before printing, and gets no slot.
    QCOMPARE(Messages::recorded(),
             QStringList{QStringLiteral("Not in the catalogue, left out of the report: No Such Card.")});
    const auto pictures = ofKind(items, PrintItem::Picture);
    QCOMPARE(pictures.size(), 1);   // Sample Bolt's own picture
    // Sample Bolt's picture gives the card size for this mode, against which the proxy frames are
    // measured.
    const QRectF first = pictures.first().rect;
    // The proxies' frames: Forest (2 copies in true size) and the split card.
    QList<QRectF> frames;
    // A frame is 3 mm narrower than a card at true size, scaled by the picture's width over 63 mm:
    // at true size 63 mm gives 60 mm, and smaller grid cards shrink the inset in proportion.
    for (const PrintItem &b : ofKind(items, PrintItem::Box))
        if (qAbs(b.rect.width() - (first.width() - 3 * PrintCanvas::UnitsPerMm * first.width() / (63 * PrintCanvas::UnitsPerMm))) < 0.01)
            frames << b.rect;
    // At true size there is one frame per copy, 2 Forests + 1 split card; the grid has one per
    // card row, 2.
    QCOMPARE(frames.size(), actualSize ? 3 : 2);
    QStringList texts;
    for (const PrintItem &t : ofKind(items, PrintItem::Text))
        texts << t.text;
    // A single proxy carries both halves of the split card, each with its own name and rules text,
    // plus the set name.
    for (const char *t : {"Forest", "Basic Land - Forest", "Sample Fire", "Sample Ice", "Instant", "Sample text of Sample Fire.",
                          "Sample text of Sample Ice.", "Fourth Edition"})
        QVERIFY2(texts.contains(QString::fromLatin1(t)), t);
    QVERIFY(!texts.contains(QStringLiteral("No Such Card")));
    QStringList symbols;
    for (const PrintItem &s : ofKind(items, PrintItem::Symbol))
        symbols << s.text;
    // The cost symbols come from the split halves' {1}{R} and {1}{U}; Sample Bolt's {R} is printed
    // as its picture, not as a proxy.
    for (const char *s : {"1", "R", "U"})
        QVERIFY2(symbols.contains(QString::fromLatin1(s)), s);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("%PDF"));
    // Switches back to Burn so later tests start from the same deck.
    FormDecks->TreeView1->setCurrentItem(FormDecks->deckNode(DeckGroup::User, QStringLiteral("Burn")));
}

// A rules text too long for a card is cut with "…" on the proxy, and the
// user is told which card it was once the report is printed.
void TestDeckPrint::proxyTextTooLongIsTold()
{
    FormDecks->TreeView1->setCurrentItem(FormDecks->deckNode(DeckGroup::User, QStringLiteral("Tome")));
    FormCheckDeck->RB_ActualSize->setChecked(true);
    FormCheckDeck->CB_Statistics->setChecked(false);
    PrintJobs::setNextAnswers({true});
    FormCheckDeck->BT_PrintClick();
    QVERIFY(PrintJobs::lastJob().has_value());
    bool marked = false;
    for (const PrintItem &t : ofKind(PrintJobs::lastJob()->items, PrintItem::Text))
        marked = marked || t.text.endsWith(QChar(0x2026));
    QVERIFY(marked);
    // The cut is reported once and names the card.
    QCOMPARE(Messages::recorded(),
             QStringList{QStringLiteral("The text of Sample Tome is too long for a card: its proxy ends with \u2026.")});
    FormDecks->TreeView1->setCurrentItem(FormDecks->deckNode(DeckGroup::User, QStringLiteral("Burn")));
}

QTEST_MAIN(TestDeckPrint)
#include "tst_deckprint.moc"
