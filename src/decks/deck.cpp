/*
 * Implements decks: group names and folders, reading a deck file into two row lists, in-memory
 * edits, and writing back. read() clears the deck and records the stamp of the bytes it read. It
 * then skips the two header lines and turns each later line, through splitLine() and makeRow(),
 * into a row of the main deck or the sideboard, stopping at the first bad line with m_complete
 * false. Edits go through apply(). save() locks the deck folder, compares the file's current stamp
 * with m_stamp and rereads when they differ, makes the change on a copy, and adopts the copy only
 * once writeAll() succeeded. canChange() gates write() and save(); DeckNames checks and proposes
 * My Decks names, and DeckFiles writes through SafeWrite.
 */
#include "decks/deck.h"

#include "app/safewrite.h"
#include "carddb/cardcount.h"

#include <climits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace DeckGroups {

QString nodeText(DeckGroup g)
{
    // Each enumerator has its own text, and the texts must stay distinct because fromNodeText()
    // maps a text back by comparing against them.
    switch (g) {
    case DeckGroup::User: return QStringLiteral("My Decks");
    case DeckGroup::Boxed: return QStringLiteral("Boxed Decks");
    case DeckGroup::Pre: return QStringLiteral("Pre Constructed Decks");
    }
    // Reached only for a value outside the three enumerators, such as one cast from an int; the
    // empty text then matches no tree node.
    return QString();
}

bool fromNodeText(const QString &text, DeckGroup *g)
{
    // Tries the groups in tree order and compares each with nodeText(), so the two functions
    // cannot disagree; *g is left untouched when no text matches.
    for (DeckGroup d : {DeckGroup::User, DeckGroup::Boxed, DeckGroup::Pre})
        if (text == nodeText(d)) {
            *g = d;
            return true;
        }
    return false;
}

QString folder(DeckGroup g)
{
    switch (g) {
    case DeckGroup::User: return QStringLiteral("/Decks/Added/");
    case DeckGroup::Boxed: return QStringLiteral("/Decks/Boxed/");
    case DeckGroup::Pre: return QStringLiteral("/Decks/Pre/");
    }
    // As in nodeText(), a value outside the enumerators gives an empty folder.
    return QString();
}

QString deckPath(const QString &startDir, DeckGroup g, const QString &name)
{
    // Example: startDir "/data", User and "Burn" give "/data/Decks/Added/Burn.dec". The name is
    // not checked here; DeckNames::formProblem() does that.
    return startDir + folder(g) + name + QStringLiteral(".dec");
}

} // namespace DeckGroups

// ---------------------------------------------------------------------------

const DeckRow *Deck::row(Part p, int i) const
{
    // A negative or too large index returns nullptr instead of reading outside the vector.
    if (i < 0 || i >= int(m_rows[p].size()))
        return nullptr;
    return &m_rows[p][size_t(i)];
}

int Deck::total(Part p) const
{
    // Summed in 64 bits so that many large rows cannot overflow int before the clamp; for example,
    // a sum of 3,000,000,000 is returned as INT_MAX.
    qint64 sum = 0;
    for (const DeckRow &r : m_rows[p])
        sum += r.copies();
    return int(qMin<qint64>(sum, INT_MAX));
}

int Deck::copiesOf(const QString &cardName) const
{
    // Rows of both parts whose name equals cardName exactly are counted, each row on its own.
    qint64 sum = 0;
    for (const auto &part : m_rows)
        for (const DeckRow &r : part)
            if (r.name == cardName)
                sum += r.copies();
    // qBound also clamps a negative sum, from rows whose count text reads as negative through
    // copies(), up to 0.
    return int(qBound(qint64(0), sum, qint64(std::numeric_limits<int>::max())));
}

bool Deck::fourCopyRuleApplies(const QString &type)
{
    // A prefix test on the type line: a type starting "Basic Land" or "Basic Snow Land" is exempt,
    // while "Snow Land" or "Legendary Land" is covered.
    return !type.startsWith(QLatin1String("Basic Land")) && !type.startsWith(QLatin1String("Basic Snow Land"));
}

void Deck::clear()
{
    m_rows[Main].clear();
    m_rows[Sideboard].clear();
    // The state of a deck not yet read: m_complete is true so an empty new deck counts as whole,
    // and m_exists is false so canChange() refuses until read() finds a file.
    m_exists = false;
    m_complete = true;
    m_error.clear();
    m_errorLine = 0;
    m_stamp = SharedFile::Stamp();
}

DeckRow Deck::makeRow(const QString &count, const QString &name, const CardTable &catalogue)
{
    DeckRow r;
    r.count = count;
    r.name = name;
    // lastWithName() gives a 1-based index or 0; 0 leaves colour, cost and type empty, so the row
    // is kept as count and name only.
    r.card = catalogue.lastWithName(name);
    // r.card > 0 is the same test as DeckRow::known(); only a found card fills colour, cost and
    // type.
    if (r.card > 0) {
        const TKaart &k = catalogue.at(r.card);
        r.color = k.Color;
        r.cost = k.Cost;
        r.type = k.CardType;
    }
    return r;
}

// A count read from a file: a whole number of copies, digits only (blanks
// around it allowed), small enough that totals cannot overflow.
// Digits only, at most CardCount::Max: every count the count editor can
// write reads back.
static bool validCount(const QString &text)
{
    // Example: " 4 " passes, while "4x", "-1" and "" fail. The length limit comes before toInt():
    // seven digits are at most 9,999,999, so the conversion cannot overflow.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 7)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return t.toInt() <= CardCount::Max;
}

static QString shortPath(const QString &path)
{
    // "Decks/Added/x.dec" reads better than the whole path in a message.
    const int at = path.lastIndexOf(QStringLiteral("/Decks/"));
    // Example: "/home/u/Decks/Added/x.dec" becomes "Decks/Added/x.dec", with mid(at + 1) dropping
    // the leading "/". A path without "/Decks/" is shown whole.
    return at >= 0 ? path.mid(at + 1) : path;
}

bool Deck::read(const QString &filePath, DeckGroup g, const CardTable &catalogue)
{
    // Everything from an earlier read is dropped first, so a failed read never mixes old rows with
    // new ones; name, path and group are still set, so messages and canChange() can name the deck.
    clear();
    path = filePath;
    group = g;
    name = QFileInfo(filePath).completeBaseName();
    QFile f(filePath);
    if (!f.exists()) {
        // m_exists stays false, so for a user deck canChange() reports "No deck is chosen." rather
        // than this error.
        m_complete = false;
        m_error = QStringLiteral("%1 does not exist").arg(shortPath(filePath));
        return false;
    }
    // Set before opening: the file is there even if it cannot be read, so canChange() reports the
    // incomplete read.
    m_exists = true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_complete = false;
        m_error = QStringLiteral("%1 cannot be read: %2").arg(shortPath(filePath), f.errorString());
        return false;
    }
    const QByteArray all = f.readAll();
    // readAll() returns what it got even when reading fails, so the device error is checked
    // separately.
    if (f.error() != QFileDevice::NoError) {
        m_complete = false;
        m_error = QStringLiteral("%1 cannot be read: %2").arg(shortPath(filePath), f.errorString());
        return false;
    }
    // The stamp is taken from the bytes just read, so save() can tell whether the file changed
    // since exactly these bytes.
    m_stamp = SharedFile::Stamp::of(all);
    // Only user decks skip short lines; in a supplied deck, a line of fewer than two characters
    // has no ";", fails splitLine() and makes the read fail.
    const bool user = g == DeckGroup::User;
    int lineNo = 0;
    qsizetype pos = 0;
    while (pos < all.size()) {
        // A last line without a line feed ends at the array end. pos = end + 1 then passes size()
        // and ends the loop, and a file ending in "\n" yields no extra empty line.
        qsizetype end = all.indexOf('\n', pos);
        if (end < 0)
            end = all.size();
        QByteArray raw = all.mid(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The loop takes off every trailing carriage return, so a "\r\r\n" ending is handled too.
        while (raw.endsWith('\r'))
            raw.chop(1);   // decks written on other systems; never part of a name
        if (lineNo <= 2)
            continue;      // the header is never interpreted
        QString line = QString::fromUtf8(raw);
        if (user && line.size() < 2)
            continue;
        Part part = Main;
        QString count, cardName;
        if (!splitLine(line, &part, &count, &cardName)) {
            m_complete = false;
            m_errorLine = lineNo;
            // Long lines are cut to 80 characters plus "..." so the message stays readable.
            const QString shown = line.size() > 80 ? line.left(80) + QStringLiteral("...") : line;
            m_error = QStringLiteral("%1, line %2: \"%3\" is not a number of cards, \";\" and a card name")
                          .arg(shortPath(filePath)).arg(lineNo).arg(shown);
            return false;
        }
        // Rows keep file order within each part; a sideboard line met before main lines still goes
        // to m_rows[Sideboard].
        m_rows[part].push_back(makeRow(count, cardName, catalogue));
    }
    return true;
}

bool Deck::splitLine(QString line, Part *part, QString *count, QString *cardName)
{
    // A sideboard line has "SB" in front of its count ("SB;4;Name"). Only the
    // part before the first ";" is looked at, so a card whose name contains
    // "SB" stays in the main deck.
    *part = Main;
    const qsizetype semi = line.indexOf(QLatin1Char(';'));
    // Example: for "SB;4;Bolt", semi is 2 and the prefix is "SB", so the part is Sideboard and
    // removing three characters leaves "4;Bolt". In "4;SB Token" the prefix is "4", so the row
    // stays in the main deck. With no ";" the whole line is tested.
    if (line.left(semi < 0 ? line.size() : semi).contains(QLatin1String("SB"))) {
        *part = Sideboard;
        line.remove(0, 3);
    }
    // Searched again because removing the prefix moved the first ";".
    const qsizetype cut = line.indexOf(QLatin1Char(';'));
    // An empty count, as in ";Bolt", fails validCount(), while "0" passes. Only the first ";"
    // splits, so a name may itself contain ";".
    if (cut < 0 || !validCount(line.left(cut)))
        return false;
    *count = line.left(cut);
    *cardName = line.mid(cut + 1);
    return true;
}

bool Deck::canChange(QString *why) const
{
    QString reason;
    // Checks run in this order, so a supplied deck gets the supplied-deck message even when its
    // file is missing or damaged; only the first reason found is given.
    if (group != DeckGroup::User)
        reason = QStringLiteral("\"%1\" is a supplied deck and is never changed. Use \"Duplicate Deck\" to make a "
                                "copy of it in My Decks and change the copy.")
                     .arg(name);
    else if (!m_exists)
        reason = QStringLiteral("No deck is chosen.");
    else if (!m_complete)
        reason = QStringLiteral("The deck \"%1\" could not be read completely (%2). It is not changed, so that "
                                "nothing in its file is lost. Correct the file and choose the deck again.")
                     .arg(name, m_error);
    if (why)
        *why = reason;
    // why is optional; the result is only whether a reason was found.
    return reason.isEmpty();
}

bool Deck::addCopy(Part p, const QString &cardName, const CardTable &catalogue)
{
    // Only the first row of that name is raised; if the file has two rows of one card, the other
    // stays as it is.
    for (DeckRow &r : m_rows[p])
        if (r.name == cardName) {
            // At CardCount::Max nothing changes, and false lets apply() report the limit.
            if (r.copies() >= CardCount::Max)
                return false;
            // The count is rewritten as plain digits, so a count text of " 3" becomes "4".
            r.count = QString::number(r.copies() + 1);
            return true;
        }
    // A new row goes to the end of the part, looked up in the catalogue by makeRow().
    m_rows[p].push_back(makeRow(QStringLiteral("1"), cardName, catalogue));
    return true;
}

bool Deck::removeOne(Part p, int i)
{
    if (i < 0 || i >= int(m_rows[p].size()))
        return false;
    DeckRow &r = m_rows[p][size_t(i)];
    // The text test catches "1" exactly; copies() <= 1 also removes rows whose count reads as 0 or
    // 1, including blank-padded or non-numeric text, since toInt() gives 0 for the latter.
    if (r.count == QLatin1String("1") || r.copies() <= 1)
        m_rows[p].erase(m_rows[p].begin() + i);
    else
        r.count = QString::number(r.copies() - 1);
    return true;
}

bool Deck::removeRow(Part p, int i)
{
    if (i < 0 || i >= int(m_rows[p].size()))
        return false;
    m_rows[p].erase(m_rows[p].begin() + i);
    return true;
}

bool Deck::setCount(Part p, int i, int count)
{
    // All checks come first, so a bad index or count leaves the deck untouched. A count of 0
    // deletes the row, which moves later indices down by one.
    if (i < 0 || i >= int(m_rows[p].size()) || count < 0 || count > CardCount::Max)
        return false;
    if (count == 0)
        m_rows[p].erase(m_rows[p].begin() + i);
    else
        m_rows[p][size_t(i)].count = QString::number(count);
    return true;
}

void Deck::appendRow(Part p, const QString &count, const QString &cardName, const CardTable &catalogue)
{
    // No count check here: the count text goes in exactly as given.
    m_rows[p].push_back(makeRow(count, cardName, catalogue));
}

QByteArray Deck::toFileText() const
{
    // The header is always these two lines, and read() skips any header. All main rows come before
    // all sideboard rows, whatever order the read file had.
    QString text = QStringLiteral("VellumTrove Deck\n#Fileversion 0.02\n");
    for (const DeckRow &r : m_rows[Main])
        text += r.count + QLatin1Char(';') + r.name + QLatin1Char('\n');
    for (const DeckRow &r : m_rows[Sideboard])
        text += QStringLiteral("SB;") + r.count + QLatin1Char(';') + r.name + QLatin1Char('\n');
    return text.toUtf8();
}

bool Deck::write(QString *error) const
{
    QString why;
    // The same gate as save(): supplied, missing or partly read decks are refused before the file
    // is touched.
    if (!canChange(&why)) {
        if (error)
            *error = why;
        return false;
    }
    // Writes without the folder lock or a stamp comparison, and leaves m_stamp as it was, since
    // write() is const.
    return DeckFiles::writeAll(path, toFileText(), error);
}

bool Deck::apply(const Change &c, const CardTable &catalogue, QString *why)
{
    // Sets *why when given and returns false, so each refusal is a single return statement.
    auto refuse = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // Rewrite changes nothing in memory; save() uses it to write the rows as they are.
    if (c.kind == Change::Rewrite)
        return true;
    const QString partName = c.part == Main ? QStringLiteral("main deck") : QStringLiteral("sideboard");
    if (c.kind == Change::AddCopy) {
        if (!addCopy(c.part, c.name, catalogue))
            return refuse(QStringLiteral("The %1 holds %2 copies of \"%3\" already, the most a deck can hold.")
                              .arg(partName)
                              .arg(CardCount::Max)
                              .arg(c.name));
        return true;
    }
    // The row meant: the one at `row` when it still has that name, else the
    // first row of that name.
    const auto &rows = m_rows[c.part];
    int at = -1;
    // Example: with rows "Bolt", "Shock", "Bolt", a change for row 2 named "Bolt" takes row 2. If
    // the file now holds only "Shock", "Bolt", row 2 is out of range and the loop finds index 1.
    if (c.row >= 0 && c.row < int(rows.size()) && rows[size_t(c.row)].name == c.name)
        at = c.row;
    // The loop stops as soon as at is set, so the first row of that name wins.
    for (int i = 0; at < 0 && i < int(rows.size()); ++i)
        if (rows[size_t(i)].name == c.name)
            at = i;
    // at < 0 only when no row of that part has the name.
    if (at < 0)
        return refuse(QStringLiteral("\"%1\" is no longer in the %2 of \"%3\" (another program or window "
                                     "changed the deck), so nothing was changed.")
                          .arg(c.name, partName, name));
    switch (c.kind) {
    case Change::RemoveOne:
        return removeOne(c.part, at);
    case Change::RemoveRow:
        return removeRow(c.part, at);
    case Change::SetCount:
        // Checked here to give a reason; setCount() would also refuse, but without one.
        if (c.count > CardCount::Max)
            return refuse(QStringLiteral("A deck holds at most %1 copies of one card.").arg(CardCount::Max));
        return setCount(c.part, at, c.count);
    // AddCopy and Rewrite returned earlier; any other kind ends in false.
    default:
        break;
    }
    return false;
}

bool Deck::save(const Change &change, const CardTable &catalogue, bool *reread, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Reset first so callers can rely on it even when save() fails early.
    if (reread)
        *reread = false;
    QString why;
    if (!canChange(&why))
        return fail(why);
    // The lock lives until save() returns, so the read, comparison and write below cannot
    // interleave with another saver that takes the same lock.
    SharedFile::FolderLock lock(SharedFile::folderOf(path));
    if (!lock.locked())
        return fail(lock.error());
    // The file is read again under the lock, so m_stamp is compared with what is on disk now.
    const SharedFile::Contents now = SharedFile::read(path);
    if (!now.ok)
        return fail(QStringLiteral("%1 cannot be read: %2").arg(shortPath(path), now.error));
    if (now.stamp != m_stamp) {
        if (reread)
            *reread = true;
        // The file is gone: the rows are dropped, but name, path and group are restored so the
        // caller can still say which deck it was. clear() leaves m_exists false, so later changes
        // are refused.
        if (!now.stamp.exists) {
            const QString gone = name;
            const QString where = path;
            const DeckGroup g = group;
            clear();
            name = gone;
            path = where;
            group = g;
            return fail(QStringLiteral("The deck \"%1\" was removed by another program or window, so the change "
                                       "was not saved.")
                            .arg(gone));
        }
        Deck fresh;
        // The result of read() is not used; a failed or partial read shows up through canChange()
        // just below.
        fresh.read(path, group, catalogue);
        *this = fresh;
        if (!canChange(&why))
            return fail(why);
        // For Rewrite the reread rows already are the file; writing the older rows would undo the
        // other program's change.
        if (change.kind == Change::Rewrite)
            return true;   // the file is newer than what was shown
    }
    // The change is made on a copy, so if apply() refuses or the write fails, *this still equals
    // the file.
    Deck work = *this;
    if (!work.apply(change, catalogue, &why))
        return fail(why);
    const QByteArray bytes = work.toFileText();
    if (!DeckFiles::writeAll(path, bytes, error))
        return false;
    // The new stamp comes from the bytes written, so the next save() compares against this write
    // and not against the read before it.
    work.m_stamp = SharedFile::Stamp::of(bytes);
    *this = work;
    return true;
}

QStringList Deck::unknownNames() const
{
    QStringList names;
    // Names appear in order of first appearance, main deck first; a name unknown in both parts is
    // listed once.
    for (const auto &part : m_rows)
        for (const DeckRow &r : part)
            if (!r.known() && !names.contains(r.name))
                names << r.name;
    return names;
}

// ---------------------------------------------------------------------------

namespace DeckNames {

QString problem(const QString &startDir, const QString &n)
{
    // Form checks come first, so an invalid name is reported as such before any file lookup.
    const QString form = formProblem(n);
    if (!form.isEmpty())
        return form;
    // Only My Decks is checked; a Boxed or Pre deck of the same name does not block the name.
    if (QFileInfo::exists(DeckGroups::deckPath(startDir, DeckGroup::User, n)))
        return QStringLiteral("There already is a deck named \"%1\" in My Decks.").arg(n);
    return QString();
}

QString formProblem(const QString &n)
{
    if (n.isEmpty())
        return QStringLiteral("Please fill in a name.");
    if (n == QLatin1String(".") || n == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be the name of a deck.").arg(n);
    // Other_Control covers characters such as tab and line feed, and a line feed would split the
    // name over two lines of a deck file.
    for (QChar c : n)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QStringLiteral("A deck name cannot contain \"/\", \"\\\" or control characters.");
    // A file whose name begins with "." is hidden: no window would list it.
    if (n.startsWith(QLatin1Char('.')))
        return QStringLiteral("A deck name cannot begin with \".\".");
    // Most file systems take at most 255 bytes per file name.
    if ((n + QStringLiteral(".dec")).toUtf8().size() > 255)
        return QStringLiteral("This name is too long for a deck.");
    return QString();
}

QString copyName(const QString &startDir, const QString &n)
{
    QString suffix;
    int counter = 0;
    const QString base = QStringLiteral("Copy of ") + n;
    // Example: "Burn" gives "Copy of Burn"; if that file exists, the next try is "Copy of Burn
    // (1)", then "(2)", and so on until no file of that name exists.
    while (QFileInfo::exists(DeckGroups::deckPath(startDir, DeckGroup::User, base + suffix))) {
        ++counter;
        suffix = QStringLiteral(" (%1)").arg(counter);
    }
    return base + suffix;
}

} // namespace DeckNames

namespace DeckFiles {

bool writeAll(const QString &to, const QByteArray &bytes, QString *error)
{
    const SafeWrite::Result r = SafeWrite::replace(to, bytes, to);
    // The message is copied only when the caller passed an error string.
    if (!r && error)
        *error = r.message;
    return r.ok;
}

bool copy(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(from, in.errorString());
        return false;
    }
    // The whole source is read into memory first, and a read error is checked apart from an open
    // error, so a short read never reaches the target.
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(from, in.errorString());
        return false;
    }
    return writeAll(to, bytes, error);
}

bool create(const QString &to, const QByteArray &bytes, QString *error)
{
    // The lock object lives until the function returns, so it covers the create below.
    SharedFile::FolderLock lock(SharedFile::folderOf(to));
    // Written beside the target first, then renamed: the rename never
    // replaces an existing file, and a half-written file never appears.
    const SafeWrite::Result r = SafeWrite::create(to, bytes, to);
    if (!r && error)
        *error = QStringLiteral("%1 cannot be created: %2").arg(to, r.reason);
    return r.ok;
}

} // namespace DeckFiles
