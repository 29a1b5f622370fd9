// Writing and reading the settings file: the values are taken from the
// windows and controls that hold them, and put straight back.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/windowdrag.h"
#include "app/forms.h"
#include "carddb/formdb.h"
#include "collections/formcollectie.h"
#include "config/configfile.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"
#include "details/formfoto.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QHeaderView>
#include <QTableView>

namespace {

struct GridRef {
    QWidget *window;
    QString name;
};

// Column widths read from the file are also kept on the grid's window, for
// grids that do not exist yet (or have fewer columns than the file holds):
// they are applied when the grid is there, and written back unchanged
// meanwhile. They go away with the window.
QString propertyOf(const GridRef &g) { return QStringLiteral("vt_columnWidths_") + g.name; }

QVector<int> storedWidths(const GridRef &g, const QVector<int> &fallback)
{
    const QVariant v = g.window ? g.window->property(propertyOf(g).toLatin1().constData()) : QVariant();
    return v.isValid() ? v.value<QVector<int>>() : fallback;
}

QTableView *findGrid(const GridRef &g)
{
    return g.window ? g.window->findChild<QTableView *>(g.name) : nullptr;
}

// The widths of a grid's columns as they are now: from the grid where it has
// the column, else what was read for it, else the designed width.
QVector<int> gridWidths(const GridRef &g, const QVector<int> &designed)
{
    QVector<int> w = storedWidths(g, designed);
    w.resize(designed.size());
    if (QTableView *grid = findGrid(g)) {
        const int count = grid->horizontalHeader()->count();
        for (int i = 0; i < designed.size() && i < count; ++i)
            w[i] = grid->horizontalHeader()->sectionSize(i);
    }
    return w;
}

void applyGridWidths(const GridRef &g)
{
    QTableView *grid = findGrid(g);
    if (!grid)
        return;
    const QVector<int> w = storedWidths(g, {});
    QHeaderView *h = grid->horizontalHeader();
    for (int i = 0; i < w.size() && i < h->count(); ++i)
        h->resizeSection(i, w[i]);
}

void setGridWidths(const GridRef &g, const QVector<int> &widths)
{
    if (g.window)
        g.window->setProperty(propertyOf(g).toLatin1().constData(), QVariant::fromValue(widths));
    applyGridWidths(g);
}

GridRef dbGrid() { return {FormDB, QStringLiteral("StringGrid1")}; }
GridRef collectieGrid() { return {FormCollectie, QStringLiteral("StringGrid1")}; }
GridRef deckGrid() { return {FormDecks, QStringLiteral("StringGridDeck")}; }
GridRef sideBoardGrid() { return {FormDecks, QStringLiteral("StringGridSideBoard")}; }

QString configFile() { return App().ConfigDir + QStringLiteral("/vellumtrove.ini"); }

// Every value the file holds, as the windows and controls show it now.
// Window places are those of the client area (the part inside any frame),
// so that they mean the same before and after a window is first shown.
ConfigFile::Settings currentSettings()
{
    const AppState &a = App();
    ConfigFile::Settings s;
    s.Thema = FormPrefs->Combo_Themes->currentText();
    s.UseDialog = FormPrefs->CB_UseDialog->isChecked();
    s.FormFotoVisible = a.FormFotoVisible;
    s.FormDBVisible = a.FormDBVisible;
    s.FormCollectieVisible = a.FormCollectieVisible;
    s.FormDecksVisible = a.FormDecksVisible;
    s.FontSize = a.FontSize;
    s.FotoTop = FormFoto->geometry().y();
    s.FotoLeft = FormFoto->geometry().x();
    s.DBHeight = FormDB->height();
    s.DBWidth = FormDB->width();
    s.DBTop = FormDB->geometry().y();
    s.DBLeft = FormDB->geometry().x();
    s.DBColumns = gridWidths(dbGrid(), ConfigFile::designedDBColumns());
    s.Illustrator = FormPrefs->CB_artist->isChecked();
    s.CollectieHeight = FormCollectie->height();
    s.CollectieWidth = FormCollectie->width();
    s.CollectieTop = FormCollectie->geometry().y();
    s.CollectieLeft = FormCollectie->geometry().x();
    s.CollectieColumns = gridWidths(collectieGrid(), ConfigFile::designedCollectieColumns());
    s.DecksHeight = FormDecks->height();
    s.DecksWidth = FormDecks->width();
    s.DecksTop = FormDecks->geometry().y();
    s.DecksLeft = FormDecks->geometry().x();
    s.DeckColumns = gridWidths(deckGrid(), ConfigFile::designedDeckColumns());
    s.SideBoardColumns = gridWidths(sideBoardGrid(), ConfigFile::designedSideBoardColumns());
    const QStringList &boxes = ConfigFile::setLineBoxNames();
    s.Sets.resize(boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        const QCheckBox *cb = FormPrefs->findChild<QCheckBox *>(boxes[i]);
        s.Sets[i] = cb && cb->isChecked();
    }
    return s;
}

// Places and sizes from the file were made on the screens of an earlier run:
// every window gets at least its smallest usable size and at most its
// screen's, and one whose title shows on no screen goes back to `home`.
void fitToScreens(QWidget *w, const QPoint &home)
{
    QList<QRect> screens;
    for (QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QSize minimum =
        w->minimumSize().expandedTo(QSize(WindowDrag::MinimumWidth, WindowDrag::MinimumHeight));
    w->setGeometry(WindowDrag::placeOnScreens(w->geometry(), minimum, screens, home));
}

void applySettings(const ConfigFile::Settings &s)
{
    AppState &a = App();
    a.Thema = s.Thema;
    FormPrefs->CB_UseDialog->setChecked(s.UseDialog);
    a.FormFotoVisible = s.FormFotoVisible;
    a.FormDBVisible = s.FormDBVisible;
    a.FormCollectieVisible = s.FormCollectieVisible;
    a.FormDecksVisible = s.FormDecksVisible;
    a.FontSize = s.FontSize;
    const QPoint fotoHome = FormFoto->geometry().topLeft(), dbHome = FormDB->geometry().topLeft();
    const QPoint collectieHome = FormCollectie->geometry().topLeft(), decksHome = FormDecks->geometry().topLeft();
    FormFoto->setGeometry(s.FotoLeft, s.FotoTop, FormFoto->width(), FormFoto->height());
    FormDB->setGeometry(s.DBLeft, s.DBTop, s.DBWidth, s.DBHeight);
    setGridWidths(dbGrid(), s.DBColumns);
    FormCollectie->setGeometry(s.CollectieLeft, s.CollectieTop, s.CollectieWidth, s.CollectieHeight);
    setGridWidths(collectieGrid(), s.CollectieColumns);
    FormDecks->setGeometry(s.DecksLeft, s.DecksTop, s.DecksWidth, s.DecksHeight);
    fitToScreens(FormFoto, fotoHome);
    fitToScreens(FormDB, dbHome);
    fitToScreens(FormCollectie, collectieHome);
    fitToScreens(FormDecks, decksHome);
    setGridWidths(deckGrid(), s.DeckColumns);
    setGridWidths(sideBoardGrid(), s.SideBoardColumns);
    const QStringList &boxes = ConfigFile::setLineBoxNames();
    for (int i = 0; i < boxes.size() && i < s.Sets.size(); ++i)
        if (QCheckBox *cb = FormPrefs->findChild<QCheckBox *>(boxes[i]))
            cb->setChecked(s.Sets[i]);
}

} // namespace

void TForm1::SaveConfig()
{
    const QString path = configFile();
    ConfigFile::Settings s = currentSettings();
    // Whether each tool window is open is taken from the window itself: one
    // the start-up had to show because none was open, or one minimised in
    // dialog mode, is open and comes back open at the next start.
    s.FormFotoVisible = !FormFoto->isHidden();
    s.FormDBVisible = !FormDB->isHidden();
    s.FormCollectieVisible = !FormCollectie->isHidden();
    s.FormDecksVisible = !FormDecks->isHidden();
    const QString error = ConfigFile::write(path, s);
    if (!error.isEmpty())
        ShowMeWarning(QStringLiteral("Your settings could not be saved"),
                      path + QStringLiteral(":\r") + error + QStringLiteral("\rThe previous settings file was kept."),
                      QString(), QStringLiteral("OK"), false, true);
    SaveMoreSets();
}

QString TForm1::moreSetsFile() const
{
    return App().ConfigDir + QLatin1Char('/') + QLatin1String(MoreSets::FileName);
}

void TForm1::LoadMoreSets(const std::vector<MoreSets::Set> &sets)
{
    // What the page shows now wins over the file (a catalogue read again
    // after an import keeps the choices made since the start); the file's
    // lines come next; a set named by neither is selected.
    std::vector<MoreSets::Line> known;
    const std::vector<MoreSets::Set> &shown = FormPrefs->moreSets();
    const std::vector<bool> states = FormPrefs->moreSetSelection();
    for (size_t i = 0; i < shown.size() && i < states.size(); ++i)
        known.push_back({shown[i].fileForm, bool(states[i])});
    const MoreSets::ReadResult r = MoreSets::read(moreSetsFile());
    known.insert(known.end(), r.lines.begin(), r.lines.end());
    for (const QString &p : r.problems)
        if (!m_moreSetsProblems.contains(p))
            m_moreSetsProblems << p;
    FormPrefs->setMoreSets(sets, MoreSets::selectionOf(sets, known));
}

void TForm1::reportMoreSetsProblems()
{
    if (m_moreSetsProblems.isEmpty())
        return;
    QStringList shown = m_moreSetsProblems.mid(0, 2);
    if (m_moreSetsProblems.size() > shown.size())
        shown << QStringLiteral("and %1 more").arg(m_moreSetsProblems.size() - shown.size());
    m_moreSetsProblems.clear();
    ShowMeWarning(QStringLiteral("Your set selection file is damaged"),
                  QStringLiteral("Lines of %1 that could not be read were left out; their sets are selected (%2).")
                      .arg(moreSetsFile(), shown.join(QStringLiteral("; "))),
                  QString(), QStringLiteral("OK"), false, true);
}

void TForm1::SaveMoreSets()
{
    const QString path = moreSetsFile();
    const std::vector<MoreSets::Line> stored = MoreSets::read(path).lines;
    const std::vector<MoreSets::Line> lines =
        MoreSets::merged(FormPrefs->moreSets(), FormPrefs->moreSetSelection(), stored);
    // Nothing to keep and no file yet: no empty file is left behind.
    if (lines.empty() && !QFileInfo::exists(path))
        return;
    const QString error = MoreSets::write(path, lines);
    if (!error.isEmpty())
        ShowMeWarning(QStringLiteral("Your set selection could not be saved"),
                      path + QStringLiteral(":\r") + error + QStringLiteral("\rThe previous file was kept."),
                      QString(), QStringLiteral("OK"), false, true);
}

void TForm1::ReadConfig()
{
    const QString path = configFile();
    const ConfigFile::ReadResult r = ConfigFile::read(path, currentSettings());
    if (r.oldVersion) {
        ShowMeWarning(QStringLiteral("Your configuration file is for an older version of Vellum Trove"),
                      QStringLiteral("Default values will get loaded"), QString(), QStringLiteral("OK"), false, true);
        return;
    }
    applySettings(r.settings);
    if (r.damaged) {
        QStringList shown = r.problems.mid(0, 2);
        if (r.problems.size() > shown.size())
            shown << QStringLiteral("and %1 more").arg(r.problems.size() - shown.size());
        ShowMeWarning(QStringLiteral("Your configuration file is damaged"),
                      QStringLiteral("Settings in %1 that could not be read keep their default values (%2).")
                          .arg(path, shown.join(QStringLiteral("; "))),
                      QString(), QStringLiteral("OK"), false, true);
    }
}

void TForm1::ApplyColumnWidths()
{
    for (const GridRef &g : {dbGrid(), collectieGrid(), deckGrid(), sideBoardGrid()})
        applyGridWidths(g);
}
