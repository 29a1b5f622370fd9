// The printed deck report: grid rows and where the statistics follow, the
// list modes (wrapping, pictures never overlapped, page breaks), the
// statistics table, and the true-size proxy sheets measured on the page.

#include "analysis/deckreport.h"
#include "support/recordingdevice.h"

#include <QtTest>

using namespace DeckReport;

namespace {

const QSizeF kA4(561, 808);   // A4 inside 6 mm margins, in units

class FakeSource : public CardSource {
public:
    QHash<QString, QString> texts;   // known cards and their texts
    QStringList shown;
    QString current;
    bool show(const QString &name) override
    {
        shown << name;
        if (!texts.contains(name))
            return false;
        current = name;
        return true;
    }
    QPixmap picture() override
    {
        QPixmap pm(31 + int(current.size()), 44);
        pm.fill(Qt::darkGreen);
        return pm;
    }
    QString text() override { return texts.value(current); }
};

Report deck(int rows, const QString &text = QStringLiteral("Flying"), FakeSource *src = nullptr)
{
    Report r;
    r.deckName = QStringLiteral("Sample Deck");
    for (int i = 1; i <= rows; ++i) {
        r.rows << Row{QString::number(i % 4 + 1), QStringLiteral("Card %1").arg(i)};
        if (src)
            src->texts.insert(QStringLiteral("Card %1").arg(i), text);
    }
    r.stats = {{QStringLiteral("Type"), QStringLiteral("Subtype"), QStringLiteral("Total"), QStringLiteral("%")},
               {QStringLiteral("Creature"), QString(), QStringLiteral("20"), QStringLiteral("33")},
               {QString(), QStringLiteral("Drake"), QStringLiteral("4"), QStringLiteral("7")}};
    r.totalCards = QStringLiteral("60");
    return r;
}

const PrintItem *findText(const QVector<PrintItem> &items, const QString &text)
{
    for (const PrintItem &i : items)
        if (i.kind == PrintItem::Text && i.text == text)
            return &i;
    return nullptr;
}

QVector<PrintItem> ofKind(const QVector<PrintItem> &items, PrintItem::Kind kind)
{
    QVector<PrintItem> out;
    for (const PrintItem &i : items)
        if (i.kind == kind)
            out << i;
    return out;
}

} // namespace

class TestDeckReport : public QObject {
    Q_OBJECT
private slots:
    void title();
    void gridRows_data();
    void gridRows();
    void gridWithoutNames();
    void gridPagesKeepNamesOnThePage();
    void unknownCardPrintsNoPicture();
    void plainListText_data();
    void plainListText();
    void listWithPicturesNeverOverlaps();
    void statisticsTable();
    void longStatisticsContinueOnNextPage();
    void proxySheetFits_data();
    void proxySheetFits();
    void proxiesAtTrueSize();
};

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
    const int lefts[3] = {60, 230, 400};
    for (int i = 0; i < rows; ++i) {
        const double y = 28 + 248 * (i / 3);
        const int left = lefts[i % 3];
        QCOMPARE(pictures.at(i).rect, QRectF(QPointF(left, y + 40), QPointF(left + 138, y + 238)));
        const PrintItem *count = findText(items, r.rows.at(i).copies + QLatin1Char('x'));
        QVERIFY(count);
        const PrintItem *name = findText(items, r.rows.at(i).name);
        QVERIFY(name);
        QCOMPARE(name->rect.y(), y + 254);
        QCOMPARE(name->rect.x(), double(left + qRound((138 - name->rect.width()) / 2)));
    }
    const PrintItem *stats = findText(items, QStringLiteral("Statistics"));
    QVERIFY(stats);
    QCOMPARE(stats->rect.y(), statisticsY);
    QCOMPARE(stats->page, 1);
    for (const PrintItem &i : items)
        if (i.kind == PrintItem::Text && &i != stats)
            QVERIFY2(!i.rect.intersects(stats->rect), qPrintable(i.text + QStringLiteral(" overlaps the statistics title")));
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
    QCOMPARE(count->rect.topLeft(), QPointF(60 + 60, 28 + 242));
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
            if (i.kind == PrintItem::NewPage)
                continue;
            QVERIFY2(i.rect.bottom() <= height, qPrintable(QStringLiteral("%1 cut at the bottom of a %2 page").arg(i.text).arg(height)));
        }
        // A new page starts its first row at y = 40.
        for (const PrintItem &p : ofKind(c.items(), PrintItem::Picture))
            if (p.page > 1)
                QVERIFY(p.rect.top() >= 40 + 40);
        QVERIFY(c.page() > 1);
    }
}

void TestDeckReport::unknownCardPrintsNoPicture()
{
    PrintCanvas c(kA4);
    FakeSource src;
    Report r = deck(2, QStringLiteral("Flying"), &src);
    src.texts.remove(QStringLiteral("Card 2"));
    print(c, r, Options(), src);
    const auto pictures = ofKind(c.items(), PrintItem::Picture);
    QCOMPARE(pictures.size(), 2);
    QVERIFY(!pictures.at(0).text.isEmpty());
    QVERIFY2(pictures.at(1).text.isEmpty(), "an unknown card printed the picture of the card before it");
}

void TestDeckReport::plainListText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minRows");
    QTest::newRow("one word") << QStringLiteral("Flying") << 1;
    QTest::newRow("last character kept") << QStringLiteral("Draw a card, then discard a card.") << 1;
    QTest::newRow("wraps at words") << QStringLiteral("Sample rules text that goes on and on. ").repeated(10) << 3;
    QTest::newRow("long last word") << QStringLiteral("Sample rules text that goes on and on. ").repeated(2)
                                             + QStringLiteral("Supercalifragilisticexpialidocious") << 1;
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
    QCOMPARE(texts.at(1).text, QStringLiteral("2x Card 1"));
    QCOMPARE(texts.at(1).rect.topLeft(), QPointF(50, 42 + 14));
    QVERIFY(texts.at(1).bold);
    QString joined;
    double y = texts.at(1).rect.y();
    for (int i = 2; i < texts.size(); ++i) {
        joined += texts.at(i).text;
        QCOMPARE(texts.at(i).rect.x(), 56.0);
        QCOMPARE(texts.at(i).rect.y(), y + 12);
        y = texts.at(i).rect.y();
        QVERIFY(!texts.at(i).bold);
        QVERIFY2(texts.at(i).rect.right() <= kA4.width() - 50 + 6, qPrintable(texts.at(i).text));
    }
    QVERIFY(texts.size() - 2 >= minRows);
    QString expected = text;
    expected.remove(QLatin1Char('\n'));
    QCOMPARE(joined, expected);
}

void TestDeckReport::listWithPicturesNeverOverlaps()
{
    PrintCanvas c(kA4);
    FakeSource src;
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
            if (i.page == lastPage && !lastPicture.isNull())
                QVERIFY2(i.rect.top() >= lastPicture.bottom(), "a picture overlaps the one above it");
            lastPicture = i.rect;
            lastPage = i.page;
        } else if (i.kind == PrintItem::Text && i.text.contains(QLatin1String("x Card"))) {
            QCOMPARE(i.rect.x(), 100.0);
            if (i.page > 1 && !sawNewPageRow) {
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
    const double y = title->rect.y() + 40;
    struct Cell { const char *text; double x, y; bool bold; };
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
    QCOMPARE(total->rect.topLeft(), QPointF(50, y + 3 * 14 + 14));
}

void TestDeckReport::longStatisticsContinueOnNextPage()
{
    PrintCanvas c(kA4);
    FakeSource src;
    Report r = deck(9, QString(), &src);   // three full rows: the statistics start low on the page
    for (int i = 0; i < 30; ++i)
        r.stats << QStringList{QString(), QStringLiteral("Sub %1").arg(i), QStringLiteral("1"), QStringLiteral("2")};
    print(c, r, Options(), src);
    for (const PrintItem &i : c.items())
        if (i.kind == PrintItem::Text)
            QVERIFY2(i.rect.bottom() <= kA4.height(), qPrintable(i.text));
    QVERIFY(findText(c.items(), QStringLiteral("Sub 29")));
}

void TestDeckReport::proxySheetFits_data()
{
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("A4") << QSizeF(210 - 12, 297 - 12) << 3 << 3;
    QTest::newRow("Letter") << QSizeF(215.9 - 12, 279.4 - 12) << 3 << 3;
    QTest::newRow("A5") << QSizeF(148 - 12, 210 - 12) << 2 << 2;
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
    if (columns > 1)
        QVERIFY(QRectF(QPointF(), page).contains(s.block()));
}

void TestDeckReport::proxiesAtTrueSize()
{
    // A 600 dpi page with A4's printable area: every proxy is 63 x 88 mm there.
    const int dpi = 600;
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
    QCOMPARE(pictures, 10);          // every copy
    QCOMPARE(firstPage.size(), 9);   // three by three
    QCOMPARE(device.page(), 2);
    // Cut marks stay outside the pictures.
    for (const RecordingDevice::Drawn &d : device.drawn()) {
        if (d.kind != RecordingDevice::Drawn::Line || d.page != 1)
            continue;
        const QPointF mid = d.rect.center();
        for (const QRectF &p : firstPage)
            QVERIFY2(!p.adjusted(1, 1, -1, -1).contains(mid), "a cut mark crosses a card");
    }
    QVERIFY(std::count_if(device.drawn().begin(), device.drawn().end(),
                          [](const RecordingDevice::Drawn &d) { return d.kind == RecordingDevice::Drawn::Line; }) >= 16);
}

QTEST_MAIN(TestDeckReport)
#include "tst_deckreport.moc"
