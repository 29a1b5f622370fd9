// The set file reader: value cutting, rules text, entities, colours, layout.

#include "carddb/card.h"
#include "carddb/setfile.h"
#include "carddb/setlist.h"

#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs each private slot as a test. A slot with a _data partner runs once per row that
// partner adds, and QFETCH pulls that row's columns by name.
class TestSetFile : public QObject {
    Q_OBJECT
private slots:
    void valueRule_data();
    void valueRule();
    void oracleRule_data();
    void oracleRule();
    void entities_data();
    void entities();
    void color_data();
    void color();
    void artistLineOptional();
    void lineEnds_data();
    void lineEnds();
    void noCardBlock();
    void cardCutShortByEndOfFile();
    void entitiesOnlyInNameEditionText();
    void setListForms();
    void missingFilesAreSkipped();
    void damagedInput_data();
    void damagedInput();
    void damagedCostLine();
    void onlyPlainFilesOfSaneSize();
    void consecutiveCardsOwnValues();
    void countingAgreesWithReading_data();
    void countingAgreesWithReading();
};

// Rows pin how a value is cut from a line. Everything up to and including the opening tag is
// dropped. Blanks after the closing tag go. With no closing tag, the value runs to the end of the
// line. Bytes such as UTF-8 pass through unchanged.
void TestSetFile::valueRule_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("plain id") << QByteArray("<id>12345</id>") << QByteArray("<id>") << QByteArray("12345");
    QTest::newRow("blanks around tags") << QByteArray("    <name>Sample Drake</name>   ") << QByteArray("<name>")
                                        << QByteArray("Sample Drake");
    QTest::newRow("text before tag dropped") << QByteArray("xx<cost>{1}{U}</cost>") << QByteArray("<cost>")
                                             << QByteArray("{1}{U}");
    QTest::newRow("empty value") << QByteArray("<power></power>") << QByteArray("<power>") << QByteArray("");
    // A missing tag still eats tag length - 1 characters.
    QTest::newRow("tag missing") << QByteArray("abcdefgh") << QByteArray("<id>") << QByteArray("defgh");
    QTest::newRow("closing tag elsewhere") << QByteArray("<type>Creature - Elf") << QByteArray("<type>")
                                           << QByteArray("Creature - Elf");
    QTest::newRow("one character") << QByteArray("<power>*</power>") << QByteArray("<power>") << QByteArray("*");
    QTest::newRow("utf8 kept") << QByteArray("<name>S\xc3\xa9" "ance</name>") << QByteArray("<name>")
                               << QByteArray("S\xc3\xa9" "ance");
}

void TestSetFile::valueRule()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, value);
    // valueRule is called directly on bytes, with no file or card around it.
    QCOMPARE(SetFile::valueRule(line, tag), value);
}

// Rows for oracle text. "&lt;br&gt;" becomes a carriage return, italic tags become spaces, and a
// one-character value comes back empty while two characters are kept.
void TestSetFile::oracleRule_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("two lines") << QByteArray("  <oracleText>Flying&lt;br&gt;Vigilance</oracleText>")
                               << QStringLiteral("Flying\rVigilance");
    QTest::newRow("closing tag on another line") << QByteArray("<oracleText>Draw a card.")
                                                 << QStringLiteral("Draw a card.");
    QTest::newRow("one character becomes empty") << QByteArray("<oracleText>.</oracleText>") << QString();
    QTest::newRow("two characters kept") << QByteArray("<oracleText>Hi</oracleText>") << QStringLiteral("Hi");
    QTest::newRow("empty") << QByteArray("<oracleText></oracleText>") << QString();
    QTest::newRow("italic reminder") << QByteArray("<oracleText>&lt;i&gt;Shh&lt;/i&gt;</oracleText>")
                                     << QStringLiteral(" Shh ");
}

void TestSetFile::oracleRule()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    // The oracle line is placed inside a whole card so it is read in its usual position. The price
    // line after it checks that the line following the oracle text is still read as the price.
    QByteArray file = "<mc>\n<id>1</id>\n<name>N</name>\n<cost></cost>\n<type>Instant</type>\n<power></power>\n"
                      "<toughness></toughness>\n<edition>Alliances</edition>\n<rarity>Common</rarity>\n";
    file += line + "\n<dbprice>0.10</dbprice>\n</mc>\n";
    CardTable t;
    TKaart k;
    // readBytes returns the number of cards read, and the table is indexed from 1.
    QCOMPARE(SetFile::readBytes(file, t, k), 1);
    QCOMPARE(t.at(1).OracleText, text);
    QCOMPARE(t.at(1).DbPrice, QStringLiteral("0.10"));
}

// Only "&apos;", "&quot;", the break and the italic tags are replaced. "&amp;" is left as it is.
void TestSetFile::entities_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("apostrophe") << QByteArray("Urza&apos;s Saga") << QByteArray("Urza's Saga");
    QTest::newRow("quote") << QByteArray("Time Spiral &quot;Timeshifted&quot;")
                           << QByteArray("Time Spiral \"Timeshifted\"");
    QTest::newRow("break") << QByteArray("a&lt;br&gt;b") << QByteArray("a\rb");
    QTest::newRow("amp stays") << QByteArray("R&amp;D") << QByteArray("R&amp;D");
    // Replacements run one after the other, in a fixed order: a break is
    // replaced before the italics, so "&lt;br&gt;" inside does not survive.
    QTest::newRow("order") << QByteArray("&lt;i&gt;x&lt;br&gt;y&lt;/i&gt;") << QByteArray(" x\ry ");
    // The input holds no "&apos;" as written, and because "&amp;" is never replaced, no "&apos;"
    // forms afterwards.
    QTest::newRow("nested leftovers not rescanned") << QByteArray("&amp;apos;") << QByteArray("&amp;apos;");
}

void TestSetFile::entities()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(SetFile::RemoveXMLtags(in), out);
}

// Colour comes from the upper-case colour letters in the cost, including those inside hybrid and
// phyrexian symbols. Digits, X and lower-case letters add nothing. Worked: "{2}{W}{U}" gives W and
// U, joined in the fixed order as "White/Blue".
void TestSetFile::color_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("color");
    QTest::newRow("white blue") << "{2}{W}{U}" << "White/Blue";
    QTest::newRow("hybrid") << "{B/R}" << "Black/Red";
    QTest::newRow("generic") << "{1}" << "";
    QTest::newRow("x") << "{X}" << "";
    QTest::newRow("two-generic hybrid") << "{2/W}" << "White";
    QTest::newRow("phyrexian") << "{WP}" << "White";
    QTest::newRow("all five in fixed order") << "{U}{G}{R}{B}{W}" << "White/Black/Red/Green/Blue";
    QTest::newRow("lower case ignored") << "{w}" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSetFile::color()
{
    QFETCH(QString, cost);
    QFETCH(QString, color);
    // Blank lines stand where power, toughness and rarity would go, and there is no closing tag.
    // Only Color is checked, so only the cost line matters here.
    QByteArray file = "<mc>\n<id>7</id>\n<name>N</name>\n<cost>" + cost.toUtf8()
        + "</cost>\n<type>T</type>\n\n\n<edition>E</edition>\n\n<oracleText></oracleText>\n<dbprice>1</dbprice>\n";
    CardTable t;
    TKaart k;
    SetFile::readBytes(file, t, k);
    QCOMPARE(t.at(1).Color, color);
}

// The first card has an artist line and the second has none. Both prices must still land in
// DbPrice.
void TestSetFile::artistLineOptional()
{
    const QByteArray file =
        "<set>\n"
        "<mc>\n<id>1</id>\n<name>A</name>\n<cost>{G}</cost>\n<type>Creature - Elf</type>\n<power>1</power>\n"
        "<toughness>1</toughness>\n<edition>Alliances</edition>\n<rarity>Common</rarity>\n"
        "<oracleText>Text one</oracleText>\n<artist>Ann O&apos;Ray</artist>\n<dbprice>0.50</dbprice>\n</mc>\n"
        "<mc>\n<id>2</id>\n<name>B</name>\n<cost>{R}</cost>\n<type>Instant</type>\n<power></power>\n"
        "<toughness></toughness>\n<edition>Alliances</edition>\n<rarity>Rare</rarity>\n"
        "<oracleText>Text two</oracleText>\n<dbprice>2.00</dbprice>\n</mc>\n</set>\n";
    CardTable t;
    TKaart k;
    QCOMPARE(SetFile::readBytes(file, t, k), 2);
    QCOMPARE(t.at(1).Artist, QStringLiteral("Ann O&apos;Ray"));   // no entity replacement for artists
    QCOMPARE(t.at(1).DbPrice, QStringLiteral("0.50"));
    QCOMPARE(t.at(2).Artist, QString());
    QCOMPARE(t.at(2).DbPrice, QStringLiteral("2.00"));
    QCOMPARE(t.at(2).Rarity, QStringLiteral("Rare"));
    // A card read from a file starts with a count of 0.
    QCOMPARE(t.at(1).Count, 0);
    QCOMPARE(k.Id, QStringLiteral("2"));   // the current card keeps the last one read
}

// Each row joins the same lines with a different line end.
void TestSetFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("CRLF") << QByteArray("\r\n");
}

void TestSetFile::lineEnds()
{
    QFETCH(QByteArray, eol);
    // The declaration line before the first block is passed over. The second block stops after its
    // name, with no closing tag and no final line end, and is still counted.
    QList<QByteArray> lines = {"<?xml?>", "<mc>", "<id>10</id>", "<name>N</name>", "<cost>{1}</cost>",
                               "<type>Artifact</type>", "<power></power>", "<toughness></toughness>",
                               "<edition>Mirage</edition>", "<rarity>Common</rarity>",
                               "<oracleText>Tap: add one.</oracleText>", "<dbprice>0.1</dbprice>", "</mc>",
                               "<mc>", "<id>11</id>", "<name>M</name>"};
    CardTable t;
    TKaart k;
    QCOMPARE(SetFile::readBytes(lines.join(eol), t, k), 2);
    // With CR or CRLF endings no stray carriage return may be left on a value, so these
    // comparisons catch a line that was split badly.
    QCOMPARE(t.at(1).Edition, QStringLiteral("Mirage"));
    QCOMPARE(t.at(1).OracleText, QStringLiteral("Tap: add one."));
    QCOMPARE(t.at(2).Id, QStringLiteral("11"));
}

// Input with no card block yields no cards, leaves the table empty and leaves the current card as
// the caller set it.
void TestSetFile::noCardBlock()
{
    CardTable t;
    TKaart k;
    k.Id = QStringLiteral("keep");
    QCOMPARE(SetFile::readBytes("<?xml version=\"1.0\"?>\n<cards>\n</cards>\n", t, k), 0);
    QCOMPARE(t.count(), 0);
    QCOMPARE(k.Id, QStringLiteral("keep"));
}

void TestSetFile::cardCutShortByEndOfFile()
{
    CardTable t;
    TKaart k;
    // The cost has no closing tag and no line end, so its value runs to the end of the input. The
    // card still counts as one.
    QCOMPARE(SetFile::readBytes("<mc>\n<id>5</id>\n<name>Half Card</name>\n<cost>{B}", t, k), 1);
    QCOMPARE(t.at(1).Name, QStringLiteral("Half Card"));
    QCOMPARE(t.at(1).Cost, QStringLiteral("{B}"));
    // The colour is still derived from the cost that was read. Fields after it stay empty.
    QCOMPARE(t.at(1).Color, QStringLiteral("Black"));
    QCOMPARE(t.at(1).CardType, QString());
    QCOMPARE(t.at(1).DbPrice, QString());
}

// Entities are replaced in name, edition and oracle text only. The type keeps its raw "&apos;".
void TestSetFile::entitiesOnlyInNameEditionText()
{
    const QByteArray file = "<mc>\n<id>3</id>\n<name>Sage&apos;s Ward</name>\n<cost>{W}</cost>\n"
                            "<type>Enchantment&apos;</type>\n<power></power>\n<toughness></toughness>\n"
                            "<edition>Urza&apos;s Saga</edition>\n<rarity>Common</rarity>\n"
                            "<oracleText>It&apos;s fine.</oracleText>\n<dbprice>0.1</dbprice>\n";
    CardTable t;
    TKaart k;
    SetFile::readBytes(file, t, k);
    QCOMPARE(t.at(1).Name, QStringLiteral("Sage's Ward"));
    QCOMPARE(t.at(1).Edition, QStringLiteral("Urza's Saga"));
    // The replaced edition matches the set list's display form at index 65, whose file form is
    // "Urza_s_Saga".
    QCOMPARE(SetList::indexOfDisplayForm(t.at(1).Edition), 65);
    QCOMPARE(t.at(1).OracleText, QStringLiteral("It's fine."));
    QCOMPARE(t.at(1).CardType, QStringLiteral("Enchantment&apos;"));
}

// The set list holds 102 sets, with a file form and a check box name for each. The check box names
// are not the file forms with a prefix: index 0 is "CB_Alpha", and index 61 drops the trailing
// underscore.
void TestSetFile::setListForms()
{
    QCOMPARE(SetList::count(), 102);
    const QStringList &f = SetList::fileForms();
    QCOMPARE(f.at(0), QStringLiteral("Limited_Edition_Alpha"));
    QCOMPARE(f.at(50), QStringLiteral("Ravnica__City_of_Guilds"));
    QCOMPARE(f.at(61), QStringLiteral("Time_Spiral__Timeshifted_"));
    QCOMPARE(f.at(65), QStringLiteral("Urza_s_Saga"));
    QCOMPARE(f.at(96), QStringLiteral("Duel_Decks__Phyrexia_vs__the_Coalition"));
    QCOMPARE(f.at(101), QStringLiteral("Magic__The_Gathering_Commander"));
    QCOMPARE(SetList::checkBoxName(61), QStringLiteral("CB_Time_Spiral__Timeshifted"));
    QCOMPARE(SetList::checkBoxName(27), QStringLiteral("CB_Fallen_Empires"));
    QCOMPARE(SetList::checkBoxName(0), QStringLiteral("CB_Alpha"));
    // All 102 file forms differ, since the set built from them keeps 102 members.
    QCOMPARE(QSet<QString>(f.begin(), f.end()).size(), 102);
}

// The reader looks for each set's file in set-list order, skips sets with no file, and appends
// their cards to one table.
void TestSetFile::missingFilesAreSkipped()
{
    QTemporaryDir dir;
    auto write = [&](const QString &name, const QByteArray &b) {
        QFile out(dir.path() + QLatin1Char('/') + name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(b);
    };
    // Written out of order: the reader still follows the set list.
    write(QStringLiteral("Mirage.xml"), "<mc>\n<id>2</id>\n<name>B</name>\n\n\n\n\n<edition>Mirage</edition>\n");
    write(QStringLiteral("Limited_Edition_Alpha.xml"),
          "<mc>\n<id>1</id>\n<name>A</name>\n\n\n\n\n<edition>Limited Edition Alpha</edition>\n");
    write(QStringLiteral("Alliances.xml"), "<cards></cards>\n");
    CardTable t;
    TKaart k;
    QStringList progress;
    const auto entries = SetFile::readCatalogue(dir.path(), t, k, [&](const QString &f) { progress << f; });
    // Progress is reported only for files that exist, in set-list order: Alpha first, then
    // Alliances, which has no cards, then Mirage.
    QCOMPARE(progress, QStringList({"Limited_Edition_Alpha", "Alliances", "Mirage"}));
    QCOMPARE(t.count(), 2);
    // Alpha's card comes first in the table although Mirage.xml was written first.
    QCOMPARE(t.at(1).Id, QStringLiteral("1"));
    QCOMPARE(t.at(2).Id, QStringLiteral("2"));
    // One entry for each file found, so entries[1] is Alliances.
    QCOMPARE(entries.size(), size_t(3));
    QCOMPARE(entries[1].result.lastEdition, QString());   // a file without cards names no set
}

// Each row gives bytes, the card count expected and, where set, the first card's name.
void TestSetFile::damagedInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("firstName");
    QByteArray garbage;
    // The bytes come from the loop index alone, so they are the same on every run.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) % 256);
    // Each "<mc>" that happens to occur in the garbage starts a card, so the expected count is the
    // number of times it occurs.
    QTest::newRow("binary garbage") << garbage << int(garbage.count("<mc>")) << QString();
    QTest::newRow("block marker on the last line") << QByteArray("<x>\n<mc>") << 1 << QString();
    // A name of 1 MiB is read whole. No length limit is applied to names.
    QTest::newRow("huge name line") << (QByteArray("<mc>\n<id>1</id>\n<name>") + QByteArray(1 << 20, 'a')
                                        + "</name>\n")
                                    << 1 << QString(1 << 20, QLatin1Char('a'));
    // The explicit length of 33 keeps the NUL byte: 5 bytes for "<mc>\n", 11 for the id line and
    // 17 for the name line.
    QTest::newRow("nul bytes inside") << QByteArray("<mc>\n<id>1</id>\n<name>A\0B</name>\n", 33) << 1
                                      << QString::fromLatin1("A\0B", 3);
    // Each of the two invalid bytes becomes one replacement character.
    QTest::newRow("invalid utf-8") << QByteArray("<mc>\n<id>1</id>\n<name>\xff\xfe</name>\n") << 1
                                   << QString(2, QChar::ReplacementCharacter);
    QTest::newRow("tags only, no values") << QByteArray("<mc>\n<\n>\n<<\n>>\n&\n&lt;\n") << 1 << QString();
}

void TestSetFile::damagedInput()
{
    QFETCH(QByteArray, data);
    QFETCH(int, cards);
    QFETCH(QString, firstName);
    CardTable t;
    TKaart k;
    QCOMPARE(SetFile::readBytes(data, t, k), cards);
    QCOMPARE(t.count(), cards);
    // Rows with a null name skip the name check. Only the count is compared there.
    if (cards > 0 && !firstName.isNull())
        QCOMPARE(t.at(1).Name, firstName);
}

// A cost longer than MaxCostLength is dropped along with its colour. The rest of the card is read,
// and the line is reported.
void TestSetFile::damagedCostLine()
{
    const QByteArray card = "<mc>\n<id>1</id>\n<name>A</name>\n<cost>%1</cost>\n<type>Instant</type>\n"
                            "<power></power>\n<toughness></toughness>\n<edition>Mirage</edition>\n"
                            "<rarity>Common</rarity>\n<oracleText>Draw.</oracleText>\n<dbprice>0</dbprice>\n";
    // The "{W}" lies past the limit, so it must not colour the card either.
    const QByteArray longCost = QByteArray(SetFile::MaxCostLength + 1, '}') + "{W}";
    CardTable t;
    TKaart k;
    QList<int> damaged;
    // Worked: each card is 11 lines, so the second card's cost line is 11 + 4 = 15. Line numbers
    // count from 1 across the whole input.
    QCOMPARE(SetFile::readBytes(QByteArray(card).replace("%1", "{G}") + QByteArray(card).replace("%1", longCost), t, k,
                                &damaged),
             2);
    QCOMPARE(t.at(1).Cost, QStringLiteral("{G}"));
    QCOMPARE(t.at(2).Cost, QString());
    QCOMPARE(t.at(2).Color, QString());
    QCOMPARE(t.at(2).CardType, QStringLiteral("Instant"));   // the rest of the card is read as usual
    QCOMPARE(damaged, QList<int>{15});

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Mirage.xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(card).replace("%1", longCost));
    f.close();
    // The table already holds the two cards from above. r.cards counts only this file's one card.
    const SetFile::ReadResult r = SetFile::readFile(f.fileName(), t, k);
    QVERIFY(r.ok);
    QCOMPARE(r.cards, 1);
    // The warning names the file and uses the line number within that file, here 4.
    QVERIFY2(r.warning.contains(QStringLiteral("Mirage.xml")) && r.warning.contains(QStringLiteral("line 4")),
             qPrintable(r.warning));
}

// A set file that is a link to an endless device, a pipe or absurdly large
// is refused with its name instead of being read until memory runs out or
// blocking the start.
void TestSetFile::onlyPlainFilesOfSaneSize()
{
    QTemporaryDir dir;
    const QString zero = dir.filePath(QStringLiteral("Mirage.xml"));
    // A link to /dev/zero would never reach end of file.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString fifo = dir.filePath(QStringLiteral("Visions.xml"));
    // The fifo is made through the shell's mkfifo, which needs a POSIX system.
    QCOMPARE(::system(qPrintable(QStringLiteral("mkfifo '%1'").arg(fifo))), 0);
    const QString big = dir.filePath(QStringLiteral("Alliances.xml"));
    QFile b(big);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("<mc>\n<id>1</id>\n");
    // The file is made one byte larger than MaxFileSize.
    QVERIFY(b.resize(SetFile::MaxFileSize + 1));   // sparse: costs no disk
    b.close();
    // Opening the fifo for a plain read would block with no writer, so readFile has to refuse it
    // before reading it.
    for (const QString &path : {zero, fifo, big}) {
        CardTable t;
        TKaart k;
        const SetFile::ReadResult r = SetFile::readFile(path, t, k);
        // The file counts as found but not read. The error names it and no card is added.
        QVERIFY(r.found);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QFileInfo(path).fileName()), qPrintable(r.error));
        QCOMPARE(t.count(), 0);
    }
}

namespace {

// Builds one complete card block with a closing tag. The artist line is written only when artist
// is true.
QByteArray cardBlock(int id, const QByteArray &name, const QByteArray &edition, const QByteArray &cost = "{1}",
                     bool artist = true)
{
    return "<mc>\n<id>" + QByteArray::number(id) + "</id>\n<name>" + name + "</name>\n<cost>" + cost
         + "</cost>\n<type>Artifact</type>\n<power></power>\n<toughness></toughness>\n<edition>" + edition
         + "</edition>\n<rarity>Common</rarity>\n<oracleText>Tap: draw.</oracleText>\n"
         + (artist ? QByteArray("<artist>Quill</artist>\n") : QByteArray()) + "<dbprice>0.25</dbprice>\n</mc>\n";
}

using Files = QMap<QString, QByteArray>;

} // namespace

// Each card gets its own values even where the card before had a value of
// the same length (raw or after its entities are replaced).
void TestSetFile::consecutiveCardsOwnValues()
{
    QByteArray file;
    // Both entities are six characters, so the raw editions have equal lengths, and after
    // replacement both become one character.
    const QList<QByteArray> editions = {"Urza&apos;s Saga", "Urza&quot;s Saga", "Urza&quot;s Saga", "Urza&apos;s Saga"};
    // "<power>2</power>x</power>" is cut by the value rule into a value of its
    // own ("2</power>"), not a slice of the line.
    const QList<QByteArray> powers = {"1", "2</power>x", "2</power>x", "*"};
    const QStringList cut = {"1", "2</power>", "2</power>", "*"};
    // Toughness takes the power values in reverse order (card i gets powers[3 - i]).
    const QStringList toughness = {"*", "2</toughness>", "2</toughness>", "1"};
    for (int i = 0; i < 4; ++i)
        file += "<mc>\n<id>" + QByteArray::number(i + 1) + "</id>\n<name>Same&apos;</name>\n<cost>{1}</cost>\n"
              + "<type>Creature</type>\n<power>" + powers[i] + "</power>\n<toughness>" + powers[3 - i]
              + "</toughness>\n<edition>" + editions[i] + "</edition>\n<rarity>" + QByteArray(i % 2 ? "Rare" : "Land")
              + "</rarity>\n<oracleText>It&apos;s &quot;ok&quot;.</oracleText>\n<dbprice>1</dbprice>\n";
    CardTable t;
    TKaart k;
    QCOMPARE(SetFile::readBytes(file, t, k), 4);
    const QStringList wanted = {"Urza's Saga", "Urza\"s Saga", "Urza\"s Saga", "Urza's Saga"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(t.at(i + 1).Edition, wanted[i]);
        QCOMPARE(t.at(i + 1).Power, cut[i]);
        QCOMPARE(t.at(i + 1).Toughness, toughness[i]);
        QCOMPARE(t.at(i + 1).Rarity, QString::fromLatin1(i % 2 ? "Rare" : "Land"));
        QCOMPARE(t.at(i + 1).OracleText, QStringLiteral("It's \"ok\"."));
    }
}

// Each row maps a file form (the file name without ".xml") to that file's contents.
void TestSetFile::countingAgreesWithReading_data()
{
    QTest::addColumn<Files>("files");
    const QByteArray alpha = "Limited Edition Alpha";
    QByteArray many;
    for (int i = 0; i < 60; ++i)
        many += cardBlock(100 + i, "Card " + QByteArray::number(i), alpha, "{" + QByteArray::number(i % 9) + "}", i % 2);
    QTest::newRow("cards with and without artist, entities")
        << Files{{"Limited_Edition_Alpha", many},
                 {"Urza_s_Saga", cardBlock(1, "Sage&apos;s Ward", "Urza&apos;s Saga")}};
    // A large file first, then smaller ones: each is read on its own bytes
    // only, never on what is left of the one before.
    QByteArray cut = cardBlock(7, "Half", "Mirage");
    // The block is cut just before its type line, leaving a card without its later fields or a
    // closing tag.
    cut.truncate(cut.indexOf("<type>"));
    QTest::newRow("a smaller file after a larger, cut short")
        << Files{{"Limited_Edition_Alpha", many}, {"Mirage", cut}, {"Visions", "<cards>\n</cards>\n"}};
    QTest::newRow("damaged cost")
        << Files{{"Mirage", cardBlock(1, "A", "Mirage") + cardBlock(2, "B", "Mirage", QByteArray(SetFile::MaxCostLength + 5, '}'))}};
    QByteArray crlf = cardBlock(3, "C", "Alliances") + cardBlock(4, "D", "Alliances", "{U}", false);
    crlf.replace("\n", "\r\n");
    QByteArray mixed = cardBlock(5, "E", "Visions");
    // Only the line after the type ends in a lone CR. All other lines keep LF.
    mixed.replace("<type>Artifact</type>\n", "<type>Artifact</type>\r");
    QTest::newRow("CR LF, lone CR") << Files{{"Alliances", crlf}, {"Visions", mixed + cardBlock(6, "F", "Visions")}};
    // A file named for no set in the list is still listed. Its display form comes from its cards'
    // last edition after entity replacement.
    QTest::newRow("a set beyond the program's, named by its cards")
        << Files{{"Mirage", cardBlock(1, "A", "Mirage")},
                 {"Sample_Expansion", cardBlock(900, "New", "Sample Expansion") + cardBlock(901, "Newer", "Sample &quot;Expansion&quot;")}};
    // Contents starting with "@link " ask for a link to the named path instead of a written file.
    QTest::newRow("a set file that is no plain file")
        << Files{{"Mirage", QByteArray("@link /dev/zero")}, {"Visions", cardBlock(6, "F", "Visions")}};
}

// Listing a catalogue's sets walks the files without building cards: it must
// tell exactly what reading them tells, and reading a whole catalogue must
// give the cards that reading each file on its own gives.
void TestSetFile::countingAgreesWithReading()
{
    QFETCH(Files, files);
    QTemporaryDir dir;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = dir.filePath(it.key() + QStringLiteral(".xml"));
        if (it.value().startsWith("@link ")) {
            // mid(6) drops the "@link " prefix, leaving the link target.
            QVERIFY(QFile::link(QString::fromUtf8(it.value().mid(6)), path));
            continue;
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
    CardTable table;
    TKaart current;
    // Both walk the same folder. Only readCatalogue builds cards.
    const auto read = SetFile::readCatalogue(dir.path(), table, current);
    const auto counted = SetFile::countCatalogue(dir.path());
    QCOMPARE(counted.size(), read.size());
    // One entry per file written, including unknown sets and the link.
    QCOMPARE(read.size(), size_t(files.size()));
    CardTable oneByOne;
    for (size_t i = 0; i < read.size(); ++i) {
        const SetFile::CatalogueEntry &r = read[i];
        const SetFile::CatalogueEntry &c = counted[i];
        QCOMPARE(c.fileForm, r.fileForm);
        QCOMPARE(c.displayForm, r.displayForm);
        QCOMPARE(c.result.found, r.result.found);
        QCOMPARE(c.result.ok, r.result.ok);
        QCOMPARE(c.result.error, r.result.error);
        QCOMPARE(c.result.warning, r.result.warning);
        QCOMPARE(c.result.cards, r.result.cards);
        QCOMPARE(c.result.lastEdition, r.result.lastEdition);
        TKaart k;
        // Each file is read again on its own into a second table, in the same order, so indices in
        // the two tables line up.
        const SetFile::ReadResult alone = SetFile::readFile(dir.filePath(r.fileForm + QStringLiteral(".xml")), oneByOne, k);
        QCOMPARE(alone.cards, r.result.cards);
        QCOMPARE(alone.warning, r.result.warning);
    }
    QCOMPARE(table.count(), oneByOne.count());
    for (int i = 1; i <= table.count(); ++i)
        QVERIFY2(table.at(i) == oneByOne.at(i), qPrintable(table.at(i).Id));
    if (files.contains(QStringLiteral("Sample_Expansion")))
        QCOMPARE(read.back().displayForm, QStringLiteral("Sample \"Expansion\""));
    // Names are found after reading as before (their index is built on first use).
    if (table.count() > 0)
        QCOMPARE(table.lastWithName(table.at(table.count()).Name), table.count());
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSetFile)
#include "tst_setfile.moc"
