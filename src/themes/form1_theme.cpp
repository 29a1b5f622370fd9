// Applying the theme to all windows: the pictures of the theme folder, the
// row height and font of the card grids, then the window mode.

#include "app/form1.h"

#include "app/appstate.h"
#include "app/forms.h"
#include "themes/theme.h"
#include "themes/themearchive.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QPixmap>

namespace {

// Windows are found by object name, as the theme tables give them; a window not yet made gives
// null, and its targets are skipped.
QWidget *topLevelByName(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

} // namespace

void TForm1::LaadThema()
{
    AppState &a = App();
    const Theme::Choice choice = Theme::choose(a.StartDir, a.Thema);
    const QString wanted = a.Thema;
    // The setting is replaced by the theme actually loaded, so a broken choice falls back to
    // "Black" in the settings too; `wanted` keeps the asked-for name for the warning text.
    a.Thema = choice.theme;

    // Grid metrics.
    const int rowHeight = a.FontSize;
    // Worked values: a setting of 20 gives 10 + 2 = 12 points, 23 gives 11.5, rounded to the even
    // 12, so 14.
    const int fontSize = Theme::gridFontSize(a.FontSize);
    for (const auto &g : Theme::gridTargets()) {
        QWidget *w = topLevelByName(g.first);
        auto *grid = w ? w->findChild<QAbstractItemView *>(g.second) : nullptr;
        auto *view = qobject_cast<QTableView *>(grid);
        if (!view)
            continue;
        QHeaderView *rows = view->verticalHeader();
        if (rowHeight > 0) {
            // A header view keeps rows no smaller than its minimum, so the minimum is lowered
            // first when the new height is below it; a setting of zero or less leaves the rows as
            // they are.
            rows->setMinimumSectionSize(qMin(rows->minimumSectionSize(), rowHeight));
            rows->setDefaultSectionSize(rowHeight);
        }
        if (fontSize > 0) {
            QFont f = view->font();
            f.setPointSize(fontSize);
            view->setFont(f);
        }
    }

    // Pictures, in the order of the file table. Each file is read once.
    QHash<QString, QPixmap> loaded;
    // Several targets share one file (backdrop.jpg goes to nine windows), so each file becomes a
    // pixmap once; a file missing from choice.images gives an empty picture.
    for (const Theme::Target &t : Theme::pictureTargets()) {
        QWidget *w = topLevelByName(t.window);
        if (!w)
            continue;
        QLabel *label = nullptr;
        // The first name that matches wins; the backdrop targets list two spellings of the label's
        // name.
        for (const QString &name : t.labelNames)
            if ((label = w->findChild<QLabel *>(name)))
                break;
        if (!label)
            continue;
        auto it = loaded.find(t.file);
        if (it == loaded.end())
            it = loaded.insert(t.file, QPixmap::fromImage(choice.images.value(t.file)));
        label->setPixmap(it.value());
    }

    // Both cases go into one warning, with the parts joined by "\r": a wanted theme that was
    // replaced, and a fallback that is itself missing pictures.
    if (!choice.missingInWanted.isEmpty() || !choice.missingInChosen.isEmpty()) {
        QString text;
        if (!choice.missingInWanted.isEmpty())
            text += QStringLiteral("The theme \"%1\" is incomplete; these pictures are missing or cannot be read: %2.\r"
                                   "The theme \"%3\" is used instead.")
                        .arg(wanted, choice.missingInWanted.join(QStringLiteral(", ")), choice.theme);
        if (!choice.missingInChosen.isEmpty()) {
            if (!text.isEmpty())
                text += QLatin1Char('\r');
            text += QStringLiteral("The theme \"%1\" is missing these pictures, or they cannot be read: %2.\rReinstall Vellum Trove to "
                                   "get them back.")
                        .arg(choice.theme, choice.missingInChosen.join(QStringLiteral(", ")));
        }
        ShowMeWarning(QStringLiteral("Theme pictures missing"), text, QStringLiteral(" "), QStringLiteral("OK"),
                      false, true);
    }

    // The window mode is applied last, after the pictures and grid sizes are in place.
    ApplyWindowMode();
}

QString TForm1::UnZipIt(const QString &zipPath, const QString &outputFolder, const QString &themeName)
{
    return ThemeArchive::install(zipPath, outputFolder, themeName);
}
