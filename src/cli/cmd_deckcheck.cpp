// vellumtrove-cli deck check: the deck check window's statistics and rules
// verdicts for one deck file, as one JSON object.

#include "analysis/deckanalysis.h"
#include "analysis/decklegality.h"
#include "carddb/cardfacts.h"
#include "carddb/card.h"
#include "carddb/setfile.h"
#include "cli/clicatalogue.h"
#include "decks/deck.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

using namespace DeckAnalysis;

QString colourName(VerdictColour c)
{
    switch (c) {
    case VerdictColour::Green:
        return QStringLiteral("green");
    case VerdictColour::Red:
        return QStringLiteral("red");
    case VerdictColour::Purple:
        return QStringLiteral("purple");
    }
    return QString();
}

// One JSON value as compact text.
QByteArray json(const QJsonValue &v)
{
    // QJsonDocument can only serialise an array or an object, so the value is wrapped in a
    // one-element array and the outer brackets are cut off. Compact output has no spaces, so for
    // the value 3 the text "[3]" becomes "3".
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// Resets all three flags before reading, so when several --formats= arguments are given only the
// last one counts. Empty items are skipped: "--formats=eternal,,online" sets eternal and online,
// and "--formats=" alone leaves every format off.
bool parseFormats(const QString &arg, Formats *f, QTextStream &err)
{
    *f = Formats{false, false, false};
    const QString list = arg.mid(QStringLiteral("--formats=").size());
    for (const QString &name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString n = name.trimmed();
        if (n == QLatin1String("constructed"))
            f->constructed = true;
        else if (n == QLatin1String("eternal"))
            f->eternal = true;
        else if (n == QLatin1String("online"))
            f->online = true;
        else {
            // Parsing stops at the first unknown name, and the caller then exits with 2.
            err << "vellumtrove-cli: unknown format \"" << n << "\" (use constructed, eternal, online)\n";
            return false;
        }
    }
    return true;
}

// The result as one JSON object, members in the order the window shows them.
QByteArray deckCheckJson(const DeckInput &deck, const Result &r, const DeckLegality::Result &legality)
{
    // Per format of the card data: {"legal": ..., "problems": [...]}; an
    // empty object when the data holds no legality.
    QJsonObject formats;
    // One member per format verdict. QJsonObject keys come out sorted, not in the order of
    // legality.formats.
    for (const DeckLegality::FormatVerdict &v : legality.formats)
        formats.insert(v.format, QJsonObject{{QStringLiteral("legal"), v.legal},
                                             {QStringLiteral("problems"), QJsonArray::fromStringList(v.problems)}});
    QJsonArray colours;
    for (const ColourRow &c : r.colours)
        colours.append(QJsonArray{c.colour, c.count});
    QJsonArray types;
    for (const TypeRow &t : r.types)
        types.append(QJsonArray{t.type, t.subtype, t.totalText(), t.share});
    QJsonArray curve;
    // The index into r.curve is the mana cost. For example, a curve of {2,5} becomes
    // [[0,2],[1,5]].
    for (int cost = 0; cost < r.curve.size(); ++cost)
        curve.append(QJsonArray{cost, r.curve[cost]});
    QJsonArray memo;
    for (const QString &line : r.memo)
        memo.append(line);
    // Within this nested object the colour keys are emitted in QJsonObject's sorted order, not the
    // order written here.
    const QJsonObject counters{{QStringLiteral("Black"), r.Black}, {QStringLiteral("White"), r.White},
                               {QStringLiteral("Red"), r.Red},     {QStringLiteral("Green"), r.Green},
                               {QStringLiteral("Blue"), r.Blue},   {QStringLiteral("Uncolored"), r.Uncolored}};

    // A QJsonObject would sort these keys alphabetically, so the top-level object is built by hand
    // from this ordered list to keep the window's order.
    const QList<QPair<const char *, QJsonValue>> members{
        {"deck", deck.name},
        {"cards_deck", deck.cardsDeck.toLongLong()},
        {"cards_sb", deck.cardsSB.toLongLong()},
        {"sb_check", QJsonArray{r.sbCheck.caption, colourName(r.sbCheck.colour)}},
        {"deck_check", QJsonArray{r.deckCheck.caption, colourName(r.deckCheck.colour)}},
        {"deck_check2", r.deckCheck2},
        {"memo", memo},
        {"colours", colours},
        {"types", types},
        {"counters", counters},
        {"curve", curve},
        {"no_cost", r.noCost},
        {"legality", formats},
    };
    QByteArray out = "{";
    for (const auto &[key, value] : members) {
        // Puts a comma before each member but the first. Until the first member is added, out
        // holds only "{".
        if (out.size() > 1)
            out += ',';
        out += '"';
        out += key;
        out += "\":";
        out += json(value);
    }
    out += "}\n";
    return out;
}

} // namespace

// args: DATA_ROOT DECK_FILE [--formats=constructed,eternal,online]; -1 when
// they do not fit, for the caller's usage text.
int deckCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Formats keeps its default unless a --formats= argument replaces it.
    Formats formats;
    QStringList plain;
    for (const QString &a : args) {
        if (a.startsWith(QLatin1String("--formats="))) {
            if (!parseFormats(a, &formats, err))
                return 2;
        } else {
            plain << a;
        }
    }
    // Exactly two plain arguments are needed: the data root and the deck file. -1 tells the caller
    // to print the usage text.
    if (plain.size() != 2)
        return -1;
    const QString root = plain[0];
    const QString file = plain[1];
    // Both paths are checked before anything is loaded, so a wrong path costs no catalogue read.
    if (!QFileInfo(root + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << root << "/MagicDB\n";
        return 1;
    }
    if (!QFileInfo(file).isFile()) {
        err << "vellumtrove-cli: no deck file " << file << "\n";
        return 1;
    }
    CardTable table;
    TKaart current;
    Cli::useCardFacts(root, err);
    // Errors from single set files are reported but do not stop the check. The deck is then read
    // against whatever the table holds.
    const auto entries = SetFile::readCatalogue(root + QStringLiteral("/MagicDB"), table, current);
    for (const auto &e : entries)
        if (!e.result.ok)
            err << "vellumtrove-cli: " << e.result.error << "\n";

    Deck d;
    // The card table has to be filled first, because reading the deck resolves its rows against
    // it.
    if (!d.read(file, DeckGroup::User, table)) {
        err << "vellumtrove-cli: " << d.error() << "\n";
        return 1;
    }
    DeckInput in;
    in.name = QFileInfo(file).completeBaseName();
    in.cardsDeck = QString::number(d.KaartenInDeck());
    in.cardsSB = QString::number(d.KaartenInSideboard());
    // Only the main rows feed the statistics, as (copies, name, colour, type).
    for (const ::DeckRow &row : d.mainRows())
        in.rows.append({row.copies(), row.name, row.color, row.type});
    const Result r = analyseDeck(in, table, formats);
    CardFacts::Store facts;
    facts.setFolder(root + QStringLiteral("/MagicDB"));
    // Problems with the card facts folder are warnings only; the command goes on.
    for (const QString &p : facts.problems())
        err << "vellumtrove-cli: " << p << "\n";
    const DeckLegality::Result legality = DeckLegality::check(DeckLegality::rowsOf(d), table, facts);
    // Missing legality data is reported on standard error, yet the JSON is still written, with an
    // empty "legality" object.
    if (!legality.hasData)
        err << "vellumtrove-cli: " << DeckLegality::noDataText() << "\n";
    out << QString::fromUtf8(deckCheckJson(in, r, legality));
    return 0;
}
