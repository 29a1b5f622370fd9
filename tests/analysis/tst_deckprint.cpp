// Printing the deck report from the deck check window's "Print" tab: the
// options and their enabling, cancelling, a report printed to PDF with the
// card details window steered and restored, and true-size proxies.

#include "analysis/formcheckdeck.h"
#include "app/form1.h"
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

const QString Fourth = QStringLiteral("Fourth Edition");

QStringList card(const QString &id, const QString &name, const QString &cost, const QString &type)
{
    return {id, name, cost, type, QStringLiteral("1"), QStringLiteral("1"), Fourth, QStringLiteral("C"),
            QStringLiteral("Sample text of ") + name + QLatin1Char('.'), QStringLiteral("Sample Artist"),
            QStringLiteral("0.10")};
}

const QByteArray Burn = "VellumTrove Deck\n#Fileversion 0.02\n3;Sample Bolt\n1;Sample Elf\n2;Card Not Printed\n";

QVector<PrintItem> ofKind(const QVector<PrintItem> &items, PrintItem::Kind kind)
{
    QVector<PrintItem> out;
    for (const PrintItem &i : items)
        if (i.kind == kind)
            out << i;
    return out;
}

} // namespace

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
                    card("104", "Sample Fire", "{1}{R}", "Instant"), card("104", "Sample Ice", "{1}{U}", "Instant")});
    m_root->addPicture(QStringLiteral("Images/Cards/Card101.jpg"), 223, 310, Qt::red);
    m_root->addPicture(QStringLiteral("Images/Cards/Card102.jpg"), 223, 310, Qt::green);
    m_root->write(QStringLiteral("Decks/Added/Burn.dec"), Burn);
    m_root->write(QStringLiteral("Decks/Added/Cold.dec"), "VellumTrove Deck\n#Fileversion 0.02\n2;Sample Ice\n");
    m_app = new AppFixture(*m_root);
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
    PrintJobs::resetSeam();
    TFormCheckDeck *w = FormCheckDeck;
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

    w->RB_Small->setChecked(true);
    QVERIFY(w->CB_CardDetails->isEnabled());
    QVERIFY(!w->CB_CardName->isEnabled());   // names are always in the list
    QCOMPARE(int(w->printOptions().mode), int(DeckReport::Mode::ListWithPictures));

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
    PrintJobs::setNextAnswers({false});
    FormCheckDeck->BT_PrintClick();
    QCOMPARE(PrintJobs::answeredCount(), 1);
    QVERIFY(!PrintJobs::lastJob().has_value());
    QVERIFY(!FormCheckDeck->isVisible());
    QVERIFY(FormDB->isVisible());
    QVERIFY(FormDecks->isVisible());
    QVERIFY(FormCheckDeck->BT_Print->isEnabled());
}

void TestDeckPrint::gridReportToPdf()
{
    // The deck's current card is shown before printing and again after it.
    FormDecks->StringGridDeck->setRow(2);
    FormDecks->StringGridDeckClick();
    const QString shownBefore = FormFoto->LabelNameCard->text();
    QVERIFY(!shownBefore.isEmpty());

    const QString pdf = m_root->file(QStringLiteral("report.pdf"));
    PrintJobs::setOutputFile(pdf);
    PrintJobs::setNextAnswers({true});
    FormCheckDeck->BT_PrintClick();

    QVERIFY(PrintJobs::lastJob().has_value());
    const PrintJobs::Job job = *PrintJobs::lastJob();
    QCOMPARE(job.title, QStringLiteral("Hobbelrin's VellumTrove - Deck Details"));
    QStringList texts;
    for (const PrintItem &i : ofKind(job.items, PrintItem::Text))
        texts << i.text;
    for (const char *t : {"Burn", "3x", "1x", "2x", "Sample Bolt", "Sample Elf", "Card Not Printed", "Statistics"})
        QVERIFY2(texts.contains(QString::fromLatin1(t)), t);
    QVERIFY(texts.contains(QStringLiteral("Total cards in DECK: ") + FormCheckDeck->Label_CardsDeck->text()));
    // Every deck row has its place; the card the catalogue lacks has no picture.
    const auto pictures = ofKind(job.items, PrintItem::Picture);
    QCOMPARE(pictures.size(), 3);
    int empty = 0;
    for (const PrintItem &p : pictures)
        empty += p.text.isEmpty() ? 1 : 0;
    QCOMPARE(empty, 1);
    for (const PrintItem &p : pictures)
        if (!p.text.isEmpty())
            QCOMPARE(p.text, QStringLiteral("223x310"));   // the file's own pixels

    QCOMPARE(FormFoto->LabelNameCard->text(), shownBefore);
    QVERIFY(!FormCheckDeck->isVisible());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("%PDF"));
}

void TestDeckPrint::proxiesAtTrueSize()
{
    FormCheckDeck->RB_ActualSize->setChecked(true);
    FormCheckDeck->CB_Statistics->setChecked(false);
    PrintJobs::setNextAnswers({true});
    FormCheckDeck->BT_PrintClick();
    QVERIFY(PrintJobs::lastJob().has_value());
    const auto pictures = ofKind(PrintJobs::lastJob()->items, PrintItem::Picture);
    QCOMPARE(pictures.size(), 3 + 1 + 2);   // every copy
    for (const PrintItem &p : pictures) {
        QVERIFY(qAbs(p.rect.width() - 63 * PrintCanvas::UnitsPerMm) < 0.01);
        QVERIFY(qAbs(p.rect.height() - 88 * PrintCanvas::UnitsPerMm) < 0.01);
    }
}

void TestDeckPrint::splitHalfPrintsItsOwnDetails()
{
    QTreeWidgetItem *cold = FormDecks->deckNode(DeckGroup::User, QStringLiteral("Cold"));
    QVERIFY(cold);
    FormDecks->TreeView1->setCurrentItem(cold);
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

QTEST_MAIN(TestDeckPrint)
#include "tst_deckprint.moc"
