#include "collections/collectionstore.h"

#include "carddb/price.h"

#include "app/appstate.h"
#include "app/sharedfile.h"
#include "carddb/cardcount.h"
#include "collections/collectionfile.h"

#include <QFileInfo>
#include <QSet>
#include <climits>
#include <memory>

namespace CollectionStore {

namespace {

struct Status {
    QString damage;            // why the loaded file is not whole
    bool needsRewrite = false; // the file's end would spoil an appended record
    SharedFile::Stamp stamp;   // what the file held when last read or written
    QString outsideNote;       // set when a change found the file changed elsewhere
    QByteArray bytes;          // the file as catchUp() read it (for the stamp after an append)
};

Status &status()
{
    static Status s;
    return s;
}

QString loadedPath()
{
    return CollectionFile::pathOf(App().StartDir, App().GeladenVerzameling);
}

bool writeTable(const CardTable &table, QString *error)
{
    const QByteArray bytes = CollectionFile::fileBytes(table, Cards().Kaarten);
    if (!CollectionFile::writeWhole(loadedPath(), bytes, error))
        return false;
    status().needsRewrite = false;
    status().stamp = SharedFile::Stamp::of(bytes);
    status().bytes.clear();
    return true;
}

// Fills the table from the file as it is now. `contents` is what was read.
bool takeFile(const QString &path, const SharedFile::Contents &contents, QString *error)
{
    CardState &c = Cards();
    const QString keepNote = status().outsideNote;
    status() = Status();
    status().outsideNote = keepNote;
    CollectionFile::ReadResult r = contents.ok && contents.stamp.exists
        ? CollectionFile::parse(contents.bytes, QFileInfo(path).fileName(), c.Kaarten)
        : CollectionFile::read(path, c.Kaarten);
    c.VerzamelKaart.assign(std::move(r.entries));
    status().needsRewrite = r.needsRewrite;
    status().stamp = contents.stamp;
    if (!r.ok)
        status().damage = r.error;
    recount();
    if (error)
        *error = r.error;
    return r.ok;
}

// The user's change is about to be written: with the folder locked, makes
// sure the table holds what the file holds now. When another program changed
// the file since it was read, the table is read again (and the window is told
// through takeOutsideChange()), so the change goes onto the other's cards
// instead of writing over them. False, with the reason, when the file is gone
// or cannot be read.
bool catchUp(QString *error)
{
    const QString path = loadedPath();
    SharedFile::Contents now = SharedFile::read(path);
    if (now.ok && now.stamp == status().stamp) {
        status().bytes = std::move(now.bytes);
        return true;
    }
    const QString name = App().GeladenVerzameling;
    if (now.ok && !now.stamp.exists) {
        if (error)
            *error = QStringLiteral("The collection \"%1\" was removed by another program, so the change was not "
                                    "saved.")
                         .arg(name);
        return false;
    }
    if (!now.ok) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(QFileInfo(path).fileName(), now.error);
        return false;
    }
    status().outsideNote = QStringLiteral("The collection \"%1\" had been changed by another program or window "
                                          "since it was read. It was read again and your change was made to what "
                                          "it holds now.")
                               .arg(name);
    takeFile(path, now, nullptr);
    status().bytes = std::move(now.bytes);
    return true;
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool LaadVerzameling(const QString &name, QString *error)
{
    App().GeladenVerzameling = name;
    status() = Status();
    const QString path = CollectionFile::pathOf(App().StartDir, name);
    // Read under the lock: never half of another writer's appended record.
    SharedFile::FolderLock lock(SharedFile::folderOf(path));
    return takeFile(path, SharedFile::read(path), error);
}

bool changedOnDisk()
{
    if (App().GeladenVerzameling.isEmpty())
        return false;
    return SharedFile::stampOf(loadedPath()) != status().stamp;
}

bool followFile(QString *error)
{
    if (App().GeladenVerzameling.isEmpty())
        return false;
    const QString path = loadedPath();
    SharedFile::FolderLock lock(SharedFile::folderOf(path));
    const SharedFile::Contents now = SharedFile::read(path);
    if (now.ok && now.stamp == status().stamp)
        return false;
    if (now.ok && !now.stamp.exists)
        return false;   // removed: the window drops its node
    takeFile(path, now, error);
    return true;
}

QString takeOutsideChange()
{
    QString note;
    note.swap(status().outsideNote);
    return note;
}

void clear()
{
    CardState &c = Cards();
    c.VerzamelKaart.clear();
    c.TotaalKaartenInVerzameling = 0;
    c.GeladenSets.clear();
    App().GeladenVerzameling.clear();
    status() = Status();
}

QString changeRefusal()
{
    if (App().GeladenVerzameling.isEmpty())
        return QStringLiteral("No collection is loaded.");
    if (!status().damage.isEmpty())
        return QStringLiteral("The collection \"%1\" was not read completely, so it is not changed (that would lose "
                              "the cards that could not be read):\r%2\rMend the file and select the collection "
                              "again to reload it.")
            .arg(App().GeladenVerzameling, status().damage);
    return QString();
}

QString damage()
{
    return status().damage;
}

bool HerschrijfVerzameling(QString *error)
{
    QString refusal = changeRefusal();
    if (!refusal.isEmpty())
        return fail(error, refusal);
    SharedFile::FolderLock lock(SharedFile::folderOf(loadedPath()));
    if (!lock.locked())
        return fail(error, lock.error());
    const SharedFile::Stamp before = status().stamp;
    if (!catchUp(error))
        return false;
    if (status().stamp != before)
        return changeRefusal().isEmpty() || fail(error, changeRefusal());   // the file is newer than the table
    return writeTable(Cards().VerzamelKaart, error);
}

AddOutcome AddKaartToVerzameling(const TKaart &card, int *index, QString *error)
{
    QString refusal = changeRefusal();
    if (refusal.isEmpty() && App().GeladenVerzameling.isEmpty())
        refusal = QStringLiteral("No collection is loaded.");
    if (!refusal.isEmpty()) {
        fail(error, refusal);
        return AddOutcome::Failed;
    }
    SharedFile::FolderLock lock(SharedFile::folderOf(loadedPath()));
    if (!lock.locked()) {
        fail(error, lock.error());
        return AddOutcome::Failed;
    }
    if (!catchUp(error))
        return AddOutcome::Failed;
    refusal = changeRefusal();
    if (!refusal.isEmpty()) {
        fail(error, refusal);
        return AddOutcome::Failed;
    }
    CardState &c = Cards();
    CardTable &t = c.VerzamelKaart;
    const int found = t.firstWithId(card.Id);
    if (found > 0) {
        const qint32 old = t.at(found).Count;
        if (old >= CardCount::Max) {
            fail(error, QStringLiteral("The collection holds %1 copies of \"%2\" already, the most it can hold.")
                            .arg(CardCount::Max)
                            .arg(t.at(found).Name));
            return AddOutcome::Failed;
        }
        t.setCount(found, old + 1);
        if (!writeTable(t, error)) {
            t.setCount(found, old);
            return AddOutcome::Failed;
        }
        if (index)
            *index = found;
        // One more copy: the sets stay as they were.
        CardState &cs = Cards();
        if (cs.TotaalKaartenInVerzameling < INT_MAX)
            ++cs.TotaalKaartenInVerzameling;
        return AddOutcome::Raised;
    }
    TKaart k;
    k.Id = card.Id;
    k.Name = card.Name;
    k.Color = card.Color;
    k.Cost = card.Cost;
    k.Edition = card.Edition;
    k.Power = card.Power;
    k.Toughness = card.Toughness;
    k.Rarity = card.Rarity;
    k.CardType = card.CardType;
    k.DbPrice = card.DbPrice;
    k.Count = 1;
    if (status().needsRewrite) {
        CardTable copy = t;
        copy.append(k);
        if (!writeTable(copy, error))
            return AddOutcome::Failed;
        t = std::move(copy);
    } else {
        if (!CollectionFile::appendRecord(loadedPath(), k, error))
            return AddOutcome::Failed;
        t.append(k);
        // What the file holds now: what was read under the lock, and the record.
        status().bytes += CollectionFile::recordBytes(k.Id, k.Count, k.Name, nullptr);
        status().stamp = SharedFile::Stamp::of(status().bytes);
        status().bytes.clear();
    }
    if (index)
        *index = t.count();
    if (c.TotaalKaartenInVerzameling < INT_MAX)
        ++c.TotaalKaartenInVerzameling;
    if (!k.Edition.isEmpty() && !c.GeladenSets.contains(k.Edition))
        c.GeladenSets << k.Edition;
    return AddOutcome::Appended;
}

namespace {

// Locks the folder and catches up with the file for a change of the entry at
// `*index`; `*index` then points at the same card in the table as it is now.
// False, with the reason, when the change cannot be made (the card is gone).
bool prepareEntryChange(int *index, std::unique_ptr<SharedFile::FolderLock> &lock, QString *error)
{
    QString refusal = changeRefusal();
    if (!refusal.isEmpty())
        return fail(error, refusal);
    const CardTable &t = Cards().VerzamelKaart;
    if (*index < 1 || *index > t.count())
        return false;
    const QString id = t.at(*index).Id;
    const QString name = t.at(*index).Name;
    // Which of several records of one id (a file edited by hand) it is.
    int nth = 0;
    for (int i = 1; i < *index; ++i)
        nth += t.at(i).Id == id ? 1 : 0;
    lock = std::make_unique<SharedFile::FolderLock>(SharedFile::folderOf(loadedPath()));
    if (!lock->locked())
        return fail(error, lock->error());
    const SharedFile::Stamp before = status().stamp;
    if (!catchUp(error))
        return false;
    refusal = changeRefusal();
    if (!refusal.isEmpty())
        return fail(error, refusal);
    if (status().stamp == before)
        return true;
    const CardTable &now = Cards().VerzamelKaart;
    int seen = 0;
    for (int i = 1; i <= now.count(); ++i)
        if (now.at(i).Id == id && seen++ == nth) {
            *index = i;
            return true;
        }
    for (int i = 1; i <= now.count(); ++i)
        if (now.at(i).Id == id) {
            *index = i;
            return true;
        }
    return fail(error, QStringLiteral("\"%1\" is no longer in the collection \"%2\" (another program or window "
                                      "removed it), so nothing was changed.")
                           .arg(name, App().GeladenVerzameling));
}

} // namespace

bool removeEntry(int index, QString *error)
{
    std::unique_ptr<SharedFile::FolderLock> lock;
    if (!prepareEntryChange(&index, lock, error))
        return false;
    CardTable &t = Cards().VerzamelKaart;
    CardTable copy = t;
    copy.removeAt(index);
    if (!writeTable(copy, error))
        return false;
    t = std::move(copy);
    recount();
    return true;
}

QString valueProblem(const QString &value)
{
    for (QChar ch : value)
        if (ch == QLatin1Char('[') || ch.unicode() < 0x20 || ch.category() == QChar::Other_Control)
            return QStringLiteral("A value cannot contain \"[\" or control characters.");
    return QString();
}

QString countProblem(qint64 count)
{
    if (count < 0)
        return QStringLiteral("A number of cards cannot be below 0.");
    if (count > CardCount::Max)
        return QStringLiteral("A collection holds at most %1 copies of one card.").arg(CardCount::Max);
    return QString();
}

bool editEntry(int index, int count, const QString &value, QString *error)
{
    if (count == 0)
        return removeEntry(index, error);
    const QString bad = valueProblem(value);
    if (!bad.isEmpty())
        return fail(error, bad);
    const QString tooMany = countProblem(count);
    if (!tooMany.isEmpty())
        return fail(error, tooMany);
    std::unique_ptr<SharedFile::FolderLock> lock;
    if (!prepareEntryChange(&index, lock, error))
        return false;
    CardTable &t = Cards().VerzamelKaart;
    const TKaart old = t.at(index);
    // A value the user changed must be a price and is kept in the files'
    // form ("0,50 €" as "0.50"); one left as it was stays as it is.
    QString stored = value;
    if (value != old.DbPrice) {
        QString problem;
        if (!Price::normalise(value, &stored, &problem))
            return fail(error, problem);
    }
    TKaart changed = old;
    changed.Count = count;
    changed.DbPrice = stored;
    t.set(index, changed);
    if (!writeTable(t, error)) {
        t.set(index, old);
        return false;
    }
    recount();
    return true;
}

void recount()
{
    CardState &c = Cards();
    qint64 total = 0;
    QStringList sets;
    QSet<QString> seen;
    const QString *last = nullptr;   // cards of one set mostly come together
    for (const TKaart &k : c.VerzamelKaart) {
        total += k.Count;
        if (last && *last == k.Edition)
            continue;
        last = &k.Edition;
        if (!k.Edition.isEmpty() && !seen.contains(k.Edition)) {
            seen.insert(k.Edition);
            sets << k.Edition;
        }
    }
    c.TotaalKaartenInVerzameling = int(qBound(qint64(INT_MIN), total, qint64(INT_MAX)));
    c.GeladenSets = sets;
}

View viewOf(int level, const QString &text, const QString &parentText)
{
    if (level == 0)
        return View::All;
    if (level != 2)
        return View::None;
    if (parentText == QLatin1String("Sets"))
        return View::Set;
    if (text == QLatin1String("Multi Color"))
        return View::MultiColour;
    if (text == QLatin1String("Colorless"))
        return View::Colourless;
    return View::Colour;
}

bool isUnknown(const TKaart &k)
{
    return Cards().Kaarten.firstWithId(k.Id) == 0;
}

bool matches(const TKaart &k, View v, const QString &text)
{
    switch (v) {
    case View::All:
        return true;
    case View::Colour:
        return k.Color.contains(text);
    case View::MultiColour:
        return k.Color.contains(QLatin1Char('/'));
    case View::Colourless:
        // A card the catalogue does not know has no known colour at all.
        return k.Color.isEmpty() && !isUnknown(k);
    case View::Set:
        return k.Edition == text;
    case View::None:
        break;
    }
    return false;
}

std::vector<int> viewEntries(View v, const QString &text)
{
    std::vector<int> out;
    const CardTable &t = Cards().VerzamelKaart;
    out.reserve(size_t(t.count()));
    int i = 0;
    for (const TKaart &k : t) {
        ++i;
        if (matches(k, v, text))
            out.push_back(i);
    }
    return out;
}

} // namespace CollectionStore
