// Theme archives on arbitrary bytes, unpacked into a sandbox that holds an
// installed theme of the same name. Nothing may land outside that theme's
// folder, and a refused archive leaves the installed theme as it was.

#include "sandbox.h"
#include "themes/themearchive.h"

#include <QGuiApplication>
#include <cstdlib>

namespace {
const QString kName = QStringLiteral("Fuzz");
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Picture checks use Qt's image readers.
    static QGuiApplication *app = [&] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(*argc, *argv);
    }();
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir sandbox;
    const QString root = sandbox.path();
    const QString themeRoot = root + QStringLiteral("/Data/Theme");
    QDir().mkpath(themeRoot + QLatin1Char('/') + kName);
    putFile(themeRoot + QLatin1Char('/') + kName + QStringLiteral("/background.jpg"), "installed");
    const QString zip = root + QStringLiteral("/theme.zip");
    putFile(zip, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    const QString why = ThemeArchive::install(zip, themeRoot, kName);
    const QString prefix = QStringLiteral("Data/Theme/") + kName;
    for (const QString &p : listTree(root)) {
        if (p == QLatin1String("theme.zip") || p == QLatin1String("Data") || p == QLatin1String("Data/Theme")
            || p == prefix || p.startsWith(prefix + QLatin1Char('/')))
            continue;
        abort();   // something outside the theme's folder, or a scratch folder left behind
    }
    if (!why.isEmpty()
        && getFile(themeRoot + QLatin1Char('/') + kName + QStringLiteral("/background.jpg")) != "installed")
        abort();
    return 0;
}
