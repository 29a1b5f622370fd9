// The printed deck report: grid rows and where the statistics follow, the
// list modes (wrapping, pictures never overlapped, page breaks), the
// statistics table, and the true-size proxy sheets measured on the page.

#include "analysis/deckreport.h"
#include "support/recordingdevice.h"

#include <QtTest>

using namespace DeckReport;

namespace {

// Printable page size shared by most tests; other page sizes are built locally from millimetres
// through PrintCanvas::UnitsPerMm or as plain unit sizes such as 561 by some height.
const QSizeF kA4(561, 808);   // A4 inside 6 mm margins, in units

// Card source backed by in-memory tables: a name is known only while it has an entry in texts, and
// picture, text and proxy all answer for the last known card passed to show.
class FakeSource : public CardSource {
public:
    QHash<QString, QString> texts;   // known cards and their texts
    QSet<QString> withoutPicture;    // known cards that have no picture
    // Every name passed to show, in call order, known or not; gridRows expects one entry per
    // printed card.
    QStringList shown;
    // Last known name shown; an unknown name leaves it unchanged because show returns before
    // assigning.
    QString current;
    bool knows(const QString &name) override { return texts.contains(name); }
    bool show(const QString &name) override
    {
        shown << name;
        if (!texts.contains(name))
            return false;
        // Set only after the known check, so the query methods never answer for a name the source
        // does not hold.
        current = name;
        return true;
    }
    QPixmap picture() override
    {
        // Width grows with the name length, so "Card 1" gives 37 x 44; the tests expect the report
        // to place every picture in its fixed slot whatever the picture's own size.
        QPixmap pm(31 + int(current.size()), 44);
        pm.fill(Qt::darkGreen);
        return pm;
    }
    // Names in withoutPicture make this false for that card, which sends it down the proxy path in
    // proxyForCardWithoutPicture.
    bool hasOwnPicture() override { return !withoutPicture.contains(current); }
    QString text() override { return texts.value(current); }
    // One face with fixed cost, type line, power 2 and toughness 3; proxyForCardWithoutPicture
    // expects these printed as "{2}", "{R}", "Creature - Sample" and "2/3", plus the footer.
    ProxyCard::Card proxy() override
    {
        ProxyCard::Card card;
        card.faces.push_back({current, QStringLiteral("{2}{R}"), QStringLiteral("Creature - Sample"), texts.value(current),
                              QStringLiteral("2"), QStringLiteral("3")});
        card.footer = QStringLiteral("Sample Set");
        return card;
    }
};

// Builds rows "Card 1" to "Card <rows>" with copies i % 4 + 1, so Card 1 has 2, Card 2 has 3, Card
// 3 has 4 and Card 4 has 1; without a source no card is registered, so they stay unknown.
Report deck(int rows, const QString &text = QStringLiteral("Flying"), FakeSource *src = nullptr)
{
    Report r;
    r.deckName = QStringLiteral("Sample Deck");
    for (int i = 1; i <= rows; ++i) {
        // The grid draws these copies as "2x", "3x" and so on, which is how gridRows and
        // gridWithoutNames find the count labels.
        r.rows << Row{QString::number(i % 4 + 1), QStringLiteral("Card %1").arg(i)};
        if (src)
            src->texts.insert(QStringLiteral("Card %1").arg(i), text);
    }
    // Header row, a Creature row with its type in the first column, and a Drake subtype row;
    // statisticsTable checks each cell's position and boldness against these.
    r.stats = {{QStringLiteral("Type"), QStringLiteral("Subtype"), QStringLiteral("Total"), QStringLiteral("%")},
               {QStringLiteral("Creature"), QString(), QStringLiteral("20"), QStringLiteral("33")},
               {QString(), QStringLiteral("Drake"), QStringLiteral("4"), QStringLiteral("7")}};
    r.totalCards = QStringLiteral("60");
    return r;
}

// Returns the first Text item whose text matches exactly, or nullptr when none does; later items
// with the same text are never seen.
const PrintItem *findText(const QVector<PrintItem> &items, const QString &text)
{
    for (const PrintItem &i : items)
        if (i.kind == PrintItem::Text && i.text == text)
            return &i;
    return nullptr;
}

// Keeps the drawing order, so pictures.at(i) in the grid tests is the i-th card placed.
QVector<PrintItem> ofKind(const QVector<PrintItem> &items, PrintItem::Kind kind)
{
    QVector<PrintItem> out;
    for (const PrintItem &i : items)
        if (i.kind == kind)
            out << i;
    return out;
}

} // namespace

// Slots with a _data companion run once per data row, their values read through QFETCH or compared
// with QTEST.
class TestDeckReport : public QObject {
    Q_OBJECT
private slots:
    void title();
    void gridRows_data();
    void gridRows();
    void gridWithoutNames();
    void gridPagesKeepNamesOnThePage();
    void fullGridPageLeavesNoBlankPage_data();
    void fullGridPageLeavesNoBlankPage();
    void unknownCardTakesNoSlot_data();
    void unknownCardTakesNoSlot();
    void proxyForCardWithoutPicture_data();
    void proxyForCardWithoutPicture();
    void plainListText_data();
    void plainListText();
    void listWithPicturesNeverOverlaps();
    void statisticsTable();
    void longStatisticsContinueOnNextPage();
    void proxySheetFits_data();
    void proxySheetFits();
    void proxiesAtTrueSize();
    void cutMarksOneLengthOnlyForUsedRows_data();
    void cutMarksOneLengthOnlyForUsedRows();
    void emptyDeckPrintsNothingOnTopOfAnother_data();
    void emptyDeckPrintsNothingOnTopOfAnother();
    void longTypesStayInTheirColumn();
};

// Zero rows and no statistics leave only the title; its x is the rounded centre, for example a
// width of 161 gives qRound((561 - 161) / 2) = 200.
void TestDeckReport::title()
{
    PrintCanvas c(kA4);
    FakeSource src;
    Report r = deck(0);
    Options o;
    o.statistics = false;
    print(c, r, o, src);
    const PrintItem *t = findText(c.items(), QStringLiteral("Sample Deck"));
    QVERIFY(t);
    QCOMPARE(t->size, 20.0);
    QVERIFY(t->underline);
    QCOMPARE(t->rect.y(), 18.0);
    QCOMPARE(t->rect.x(), double(qRound((kA4.width() - t->rect.width()) / 2)));
}

void TestDeckReport::gridRows_data()
{
    // Rows is the number of cards, not grid rows; three cards fit on one grid row.
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("statisticsY");
    // The statistics title stands below the names of the last row.
    QTest::newRow("3 rows: one row of three") << 3 << 28.0 + 248 + 30;
    QTest::newRow("4 rows: a second row with one") << 4 << 28.0 + 2 * 248 + 30;
    QTest::newRow("6 rows: two full rows") << 6 << 28.0 + 2 * 248 + 30;
}

void TestDeckReport::gridRows()
{
    QFETCH(int, rows);
    QFETCH(double, statisticsY);
    PrintCanvas c(kA4);
    FakeSource src;
    const Report r = deck(rows, QStringLiteral("Flying"), &src);
    print(c, r, Options(), src);
    const auto items = c.items();
    const auto pictures = ofKind(items, PrintItem::Picture);
    QCOMPARE(pictures.size(), rows);
    // Left edges of the three grid columns, 170 apart, each slot 138 wide.
    const int lefts[3] = {60, 230, 400};
    for (int i = 0; i < rows; ++i) {
        // Integer division picks the grid row: card i = 4 falls in row 1 at y = 276 and, through i
        // % 3, in the column at 230.
        const double y = 28 + 248 * (i / 3);
        const int left = lefts[i % 3];
        // The picture fills y + 40 to y + 238, leaving room above it for the count label and below
        // it for the name.
        QCOMPARE(pictures.at(i).rect, QRectF(QPointF(left, y + 40), QPointF(left + 138, y + 238)));
        const PrintItem *count = findText(items, r.rows.at(i).copies + QLatin1Char('x'));
        QVERIFY(count);
        const PrintItem *name = findText(items, r.rows.at(i).name);
        QVERIFY(name);
        // Names sit 254 below their row's top, past the picture's bottom at 238.
        QCOMPARE(name->rect.y(), y + 254);
        // Names are centred in the 138-wide slot with a rounded offset, the same rule as the title
        // uses on the page.
        QCOMPARE(name->rect.x(), double(left + qRound((138 - name->rect.width()) / 2)));
    }
    const PrintItem *stats = findText(items, QStringLiteral("Statistics"));
    QVERIFY(stats);
    QCOMPARE(stats->rect.y(), statisticsY);
    QCOMPARE(stats->page, 1);
    // No text item may touch the statistics title, which also covers the names of the last grid
    // row.
    for (const PrintItem &i : items)
        if (i.kind == PrintItem::Text && &i != stats)
            QVERIFY2(!i.rect.intersects(stats->rect), qPrintable(i.text + QStringLiteral(" overlaps the statistics title")));
    // One show call per card; unknown names would still be recorded here.
    QCOMPARE(src.shown.size(), rows);
}

void TestDeckReport::gridWithoutNames()
{
    PrintCanvas c(kA4);
    FakeSource src;
    const Report r = deck(2, QStringLiteral("Flying"), &src);
    Options o;
    o.cardName = false;
    o.statistics = false;
    print(c, r, o, src);
    const PrintItem *count = findText(c.items(), QStringLiteral("2x"));
    QVERIFY(count);
    // With names off the count label sits at (120, 270): 60 past the first column's left edge and
    // 242 below the row top.
    QCOMPARE(count->rect.topLeft(), QPointF(60 + 60, 28 + 242));
    // Only the title and the two count labels are printed: no card names and, with statistics off,
    // no statistics title.
    QCOMPARE(c.texts(), (QStringList{QStringLiteral("Sample Deck"), QStringLiteral("2x"), QStringLiteral("3x")}));
}

void TestDeckReport::gridPagesKeepNamesOnThePage()
{
    // A page just tall enough for two rows and the pictures of a third but
    // not its names: the third row goes to the next page.
    for (const double height : {808.0, 28 + 248 * 2 + 240.0, 700.0}) {
        PrintCanvas c(QSizeF(561, height));
        FakeSource src;
        print(c, deck(20, QStringLiteral("x"), &src), Options(), src);
        for (const PrintItem &i : c.items()) {
            // Page-break markers carry no drawn extent, so they are left out of the bottom check.
            if (i.kind == PrintItem::NewPage)
                continue;
            QVERIFY2(i.rect.bottom() <= height, qPrintable(QStringLiteral("%1 cut at the bottom of a %2 page").arg(i.text).arg(height)));
        }
        // A new page starts its first row at y = 40.
        for (const PrintItem &p : ofKind(c.items(), PrintItem::Picture))
            if (p.page > 1)
                QVERIFY(p.rect.top() >= 40 + 40);
        // Twenty cards need seven grid rows, more than any of these heights holds, so each run
        // must break at least once.
        QVERIFY(c.page() > 1);
    }
}

void TestDeckReport::fullGridPageLeavesNoBlankPage_data()
{
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<int>("pages");
    // Nine cards take three grid rows, 28 + 3 * 248 = 772, which stays inside the 808 page height.
    QTest::newRow("without statistics") << false << 1;
    QTest::newRow("statistics on the next page") << true << 2;
}

// Nine cards fill an A4 page of the grid: a new page only when something
// follows on it.
void TestDeckReport::fullGridPageLeavesNoBlankPage()
{
    QFETCH(bool, statistics);
    PrintCanvas c(kA4);
    FakeSource src;
    Options o;
    o.statistics = statistics;
    print(c, deck(9, QStringLiteral("x"), &src), o, src);
    // QTEST compares with the "pages" column of the current data row.
    QTEST(c.page(), "pages");
    for (const PrintItem &p : ofKind(c.items(), PrintItem::Picture))
        QCOMPARE(p.page, 1);
    if (statistics)
        QCOMPARE(findText(c.items(), QStringLiteral("Statistics"))->rect.y(), 40.0 + 30);
}

void TestDeckReport::unknownCardTakesNoSlot_data()
{
    QTest::addColumn<int>("mode");
    // The mode travels as an int column and is cast back to Mode in the test.
    QTest::newRow("grid") << int(Mode::Grid);
    QTest::newRow("actual size") << int(Mode::ActualSize);
}

// A name the catalogue does not hold takes no slot: the next card takes its
// place, and the name is not printed. It is named before printing.
void TestDeckReport::unknownCardTakesNoSlot()
{
    QFETCH(int, mode);
    PrintCanvas c(kA4);
    FakeSource src;
    Report r = deck(3, QStringLiteral("Flying"), &src);
    // Card 2 is removed from the source while its row stays in the report.
    src.texts.remove(QStringLiteral("Card 2"));
    r.rows.insert(0, Row{QStringLiteral("3"), QStringLiteral("Card 2")});   // also unknown, and first
    Options o;
    o.mode = Mode(mode);
    o.statistics = false;
    // Two rows name Card 2 with different copies, yet leftOut reports it once, and before print is
    // called.
    QCOMPARE(leftOut(r, o, src), QStringList{QStringLiteral("Card 2")});
    print(c, r, o, src);
    QVERIFY(!c.texts().contains(QStringLiteral("Card 2")));
    const auto pictures = ofKind(c.items(), PrintItem::Picture);
    const ProxySheet sheet = proxySheet(kA4);
    if (Mode(mode) == Mode::Grid) {
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures.at(0).rect.left(), 60.0);
        // The unknown leading row and the unknown third row take no slot, so Card 3 moves into the
        // second column of the first grid row.
        QCOMPARE(pictures.at(1).rect.left(), 230.0);   // Card 3 in the second place
        // Card 3's name lies in the first grid row: 28 + 254 = 282.
        QCOMPARE(findText(c.items(), QStringLiteral("Card 3"))->rect.y(), 28.0 + 254);
    } else {
        // Proxy sheets print one picture per copy: 2 of Card 1 plus 4 of Card 3 fill slots 0 to 5.
        QCOMPARE(pictures.size(), 2 + 4);   // the copies of Card 1 and Card 3
        for (int i = 0; i < pictures.size(); ++i)
            QCOMPARE(pictures.at(i).rect, sheet.slot(i));
        // Cut marks for the two rows that hold cards, none for the third.
        for (const PrintItem &l : ofKind(c.items(), PrintItem::Line))
            if (l.rect.height() == 0)
                QVERIFY(l.rect.top() <= sheet.slot(6).top() + 0.01);
    }
    // The list modes print every row as it is: nothing is left out.
    for (Mode list : {Mode::PlainList, Mode::ListWithPictures}) {
        o.mode = list;
        // Same options except the mode, so the list modes report nothing left out even for the
        // unknown Card 2 rows.
        QVERIFY(leftOut(r, o, src).isEmpty());
    }
}

void TestDeckReport::proxyForCardWithoutPicture_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("grid") << int(Mode::Grid);
    QTest::newRow("actual size") << int(Mode::ActualSize);
}

// A card without a picture prints as a proxy in its slot: a frame with its
// name, cost, type line, rules text and power/toughness, all inside the
// slot; a card with a picture beside it keeps its picture.
void TestDeckReport::proxyForCardWithoutPicture()
{
    QFETCH(int, mode);
    PrintCanvas c(kA4);
    FakeSource src;
    // The long rules text makes the proxy wrap it, which is why the check below joins the printed
    // pieces before searching.
    Report r = deck(2, QStringLiteral("Flying. When this creature enters, draw a card."), &src);
    src.withoutPicture.insert(QStringLiteral("Card 2"));
    Options o;
    o.mode = Mode(mode);
    o.statistics = false;
    print(c, r, o, src);
    const auto pictures = ofKind(c.items(), PrintItem::Picture);
    const auto boxes = ofKind(c.items(), PrintItem::Box);
    QRectF slot;
    if (Mode(mode) == Mode::Grid) {
        QCOMPARE(pictures.size(), 1);
        // Card 2 is the second grid card, so its slot is the second column of the first row, from
        // y = 28 + 40 to 28 + 238.
        slot = QRectF(QPointF(230, 28 + 40), QPointF(230 + 138, 28 + 238));
    } else {
        QCOMPARE(pictures.size(), 2);   // Card 1's two copies; Card 2's three are proxies
        // Card 1's two copies take slots 0 and 1, so Card 2's first copy is in slot 2.
        slot = proxySheet(kA4).slot(2);
    }
    QVERIFY(!boxes.isEmpty());
    QStringList inSlot;
    for (const PrintItem &t : ofKind(c.items(), PrintItem::Text))
        if (t.page == 1 && slot.contains(t.rect.center())) {
            QVERIFY2(slot.contains(t.rect), qPrintable(t.text + QStringLiteral(" leaves its card")));
            inSlot << t.text;
        }
    for (const char *t : {"Card 2", "{2}", "{R}", "Creature - Sample", "2/3", "Sample Set"})
        QVERIFY2(inSlot.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + QStringLiteral(" in ") + inSlot.join(QLatin1Char('|'))));
    // The rules text may be split over several items, so they are joined with spaces before the
    // substring check.
    QVERIFY2(inSlot.join(QLatin1Char(' ')).contains(QStringLiteral("Flying. When this creature enters, draw a card.")),
             qPrintable(inSlot.join(QLatin1Char('|'))));
    // Any frame reaching into the slot must stay wholly inside it.
    for (const PrintItem &b : boxes)
        if (b.page == 1 && slot.intersects(b.rect))
            QVERIFY2(slot.contains(b.rect), "a proxy's frame leaves its slot");
}

void TestDeckReport::plainListText_data()
{
    QTest::addColumn<QString>("text");
    // The least number of rules lines the text must produce after the card line.
    QTest::addColumn<int>("minRows");
    QTest::newRow("one word") << QStringLiteral("Flying") << 1;
    // Ends on a period, so losing the last character would break the joined comparison.
    QTest::newRow("last character kept") << QStringLiteral("Draw a card, then discard a card.") << 1;
    QTest::newRow("wraps at words") << QStringLiteral("Sample rules text that goes on and on. ").repeated(10) << 3;
    QTest::newRow("long last word") << QStringLiteral("Sample rules text that goes on and on. ").repeated(2)
                                             + QStringLiteral("Supercalifragilisticexpialidocious") << 1;
    // A newline starts a new line and is itself not printed, so the comparison below removes it
    // from the expected text.
    QTest::newRow("paragraphs") << QStringLiteral("Flying\nWhen it enters, draw.") << 2;
}

void TestDeckReport::plainListText()
{
    QFETCH(QString, text);
    QFETCH(int, minRows);
    PrintCanvas c(kA4);
    FakeSource src;
    const Report r = deck(1, text, &src);
    Options o;
    o.mode = Mode::PlainList;
    o.statistics = false;
    print(c, r, o, src);
    const auto texts = ofKind(c.items(), PrintItem::Text);
    // Item 0 is the title; item 1 is the bold card line at (50, 56), and the rules lines follow
    // from item 2.
    QCOMPARE(texts.at(1).text, QStringLiteral("2x Card 1"));
    QCOMPARE(texts.at(1).rect.topLeft(), QPointF(50, 42 + 14));
    QVERIFY(texts.at(1).bold);
    QString joined;
    double y = texts.at(1).rect.y();
    for (int i = 2; i < texts.size(); ++i) {
        joined += texts.at(i).text;
        QCOMPARE(texts.at(i).rect.x(), 56.0);
        // Each rules line sits 12 below the one before, starting from the card line's y.
        QCOMPARE(texts.at(i).rect.y(), y + 12);
        y = texts.at(i).rect.y();
        QVERIFY(!texts.at(i).bold);
        // The right edge may pass the 50-unit margin by at most 6, i.e. 517 on this page.
        QVERIFY2(texts.at(i).rect.right() <= kA4.width() - 50 + 6, qPrintable(texts.at(i).text));
    }
    QVERIFY(texts.size() - 2 >= minRows);
    QString expected = text;
    expected.remove(QLatin1Char('\n'));
    // Concatenating without separators must give back the text, so wrapping keeps the spaces
    // inside the pieces and drops no character.
    QCOMPARE(joined, expected);
}

void TestDeckReport::listWithPicturesNeverOverlaps()
{
    PrintCanvas c(kA4);
    FakeSource src;
    // Thirty cards with empty texts and no details still run past the first page.
    const Report r = deck(30, QString(), &src);
    Options o;
    o.mode = Mode::ListWithPictures;
    o.cardDetails = false;
    print(c, r, o, src);
    const auto items = c.items();
    QVERIFY(c.page() > 1);
    QRectF lastPicture;
    int lastPage = 1;
    bool sawNewPageRow = false;
    for (const PrintItem &i : items) {
        if (i.kind == PrintItem::Picture) {
            QCOMPARE(i.rect.left(), 50.0);
            QCOMPARE(i.rect.width(), 46.0);
            QCOMPARE(i.rect.height(), 68.0);
            QVERIFY(i.rect.bottom() <= kA4.height());
            // Pictures on one page must stack downwards without overlap; the check restarts when
            // the page changes.
            if (i.page == lastPage && !lastPicture.isNull())
                QVERIFY2(i.rect.top() >= lastPicture.bottom(), "a picture overlaps the one above it");
            lastPicture = i.rect;
            lastPage = i.page;
        } else if (i.kind == PrintItem::Text && i.text.contains(QLatin1String("x Card"))) {
            QCOMPARE(i.rect.x(), 100.0);
            if (i.page > 1 && !sawNewPageRow) {
                // The first card line on a later page starts at 40 + 14.
                QCOMPARE(i.rect.y(), 40.0 + 14);
                sawNewPageRow = true;
            }
        }
    }
    QVERIFY(sawNewPageRow);
}

void TestDeckReport::statisticsTable()
{
    PrintCanvas c(kA4);
    FakeSource src;
    Options o;
    o.mode = Mode::PlainList;
    o.cardDetails = false;
    print(c, deck(1, QString(), &src), o, src);
    const auto items = c.items();
    const PrintItem *title = findText(items, QStringLiteral("Statistics"));
    QVERIFY(title);
    QCOMPARE(title->size, 18.0);
    QVERIFY(title->underline);
    // The row of the single card, then 24 more.
    QCOMPARE(title->rect.y(), 42.0 + 14 + 24);
    // The table header starts 40 below the title, at y = 120.
    const double y = title->rect.y() + 40;
    struct Cell { const char *text; double x, y; bool bold; };
    // Columns at 50, 130, 280 and 370; header and the Creature row (type in the first column) are
    // bold, the Drake subtype row is not, and each row is 14 tall.
    const Cell cells[] = {{"Type", 50, y, true}, {"Subtype", 130, y, true}, {"%", 370, y, true},
                          {"Creature", 50, y + 14, true}, {"20", 280, y + 14, true},
                          {"Drake", 130, y + 28, false}, {"4", 280, y + 28, false}, {"7", 370, y + 28, false}};
    for (const Cell &cell : cells) {
        const PrintItem *i = findText(items, QString::fromLatin1(cell.text));
        QVERIFY2(i, cell.text);
        QCOMPARE(i->rect.topLeft(), QPointF(cell.x, cell.y));
        QCOMPARE(i->bold, cell.bold);
        QCOMPARE(i->size, 10.0);
    }
    const PrintItem *total = findText(items, QStringLiteral("Total cards in DECK: 60"));
    QVERIFY(total);
    // The total line comes one row gap after the three table rows: 120 + 42 + 14 = 176.
    QCOMPARE(total->rect.topLeft(), QPointF(50, y + 3 * 14 + 14));
}

void TestDeckReport::longStatisticsContinueOnNextPage()
{
    PrintCanvas c(kA4);
    FakeSource src;
    Report r = deck(9, QString(), &src);   // three full rows: the statistics start low on the page
    // Thirty more subtype rows make the table long; every text must still end inside the page
    // height.
    for (int i = 0; i < 30; ++i)
        r.stats << QStringList{QString(), QStringLiteral("Sub %1").arg(i), QStringLiteral("1"), QStringLiteral("2")};
    print(c, r, Options(), src);
    for (const PrintItem &i : c.items())
        if (i.kind == PrintItem::Text)
            QVERIFY2(i.rect.bottom() <= kA4.height(), qPrintable(i.text));
    // The last added row must be printed, so no row is dropped on the way to another page.
    QVERIFY(findText(c.items(), QStringLiteral("Sub 29")));
}

void TestDeckReport::proxySheetFits_data()
{
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // Sizes are printable areas in millimetres, paper size minus both margins.
    QTest::newRow("A4") << QSizeF(210 - 12, 297 - 12) << 3 << 3;
    // Proxies print inside 3 mm margins: three rows and whole cut marks on Letter.
    QTest::newRow("Letter") << QSizeF(215.9 - 6, 279.4 - 6) << 3 << 3;
    // Inside 6 mm margins Letter has no room for the marks under a third row.
    QTest::newRow("Letter, wide margins") << QSizeF(215.9 - 12, 279.4 - 12) << 3 << 2;
    QTest::newRow("A5") << QSizeF(148 - 12, 210 - 12) << 2 << 2;
    // A page smaller than one card still gets one column and one row.
    QTest::newRow("tiny") << QSizeF(50, 50) << 1 << 1;
}

void TestDeckReport::proxySheetFits()
{
    QFETCH(QSizeF, pageMm);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const QSizeF page = pageMm * PrintCanvas::UnitsPerMm;
    const ProxySheet s = proxySheet(page);
    QCOMPARE(s.columns, columns);
    QCOMPARE(s.rows, rows);
    // With a single column the block is not checked, as the tiny page cannot hold even one card.
    if (columns > 1)
        QVERIFY(QRectF(QPointF(), page).contains(s.block()));
}

void TestDeckReport::proxiesAtTrueSize()
{
    // A 600 dpi page with A4's printable area: every proxy is 63 x 88 mm there.
    const int dpi = 600;
    // A 198 x 285 mm device at 600 dpi; one millimetre is 600 / 25.4, about 23.62 pixels, so a 63
    // mm card is about 1488 pixels wide.
    RecordingDevice device(QSizeF(198, 285), dpi);
    FakeSource src;
    Report r;
    r.deckName = QStringLiteral("Proxies");
    r.rows = {Row{QStringLiteral("4"), QStringLiteral("Card 1")}, Row{QStringLiteral("4"), QStringLiteral("Card 2")},
              Row{QStringLiteral("2"), QStringLiteral("Card 3")}};
    for (const Row &row : r.rows)
        src.texts.insert(row.name, QString());
    Options o;
    o.mode = Mode::ActualSize;
    o.statistics = false;
    {
        // The canvas starts pages through the lambda, and its scope ends before the device's
        // record is read below.
        PrintCanvas c(&device, [&device] { return device.newPage(); });
        QVERIFY(c.isActive());
        print(c, r, o, src);
    }
    const double pxPerMm = dpi / 25.4;
    int pictures = 0;
    QList<QRectF> firstPage;
    for (const RecordingDevice::Drawn &d : device.drawn()) {
        if (d.kind == RecordingDevice::Drawn::Picture) {
            ++pictures;
            QVERIFY2(qAbs(d.rect.width() / pxPerMm - 63) < 0.1, qPrintable(QString::number(d.rect.width() / pxPerMm)));
            QVERIFY2(qAbs(d.rect.height() / pxPerMm - 88) < 0.1, qPrintable(QString::number(d.rect.height() / pxPerMm)));
            if (d.page == 1)
                firstPage << d.rect;
        }
    }
    // 4 + 4 + 2 copies give ten pictures: nine fill the first page's 3 x 3 sheet and the tenth
    // starts page 2.
    QCOMPARE(pictures, 10);          // every copy
    QCOMPARE(firstPage.size(), 9);   // three by three
    QCOMPARE(device.page(), 2);
    // Cut marks stay outside the pictures.
    for (const RecordingDevice::Drawn &d : device.drawn()) {
        if (d.kind != RecordingDevice::Drawn::Line || d.page != 1)
            continue;
        const QPointF mid = d.rect.center();
        // Each picture is shrunk by 1 pixel so a mark lying on a card's edge still passes.
        for (const QRectF &p : firstPage)
            QVERIFY2(!p.adjusted(1, 1, -1, -1).contains(mid), "a cut mark crosses a card");
    }
    // Counts lines on all pages together.
    QVERIFY(std::count_if(device.drawn().begin(), device.drawn().end(),
                          [](const RecordingDevice::Drawn &d) { return d.kind == RecordingDevice::Drawn::Line; }) >= 16);
}

void TestDeckReport::cutMarksOneLengthOnlyForUsedRows_data()
{
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnLastPage");
    QTest::addColumn<int>("columnsOnLastPage");
    // Nine copies fill one 3 x 3 sheet on A4 or Letter inside 3 mm margins.
    QTest::newRow("A4, nine") << QSizeF(210 - 6, 297 - 6) << 9 << 1 << 3 << 3;
    QTest::newRow("Letter, nine") << QSizeF(215.9 - 6, 279.4 - 6) << 9 << 1 << 3 << 3;
    // Eleven copies on a 3 x 3 sheet leave two on page 2: one row, two columns.
    QTest::newRow("A4 wide margins, eleven") << QSizeF(210 - 12, 297 - 12) << 11 << 2 << 1 << 2;
    // Four copies fill the first row and start a second, so the last page spans 2 rows and 3
    // columns.
    QTest::newRow("Letter, four") << QSizeF(215.9 - 6, 279.4 - 6) << 4 << 1 << 2 << 3;
    // This Letter sheet holds 3 x 2 = 6 cards, so the seventh stands alone on page 2.
    QTest::newRow("Letter wide margins, seven") << QSizeF(215.9 - 12, 279.4 - 12) << 7 << 2 << 1 << 1;
}

// Every cut mark has the same length on every paper, lies on the page, and
// marks only the rows (and columns) that hold cards.
void TestDeckReport::cutMarksOneLengthOnlyForUsedRows()
{
    QFETCH(QSizeF, pageMm);
    QFETCH(int, copies);
    const QSizeF page = pageMm * PrintCanvas::UnitsPerMm;
    PrintCanvas c(page);
    FakeSource src;
    Report r;
    r.deckName = QStringLiteral("Proxies");
    r.rows = {Row{QString::number(copies), QStringLiteral("Card 1")}};
    src.texts.insert(QStringLiteral("Card 1"), QString());
    Options o;
    o.mode = Mode::ActualSize;
    o.statistics = false;
    print(c, r, o, src);
    QTEST(c.page(), "pages");

    // Cut marks have one fixed length in millimetres, converted to units like the page.
    const double length = CutMarkLengthMm * PrintCanvas::UnitsPerMm;
    QRectF cards;   // the cards of the last page
    for (const PrintItem &i : ofKind(c.items(), PrintItem::Picture))
        if (i.page == c.page())
            cards = cards.isNull() ? i.rect : cards.united(i.rect);
    const ProxySheet sheet = proxySheet(page);
    QTEST(qRound(cards.height() / sheet.card.height()), "rowsOnLastPage");
    QTEST(qRound(cards.width() / sheet.card.width()), "columnsOnLastPage");
    QSet<double> xs, ys;
    for (const PrintItem &i : ofKind(c.items(), PrintItem::Line)) {
        const QLineF l(i.rect.topLeft(), i.rect.bottomRight());
        // Every mark is horizontal or vertical, so the diagonal of its rect is the line itself and
        // must match the fixed length.
        QVERIFY2(qAbs(l.length() - length) < 0.01, qPrintable(QString::number(l.length() / PrintCanvas::UnitsPerMm)));
        QVERIFY(QRectF(QPointF(), page).contains(l.p1()) && QRectF(QPointF(), page).contains(l.p2()));
        if (i.page != c.page())
            continue;
        // On a cut line of the cards printed, outside them.
        QVERIFY(!cards.adjusted(1, 1, -1, -1).contains(l.center()));
        // Vertical marks must lie within the cards' horizontal span and horizontal marks within
        // their vertical span, so empty rows or columns get none.
        if (l.dx() == 0) {
            QVERIFY2(l.x1() >= cards.left() - 0.01 && l.x1() <= cards.right() + 0.01, "a mark beside the cards");
            // Rounding to 0.01 keeps floating noise from counting one cut line as two.
            xs.insert(qRound(l.x1() * 100) / 100.0);
        } else {
            QVERIFY2(l.y1() >= cards.top() - 0.01 && l.y1() <= cards.bottom() + 0.01, "a mark for an empty row");
            ys.insert(qRound(l.y1() * 100) / 100.0);
        }
    }
    QFETCH(int, rowsOnLastPage);
    QFETCH(int, columnsOnLastPage);
    // Each used row or column needs a cut line on both sides: Letter with four copies gives 3 y
    // positions and 4 x positions.
    QCOMPARE(ys.size(), rowsOnLastPage + 1);
    QCOMPARE(xs.size(), columnsOnLastPage + 1);
}

void TestDeckReport::emptyDeckPrintsNothingOnTopOfAnother_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("statistics");
    QTest::newRow("grid") << int(Mode::Grid) << true;
    QTest::newRow("list with pictures") << int(Mode::ListWithPictures) << true;
    QTest::newRow("plain list") << int(Mode::PlainList) << true;
    QTest::newRow("proxies") << int(Mode::ActualSize) << true;
    // Proxies are run with and without statistics; the other modes only with.
    QTest::newRow("proxies without statistics") << int(Mode::ActualSize) << false;
}

// A deck without cards prints one page: the title, and the statistics
// below it without touching it.
void TestDeckReport::emptyDeckPrintsNothingOnTopOfAnother()
{
    QFETCH(int, mode);
    QFETCH(bool, statistics);
    PrintCanvas c(kA4);
    FakeSource src;
    Report r = deck(0);
    Options o;
    o.mode = Mode(mode);
    o.statistics = statistics;
    print(c, r, o, src);
    // An empty deck prints on one page in every mode.
    QCOMPARE(c.page(), 1);
    const PrintItem *title = findText(c.items(), QStringLiteral("Sample Deck"));
    QVERIFY(title);
    QCOMPARE(title->page, 1);
    // The statistics title appears exactly when statistics are on.
    QCOMPARE(bool(findText(c.items(), QStringLiteral("Statistics"))), statistics);
    const auto texts = ofKind(c.items(), PrintItem::Text);
    // Each pair of texts is checked once, so no two printed texts may touch.
    for (int a = 0; a < texts.size(); ++a)
        for (int b = a + 1; b < texts.size(); ++b)
            QVERIFY2(!texts[a].rect.intersects(texts[b].rect),
                     qPrintable(texts[a].text + QStringLiteral(" on ") + texts[b].text));
}

// A creature type longer than its column wraps inside it: no text reaches
// the "Total" column, and every word is printed.
void TestDeckReport::longTypesStayInTheirColumn()
{
    PrintCanvas c(kA4);
    FakeSource src;
    Report r = deck(1, QString(), &src);
    const QString longType = QStringLiteral("Legendary Creature - Human Cleric Wizard Advisor");
    // The long type gets a total of 3; the short "Creature - Elf" row follows it so its place
    // shows where the wrapped row ends.
    r.stats << QStringList{QString(), longType, QStringLiteral("3"), QString()}
            << QStringList{QString(), QStringLiteral("Creature - Elf"), QStringLiteral("2"), QString()};
    Options o;
    o.mode = Mode::PlainList;
    o.cardDetails = false;
    print(c, r, o, src);
    QStringList words;
    double lastBottom = 0;
    for (const PrintItem &i : ofKind(c.items(), PrintItem::Text)) {
        // Only the Subtype column at x = 130 is checked, leaving out its header and the Drake row.
        if (i.rect.x() != 130 || i.text == QLatin1String("Subtype") || i.text == QLatin1String("Drake"))
            continue;
        // Nothing in the column may reach x = 280, where the Total column starts.
        QVERIFY2(i.rect.right() < 280, qPrintable(i.text));
        if (i.text != QLatin1String("Creature - Elf"))
            words << i.text;
        else
            QVERIFY2(i.rect.top() >= lastBottom, "the next row overlaps the wrapped one");
        lastBottom = qMax(lastBottom, i.rect.bottom());
    }
    QVERIFY(words.size() > 1);
    // Joining the pieces with single spaces gives back the type, so it wraps at spaces and keeps
    // each word whole.
    QCOMPARE(words.join(QLatin1Char(' ')), longType);
    // Its total stays on the row's first line.
    const PrintItem *three = findText(c.items(), QStringLiteral("3"));
    QVERIFY(three);
    // The row's total shares the y of the first wrapped piece.
    QCOMPARE(three->rect.y(), findText(c.items(), words.first())->rect.y());
}

QTEST_MAIN(TestDeckReport)
#include "tst_deckreport.moc"
