// Card values as numbers: the forms people write prices in, the one form the
// files keep, and sums of count × value that neither round nor wrap.

#include "carddb/card.h"
#include "carddb/price.h"

#include <QtTest>

// Each private slot is a Qt Test function; parse_data feeds parse one row at a time.
class TestPrice : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void totals();
};

void TestPrice::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // The stored form uses a dot, exactly two decimals, and no sign or grouping.
    QTest::addColumn<QString>("stored");
    QTest::newRow("file form") << "0.35" << true << "0.35";
    QTest::newRow("decimal comma") << "0,50" << true << "0.50";
    QTest::newRow("dollar before") << "$1.50" << true << "1.50";
    QTest::newRow("euro after, blank") << "1.50 €" << true << "1.50";
    QTest::newRow("euro after, comma") << "2,5€" << true << "2.50";
    QTest::newRow("code before") << "EUR 3" << true << "3.00";
    QTest::newRow("code after, lower case") << "12 usd" << true << "12.00";
    QTest::newRow("pound") << "£0.99" << true << "0.99";
    QTest::newRow("thousands with commas") << "$1,234.56" << true << "1234.56";
    QTest::newRow("thousands with points") << "1.234,56 €" << true << "1234.56";
    QTest::newRow("no whole part") << ".5" << true << "0.50";
    // The third decimal rounds half up: 0.125 gives 13 cents.
    QTest::newRow("third decimal rounds up") << "0.125" << true << "0.13";
    QTest::newRow("third decimal rounds down") << "0.124" << true << "0.12";
    QTest::newRow("blanks around") << "  7  " << true << "7.00";
    QTest::newRow("zero") << "0" << true << "0.00";
    // 10000000.00 is the largest accepted value; one cent more is rejected.
    QTest::newRow("largest") << "10000000" << true << "10000000.00";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("word") << "cheap" << false << "";
    QTest::newRow("sign only") << "$" << false << "";
    QTest::newRow("negative") << "-1.50" << false << "";
    QTest::newRow("two numbers") << "1.50 2.00" << false << "";
    QTest::newRow("two decimal marks") << "1.2.3" << false << "";
    QTest::newRow("unknown currency") << "1.50 zorkmids" << false << "";
    QTest::newRow("signs on both sides") << "$1.50€" << false << "";
    // A group after a thousands mark must have three digits, so "1,23" fails.
    QTest::newRow("bad grouping") << "1,23.50" << false << "";
    QTest::newRow("too large") << "10000000.01" << false << "";
    QTest::newRow("huge") << "99999999999999999999999" << false << "";
    QTest::newRow("n/a") << "n/a" << false << "";
}

void TestPrice::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    qint64 cents = -1;
    QCOMPARE(Price::parse(text, &cents), ok);
    if (ok)
        QCOMPARE(Price::fileForm(cents), stored);
    // The same through normalise(), which also lets an empty value through.
    QString out = QStringLiteral("x");
    QString problem;
    const bool normalised = Price::normalise(text, &out, &problem);
    // Blank text fails parse but passes normalise, which then gives an empty value.
    if (text.trimmed().isEmpty()) {
        QVERIFY(normalised);
        QCOMPARE(out, QString());
    } else {
        QCOMPARE(normalised, ok);
        if (ok)
            QCOMPARE(out, stored);
        else
            QVERIFY2(problem.contains(QStringLiteral("is not a price")), qPrintable(problem));
    }
}

void TestPrice::totals()
{
    CardTable t;
    // Ids count up from 1 with the table, so each row's Id differs.
    auto add = [&t](const char *value, int count) {
        TKaart k;
        k.Id = QString::number(t.count() + 1);
        k.DbPrice = QString::fromUtf8(value);
        k.Count = count;
        t.append(k);
    };
    // 0.10 three times is exactly 0.30 (no binary fractions), other forms
    // count, and values that are no price count nothing.
    add("0.10", 3);
    add("$1.50", 2);
    add("0,05 €", 1);
    add("", 9);
    add("n/a", 4);
    // 0.10 × 3 = 30 cents, 1.50 × 2 = 300, 0.05 × 1 = 5; the empty value and "n/a" add nothing,
    // which makes 335 cents.
    QCOMPARE(Price::totalOf(t), qint64(30 + 300 + 5));
    QCOMPARE(Price::fileForm(Price::totalOf(t)), QStringLiteral("3.35"));
    // The largest value a million times, many times over, stops at the top.
    CardTable big;
    // Each row is 10^9 cents × 10^6 copies = 10^15 cents, and 10000 rows make 10^19, above the
    // qint64 maximum of about 9.22 × 10^18, so the sum must stop at the maximum rather than wrap.
    for (int i = 0; i < 10000; ++i) {
        TKaart k;
        k.Id = QString::number(i);
        k.DbPrice = QStringLiteral("10000000");
        k.Count = 1000000;
        big.append(k);
    }
    QCOMPARE(Price::totalOf(big), std::numeric_limits<qint64>::max());
    QCOMPARE(Price::fileForm(0), QStringLiteral("0.00"));
    // Cents are padded to two digits: 1234507 becomes 12345.07.
    QCOMPARE(Price::fileForm(1234507), QStringLiteral("12345.07"));
}

QTEST_GUILESS_MAIN(TestPrice)
#include "tst_price.moc"
