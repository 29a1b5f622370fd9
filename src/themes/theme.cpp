/*
 * Describes a theme folder and where each picture goes, and picks the theme to load. choose checks
 * the wanted theme's ten required pictures through readPictures and falls back to "Black" when any
 * are missing, keeping the decoded images so the caller does not read them again. gridFontSize
 * derives the card grids' font from the row height setting. pictureTargets and gridTargets are the
 * fixed tables that TForm1::LaadThema walks through to place pictures and size grids.
 */
#include "themes/theme.h"

#include <QFileInfo>
#include <QImageReader>

namespace Theme {

QStringList requiredFiles()
{
    return {QStringLiteral("background.jpg"), QStringLiteral("close.png"),      QStringLiteral("minimize.png"),
            QStringLiteral("preferences.png"), QStringLiteral("collection.png"), QStringLiteral("database.png"),
            QStringLiteral("deck.png"),        QStringLiteral("popupmenu.png"),  QStringLiteral("printer.png"),
            QStringLiteral("backdrop.jpg")};
}

QString folder(const QString &startDir, const QString &name)
{
    return startDir + QStringLiteral("/Theme/") + name + QLatin1Char('/');
}

QStringList readPictures(const QString &startDir, const QString &name, QHash<QString, QImage> *images)
{
    QStringList missing;
    const QString dir = folder(startDir, name);
    for (const QString &f : requiredFiles()) {
        // A file that is there but does not decode would leave an empty,
        // invisible control: it counts as missing.
        QImage img;
        // A picture counts only if it is a regular file and decodes to a non-null image; a folder
        // or a link to nothing named like the picture counts as missing.
        if (!QFileInfo(dir + f).isFile() || !QImageReader(dir + f).read(&img) || img.isNull())
            missing << f;
        else if (images)
            images->insert(f, img);
    }
    return missing;
}

QStringList missingFiles(const QString &startDir, const QString &name)
{
    return readPictures(startDir, name, nullptr);
}

// A name with a slash, backslash, "." or ".." would leave the Theme folder or name no folder at
// all, so it is treated as absent.
static bool usableName(const QString &name)
{
    // A theme name is one folder below Theme/.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

Choice choose(const QString &startDir, const QString &wanted)
{
    Choice c;
    c.theme = wanted;
    // background.jpg marks a folder as a theme; without it the choice falls back to "Black"
    // silently, with missingInWanted left empty.
    if (!usableName(wanted) || !QFileInfo(folder(startDir, wanted) + QStringLiteral("background.jpg")).isFile()) {
        c.theme = Fallback;
    } else {
        const QStringList missing = readPictures(startDir, wanted, &c.images);
        // "Black" asked for directly is kept even when incomplete; its gaps are reported as
        // missingInChosen and no second read is done.
        if (wanted == Fallback) {
            c.missingInChosen = missing;
            return c;
        }
        if (missing.isEmpty())
            return c;
        // Example: "Blue" with background.jpg but no close.png gives theme "Black",
        // missingInWanted ["close.png"], and the images of "Blue" thrown away before Black's are
        // read.
        c.missingInWanted = missing;
        c.theme = Fallback;
        c.images.clear();
    }
    // The fallback's own gaps are collected too, so a damaged "Black" can be reported after any
    // replacement.
    c.missingInChosen = readPictures(startDir, Fallback, &c.images);
    return c;
}

int gridFontSize(int fontSize)
{
    // Exact halves only occur for odd sizes; they go to the even neighbour.
    int half = fontSize / 2;   // truncated towards zero
    // Odd sizes have an exact half and go to the even neighbour: 21 gives 10.5, so 10; 23 gives
    // 11.5, so 12. For negative sizes the other neighbour lies below: -3 gives -1.5, so -2, and
    // the result is 0.
    if (fontSize % 2 != 0) {
        const int other = fontSize > 0 ? half + 1 : half - 1;
        if (half % 2 != 0)
            half = other;
    }
    return half + 2;
}

QList<Target> pictureTargets()
{
    // Builds one target from Latin-1 names, moving the label list into it.
    auto t = [](const char *file, const char *window, QStringList names) {
        return Target{QString::fromLatin1(file), QString::fromLatin1(window), std::move(names)};
    };
    // The backdrop label is looked up under both spellings of its name, the first one found being
    // used.
    const QStringList backdrop{QStringLiteral("ImageBackDrop"), QStringLiteral("ImageBackdrop")};
    return {
        t("background.jpg", "Form1", {QStringLiteral("ImageBackGround")}),
        t("close.png", "Form1", {QStringLiteral("CloseButton")}),
        t("minimize.png", "FormFoto", {QStringLiteral("ImageMinimizeDetails")}),
        t("minimize.png", "FormDB", {QStringLiteral("ImageMinimizeDB")}),
        t("minimize.png", "FormDecks", {QStringLiteral("ImageMinimize")}),
        t("minimize.png", "FormCollectie", {QStringLiteral("ImageClose")}),
        t("preferences.png", "Form1", {QStringLiteral("IcoonPrefs")}),
        t("collection.png", "Form1", {QStringLiteral("IcoonCollectie")}),
        t("database.png", "Form1", {QStringLiteral("Icoondb")}),
        t("deck.png", "Form1", {QStringLiteral("IcoonDecks")}),
        t("popupmenu.png", "FormDB", {QStringLiteral("ImageSubMenu")}),
        t("popupmenu.png", "FormCollectie", {QStringLiteral("ImageSubMenu")}),
        t("popupmenu.png", "FormFoto", {QStringLiteral("ImageSubMenu")}),
        t("printer.png", "FormFoto", {QStringLiteral("ImagePrinter")}),
        t("printer.png", "FormDB", {QStringLiteral("ImagePrinter")}),
        t("printer.png", "FormCollectie", {QStringLiteral("ImagePrinter")}),
        t("backdrop.jpg", "FormDecks", backdrop),
        t("backdrop.jpg", "FormEditCard", backdrop),
        t("backdrop.jpg", "FormNewDeck", backdrop),
        t("backdrop.jpg", "FormCollectie", backdrop),
        t("backdrop.jpg", "FormNewCollection", backdrop),
        t("backdrop.jpg", "FormDB", backdrop),
        t("backdrop.jpg", "FormFoto", backdrop),
        t("backdrop.jpg", "FormWarning", backdrop),
        t("backdrop.jpg", "FormPrefs", backdrop),
    };
}

// Each pair is a window name and a grid name, both looked up by object name; a missing window or
// grid is skipped by the caller.
QList<QPair<QString, QString>> gridTargets()
{
    return {{QStringLiteral("FormDB"), QStringLiteral("StringGrid1")},
            {QStringLiteral("FormCollectie"), QStringLiteral("StringGrid1")},
            {QStringLiteral("FormDecks"), QStringLiteral("StringGridDeck")},
            {QStringLiteral("FormDecks"), QStringLiteral("StringGridSideBoard")}};
}

} // namespace Theme
