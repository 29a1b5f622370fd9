/*
 * Keeps the deck format chosen in the preferences in a one-line file of its own. Both read and
 * write accept only names of 1 to 40 characters drawn from a-z, 0-9, "_" and "-". Anything else
 * reads as no format, and write refuses it. Choosing no format writes an empty file.
 */
#include "config/deckformat.h"

#include "app/safewrite.h"

#include <QFile>

namespace DeckFormat {

namespace {

// A format name as the card data writes them: "commander", "oldschool",
// "paupercommander" ... Nothing else is taken from the file.
bool isFormatName(const QString &s)
{
    if (s.isEmpty() || s.size() > 40)
        return false;
    for (QChar c : s)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || c == QLatin1Char('_') || c == QLatin1Char('-')))
            return false;
    return true;
}

QString pathOf(const QString &configDir)
{
    return configDir + QLatin1Char('/') + QLatin1String(FileName);
}

} // namespace

QString read(const QString &configDir)
{
    QFile f(pathOf(configDir));
    if (configDir.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    // Only the first 256 bytes are read, and only their first line counts. For example, "Commander
    // \r\nx" gives "commander", because trimming drops the space and carriage return before
    // lower-casing.
    const QString line = QString::fromUtf8(f.read(256)).section(QLatin1Char('\n'), 0, 0).trimmed().toLower();
    return isFormatName(line) ? line : QString();
}

bool write(const QString &configDir, const QString &format, QString *error)
{
    const QString f = format.trimmed().toLower();
    if (!f.isEmpty() && !isFormatName(f)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not the name of a format.").arg(format);
        return false;
    }
    // The name is stored in the same lower-case, trimmed form that read returns.
    const SafeWrite::Result r = SafeWrite::replace(pathOf(configDir), f.isEmpty() ? QByteArray() : f.toUtf8() + '\n');
    if (!r && error)
        *error = r.message;
    return r.ok;
}

} // namespace DeckFormat
