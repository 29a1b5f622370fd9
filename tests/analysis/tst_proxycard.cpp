// Proxies for cards without a picture: every text inside the card and
// clear of the others, rules text shrunk to fit and never cut without a
// mark, costs drawn with the mana symbols, the halves of a split card in one
// frame, and the true size on a printer's page.

#include "analysis/proxycard.h"
#include "carddb/card.h"
#include "carddb/mana.h"
#include "carddb/manaimages.h"
#include "support/recordingdevice.h"

#include <QtTest>

using namespace ProxyCard;

namespace {

const QSizeF kCard(63 * PrintCanvas::UnitsPerMm, 88 * PrintCanvas::UnitsPerMm);

QVector<PrintItem> ofKind(const QVector<PrintItem> &items, PrintItem::Kind kind)
{
    QVector<PrintItem> out;
    for (const PrintItem &i : items)
        if (i.kind == kind)
            out << i;
    return out;
}

Face face(const QString &name, const QString &cost, const QString &type, const QString &text, const QString &power = {},
          const QString &toughness = {})
{
    return Face{name, cost, type, text, power, toughness};
}

QString words(int n)
{
    static const QStringList pool = {QStringLiteral("Sample"), QStringLiteral("creature"), QStringLiteral("gets"),
                                     QStringLiteral("+1/+1"), QStringLiteral("until"), QStringLiteral("end"),
                                     QStringLiteral("of"), QStringLiteral("turn."), QStringLiteral("Draw"),
                                     QStringLiteral("a"), QStringLiteral("card,"), QStringLiteral("then"),
                                     QStringLiteral("discard")};
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << pool.at(i % pool.size()) + (i % 29 == 28 ? QStringLiteral("\n") : QString());
    return out.join(QLatin1Char(' '));
}

// The rules text items of a drawn proxy: those in the text box, at the
// rules text's sizes (the name, type and power/toughness are larger, the
// footer smaller).
QVector<PrintItem> rulesLines(const QVector<PrintItem> &items, const QRectF &textBox)
{
    QVector<PrintItem> out;
    for (const PrintItem &t : ofKind(items, PrintItem::Text))
        if (textBox.contains(t.rect.center()))
            out << t;
    return out;
}

QRectF largestBox(const QVector<PrintItem> &items, const QRectF &frame)
{
    // The rules text box: the tallest box inside the frame.
    QRectF best;
    for (const PrintItem &b : ofKind(items, PrintItem::Box))
        if (b.rect != frame && frame.contains(b.rect) && b.rect.height() > best.height())
            best = b.rect;
    return best;
}

} // namespace

class TestProxyCard : public QObject {
    Q_OBJECT
private slots:
    void textFitsOrSaysSo_data();
    void textFitsOrSaysSo();
    void costUsesManaSymbols();
    void splitCardHalvesShareTheFrame();
    void readableAtTrueSize();
};

void TestProxyCard::textFitsOrSaysSo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("size");   // the rules text's size; 0: smaller than the largest, not below the smallest
    QTest::newRow("one word") << QStringLiteral("Sample Drake") << QStringLiteral("{1}{U}") << QStringLiteral("Flying")
                              << true << MaxTextPoints;
    QTest::newRow("no text") << QStringLiteral("Forest") << QString() << QString() << true << MaxTextPoints;
    QTest::newRow("paragraphs") << QStringLiteral("Sample Elf") << QStringLiteral("{G}")
                                << QStringLiteral("Reach\r\nWhen it enters, draw a card.\rTap: Add {G}.") << true
                                << MaxTextPoints;
    QTest::newRow("long: shrunk") << QStringLiteral("Sample Sage") << QStringLiteral("{3}{U}{U}") << words(150) << true << 0.0;
    QTest::newRow("one unbroken word") << QStringLiteral("Sample Word") << QStringLiteral("{U}")
                                       << QStringLiteral("Supercalifragilistic").repeated(8) << true << MaxTextPoints;
    QTest::newRow("long name and cost") << QStringLiteral("Sample Ancestral Guardian of the Endless Library of Kaldheim")
                                        << QStringLiteral("{10}{W}{U}{B}{R}{G}{X}{X}{hw}{2/W}") << QStringLiteral("Vigilance")
                                        << false << MaxTextPoints;
    QTest::newRow("too long: cut with a mark") << QStringLiteral("Sample Tome") << QStringLiteral("{2}") << words(900)
                                               << false << MinTextPoints;
}

// Every text of the proxy lies inside the card and clear of every other;
// the rules text is all there, shrunk only as far as needed; a text that
// cannot fit ends with "…" and the drawing says so.
void TestProxyCard::textFitsOrSaysSo()
{
    QFETCH(QString, name);
    QFETCH(QString, cost);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(double, size);
    PrintCanvas c(QSizeF(600, 800));
    const QRectF rect(QPointF(20, 30), kCard);
    Card card;
    card.faces.push_back(face(name, cost, QStringLiteral("Creature - Sample Wizard"), text, QStringLiteral("2"),
                              QStringLiteral("3")));
    card.footer = QStringLiteral("Fourth Edition");
    QCOMPARE(draw(c, rect, card), whole);
    QCOMPARE(c.fontSize(), 10.0);   // the canvas's font is left as it was

    const auto texts = ofKind(c.items(), PrintItem::Text);
    for (int a = 0; a < texts.size(); ++a) {
        QVERIFY2(rect.contains(texts[a].rect), qPrintable(texts[a].text + QStringLiteral(" leaves the card")));
        for (int b = a + 1; b < texts.size(); ++b)
            QVERIFY2(!texts[a].rect.intersects(texts[b].rect),
                     qPrintable(texts[a].text + QStringLiteral(" overlaps ") + texts[b].text));
    }
    for (const PrintItem &b : ofKind(c.items(), PrintItem::Box))
        QVERIFY(rect.contains(b.rect));
    for (const char *t : {"Creature - Sample Wizard", "2/3", "Fourth Edition"})
        QVERIFY2(c.texts().contains(QString::fromLatin1(t)), t);

    const QRectF frame = ofKind(c.items(), PrintItem::Box).first().rect;
    const auto lines = rulesLines(c.items(), largestBox(c.items(), frame));
    QStringList printed;
    for (const PrintItem &l : lines) {
        printed << l.text;
        if (size > 0)
            QCOMPARE(l.size, size);
        else
            QVERIFY(l.size < MaxTextPoints && l.size >= MinTextPoints);
    }
    QString joined = printed.join(QString());
    QString expected = text;
    expected.remove(QLatin1Char(' ')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    joined.remove(QLatin1Char(' '));
    if (whole || text.size() < 100) {
        if (!name.contains(QLatin1String("Endless")))
            QVERIFY(c.texts().contains(name));   // the name whole
        QCOMPARE(joined, expected);
    } else {
        QVERIFY(joined.endsWith(QChar(0x2026)));
        joined.chop(1);
        QVERIFY(expected.startsWith(joined));
        QVERIFY(joined.size() > 1000);   // as much as the card holds
    }
}

// The cost is drawn with the program's symbol pictures; a symbol without a
// picture prints as its text, never left out.
void TestProxyCard::costUsesManaSymbols()
{
    QVector<QImage> &images = Images();
    const QVector<QImage> saved = images;
    images = QVector<QImage>(Mana::SymbolCount);
    for (const char *code : {"2", "R"}) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::red);
        images[Mana::Convert(QString::fromLatin1(code))] = img;
    }
    PrintCanvas c(QSizeF(600, 800));
    Card card;
    card.faces.push_back(face(QStringLiteral("Sample Bolt"), QStringLiteral("{2}{R}{hw}"), QStringLiteral("Instant"),
                              QStringLiteral("Sample deals 3 damage.")));
    draw(c, QRectF(QPointF(0, 0), kCard), card);
    images = saved;
    QStringList symbols;
    for (const PrintItem &s : ofKind(c.items(), PrintItem::Symbol))
        symbols << s.text;
    QCOMPARE(symbols, (QStringList{QStringLiteral("2"), QStringLiteral("R")}));
    QVERIFY(c.texts().contains(QStringLiteral("{hw}")));
    // In order, at the right of the name bar.
    const auto drawn = ofKind(c.items(), PrintItem::Symbol);
    QVERIFY(drawn.at(0).rect.right() <= drawn.at(1).rect.left());
    const PrintItem *name = nullptr;
    for (const PrintItem &t : c.items())
        if (t.text == QLatin1String("Sample Bolt"))
            name = &t;
    QVERIFY(name);
    QVERIFY(name->rect.right() < drawn.at(0).rect.left());
    QVERIFY(qAbs(name->rect.center().y() - drawn.at(0).rect.center().y()) < 3);
}

// The halves of a split card share an Id: the proxy of either shows both,
// the first half above; a card of its own shows itself alone.
void TestProxyCard::splitCardHalvesShareTheFrame()
{
    CardTable table;
    auto add = [&table](const char *id, const char *name, const char *edition) {
        TKaart k;
        k.Id = QString::fromLatin1(id);
        k.Name = QString::fromLatin1(name);
        k.Edition = QString::fromLatin1(edition);
        k.CardType = QStringLiteral("Instant");
        k.OracleText = QStringLiteral("Text of ") + k.Name;
        table.append(k);
    };
    add("1", "Sample Bolt", "Alpha");
    add("2", "Sample Fire", "Apocalypse");
    add("2", "Sample Ice", "Apocalypse");
    add("2", "Sample Bolt", "Beta");   // same Id in another set: another card
    add("3", "Sample Elf", "Beta");
    for (int entry : {2, 3}) {
        const Card card = cardOf(table, entry);
        QCOMPARE(int(card.faces.size()), 2);
        QCOMPARE(card.faces.at(0).name, QStringLiteral("Sample Fire"));
        QCOMPARE(card.faces.at(1).name, QStringLiteral("Sample Ice"));
        QCOMPARE(card.footer, QStringLiteral("Apocalypse"));
    }
    QCOMPARE(int(cardOf(table, 1).faces.size()), 1);
    QCOMPARE(int(cardOf(table, 4).faces.size()), 1);
    QVERIFY(cardOf(table, 0).faces.empty());
    QVERIFY(cardOf(table, 6).faces.empty());

    PrintCanvas c(QSizeF(600, 800));
    const QRectF rect(QPointF(0, 0), kCard);
    QVERIFY(draw(c, rect, cardOf(table, 3)));
    QHash<QString, QRectF> at;
    for (const PrintItem &t : ofKind(c.items(), PrintItem::Text))
        at.insert(t.text, t.rect);
    for (const char *t : {"Sample Fire", "Sample Ice", "Text of Sample Fire", "Text of Sample Ice"})
        QVERIFY2(at.contains(QString::fromLatin1(t)), t);
    QVERIFY(at.value(QStringLiteral("Text of Sample Fire")).bottom() < at.value(QStringLiteral("Sample Ice")).top());
    QVERIFY(at.value(QStringLiteral("Sample Fire")).bottom() < rect.center().y());
    QVERIFY(at.value(QStringLiteral("Sample Ice")).top() > rect.center().y());
}

// On a 600 dpi page the proxy is drawn at 63 x 88 mm and its texts at
// sizes one reads at arm's length: the name and the rules text at least
// as large as on a printed card.
void TestProxyCard::readableAtTrueSize()
{
    const int dpi = 600;
    RecordingDevice device(QSizeF(198, 285), dpi);
    const QRectF rect(QPointF(30, 40), kCard);
    Card card;
    card.faces.push_back(face(QStringLiteral("Sample Drake"), QStringLiteral("{1}{U}"), QStringLiteral("Creature - Drake"),
                              QStringLiteral("Flying\nWhen Sample Drake enters, draw a card."), QStringLiteral("2"),
                              QStringLiteral("2")));
    QVector<PrintItem> items;
    {
        PrintCanvas c(&device, [&device] { return device.newPage(); });
        QVERIFY(c.isActive());
        QVERIFY(draw(c, rect, card));
        items = c.items();
    }
    const double pxPerUnit = dpi / PrintCanvas::UnitsPerInch;
    const QRectF onPage(rect.topLeft() * pxPerUnit, rect.size() * pxPerUnit);
    QStringList texts;
    for (const RecordingDevice::Drawn &d : device.drawn())
        if (d.kind == RecordingDevice::Drawn::Text) {
            QVERIFY2(onPage.contains(d.rect.topLeft()), qPrintable(d.text));
            texts << d.text;
        }
    for (const char *t : {"Sample Drake", "Creature - Drake", "Flying", "2/2"})
        QVERIFY2(texts.contains(QString::fromLatin1(t)), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.join(QLatin1Char(' ')).contains(QStringLiteral("When Sample Drake enters, draw a card.")));
    // The frame: the outline a little inside the cut line, 60 x 85 mm.
    const QRectF frame = ofKind(items, PrintItem::Box).first().rect;
    QVERIFY(qAbs(frame.width() / PrintCanvas::UnitsPerMm - 60) < 0.01);
    QVERIFY(qAbs(frame.height() / PrintCanvas::UnitsPerMm - 85) < 0.01);
    for (const PrintItem &t : ofKind(items, PrintItem::Text))
        if (t.text == QLatin1String("Sample Drake") || t.text == QLatin1String("Flying"))
            QVERIFY2(t.size >= 8.5, qPrintable(t.text + QStringLiteral(" at ") + QString::number(t.size)));
}

QTEST_MAIN(TestProxyCard)
#include "tst_proxycard.moc"
