// Cost splitting, symbol lookup and colour derivation on arbitrary text.

#include "carddb/mana.h"
#include "reference.h"

#include <cstdlib>

// Decodes arbitrary bytes as UTF-8 and aborts when the cost splitter disagrees with the quadratic
// reference, a symbol's index fails to map back to it, or a derived colour names anything but the
// five.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString cost = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList symbols = Mana::splitCost(cost);
    if (symbols != Reference::splitCost(cost))
        abort();
    for (const QString &s : symbols) {
        const int i = Mana::Convert(s);
        // Any index other than NoPicture must lie in range and give back the same symbol text.
        if (i != Mana::NoPicture && (i < 0 || i >= Mana::SymbolCount || Mana::symbolOfIndex(i) != s))
            abort();
        if (Mana::pictureCode(s).contains(QLatin1Char('/')))
            abort();
    }
    const QString colour = Mana::deriveColor(cost);
    // SkipEmptyParts lets an empty colour pass unchecked.
    for (const QString &name : colour.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (!QStringList{"White", "Black", "Red", "Green", "Blue"}.contains(name))
            abort();
    return 0;
}
