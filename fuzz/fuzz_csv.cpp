// The collection CSV import on arbitrary bytes: the CSV splitter against a
// round trip through plain RFC 4180 quoting, and the import's counts.

#include "catalogue.h"
#include "collections/collectionexport.h"

#include <cstdlib>

namespace {

QByteArray quoted(const std::vector<QStringList> &records, QChar sep)
{
    QByteArray out;
    for (const QStringList &r : records) {
        QStringList fields;
        for (QString f : r)
            fields << QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        out += fields.join(sep).toUtf8() + "\r\n";
    }
    return out;
}

bool blank(const QStringList &r)
{
    for (const QString &f : r)
        if (!f.isEmpty())
            return false;
    return true;
}

std::vector<QStringList> withoutBlank(std::vector<QStringList> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), blank), v.end());
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Text only: the splitter works on decoded text, so compare on what
    // survives decoding.
    const QByteArray text = QString::fromUtf8(bytes).toUtf8();
    for (QChar sep : {QLatin1Char(','), QLatin1Char(';')}) {
        const std::vector<QStringList> records = withoutBlank(CollectionExport::parseCsv(text, sep));
        if (withoutBlank(CollectionExport::parseCsv(quoted(records, sep), sep)) != records)
            abort();
    }
    const CollectionExport::ImportResult r = CollectionExport::importCsv(bytes, fuzzCatalogue());
    if (r.ok) {
        if (r.matched + r.unmatched.size() < r.rows || r.keptUnknown > r.unmatched.size())
            abort();
        for (const TKaart &k : r.entries)
            if (k.Id.isEmpty())
                abort();
    }
    return 0;
}
