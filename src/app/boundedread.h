#pragma once
// Reading a whole file that has a size limit (set files, card indexes).
//
// QIODevice::read(limit) asks for a buffer of the limit's size first: for a
// limit of many megabytes that is fresh memory for every file read, kept as
// the buffer's capacity. Here the buffer is sized by the file, a file that
// grows while read is still read to its end or to the limit, and a buffer
// passed again for the next file keeps its memory.

#include <QByteArray>
#include <QFile>

namespace BoundedRead {

enum class Outcome {
    Read,       // `bytes` holds the whole file
    TooLarge,   // the file holds more than `limit` bytes
    Failed,     // a read error: see the file's errorString()
};

// Reads the rest of the open file `f` into `bytes` (its old content goes).
Outcome readAll(QFile &f, qint64 limit, QByteArray &bytes);

} // namespace BoundedRead
