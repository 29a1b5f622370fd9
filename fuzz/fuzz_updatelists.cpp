// The update server's version file and set list on arbitrary bytes, held
// against a plain reading of each line: the three versions, every entry's
// name and size text, the names left out, and whether the list is
// well-formed. No entry that could name a file outside the MagicDB folder
// gets through.

#include "reference.h"
#include "update/updatecheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = Reference::lines(bytes);
    if (UpdateCheck::fileLines(bytes) != lines)
        abort();

    const UpdateCheck::Versions v = UpdateCheck::parseVersions(bytes);
    if (v.VLinux != lines.value(0) || v.VWindows != lines.value(1) || v.VMacOS != lines.value(2))
        abort();

    QStringList refused;
    const QList<UpdateCheck::SetEntry> entries = UpdateCheck::parseSetList(bytes, &refused);
    // Every line but the last is an entry: the name before the first ";",
    // the size text after it.
    QList<UpdateCheck::SetEntry> expected;
    QStringList expectedRefused;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype semi = line.indexOf(QLatin1Char(';'));
        UpdateCheck::SetEntry e;
        e.name = semi < 0 ? line : line.left(semi);
        e.sizeText = semi < 0 ? QString() : line.mid(semi + 1);
        if (Reference::safeSetFileName(e.name))
            expected << e;
        else
            expectedRefused << e.name;
    }
    if (entries.size() != expected.size() || refused != expectedRefused)
        abort();
    bool wellFormed = true;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const UpdateCheck::SetEntry &e = entries[i];
        if (e.name != expected[i].name || e.sizeText != expected[i].sizeText || !e.status.isEmpty())
            abort();
        if (e.name.contains(QLatin1Char('/')) || e.name.contains(QLatin1Char('\\')) || e.name == QLatin1String("..")
            || e.name == QLatin1String(".") || e.name.isEmpty())
            abort();
        wellFormed = wellFormed && Reference::wholeSize(e.sizeText);
    }
    if (UpdateCheck::isWellFormed(entries) != wellFormed)
        abort();
    return 0;
}
