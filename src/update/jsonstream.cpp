/*
 * Opens a JSON file as a buffered C stream for rapidjson's reader, keeping its size and bare file
 * name, and turns parse results into messages. open must succeed before stream() is used;
 * readFailed and parseError are checked after parsing.
 */
#include "update/jsonstream.h"

#include <QFile>
#include <QFileInfo>

#include <rapidjson/error/en.h>

bool JsonFileStream::open(const QString &path, QString *error)
{
    m_path = path;
    m_shown = QFileInfo(path).fileName();
    // The QFile probe supplies a readable error text and the size; fopen then gives the FILE
    // pointer that rapidjson's stream needs.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, probe.errorString());
        return false;
    }
    m_size = probe.size();
    probe.close();
    m_file.reset(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!m_file) {
        *error = QStringLiteral("Cannot read %1").arg(path);
        return false;
    }
    // The stream keeps a pointer into this 64 KiB buffer; m_stream is declared after m_buffer, so
    // it is destroyed first.
    m_buffer.assign(size_t(1) << 16, 0);
    m_stream.emplace(m_file.get(), m_buffer.data(), m_buffer.size());
    return true;
}

bool JsonFileStream::readFailed(QString *error) const
{
    if (!m_file || !std::ferror(m_file.get()))
        return false;
    *error = QStringLiteral("Cannot read %1: a read error occurred").arg(m_path);
    return true;
}

namespace JsonStream {

QString parseError(const QString &shown, const rapidjson::ParseResult &result, qint64 size)
{
    const qint64 at = qint64(result.Offset());
    QString what = QString::fromUtf8(rapidjson::GetParseError_En(result.Code()));
    if (what.endsWith(QLatin1Char('.')))
        what.chop(1);
    // An offset at or past the file size means the parser ran out of bytes.
    return QStringLiteral("%1 is not a well-formed JSON file: %2 at byte %3%4")
        .arg(shown, what.left(1).toLower() + what.mid(1))
        .arg(at)
        .arg(at >= size ? QStringLiteral(" (the file ends too early)") : QString());
}

} // namespace JsonStream
