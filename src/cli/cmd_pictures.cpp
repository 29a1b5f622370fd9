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

// Prints the usage text and returns exit code 2 for the caller.
int usage(QTextStream &err)
{
    err << "usage: vellumtrove-cli pictures DATA_ROOT (--deck FILE | --collection NAME | --set NAME_OR_CODE | --ids ID...)\n";
    return 2;
}

} // namespace

int cmdPictures(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Needs the data root, a mode and at least one value. --ids takes any number of values, every
    // other mode exactly one.
    if (args.size() < 3)
        return usage(err);
    const QString root = args.at(0);
    const QString what = args.at(1);
    const QStringList values = args.mid(2);
    if (what != QLatin1String("--ids") && values.size() != 1)
        return usage(err);
    CardTable table;
    // readCatalogue reports its own errors, so only the exit code is given here.
    if (!readCatalogue(root, table, err))
        return 1;

    // The cards asked for, in the order given (the plan takes each once).
    std::vector<TKaart> cards;
    QStringList failed;   // names of the cards that have no picture now
    QSet<QString> seen;   // deck lines the catalogue does not know, each told once
    // Duplicates are kept here; a card named twice is still fetched once by the plan.
    auto add = [&](const TKaart &card) { cards.push_back(card); };
    if (what == QLatin1String("--ids")) {
        for (const QString &id : values) {
            // An id that fails isSafeCardId is never looked up and is reported as unknown. Index 0
            // stands for no card, since table entries run from 1.
            const int i = isSafeCardId(id) ? table.firstWithId(id) : 0;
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
        // The main rows first, then the sideboard rows.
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
        // A collection that could be read only in part still counts. Its entries are used and the
        // error becomes a warning; the command fails only when nothing was read.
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
        // The value is tried as a set code first, then as a set name.
        const CardFacts::SetInfo *set = facts.setByCode(values.first());
        if (!set)
            set = facts.setByName(values.first());
        if (!set) {
            err << "vellumtrove-cli: no set named " << values.first() << "\n";
            return 1;
        }
        // Goes through table indices 1 to count. It picks every card whose Edition equals the
        // set's display form, ignoring case.
        for (int i = 1; i <= table.count(); ++i)
            if (table.at(i).Edition.compare(set->displayForm, Qt::CaseInsensitive) == 0)
                add(table.at(i));
    } else {
        return usage(err);
    }

    const QString home = qEnvironmentVariable("HOME");
    // The settings folder is ~/.Tallyrun when HOME names a folder, otherwise the data root. It is
    // where the active picture sources are read from.
    const QString configDir = !home.isEmpty() && QFileInfo(home).isDir() ? home + QStringLiteral("/.Tallyrun") : root;
    const QStringList sources = PictureSources::active(configDir);
    const QString cacheDir = root + QStringLiteral("/Images/Cache");
    // mkpath also succeeds when the cache folder already exists.
    if (!QDir().mkpath(cacheDir)) {
        err << "vellumtrove-cli: the picture cache " << cacheDir << " cannot be made\n";
        return 1;
    }

    const PictureFetch::Plan plan = PictureFetch::plan(root, table, cards);
    // Cards whose id is not a multiverse id are never fetched; each one is listed as failed.
    for (const TKaart &k : plan.badIds) {
        out << "failed\t" << k.Name << "\tits id " << k.Id << " is not a multiverse id\n";
        failed << k.Name;
    }
    const int total = int(plan.todo.size());
    // Shows the 0-based index as 1-based. For example, i = 0 of 12 gives "[1/12] ".
    auto progress = [total](int i) { return QStringLiteral("[%1/%2] ").arg(i + 1).arg(total); };
    const PictureFetch::Summary summary = PictureFetch::fetchAll(
        root, plan, sources, nullptr, [&](int i, const TKaart &k, const PictureFetch::Outcome &o) {
            if (o.ok)
                out << progress(i) << "fetched\t" << k.Name << '\t' << k.Id << '\n';
            else
                out << progress(i) << "failed\t" << k.Name << '\t' << k.Id << '\t' << o.last.error << '\n';
            out.flush();
        });
    // failed now holds unknown ids or names, bad ids and fetch failures together. Its size is the
    // "failed" count shown.
    failed << summary.failed;
    const int fetched = summary.fetched, had = plan.had;
    out << "fetched " << fetched << ", already there " << had << ", failed " << failed.size() << '\n';
    if (!failed.isEmpty())
        err << "vellumtrove-cli: no picture for: " << failed.join(QStringLiteral(", ")) << "\n";
    // The exit code is 1 when any card asked for still has no picture.
    return failed.isEmpty() ? 0 : 1;
}
