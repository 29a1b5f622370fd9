// The set file reader on arbitrary bytes, its counting twin against it, and
// its line rules against the reference versions on every line of the input.

#include "carddb/card.h"
#include "carddb/setfile.h"
#include "reference.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CardTable table;
    TKaart current;
    QList<int> damaged;
    const int added = SetFile::readBytes(bytes, table, current, &damaged);
    if (added != table.count() || added > bytes.count("<mc>"))
        abort();
    // Counting walks the bytes by the same rule without building cards.
    QList<int> damagedCounted;
    if (SetFile::countBytes(bytes, &damagedCounted) != added || damagedCounted != damaged)
        abort();

    static const QByteArray tags[] = {"<id>", "<name>", "<cost>", "<type>", "<power>", "<toughness>",
                                      "<edition>", "<rarity>", "<artist>", "<dbprice>"};
    QByteArray normalised = bytes;
    normalised.replace('\r', '\n');
    for (const QByteArray &line : normalised.split('\n')) {
        for (const QByteArray &tag : tags)
            if (SetFile::valueRule(line, tag) != Reference::valueRule(line, tag))
                abort();
        if (SetFile::oracleRule(line) != Reference::oracleRule(line))
            abort();
        if (SetFile::RemoveXMLtags(line) != Reference::entities(line))
            abort();
    }
    return 0;
}
