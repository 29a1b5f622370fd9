// The selection file of the sets beyond the 102 on its own: reading,
// damaged lines, what is written back, a failed write, and the page's
// grouping by year and its filter.

#include "config/moresets.h"
#include "support/faultinjection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using MoreSets::Line;
using MoreSets::Set;

namespace {

// Display name from UTF-8; file form and code from Latin-1; then the release date, which may be
// null.
Set set(const char *display, const char *file, const char *code, const QDate &released)
{
    return {QString::fromUtf8(display), QString::fromLatin1(file), QString::fromLatin1(code), released};
}

// Five sets with indexes 0 to 4: Mystery Booster (3) has no code and a null date, which
// groupsByYear and filter rely on.
std::vector<Set> sample()
{
    return {set("Ixalan", "Ixalan", "XLN", QDate(2017, 9, 29)), set("Dominaria", "Dominaria", "DOM", QDate(2018, 4, 27)),
            set("Battlebond", "Battlebond", "BBD", QDate(2018, 6, 8)),
            set("Mystery Booster", "Mystery_Booster", "", QDate()),
            set("Throne of Eldraine", "Throne_of_Eldraine", "ELD", QDate(2019, 10, 4))};
}

// Renders lines as "+name" for selected and "-name" for not, joined by blanks, so a failed
// QCOMPARE prints a readable list.
QString linesText(const std::vector<Line> &lines)
{
    QStringList t;
    for (const Line &l : lines)
        t << QStringLiteral("%1%2").arg(l.selected ? QLatin1Char('+') : QLatin1Char('-')).arg(l.fileForm);
    return t.join(QLatin1Char(' '));
}

} // namespace

class TestMoreSets : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void damagedLines_data();
    void damagedLines();
    void missingFileIsNoProblem();
    void newSetsAreSelected();
    void linesOfAbsentSetsAreKept();
    void failedWriteKeepsOldFile();
    void groupsByYear();
    void filter_data();
    void filter();
};

void TestMoreSets::roundTrip()
{
    const std::vector<Line> lines{{QStringLiteral("Dominaria"), true}, {QStringLiteral("Battlebond"), false},
                                  {QStringLiteral("Core_Set_2019"), true}};
    // format writes one line per set: 1 or 0, a tab, the file form, then a newline.
    const QByteArray bytes = MoreSets::format(lines);
    QCOMPARE(bytes, QByteArray("1\tDominaria\n0\tBattlebond\n1\tCore_Set_2019\n"));
    const MoreSets::ReadResult r = MoreSets::parse(bytes);
    QVERIFY(r.problems.isEmpty());
    QCOMPARE(linesText(r.lines), linesText(lines));
    // Line ends of another system are read too.
    QCOMPARE(linesText(MoreSets::parse("1\tDominaria\r\n0\tBattlebond\r\n").lines), QStringLiteral("+Dominaria -Battlebond"));
}

// Each row holds exactly one bad line: usable is what parse still keeps, and problem is the start
// of the single expected message, naming the line.
void TestMoreSets::damagedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("usable");
    QTest::addColumn<QString>("problem");
    // The message quotes the bad line with its two control bytes shown as "?".
    QTest::newRow("garbage") << QByteArray("1\tDominaria\n\x01\x02garbage\n0\tBattlebond\n")
                             << "+Dominaria -Battlebond" << "line 2: \"??garbage\"";
    QTest::newRow("flag not 0 or 1") << QByteArray("2\tDominaria\n0\tBattlebond\n") << "-Battlebond" << "line 1:";
    QTest::newRow("word flag") << QByteArray("true\tDominaria\n") << "" << "line 1:";
    QTest::newRow("no tab") << QByteArray("1 Dominaria\n0\tIxalan\n") << "-Ixalan" << "line 1:";
    QTest::newRow("name that is no file form") << QByteArray("1\tDominaria\n0\t../../etc/passwd\n")
                                               << "+Dominaria" << "line 2:";
    QTest::newRow("display form for file form") << QByteArray("0\tCore Set 2019\n") << "" << "line 1:";
    QTest::newRow("empty name") << QByteArray("0\t\n1\tIxalan\n") << "+Ixalan" << "line 1:";
    QTest::newRow("not UTF-8") << QByteArray("1\tDomin\xE9ria\n1\tIxalan\n") << "+Ixalan" << "line 1:";
    // For a set named twice, the first line wins and the second is reported.
    QTest::newRow("second line of a set") << QByteArray("0\tDominaria\n1\tDominaria\n") << "-Dominaria"
                                          << "line 2: Dominaria was already named";
    QTest::newRow("cut off last line") << QByteArray("1\tIxalan\n0\t") << "+Ixalan" << "line 2:";
}

void TestMoreSets::damagedLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, usable);
    QFETCH(QString, problem);
    const MoreSets::ReadResult r = MoreSets::parse(bytes);
    QCOMPARE(linesText(r.lines), usable);
    QCOMPARE(r.problems.size(), 1);
    QVERIFY2(r.problems.first().startsWith(problem), qPrintable(r.problems.first()));
}

void TestMoreSets::missingFileIsNoProblem()
{
    QTemporaryDir dir;
    // A missing file is an empty, problem-free result; a folder at that path gives exactly one
    // problem instead.
    const MoreSets::ReadResult r = MoreSets::read(dir.filePath(QStringLiteral("moresets.txt")));
    QVERIFY(r.lines.empty());
    QVERIFY(r.problems.isEmpty());
    // A folder where the file should be is reported, not read.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("moresets.txt")));
    QCOMPARE(MoreSets::read(dir.filePath(QStringLiteral("moresets.txt"))).problems,
             QStringList{QStringLiteral("the file is not a plain file")});
}

void TestMoreSets::newSetsAreSelected()
{
    const std::vector<Line> stored{{QStringLiteral("Dominaria"), false}, {QStringLiteral("Ixalan"), true},
                                   {QStringLiteral("Dominaria"), true}};
    // Sample order is Ixalan, Dominaria, Battlebond, Mystery Booster, Throne of Eldraine: Ixalan
    // gets true from its line, Dominaria false from its first line (the repeat is ignored), and
    // the three without a line start selected.
    const std::vector<bool> sel = MoreSets::selectionOf(sample(), stored);
    QCOMPARE(sel, (std::vector<bool>{true, false, true, true, true}));
}

void TestMoreSets::linesOfAbsentSetsAreKept()
{
    // Battlebond's file is gone for now: its line stays, after the present sets.
    std::vector<Set> present = sample();
    present.erase(present.begin() + 2);
    const std::vector<Line> stored{{QStringLiteral("Battlebond"), false}, {QStringLiteral("Ixalan"), true}};
    // For present sets, the selection passed in wins over the stored flag (Ixalan comes out
    // unselected); the present sets keep their order, and Battlebond's stored line is appended
    // after them with its stored flag.
    const std::vector<Line> out = MoreSets::merged(present, {false, true, false, true}, stored);
    QCOMPARE(linesText(out), QStringLiteral("-Ixalan +Dominaria -Mystery_Booster +Throne_of_Eldraine -Battlebond"));
}

void TestMoreSets::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moresets.txt"));
    // write returns an empty string on success and an error text on failure.
    QVERIFY(MoreSets::write(path, {{QStringLiteral("Ixalan"), false}}).isEmpty());
    std::vector<Line> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back({QStringLiteral("Set_%1").arg(i), true});
    QString error;
    // The second write meets an injected disk-full fault; the file must still hold exactly the
    // first write's bytes.
    Faults::withDiskFullAt(64, [&] { error = MoreSets::write(path, many); });
    QVERIFY(!error.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("0\tIxalan\n"));
}

void TestMoreSets::groupsByYear()
{
    // Years ascend, each group lists indexes into the input, and the undated set forms year 0
    // placed last, even though 0 is below 2017; empty input gives no groups.
    const std::vector<MoreSets::Group> groups = MoreSets::groupByYear(sample());
    QCOMPARE(int(groups.size()), 4);
    QCOMPARE(groups[0].year, 2017);
    QCOMPARE(groups[0].sets, (std::vector<int>{0}));
    QCOMPARE(groups[1].year, 2018);
    QCOMPARE(groups[1].sets, (std::vector<int>{1, 2}));
    QCOMPARE(groups[2].year, 2019);
    QCOMPARE(groups[2].sets, (std::vector<int>{4}));
    // The sets without a date come last.
    QCOMPARE(groups[3].year, 0);
    QCOMPARE(groups[3].sets, (std::vector<int>{3}));
    QVERIFY(MoreSets::groupByYear({}).empty());
}

void TestMoreSets::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("shown");
    // Empty or blank-only text shows every set; the leading blank of " mystery b" is ignored but
    // the inner one is kept; matching ignores case and looks at the display name or the code.
    QTest::newRow("empty") << "" << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("blanks only") << "  " << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("part of a name, other case") << "DOMIN" << QList<int>{1};
    QTest::newRow("code") << "bbd" << QList<int>{2};
    QTest::newRow("name or code") << "el" << QList<int>{4};
    QTest::newRow("blank inside a name") << " mystery b" << QList<int>{3};
    QTest::newRow("nothing") << "zzz" << QList<int>{};
}

void TestMoreSets::filter()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, shown);
    const std::vector<Set> sets = sample();
    QList<int> got;
    // Collects, in input order, the index of each sample set that matches the text.
    for (int i = 0; i < int(sets.size()); ++i)
        if (MoreSets::matches(sets[size_t(i)], text))
            got << i;
    QCOMPARE(got, shown);
}

QTEST_GUILESS_MAIN(TestMoreSets)
#include "tst_moresets.moc"
