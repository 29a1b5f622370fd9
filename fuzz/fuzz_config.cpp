// The settings reader on arbitrary bytes: whatever it accepts must be
// written back by the writer and read again unchanged, without damage.

#include "config/configfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ConfigFile::Settings defaults;
    const ConfigFile::ReadResult first = ConfigFile::parse(bytes, defaults);
    if (first.oldVersion && !(first.settings == defaults))
        abort();
    ConfigFile::Settings read = first.settings;
    // The writer puts a blank for a line break inside the theme name.
    read.Thema.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (read.FontSize < ConfigFile::MinFontSize || read.FontSize > ConfigFile::MaxFontSize)
        abort();
    const ConfigFile::ReadResult again = ConfigFile::parse(ConfigFile::format(read), defaults);
    if (again.damaged || again.oldVersion || !(again.settings == read))
        abort();
    return 0;
}
