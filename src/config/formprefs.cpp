/*
 * Builds and runs the preferences dialog. Two set pages come from a fixed group table, and a "More
 * Sets" page is filled from a catalogue given through setMoreSets. Other pages hold the theme, the
 * row height, the picture sources, the deck format and updates. The picture sources and the deck
 * format are written to their files as soon as they change, and the lists are refilled from what
 * was stored. The theme in force at FormShow is kept in OudThema and compared by FormCloseQuery,
 * which runs once when a showing ends. The More Sets boxes are made lazily (m_moreBuilt); until
 * then their selection lives in m_moreSelected.
 */
#include "config/formprefs.h"

#include <QUrl>

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "details/picturesources.h"
#include "app/forms.h"
#include "config/configfile.h"
#include "app/formsplash.h"
#include "app/widgettoolwindow.h"
#include "config/picturecache.h"
#include "carddb/setlist.h"
#include "carddb/cardfacts.h"
#include "config/deckformat.h"
#include "decks/formdecks.h"
#include <QSignalBlocker>
#include "update/download.h"

#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QHideEvent>
#include <QShowEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// name is the group box's object name; it decides which page the group goes on and how many
// columns it gets.
struct SetGroup {
    QString name;
    QString title;
    QList<QPair<QString, QString>> boxes;   // object name, caption
};

// The set check boxes as they are grouped on the two set pages.
const QList<SetGroup> &setGroups()
{
    // Built once from the included table and kept for the program's run; its order is the order of
    // the groups on a page.
    static const QList<SetGroup> groups = {
#include "config/prefs_setgroups.inc"
    };
    return groups;
}

// The box is parented, so its parent widget owns and deletes it. Other code finds boxes by the
// object name set here.
QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption, bool checked)
{
    auto *cb = new QCheckBox(caption, parent);
    cb->setObjectName(name);
    cb->setChecked(checked);
    return cb;
}
} // namespace

// Pages are added in tab order: Sets 1, Sets 2, More Sets, Gui Settings, Deck Building,
// Collection, Update. The dialog's size is fixed and it stays above other windows.
TFormPrefs::TFormPrefs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrefs"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(933, 540);

    // Created as the first child, so it lies beneath every later child. It is not in the layout
    // and covers the whole fixed-size dialog.
    ImageBackDrop = new QLabel(this);
    ImageBackDrop->setObjectName(QStringLiteral("ImageBackDrop"));
    ImageBackDrop->setScaledContents(true);
    ImageBackDrop->setGeometry(0, 0, 933, 540);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 8, 8, 8);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1);

    // Stores the new sheet in the given member and returns it, so the caller can give it its
    // layout.
    auto page = [this](QWidget **sheet, const char *name, const char *caption) {
        *sheet = new QWidget;
        (*sheet)->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(*sheet, QString::fromLatin1(caption));
        return *sheet;
    };

    // The two set pages.
    const QList<SetGroup> &groups = setGroups();
    // Group boxes follow the order of setGroups, not the order of groupNames. Every box made is
    // appended to `boxes`, the list the page's Select All and Select None buttons act on.
    auto buildSetPage = [&](QWidget *sheet, QPushButton **all, const char *allName, QPushButton **none,
                            const char *noneName, const QStringList &groupNames, QList<QCheckBox *> &boxes) {
        auto *v = new QVBoxLayout(sheet);
        v->setContentsMargins(6, 6, 6, 6);
        v->setSpacing(4);
        auto *buttons = new QHBoxLayout;
        *all = new QPushButton(QStringLiteral("Select All"), sheet);
        (*all)->setObjectName(QString::fromLatin1(allName));
        *none = new QPushButton(QStringLiteral("Select None"), sheet);
        (*none)->setObjectName(QString::fromLatin1(noneName));
        for (QPushButton *b : {*all, *none}) {
            b->setAutoDefault(false);
            b->setMinimumWidth(100);
        }
        buttons->addWidget(*all);
        buttons->addWidget(*none);
        buttons->addStretch();
        v->addLayout(buttons);
        for (const SetGroup &g : groups) {
            if (!groupNames.contains(g.name))
                continue;
            auto *box = new QGroupBox(g.title, sheet);
            box->setObjectName(g.name);
            auto *grid = new QGridLayout(box);
            grid->setContentsMargins(6, 4, 6, 4);
            grid->setHorizontalSpacing(4);
            grid->setVerticalSpacing(0);
            // Columns per group, chosen so that the first page fits without
            // scrolling and no caption is cut.
            static const QHash<QString, int> columnsOf = {
                {QStringLiteral("GroupBox1"), 6}, {QStringLiteral("GroupBox3"), 5},
                {QStringLiteral("GroupBox2"), 6}, {QStringLiteral("GroupBox5"), 3},
                {QStringLiteral("GroupBox4"), 3}};
            // A group missing from the table gets 4 columns.
            const int columns = columnsOf.value(g.name, 4);
            // Ceiling division. For example, 14 boxes in 5 columns give (14 + 4) / 5 = 3 rows, so
            // box 13 lands at row 13 % 3 = 1, column 13 / 3 = 4.
            const int rows = (int(g.boxes.size()) + columns - 1) / columns;
            for (int i = 0; i < g.boxes.size(); ++i) {
                // Columns are filled top to bottom.
                QCheckBox *cb = checkBox(box, g.boxes[i].first, g.boxes[i].second, g.name == QLatin1String("GroupBox3"));
                grid->addWidget(cb, i % rows, i / rows);
                boxes << cb;
            }
            // Spare width is shared out between the columns.
            for (int c = 0; c < columns; ++c)
                grid->setColumnStretch(c, 1);
            v->addWidget(box);
            // The group box members are taken from the table's names, whichever page builds them.
            if (g.name == QLatin1String("GroupBox1")) GroupBox1 = box;
            if (g.name == QLatin1String("GroupBox2")) GroupBox2 = box;
            if (g.name == QLatin1String("GroupBox3")) GroupBox3 = box;
            if (g.name == QLatin1String("GroupBox4")) GroupBox4 = box;
            if (g.name == QLatin1String("GroupBox5")) GroupBox5 = box;
        }
        v->addStretch();
    };
    // Sets 1 holds GroupBox1, GroupBox3 and GroupBox2, and its boxes go to m_sets1; Sets 2 gets
    // GroupBox5 and GroupBox4 in m_sets2.
    buildSetPage(page(&TabSheet1, "TabSheet1", "Sets 1"), &Button1, "Button1", &Button2, "Button2",
                 {QStringLiteral("GroupBox1"), QStringLiteral("GroupBox3"), QStringLiteral("GroupBox2")}, m_sets1);
    buildSetPage(page(&TabSheet6, "TabSheet6", "Sets 2"), &Button5, "Button5", &Button4, "Button4",
                 {QStringLiteral("GroupBox5"), QStringLiteral("GroupBox4")}, m_sets2);
    buildMoreSetsPage(page(&TabSheet7, "TabSheet7", "More Sets"));

    // Gui Settings
    {
        QWidget *sheet = page(&TabSheet2, "TabSheet2", "Gui Settings");
        auto *g = new QGridLayout(sheet);
        g->setContentsMargins(16, 14, 16, 14);
        g->setHorizontalSpacing(12);
        g->setVerticalSpacing(10);
        g->setColumnMinimumWidth(0, 130);
        // The label goes in column 0 and is skipped when empty. The widgets share column 1, pushed
        // left by a trailing stretch.
        auto row = [&](int r, const QString &label, const QList<QWidget *> &widgets) {
            if (!label.isEmpty())
                g->addWidget(new QLabel(label, sheet), r, 0);
            auto *h = new QHBoxLayout;
            h->setSpacing(12);
            for (QWidget *w : widgets)
                h->addWidget(w);
            h->addStretch();
            g->addLayout(h, r, 1);
        };
        Combo_Themes = new QComboBox(sheet);
        Combo_Themes->setObjectName(QStringLiteral("Combo_Themes"));
        Combo_Themes->addItem(QStringLiteral("Black"));
        Combo_Themes->setMinimumWidth(220);
        BitBtn2 = new QPushButton(QStringLiteral("Get new themes"), sheet);
        BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
        BitBtn2->setAutoDefault(false);
        row(0, QStringLiteral("Choose a theme:"), {Combo_Themes, BitBtn2});
        FontSizeSpin = new QSpinBox(sheet);
        FontSizeSpin->setObjectName(QStringLiteral("FontSizeSpin"));
        // The spin box takes the same range the settings file accepts for the row height. The 16
        // set below is replaced by App().FontSize in FormShow.
        FontSizeSpin->setRange(ConfigFile::MinFontSize, ConfigFile::MaxFontSize);
        FontSizeSpin->setValue(16);
        FontSizeSpin->setMinimumWidth(70);
        row(1, QStringLiteral("Row Height:"), {FontSizeSpin});
        CB_artist = checkBox(sheet, QStringLiteral("CB_artist"), QStringLiteral("Illustrator"), true);
        CB_Value = checkBox(sheet, QStringLiteral("CB_Value"), QStringLiteral("Value"), true);
        // Shown checked but cannot be changed.
        CB_Value->setEnabled(false);
        row(2, QStringLiteral("Show in database:"), {CB_artist, CB_Value});
        CB_UseDialog = checkBox(sheet, QStringLiteral("CB_UseDialog"),
                                QStringLiteral("Use Dialog boxes (This also hides the background)"), false);
        g->addWidget(CB_UseDialog, 3, 0, 1, 2);
        GroupBox6 = new QGroupBox(QStringLiteral("Pictures"), sheet);
        GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
        auto *pv = new QVBoxLayout(GroupBox6);
        pv->setSpacing(8);
        CB_LoadImageFromNet = checkBox(GroupBox6, QStringLiteral("CB_LoadImageFromNet"),
                                       QStringLiteral("If locale picture not found, try to load picture online"), true);
        CB_StoreImageInCache = checkBox(
            GroupBox6, QStringLiteral("CB_StoreImageInCache"),
            QStringLiteral("Store picture in cache (if not checked, each time a card is not found localy, it gets "
                           "loaded from the internet (SLOW))"),
            true);
        Button6 = new QPushButton(QStringLiteral("Clear cache"), GroupBox6);
        Button6->setObjectName(QStringLiteral("Button6"));
        Button6->setAutoDefault(false);
        Button6->setMinimumWidth(100);
        pv->addWidget(CB_LoadImageFromNet);
        pv->addWidget(CB_StoreImageInCache);
        pv->addWidget(Button6, 0, Qt::AlignLeft);
        auto *sourcesLabel = new QLabel(
            QStringLiteral("Picture sources, tried in order ({id}, {name}, {set}, {number}, {face} stand for the card's values):"),
            GroupBox6);
        sourcesLabel->setWordWrap(true);
        pv->addWidget(sourcesLabel);
        auto *sh = new QHBoxLayout;
        ListPictureSources = new QListWidget(GroupBox6);
        ListPictureSources->setObjectName(QStringLiteral("ListPictureSources"));
        ListPictureSources->setMinimumHeight(70);
        sh->addWidget(ListPictureSources, 1);
        auto *sb = new QVBoxLayout;
        // Each button is parented to GroupBox6 and placed in the side column of the source list.
        auto button = [this, sb](QPushButton *&b, const char *name, const QString &text) {
            b = new QPushButton(text, GroupBox6);
            b->setObjectName(QString::fromLatin1(name));
            b->setAutoDefault(false);
            sb->addWidget(b);
        };
        button(ButtonSourceUp, "ButtonSourceUp", QStringLiteral("Up"));
        button(ButtonSourceDown, "ButtonSourceDown", QStringLiteral("Down"));
        button(ButtonSourceRemove, "ButtonSourceRemove", QStringLiteral("Remove"));
        button(ButtonSourceDefaults, "ButtonSourceDefaults", QStringLiteral("Defaults"));
        sb->addStretch(1);
        sh->addLayout(sb);
        pv->addLayout(sh);
        auto *ah = new QHBoxLayout;
        EditPictureSource = new QLineEdit(GroupBox6);
        EditPictureSource->setObjectName(QStringLiteral("EditPictureSource"));
        EditPictureSource->setPlaceholderText(QStringLiteral("https://example.org/cards/{set}/{number}.jpg"));
        ah->addWidget(EditPictureSource, 1);
        button(ButtonSourceAdd, "ButtonSourceAdd", QStringLiteral("Add"));
        ah->addWidget(ButtonSourceAdd);
        pv->addLayout(ah);
        connect(ButtonSourceAdd, &QPushButton::clicked, this, &TFormPrefs::ButtonSourceAddClick);
        // Pressing Enter in the edit adds the template just as the Add button does.
        connect(EditPictureSource, &QLineEdit::returnPressed, this, &TFormPrefs::ButtonSourceAddClick);
        connect(ButtonSourceRemove, &QPushButton::clicked, this, &TFormPrefs::ButtonSourceRemoveClick);
        connect(ButtonSourceUp, &QPushButton::clicked, this, [this] { ButtonSourceMove(-1); });
        connect(ButtonSourceDown, &QPushButton::clicked, this, [this] { ButtonSourceMove(1); });
        connect(ButtonSourceDefaults, &QPushButton::clicked, this, &TFormPrefs::ButtonSourceDefaultsClick);
        // Button states are recomputed whenever the selection, the typed text or the online box
        // changes.
        connect(ListPictureSources, &QListWidget::currentRowChanged, this, [this] { pictureSourceButtons(); });
        connect(EditPictureSource, &QLineEdit::textChanged, this, [this] { pictureSourceButtons(); });
        connect(CB_LoadImageFromNet, &QCheckBox::toggled, this, [this] { pictureSourceButtons(); });
        g->addWidget(GroupBox6, 4, 0, 1, 2);
        g->setRowStretch(5, 1);
        g->setColumnStretch(1, 1);
        // The cache box is usable only while loading online is on; both start checked, so they
        // start consistent.
        connect(CB_LoadImageFromNet, &QCheckBox::toggled, CB_StoreImageInCache, &QWidget::setEnabled);
    }

    // Deck Building
    {
        QWidget *sheet = page(&TabSheet3, "TabSheet3", "Deck Building");
        auto *v = new QHBoxLayout(sheet);
        Image1 = new QLabel(sheet);
        Image1->setObjectName(QStringLiteral("Image1"));
        Image1->setFixedSize(160, 220);
        Image1->setScaledContents(true);
        v->addWidget(Image1, 0, Qt::AlignTop);
        auto *col = new QVBoxLayout;
        GroupBox7 = new QGroupBox(QStringLiteral("Check Deck Options:"), sheet);
        GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
        auto *gv = new QVBoxLayout(GroupBox7);
        Check1 = checkBox(GroupBox7, QStringLiteral("Check1"), QStringLiteral("Check Constructed Format Decks"), true);
        Check2 = checkBox(GroupBox7, QStringLiteral("Check2"), QStringLiteral("Check Eternal Format Decks"), true);
        Check3 = checkBox(GroupBox7, QStringLiteral("Check3"), QStringLiteral("Check Online Format Decks"), false);
        gv->addWidget(Check1);
        gv->addWidget(Check2);
        gv->addWidget(Check3);
        auto *formatRow = new QHBoxLayout;
        auto *formatLabel = new QLabel(QStringLiteral("Mark decks legal in:"), GroupBox7);
        formatLabel->setObjectName(QStringLiteral("LabelDeckFormat"));
        Combo_DeckFormat = new QComboBox(GroupBox7);
        Combo_DeckFormat->setObjectName(QStringLiteral("Combo_DeckFormat"));
        Combo_DeckFormat->setMinimumContentsLength(14);
        formatRow->addWidget(formatLabel);
        formatRow->addWidget(Combo_DeckFormat);
        formatRow->addStretch();
        gv->addLayout(formatRow);
        // activated fires only on a user's choice, never on setCurrentIndex, so refilling the
        // combo writes nothing.
        connect(Combo_DeckFormat, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { Combo_DeckFormatChange(); });
        col->addWidget(GroupBox7);
        RadioGroup1 = new QGroupBox(QStringLiteral("Options:"), sheet);
        RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
        auto *rv = new QVBoxLayout(RadioGroup1);
        auto *basic = new QRadioButton(QStringLiteral("Add basic lands as needed"), RadioGroup1);
        rv->addWidget(basic);
        RadioGroup1->setEnabled(false);
        col->addWidget(RadioGroup1);
        col->addStretch();
        v->addLayout(col, 1);
    }

    // Collection
    {
        QWidget *sheet = page(&TabSheet4, "TabSheet4", "Collection");
        auto *v = new QVBoxLayout(sheet);
        CheckBox1 = checkBox(sheet, QStringLiteral("CheckBox1"),
                             QStringLiteral("Show Multi-Colored Cards containing selected color"), true);
        CheckBox1->setEnabled(false);
        v->addWidget(CheckBox1);
        v->addStretch();
    }

    buildUpdatePage(page(&TabSheet5, "TabSheet5", "Update"));

    auto *bottom = new QHBoxLayout;
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(30, 30);
    Image2->setScaledContents(true);
    bottom->addWidget(Image2);
    bottom->addStretch();
    Button3 = new QPushButton(QStringLiteral("Cancel"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    ButtonSave = new QPushButton(QStringLiteral("Save"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    for (QPushButton *b : {Button3, ButtonSave})
        b->setMinimumWidth(90);
    Button3->setAutoDefault(false);
    // Enter triggers Save; the other buttons have auto-default turned off, so focus does not make
    // them the default.
    ButtonSave->setDefault(true);
    bottom->addWidget(Button3);
    bottom->addWidget(ButtonSave);
    lay->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, &TFormPrefs::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormPrefs::Button2Click);
    connect(Button5, &QPushButton::clicked, this, &TFormPrefs::Button5Click);
    connect(Button4, &QPushButton::clicked, this, &TFormPrefs::Button4Click);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormPrefs::ButtonSaveClick);
    connect(Button3, &QPushButton::clicked, this, &TFormPrefs::Button3Click);
    connect(Button6, &QPushButton::clicked, this, &TFormPrefs::Button6Click);
}

// m_modal stays true while the modal loop runs, so hideEvent skips the close query; the query runs
// once here, after exec returns.
int TFormPrefs::exec()
{
    m_modal = true;
    const int result = QDialog::exec();
    m_modal = false;
    FormCloseQuery();
    return result;
}

void TFormPrefs::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events sent by the window system, such as restoring, leave the window where it is.
    if (e->spontaneous())
        return;
    // Centred on the screen and above the tool windows at every showing, not
    // where an earlier showing was left.
    if (QScreen *s = screen()) {
        const QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    // The raise waits for the next turn of the event loop, after the show has been handled. It is
    // skipped if the dialog was hidden in the meantime.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            TToolWindow::raiseWindow(this, true);
    });
    // The two pictures supplied with the program.
    const QString images = App().StartDir + QStringLiteral("/Images/");
    for (const auto &[label, file] : {std::pair{Image1, QStringLiteral("prefs-decks.png")},
                                      std::pair{Image2, QStringLiteral("prefs-mark.png")}})
        label->setPixmap(QPixmap(images + file));
    // Runs on every non-spontaneous showing, so the fields are refilled from the current state
    // each time.
    FormShow();
}

void TFormPrefs::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // A modal showing runs the close query when it ends (exec); a window
    // shown without a modal loop runs it when it is hidden.
    if (!m_modal && !e->spontaneous())
        FormCloseQuery();
}

// Each item's data is a format name; "(no format)" carries empty data. A stored format that the
// card data does not list falls back to index 0.
void TFormPrefs::fillDeckFormats()
{
    CardFacts::Store &facts = CardFacts::Facts();
    const QString chosen = DeckFormat::read(App().ConfigDir);
    // No signals are emitted while the combo is refilled.
    QSignalBlocker block(Combo_DeckFormat);
    Combo_DeckFormat->clear();
    Combo_DeckFormat->addItem(QStringLiteral("(no format)"), QString());
    for (const QString &f : facts.formats())
        Combo_DeckFormat->addItem(f, f);
    const int at = Combo_DeckFormat->findData(chosen);
    Combo_DeckFormat->setCurrentIndex(at < 0 ? 0 : at);
    // Without legality in the card data the combo is disabled, but it still shows the stored
    // choice.
    const bool has = facts.hasLegality();
    Combo_DeckFormat->setEnabled(has);
    Combo_DeckFormat->setToolTip(has ? QStringLiteral("The decks window marks each deck legal or not in this format")
                                     : QStringLiteral("The card data holds no legality: import the card data "
                                                      "(Update page) first"));
}

// When the file cannot be written, the combo is refilled from the file, so it shows the choice
// still in force.
void TFormPrefs::Combo_DeckFormatChange()
{
    QString error;
    if (!DeckFormat::write(App().ConfigDir, Combo_DeckFormat->currentData().toString(), &error)) {
        Form1->ShowMeWarning(QStringLiteral("The format was not kept"), error, QStringLiteral(" "),
                             QStringLiteral("OK"), false, true);
        fillDeckFormats();
        return;
    }
    // The decks window re-marks its decks only when it exists.
    if (FormDecks)
        FormDecks->markLegality();
}

void TFormPrefs::FormShow()
{
    PageControl1->setCurrentIndex(0);
    fillDeckFormats();
    // OudThema is the theme at this showing; Cancel returns to it, and FormCloseQuery compares
    // against it.
    OudThema = App().Thema;
    FontSizeSpin->setValue(App().FontSize);
    LB_App->setText(ProgramVersion);
    LoadPictureSources();
    // Shown again while a check or an install still runs (a failed download
    // hides the window): the run keeps its caption and its buttons stay off.
    if (!m_updateRunning) {
        BitBtn1->setText(QStringLiteral("Check for Updates"));
        BitBtn1->setEnabled(true);
    }
}

// The usable sources are listed even when some were dropped; all problems are shown in one
// message.
void TFormPrefs::LoadPictureSources()
{
    QStringList problems;
    const QStringList list = PictureSources::read(App().ConfigDir, &problems);
    ListPictureSources->clear();
    ListPictureSources->addItems(list);
    pictureSourceButtons();
    if (!problems.isEmpty())
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("Some picture sources were left out:\r%1").arg(problems.join(QLatin1Char('\r'))));
}

// The file is written first, and the list widget changes only on success, so it always shows what
// is stored. The old row stays selected, clamped to the new end. For example, removing row 2 of 3
// selects qMin(2, 1) = 1; an empty list selects -1, which means nothing.
bool TFormPrefs::storePictureSources(const QStringList &list)
{
    QString why;
    if (!PictureSources::write(App().ConfigDir, list, &why)) {
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("The picture sources are not changed: %1.").arg(why));
        return false;
    }
    const int row = ListPictureSources->currentRow();
    ListPictureSources->clear();
    ListPictureSources->addItems(list);
    ListPictureSources->setCurrentRow(qMin(row, int(list.size()) - 1));
    pictureSourceButtons();
    return true;
}

static QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// A template already listed only clears the edit, without writing. A new one is appended, and on
// success becomes the selected last row.
void TFormPrefs::ButtonSourceAddClick()
{
    const QString text = EditPictureSource->text().trimmed();
    if (text.isEmpty())
        return;
    QString why;
    if (!PictureSources::isValidTemplate(text, &why)) {
        Messages::information(QStringLiteral("Vellum Trove"), QStringLiteral("Not added: %1.").arg(why));
        return;
    }
    QStringList list = itemsOf(ListPictureSources);
    if (list.contains(text)) {
        EditPictureSource->clear();
        return;
    }
    list << text;
    if (storePictureSources(list)) {
        EditPictureSource->clear();
        ListPictureSources->setCurrentRow(int(list.size()) - 1);
    }
}

void TFormPrefs::ButtonSourceRemoveClick()
{
    const int row = ListPictureSources->currentRow();
    QStringList list = itemsOf(ListPictureSources);
    // Nothing is removed when no row is selected.
    if (row < 0 || row >= list.size())
        return;
    list.removeAt(row);
    storePictureSources(list);
}

// `by` is -1 for Up and 1 for Down; a move past either end is ignored. After storing, the moved
// item is selected again, because the store reselects the old row.
void TFormPrefs::ButtonSourceMove(int by)
{
    const int row = ListPictureSources->currentRow();
    QStringList list = itemsOf(ListPictureSources);
    if (row < 0 || row + by < 0 || row + by >= list.size())
        return;
    list.move(row, row + by);
    if (storePictureSources(list))
        ListPictureSources->setCurrentRow(row + by);
}

// The list is reloaded from the file after the defaults are restored, so it matches what was
// written.
void TFormPrefs::ButtonSourceDefaultsClick()
{
    QString why;
    if (!PictureSources::restoreDefaults(App().ConfigDir, &why)) {
        Messages::information(QStringLiteral("Vellum Trove"), QStringLiteral("The picture sources are not changed: %1.").arg(why));
        return;
    }
    LoadPictureSources();
}

// Up needs a row above the current one (row > 0), and Down needs a row below it (row + 1 < n).
void TFormPrefs::pictureSourceButtons()
{
    // One template in VELLUMTROVE_PICTURES replaces the list for this run:
    // the stored list is shown but cannot be changed then.
    const bool on = CB_LoadImageFromNet->isChecked() && !qEnvironmentVariableIsSet("VELLUMTROVE_PICTURES");
    const int row = ListPictureSources->currentRow();
    const int n = ListPictureSources->count();
    ListPictureSources->setEnabled(on);
    EditPictureSource->setEnabled(on);
    ButtonSourceAdd->setEnabled(on && !EditPictureSource->text().trimmed().isEmpty());
    ButtonSourceRemove->setEnabled(on && row >= 0 && row < n);
    ButtonSourceUp->setEnabled(on && row > 0 && row < n);
    ButtonSourceDown->setEnabled(on && row >= 0 && row + 1 < n);
    ButtonSourceDefaults->setEnabled(on);
}

// The theme is loaded only when the combo differs from the theme at showing. Cancel first resets
// the combo, so a cancelled showing loads nothing.
void TFormPrefs::FormCloseQuery()
{
    if (Combo_Themes->currentText() == OudThema)
        return;
    App().Thema = Combo_Themes->currentText();
    Form1->LaadThema();
    ProcessMessages();
}

// Setting every box emits each box's toggled signal, just as a click would.
static void checkAll(const QList<QCheckBox *> &boxes, bool on)
{
    for (QCheckBox *cb : boxes)
        cb->setChecked(on);
}

// Button1 and Button2 act on the Sets 1 boxes; Button5 and Button4 act on the Sets 2 boxes.
void TFormPrefs::Button1Click() { checkAll(m_sets1, true); }
void TFormPrefs::Button2Click() { checkAll(m_sets1, false); }
void TFormPrefs::Button5Click() { checkAll(m_sets2, true); }
void TFormPrefs::Button4Click() { checkAll(m_sets2, false); }

void TFormPrefs::ButtonSaveClick()
{
    // Hiding runs hideEvent; when the dialog was not shown modally, that runs FormCloseQuery and
    // may already load a changed theme.
    hide();
    ProcessMessages();
    FormSplash->LabelSplash->setText(QStringLiteral("Applying settings ..."));
    FormSplash->centreOnScreen();
    FormSplash->show();
    // Lets the splash be painted before the long rebuild starts.
    ProcessMessages();
    GuiChanged = true;
    // The database list is rebuilt from the current set selection; the
    // rebuild starts from an empty list and drops the rows of the old one.
    Form1->Ladensets();
    // GuiChanged is read again after Ladensets. Row height and theme are taken into App only while
    // it still holds true.
    if (GuiChanged) {
        App().FontSize = FontSizeSpin->value();
        App().Thema = Combo_Themes->currentText();
        Form1->LaadThema();
    }
    FormSplash->hide();
}

// The combo is reset before close(), so the close query finds no change to apply.
void TFormPrefs::Button3Click()
{
    App().Thema = OudThema;
    Combo_Themes->setCurrentText(OudThema);
    close();
}

// ShowMeWarning reports the choice through App().Answer.
void TFormPrefs::Button6Click()
{
    // Only an explicit YES deletes: closing the question counts as NO.
    App().Answer = false;
    Form1->ShowMeWarning(QStringLiteral("Clear the picture cache?"),
                         QStringLiteral("All card pictures kept in the cache will be deleted. Cards without an "
                                        "installed picture are loaded from the internet again when shown."),
                         QStringLiteral("YES"), QStringLiteral("NO"), true, true);
    if (!App().Answer)
        return;
    // Returns the entries that could not be deleted. For example, 5 failures show the first 3 and
    // then "and 2 more".
    const QStringList failed = PictureCache::clear(App().StartDir + QStringLiteral("/Images/Cache"));
    if (!failed.isEmpty()) {
        QStringList shown = failed.mid(0, 3);
        if (failed.size() > shown.size())
            shown << QStringLiteral("and %1 more").arg(failed.size() - shown.size());
        Form1->ShowMeWarning(QStringLiteral("Some cached pictures could not be deleted"), shown.join(QStringLiteral("; ")),
                             QString(), QStringLiteral("OK"), false, true);
    }
}

// The container's layout starts with a single stretch, and year groups are inserted in front of
// it. This keeps the stretch last and the boxes packed at the top.
void TFormPrefs::buildMoreSetsPage(QWidget *sheet)
{
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    auto *top = new QHBoxLayout;
    Button7 = new QPushButton(QStringLiteral("All"), sheet);
    Button7->setObjectName(QStringLiteral("Button7"));
    Button8 = new QPushButton(QStringLiteral("None"), sheet);
    Button8->setObjectName(QStringLiteral("Button8"));
    for (QPushButton *b : {Button7, Button8}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
        top->addWidget(b);
    }
    top->addSpacing(16);
    EditSetFilter = new QLineEdit(sheet);
    EditSetFilter->setObjectName(QStringLiteral("EditSetFilter"));
    EditSetFilter->setPlaceholderText(QStringLiteral("Filter by name or code"));
    EditSetFilter->setClearButtonEnabled(true);
    EditSetFilter->setMinimumWidth(260);
    top->addWidget(EditSetFilter);
    top->addSpacing(12);
    LabelMoreSets = new QLabel(sheet);
    LabelMoreSets->setObjectName(QStringLiteral("LabelMoreSets"));
    top->addWidget(LabelMoreSets, 1);
    v->addLayout(top);

    ScrollBoxMoreSets = new QScrollArea(sheet);
    ScrollBoxMoreSets->setObjectName(QStringLiteral("ScrollBoxMoreSets"));
    ScrollBoxMoreSets->setWidgetResizable(true);
    ScrollBoxMoreSets->setFrameShape(QFrame::NoFrame);
    // Three columns that shrink with the width replace horizontal scrolling.
    ScrollBoxMoreSets->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's backdrop shows through, as on the other set pages.
    ScrollBoxMoreSets->setAutoFillBackground(false);
    ScrollBoxMoreSets->viewport()->setAutoFillBackground(false);
    m_moreContainer = new QWidget;
    m_moreContainer->setObjectName(QStringLiteral("PanelMoreSets"));
    m_moreContainer->setAutoFillBackground(false);
    auto *cv = new QVBoxLayout(m_moreContainer);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(4);
    cv->addStretch();
    ScrollBoxMoreSets->setWidget(m_moreContainer);
    v->addWidget(ScrollBoxMoreSets, 1);

    connect(Button7, &QPushButton::clicked, this, &TFormPrefs::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TFormPrefs::Button8Click);
    connect(EditSetFilter, &QLineEdit::textChanged, this, &TFormPrefs::EditSetFilterChange);
    // The boxes are made when the page is first shown.
    sheet->installEventFilter(this);
    // With no sets and no boxes yet, this sets the count label and the buttons' states.
    layoutMoreSets();
}

// The first showing of the More Sets page builds the boxes; later showings return at once from
// buildMoreSetBoxes.
bool TFormPrefs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabSheet7 && event->type() == QEvent::Show)
        buildMoreSetBoxes();
    return QDialog::eventFilter(watched, event);
}

// Deleting a group box also deletes its check boxes, which are its children. Sets beyond
// `selected` start selected: for example, 5 sets with 3 states leave the last 2 selected. The
// boxes are built at once only when the page is visible; otherwise they wait for its first
// showing.
void TFormPrefs::setMoreSets(const std::vector<MoreSets::Set> &sets, const std::vector<bool> &selected)
{
    for (MoreGroup &g : m_moreGroups)
        delete g.box;
    m_moreGroups.clear();
    m_moreBoxes.clear();
    m_moreSets = sets;
    m_moreSelected.assign(sets.size(), true);
    for (size_t i = 0; i < sets.size() && i < selected.size(); ++i)
        m_moreSelected[i] = selected[i];
    m_moreBuilt = false;
    if (TabSheet7->isVisible())
        buildMoreSetBoxes();
    else
        layoutMoreSets();
}

// Returns at once once built; setMoreSets clears m_moreBuilt to allow a rebuild.
void TFormPrefs::buildMoreSetBoxes()
{
    if (m_moreBuilt)
        return;
    m_moreBuilt = true;
    const std::vector<bool> &selected = m_moreSelected;
    const std::vector<MoreSets::Set> &sets = m_moreSets;
    auto *cv = static_cast<QVBoxLayout *>(m_moreContainer->layout());
    // Indexed by set index, so m_moreBoxes follows the order of m_moreSets, not the year order of
    // the groups.
    QVector<QCheckBox *> boxes(int(sets.size()), nullptr);
    int at = 0;
    for (MoreSets::Group &group : MoreSets::groupByYear(m_moreSets)) {
        MoreGroup g;
        // A group whose year is 0 or less is titled "Without a release date".
        g.box = new QGroupBox(group.year > 0 ? QString::number(group.year) : QStringLiteral("Without a release date"),
                              m_moreContainer);
        g.box->setObjectName(group.year > 0 ? QStringLiteral("GroupBoxYear%1").arg(group.year)
                                            : QStringLiteral("GroupBoxNoDate"));
        g.grid = new QGridLayout(g.box);
        g.grid->setContentsMargins(6, 4, 6, 4);
        g.grid->setHorizontalSpacing(4);
        g.grid->setVerticalSpacing(0);
        for (int i : group.sets) {
            const MoreSets::Set &s = m_moreSets[size_t(i)];
            // Named as the 102 sets' boxes are; a file form that would take
            // the name of one of those gets a name of its own.
            QString name = QStringLiteral("CB_") + s.fileForm;
            // The lookup searches the whole dialog, including the fixed set pages' boxes and the
            // More Sets boxes made before this one.
            if (findChild<QCheckBox *>(name))
                name = QStringLiteral("CB_More_") + s.fileForm;
            QCheckBox *cb = checkBox(g.box, name, s.displayForm, size_t(i) < selected.size() ? bool(selected[size_t(i)]) : true);
            QStringList tip;
            if (!s.code.isEmpty())
                tip << s.code;
            if (s.released.isValid())
                tip << QStringLiteral("released %1").arg(s.released.toString(Qt::ISODate));
            // With a code and no valid date, the tip reads "displayForm (code)"; with neither, it
            // is the display form alone.
            cb->setToolTip(tip.isEmpty() ? s.displayForm : s.displayForm + QStringLiteral(" (") + tip.join(QStringLiteral(", ")) + QLatin1Char(')'));
            boxes[i] = cb;
        }
        g.sets = std::move(group.sets);
        // The group is inserted at position `at`, ahead of the trailing stretch, so groups keep
        // the order of groupByYear.
        cv->insertWidget(at++, g.box);
        m_moreGroups.push_back(std::move(g));
    }
    for (QCheckBox *cb : boxes)
        m_moreBoxes << cb;
    layoutMoreSets();
}

// Rebuilt on every filter change. Each grid is emptied and the matching boxes are placed again
// from cell 0. For example, 7 matches fill rows 0 to 2, and the seventh box sits at row 2, column
// 0.
void TFormPrefs::layoutMoreSets()
{
    // Three columns, filled row by row, so that the boxes read in release
    // order however the filter narrows them.
    constexpr int columns = 3;
    const QString filter = EditSetFilter->text();
    int shown = 0;
    // Before the boxes exist, shown counts the catalogue's matches directly, because there are no
    // groups to count.
    if (!m_moreBuilt) {
        // No boxes yet: only the count and the controls follow the filter.
        for (const MoreSets::Set &s : m_moreSets)
            shown += MoreSets::matches(s, filter) ? 1 : 0;
    }
    for (MoreGroup &g : m_moreGroups) {
        // takeAt removes and deletes only the layout items; the check boxes stay alive, owned by
        // their group box.
        while (QLayoutItem *item = g.grid->takeAt(0))
            delete item;
        int n = 0;
        for (int i : g.sets) {
            QCheckBox *cb = m_moreBoxes.at(i);
            const bool on = MoreSets::matches(m_moreSets[size_t(i)], filter);
            cb->setVisible(on);
            if (on) {
                g.grid->addWidget(cb, n / columns, n % columns);
                ++n;
            }
        }
        for (int c = 0; c < columns; ++c)
            g.grid->setColumnStretch(c, 1);
        // A year with no match is hidden as a whole.
        g.box->setVisible(n > 0);
        shown += n;
    }
    const int total = int(m_moreSets.size());
    // An empty catalogue gets its own text; otherwise the label shows the total, or "x of y" while
    // the filter hides some sets.
    if (total == 0)
        LabelMoreSets->setText(QStringLiteral("MagicDB holds no sets besides those of pages Sets 1 and Sets 2."));
    else if (shown == total)
        LabelMoreSets->setText(total == 1 ? QStringLiteral("1 set") : QStringLiteral("%1 sets").arg(total));
    else
        LabelMoreSets->setText(QStringLiteral("%1 of %2 sets shown").arg(shown).arg(total));
    // The filter is disabled when there is nothing to filter; All and None are disabled when no
    // box is shown.
    EditSetFilter->setEnabled(total > 0);
    Button7->setEnabled(shown > 0);
    Button8->setEnabled(shown > 0);
}

// Builds the boxes on demand, so callers get them even before the page has been shown.
const QList<QCheckBox *> &TFormPrefs::moreSetBoxes()
{
    buildMoreSetBoxes();
    return m_moreBoxes;
}

std::vector<bool> TFormPrefs::moreSetSelection() const
{
    // Before the boxes exist, the stored selection is returned, so a page never shown keeps the
    // states it was given.
    if (!m_moreBuilt)
        return m_moreSelected;
    std::vector<bool> out;
    out.reserve(size_t(m_moreBoxes.size()));
    for (QCheckBox *cb : m_moreBoxes)
        out.push_back(cb->isChecked());
    return out;
}

// Only boxes matching the current filter are returned, so All and None change just what is
// visible. Box i pairs with set i.
QList<QCheckBox *> TFormPrefs::shownMoreSetBoxes()
{
    buildMoreSetBoxes();
    QList<QCheckBox *> out;
    const QString filter = EditSetFilter->text();
    for (int i = 0; i < m_moreBoxes.size(); ++i)
        if (MoreSets::matches(m_moreSets[size_t(i)], filter))
            out << m_moreBoxes.at(i);
    return out;
}

void TFormPrefs::Button7Click() { checkAll(shownMoreSetBoxes(), true); }
void TFormPrefs::Button8Click() { checkAll(shownMoreSetBoxes(), false); }
void TFormPrefs::EditSetFilterChange() { layoutMoreSets(); }

QCheckBox *TFormPrefs::setCheckBox(int index0) const
{
    // The box is found by the name SetList gives the index.
    return findChild<QCheckBox *>(SetList::checkBoxName(index0));
}

QList<QCheckBox *> TFormPrefs::setCheckBoxesOfPage(int page) const
{
    // Any page other than 1 gets the Sets 2 list.
    return page == 1 ? m_sets1 : m_sets2;
}

// A local write failure gets its own message, saying the old files are kept. Only other failures
// go through DownloadFailed.
bool TFormPrefs::DownloadFile(const QString &url, const QString &fileName)
{
    const Download::Result r = Download::get(url, fileName);
    if (r.ok)
        return true;
    if (r.writeFailed) {
        // Not a network fault: asking to check the connection would mislead.
        hide();
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("The download could not be stored: %1.\rThe files you had are kept.")
                                  .arg(r.error));
        ProcessMessages();
        return false;
    }
    DownloadFailed(failureDetail(url, r));
    return false;
}

// The port is added only when the URL states one. For example, host h, port 8080 and a path ending
// in "b.zip" give "b.zip from h:8080: " followed by the error. A URL without a host is shown
// whole.
QString TFormPrefs::failureDetail(const QString &url, const Download::Result &r)
{
    const QUrl u(url);
    QString server = u.host();
    if (u.port() > 0)
        server += QLatin1Char(':') + QString::number(u.port());
    // A path ending in "/" gives an empty file name; the whole URL is then shown instead.
    QString file = u.path().section(QLatin1Char('/'), -1);
    if (server.isEmpty())
        return QStringLiteral("%1: %2").arg(url, r.error);
    return QStringLiteral("%1 from %2: %3").arg(file.isEmpty() ? url : file, server, r.error);
}

void TFormPrefs::DownloadFailed(const QString &detail)
{
    // The dialog is hidden before the message, so the message is not covered by this window.
    hide();
    // The first sentence as ever; then what failed, where and why.
    QString text = QStringLiteral("collecting DOWNLOAD information FAILED.");
    if (!detail.isEmpty())
        text += QStringLiteral("\r") + detail + QLatin1Char('.');
    text += QStringLiteral("\rPlease check your internet connection and try again");
    Messages::information(QStringLiteral("Vellum Trove"), text);
    ProcessMessages();
}
