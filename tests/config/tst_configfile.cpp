// The settings file on its own: layout, the three Boolean encodings, the
// line 8 and line 28 rules, the marker search, old and damaged files, and
// writes that fail.

#include "config/configfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using ConfigFile::Settings;

namespace {

// A settings record in which every value differs from the defaults.
Settings changed()
{
    // Each field gets a value a default is unlikely to match, including negative positions, so a
    // value that parse silently skips, or two swapped neighbouring lines, breaks the record
    // equality.
    Settings s;
    s.Thema = QStringLiteral("Blue Velvet");
    s.UseDialog = true;
    s.FormFotoVisible = false;
    s.FormDBVisible = false;
    s.FormCollectieVisible = true;
    s.FormDecksVisible = true;
    s.FontSize = 23;
    s.FotoTop = -40;
    s.FotoLeft = -1200;
    s.DBHeight = 333;
    s.DBWidth = 777;
    s.DBTop = -5;
    s.DBLeft = 1930;
    for (int i = 0; i < 12; ++i)
        s.DBColumns[i] = 200 + i;
    s.CollectieHeight = 211;
    s.CollectieWidth = 612;
    s.CollectieTop = -77;
    s.CollectieLeft = 3;
    for (int i = 0; i < 11; ++i)
        s.CollectieColumns[i] = 300 + i;
    s.DecksHeight = 401;
    s.DecksWidth = 901;
    s.DecksTop = -1;
    s.DecksLeft = -2;
    for (int i = 0; i < 5; ++i) {
        s.DeckColumns[i] = 400 + i;
        s.SideBoardColumns[i] = 500 + i;
    }
    // Sets with index 1, 4, 7 and so on are checked and the rest unchecked, so set 0 is written as
    // "0" and set 1 as "-1", as layout expects.
    for (int i = 0; i < ConfigFile::SetLineCount; ++i)
        s.Sets[i] = (i % 3 == 1);
    return s;
}

// Splits on '\n' and drops the one empty piece a final line feed leaves, so a 161-line file gives
// 161 entries and entry n is file line n + 1.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> l = bytes.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Ends every line, the last included, with '\n', so joining the result of linesOf on a file that
// ends in a line feed gives its bytes back; tests edit single entries in between.
QByteArray joined(const QList<QByteArray> &lines)
{
    QByteArray b;
    for (const QByteArray &l : lines)
        b += l + '\n';
    return b;
}

} // namespace

// Each slot builds bytes with format, changes chosen lines through linesOf and joined, and checks
// what parse or read returns; each _data slot supplies the rows QtTest runs its matching slot
// with.
class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void roundTrip();
    void line28_data();
    void line28();
    void line28ZeroWrittenOtherwise_data();
    void line28ZeroWrittenOtherwise();
    void fontSizeLine_data();
    void fontSizeLine();
    void flagLines_data();
    void flagLines();
    void setLines_data();
    void setLines();
    void extraLinesBeforeMarker();
    void oldVersion_data();
    void oldVersion();
    void damaged_data();
    void damaged();
    void wholeFileDamaged_data();
    void wholeFileDamaged();
    void implausibleNumbers_data();
    void implausibleNumbers();
    void lineCutInsideCharacter_data();
    void lineCutInsideCharacter();
    void notAPlainFile();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
};

void TestConfigFile::layout()
{
    const QList<QByteArray> l = linesOf(ConfigFile::format(changed()));
    QCOMPARE(l.size(), 161);
    QCOMPARE(l[0], QByteArray("0.07"));
    QCOMPARE(l[1], QByteArray("Blue Velvet"));
    QCOMPARE(l.mid(2, 5), (QList<QByteArray>{"1", "0", "0", "1", "1"}));
    QCOMPARE(l[7], QByteArray("23"));
    QCOMPARE(l[8], QByteArray("0"));
    QCOMPARE(l[9], QByteArray("0"));
    QCOMPARE(l.mid(10, 6), (QList<QByteArray>{"-40", "-1200", "333", "777", "-5", "1930"}));
    QCOMPARE(l[16], QByteArray("200"));    // line 17: column 0
    QCOMPARE(l[27], QByteArray("211"));    // line 28: column 11
    QCOMPARE(l[28], QByteArray("0"));      // line 29
    QCOMPARE(l[29], QByteArray("211"));    // line 30: collection height
    QCOMPARE(l[33], QByteArray("300"));    // line 34
    QCOMPARE(l[44], QByteArray("401"));    // line 45: decks height
    QCOMPARE(l[48], QByteArray("400"));    // line 49
    QCOMPARE(l[53], QByteArray("500"));    // line 54
    QCOMPARE(l[57], QByteArray("504"));    // line 58
    QCOMPARE(l[58], QByteArray(""));
    QCOMPARE(l[59], QByteArray("[Sets]"));
    QCOMPARE(l[60], QByteArray("0"));
    QCOMPARE(l[61], QByteArray("-1"));
    // The set lines follow the file's own order, with Vanguard last.
    QCOMPARE(ConfigFile::setLineBoxNames().size(), 101);
    QCOMPARE(ConfigFile::setLineBoxNames().last(), QStringLiteral("CB_Vanguard"));
    QVERIFY(!ConfigFile::setLineBoxNames().contains(QStringLiteral("CB_Magic__The_Gathering_Commander")));
}

// Writes changed() to a real file and reads it back over a default record, so any field that the
// reader drops or misplaces keeps its default and fails the equality.
void TestConfigFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vellumtrove.ini"));
    const Settings s = changed();
    // write reports failure as a non-empty message, so an empty QString means the file was
    // written.
    QCOMPARE(ConfigFile::write(path, s), QString());
    const ConfigFile::ReadResult r = ConfigFile::read(path, Settings());
    QVERIFY(!r.oldVersion);
    // If the file is flagged damaged, the collected problems are printed with the failure.
    QVERIFY2(!r.damaged, qPrintable(r.problems.join(QLatin1Char('\n'))));
    QVERIFY(r.settings == s);
    // Writing what was read gives the same bytes.
    QCOMPARE(ConfigFile::format(r.settings), ConfigFile::format(s));
}

void TestConfigFile::line28_data()
{
    QTest::addColumn<bool>("illustrator");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("readBack");
    QTest::newRow("box checked") << true << 150 << QByteArray("150") << 150;
    QTest::newRow("box unchecked") << false << 150 << QByteArray("20") << 20;
    QTest::newRow("checked, column at 0") << true << 0 << QByteArray("0") << 20;
}

void TestConfigFile::line28()
{
    QFETCH(bool, illustrator);
    QFETCH(int, width);
    QFETCH(QByteArray, written);
    QFETCH(int, readBack);
    Settings s = changed();
    s.Illustrator = illustrator;
    s.DBColumns[11] = width;
    s.DBColumns[10] = 0;   // a "0" on any other width line stays 0
    const QByteArray bytes = ConfigFile::format(s);
    QCOMPARE(linesOf(bytes)[27], written);
    // parse works on bytes with no file; the default record passed is the one kept for any
    // unusable line.
    const ConfigFile::ReadResult r = ConfigFile::parse(bytes, Settings());
    QVERIFY(!r.damaged);
    QCOMPARE(r.settings.DBColumns[11], readBack);
    QCOMPARE(r.settings.DBColumns[10], 0);
}

// Any spelling of zero would hide the illustrator column, and the next save
// writes it as "0", which then reads differently (found by fuzzing).
void TestConfigFile::line28ZeroWrittenOtherwise_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("00") << QByteArray("00");
    QTest::newRow("-0") << QByteArray("-0");
    QTest::newRow("+0") << QByteArray("+0");
}

void TestConfigFile::line28ZeroWrittenOtherwise()
{
    QFETCH(QByteArray, line);
    QList<QByteArray> l = linesOf(ConfigFile::format(changed()));
    l[27] = line;
    const ConfigFile::ReadResult r = ConfigFile::parse(joined(l), Settings());
    QVERIFY(!r.damaged);
    QCOMPARE(r.settings.DBColumns[11], ConfigFile::IllustratorFallbackWidth);
    QVERIFY(ConfigFile::parse(ConfigFile::format(r.settings), Settings()).settings == r.settings);
}

void TestConfigFile::fontSizeLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("value") << QByteArray("12") << 12 << false;
    QTest::newRow("0 keeps the current size") << QByteArray("0") << 21 << false;
    QTest::newRow("garbage keeps it") << QByteArray("big") << 21 << true;
    QTest::newRow("negative keeps it") << QByteArray("-3") << 21 << true;
    QTest::newRow("smallest the preferences allow") << QByteArray("8") << 8 << false;
    QTest::newRow("largest the preferences allow") << QByteArray("26") << 26 << false;
    QTest::newRow("below the range keeps it") << QByteArray("7") << 21 << true;
    QTest::newRow("above the range keeps it") << QByteArray("27") << 21 << true;
    QTest::newRow("near a million keeps it") << QByteArray("999999") << 21 << true;
}

void TestConfigFile::fontSizeLine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, fontSize);
    QFETCH(bool, damaged);
    QList<QByteArray> l = linesOf(ConfigFile::format(changed()));
    l[7] = line;
    Settings current;
    // The current size 21 differs from the written 23 and from every row's value, so a kept size
    // can be told apart from a read one.
    current.FontSize = 21;
    const ConfigFile::ReadResult r = ConfigFile::parse(joined(l), current);
    QCOMPARE(r.settings.FontSize, fontSize);
    QCOMPARE(r.damaged, damaged);
    if (damaged)
        QVERIFY(r.problems.join(QString()).contains(QStringLiteral("line 8")));
    // The lines around it are not disturbed.
    QCOMPARE(r.settings.FormDecksVisible, true);
    QCOMPARE(r.settings.FotoTop, -40);
}

// The five flag lines use the loosest encoding: only "0" reads as false. "1", "-1", "yes" and even
// an empty line read as true, and none of them marks the file damaged.
void TestConfigFile::flagLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("value");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("-1") << QByteArray("-1") << true;
}

void TestConfigFile::flagLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, value);
    QList<QByteArray> l = linesOf(ConfigFile::format(Settings()));
    for (int i = 2; i <= 6; ++i)   // lines 3 to 7
        l[i] = line;
    const ConfigFile::ReadResult r = ConfigFile::parse(joined(l), Settings());
    QVERIFY(!r.damaged);
    QCOMPARE(r.settings.UseDialog, value);
    QCOMPARE(r.settings.FormFotoVisible, value);
    QCOMPARE(r.settings.FormDBVisible, value);
    QCOMPARE(r.settings.FormCollectieVisible, value);
    QCOMPARE(r.settings.FormDecksVisible, value);
}

// Set lines take true or false in any letter case, and any integer, with nonzero meaning checked.
// Other text, the empty line included, keeps the value in force and is a damaged line. start is
// the value in force and value is the one expected.
void TestConfigFile::setLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("TRUE") << QByteArray("TRUE") << false << true << false;
    QTest::newRow("true") << QByteArray("true") << false << true << false;
    QTest::newRow("TrUe") << QByteArray("TrUe") << false << true << false;
    QTest::newRow("1") << QByteArray("1") << false << true << false;
    QTest::newRow("-1") << QByteArray("-1") << false << true << false;
    QTest::newRow("2") << QByteArray("2") << false << true << false;
    QTest::newRow("0") << QByteArray("0") << true << false << false;
    QTest::newRow("false") << QByteArray("false") << true << false << false;
    QTest::newRow("FALSE") << QByteArray("FALSE") << true << false << false;
    QTest::newRow("garbage keeps checked") << QByteArray("maybe") << true << true << true;
    QTest::newRow("garbage keeps unchecked") << QByteArray("maybe") << false << false << true;
    QTest::newRow("empty keeps") << QByteArray("") << true << true << true;
}

void TestConfigFile::setLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, start);
    QFETCH(bool, value);
    QFETCH(bool, damaged);
    QList<QByteArray> l = linesOf(ConfigFile::format(Settings()));
    // Lines 61, 100 and 161: the first, a middle and the last set line.
    for (int i : {60, 99, 160})
        l[i] = line;
    Settings current;
    for (int i : {0, 39, 100})
        current.Sets[i] = start;
    const ConfigFile::ReadResult r = ConfigFile::parse(joined(l), current);
    QCOMPARE(r.damaged, damaged);
    for (int i : {0, 39, 100})
        QCOMPARE(r.settings.Sets[i], value);
    // The other set lines are read as written.
    QCOMPARE(r.settings.Sets[1], true);
    QCOMPARE(r.settings.Sets[14], false);
    if (damaged) {
        QCOMPARE(r.problems.size(), 3);
        QVERIFY(r.problems[0].contains(QStringLiteral("line 61")));
        QVERIFY(r.problems[2].contains(QStringLiteral("line 161")));
    }
}

// Nothing is read from lines after 58 until the exact "[Sets]" line, so "[Sets] " with its
// trailing space is not taken as the marker, and a "-1" before the marker is not read as set 0.
void TestConfigFile::extraLinesBeforeMarker()
{
    const Settings s = changed();
    QList<QByteArray> l = linesOf(ConfigFile::format(s));
    // Extra lines after line 58, including a "[Sets] " look-alike and a
    // line that would be a set value.
    l.insert(58, "something new");
    // Each insert at index 58 pushes the earlier one down, so the final order is "-1", "[Sets] ",
    // "something new", then the blank line.
    l.insert(58, "[Sets] ");
    l.insert(58, "-1");
    const ConfigFile::ReadResult r = ConfigFile::parse(joined(l), Settings());
    QVERIFY2(!r.damaged, qPrintable(r.problems.join(QLatin1Char('\n'))));
    QVERIFY(r.settings == s);
}

// Only an exact "0.07" first line counts as the current version; "0.06", a trailing space or an
// empty line mark the file as older.
void TestConfigFile::oldVersion_data()
{
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("older version") << QByteArray("0.06");
    QTest::newRow("trailing space") << QByteArray("0.07 ");
    QTest::newRow("empty first line") << QByteArray("");
}

void TestConfigFile::oldVersion()
{
    QFETCH(QByteArray, firstLine);
    QByteArray bytes;
    if (!firstLine.isNull()) {
        QList<QByteArray> l = linesOf(ConfigFile::format(changed()));
        l[0] = firstLine;
        bytes = joined(l);
    }
    const Settings current;
    // An older file applies nothing: the result equals the record in force, and with a default
    // record the sets equal designedSets().
    const ConfigFile::ReadResult r = ConfigFile::parse(bytes, current);
    QVERIFY(r.oldVersion);
    QVERIFY(r.settings == current);
    QCOMPARE(r.settings.Sets, ConfigFile::designedSets());
}

// keepLines truncates the written file, garbageLines overwrites whole lines with non-numeric
// bytes, and dropMarker renames the marker line. problem is a piece of text the joined problems
// must contain.
void TestConfigFile::damaged_data()
{
    QTest::addColumn<int>("keepLines");          // lines kept of the written file (0: all)
    QTest::addColumn<QList<int>>("garbageLines"); // 1-based lines replaced by garbage
    QTest::addColumn<bool>("dropMarker");
    QTest::addColumn<QString>("problem");
    QTest::newRow("ends after line 20") << 20 << QList<int>{} << false << QStringLiteral("ends after line 20");
    QTest::newRow("ends after line 1") << 1 << QList<int>{} << false << QStringLiteral("ends after line 1");
    QTest::newRow("ends in the sets") << 100 << QList<int>{} << false << QStringLiteral("ends after line 100");
    QTest::newRow("no marker") << 0 << QList<int>{} << true << QStringLiteral("[Sets]");
    QTest::newRow("garbage lines") << 0 << QList<int>{12, 14, 40, 50} << false << QStringLiteral("line 14");
}

void TestConfigFile::damaged()
{
    QFETCH(int, keepLines);
    QFETCH(QList<int>, garbageLines);
    QFETCH(bool, dropMarker);
    QFETCH(QString, problem);
    const Settings written = changed();
    QList<QByteArray> l = linesOf(ConfigFile::format(written));
    for (int n : garbageLines)
        l[n - 1] = QByteArray("x\x01\xff garbage");
    if (dropMarker)
        l[59] = "Sets";
    if (keepLines > 0)
        l = l.mid(0, keepLines);
    const Settings current;
    const ConfigFile::ReadResult r = ConfigFile::parse(joined(l), current);
    QVERIFY(!r.oldVersion);
    QVERIFY(r.damaged);
    QVERIFY2(r.problems.join(QLatin1Char('\n')).contains(problem), qPrintable(r.problems.join(QLatin1Char('\n'))));

    // Every usable line is applied, the others keep what was in force.
    auto expect = [&](int line, auto got, auto fromFile, auto kept) {
        const bool usable = (keepLines == 0 || line <= keepLines) && !garbageLines.contains(line)
            && !(dropMarker && line > 60);
        if (usable)
            QCOMPARE(got, fromFile);
        else
            QCOMPARE(got, kept);
    };
    expect(2, r.settings.Thema, written.Thema, current.Thema);
    expect(7, r.settings.FormDecksVisible, written.FormDecksVisible, current.FormDecksVisible);
    expect(12, r.settings.FotoLeft, written.FotoLeft, current.FotoLeft);
    expect(14, r.settings.DBWidth, written.DBWidth, current.DBWidth);
    expect(15, r.settings.DBTop, written.DBTop, current.DBTop);
    expect(40, r.settings.CollectieColumns[6], written.CollectieColumns[6], current.CollectieColumns[6]);
    expect(50, r.settings.DeckColumns[1], written.DeckColumns[1], current.DeckColumns[1]);
    expect(58, r.settings.SideBoardColumns[4], written.SideBoardColumns[4], current.SideBoardColumns[4]);
    expect(61, r.settings.Sets[0], written.Sets[0], current.Sets[0]);
    expect(62, r.settings.Sets[1], written.Sets[1], current.Sets[1]);
    expect(100, r.settings.Sets[39], written.Sets[39], current.Sets[39]);
    expect(101, r.settings.Sets[40], written.Sets[40], current.Sets[40]);
    expect(161, r.settings.Sets[100], written.Sets[100], current.Sets[100]);
}

// Files of ours that cannot be read line by line are damaged, not "for an
// older version": nothing is applied and the user hears why.
void TestConfigFile::wholeFileDamaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("empty");
    // Turning every '\n' into '\r' leaves the whole file as one line, so it cannot be read line by
    // line, and the problem must mention line feeds.
    QByteArray cr = ConfigFile::format(changed());
    cr.replace('\n', '\r');
    QTest::newRow("carriage returns only") << cr << QStringLiteral("line feeds");
}

void TestConfigFile::wholeFileDamaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const Settings current;
    const ConfigFile::ReadResult r = ConfigFile::parse(bytes, current);
    QVERIFY(!r.oldVersion);
    QVERIFY(r.damaged);
    QVERIFY2(r.problems.join(QLatin1Char('\n')).contains(problem), qPrintable(r.problems.join(QLatin1Char('\n'))));
    // Unlike damaged lines, whole-file damage applies nothing: the record in force comes back as
    // it was.
    QVERIFY(r.settings == current);
}

// Numbers that parse but no screen can show (they would make the program
// allocate gigabytes, or put a window nowhere) are damaged lines: the value
// in force stays, the other lines still apply.
void TestConfigFile::implausibleNumbers_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("accepted");
    // The rows put the limit between 32767, which is accepted, and 40000, which is rejected;
    // -32767 is accepted for a left position, while the 32-bit extremes are rejected on every line
    // tried.
    QTest::newRow("height 2147483647") << 13 << QByteArray("2147483647") << false;
    QTest::newRow("width 40000") << 14 << QByteArray("40000") << false;
    QTest::newRow("width 32767") << 14 << QByteArray("32767") << true;
    QTest::newRow("top 99999") << 11 << QByteArray("99999") << false;
    QTest::newRow("left -2147483648") << 16 << QByteArray("-2147483648") << false;
    QTest::newRow("left -32767") << 16 << QByteArray("-32767") << true;
    QTest::newRow("column width 2147483647") << 17 << QByteArray("2147483647") << false;
    QTest::newRow("illustrator width 2147483647") << 28 << QByteArray("2147483647") << false;
    QTest::newRow("decks height 1000000") << 45 << QByteArray("1000000") << false;
}

void TestConfigFile::implausibleNumbers()
{
    QFETCH(int, line);
    QFETCH(QByteArray, value);
    QFETCH(bool, accepted);
    const Settings written = changed();
    QList<QByteArray> l = linesOf(ConfigFile::format(written));
    l[line - 1] = value;
    const Settings current;
    const ConfigFile::ReadResult r = ConfigFile::parse(joined(l), current);
    QCOMPARE(r.damaged, !accepted);
    if (!accepted)
        QVERIFY2(r.problems.join(QLatin1Char('\n')).contains(QStringLiteral("line %1:").arg(line)),
                 qPrintable(r.problems.join(QLatin1Char('\n'))));
    // Maps each line number used in the rows to the field that line fills.
    auto valueOf = [](const Settings &s, int line) {
        switch (line) {
        case 11: return s.FotoTop;
        case 13: return s.DBHeight;
        case 14: return s.DBWidth;
        case 16: return s.DBLeft;
        case 17: return s.DBColumns[0];
        case 28: return s.DBColumns[11];
        case 45: return s.DecksHeight;
        }
        return -1;
    };
    QCOMPARE(valueOf(r.settings, line), accepted ? value.toInt() : valueOf(current, line));
    // The neighbouring lines are still read.
    QCOMPARE(r.settings.Thema, written.Thema);
    QCOMPARE(r.settings.DecksWidth, written.DecksWidth);
}

// A line ending in the middle of a UTF-8 sequence is not valid UTF-8: text
// falls back to Latin-1 as any other such line does, and a number line is
// damaged rather than read without its last byte.
void TestConfigFile::lineCutInsideCharacter_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("dbHeight");
    QTest::addColumn<bool>("damaged");
    // A theme line that is not valid UTF-8 is read byte by byte as Latin-1, so a lone 0xe9 and a
    // trailing 0xc3 each become one character, while a complete two-byte sequence decodes to one
    // character.
    QTest::newRow("theme cut in a character") << 2 << QByteArray("Caf\xe9") << QStringLiteral("Caf\u00e9") << 333 << false;
    QTest::newRow("theme ending in a lead byte") << 2 << QByteArray("Caf\xc3") << QStringLiteral("Caf\u00c3") << 333 << false;
    QTest::newRow("whole UTF-8 theme") << 2 << QByteArray("Caf\xc3\xa9") << QStringLiteral("Caf\u00e9") << 333 << false;
    QTest::newRow("number with a cut character") << 13 << QByteArray("777\xc3") << QStringLiteral("Blue Velvet")
                                                << ConfigFile::Settings().DBHeight << true;
}

void TestConfigFile::lineCutInsideCharacter()
{
    QFETCH(int, line);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, theme);
    QFETCH(int, dbHeight);
    QFETCH(bool, damaged);
    QList<QByteArray> l = linesOf(ConfigFile::format(changed()));
    l[line - 1] = bytes;
    const ConfigFile::ReadResult r = ConfigFile::parse(joined(l), Settings());
    QCOMPARE(r.settings.Thema, theme);
    QCOMPARE(r.settings.DBHeight, dbHeight);
    QCOMPARE(r.damaged, damaged);
    QCOMPARE(r.settings.DBWidth, 777);   // the next line is read as usual
}

// A settings file that is a pipe or a device would block the start or never
// end: it is reported, and the settings in force are kept.
void TestConfigFile::notAPlainFile()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("vellumtrove.ini"));
    // Creates a named pipe through the shell's mkfifo, so this test needs a system where that
    // command exists.
    QCOMPARE(::system(qPrintable(QStringLiteral("mkfifo '%1'").arg(fifo))), 0);
    const Settings current = changed();
    // A pipe with no writer and the endless /dev/zero must both come back as damaged, with the
    // record in force unchanged and at least one problem reported.
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        const ConfigFile::ReadResult r = ConfigFile::read(path, current);
        QVERIFY(r.damaged);
        QVERIFY(r.settings == current);
        QVERIFY(!r.problems.isEmpty());
    }
}

void TestConfigFile::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("parent is a file") << QStringLiteral("parent-file");
    QTest::newRow("target is a folder") << QStringLiteral("target-folder");
}

// Two ways a write can fail to reach its path: a regular file stands where the folder should be,
// or a folder already occupies the target path. write must return a message and leave what was
// there untouched.
void TestConfigFile::failedWriteKeepsOldFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path;
    QByteArray before;
    if (kind == QLatin1String("parent-file")) {
        const QString parent = dir.filePath(QStringLiteral("notafolder"));
        QFile f(parent);
        QVERIFY(f.open(QIODevice::WriteOnly));
        before = "an old file in the way\n";
        f.write(before);
        f.close();
        path = parent + QStringLiteral("/vellumtrove.ini");
    } else {
        path = dir.filePath(QStringLiteral("vellumtrove.ini"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    }
    const QString error = ConfigFile::write(path, changed());
    QVERIFY(!error.isEmpty());
    if (kind == QLatin1String("parent-file")) {
        QFile f(dir.filePath(QStringLiteral("notafolder")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    } else {
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
    }
    // Nothing was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
    // Reading a folder is a damaged file, not a crash.
    if (kind == QLatin1String("target-folder")) {
        const ConfigFile::ReadResult r = ConfigFile::read(path, Settings());
        // Reading a folder may be reported either as damaged or as an older version; the test only
        // requires that one of the two flags is set.
        QVERIFY(r.damaged || r.oldVersion);
    }
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
