// Mana cost notation: splitting a cost, the symbol table and picture codes.

#include "carddb/mana.h"

#include <QtTest>

// Each private slot is a Qt Test function, and each slot ending in _data fills the table of rows
// that its namesake then runs once per row.
class TestMana : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void splitLongCost();
    void convertAll_data();
    void convertAll();
    void convertUnknown_data();
    void convertUnknown();
    void pictureCodes();
};

void TestMana::split_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QStringList>("symbols");
    QTest::newRow("two white") << "{2}{W}{W}" << QStringList{"2", "W", "W"};
    QTest::newRow("hybrid") << "{3}{B/R}{B/R}" << QStringList{"3", "B/R", "B/R"};
    QTest::newRow("phyrexian") << "{1}{WP}" << QStringList{"1", "WP"};
    // An empty cost still yields one symbol, the empty one, and not an empty list. "lone brace"
    // below gives the same result.
    QTest::newRow("empty cost") << "" << QStringList{""};
    // A two-digit number stays one symbol even though Convert gives "11" no picture.
    QTest::newRow("no picture number") << "{11}{G}" << QStringList{"11", "G"};
    // A "{" that is never closed ends the cost instead of looping forever.
    QTest::newRow("unterminated last") << "{2}{W" << QStringList{"2", "W"};
    QTest::newRow("unterminated only") << "{W" << QStringList{"W"};
    QTest::newRow("lone brace") << "{" << QStringList{""};
    // A "{" with nothing after it still adds a symbol, an empty one, after the symbols before it.
    QTest::newRow("brace after symbols") << "{1}{" << QStringList{"1", ""};
    // A "}" before any "{" yields an empty leading symbol rather than being dropped.
    QTest::newRow("closing brace first") << "}{W}" << QStringList{"", "W"};
    QTest::newRow("twelve") << "{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}{W}{U}"
                            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "W", "U"};
}

void TestMana::split()
{
    QFETCH(QString, cost);
    QFETCH(QStringList, symbols);
    QCOMPARE(Mana::splitCost(cost), symbols);
}

// A cost of many "}" before one "{" once cost a rescan of the rest per
// symbol; the result must still be exact at a length no real cost has.
void TestMana::splitLongCost()
{
    // With n = 200000 closing braces ahead of "{W}", each brace yields one empty symbol and "W"
    // follows, so the list holds n + 1 entries with an empty first and "W" last.
    const int n = 200000;
    const QStringList symbols = Mana::splitCost(QString(n, QLatin1Char('}')) + QStringLiteral("{W}"));
    QCOMPARE(symbols.size(), n + 1);
    QCOMPARE(symbols.first(), QString());
    QCOMPARE(symbols.last(), QStringLiteral("W"));
    // Braces after the last closed symbol add nothing here, unlike braces before the first "{".
    QCOMPARE(Mana::splitCost(QStringLiteral("{W}}}}")), QStringList{"W"});
}

void TestMana::convertAll_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    // A row's index is its position in this table, so the picture index is not always the symbol's
    // number. "RP" takes 11 while "11" has no picture; "15" and "16" keep their own positions.
    const char *const expected[39][2] = {
        {"0", "0.bmp"}, {"1", "1.bmp"}, {"2", "2.bmp"}, {"3", "3.bmp"}, {"4", "4.bmp"}, {"5", "5.bmp"},
        {"6", "6.bmp"}, {"7", "7.bmp"}, {"8", "8.bmp"}, {"9", "9.bmp"}, {"10", "10.bmp"}, {"RP", "RP.bmp"},
        {"UP", "UP.bmp"}, {"2/G", "2G.bmp"}, {"2/W", "2W.bmp"}, {"15", "15.bmp"}, {"16", "16.bmp"},
        {"2/U", "2U.bmp"}, {"2/B", "2B.bmp"}, {"2/R", "2R.bmp"}, {"X", "X.bmp"}, {"B", "B.bmp"},
        {"G", "G.bmp"}, {"R", "R.bmp"}, {"U", "U.bmp"}, {"W", "W.bmp"}, {"B/R", "BR.bmp"}, {"R/G", "RG.bmp"},
        {"U/B", "UB.bmp"}, {"G/W", "GW.bmp"}, {"W/U", "WU.bmp"}, {"G/U", "GU.bmp"}, {"W/B", "WB.bmp"},
        {"B/G", "BG.bmp"}, {"U/R", "UR.bmp"}, {"R/W", "RW.bmp"}, {"BP", "BP.bmp"}, {"WP", "WP.bmp"},
        {"GP", "GP.bmp"},
    };
    // The bound must match the 39 rows of the table, because every index from 0 to 38 is checked
    // against its file.
    for (int i = 0; i < 39; ++i)
        QTest::newRow(expected[i][0]) << QString::fromLatin1(expected[i][0]) << i << QString::fromLatin1(expected[i][1]);
}

void TestMana::convertAll()
{
    QFETCH(QString, symbol);
    QFETCH(int, index);
    QFETCH(QString, file);
    QCOMPARE(Mana::Convert(symbol), index);
    QCOMPARE(Mana::bitmapFileOfIndex(index), file);
}

void TestMana::convertUnknown_data()
{
    QTest::addColumn<QString>("symbol");
    // Convert matches the exact notation only. Lower case, a reversed hybrid such as "R/B", a
    // brace-wrapped symbol and a leading blank all give NoPicture. The empty symbol gets the row
    // tag "empty".
    for (const char *s : {"11", "14", "17", "100", "w", "b/r", "", "R/B", "P", "{W}", " W"})
        QTest::newRow(s[0] ? s : "empty") << QString::fromLatin1(s);
}

void TestMana::convertUnknown()
{
    QFETCH(QString, symbol);
    QCOMPARE(Mana::Convert(symbol), Mana::NoPicture);
}

void TestMana::pictureCodes()
{
    // For hybrid symbols the picture code drops the slash; a Phyrexian symbol has no slash and
    // stays as written.
    QCOMPARE(Mana::pictureCode(QStringLiteral("B/R")), QStringLiteral("BR"));
    QCOMPARE(Mana::pictureCode(QStringLiteral("2/W")), QStringLiteral("2W"));
    QCOMPARE(Mana::pictureCode(QStringLiteral("WP")), QStringLiteral("WP"));
    // Both the set of codes and their order are compared exactly.
    QCOMPARE(Mana::downloadedCodes(),
             QStringList({"GU", "WB", "BG", "UR", "RW", "UP", "RP", "BP", "WP", "GP"}));
}

QTEST_GUILESS_MAIN(TestMana)
#include "tst_mana.moc"
