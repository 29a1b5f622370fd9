/*
 * Converts the application settings to and from a line-based text file. format writes one value
 * per line in a fixed order: a version line, the theme, five on/off flags, the font size, then
 * window positions, sizes and column widths, and finally a marker followed by one line per set.
 * write stores those bytes through SafeWrite. parse walks the same order with a Reader, starting
 * from the current settings so any missing or rejected line keeps its value, and it gathers
 * readable problems while marking the result damaged. A different first line yields oldVersion and
 * ignores the rest; read adds checks on the file itself before parsing.
 */
#include "config/configfile.h"

#include "app/safewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace ConfigFile {

const QStringList &setLineBoxNames()
{
    // A function-local static, built on the first call; callers share this one list by reference.
    static const QStringList names = {
        QStringLiteral("CB_Alpha"), QStringLiteral("CB_Beta"), QStringLiteral("CB_Unlimited"),
        QStringLiteral("CB_Revised"), QStringLiteral("CB_Fourth"), QStringLiteral("CB_Fifth"),
        QStringLiteral("CB_Sixth"), QStringLiteral("CB_Seventh"), QStringLiteral("CB_Eighth"),
        QStringLiteral("CB_Ninth"), QStringLiteral("CB_Tenth"), QStringLiteral("CB_2010"),
        QStringLiteral("CB_2011"), QStringLiteral("CB_2012"), QStringLiteral("CB_AlaraReborn"),
        QStringLiteral("CB_Alliances"), QStringLiteral("CB_Antiquities"), QStringLiteral("CB_Apocalypse"),
        QStringLiteral("CB_ArabianNights"), QStringLiteral("CB_BetrayersOfKamigawa"),
        QStringLiteral("CB_ChampionsOfKamigawa"), QStringLiteral("CB_Coldsnap"), QStringLiteral("CB_Conflux"),
        QStringLiteral("CB_Darksteel"), QStringLiteral("CB_Dissension"), QStringLiteral("CB_Eventide"),
        QStringLiteral("CB_Exodus"), QStringLiteral("CB_Fallen_Empires"), QStringLiteral("CB_Fifth_Dawn"),
        QStringLiteral("CB_Future_Sight"), QStringLiteral("CB_Guildpact"), QStringLiteral("CB_Homelands"),
        QStringLiteral("CB_Ice_Age"), QStringLiteral("CB_Invasion"), QStringLiteral("CB_Judgment"),
        QStringLiteral("CB_Legends"), QStringLiteral("CB_Legions"), QStringLiteral("CB_Lorwyn"),
        QStringLiteral("CB_Mercadian_Masques"), QStringLiteral("CB_Mirage"), QStringLiteral("CB_Mirrodin"),
        QStringLiteral("CB_Mirrodin_Besieged"), QStringLiteral("CB_Morningtide"), QStringLiteral("CB_Nemesis"),
        QStringLiteral("CB_New_Phyrexia"), QStringLiteral("CB_Odyssey"), QStringLiteral("CB_Onslaught"),
        QStringLiteral("CB_Planar_Chaos"), QStringLiteral("CB_Planeshift"), QStringLiteral("CB_Prophecy"),
        QStringLiteral("CB_Ravnica__City_of_Guilds"), QStringLiteral("CB_Rise_of_the_Eldrazi"),
        QStringLiteral("CB_Saviors_of_Kamigawa"), QStringLiteral("CB_Scars_of_Mirrodin"),
        QStringLiteral("CB_Scourge"), QStringLiteral("CB_Shadowmoor"), QStringLiteral("CB_Shards_of_Alara"),
        QStringLiteral("CB_Stronghold"), QStringLiteral("CB_Tempest"), QStringLiteral("CB_The_Dark"),
        QStringLiteral("CB_Time_Spiral"), QStringLiteral("CB_Time_Spiral__Timeshifted"),
        QStringLiteral("CB_Torment"), QStringLiteral("CB_Urza_s_Destiny"), QStringLiteral("CB_Urza_s_Legacy"),
        QStringLiteral("CB_Urza_s_Saga"), QStringLiteral("CB_Visions"), QStringLiteral("CB_Weatherlight"),
        QStringLiteral("CB_Worldwake"), QStringLiteral("CB_Zendikar"), QStringLiteral("CB_Archenemy"),
        QStringLiteral("CB_Chronicles"), QStringLiteral("CB_From_the_Vault__Dragons"),
        QStringLiteral("CB_From_the_Vault__Exiled"), QStringLiteral("CB_From_the_Vault__Relics"),
        QStringLiteral("CB_Planechase"), QStringLiteral("CB_Portal"), QStringLiteral("CB_Portal_Second_Age"),
        QStringLiteral("CB_Portal_Three_Kingdoms"), QStringLiteral("CB_Starter_1999"),
        QStringLiteral("CB_Starter_2000"), QStringLiteral("CB_Unglued"), QStringLiteral("CB_Unhinged"),
        QStringLiteral("CB_Magic_Online_Promo_Cards"), QStringLiteral("CB_Promo_set_for_Gatherer"),
        QStringLiteral("CB_Battle_Royale_Box_Set"), QStringLiteral("CB_Beatdown_Box_Set"),
        QStringLiteral("CB_Masters_Edition"), QStringLiteral("CB_Masters_Edition_II"),
        QStringLiteral("CB_Masters_Edition_III"), QStringLiteral("CB_Masters_Edition_IV"),
        QStringLiteral("CB_Duel_Decks__Divine_vs__Demonic"), QStringLiteral("CB_Duel_Decks__Elves_vs__Goblins"),
        QStringLiteral("CB_Duel_Decks__Garruk_vs__Liliana"), QStringLiteral("CB_Duel_Decks__Jace_vs__Chandra"),
        QStringLiteral("CB_Duel_Decks__Phyrexia_vs__the_Coalition"),
        QStringLiteral("CB_Duel_Decks__Elspeth_vs__Tezzeret"), QStringLiteral("CB_Duel_Decks__Knights_vs__Dragons"),
        QStringLiteral("CB_Premium_Deck_Series__Slivers"),
        QStringLiteral("CB_Premium_Deck_Series__Fire_and_Lightning"), QStringLiteral("CB_Vanguard"),
    };
    return names;
}

const QVector<int> &designedDBColumns()
{
    // Designed widths fill in any column a Settings list lacks when the file is written. The DB
    // list has 12 entries, the last standing for the illustrator column.
    static const QVector<int> w = {24, 190, 80, 179, 64, 64, 64, 184, 104, 64, 64, 111};
    return w;
}

const QVector<int> &designedCollectieColumns()
{
    static const QVector<int> w = {26, 42, 139, 95, 147, 46, 64, 157, 86, 64, 64};
    return w;
}

const QVector<int> &designedDeckColumns()
{
    static const QVector<int> w = {30, 313, 101, 117, 132};
    return w;
}

const QVector<int> &designedSideBoardColumns()
{
    static const QVector<int> w = {33, 325, 92, 79, 145};
    return w;
}

QVector<bool> designedSets()
{
    // SetLineCount entries, the first 14 true and the rest false.
    QVector<bool> s(SetLineCount, false);
    for (int i = 0; i < 14; ++i)
        s[i] = true;
    return s;
}

bool Settings::operator==(const Settings &o) const
{
    // Vectors compare element by element and by length, so column or set lists of different sizes
    // are unequal.
    return Thema == o.Thema && UseDialog == o.UseDialog && FormFotoVisible == o.FormFotoVisible
        && FormDBVisible == o.FormDBVisible && FormCollectieVisible == o.FormCollectieVisible
        && FormDecksVisible == o.FormDecksVisible && FontSize == o.FontSize && FotoTop == o.FotoTop
        && FotoLeft == o.FotoLeft && DBHeight == o.DBHeight && DBWidth == o.DBWidth && DBTop == o.DBTop
        && DBLeft == o.DBLeft && DBColumns == o.DBColumns && Illustrator == o.Illustrator
        && CollectieHeight == o.CollectieHeight && CollectieWidth == o.CollectieWidth
        && CollectieTop == o.CollectieTop && CollectieLeft == o.CollectieLeft
        && CollectieColumns == o.CollectieColumns && DecksHeight == o.DecksHeight && DecksWidth == o.DecksWidth
        && DecksTop == o.DecksTop && DecksLeft == o.DecksLeft && DeckColumns == o.DeckColumns
        && SideBoardColumns == o.SideBoardColumns && Sets == o.Sets;
}

namespace {

QByteArray num(int v) { return QByteArray::number(v); }
// Flags are written as 1 and 0, while set lines use -1 and 0. The parser takes any non-zero value
// as true in both.
QByteArray flag(bool v) { return v ? QByteArrayLiteral("1") : QByteArrayLiteral("0"); }

// The widths of `count` columns; columns the list lacks get their designed width.
QList<QByteArray> widths(const QVector<int> &w, const QVector<int> &designed, int count)
{
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out << num(i < w.size() ? w[i] : designed.value(i));
    return out;
}

} // namespace

QByteArray format(const Settings &s)
{
    // Every value takes one line, and the order must match parse line for line, since the parser
    // finds fields only by their position up to the sets marker.
    QList<QByteArray> l;
    l << FormatVersion.toLatin1();
    // A theme name never holds a line break; one would shift every later line.
    QString theme = s.Thema;
    theme.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    l << theme.toUtf8();
    l << flag(s.UseDialog) << flag(s.FormFotoVisible) << flag(s.FormDBVisible) << flag(s.FormCollectieVisible)
      << flag(s.FormDecksVisible);
    // Two placeholder zeros that parse skips.
    l << num(s.FontSize) << "0" << "0";
    l << num(s.FotoTop) << num(s.FotoLeft);
    l << num(s.DBHeight) << num(s.DBWidth) << num(s.DBTop) << num(s.DBLeft);
    l << widths(s.DBColumns, designedDBColumns(), 11);
    // The twelfth DB width is the illustrator column's stored or designed width when Illustrator
    // is set, and IllustratorFallbackWidth otherwise.
    l << (s.Illustrator ? num(s.DBColumns.value(11, designedDBColumns()[11])) : num(IllustratorFallbackWidth));
    // Another placeholder, skipped by parse after the illustrator width.
    l << "0";
    l << num(s.CollectieHeight) << num(s.CollectieWidth) << num(s.CollectieTop) << num(s.CollectieLeft);
    l << widths(s.CollectieColumns, designedCollectieColumns(), 11);
    l << num(s.DecksHeight) << num(s.DecksWidth) << num(s.DecksTop) << num(s.DecksLeft);
    l << widths(s.DeckColumns, designedDeckColumns(), 5);
    l << widths(s.SideBoardColumns, designedSideBoardColumns(), 5);
    // An empty line, then the marker. parse searches for the marker, so the empty line is simply
    // passed over.
    l << QByteArray() << SetsMarker.toLatin1();
    for (int i = 0; i < SetLineCount; ++i)
        l << (s.Sets.value(i) ? QByteArrayLiteral("-1") : QByteArrayLiteral("0"));
    QByteArray out;
    for (const QByteArray &line : l)
        out += line + '\n';
    return out;
}

QString write(const QString &path, const Settings &s)
{
    // The whole text is built before SafeWrite::replace is called, and the reason text it reports
    // is returned.
    return SafeWrite::replace(path, format(s)).reason;
}

namespace {

// Walks the lines of the file, counting them from 1.
class Lines {
public:
    // Holds a reference, so the bytes must outlive the walker; parse keeps its argument alive
    // throughout.
    explicit Lines(const QByteArray &b) : m_bytes(b) {}
    bool next(QString *line)
    {
        if (m_pos >= m_bytes.size())
            return false;
        // Splits at line feeds and drops one carriage return before each, so CRLF files read like
        // LF files. A final line without a line feed is still returned, but text ending in a line
        // feed yields no extra empty line.
        qsizetype end = m_bytes.indexOf('\n', m_pos);
        if (end < 0)
            end = m_bytes.size();
        QByteArray raw = m_bytes.mid(m_pos, end - m_pos);
        m_pos = end + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Written as UTF-8; older single-byte files are taken as Latin-1.
        // Stateless, so a sequence cut off at the line's end is an error
        // too instead of being held back as pending input.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(raw);
        if (utf8.hasError())
            text = QString::fromLatin1(raw);
        *line = text;
        ++m_number;
        return true;
    }
    int number() const { return m_number; }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    int m_number = 0;
};


// Reads fields in file order. Each helper consumes exactly one line, even when the line is
// rejected, so one bad value never shifts the fields after it.
struct Reader {
    Lines lines;
    ReadResult &r;
    bool ended = false;

    // The next line, or false once the file has ended (reported once).
    bool take(QString *line)
    {
        // Only the first read past the end records a problem, naming the last line that existed.
        if (ended)
            return false;
        if (lines.next(line))
            return true;
        ended = true;
        r.damaged = true;
        r.problems << QStringLiteral("the file ends after line %1").arg(lines.number());
        return false;
    }
    void bad(const QString &text, const QString &what)
    {
        r.damaged = true;
        // lines.number() is the line just taken, so the message points at the rejected line.
        r.problems << QStringLiteral("line %1: \"%2\" is not %3").arg(lines.number()).arg(shownLine(text), what);
    }
    void skip()
    {
        QString l;
        take(&l);
    }
    void flagLine(bool *v)
    {
        QString l;
        if (take(&l))
            *v = l != QLatin1String("0");
    }
    // A window position: a whole number no screen arrangement can exceed.
    void positionLine(int *v) { intLine(v, -MaxCoordinate, MaxCoordinate, QStringLiteral("a window position")); }
    // A window size or column width: not negative, and no larger than any
    // screen can be (a huge value would make the window unusable).
    void sizeLine(int *v) { intLine(v, 0, MaxCoordinate, QStringLiteral("a size or width")); }
    void intLine(int *v, int minimum, int maximum, const QString &what)
    {
        QString l;
        if (!take(&l))
            return;
        bool ok = false;
        const int n = l.toInt(&ok);
        // A rejected or out-of-range value leaves the field as it was and is reported. A missing
        // line leaves it unchanged without a further message, since the end was already reported.
        if (ok && n >= minimum && n <= maximum)
            *v = n;
        else
            bad(l, what);
    }
    void widthLines(QVector<int> *w, int count)
    {
        for (int i = 0; i < count; ++i)
            sizeLine(&(*w)[i]);
    }
};

// A set line: a number (non-zero is true) or the words true and false in
// any letter case.
bool setValue(const QString &text, bool *ok)
{
    *ok = true;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // For example, "2" and "0.5" give true, "0" and "0.0" give false, and "x" or an empty line
    // sets ok to false.
    const double d = text.toDouble(ok);
    return *ok && d != 0.0;
}

} // namespace

ReadResult parse(const QByteArray &bytes, const Settings &current)
{
    ReadResult r;
    // r.settings starts as current and s collects the changes, so every early return hands back
    // the current settings untouched.
    r.settings = current;
    Settings s = current;
    Reader in{Lines(bytes), r};

    // An empty file, or one whose lines end in a lone carriage return (one
    // long first line), is a damaged file of ours, not an older version.
    if (bytes.isEmpty() || (bytes.startsWith(FormatVersion.toLatin1() + '\r') && !bytes.contains('\n'))) {
        r.damaged = true;
        r.problems << (bytes.isEmpty() ? QStringLiteral("the file is empty")
                                       : QStringLiteral("its lines do not end with line feeds"));
        return r;
    }

    QString version;
    // Read with lines.next, not take, so an unknown first line is treated as an older version
    // without being reported as damage.
    if (!in.lines.next(&version) || version != FormatVersion) {
        // An older (or foreign) file: nothing of it is used.
        r.oldVersion = true;
        return r;
    }

    QString theme;
    // Any text, even an empty line, becomes the theme.
    if (in.take(&theme))
        s.Thema = theme;
    in.flagLine(&s.UseDialog);
    in.flagLine(&s.FormFotoVisible);
    in.flagLine(&s.FormDBVisible);
    in.flagLine(&s.FormCollectieVisible);
    in.flagLine(&s.FormDecksVisible);
    {
        // "0" keeps the font size in force.
        QString l;
        if (in.take(&l) && l != QLatin1String("0")) {
            bool ok = false;
            const int n = l.toInt(&ok);
            // A font size outside MinFontSize to MaxFontSize is reported and leaves the current
            // size in force.
            if (ok && n >= MinFontSize && n <= MaxFontSize)
                s.FontSize = n;
            else
                in.bad(l, QStringLiteral("a font size"));
        }
    }
    // The two placeholder lines written by format.
    in.skip();
    in.skip();
    in.positionLine(&s.FotoTop);
    in.positionLine(&s.FotoLeft);
    in.sizeLine(&s.DBHeight);
    in.sizeLine(&s.DBWidth);
    in.positionLine(&s.DBTop);
    in.positionLine(&s.DBLeft);
    // resize keeps existing widths, so a rejected line leaves that column at its current width;
    // index 11 is filled separately below.
    s.DBColumns.resize(12);
    in.widthLines(&s.DBColumns, 11);
    {
        // The illustrator column: a stored "0" gives it a usable width again.
        QString l;
        if (in.take(&l)) {
            bool ok = false;
            const int n = l.toInt(&ok);
            if (ok && n == 0)   // "0", "00", "-0": the column would be invisible
                s.DBColumns[11] = IllustratorFallbackWidth;
            else if (ok && n >= 0 && n <= MaxCoordinate)
                s.DBColumns[11] = n;
            else
                in.bad(l, QStringLiteral("a size or width"));
        }
    }
    in.skip();
    in.sizeLine(&s.CollectieHeight);
    in.sizeLine(&s.CollectieWidth);
    in.positionLine(&s.CollectieTop);
    in.positionLine(&s.CollectieLeft);
    s.CollectieColumns.resize(11);
    in.widthLines(&s.CollectieColumns, 11);
    in.sizeLine(&s.DecksHeight);
    in.sizeLine(&s.DecksWidth);
    in.positionLine(&s.DecksTop);
    in.positionLine(&s.DecksLeft);
    s.DeckColumns.resize(5);
    in.widthLines(&s.DeckColumns, 5);
    s.SideBoardColumns.resize(5);
    in.widthLines(&s.SideBoardColumns, 5);

    // Lines up to and including the marker are skipped, so extra lines
    // before it do no harm.
    bool marker = false;
    // Skipped when the file already ended, so the missing marker is not reported on top of that.
    if (!in.ended) {
        QString l;
        // Uses lines.next, so running out while searching gives one problem for the missing marker
        // instead of the end-of-file message.
        while (in.lines.next(&l)) {
            if (l == SetsMarker) {
                marker = true;
                break;
            }
        }
        if (!marker) {
            in.ended = true;
            r.damaged = true;
            r.problems << QStringLiteral("no \"%1\" line was found; the set selection keeps its defaults")
                              .arg(SetsMarker);
        }
    }
    if (marker) {
        s.Sets.resize(SetLineCount);
        for (int i = 0; i < SetLineCount; ++i) {
            QString l;
            // A file that ends early leaves the remaining set choices at their current values, or
            // false for entries added by resize.
            if (!in.take(&l))
                break;
            bool ok = false;
            const bool v = setValue(l, &ok);
            if (ok)
                s.Sets[i] = v;
            else
                in.bad(l, QStringLiteral("a set choice (a number, true or false)"));
        }
    }
    // A damaged file still applies every line that was read correctly.
    r.settings = s;
    return r;
}

ReadResult read(const QString &path, const Settings &current)
{
    QFile f(path);
    // QFileInfo::isFile is also false for a path that does not exist, so a missing file is
    // reported here too.
    if (!QFileInfo(path).isFile()) {
        // A pipe would block the start, a device would never end.
        ReadResult r;
        r.settings = current;
        r.damaged = true;
        r.problems << QStringLiteral("the file is not a plain file");
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        ReadResult r;
        r.settings = current;
        r.damaged = true;
        r.problems << QStringLiteral("the file cannot be opened: %1").arg(f.errorString());
        return r;
    }
    // The file is a few kilobytes; anything far beyond that is not ours, and
    // what lies past this limit is never looked at.
    const QByteArray bytes = f.read(4 * 1024 * 1024);
    return parse(bytes, current);
}

QString shownLine(const QString &text)
{
    // For example, a 50-character line shows as its first 40 characters, with each control
    // character such as a tab turned into '?', followed by "...".
    QString t = text.left(40);
    for (QChar &c : t)
        if (c.unicode() < 0x20)
            c = QLatin1Char('?');
    if (text.size() > 40)
        t += QStringLiteral("...");
    return t;
}

} // namespace ConfigFile
