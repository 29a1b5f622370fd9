#include "app/boundedread.h"

#include <algorithm>

namespace BoundedRead {

Outcome readAll(QFile &f, qint64 limit, QByteArray &bytes)
{
    const qint64 expected = f.size() - f.pos();
    if (expected > limit)
        return Outcome::TooLarge;
    // One byte more than the file holds, so that its end is seen in one read.
    bytes.resize(qsizetype(std::max<qint64>(expected, 0)) + 1);
    qsizetype got = 0;
    for (;;) {
        const qint64 n = f.read(bytes.data() + got, bytes.size() - got);
        if (n < 0 || f.error() != QFileDevice::NoError) {
            bytes.resize(0);
            return Outcome::Failed;
        }
        if (n == 0)
            break;
        got += qsizetype(n);
        if (got > limit) {
            bytes.resize(0);
            return Outcome::TooLarge;
        }
        if (got == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(limit + 1, qint64(bytes.size()) * 2)));
    }
    bytes.resize(got);
    return Outcome::Read;
}

} // namespace BoundedRead
