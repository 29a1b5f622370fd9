#include "collections/collectionstore.h"

#include "app/appstate.h"
#include "collections/collectionfile.h"

#include <QSet>
#include <climits>

namespace CollectionStore {

namespace {

struct Status {
    QString damage;            // why the loaded file is not whole
    bool needsRewrite = false; // the file's end would spoil an appended record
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
    return true;
}

} // namespace

bool LaadVerzameling(const QString &name, QString *error)
{
    CardState &c = Cards();
    c.VerzamelKaart.clear();
    App().GeladenVerzameling = name;
    status() = Status();
    CollectionFile::ReadResult r =
        CollectionFile::read(CollectionFile::pathOf(App().StartDir, name), c.Kaarten);
    c.VerzamelKaart.assign(std::move(r.entries));
    status().needsRewrite = r.needsRewrite;
    if (!r.ok)
        status().damage = r.error;
    recount();
    if (error)
        *error = r.error;
    return r.ok;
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
    const QString refusal = changeRefusal();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    return writeTable(Cards().VerzamelKaart, error);
}

AddOutcome AddKaartToVerzameling(const TKaart &card, int *index, QString *error)
{
    const QString refusal = changeRefusal();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return AddOutcome::Failed;
    }
    CardState &c = Cards();
    CardTable &t = c.VerzamelKaart;
    const int found = t.firstWithId(card.Id);
    if (found > 0) {
        const qint32 old = t.at(found).Count;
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
    }
    if (index)
        *index = t.count();
    if (c.TotaalKaartenInVerzameling < INT_MAX)
        ++c.TotaalKaartenInVerzameling;
    if (!k.Edition.isEmpty() && !c.GeladenSets.contains(k.Edition))
        c.GeladenSets << k.Edition;
    return AddOutcome::Appended;
}

bool removeEntry(int index, QString *error)
{
    const QString refusal = changeRefusal();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    CardTable &t = Cards().VerzamelKaart;
    if (index < 1 || index > t.count())
        return false;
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

bool editEntry(int index, int count, const QString &value, QString *error)
{
    if (count == 0)
        return removeEntry(index, error);
    const QString refusal = changeRefusal();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    const QString bad = valueProblem(value);
    if (!bad.isEmpty()) {
        if (error)
            *error = bad;
        return false;
    }
    CardTable &t = Cards().VerzamelKaart;
    if (index < 1 || index > t.count())
        return false;
    const TKaart old = t.at(index);
    TKaart changed = old;
    changed.Count = count;
    changed.DbPrice = value;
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
