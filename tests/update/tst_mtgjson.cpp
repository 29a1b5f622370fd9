// Importing MTGJSON card data into set files: the conversion of each field,
// the set name mapping, skipped cards, damaged files writing nothing,
// importing again over set files, and what the set file reader reads back.

#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/setfile.h"
#include "carddb/setfilewriter.h"
#include "carddb/setlist.h"
#include "update/mtgjsonimport.h"
#include "update/mtgjsonsets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// A card object of the data, in the data's own form.
QByteArray card(const QByteArray &id, const QByteArray &name, const QByteArray &cost, const QByteArray &type,
                const QByteArray &extra = {})
{
    // Builds one card object as JSON text. The fixed keys come first and `extra` is appended after
    // them, so an `extra` key such as "rarity", "text", "layout" or "artist" appears twice in the
    // object. The rows below expect the later value to win: the "mythic rarity" row expects
    // "Mythic Rare" although the fixed part says "common".
    QByteArray c = "{\"name\": \"" + name + "\", \"type\": \"" + type + "\", \"rarity\": \"common\", "
                   "\"artist\": \"Ex Ample\", \"text\": \"Sample text.\", \"layout\": \"normal\"";
    // An empty cost leaves out the "manaCost" key altogether, as the land rows need; such a card
    // reads back with an empty colour.
    if (!cost.isEmpty())
        c += ", \"manaCost\": \"" + cost + "\"";
    // An empty id gives an empty "identifiers" object, which makes a card without a multiverse id.
    // The import skips such a card and counts it in the report.
    c += ", \"identifiers\": {" + (id.isEmpty() ? QByteArray() : "\"multiverseId\": \"" + id + "\"") + "}";
    if (!extra.isEmpty())
        c += ", " + extra;
    return c + "}";
}

// Builds one set object around already built card texts. `baseSetSize` is fixed whatever the
// number of cards passed in.
QByteArray set(const QByteArray &code, const QByteArray &name, const QList<QByteArray> &cards,
               const QByteArray &extra = {})
{
    QByteArray s = "{\"baseSetSize\": 3, \"code\": \"" + code + "\", \"name\": \"" + name
                   + "\", \"type\": \"expansion\", \"cards\": [";
    // Cards are joined with ",\n", and the first one is preceded by a newline. An empty list gives
    // "cards": [], a set with nothing to import.
    for (int i = 0; i < cards.size(); ++i)
        s += (i ? ",\n" : "\n") + cards[i];
    // The exact text "\"tokens\": []" is what oneSetFileAndNestedData replaces by string search.
    // Changing the spacing here would make that replace silently do nothing.
    s += "], \"tokens\": []";
    if (!extra.isEmpty())
        s += ", " + extra;
    return s + "}";
}

// The AllPrintings form: every set below "data" under its code.
QByteArray allPrintings(const QList<QPair<QByteArray, QByteArray>> &sets)
{
    // Wraps sets in the AllPrintings shape: a fixed meta object, then "data" mapping each key to
    // its set object. The key is passed separately from the set's own "code" field.
    QByteArray d = "{\"meta\": {\"date\": \"2026-01-01\", \"version\": \"5.2.2\"}, \"data\": {";
    // Sets are written in list order, and several tests depend on the import meeting them in
    // exactly this order.
    for (int i = 0; i < sets.size(); ++i)
        d += (i ? ",\n\"" : "\n\"") + sets[i].first + "\": " + sets[i].second;
    return d + "}}";
}

// The per-set form: "data" is the set itself.
QByteArray oneSetFile(const QByteArray &setObject)
{
    // The per-set shape differs only in that "data" holds the set object directly, with no code
    // keys.
    return "{\"meta\": {\"date\": \"2026-01-01\", \"version\": \"5.2.2\"}, \"data\": " + setObject + "}";
}

// Writes a fixture into the temporary folder and returns its path. Writing the same name twice
// overwrites it, which the repeated imports in one test rely on.
QString writeJson(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString p = dir.filePath(name);
    QFile f(p);
    // A short write counts as a failure as well. qFatal stops the whole test run, not just the
    // current test.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return p;
}

// Returns "<missing>" when the path cannot be opened, for example for a folder placed where a file
// is expected. A vanished file then compares unequal to any real content instead of equal to empty
// bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Name and content hash of every file below `dir`.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // Hidden and system files are listed too, so an extra leftover file of any kind changes the
    // map. QDir::Files leaves out folders, so the blocking folders of failedWriteReplacesNothing
    // are not part of a snapshot.
    QMap<QString, QByteArray> m;
    // Names are keyed without the folder, and each content is reduced to its SHA-1. Two snapshots
    // are equal only when the same files exist with the same bytes.
    for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        m.insert(n, QCryptographicHash::hash(readAll(dir + QLatin1Char('/') + n), QCryptographicHash::Sha1));
    return m;
}

// A data root in a temporary folder, and imports of data into it.
struct ImportRoot {
    // Members are initialised in declaration order: `root` reads `dir` and `db` reads `root`.
    // Moving `dir` below them would build the paths from a temporary folder that does not exist
    // yet.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("root"));
    QString db = root + QStringLiteral("/MagicDB");
    // Only the root is created here. MagicDB is left for the import to create, and commandLine
    // shows that an import into a root that does not exist fails.
    ImportRoot() { QDir().mkpath(root); }
    MtgJson::Report import(const QByteArray &json)
    {
        // Every import writes the same d.json, overwriting the previous data, then imports that
        // one file into `root`.
        return MtgJson::importFiles({writeJson(dir, QStringLiteral("d.json"), json)}, root);
    }
};

// Reads one set file, named by its file form (underscores instead of spaces), and returns its
// rows. The second output argument is passed only because readFile takes it and is then discarded.
std::vector<TKaart> readSet(const QString &root, const QString &fileForm)
{
    CardTable t;
    TKaart k;
    SetFile::readFile(root + QStringLiteral("/MagicDB/") + fileForm + QStringLiteral(".xml"), t, k);
    // Iterating the table yields only the card rows; a one-card file gives a vector of size 1.
    // Elsewhere the same rows are reached by index starting at 1.
    return std::vector<TKaart>(t.begin(), t.end());
}

QString field(const TKaart &k, const QString &name)
{
    // Maps a column name to a pointer to a QString member of TKaart. The data rows of
    // fieldConversion name only keys that appear in this table.
    static const QHash<QString, QString TKaart::*> f = {
        {QStringLiteral("Id"), &TKaart::Id},           {QStringLiteral("Name"), &TKaart::Name},
        {QStringLiteral("Cost"), &TKaart::Cost},       {QStringLiteral("CardType"), &TKaart::CardType},
        {QStringLiteral("Power"), &TKaart::Power},     {QStringLiteral("Toughness"), &TKaart::Toughness},
        {QStringLiteral("Edition"), &TKaart::Edition}, {QStringLiteral("Rarity"), &TKaart::Rarity},
        {QStringLiteral("OracleText"), &TKaart::OracleText}, {QStringLiteral("Artist"), &TKaart::Artist},
        {QStringLiteral("Color"), &TKaart::Color},     {QStringLiteral("DbPrice"), &TKaart::DbPrice},
    };
    // Reads the chosen member from the card through the pointer-to-member.
    return k.*(f.value(name));
}

} // namespace

// Qt Test runs the private slots as test functions in declaration order. A slot ending in _data
// supplies the rows on which its namesake runs once per row.
class TestMtgJson : public QObject {
    Q_OBJECT
private slots:
    void fieldConversion_data();
    void fieldConversion();
    void setMapping_data();
    void setMapping();
    // Checks that the mapping table stays parallel to the program's set list and that no code or
    // name is ambiguous.
    void mappingTableFollowsSetList();
    void newUserImport();
    void oneSetFileAndNestedData();
    void damagedFileWritesNothing_data();
    // Imports whose input is damaged must leave the set folder exactly as it was.
    void damagedFileWritesNothing();
    void importAgainOverSetFiles();
    void setsInPartsAndGivenAgain();
    void failedWriteReplacesNothing_data();
    // Imports where one output file cannot be written must put none of the outputs in place.
    void failedWriteReplacesNothing();
    void setsBeyondTheProgramsOwn();
    void cardIndex();
    void indexKeepsEarlierImports();
    void setRenamedByTheData();
    void nothingToImport_data();
    void nothingToImport();
    void everyEditionReadsBack();
    void roundTrip();
    void commandLine();
};

// Each row gives a card's JSON, the TKaart column to check and the value expected after importing
// it and reading the set file back.
void TestMtgJson::fieldConversion_data()
{
    QTest::addColumn<QByteArray>("cardJson");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("expected");

    const QByteArray bear = card("900001", "Sample Bear", "{1}{G}", "Creature \\u2014 Bear",
                                 "\"power\": \"2\", \"toughness\": \"2\"");
    QTest::newRow("id from identifiers") << bear << "Id" << "900001";
    QTest::newRow("name") << bear << "Name" << "Sample Bear";
    QTest::newRow("long dash of the type line")
        << bear << "CardType" << "Creature - Bear";
    QTest::newRow("power") << bear << "Power" << "2";
    // Edition holds the program's display form of the set, found through the set mapping, rather
    // than the data's own set name. Here the two are the same.
    QTest::newRow("edition is the program's name")
        << bear << "Edition" << "Limited Edition Alpha";
    // The colour comes from the mana symbols: "{1}{G}" has one coloured symbol, so the card reads
    // back as "Green".
    QTest::newRow("colour from the cost") << bear << "Color" << "Green";
    QTest::newRow("no price in the data") << bear << "DbPrice" << "";
    // Values with stars are kept verbatim: toughness "1+*" comes back unchanged.
    QTest::newRow("star power") << card("5", "N", "{G}", "Creature", "\"power\": \"*\", \"toughness\": \"1+*\"")
                                << "Toughness" << "1+*";
    // The duplicate "layout" key overrides "normal" with "split", and the row takes the face's own
    // name "Heat" instead of the joint "Heat // Frost".
    QTest::newRow("split face named by its own name")
        << card("900002", "Heat // Frost", "{1}{R}", "Instant", "\"faceName\": \"Heat\", \"layout\": \"split\"")
        << "Name" << "Heat";
    // Only the Phyrexian symbol changes form: "{W/P}" becomes "{WP}". The hybrid "{W/U}" keeps its
    // slash, so "{2}{W/P}{W/U}" becomes "{2}{WP}{W/U}".
    QTest::newRow("phyrexian symbol in the program's code")
        << card("7", "Zealot", "{2}{W/P}{W/U}", "Creature") << "Cost" << "{2}{WP}{W/U}";
    // Two Phyrexian black symbols give the single colour "Black"; a repeated colour is not listed
    // twice.
    QTest::newRow("phyrexian cost gives its colour")
        << card("7", "Zealot", "{B/P}{B/P}", "Creature") << "Color" << "Black";
    QTest::newRow("hybrid and two-or-colour kept")
        << card("8", "Hybrid", "{2/G}{R/G}{X}", "Sorcery") << "Cost" << "{2/G}{R/G}{X}";
    // The colours of "{W/U}{B/R}" come back as White, Black, Red, Blue, not in the order they
    // appear in the cost. The colour list therefore follows an order of its own.
    QTest::newRow("hybrid colours") << card("8", "Hybrid", "{W/U}{B/R}", "Sorcery") << "Color"
                                    << "White/Black/Red/Blue";
    // Symbols the conversion does not know are passed through as written.
    QTest::newRow("unknown symbols kept") << card("9", "Odd", "{C}{HW}{11}", "Artifact") << "Cost"
                                          << "{C}{HW}{11}";
    QTest::newRow("land without cost") << card("10", "Waste", "", "Land") << "Color" << "";
    QTest::newRow("mythic rarity")
        << card("11", "Big", "{5}", "Artifact", "\"rarity\": \"mythic\"") << "Rarity" << "Mythic Rare";
    QTest::newRow("uncommon rarity")
        << card("11", "Mid", "{5}", "Artifact", "\"rarity\": \"uncommon\"") << "Rarity" << "Uncommon";
    QTest::newRow("special rarity")
        << card("11", "Odd", "{5}", "Artifact", "\"rarity\": \"special\"") << "Rarity" << "Special";
    // Both supertypes Basic and Snow, with type Land, give the rarity "Basic Land" although the
    // card's own rarity is "common".
    QTest::newRow("basic snow land")
        << card("12", "Snow-Covered Forest", "", "Basic Snow Land \\u2014 Forest",
                "\"supertypes\": [\"Basic\", \"Snow\"], \"types\": [\"Land\"]")
        << "Rarity" << "Basic Land";
    // Without the Basic supertype a land keeps its own rarity, here "rare" giving "Rare".
    QTest::newRow("non-basic land keeps its rarity")
        << card("13", "Grove", "", "Land", "\"supertypes\": [], \"types\": [\"Land\"], \"rarity\": \"rare\"")
        << "Rarity" << "Rare";
    // A JSON line break in the rules text reads back as a carriage return, since a set file line
    // cannot hold a raw newline.
    QTest::newRow("line breaks of the rules text")
        << card("14", "T", "{G}", "Creature", "\"text\": \"Trample\\nWhen it enters, draw.\"")
        << "OracleText" << "Trample\rWhen it enters, draw.";
    QTest::newRow("quotes and apostrophes in the rules text")
        << card("15", "T", "{G}", "Instant", "\"text\": \"Sample's \\\"word\\\" & more\"") << "OracleText"
        << "Sample's \"word\" & more";
    QTest::newRow("apostrophe and quotes in the name")
        << card("16", "Sage's \\\"Ward\\\"", "{W}", "Instant") << "Name" << "Sage's \"Ward\"";
    // The long dash and the minus sign U+2212 pass through unchanged; only the line break becomes
    // a carriage return.
    QTest::newRow("long dash and minus sign in the text")
        << card("17", "T", "{G}", "Instant", "\"text\": \"Kicker\\u2014{1}\\n\\u22122: Draw.\"") << "OracleText"
        << QString::fromUtf8("Kicker\u2014{1}\r\u22122: Draw.");
    // "<" and ">" read back as the single angle quotation marks U+2039 and U+203A, so that rules
    // text cannot close the tag-like line that holds it.
    QTest::newRow("angle brackets cannot end the value")
        << card("18", "T", "{G}", "Instant", "\"text\": \"Power <3 and >1.\"") << "OracleText"
        << QString::fromUtf8("Power \u20393 and \u203A1.");
    // This row pins down that a rules text of a single character reads back as an empty string.
    QTest::newRow("one character text reads back empty")
        << card("19", "T", "{G}", "Instant", "\"text\": \".\"") << "OracleText" << "";
    // In a name a line break becomes a single blank, unlike rules text, where it becomes a
    // carriage return.
    QTest::newRow("line break in a name becomes a blank")
        << card("20", "Two\\nLines", "{G}", "Instant") << "Name" << "Two Lines";
    QTest::newRow("artist with quotes and apostrophe")
        << card("21", "T", "{G}", "Instant", "\"artist\": \"Sam \\\"Q\\\" O'Ple\"") << "Artist"
        << "Sam \"Q\" O'Ple";
    // A bare card with no artist, text, layout or cost keys still imports, and its Artist column
    // stays empty.
    QTest::newRow("no artist") << QByteArray("{\"name\": \"T\", \"type\": \"Instant\", \"rarity\": \"common\", "
                                             "\"identifiers\": {\"multiverseId\": \"22\"}}")
                               << "Artist" << "";
    // The older card form puts the multiverse id at the top level as a JSON number rather than a
    // string inside "identifiers". It still becomes the Id "23".
    QTest::newRow("older files: the id as a number")
        << QByteArray("{\"name\": \"T\", \"type\": \"Instant\", \"rarity\": \"common\", \"multiverseId\": 23}")
        << "Id" << "23";
}

// Each row imports a per-set file holding a single LEA card into an empty root, then reads back
// the Alpha set file and compares the chosen column.
void TestMtgJson::fieldConversion()
{
    QFETCH(QByteArray, cardJson);
    QFETCH(QString, fieldName);
    QFETCH(QString, expected);
    // A fresh temporary folder per row means no row ever sees the set or index files of another
    // row.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("root")));
    const QString json = writeJson(dir, QStringLiteral("LEA.json"),
                                   oneSetFile(set("LEA", "Limited Edition Alpha", {cardJson})));
    const MtgJson::Report r = MtgJson::importFiles({json}, dir.filePath(QStringLiteral("root")));
    QVERIFY2(r.ok, qPrintable(r.error));
    const auto cards = readSet(dir.filePath(QStringLiteral("root")), QStringLiteral("Limited_Edition_Alpha"));
    // Exactly one row is expected. A card that was skipped or split into extra rows would fail
    // here before the field comparison.
    QCOMPARE(int(cards.size()), 1);
    QCOMPARE(field(cards.front(), fieldName), expected);
}

// Each row gives the data's set code and name and the program display form they should map to. An
// empty expected value means no program set.
void TestMtgJson::setMapping_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same code and name") << "LEA" << "Limited Edition Alpha" << "Limited Edition Alpha";
    // The code 6ED maps to the program's own name for that set, "Classic Sixth Edition".
    QTest::newRow("renamed set, by code") << "6ED" << "Sixth Edition" << "Classic Sixth Edition";
    // An unknown code still maps when the data's set name is known to the table.
    QTest::newRow("renamed set, by name") << "X6E" << "Sixth Edition" << "Classic Sixth Edition";
    QTest::newRow("timeshifted") << "TSB" << "Time Spiral Timeshifted" << "Time Spiral \"Timeshifted\"";
    QTest::newRow("commander") << "CMD" << "Commander 2011" << "Magic: The Gathering-Commander";
    // Codes match without regard to case.
    QTest::newRow("code in lower case") << "con" << "Conflux" << "Conflux";
    QTest::newRow("file-safe code") << "CON_" << "Conflux" << "Conflux";
    // When code and name point to different program sets, the code wins: "ARN" with the name
    // "Alliances" maps to Arabian Nights.
    QTest::newRow("code decides over the name") << "ARN" << "Alliances" << "Arabian Nights";
    QTest::newRow("unknown set") << "XSM" << "Sample Expansion" << "";
    // Sharing a word such as "Commander" with a known name is not enough; only whole known codes
    // or names map.
    QTest::newRow("a later set sharing a word") << "CM2" << "Commander Anthology Volume II" << "";
}

// programIndex gives an index into SetList::displayForms(), or a negative value when nothing
// matches.
void TestMtgJson::setMapping()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const int i = MtgJsonSets::programIndex(code, name);
    // A negative index is turned into an empty string, so the "unknown set" rows compare against
    // "".
    QCOMPARE(i < 0 ? QString() : SetList::displayForms().at(i), expected);
}

// The mapping table must have one row per program set, in the same order as SetList, so a row
// index doubles as a set-list index.
void TestMtgJson::mappingTableFollowsSetList()
{
    const auto &rows = MtgJsonSets::table();
    QCOMPARE(int(rows.size()), SetList::count());
    QSet<QString> codes;
    QSet<QString> names;
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].displayForm, SetList::displayForms().at(i));
        for (const QString &c : rows[i].codes) {
            // No code may appear in two rows; a duplicate would make the lookup by code ambiguous.
            QVERIFY2(!codes.contains(c), qPrintable(c));
            codes.insert(c);
            // Each code alone, with an empty name, must find its own row.
            QCOMPARE(MtgJsonSets::programIndex(c, QString()), i);
        }
        // The display form itself counts as one of a row's names, so it must also be unique across
        // the table and resolve by name alone.
        const QStringList allNames = QStringList(rows[i].names) << rows[i].displayForm;
        for (const QString &n : allNames) {
            QVERIFY2(!names.contains(n), qPrintable(n));
            names.insert(n);
            QCOMPARE(MtgJsonSets::programIndex(QString(), n), i);
        }
    }
}

// The new user's file: a few sets, split cards, Phyrexian and hybrid costs,
// a card without multiverse id, a set the program does not know.
void TestMtgJson::newUserImport()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    // The data meets XSM first, then 6ED, then LEA. Cards with an id: XSM 1, 6ED 1, LEA 3 (both
    // faces of Heat // Frost share 900002, plus the Zealot). Cards without one: XSM 1, LEA 1.
    const QByteArray json = allPrintings({
        {"XSM", set("XSM", "Sample Expansion", {card("900100", "Unknown Set Card", "{1}", "Artifact"),
                                                card("", "Unknown Set Online Card", "{1}", "Artifact")})},
        {"6ED", set("6ED", "Sixth Edition", {card("900200", "Sample Bear", "{1}{G}", "Creature \\u2014 Bear")})},
        {"LEA", set("LEA", "Limited Edition Alpha",
                    {card("900002", "Heat // Frost", "{1}{R}", "Instant", "\"faceName\": \"Heat\"")
                         ,
                     card("900002", "Heat // Frost", "{1}{U}", "Instant", "\"faceName\": \"Frost\"")
                         ,
                     card("", "Online-Only Sample", "{3}", "Artifact"),
                     card("900003", "Sample Zealot", "{2}{W/P}{W/U}", "Creature \\u2014 Human Cleric")})},
    });
    const QString path = writeJson(dir, QStringLiteral("AllPrintings.json"), json);
    // The progress callback receives a file name, the bytes read so far and the total. The total
    // must always be the full fixture size, and the last call must report all of it.
    QList<qint64> progress;
    const MtgJson::Report r = MtgJson::importFiles({path}, root, [&](const QString &, qint64 done, qint64 total) {
        progress << done;
        QCOMPARE(total, qint64(json.size()));
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    // 1 + 1 + 3 = 5 rows written, and the two cards with empty identifiers are counted as skipped.
    QCOMPARE(r.cardsWritten, 5);
    QCOMPARE(r.skippedNoId, 2);
    // Written sets come in the program's set-list order, then the others, not in the data's order
    // where XSM came first.
    QCOMPARE(r.written, QStringList({QStringLiteral("Limited Edition Alpha"), QStringLiteral("Classic Sixth Edition"),
                                     QStringLiteral("Sample Expansion")}));
    // Only the set the program does not know is reported as added; the two mapped sets are not.
    QCOMPARE(r.added, QStringList{QStringLiteral("Sample Expansion")});
    // Missing counts the program's sets this data did not hold: all of them but LEA and 6ED.
    QCOMPARE(r.missing.size(), SetList::count() - 2);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), qint64(json.size()));
    // MagicDB holds exactly three set files and three index files after the import; any leftover
    // temporary file would fail this.
    QCOMPARE(QDir(root + QStringLiteral("/MagicDB")).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("Classic_Sixth_Edition.xml"), QStringLiteral("Limited_Edition_Alpha.xml"),
                          QStringLiteral("Sample_Expansion.xml"), QStringLiteral("legality.idx"),
                          QStringLiteral("printings.idx"), QStringLiteral("sets.idx")}));

    // Read as the program reads at start: set-list order, faces as rows.
    CardTable table;
    TKaart current;
    // readCatalogue reads the whole folder as the program does at start.
    SetFile::readCatalogue(root + QStringLiteral("/MagicDB"), table, current);
    QStringList rows;
    for (const TKaart &k : table)
        rows << QStringList{k.Id, k.Name, k.Cost, k.Color, k.Edition}.join(QLatin1Char('|'));
    // Split faces are separate rows in data order. XSM's card shows an empty colour because "{1}"
    // has no coloured symbol. Sets follow the program's list, with the set beyond it last.
    QCOMPARE(rows, QStringList({
                       QStringLiteral("900002|Heat|{1}{R}|Red|Limited Edition Alpha"),
                       QStringLiteral("900002|Frost|{1}{U}|Blue|Limited Edition Alpha"),
                       QStringLiteral("900003|Sample Zealot|{2}{WP}{W/U}|White/Blue|Limited Edition Alpha"),
                       QStringLiteral("900200|Sample Bear|{1}{G}|Green|Classic Sixth Edition"),
                       QStringLiteral("900100|Unknown Set Card|{1}||Sample Expansion"),
                   }));
    // describe turns the report into human-readable lines; the first one sums up cards and set
    // files.
    const QStringList lines = MtgJson::describe(r);
    QVERIFY(lines.first().startsWith(QStringLiteral("Imported 5 cards into 3 set files.")));
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Skipped 2 cards without a multiverse id.")));
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Sets beyond the program's own (1): Sample Expansion")));
}

// A file of one set, whose booster sheets, tokens and foreign printings hold
// names, "cards" and multiverse ids of their own: only the cards count.
void TestMtgJson::oneSetFileAndNestedData()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    // The foreign printing carries a name, text and multiverse ids both as a number and inside
    // "identifiers". None of these may become a card or overwrite the card's id 7001.
    const QByteArray foreign =
        "\"foreignData\": [{\"language\": \"German\", \"name\": \"Probe\", \"text\": \"Fremd\", "
        "\"multiverseId\": 5555, \"identifiers\": {\"multiverseId\": \"5556\"}}], "
        "\"rulings\": [{\"date\": \"2004-10-04\", \"text\": \"A ruling.\"}], \"types\": [\"Instant\"]";
    // A booster sheet holds a "cards" object of its own and a sealed product has a "name"; the
    // reader must not mistake either for the set's cards.
    const QByteArray extra =
        "\"booster\": {\"default\": {\"sheets\": {\"common\": {\"cards\": {\"uuid-1\": 1}}}}}, "
        "\"sealedProduct\": [{\"name\": \"Box\", \"identifiers\": {}}], "
        "\"translations\": {\"German\": \"Probe\"}";
    QByteArray s = set("LEB", "Limited Edition Beta", {card("7001", "Sample Bolt", "{R}", "Instant", foreign)}, extra);
    // Puts a token with its own id into "tokens". Only the "cards" array counts, so id 7002 must
    // not appear in the set file.
    s.replace("\"tokens\": []", "\"tokens\": [" + card("7002", "Token", "", "Token Creature") + "]");
    const QString path = writeJson(dir, QStringLiteral("LEB.json"), oneSetFile(s));
    const MtgJson::Report r = MtgJson::importFiles({path}, root);
    QVERIFY2(r.ok, qPrintable(r.error));
    // An empty added list shows that LEB mapped to one of the program's sets.
    QVERIFY(r.added.isEmpty());
    const auto cards = readSet(root, QStringLiteral("Limited_Edition_Beta"));
    QCOMPARE(int(cards.size()), 1);
    QCOMPARE(cards.front().Id, QStringLiteral("7001"));
    QCOMPARE(cards.front().Name, QStringLiteral("Sample Bolt"));
    // The English rules text is kept, not the foreign printing's text.
    QCOMPARE(cards.front().OracleText, QStringLiteral("Sample text."));
}

// Each row is a broken input and a fragment the error message must contain.
void TestMtgJson::damagedFileWritesNothing_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("message");
    const QByteArray good = allPrintings({{"LEA", set("LEA", "Limited Edition Alpha",
                                                      {card("1", "New Card", "{W}", "Instant"),
                                                       card("2", "Other Card", "{U}", "Instant")})}});
    // Cutting 200 bytes past "New Card" ends the data in the middle of a card; the message reports
    // a byte position.
    QTest::newRow("cut after the first card") << good.left(good.indexOf("New Card") + 200) << "at byte";
    // indexOf points at the "O", so the data ends three characters into the string "Other Card".
    QTest::newRow("cut inside a string") << good.left(good.indexOf("Other Card") + 3) << "ends too early";
    QTest::newRow("last brace missing") << good.left(good.size() - 1) << "ends too early";
    // An empty file fails at its very first byte.
    QTest::newRow("empty file") << QByteArray() << "at byte 0";
    // A stray word after a string value is a syntax error at a known position.
    QTest::newRow("garbage in the middle")
        << QByteArray(good).replace("\"Other Card\"", "\"Other Card\" oops") << "at byte";
    // The bytes 0xff 0xfe are not valid UTF-8 inside a string value.
    QTest::newRow("invalid UTF-8")
        << QByteArray(good).replace("Other Card", "Other \xff\xfe Card") << "at byte";
    // A million unclosed "[" with no end; the expected message is the one for input that ends too
    // early.
    QTest::newRow("nested a million levels deep")
        << "{\"data\": {\"LEA\": {\"cards\": [" + QByteArray(1000000, '[') << "ends too early";
    // Well-formed JSON without a "data" object is rejected as not MTGJSON card data.
    QTest::newRow("no data object") << QByteArray("{\"meta\": {}, \"cards\": []}") << "no MTGJSON card data";
    QTest::newRow("an array") << QByteArray("[1, 2, 3]") << "no MTGJSON card data";
}

// A set file exists before the import, and the batch holds a good file followed by a damaged one.
// The whole batch must fail without touching the folder.
void TestMtgJson::damagedFileWritesNothing()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root + QStringLiteral("/MagicDB"));
    QFile old(root + QStringLiteral("/MagicDB/Limited_Edition_Alpha.xml"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("<mc>\n<id>1</id>\n<name>Old Card</name>\n");
    old.close();
    const auto before = snapshot(root + QStringLiteral("/MagicDB"));

    // A good file of another set first: it must not be written either.
    const QString first = writeJson(dir, QStringLiteral("LEB.json"),
                                    oneSetFile(set("LEB", "Limited Edition Beta", {card("3", "B", "{B}", "Instant")})));
    const QString bad = writeJson(dir, QStringLiteral("AllPrintings.json"), damaged);
    // The good LEB file is read first. The later failure must still keep its set from being
    // written.
    const MtgJson::Report r = MtgJson::importFiles({first, bad}, root);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
    // The error must name the damaged file, so the user can tell which of several inputs is at
    // fault.
    QVERIFY2(r.error.contains(QStringLiteral("AllPrintings.json")), qPrintable(r.error));
    QVERIFY(r.written.isEmpty());
    // Same names and same hashes: no index file was created, no set file was changed, no file was
    // added.
    QCOMPARE(snapshot(root + QStringLiteral("/MagicDB")), before);
}

void TestMtgJson::importAgainOverSetFiles()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString db = root + QStringLiteral("/MagicDB");
    QDir().mkpath(db);
    // A hand-written file of a set that neither import mentions; it must survive both imports byte
    // for byte.
    const QByteArray mirage = "<mc>\n<id>44</id>\n<name>Kept</name>\n";
    QFile m(db + QStringLiteral("/Mirage.xml"));
    QVERIFY(m.open(QIODevice::WriteOnly));
    m.write(mirage);
    m.close();

    // Each run overwrites AllPrintings.json with Alpha and Beta holding the given cards, then
    // imports it into the same root.
    auto run = [&](const QList<QByteArray> &alpha, const QList<QByteArray> &beta) {
        const QString p = writeJson(dir, QStringLiteral("AllPrintings.json"),
                                    allPrintings({{"LEA", set("LEA", "Limited Edition Alpha", alpha)},
                                                  {"LEB", set("LEB", "Limited Edition Beta", beta)}}));
        return MtgJson::importFiles({p}, root);
    };
    MtgJson::Report r = run({card("1", "First", "{W}", "Instant"), card("2", "Second", "{W}", "Instant")},
                            {card("3", "Beta Card", "{B}", "Instant")});
    QVERIFY2(r.ok, qPrintable(r.error));
    // Beta's bytes after the first run, compared again once the second run has found no card with
    // an id in Beta.
    const QByteArray betaBefore = readAll(db + QStringLiteral("/Limited_Edition_Beta.xml"));

    // Again, with Alpha changed and Beta holding only cards without an id.
    r = run({card("1", "First Renamed", "{W}", "Instant")}, {card("", "Online Only", "{B}", "Instant")});
    QVERIFY2(r.ok, qPrintable(r.error));
    // Only Alpha is rewritten. Beta has no card with an id, so it is listed as without cards and
    // its earlier file stays as it was.
    QCOMPARE(r.written, QStringList{QStringLiteral("Limited Edition Alpha")});
    QCOMPARE(r.withoutCards, QStringList{QStringLiteral("Limited Edition Beta")});
    const auto alpha = readSet(root, QStringLiteral("Limited_Edition_Alpha"));
    // The second import replaces Alpha's file as a whole: the dropped card "Second" is gone, not
    // merged in.
    QCOMPARE(int(alpha.size()), 1);
    QCOMPARE(alpha.front().Name, QStringLiteral("First Renamed"));
    QCOMPARE(readAll(db + QStringLiteral("/Limited_Edition_Beta.xml")), betaBefore);
    QCOMPARE(readAll(db + QStringLiteral("/Mirage.xml")), mirage);
    // Hidden files are listed too, so temporary files left behind by either run would fail here.
    QCOMPARE(QDir(db).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({QStringLiteral("Limited_Edition_Alpha.xml"), QStringLiteral("Limited_Edition_Beta.xml"),
                          QStringLiteral("Mirage.xml"), QStringLiteral("legality.idx"), QStringLiteral("printings.idx"),
                          QStringLiteral("sets.idx")}));
}

// Two sets of the data that make one of the program's sets go into one file,
// in the order met, under their joint count; a set given again (here in a
// second file) replaces what was read of it before. The lines of every set
// wait on the disk while the files are read, so these are the cases where a
// set's lines must be found again among others.
void TestMtgJson::setsInPartsAndGivenAgain()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    // CON and CON_ both map to Conflux, with XSM between them in the data. LEA appears here and
    // again in the second file given to the same import.
    const QString all = writeJson(
        dir, QStringLiteral("AllPrintings.json"),
        allPrintings({{"LEA", set("LEA", "Limited Edition Alpha", {card("1", "Old Alpha Card", "{W}", "Instant")})},
                      {"CON", set("CON", "Conflux", {card("11", "First Part", "{R}", "Instant"),
                                                     card("12", "First Part Too", "{R}", "Instant")})},
                      {"XSM", set("XSM", "Sample Expansion", {card("21", "Between", "{G}", "Instant")})},
                      {"CON_", set("CON_", "Conflux", {card("13", "Second Part", "{U}", "Instant")})}}));
    const QString again = writeJson(
        dir, QStringLiteral("LEA.json"),
        oneSetFile(set("LEA", "Limited Edition Alpha", {card("2", "New Alpha Card", "{W}", "Instant"),
                                                        card("3", "Another Alpha Card", "{W}", "Instant")})));
    // The order of the two files matters: the later LEA replaces the one read from the first file.
    const MtgJson::Report r = MtgJson::importFiles({all, again}, root);
    QVERIFY2(r.ok, qPrintable(r.error));
    // A set met twice is reported as its code and name.
    QCOMPARE(r.repeated, QStringList{QStringLiteral("LEA Limited Edition Alpha")});
    // 6 = Conflux 3 + the second LEA's 2 + XSM 1. The old Alpha card read first is not counted.
    QCOMPARE(r.cardsWritten, 6);

    auto names = [&](const QString &fileForm) {
        QStringList l;
        for (const TKaart &k : readSet(root, fileForm))
            l << k.Id + QLatin1Char(' ') + k.Name + QLatin1Char(' ') + k.Edition;
        return l;
    };
    // Both parts end up in one file in the order met: CON's two cards, then CON_'s one.
    QCOMPARE(names(QStringLiteral("Conflux")),
             QStringList({QStringLiteral("11 First Part Conflux"), QStringLiteral("12 First Part Too Conflux"),
                          QStringLiteral("13 Second Part Conflux")}));
    QCOMPARE(names(QStringLiteral("Limited_Edition_Alpha")),
             QStringList({QStringLiteral("2 New Alpha Card Limited Edition Alpha"),
                          QStringLiteral("3 Another Alpha Card Limited Edition Alpha")}));
    QCOMPARE(names(QStringLiteral("Sample_Expansion")), QStringList{QStringLiteral("21 Between Sample Expansion")});
    const QString db = root + QStringLiteral("/MagicDB/");
    // The file's card count is the joint count of both parts, 3.
    QVERIFY(readAll(db + QStringLiteral("Conflux.xml")).contains("<card_count>3</card_count>"));
    QVERIFY(readAll(db + QStringLiteral("Limited_Edition_Alpha.xml")).contains("<card_count>2</card_count>"));
    // Each file ends as a set file ends: nothing of another set after it.
    QVERIFY(readAll(db + QStringLiteral("Conflux.xml")).endsWith(SetFileWriter::setFileTail()));

    // The printings follow the files: the program's sets in their order,
    // then the others; nothing of the set read first and given again.
    QList<QByteArray> lines = readAll(db + QLatin1String(CardFacts::PrintingsFile)).split('\n');
    lines.removeFirst();
    lines.removeAll(QByteArray());
    QStringList printed;
    for (const QByteArray &l : lines)
        printed << QString::fromUtf8(l.left(l.indexOf('\t') + 1)).trimmed() + QLatin1Char(' ')
                       + QString::fromUtf8(l.split('\t').value(2));
    // LEA comes first as the first program set, then Conflux with CON before CON_, then XSM beyond
    // the program's sets.
    QCOMPARE(printed, QStringList({QStringLiteral("2 LEA"), QStringLiteral("3 LEA"), QStringLiteral("11 CON"),
                                   QStringLiteral("12 CON"), QStringLiteral("13 CON_"), QStringLiteral("21 XSM")}));
    // One printing per row written: the same 6.
    QCOMPARE(r.printings, 6);
}

// One file that cannot be written, a set file or an index file: the others
// already written whole are not put in place either.
void TestMtgJson::failedWriteReplacesNothing_data()
{
    // Each row names a file in MagicDB whose place is taken by a folder, so writing that one file
    // fails.
    QTest::addColumn<QString>("blocked");
    QTest::newRow("a set file") << "Limited_Edition_Beta.xml";
    QTest::newRow("a set file beyond the program's") << "Sample_Expansion.xml";
    QTest::newRow("the set index") << "sets.idx";
    QTest::newRow("the printings") << "printings.idx";
}

void TestMtgJson::failedWriteReplacesNothing()
{
    QFETCH(QString, blocked);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString db = root + QStringLiteral("/MagicDB");
    // A folder with the file's name makes that single write fail while every other file can be
    // written.
    QDir().mkpath(db + QLatin1Char('/') + blocked);   // a folder where the file goes
    QFile old(db + QStringLiteral("/Limited_Edition_Alpha.xml"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("<mc>\n<id>1</id>\n<name>Old Card</name>\n");
    old.close();
    // The snapshot holds only Alpha's old file; the folder is not listed.
    const auto before = snapshot(db);
    const QString p = writeJson(dir, QStringLiteral("AllPrintings.json"),
                                allPrintings({{"LEA", set("LEA", "Limited Edition Alpha", {card("1", "A", "{W}", "Instant")})},
                                              {"LEB", set("LEB", "Limited Edition Beta", {card("2", "B", "{B}", "Instant")})},
                                              {"XSM", set("XSM", "Sample Expansion", {card("3", "C", "{G}", "Instant")})}}));
    const MtgJson::Report r = MtgJson::importFiles({p}, root);
    QVERIFY(!r.ok);
    // The error names the file that could not be written.
    QVERIFY2(r.error.contains(blocked), qPrintable(r.error));
    QVERIFY(r.written.isEmpty());
    QCOMPARE(snapshot(db), before);
    // The import neither removed nor replaced the blocking folder.
    QVERIFY(QFileInfo(db + QLatin1Char('/') + blocked).isDir());
}

// Every set of the data with cards that have multiverse ids gets its file;
// a name or file form that is taken, by one of the program's sets or by a
// set met before, gets the set's code added, and nothing of the program's
// sets is replaced by another set.
void TestMtgJson::setsBeyondTheProgramsOwn()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString db = root + QStringLiteral("/MagicDB");
    QDir().mkpath(db);
    // A stub in the file of the program's own "Urza's Saga". The data's XUS set, with a curly
    // apostrophe, gives the same file form and must not overwrite it.
    const QByteArray urza = "<mc>\n<id>44</id>\n<name>Kept</name>\n";
    QFile u(db + QStringLiteral("/Urza_s_Saga.xml"));
    QVERIFY(u.open(QIODevice::WriteOnly));
    u.write(urza);
    u.close();
    // Builds the "releaseDate" extra; the catalogue below orders sets beyond the program's own by
    // it.
    auto dated = [](const char *date) { return QByteArray("\"releaseDate\": \"") + date + "\""; };
    // XSN and XSM share a name; XSO differs only by a hyphen, XMI only by case from Mirage. XUS
    // clashes with a program file form, XNO has no ids, and XTG's name holds angle brackets, an
    // ampersand and JSON-escaped quotes.
    const QByteArray json = allPrintings({
        {"XSN", set("XSN", "Sample Expansion", {card("900301", "Second Sample", "{1}", "Artifact")}, dated("2019-01-01"))},
        {"XSM", set("XSM", "Sample Expansion", {card("900302", "First Sample", "{G}", "Instant")}, dated("2018-04-27"))},
        {"XSO", set("XSO", "Sample-Expansion", {card("900303", "Dash Sample", "{R}", "Instant")}, dated("2017-01-01"))},
        {"XUS", set("XUS", "Urza\u2019s Saga", {card("900304", "Curly Sample", "{U}", "Instant")}, dated("2016-01-01"))},
        {"XMI", set("XMI", "MIRAGE", {card("900305", "Loud Sample", "{B}", "Instant")}, dated("2015-01-01"))},
        {"XNO", set("XNO", "Online Sample", {card("", "Online Card", "{B}", "Instant")})},
        {"XTG", set("XTG", "Tag <Set> & \\\"Co\\\"", {card("900306", "Odd Sample", "{W}", "Instant")})},
        {"MIR", set("MIR", "Mirage", {card("900307", "Real Mirage", "{W}", "Instant")}, dated("1996-10-08"))},
    });
    const MtgJson::Report r = MtgJson::importFiles({writeJson(dir, QStringLiteral("All.json"), json)}, root);
    QVERIFY2(r.ok, qPrintable(r.error));
    // A taken name or file form gets the set's code in brackets, and the curly apostrophe stays in
    // the display form.
    const QString curly = QString::fromUtf8("Urza\u2019s Saga (XUS)");
    // The angle brackets of XTG's name come back as single angle quotation marks, as in rules
    // text.
    const QString tag = QString::fromUtf8("Tag \u2039Set\u203A & \"Co\"");
    // Met in the data's order: XSN first keeps the plain name.
    QCOMPARE(r.added, (QStringList{"Sample Expansion", "Sample Expansion (XSM)", "Sample-Expansion (XSO)", curly,
                                   "MIRAGE (XMI)", tag}));
    // The program's Mirage comes first, then the added sets in the order met.
    QCOMPARE(r.written, QStringList{"Mirage"} + r.added);
    // A set with no card holding an id is listed under noIds as its code and name, and gets no
    // file.
    QCOMPARE(r.noIds, QStringList{"XNO Online Sample"});
    // Four sets got their code added: XSM, XSO, XUS and XMI.
    QCOMPARE(r.renamed.size(), 4);
    QVERIFY2(r.renamed.contains(QString::fromUtf8("XSM Sample Expansion \u2192 Sample Expansion (XSM)")),
             qPrintable(r.renamed.join(QLatin1Char('\n'))));
    QCOMPARE(readAll(db + QStringLiteral("/Urza_s_Saga.xml")), urza);
    // Each character of a display form that is not a letter or digit becomes "_". For "Tag ‹Set› &
    // "Co"" the run after "Set" is ›, blank, &, blank, quote, giving "Tag__Set_____Co_".
    QCOMPARE(QDir(db).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name),
             (QStringList{"MIRAGE__XMI_.xml", "Mirage.xml", "Sample_Expansion.xml", "Sample_Expansion__XSM_.xml",
                          "Sample_Expansion__XSO_.xml", "Tag__Set_____Co_.xml", "Urza_s_Saga.xml",
                          "Urza_s_Saga__XUS_.xml"}));

    // Read as at start: the program's sets, then the others in release order
    // (undated last), each card carrying its set's name.
    CardTable table;
    TKaart current;
    // readCatalogue returns one entry per set file, with its display form and the number of cards
    // read.
    const auto entries = SetFile::readCatalogue(db, table, current);
    QStringList sets;
    for (const auto &e : entries)
        sets << e.displayForm + QLatin1Char('=') + QString::number(e.result.cards);
    // The program's sets come first in set-list order, Mirage then Urza's Saga, each with 1 card
    // (the stub counts). Then XMI, XUS, XSO, XSM and XSN, earliest release first, and the undated
    // XTG last.
    QCOMPARE(sets, (QStringList{"Mirage=1", "Urza's Saga=1", "MIRAGE (XMI)=1", curly + "=1", "Sample-Expansion (XSO)=1",
                                "Sample Expansion (XSM)=1", "Sample Expansion=1", tag + "=1"}));
    QStringList rows;
    for (const TKaart &k : table)
        rows << k.Name + QLatin1Char('|') + k.Edition;
    // Each card's Edition is the display form its set got, so the two "Sample Expansion" sets stay
    // apart.
    QVERIFY2(rows.contains(QStringLiteral("Second Sample|Sample Expansion")), qPrintable(rows.join(',')));
    QVERIFY(rows.contains(QStringLiteral("First Sample|Sample Expansion (XSM)")));
    QVERIFY(rows.contains(QStringLiteral("Odd Sample|") + tag));
    QVERIFY(rows.contains(QStringLiteral("Real Mirage|Mirage")));
}

// The three index files: every set written with code, name, date, type,
// cards and file; every row's printing; every name's legality.
void TestMtgJson::cardIndex()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    // Format names and values come in mixed case ("Legacy", "legal"); the index stores format
    // names in lower case.
    const QByteArray legal = "\"legalities\": {\"vintage\": \"Restricted\", \"Legacy\": \"Banned\", "
                             "\"modern\": \"Legal\", \"standard\": \"Not Legal\", \"pauper\": \"legal\"}";
    // DOM holds Shivan Fire, both faces of Heat // Frost (Frost with no legalities) and a card
    // without id. LEA holds a second Shivan Fire with no legalities, met after DOM's.
    const QByteArray json = allPrintings({
        {"DOM", set("DOM", "Dominaria",
                    {card("442000", "Shivan Fire", "{R}", "Instant",
                          "\"number\": \"142\", \"uuid\": \"u-fire\", " + legal),
                     card("442001", "Heat // Frost", "{1}{R}", "Instant",
                          "\"faceName\": \"Heat\", \"side\": \"a\", \"layout\": \"split\", \"number\": \"143\", "
                          "\"uuid\": \"u-heat\", \"legalities\": {\"modern\": \"Legal\"}"),
                     card("442001", "Heat // Frost", "{1}{U}", "Instant",
                          "\"faceName\": \"Frost\", \"side\": \"b\", \"layout\": \"split\", \"number\": \"143\", "
                          "\"uuid\": \"u-frost\""),
                     card("", "Online Only", "{U}", "Instant", "\"uuid\": \"u-online\", " + legal)},
                    "\"releaseDate\": \"2018-04-27\"")},
        {"LEA", set("LEA", "Limited Edition Alpha",
                    {card("600", "Shivan Fire", "{R}", "Instant", "\"number\": \"7\", \"uuid\": \"u-old\"")},
                    "\"releaseDate\": \"1993-08-05\"")},
    });
    const MtgJson::Report r = MtgJson::importFiles({writeJson(dir, QStringLiteral("All.json"), json)}, root);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Two sets and four printings: DOM's three rows with an id, plus LEA's one.
    QCOMPARE(r.indexedSets, 2);
    QCOMPARE(r.printings, 4);
    // Three names count for legality: Shivan Fire, Heat and Frost; the card without an id has no
    // row.
    QVERIFY(MtgJson::describe(r).contains(QStringLiteral("Card index: 2 sets, 4 printings, 3 card names with their legality.")));

    CardFacts::Store facts;
    facts.setFolder(root + QStringLiteral("/MagicDB"));
    QVERIFY2(facts.problems().isEmpty(), qPrintable(facts.problems().join('\n')));
    // The code lookup ignores case: "dom" finds the set stored as DOM.
    const CardFacts::SetInfo *dom = facts.setByCode(QStringLiteral("dom"));
    QVERIFY(dom);
    QCOMPARE(dom->displayForm, QStringLiteral("Dominaria"));
    QCOMPARE(dom->fileForm, QStringLiteral("Dominaria"));
    QCOMPARE(dom->released, QDate(2018, 4, 27));
    QCOMPARE(dom->type, QStringLiteral("expansion"));
    // cards counts only rows written, 3, not DOM's card without an id.
    QCOMPARE(dom->cards, 3);
    const CardFacts::SetInfo *lea = facts.setByName(QStringLiteral("Limited Edition Alpha"));
    QCOMPARE(lea->released, QDate(1993, 8, 5));
    // LEA holds position 0 in the program's set list.
    QCOMPARE(lea->listIndex, 0);
    QCOMPARE(lea->cards, 1);

    const CardFacts::Printing *frost = facts.printing(QStringLiteral("442001"), QStringLiteral("Frost"));
    QVERIFY(frost);
    QCOMPARE(frost->setCode, QStringLiteral("DOM"));
    QCOMPARE(frost->number, QStringLiteral("143"));
    QCOMPARE(frost->uuid, QStringLiteral("u-frost"));
    QCOMPARE(frost->side, QStringLiteral("b"));
    QCOMPARE(frost->layout, QStringLiteral("split"));
    // idOf looks up a multiverse id by set code and collector number; here LEA's number 7 gives
    // 600.
    QCOMPARE(facts.idOf(QStringLiteral("lea"), QStringLiteral("7")), QStringLiteral("600"));
    QCOMPARE(facts.printingOfUuid(QStringLiteral("u-fire"))->name, QStringLiteral("Shivan Fire"));
    QVERIFY(!facts.printingOfUuid(QStringLiteral("u-online")));   // no multiverse id, no row

    // Legality by the rows' names; "Not Legal" is not written; the format
    // names in lower case. The last printing met of a name counts.
    QCOMPARE(facts.legalityIn(QStringLiteral("Heat"), QStringLiteral("modern")), CardFacts::Legality::Legal);
    QCOMPARE(facts.legalityIn(QStringLiteral("Frost"), QStringLiteral("modern")), CardFacts::Legality::NotLegal);
    // DOM's Shivan Fire is restricted in vintage, but LEA's printing met later has no legalities
    // and replaces it with nothing.
    QCOMPARE(facts.legalityIn(QStringLiteral("Shivan Fire"), QStringLiteral("vintage")),
             CardFacts::Legality::NotLegal);   // the LEA printing has none
    QVERIFY(!facts.legalityOf(QStringLiteral("Online Only")));
    // Only "modern" is left as a known format: Shivan Fire's entries were dropped, and "Not Legal"
    // values are never written.
    QCOMPARE(facts.formats(), QStringList{QStringLiteral("modern")});

    // A file of one set, with the legalities on the card met last.
    const QByteArray one = oneSetFile(set("LEA", "Limited Edition Alpha",
                                          {card("600", "Shivan Fire", "{R}", "Instant", legal)}));
    QVERIFY(MtgJson::importFiles({writeJson(dir, QStringLiteral("LEA.json"), one)}, root).ok);
    // reload rereads the index files from the folder the store was set to.
    facts.reload();
    QCOMPARE(facts.legalityIn(QStringLiteral("Shivan Fire"), QStringLiteral("vintage")), CardFacts::Legality::Restricted);
    QCOMPARE(facts.legalityIn(QStringLiteral("Shivan Fire"), QStringLiteral("legacy")), CardFacts::Legality::Banned);
    // The value "legal" in lower case is read the same as "Legal".
    QCOMPARE(facts.legalityIn(QStringLiteral("Shivan Fire"), QStringLiteral("pauper")), CardFacts::Legality::Legal);
    QCOMPARE(facts.legalityIn(QStringLiteral("Shivan Fire"), QStringLiteral("standard")), CardFacts::Legality::NotLegal);
    // DOM was not part of this import, so Heat's legality from the earlier import is kept.
    QCOMPARE(facts.legalityIn(QStringLiteral("Heat"), QStringLiteral("modern")), CardFacts::Legality::Legal);
    // Formats are listed sorted and in lower case.
    QCOMPARE(facts.formats(), (QStringList{"legacy", "modern", "pauper", "vintage"}));
}

// A later import of other sets keeps what the index says of the sets it
// leaves alone, as long as their set files are there; a set keeps the name
// an earlier import gave it.
void TestMtgJson::indexKeepsEarlierImports()
{
    ImportRoot r0;
    // The reference stays valid while r0 lives, which covers the whole test.
    const QString &db = r0.db;
    auto import = [&r0](const QByteArray &json) { return r0.import(json); };
    // The first import gives XSN the plain name "Sample Expansion" and writes LEA with collector
    // number 9.
    QVERIFY(import(allPrintings({{"XSN", set("XSN", "Sample Expansion",
                                             {card("1", "Old Sample", "{1}", "Artifact",
                                                   "\"number\": \"5\", \"legalities\": {\"modern\": \"Legal\"}")},
                                             "\"releaseDate\": \"2019-01-01\"")},
                                 {"LEA", set("LEA", "Limited Edition Alpha", {card("2", "A", "{W}", "Instant",
                                                                                   "\"number\": \"9\"")})}}))
                .ok);
    // Now the other set of that name comes first, and only it and Beta.
    const MtgJson::Report r = import(allPrintings({
        {"XSM", set("XSM", "Sample Expansion", {card("3", "New Sample", "{G}", "Instant")})},
        {"XSN", set("XSN", "Sample Expansion", {card("1", "Old Sample", "{1}", "Artifact", "\"number\": \"5\"")})},
        {"LEB", set("LEB", "Limited Edition Beta", {card("4", "B", "{B}", "Instant", "\"number\": \"3\"")})}}));
    QVERIFY2(r.ok, qPrintable(r.error));
    // XSM is met first this time but still gets its code added, because XSN keeps the name the
    // earlier import gave it.
    QCOMPARE(r.added, (QStringList{"Sample Expansion (XSM)", "Sample Expansion"}));

    CardFacts::Store facts;
    facts.setFolder(db);
    // XSN keeps the file form from the first import.
    QCOMPARE(facts.setByCode(QStringLiteral("XSN"))->fileForm, QStringLiteral("Sample_Expansion"));
    QCOMPARE(facts.setByCode(QStringLiteral("XSM"))->displayForm, QStringLiteral("Sample Expansion (XSM)"));
    // LEA was not part of the second import, but its file is there, so its index lines are kept.
    QCOMPARE(facts.idOf(QStringLiteral("LEA"), QStringLiteral("9")), QStringLiteral("2"));   // kept
    QCOMPARE(facts.idOf(QStringLiteral("LEB"), QStringLiteral("3")), QStringLiteral("4"));
    QCOMPARE(facts.idOf(QStringLiteral("XSN"), QStringLiteral("5")), QStringLiteral("1"));
    QCOMPARE(facts.legalityIn(QStringLiteral("A"), QStringLiteral("modern")), CardFacts::Legality::NotLegal);
    // The name still has an entry, but the modern legality from the first import is gone, since
    // the printing met last had none.
    QVERIFY(facts.legalityOf(QStringLiteral("Old Sample")));   // met again without legalities: none now
    QCOMPARE(facts.legalityIn(QStringLiteral("Old Sample"), QStringLiteral("modern")), CardFacts::Legality::NotLegal);
    QCOMPARE(facts.setByCode(QStringLiteral("LEA"))->cards, 1);

    // Alpha's file gone: its lines go with the next import.
    QVERIFY(QFile::remove(db + QStringLiteral("/Limited_Edition_Alpha.xml")));
    QVERIFY(import(allPrintings({{"LEB", set("LEB", "Limited Edition Beta", {card("4", "B", "{B}", "Instant")})}})).ok);
    facts.reload();
    QCOMPARE(facts.idOf(QStringLiteral("LEA"), QStringLiteral("9")), QString());
    // LEA's set entry stays in the index, now with no cards.
    QCOMPARE(facts.setByCode(QStringLiteral("LEA"))->cards, 0);
    // XSM and XSN were not in this import, but their files remain, so their lines stay.
    QCOMPARE(facts.setByCode(QStringLiteral("XSM"))->cards, 1);
    QCOMPARE(facts.idOf(QStringLiteral("XSN"), QStringLiteral("5")), QStringLiteral("1"));
}

// MTGJSON renames a set between two imports: its cards move to the file of
// the new name and the old file goes, so that the catalogue holds them once.
// A set of the program's own keeps its file whatever the data calls it.
void TestMtgJson::setRenamedByTheData()
{
    ImportRoot r0;
    const QString &db = r0.db;
    auto import = [&r0](const QByteArray &json) { return r0.import(json); };
    // The first import writes Sample_Expansion.xml for XSN, Other_Sample.xml and
    // Limited_Edition_Alpha.xml.
    QVERIFY(import(allPrintings({{"XSN", set("XSN", "Sample Expansion", {card("1", "Old Sample", "{1}", "Artifact")})},
                                 {"XSO", set("XSO", "Other Sample", {card("5", "Other", "{U}", "Instant")})},
                                 {"LEA", set("LEA", "Limited Edition Alpha", {card("2", "A", "{W}", "Instant")})}}))
                .ok);
    QVERIFY(QFile::exists(db + QStringLiteral("/Sample_Expansion.xml")));
    // Index lines that give the code a file of the program's own sets or of
    // another set (written by hand, or by a damaged tool): such files are
    // never removed.
    QFile::copy(db + QStringLiteral("/Other_Sample.xml"), db + QStringLiteral("/Mirage.xml"));
    QFile idx(db + QStringLiteral("/sets.idx"));
    QVERIFY(idx.open(QIODevice::Append));
    // Index lines are tab-separated: code, name, date (empty here), type, cards, file form. These
    // two lines claim Mirage and Other_Sample as files of XSN.
    idx.write("XSN\tOdd Sample\t\texpansion\t1\tMirage\n"
              "XSN\tOdder Sample\t\texpansion\t1\tOther_Sample\n");
    idx.close();
    // XSN comes under a new name, and LEA under "Alpha"; LEA still maps by its code to the
    // program's Limited Edition Alpha.
    const MtgJson::Report r = import(allPrintings({
        {"XSN", set("XSN", "Sample Expansion Remastered", {card("1", "Old Sample", "{1}", "Artifact")})},
        {"LEA", set("LEA", "Alpha", {card("2", "A", "{W}", "Instant")})}}));
    QVERIFY2(r.ok, qPrintable(r.error));
    // Only the old file of the renamed set is removed, not the two files the added index lines
    // claim.
    QCOMPARE(r.removed, QStringList{QStringLiteral("Sample_Expansion")});
    QVERIFY2(MtgJson::summary(r).join(' ').contains(QStringLiteral("1 set of an earlier import under a new name")),
             qPrintable(MtgJson::summary(r).join('|')));
    QVERIFY(!QFile::exists(db + QStringLiteral("/Sample_Expansion.xml")));
    QVERIFY(QFile::exists(db + QStringLiteral("/Sample_Expansion_Remastered.xml")));
    // Other Sample is not in this data, so its file stays.
    QVERIFY(QFile::exists(db + QStringLiteral("/Other_Sample.xml")));   // not in the data: kept
    QVERIFY(QFile::exists(db + QStringLiteral("/Limited_Edition_Alpha.xml")));
    QVERIFY(QFile::exists(db + QStringLiteral("/Mirage.xml")));

    CardTable t;
    TKaart k;
    SetFile::readCatalogue(db, t, k);
    QStringList ids;
    for (const TKaart &c : t)
        ids << c.Id + QLatin1Char(' ') + c.Edition;
    // Sorted so that the comparison does not depend on catalogue order.
    ids.sort();
    // Mirage.xml holds the copy of Other Sample's card.
    QCOMPARE(ids, (QStringList{"1 Sample Expansion Remastered", "2 Limited Edition Alpha", "5 Other Sample",
                               "5 Other Sample"}));
}

void TestMtgJson::nothingToImport_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("listed");
    // For a set beyond the program's own, the report lists it as code and name; for a program set,
    // by its display form.
    QTest::newRow("another set without multiverse ids")
        << allPrintings({{"XSM", set("XSM", "Sample Expansion", {card("", "A", "{W}", "Instant")})}})
        << "XSM Sample Expansion";
    QTest::newRow("a program set without multiverse ids")
        << allPrintings({{"LEA", set("LEA", "Limited Edition Alpha", {card("", "A", "{W}", "Instant")})}})
        << "Limited Edition Alpha";
}

// Data that holds nothing to write is a failure, not a success with no
// files, and the set files stay as they were.
void TestMtgJson::nothingToImport()
{
    // An import that finds no card with an id anywhere must fail, and must leave the folder as it
    // was, index files included.
    QFETCH(QByteArray, json);
    QFETCH(QString, listed);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root + QStringLiteral("/MagicDB"));
    QFile old(root + QStringLiteral("/MagicDB/Limited_Edition_Alpha.xml"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("<mc>\n<id>1</id>\n<name>Old Card</name>\n");
    old.close();
    const auto before = snapshot(root + QStringLiteral("/MagicDB"));
    const MtgJson::Report r = MtgJson::importFiles({writeJson(dir, QStringLiteral("d.json"), json)}, root);
    QVERIFY(!r.ok);
    // The error states that no set file was written.
    QVERIFY2(r.error.contains(QStringLiteral("No set file was written")), qPrintable(r.error));
    const QString text = MtgJson::describe(r).join(QLatin1Char('\n'));
    QVERIFY2(text.contains(listed), qPrintable(text));
    // The description must not claim an import happened.
    QVERIFY(!text.contains(QStringLiteral("Imported")));
    QCOMPARE(snapshot(root + QStringLiteral("/MagicDB")), before);
}

// Every program set's name goes through its file and comes back equal, so
// listing by set finds the imported cards.
void TestMtgJson::everyEditionReadsBack()
{
    // For every program display form, a one-card set file is built in memory and read back.
    for (const QString &display : SetList::displayForms()) {
        TKaart k;
        k.Id = QStringLiteral("1");
        k.Name = QStringLiteral("N");
        const QByteArray bytes = SetFileWriter::setFile(display, {k});
        CardTable t;
        TKaart cur;
        // readBytes returns the number of cards read, here 1. The first card sits at index 1 of
        // the table.
        QCOMPARE(SetFile::readBytes(bytes, t, cur), 1);
        // The edition comes from the set file's own name, so a display form that did not read back
        // exactly would lose its cards when listing by set.
        QCOMPARE(t.at(1).Edition, display);
    }
}

// What the reader reads back equals what the import meant to write, for
// values full of what the line format is sensitive to.
void TestMtgJson::roundTrip()
{
    // Values full of what the line format is sensitive to: quotes, all three line-break forms,
    // tag-like text, entity-like text, C0, C1 and Unicode separators, blanks, one character and an
    // empty string.
    const QStringList awkward = {
        QStringLiteral("plain"),
        QStringLiteral("Sage's \"Ward\""),
        QStringLiteral("line one\nline two\r\nline three\rfour"),
        QStringLiteral("<mc> inside a value"),
        QStringLiteral("a > b < c"),
        QStringLiteral("</name></oracleText></artist>"),
        QStringLiteral("&amp; &nbsp; & alone"),
        QStringLiteral("tab\there and \x01 control"),
        QString::fromUtf8("next\u0085line \u2028 line \u2029 paragraph \u009b csi"),
        QString::fromUtf8("\u00c6ther \u2014 \u2212 \u00e9 \U0001F600"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("x"),
        QString(),
    };
    std::vector<TKaart> cards;
    // Ids run from 100 up, one per value, so the 13 cards get ids 100 to 112.
    int id = 100;
    for (const QString &v : awkward) {
        TKaart k;
        k.Id = QString::number(id++);
        k.Name = v;
        k.Cost = v;
        k.CardType = v;
        k.Power = v;
        k.Toughness = v;
        k.Rarity = v;
        k.OracleText = v;
        k.Artist = v;
        k.DbPrice = v;
        // Every card carries the same edition as the set file written for them.
        k.Edition = QStringLiteral("Urza's Saga");
        cards.push_back(k);
    }
    // The same value goes into every text column, so each column's escaping is tested with the
    // same inputs.
    const QByteArray bytes = SetFileWriter::setFile(QStringLiteral("Urza's Saga"), cards);
    // No value adds a line or a control character to the file.
    const QString written = QString::fromUtf8(bytes);
    // Apart from the newline ending each line, the file may hold no C0 character (tab and carriage
    // return included), no DEL or C1 character, and neither U+2028 nor U+2029.
    for (QChar c : written)
        QVERIFY2(c == QLatin1Char('\n') || !(c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)
                                             || c.unicode() == 0x2028 || c.unicode() == 0x2029),
                 qPrintable(QString::number(c.unicode(), 16)));
    // A file has 7 lines of its own plus 13 per card, one less for each card with no artist. Here
    // 13 cards, one with an empty artist: 7 + 169 - 1 = 175.
    QCOMPARE(int(bytes.count('\n')), 7 + 13 * int(cards.size()) - int(std::count_if(cards.begin(), cards.end(),
                                                                                      [](const TKaart &k) {
                                                                                          return k.Artist.isEmpty();
                                                                                      })));
    CardTable t;
    TKaart cur;
    // All 13 cards must be read back, none lost or split.
    QCOMPARE(SetFile::readBytes(bytes, t, cur), int(cards.size()));
    for (int i = 0; i < int(cards.size()); ++i) {
        // readBack gives the card exactly as the reader is meant to return it, after the writer's
        // changes. Each column is compared on its own first so a failure names the column.
        const TKaart meant = SetFileWriter::readBack(cards[size_t(i)]);
        const TKaart &got = t.at(i + 1);
        QCOMPARE(got.Name, meant.Name);
        QCOMPARE(got.Cost, meant.Cost);
        QCOMPARE(got.CardType, meant.CardType);
        QCOMPARE(got.Power, meant.Power);
        QCOMPARE(got.Toughness, meant.Toughness);
        QCOMPARE(got.Rarity, meant.Rarity);
        QCOMPARE(got.OracleText, meant.OracleText);
        QCOMPARE(got.Artist, meant.Artist);
        QCOMPARE(got.DbPrice, meant.DbPrice);
        QCOMPARE(got.Edition, QStringLiteral("Urza's Saga"));
        // After the single columns, the whole card must be equal as well.
        QVERIFY(got == meant);
    }
    // What was meant keeps the text a person reads: only line breaks, the
    // two angle brackets and control characters differ.
    QCOMPARE(SetFileWriter::readBack(cards[1]).Name, QStringLiteral("Sage's \"Ward\""));
    // Each line-break form, "\n", "\r\n" and a lone "\r", becomes a single carriage return in
    // rules text.
    QCOMPARE(SetFileWriter::readBack(cards[2]).OracleText, QStringLiteral("line one\rline two\rline three\rfour"));
    // In a name the same line breaks become single blanks.
    QCOMPARE(SetFileWriter::readBack(cards[2]).Name, QStringLiteral("line one line two line three four"));
    // Entity-like text is kept literally, not decoded.
    QCOMPARE(SetFileWriter::readBack(cards[6]).OracleText, QStringLiteral("&amp; &nbsp; & alone"));
}

void TestMtgJson::commandLine()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    const QString good = writeJson(dir, QStringLiteral("LEA.json"),
                                   oneSetFile(set("LEA", "Limited Edition Alpha", {card("1", "A", "{W}", "Instant"),
                                                                                   card("", "B", "{W}", "Instant")})));
    // A file cut off right after the opening of the cards array, which cannot be parsed.
    const QString bad = writeJson(dir, QStringLiteral("bad.json"), "{\"data\": {\"LEA\": {\"cards\": [");

    QProcess p;
    // VT_CLI_PATH is defined by the build. The arguments are the subcommand, one or more data
    // files, and the root last.
    p.start(QStringLiteral(VT_CLI_PATH), {QStringLiteral("import-mtgjson"), good, root});
    QVERIFY(p.waitForFinished(30000));
    // Exit code 0 for success; the summary uses the singular forms "1 card" and "1 set file".
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Imported 1 card into 1 set file.")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Skipped 1 card without a multiverse id.")), qPrintable(out));
    // Alpha's file as written by the good run, compared again after the failed batch.
    const QByteArray written = readAll(root + QStringLiteral("/MagicDB/Limited_Edition_Alpha.xml"));

    // The same good file together with a damaged one: the whole batch fails with exit code 1.
    p.start(QStringLiteral(VT_CLI_PATH), {QStringLiteral("import-mtgjson"), good, bad, root});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The error goes to standard error and names the damaged file and a byte position.
    QVERIFY2(err.contains(QStringLiteral("bad.json")) && err.contains(QStringLiteral("at byte")), qPrintable(err));
    // The failed batch left Alpha's file exactly as the good run wrote it.
    QCOMPARE(readAll(root + QStringLiteral("/MagicDB/Limited_Edition_Alpha.xml")), written);

    // A root that does not exist is an error, and the tool does not create it.
    p.start(QStringLiteral(VT_CLI_PATH), {QStringLiteral("import-mtgjson"), good, dir.filePath(QStringLiteral("nowhere"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
}

// Runs the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestMtgJson)
#include "tst_mtgjson.moc"
