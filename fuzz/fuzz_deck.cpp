// Deck files and deck texts on arbitrary bytes.
// - A deck file read whole is rewritten and read again to the same rows.
// - A deck text (own file, Magic Workstation, plain list) that parses is
//   written as an imported deck file, which reads back to the same rows.

#include "catalogue.h"
#include "decks/deck.h"
#include "decks/decktext.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

QString scratchFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("fuzz.dec"));
}

bool put(const QByteArray &bytes)
{
    QFile f(scratchFile());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool sameRows(const Deck &a, const Deck &b)
{
    for (auto part : {Deck::Main, Deck::Sideboard}) {
        const auto &x = a.rows(part);
        const auto &y = b.rows(part);
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].count != y[i].count || x[i].name != y[i].name || x[i].card != y[i].card)
                return false;
    }
    return a.total(Deck::Main) == b.total(Deck::Main) && a.total(Deck::Sideboard) == b.total(Deck::Sideboard);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CardTable &catalogue = fuzzCatalogue();

    for (DeckGroup group : {DeckGroup::User, DeckGroup::Boxed}) {
        if (!put(bytes))
            abort();
        Deck first;
        const bool whole = first.read(scratchFile(), group, catalogue);
        if (whole != first.complete() && first.exists())
            abort();
        if (!whole)
            continue;
        if (!put(first.toFileText()))
            abort();
        Deck again;
        if (!again.read(scratchFile(), group, catalogue) || !sameRows(first, again))
            abort();
    }

    const DeckText::Parsed parsed = DeckText::parse(bytes, QStringLiteral("fuzz.txt"));
    if (!parsed.ok())
        return 0;
    if (!put(DeckText::importedFileText(parsed.name, parsed.lines)))
        abort();
    Deck imported;
    if (!imported.read(scratchFile(), DeckGroup::User, catalogue))
        abort();
    size_t n[2] = {0, 0};
    for (const DeckText::Line &l : parsed.lines)
        ++n[l.part];
    if (imported.rows(Deck::Main).size() != n[Deck::Main] || imported.rows(Deck::Sideboard).size() != n[Deck::Sideboard])
        abort();
    return 0;
}
