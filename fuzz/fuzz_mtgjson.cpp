// The MTGJSON card data import on arbitrary bytes, into a sandbox data root
// that already holds one set file. A refused file writes nothing; an
// accepted one writes only set files and the three index files inside
// MagicDB: each set file reads back with cards in it, the index files read
// without a damaged line, and every set the index names has its file.

#include "carddb/cardfacts.h"
#include "carddb/setfile.h"
#include "sandbox.h"
#include "update/mtgjsonimport.h"

#include <QFileInfo>

#include <cstdlib>

namespace {
const QByteArray kOld = "<mc>\n<id>1</id>\n<name>Old</name>\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir sandbox;
    const QString root = sandbox.path();
    QDir().mkpath(root + QStringLiteral("/Data/MagicDB"));
    const QString old = root + QStringLiteral("/Data/MagicDB/Limited_Edition_Alpha.xml");
    putFile(old, kOld);
    const QString json = root + QStringLiteral("/data.json");
    putFile(json, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList before = listTree(root);

    const MtgJson::Report r = MtgJson::importFiles({json}, root + QStringLiteral("/Data"));
    const QStringList after = listTree(root);
    if (!r.ok) {
        if (after != before || getFile(old) != kOld || r.error.isEmpty())
            abort();
        return 0;
    }
    for (const QString &p : after) {
        if (p == QLatin1String("data.json") || p == QLatin1String("Data") || p == QLatin1String("Data/MagicDB"))
            continue;
        if (!p.startsWith(QLatin1String("Data/MagicDB/")) || p.count(QLatin1Char('/')) != 2)
            abort();
        if (CardFacts::indexFileNames().contains(p.mid(13)))
            continue;
        if (!p.endsWith(QLatin1String(".xml")))
            abort();
        if (p == QLatin1String("Data/MagicDB/Limited_Edition_Alpha.xml") && getFile(old) == kOld)
            continue;
        CardTable t;
        TKaart k;
        const SetFile::ReadResult read = SetFile::readFile(root + QLatin1Char('/') + p, t, k);
        if (!read.ok || read.cards == 0)
            abort();
    }
    CardFacts::Store facts;
    facts.setFolder(root + QStringLiteral("/Data/MagicDB"));
    if (!facts.problems().isEmpty())
        abort();
    for (const CardFacts::SetInfo &s : facts.sets())
        if (s.listIndex < 0 && !QFileInfo::exists(root + QStringLiteral("/Data/MagicDB/") + s.fileForm + QStringLiteral(".xml")))
            abort();
    return 0;
}
