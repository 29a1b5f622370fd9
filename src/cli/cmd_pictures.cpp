// vellumtrove-cli pictures: fetches the missing pictures of a deck, a
// collection, a set or some cards into the picture cache, by the same
// sources and rules as the card details window.

#include "cli/clicatalogue.h"
#include "carddb/card.h"
#include "carddb/setfile.h"
#include "carddb/cardfacts.h"
#include "collections/collectionfile.h"
#include "decks/deck.h"
#include "details/carddetails.h"
#include "details/picturesources.h"
#include "update/download.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

namespace {

using Cli::readCatalogue;

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int usage(QTextStream &err)
{
    err << "usage: vellumtrove-cli pictures DATA_ROOT (--deck FILE | --collection NAME | --set NAME_OR_CODE | --ids ID...)\n";
    return 2;
}

} // namespace

int cmdPictures(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() < 3)
        return usage(err);
    const QString root = args.at(0);
    const QString what = args.at(1);
    const QStringList values = args.mid(2);
    if (what != QLatin1String("--ids") && values.size() != 1)
        return usage(err);
    CardTable table;
    if (!readCatalogue(root, table, err))
        return 1;

    // The cards asked for, each once, in the order given.
    std::vector<TKaart> cards;
    QStringList failed;   // names of the cards that have no picture now
    QSet<QString> seen;
    // A double-faced card's back face has a picture of its own.
    auto add = [&](const TKaart &card) {
        for (const TKaart &k : PictureSources::withBackFaces(table, card)) {
            const QString key = k.Id + (PictureSources::isBackFace(k) ? QStringLiteral("-back") : QString());
            if (seen.contains(key))
                continue;
            seen.insert(key);
            cards.push_back(k);
        }
    };
    if (what == QLatin1String("--ids")) {
        for (const QString &id : values) {
            const int i = allDigits(id) ? table.firstWithId(id) : 0;
            if (i > 0) {
                add(table.at(i));
            } else {
                err << "vellumtrove-cli: no card with the id " << id << " in the catalogue\n";
                failed << id;
            }
        }
    } else if (what == QLatin1String("--deck")) {
        Deck deck;
        if (!deck.read(values.first(), DeckGroup::User, table)) {
            err << "vellumtrove-cli: " << (deck.error().isEmpty() ? values.first() + QStringLiteral(" cannot be read") : deck.error())
                << "\n";
            return 1;
        }
        for (Deck::Part p : {Deck::Main, Deck::Sideboard})
            for (const DeckRow &r : deck.rows(p)) {
                if (r.known()) {
                    add(table.at(r.card));
                } else if (!seen.contains(QLatin1Char('?') + r.name)) {
                    seen.insert(QLatin1Char('?') + r.name);
                    err << "vellumtrove-cli: " << r.name << " is not in the catalogue\n";
                    failed << r.name;
                }
            }
    } else if (what == QLatin1String("--collection")) {
        const CollectionFile::ReadResult r = CollectionFile::read(CollectionFile::pathOf(root, values.first()), table);
        if (!r.ok && r.entries.empty()) {
            err << "vellumtrove-cli: " << r.error << "\n";
            return 1;
        }
        if (!r.ok)
            err << "vellumtrove-cli: " << r.error << "\n";
        for (const TKaart &k : r.entries)
            add(k);
    } else if (what == QLatin1String("--set")) {
        CardFacts::Store &facts = CardFacts::Facts();
        const CardFacts::SetInfo *set = facts.setByCode(values.first());
        if (!set)
            set = facts.setByName(values.first());
        if (!set) {
            err << "vellumtrove-cli: no set named " << values.first() << "\n";
            return 1;
        }
        for (int i = 1; i <= table.count(); ++i)
            if (table.at(i).Edition.compare(set->displayForm, Qt::CaseInsensitive) == 0)
                add(table.at(i));
    } else {
        return usage(err);
    }

    const QString home = qEnvironmentVariable("HOME");
    const QString configDir = !home.isEmpty() && QFileInfo(home).isDir() ? home + QStringLiteral("/.Tallyrun") : root;
    const QStringList sources = PictureSources::active(configDir);
    const QString cacheDir = root + QStringLiteral("/Images/Cache");
    if (!QDir().mkpath(cacheDir)) {
        err << "vellumtrove-cli: the picture cache " << cacheDir << " cannot be made\n";
        return 1;
    }

    int fetched = 0, had = 0, n = 0;
    const int total = int(cards.size());
    for (const TKaart &k : cards) {
        ++n;
        const QString progress = QStringLiteral("[%1/%2] ").arg(n).arg(total);
        if (!allDigits(k.Id)) {
            out << progress << "failed\t" << k.Name << "\tits id " << k.Id << " is not a multiverse id\n";
            failed << k.Name;
            continue;
        }
        const bool back = PictureSources::isBackFace(k);
        if (CardDetails::isCompletePicture(CardDetails::installedPicture(root, k.Id, back))
            || CardDetails::isCompletePicture(CardDetails::cachedPicture(root, k.Id, back))) {
            ++had;
            continue;
        }
        const PictureFetch::Outcome o =
            PictureFetch::fetch(sources, PictureSources::fieldsOf(k), CardDetails::cachedPicture(root, k.Id, back));
        if (o.ok) {
            ++fetched;
            out << progress << "fetched\t" << k.Name << '\t' << k.Id << '\n';
        } else {
            failed << k.Name;
            out << progress << "failed\t" << k.Name << '\t' << k.Id << '\t' << o.last.error << '\n';
        }
        out.flush();
    }
    out << "fetched " << fetched << ", already there " << had << ", failed " << failed.size() << '\n';
    if (!failed.isEmpty())
        err << "vellumtrove-cli: no picture for: " << failed.join(QStringLiteral(", ")) << "\n";
    return failed.isEmpty() ? 0 : 1;
}
