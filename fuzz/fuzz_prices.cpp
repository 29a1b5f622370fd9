// The price reader on arbitrary bytes: it never crashes, a refused file
// says why, and what it takes is within the bounds a value may have, one
// price per uuid at most.

#include "carddb/price.h"
#include "update/priceimport.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool foil : {false, true}) {
        PriceImport::Prices p;
        QString error;
        PriceImport::Options o;
        o.foil = foil;
        const bool ok = PriceImport::readPrices(json, o, {}, &p, &error);
        if (!ok && error.isEmpty())
            abort();
        if (!ok)
            continue;
        if (p.cents.size() + p.withoutPrice > p.uuidsRead || p.notKnown != 0)
            abort();
        for (auto it = p.cents.constBegin(); it != p.cents.constEnd(); ++it)
            if (*it < 0 || *it > Price::MaxCents)
                abort();
    }
    return 0;
}
