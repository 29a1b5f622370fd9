// Printing a card's details: where each part lands on the page, the rules
// text wrapping with reminder text in italics, the set list and its page
// breaks, and the print window (options, cancel, printing to PDF).

#include "app/form1.h"
#include "app/formprintjob.h"
#include "app/forms.h"
#include "carddb/formdb.h"
#include "details/detailsprint.h"
#include "details/formfoto.h"
#include "details/formprintdetails.h"
#include "support/appfixture.h"

#include <QtTest>

using namespace DetailsPrint;

namespace {

// An A4 page inside the program's margins, in units.
const QSizeF kPage(561, 808);

// Builds an 18x18 pixmap of one colour. The tests find mana squares among printed pictures by this
// exact 18x18 size, so the size here must match the filters in manaSquares and layout.
QPixmap square(Qt::GlobalColor c)
{
    QPixmap pm(18, 18);
    pm.fill(c);
    return pm;
}

// Returns a card with every printed field filled. Power and toughness make a power row, the two
// colours make two mana squares, the 60x80 red pixmap is the artwork, and there is one set. Tests
// copy it and override single fields.
Card sampleCard()
{
    Card c;
    c.name = QStringLiteral("Sample Drake");
    c.type = QStringLiteral("Creature - Drake");
    c.power = QStringLiteral("2");
    c.toughness = QStringLiteral("3");
    c.rarity = QStringLiteral("C");
    c.illustrator = QStringLiteral("Sample Artist");
    c.text = QStringLiteral("Flying");
    QPixmap pm(60, 80);
    pm.fill(Qt::red);
    c.picture = pm;
    c.mana = {square(Qt::blue), square(Qt::white)};
    c.sets = {QStringLiteral("Alpha")};
    return c;
}

// Returns the first Text item whose text matches exactly, or null. The pointer points into the
// caller's vector, so it stays valid only while that vector lives. Callers keep the items in a
// const local for this reason.
const PrintItem *findText(const QVector<PrintItem> &items, const QString &text)
{
    for (const PrintItem &i : items)
        if (i.kind == PrintItem::Text && i.text == text)
            return &i;
    return nullptr;
}

// Keeps print order, so first() is the earliest printed item of that kind.
QVector<PrintItem> ofKind(const QVector<PrintItem> &items, PrintItem::Kind kind)
{
    QVector<PrintItem> out;
    for (const PrintItem &i : items)
        if (i.kind == kind)
            out << i;
    return out;
}

// The rules-text rows: the texts printed after the illustrator row and
// before the set list heading.
QVector<PrintItem> rulesItems(const QVector<PrintItem> &items)
{
    QVector<PrintItem> out;
    // The flag is set after the append check, so the illustrator row itself is never collected,
    // only the rows that follow it.
    bool in = false;
    for (const PrintItem &i : items) {
        if (i.kind != PrintItem::Text)
            continue;
        // Without a set-list heading the loop runs to the end and collects every later text as
        // well.
        if (i.text.startsWith(QLatin1String("This card be found")))
            break;
        if (in)
            out << i;
        if (i.text.startsWith(QLatin1String("Illus: ")))
            in = true;
    }
    return out;
}

} // namespace

// Each slot ending in _data feeds the slot of the same name as a Qt data-driven test, one run per
// newRow.
class TestPrintDetails : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void manaSquares_data();
    void manaSquares();
    void powerRow_data();
    void powerRow();
    void rulesText_data();
    void rulesText();
    void reminderTextInItalics();
    void unclosedParenthesisKeepsItalics();
    void longRulesTextContinuesOnNextPage();
    void setListTwoToARow();
    void setListPageBreakAfterPair();
    void setListOptions_data();
    void setListOptions();

    void windowOptions();
    void cancelPrintsNothingAndRestoresWindows();
    void printsToPdf();
};

// Each row holds: the artwork size as an int, the expected artwork rect, the x of the text column,
// and the expected y of the rules text. For every sized row the column starts 10 past the
// picture's right edge: 40+226=266 gives 276, 40+172=212 gives 222, and 40+138=178 gives 188.
// Without artwork the column falls back to the left margin 40, and rulesY -1 means only the
// illustrator-row check applies.
void TestPrintDetails::layout_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QRectF>("picture");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rulesY");
    QTest::newRow("large") << int(Artwork::Large) << QRectF(40, 60, 226, 318) << 276 << 392;
    QTest::newRow("medium") << int(Artwork::Medium) << QRectF(40, 60, 172, 246) << 222 << 320;
    QTest::newRow("small") << int(Artwork::Small) << QRectF(40, 60, 138, 198) << 188 << 262;
    QTest::newRow("no artwork") << int(Artwork::None) << QRectF() << 40 << -1;
}

// The name row sits at (40,20) in size 22 whatever the artwork. The type and illustrator rows move
// sideways with the column but keep y 66 and y 174.
void TestPrintDetails::layout()
{
    QFETCH(int, art);
    QFETCH(QRectF, picture);
    QFETCH(int, column);
    QFETCH(int, rulesY);
    PrintCanvas canvas(kPage);
    Options o;
    o.artwork = Artwork(art);
    print(canvas, sampleCard(), o);
    const auto items = canvas.items();

    const PrintItem *name = findText(items, QStringLiteral("Sample Drake"));
    QVERIFY(name);
    QCOMPARE(name->rect.topLeft(), QPointF(40, 20));
    QCOMPARE(name->size, 22.0);

    const auto pictures = ofKind(items, PrintItem::Picture);
    // A null rect means no artwork. Any pictures left must then be 18 wide, so they can only be
    // mana squares.
    if (picture.isNull()) {
        for (const PrintItem &p : pictures)
            QCOMPARE(p.rect.width(), 18.0);   // only mana squares
    } else {
        QVERIFY(!pictures.isEmpty());
        // The artwork is printed before the mana squares, so it is the first Picture item.
        QCOMPARE(pictures.first().rect, picture);
    }
    const PrintItem *type = findText(items, QStringLiteral("Creature - Drake"));
    QVERIFY(type);
    QCOMPARE(type->rect.topLeft(), QPointF(column, 66));
    QCOMPARE(type->size, 14.0);
    const PrintItem *illus = findText(items, QStringLiteral("Illus: Sample Artist"));
    QVERIFY(illus);
    QCOMPARE(illus->rect.topLeft(), QPointF(column, 174));

    const auto rules = rulesItems(items);
    QCOMPARE(rules.size(), 1);
    QCOMPARE(rules.first().text, QStringLiteral("Flying"));
    QCOMPARE(rules.first().rect.x(), 40.0);
    if (rulesY >= 0) {
        QCOMPARE(rules.first().rect.y(), double(rulesY));
        // The rules text starts below the picture.
        QVERIFY(rules.first().rect.top() > picture.bottom());
    } else {
        QVERIFY2(rules.first().rect.top() >= illus->rect.bottom(), "rules text overlaps the illustrator row");
    }
    QCOMPARE(rules.first().size, 12.0);
}

void TestPrintDetails::manaSquares_data()
{
    // "present" chooses which mana slots hold a real image and which hold a null pixmap.
    QTest::addColumn<QList<bool>>("present");
    QTest::addColumn<QList<int>>("lefts");   // x offsets from the column of the squares drawn
    QTest::newRow("three symbols") << QList<bool>{true, true, true} << QList<int>{0, 18, 36};
    // A null image draws nothing but still takes its 18-unit step, so the third square lands at
    // 36, not 18.
    QTest::newRow("empty second image") << QList<bool>{true, false, true} << QList<int>{0, 36};
    // Ten squares stay on one row. The last is at 276+162=438, so its right edge is 456.
    QTest::newRow("ten symbols") << QList<bool>(10, true) << QList<int>{0, 18, 36, 54, 72, 90, 108, 126, 144, 162};
}

// Large artwork puts the column at 276, and the squares sit at y 84 below the type row. Only 18x18
// pictures are kept, so the 226x318 artwork is excluded.
void TestPrintDetails::manaSquares()
{
    QFETCH(QList<bool>, present);
    QFETCH(QList<int>, lefts);
    Card card = sampleCard();
    card.mana.clear();
    for (bool p : present)
        card.mana << (p ? square(Qt::green) : QPixmap());
    PrintCanvas canvas(kPage);
    Options o;
    o.artwork = Artwork::Large;
    print(canvas, card, o);
    QVector<PrintItem> squares;
    for (const PrintItem &p : ofKind(canvas.items(), PrintItem::Picture))
        if (p.rect.size() == QSizeF(18, 18))
            squares << p;
    QCOMPARE(squares.size(), lefts.size());
    for (int i = 0; i < lefts.size(); ++i)
        QCOMPARE(squares.at(i).rect, QRectF(276 + lefts.at(i), 84, 18, 18));
}

// An empty power stands for a card without power; "*" must print unchanged rather than as a
// number.
void TestPrintDetails::powerRow_data()
{
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("row");
    QTest::newRow("creature") << QStringLiteral("2") << QStringLiteral("Power: 2/3");
    QTest::newRow("star power") << QStringLiteral("*") << QStringLiteral("Power: */3");
    QTest::newRow("land") << QString() << QString();
}

// Default Options give a column at 222, the same as the medium row in layout_data. The rarity
// stays at y 138 even when the power row is missing, so rows below it never move up.
void TestPrintDetails::powerRow()
{
    QFETCH(QString, power);
    QFETCH(QString, row);
    Card card = sampleCard();
    card.power = power;
    PrintCanvas canvas(kPage);
    print(canvas, card, Options());
    const auto items = canvas.items();
    bool anyPower = false;
    for (const PrintItem &i : items)
        anyPower = anyPower || (i.kind == PrintItem::Text && i.text.startsWith(QLatin1String("Power")));
    if (row.isEmpty()) {
        QVERIFY(!anyPower);
    } else {
        const PrintItem *p = findText(items, row);
        QVERIFY(p);
        QCOMPARE(p->rect.topLeft(), QPointF(222, 102));
    }
    const PrintItem *rarity = findText(items, QStringLiteral("C"));
    QVERIFY(rarity);
    QCOMPARE(rarity->rect.topLeft(), QPointF(222, 138));
}

// Empty "rows" means the text is only checked to wrap into more than two rows. "\r" must break a
// paragraph just like "\n".
void TestPrintDetails::rulesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");        // expected texts, each on its own row
    QTest::newRow("one word") << QStringLiteral("Flying") << QStringList{QStringLiteral("Flying")};
    QTest::newRow("two paragraphs") << QStringLiteral("Flying\nWhen this enters, draw a card.")
                                    << QStringList{QStringLiteral("Flying"), QStringLiteral("When this enters, draw a card.")};
    QTest::newRow("carriage return") << QStringLiteral("First.\rSecond.")
                                     << QStringList{QStringLiteral("First."), QStringLiteral("Second.")};
    const QString longText = QStringLiteral("Sample rules text that goes on and on. ").repeated(8).trimmed();
    QTest::newRow("wraps") << longText << QStringList();
}

// Calls the rules-text printer directly with a start y of 100, outside a full card layout. It
// returns the y just below its last row.
void TestPrintDetails::rulesText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    PrintCanvas canvas(kPage);
    const double end = printRulesText(canvas, text, 100);
    const auto items = ofKind(canvas.items(), PrintItem::Text);

    // Nothing is lost: the rows together are the text without its breaks.
    QString joined;
    // Joining the rows must give back the text with only its line breaks removed. A wrap must
    // therefore keep the space at the break in one of the rows rather than drop it.
    for (const PrintItem &i : items)
        joined += i.text;
    QString expected = text;
    expected.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    QCOMPARE(joined, expected);

    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i).rect.y(), 100.0 + 16 * i);   // one piece per row here
        QCOMPARE(items.at(i).rect.x(), 40.0);             // every row starts at the left
        // The right edge stays left of 515 (561 minus 46), allowing 0.01 for rounding.
        QVERIFY2(items.at(i).rect.right() < kPage.width() - 46 + 0.01, qPrintable(items.at(i).text));
    }
    if (!rows.isEmpty()) {
        QStringList got;
        for (const PrintItem &i : items)
            got << i.text;
        QCOMPARE(got, rows);
    } else {
        QVERIFY(items.size() > 2);
    }
    // With 16 units per row, three rows starting at 100 end at 148.
    QCOMPARE(end, 100.0 + 16 * items.size());
}

// A parenthesized span, parentheses included, becomes its own italic piece. The spaces around it
// stay with the plain pieces before and after.
void TestPrintDetails::reminderTextInItalics()
{
    PrintCanvas canvas(kPage);
    printRulesText(canvas, QStringLiteral("Flying (It can block fliers.) Trample"), 200);
    const auto items = ofKind(canvas.items(), PrintItem::Text);
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).text, QStringLiteral("Flying "));
    QCOMPARE(items.at(1).text, QStringLiteral("(It can block fliers.)"));
    QCOMPARE(items.at(2).text, QStringLiteral(" Trample"));
    QCOMPARE(items.at(0).italic, false);
    QCOMPARE(items.at(1).italic, true);
    QCOMPARE(items.at(2).italic, false);
    // One row, each piece continuing where the one before ends.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(items.at(i).rect.y(), 200.0);
    QCOMPARE(items.at(1).rect.x(), items.at(0).rect.right());
    QCOMPARE(items.at(2).rect.x(), items.at(1).rect.right());
}

// An opening parenthesis with no closing one keeps italics on to the end of the rules text. The
// check on "Beta" shows the italic state also carries into the set list printed afterwards.
void TestPrintDetails::unclosedParenthesisKeepsItalics()
{
    Card card = sampleCard();
    card.text = QStringLiteral("Flying (never closed");
    card.sets = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    PrintCanvas canvas(kPage);
    print(canvas, card, Options());
    const auto items = canvas.items();
    const auto rules = rulesItems(items);
    QCOMPARE(rules.last().text, QStringLiteral("(never closed"));
    QVERIFY(rules.last().italic);
    const PrintItem *beta = findText(items, QStringLiteral("Beta"));
    QVERIFY(beta);
    QVERIFY(beta->italic);
}

// Sets are cleared so the rules text alone overflows. With large artwork the rules start at 392,
// and 40 rows of 16 need 640 units, ending near 1032, well past the page height of 808. Page() is
// the number of pages used, and each item records its page. rulesItems reads across pages because
// it looks only at text order.
void TestPrintDetails::longRulesTextContinuesOnNextPage()
{
    Card card = sampleCard();
    card.text = QStringLiteral("A rules paragraph.\n").repeated(40);
    card.sets.clear();
    PrintCanvas canvas(kPage);
    Options o;
    o.artwork = Artwork::Large;
    print(canvas, card, o);
    QCOMPARE(canvas.page(), 2);
    const auto rules = rulesItems(canvas.items());
    QCOMPARE(rules.size(), 40);
    for (const PrintItem &i : rules)
        QVERIFY2(i.rect.y() + 16 <= kPage.height(), "a rules row runs past the page bottom");
    // The first row placed on page 2 restarts at the top margin, y 20.
    const auto second = std::find_if(rules.begin(), rules.end(), [](const PrintItem &i) { return i.page == 2; });
    QVERIFY(second != rules.end());
    QCOMPARE(second->rect.y(), 20.0);
}

// Set names print two to a row, at x 48 and 338, 8 in from the margin and the other half of the
// page. Rows are 16 apart, so five sets fill three rows with the fifth alone on the left. The
// closing heading follows 30 below the last set row.
void TestPrintDetails::setListTwoToARow()
{
    Card card = sampleCard();
    card.sets = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4"), QStringLiteral("S5")};
    PrintCanvas canvas(kPage);
    print(canvas, card, Options());
    const auto items = canvas.items();
    const PrintItem *heading = findText(items, QStringLiteral("This card be found in the following sets:"));
    QVERIFY(heading);
    QVERIFY(heading->bold);
    const double y = heading->rect.y();
    const QList<QPointF> expected = {{48, y + 16}, {338, y + 16}, {48, y + 32}, {338, y + 32}, {48, y + 48}};
    for (int i = 0; i < 5; ++i) {
        const PrintItem *s = findText(items, QStringLiteral("S%1").arg(i + 1));
        QVERIFY(s);
        QCOMPARE(s->rect.topLeft(), expected.at(i));
        QVERIFY(!s->bold);
    }
    const PrintItem *extra = findText(items, QStringLiteral("Extra Information:"));
    QVERIFY(extra);
    QCOMPARE(extra->rect.topLeft(), QPointF(40, y + 48 + 30));
    QVERIFY(extra->bold);
}

// Sixty sets make 30 pairs, and the loop steps over the odd numbers to check each pair. A pair
// whose left entry is on a different page from the entry just before it marks a page break.
// "broke" makes sure at least one such break really happened, so the pair checks are not passing
// only on one page.
void TestPrintDetails::setListPageBreakAfterPair()
{
    Card card = sampleCard();
    card.sets.clear();
    for (int i = 1; i <= 60; ++i)
        card.sets << QStringLiteral("Set %1").arg(i);
    PrintCanvas canvas(kPage);
    print(canvas, card, Options());
    QVERIFY(canvas.page() >= 2);
    const auto items = canvas.items();
    // A pair never splits across pages; the first pair of the new page
    // stands at y = 20 + 16.
    bool broke = false;
    for (int i = 1; i < 60; i += 2) {
        const PrintItem *left = findText(items, QStringLiteral("Set %1").arg(i));
        const PrintItem *right = findText(items, QStringLiteral("Set %1").arg(i + 1));
        QVERIFY(left && right);
        QCOMPARE(left->page, right->page);
        QCOMPARE(left->rect.y(), right->rect.y());
        QVERIFY(right->rect.bottom() <= kPage.height());
        if (i > 1) {
            const PrintItem *before = findText(items, QStringLiteral("Set %1").arg(i - 1));
            if (before->page != left->page) {
                QCOMPARE(left->rect.y(), 36.0);
                broke = true;
            }
        }
    }
    QVERIFY(broke);
}

// The closing heading prints only when both options are on. Details without sets prints neither,
// which matches the window disabling the details box when sets are off.
void TestPrintDetails::setListOptions_data()
{
    QTest::addColumn<bool>("sets");
    QTest::addColumn<bool>("details");
    QTest::addColumn<bool>("headingPrinted");
    QTest::addColumn<bool>("extraPrinted");
    QTest::newRow("both") << true << true << true << true;
    QTest::newRow("sets only") << true << false << true << false;
    QTest::newRow("details without sets") << false << true << false << false;
}

// texts() gives every printed text, and contains() needs an exact match for each heading.
void TestPrintDetails::setListOptions()
{
    QFETCH(bool, sets);
    QFETCH(bool, details);
    QFETCH(bool, headingPrinted);
    QFETCH(bool, extraPrinted);
    Card card = sampleCard();
    card.sets.clear();   // an empty list prints its heading alone
    Options o;
    o.printSets = sets;
    o.printDetails = details;
    PrintCanvas canvas(kPage);
    print(canvas, card, o);
    const QStringList texts = canvas.texts();
    QCOMPARE(texts.contains(QStringLiteral("This card be found in the following sets:")), headingPrinted);
    QCOMPARE(texts.contains(QStringLiteral("Extra Information:")), extraPrinted);
}

// ---- the window ---------------------------------------------------------------

namespace {
// Builds one card row for a test set. The caller supplies the id, name, cost and edition; the
// type, power, toughness, rarity, rules text with reminder, artist and last value are fixed.
QStringList cardValues(const QString &id, const QString &name, const QString &cost, const QString &edition)
{
    return {id, name, cost, QStringLiteral("Creature - Sample"), QStringLiteral("2"), QStringLiteral("3"),
            edition, QStringLiteral("R"), QStringLiteral("Flying (It flies.)"), QStringLiteral("Sample Artist"),
            QStringLiteral("0.10")};
}
} // namespace

// The window opens with artwork on and medium chosen. Turning artwork off disables all three size
// buttons and makes options() report None, yet Large stays checked. Turning artwork back on gives
// Large again. Turning sets off disables the details box.
void TestPrintDetails::windowOptions()
{
    TestDataRoot root;
    AppFixture app(root, {}, false);
    TFormPrintDetails *w = FormPrintDetails;
    QVERIFY(w->CB_UseArtwork->isChecked());
    QVERIFY(w->RB_Medium->isChecked());
    w->RB_Large->setChecked(true);
    w->CB_UseArtwork->setChecked(false);
    for (QRadioButton *b : {w->RB_Small, w->RB_Medium, w->RB_Large})
        QVERIFY(!b->isEnabled());
    QCOMPARE(int(w->options().artwork), int(Artwork::None));
    w->CB_UseArtwork->setChecked(true);
    QVERIFY(w->RB_Large->isEnabled());
    QCOMPARE(int(w->options().artwork), int(Artwork::Large));
    // The closing heading belongs to the set list.
    w->CB_PrintSets->setChecked(false);
    QVERIFY(!w->CB_PrintDetails->isEnabled());
    QVERIFY(!w->options().printSets);
    w->CB_PrintSets->setChecked(true);
    QVERIFY(w->CB_PrintDetails->isEnabled());
}

// The queued answer false makes the print dialog refuse. answeredCount 1 shows the dialog was
// asked exactly once, and no job was recorded. The database window must still be visible
// afterwards and the print window closed. The seam is reset at both the start and the end so
// queued answers cannot leak into other tests.
void TestPrintDetails::cancelPrintsNothingAndRestoresWindows()
{
    TestDataRoot root;
    root.addManaPictures();
    root.addSet(QStringLiteral("Limited_Edition_Alpha"), {cardValues(QStringLiteral("5"), QStringLiteral("Sample Drake"),
                                                     QStringLiteral("{1}{U}"), QStringLiteral("Limited Edition Alpha"))});
    AppFixture app(root);
    PrintJobs::resetSeam();
    Form1->show();
    FormDB->show();
    QVERIFY(FormDB->isVisible());
    PrintJobs::setNextAnswers({false});
    FormPrintDetails->show();
    FormPrintDetails->BitBtn1Click();
    QCOMPARE(PrintJobs::answeredCount(), 1);
    QVERIFY(!PrintJobs::lastJob().has_value());
    QVERIFY(FormDB->isVisible());
    QVERIFY(!FormPrintDetails->isVisible());
    PrintJobs::resetSeam();
}

// The output file and a true answer are queued before the print click so the job is written to
// that PDF.
void TestPrintDetails::printsToPdf()
{
    TestDataRoot root;
    root.addManaPictures();
    root.addSet(QStringLiteral("Limited_Edition_Alpha"), {cardValues(QStringLiteral("5"), QStringLiteral("Sample Drake"),
                                                     QStringLiteral("{1}{U}"), QStringLiteral("Limited Edition Alpha"))});
    root.addSet(QStringLiteral("Limited_Edition_Beta"), {cardValues(QStringLiteral("6"), QStringLiteral("Sample Drake"),
                                                    QStringLiteral("{1}{U}"), QStringLiteral("Limited Edition Beta"))});
    root.addPicture(QStringLiteral("Images/Cards/Card5.jpg"), 312, 445, Qt::red);
    AppFixture app(root);
    // Called with the card id "5", the id given in both set rows, so the print window works on
    // that card.
    Form1->ToonKaartDetails(QStringLiteral("5"));
    PrintJobs::resetSeam();
    const QString pdf = root.file(QStringLiteral("details.pdf"));
    PrintJobs::setOutputFile(pdf);
    PrintJobs::setNextAnswers({true});
    FormPrintDetails->RB_Large->setChecked(true);
    FormPrintDetails->BitBtn1Click();

    QVERIFY(PrintJobs::lastJob().has_value());
    const PrintJobs::Job job = *PrintJobs::lastJob();
    QCOMPARE(job.title, QStringLiteral("Hobbelrin's VellumTrove - Details"));
    const PrintItem *name = findText(job.items, QStringLiteral("Sample Drake"));
    QVERIFY(name);
    // The rarity "R" comes from the set rows, not from sampleCard's "C", which shows the loaded
    // card is printed.
    QVERIFY(findText(job.items, QStringLiteral("R")));   // the rarity of the current card
    QVERIFY(findText(job.items, QStringLiteral("Limited Edition Alpha")));
    QVERIFY(findText(job.items, QStringLiteral("Limited Edition Beta")));
    // The picture is drawn from the file's own pixels, at the printer's
    // resolution, not from a screen-sized copy.
    const auto pictures = ofKind(job.items, PrintItem::Picture);
    QVERIFY(!pictures.isEmpty());
    QCOMPARE(pictures.first().rect, QRectF(40, 60, 226, 318));
    // The Picture item's text records the source pixel size. 312x445 matches the file added above,
    // not the 226x318 rect it is drawn into.
    QCOMPARE(pictures.first().text, QStringLiteral("312x445"));
    // The cost "{1}{U}" gives two mana squares beside the one artwork picture.
    QCOMPARE(ofKind(job.items, PrintItem::Picture).size(), 1 + 2);   // picture and two mana squares

    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Beyond the "%PDF" header, a size over 2000 bytes is taken as a sign that page content was
    // written.
    QVERIFY(bytes.size() > 2000);
    PrintJobs::resetSeam();
}

QTEST_MAIN(TestPrintDetails)
#include "tst_printdetails.moc"
