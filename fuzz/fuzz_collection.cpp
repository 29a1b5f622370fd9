// The collection file reader on arbitrary bytes. A file read whole must be
// written back by the rewrite and read again to the same records (id, count,
// name, and the value the user gave, which the "#Value" line keeps): nothing
// a user owns may change by being read and rewritten.

#include "catalogue.h"
#include "collections/collectionfile.h"

#include <cstdlib>

namespace {
bool sameRecords(const std::vector<TKaart> &a, const std::vector<TKaart> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Id != b[i].Id || a[i].Count != b[i].Count || a[i].Name != b[i].Name || a[i].DbPrice != b[i].DbPrice)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CardTable &catalogue = fuzzCatalogue();
    const CollectionFile::ReadResult first = CollectionFile::parse(bytes, QStringLiteral("fuzz.mgc"), catalogue);
    if (!first.ok) {
        if (first.error.isEmpty() || first.errorLine <= 0)
            abort();
        return 0;
    }
    CardTable entries;
    for (const TKaart &k : first.entries)
        entries.append(k);
    const QByteArray rewritten = CollectionFile::fileBytes(entries, catalogue);
    const CollectionFile::ReadResult again = CollectionFile::parse(rewritten, QStringLiteral("fuzz.mgc"), catalogue);
    if (!again.ok || again.needsRewrite || !sameRecords(first.entries, again.entries))
        abort();
    if (CollectionFile::fileBytes(entries, catalogue) != rewritten)
        abort();
    return 0;
}
