#pragma once
// JSON files read as a stream (rapidjson's SAX reader), as the card data and
// price imports do: the file is never held whole in memory, and what goes
// wrong is told in the same words for both.

#include <QString>

#include <rapidjson/error/error.h>
#include <rapidjson/filereadstream.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

class JsonFileStream {
public:
    // Opens `path` for reading; false with `error` set when it cannot be read.
    bool open(const QString &path, QString *error);

    rapidjson::FileReadStream &stream() { return *m_stream; }
    qint64 size() const { return m_size; }
    // The file's name without its folder, for messages.
    const QString &shown() const { return m_shown; }
    // True when reading failed below the parser (a disk error); `error` is set.
    bool readFailed(QString *error) const;

private:
    struct Closer {
        void operator()(FILE *f) const { std::fclose(f); }
    };
    QString m_path;
    QString m_shown;
    qint64 m_size = 0;
    std::unique_ptr<FILE, Closer> m_file;
    std::vector<char> m_buffer;
    std::optional<rapidjson::FileReadStream> m_stream;
};

namespace JsonStream {

// "<shown> is not a well-formed JSON file: <what> at byte N", with " (the
// file ends too early)" when the parser ran out of bytes.
QString parseError(const QString &shown, const rapidjson::ParseResult &result, qint64 size);

} // namespace JsonStream
