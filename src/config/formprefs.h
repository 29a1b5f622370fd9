#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "config/moresets.h"
#include "update/download.h"
#include "update/updatecheck.h"
#include "update/updateserver.h"

class StringGrid;
class QFrame;
class QHBoxLayout;
class QProgressBar;

// The preferences window. Its controls hold most settings while the program
// runs; other windows read them directly. It also owns the download helper.
class QListWidget;
class QLineEdit;
class QScrollArea;
class QGridLayout;

class TFormPrefs : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrefs(QWidget *parent = nullptr);

    // Fetches `url` into `fileName`. On failure the window is hidden, the
    // user is told (a file that cannot be stored here is named, with the
    // reason, rather than blamed on the connection), and no file is left
    // under that name; an older file of that name stays as it was.
    bool DownloadFile(const QString &url, const QString &fileName);
    // What DownloadFile does after a failure: hide this window, tell the
    // user, naming the file, the server and why (`detail`, as made by
    // failureDetail or a refusal of the update server).
    void DownloadFailed(const QString &detail = QString());
    // "<file> from <server>: <why>" for a failed download of `url`.
    static QString failureDetail(const QString &url, const Download::Result &r);

    // Check box of set `index0` of the set list (0-based), by its name.
    QCheckBox *setCheckBox(int index0) const;
    // The set check boxes of page "Sets 1" (83) and page "Sets 2" (19).
    QList<QCheckBox *> setCheckBoxesOfPage(int page) const;

    // Page "More Sets": one check box per set beyond the 102, in release
    // order, grouped by release year. Replaces what the page held; `selected`
    // gives each set's state. The boxes are made when the page is first
    // shown (or asked for): with 800 sets they would cost the start-up more
    // than listing the sets does.
    void setMoreSets(const std::vector<MoreSets::Set> &sets, const std::vector<bool> &selected);
    const std::vector<MoreSets::Set> &moreSets() const { return m_moreSets; }
    // The page's check boxes, one per set of moreSets(), in that order
    // (made now if the page has not been shown yet).
    const QList<QCheckBox *> &moreSetBoxes();
    // Each set's state as the page shows it, in moreSets() order.
    std::vector<bool> moreSetSelection() const;
    // The boxes of the sets the filter lets through.
    QList<QCheckBox *> shownMoreSetBoxes();

    // Shows the window modally; when the showing ends, however it ends,
    // the close query runs.
    int exec() override;

    // Handlers
    void FormShow();
    void FormCloseQuery();
    void Button1Click();       // Sets 1: Select All
    void Button2Click();       // Sets 1: Select None
    void Button5Click();       // Sets 2: Select All
    void Button4Click();       // Sets 2: Select None
    void ButtonSaveClick();
    void Button3Click();       // Cancel
    void Button6Click();       // Clear cache
    void Button7Click();       // More Sets: All (the sets shown)
    void Button8Click();       // More Sets: None (the sets shown)
    void EditSetFilterChange();   // More Sets: narrows the boxes shown

    // The theme name in force when the window was last shown.
    QString OudThema;
    bool GuiChanged = false;

    QLabel *ImageBackDrop = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet6 = nullptr, *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr, *TabSheet4 = nullptr, *TabSheet5 = nullptr;
    QWidget *TabSheet7 = nullptr;            // More Sets
    QPushButton *Button1 = nullptr, *Button2 = nullptr;   // Sets 1: Select All / None
    QPushButton *Button5 = nullptr, *Button4 = nullptr;   // Sets 2: Select All / None
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr, *GroupBox5 = nullptr, *GroupBox6 = nullptr, *GroupBox7 = nullptr;

    // More Sets
    QPushButton *Button7 = nullptr, *Button8 = nullptr;   // All / None
    QLineEdit *EditSetFilter = nullptr;
    QLabel *LabelMoreSets = nullptr;         // how many sets are shown, or why none
    QScrollArea *ScrollBoxMoreSets = nullptr;

    // Gui Settings
    QComboBox *Combo_Themes = nullptr;
    QPushButton *BitBtn2 = nullptr;          // Get new themes
    QSpinBox *FontSizeSpin = nullptr;
    QCheckBox *CB_UseDialog = nullptr;
    QCheckBox *CB_artist = nullptr;
    QCheckBox *CB_Value = nullptr;
    QCheckBox *CB_LoadImageFromNet = nullptr;
    QCheckBox *CB_StoreImageInCache = nullptr;
    QPushButton *Button6 = nullptr;          // Clear cache
    // Picture sources, tried in order; stored beside the settings at each
    // change.
    QListWidget *ListPictureSources = nullptr;
    QLineEdit *EditPictureSource = nullptr;
    QPushButton *ButtonSourceAdd = nullptr, *ButtonSourceRemove = nullptr, *ButtonSourceUp = nullptr,
                *ButtonSourceDown = nullptr, *ButtonSourceDefaults = nullptr;
    void ButtonSourceAddClick();
    void ButtonSourceRemoveClick();
    void ButtonSourceMove(int by);   // Up: -1, Down: +1
    void ButtonSourceDefaultsClick();
    void LoadPictureSources();       // fills the list from the stored file

    // Deck Building
    QLabel *Image1 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr;
    // "Mark decks legal in:": the format whose legality the decks window
    // marks on each deck (kept in its own file, config/deckformat.h); its
    // first item is "(no format)". Disabled while the card data holds no
    // legality.
    QComboBox *Combo_DeckFormat = nullptr;
    void fillDeckFormats();
    void Combo_DeckFormatChange();
    QGroupBox *RadioGroup1 = nullptr;

    // Collection
    QCheckBox *CheckBox1 = nullptr;

    // Update (src/config/formprefs_update.cpp)
    void BitBtn1Click();       // Check for Updates / Install UPDATES
    void BitBtn2Click();       // Get new themes
    StringGrid *StringGrid1 = nullptr;       // Status | Name | Size
    QLabel *Label3 = nullptr, *Label4 = nullptr;
    QLabel *LB_App = nullptr;
    QLabel *LB_Online = nullptr;
    QLabel *LB_Server = nullptr;             // the update server in use
    QLabel *LB_Signed = nullptr;             // whether it is signed, and by which key
    QPushButton *ButtonCancelDownload = nullptr;   // on PanelProgress: ends the running download
    QLabel *LB_AppChange = nullptr, *LB_new = nullptr, *LB_changes = nullptr;
    QFrame *PanelProgress = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LabelProgress = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *ButtonImportCards = nullptr;   // Import card data...
    QPushButton *ButtonImportPrices = nullptr;  // Import prices...
    QHBoxLayout *UpdateButtons = nullptr;    // bottom row of the page, BitBtn1 in its centre
    // State of the last check (Changes, New, App, VLinux, VWindows, VMacOS).
    UpdateCheck::State Updates;
    // A check, an install or a card data import is running. They let window
    // events run while they download or read; meanwhile the page's two
    // buttons are off and a second run is not started inside the first.
    bool updateRunning() const { return m_updateRunning; }
    void setUpdateRunning(bool running);

    QPushButton *Button3 = nullptr;          // Cancel
    QPushButton *ButtonSave = nullptr;
    QLabel *Image2 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *e) override;

private:
    bool storePictureSources(const QStringList &list);
    void pictureSourceButtons();
    void buildUpdatePage(QWidget *sheet);
    // `told`: a failed download was already told in this run.
    void checkForUpdates(bool told = false);
    void installUpdates();
    QString m_appBlocked;     // why a found program version cannot be installed
    UpdateServer::Session m_server;   // the server as last checked
    bool m_cancelled = false;         // Cancel pressed during this install
    bool m_updateRunning = false;
    QList<QCheckBox *> m_sets1, m_sets2;
    void buildMoreSetsPage(QWidget *sheet);
    // Puts the boxes the filter lets through into their groups' grids, and
    // hides the others and the groups left empty.
    void layoutMoreSets();
    // Makes the page's groups and boxes from m_moreSets and m_moreSelected,
    // once after each setMoreSets.
    void buildMoreSetBoxes();
    std::vector<MoreSets::Set> m_moreSets;
    std::vector<bool> m_moreSelected;   // each set's state until its box is made
    bool m_moreBuilt = false;
    QList<QCheckBox *> m_moreBoxes;
    struct MoreGroup {
        QGroupBox *box = nullptr;
        QGridLayout *grid = nullptr;
        std::vector<int> sets;
    };
    std::vector<MoreGroup> m_moreGroups;
    QWidget *m_moreContainer = nullptr;
    bool m_modal = false;
};
