#pragma once
// The main window: full-screen backdrop with the icon bar, start-up, and the
// operations shared by every other window.

#include "carddb/card.h"
#include "config/moresets.h"

#include <QLabel>
#include <QMenu>
#include <QWidget>

class QAction;
class QTreeWidgetItem;
class QPrintDialog;
class QPrinter;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Start-up
    void FormCreate();
    void FormShow();
    bool startupFailed() const { return m_startupFailed; }

    // Card tables
    void LaadKaart(const QString &id) { Cards().LaadKaart(id); }
    void LaadVerzamelKaart(const QString &id) { Cards().LaadVerzamelKaart(id); }
    void GetKaartFromName(const QString &name) { Cards().GetKaartFromName(name); }
    void KaartenLaden();
    void AddToKaarten(const QString &fileForm);
    QString RemoveXMLtags(const QString &text);

    // Database list
    void Ladensets();
    void AddToGrid(const QString &displayName);
    void MenuItemReloadCardsClick();

    // Database list: the database grid's context menu (PopupMenu1) and its
    // "Show All as selected card" filters (src/carddb/form1_list.cpp).
    void MakeDatabaseMenu();
    void MenuItem20Click();   // Color
    void MenuItem47Click();   // Name
    void MenuItem22Click();   // Set
    void MenuItem46Click();   // Type - Subtype
    void MenuItem16Click();   // Type
    void MenuItem17Click();   // Subtype
    void MenuItem9Click();    // Illustrator
    QAction *MenuItemReloadCards = nullptr;
    QAction *MenuItemAddToCollection = nullptr;   // disabled until collections are wired
    QAction *MenuItem4 = nullptr;                 // "Search Card at the Gatherer"
    QAction *MenuItem3 = nullptr;                 // "Search Card at NederMagic"
    QAction *MenuItemDeck = nullptr;              // "Place Card in Deck" (its menu(): the two below)
    QAction *MenuItemMain = nullptr;              // "Main Deck"
    QAction *MenuItemSB = nullptr;                // "Sideboard"

    // Decks (src/decks/form1_decks.cpp): the chosen deck of the decks window.
    // HerschrijfDeck writes it (false after a reported failure); the two Add
    // functions add one copy of a catalogue card to its main deck or
    // sideboard and write it; the two handlers are "Main Deck" and
    // "Sideboard" of the database menu's "Place Card in Deck".
    bool HerschrijfDeck();
    bool AddKaartToMainDeck(const QString &name);
    bool AddKaartToSideBoard(const QString &name);
    void MenuItemMainClick();
    void MenuItemSBClick();

    // Card details
    // `entry`, when given, is the catalogue index of the card meant: the
    // halves of split and flip cards share one Id, which alone finds the first.
    void ToonKaartDetails(const QString &id, int entry = 0);
    void BrowseTo(const QString &url);
    // Card pages of the database grid's current card (its context menu).
    void MenuItem4Click();   // Search Card at the Gatherer
    void MenuItem3Click();   // Search Card at NederMagic
    // The Id in column 10 of the database grid's current row, empty without one.
    QString currentDbGridId() const;
    // Makes the card of the database grid's current row the current card
    // (Kaart, IndexKaart); false when the row holds none.
    bool selectDbGridCard();
    // Connects the card-page items of PopupMenu1 to their handlers, once each.
    void connectCardPageItems();

    // Collections (src/collections/form1_collection.cpp): the collection
    // tree's menu PopupMenu2 and "Add to Collection" of PopupMenu1.
    void MakeCollectionMenu();
    void MenuItem5Click();                    // New Collection
    void MenuItemRenameCollectionClick();
    void MenuItemDeleteCollectieClick();      // Remove Collection
    void MenuItem11Click();                   // Import Collection
    void MenuItem14Click();                   // Export to Excel format
    void MenuItem15Click();                   // Export to CSV format
    void DeleteNode(QTreeWidgetItem *node);
    void MenuItemAddToCollectionClick();
    void AddKaartToVerzameling(const QString &id);
    bool HerschrijfVerzameling();
    QAction *MenuItem5 = nullptr;
    QAction *MenuItemRenameCollection = nullptr;
    QAction *MenuItem11 = nullptr;
    QAction *MenuItem12 = nullptr;            // "Export to" (its menu(): the two below)
    QAction *MenuItem14 = nullptr;
    QAction *MenuItem15 = nullptr;
    QAction *MenuItemDeleteCollectie = nullptr;
    QAction *MenuItem8 = nullptr;             // "Print Collection"
    // Opens a card page in the browser and lets the browser come to the front.
    void OpenCardPage(const QString &address);

    // Messages
    void ShowMeWarning(const QString &title, const QString &text, const QString &caption1,
                       const QString &caption2, bool visible1, bool visible2);

    // Theme and settings
    void LaadThema();
    // Unpacks the theme archive `zipPath` into `outputFolder` (the "Theme"
    // folder) after checking it; empty text on success, else why not.
    QString UnZipIt(const QString &zipPath, const QString &outputFolder, const QString &themeName);
    void SaveConfig();
    void ReadConfig();

    // Settings file (config): column widths read for a grid that was not
    // there yet are kept; a window that builds or rebuilds one of the five
    // saved grids calls this to give it the stored widths.
    void ApplyColumnWidths();

    // Window handling
    void SwitchFullScreen();
    void IcoondbClick();
    void IcoonCollectieClick();
    void IcoonDecksClick();
    void IcoonFotoClick();
    void IcoonPrefsClick();
    // -- window handling (main window, tool windows, window menu) --
    void CloseButtonClick();
    void FormClick();                        // click on the backdrop
    void ShowWindowMenu(const QPoint &globalPos);
    QMenu *WindowMenu();                     // PopupMenu1 of FormDB, filled on first use
    void AboutClick();
    // Shows every tool window whose icon is hidden, in the order collection,
    // card details, database, decks (after the preferences or About close).
    void ShowOpenToolWindows();
    // Dialog mode or backdrop mode, after the check box CB_UseDialog.
    void ApplyWindowMode();
    // The print dialog of the main window and its printer, made on first use.
    QPrintDialog *PrintDialog1();
    QPrinter *Printer();
    // Writes the settings once and ends the event loop; every exit path
    // reaches it by closing the main window.
    void Shutdown();
    bool isClosing() const { return m_closing; }
    // Prints the loaded collection as a list (src/collections/form1_printcollection.cpp).
    void PrintCollection(const QString &collectionName);
    // How often closing the main window wrote the settings.
    int saveConfigCount() const { return m_saveConfigCount; }

    // Components
    QLabel *ImageBackGround = nullptr;
    QLabel *CloseButton = nullptr;
    QLabel *IcoonPrefs = nullptr;
    QLabel *IcoonCollectie = nullptr;
    QLabel *Icoondb = nullptr;
    QLabel *IcoonDecks = nullptr;
    QLabel *IcoonFoto = nullptr;
    QMenu *PopupMenu1 = nullptr;   // context menu of the database grid
    QMenu *PopupMenu2 = nullptr;   // context menu of the collection grid

    // "Import card data...": set files from a chosen MTGJSON file, then the
    // catalogue read again (src/update/form1_import.cpp).
    void ImportCardData();
    void ReloadCatalogue();

    // The preferences page "More Sets" gets one box per set of `sets`, each
    // in the state it has on the page now, else in the selection file, else
    // selected (src/config/form1_config.cpp).
    void LoadMoreSets(const std::vector<MoreSets::Set> &sets);
    // Writes the selection file; the sets of the page first, then the lines
    // of sets whose file is gone, as the file had them.
    void SaveMoreSets();
    QString moreSetsFile() const;

    // Problems met while reading the set files at start, one line each.
    QStringList setFileProblems() const { return m_setFileProblems; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // -- window handling --
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startupFirstShow();
    // Fetches the mana pictures of Mana::downloadedCodes() into `manaDir`
    // without a message per failure: `failed` gets the file names that did
    // not come, and the first failure's reason is returned.
    QString fetchManaPictures(const QString &manaDir, QStringList *failed);
    // `notFetched`: a sentence saying where the pictures were asked for in
    // vain, added to the message when pictures are missing.
    bool loadManaImages(const QString &notFetched = QString());
    void fillCollectionTree();
    void fillDeckTree();
    void layoutIcons();
    void setupWindowHandling();

    // -- window handling --
    QPrinter *m_printer = nullptr;
    QPrintDialog *m_printDialog = nullptr;
    int m_saveConfigCount = 0;
    bool m_inFirstShow = false;

    bool m_startupFailed = false;
    bool m_closing = false;
    QStringList m_setFileProblems;
    // Damaged lines of the selection file of the other sets, told once.
    QStringList m_moreSetsProblems;
    void reportMoreSetsProblems();
};
