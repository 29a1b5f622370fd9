// The update server's version file and set list on arbitrary bytes: no
// entry that could name a file outside the MagicDB folder gets through.

#include "update/updatecheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    UpdateCheck::parseVersions(bytes);
    QStringList refused;
    const QList<UpdateCheck::SetEntry> entries = UpdateCheck::parseSetList(bytes, &refused);
    for (const UpdateCheck::SetEntry &e : entries) {
        if (!UpdateCheck::isSafeFileName(e.name))
            abort();
        if (e.name.contains(QLatin1Char('/')) || e.name.contains(QLatin1Char('\\')) || e.name == QLatin1String("..")
            || e.name == QLatin1String(".") || e.name.isEmpty())
            abort();
    }
    UpdateCheck::isWellFormed(entries);
    const QStringList lines = UpdateCheck::fileLines(bytes);
    if (entries.size() > lines.size())
        abort();
    return 0;
}
