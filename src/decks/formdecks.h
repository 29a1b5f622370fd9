#pragma once
// The decks window: the tree of the three deck groups, the chosen deck's
// main deck and sideboard on two tab pages, and the deck operations.
// The chosen deck itself is a Deck (decks/deck.h); the two grids show it.

#include "app/widgettoolwindow.h"
#include "decks/deck.h"
#include "decks/decktext.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

class QAction;
class QMenu;
class StringGrid;
class TFormMissing;

class TFormDecks : public TToolWindow {
    Q_OBJECT
public:
    explicit TFormDecks(QWidget *parent = nullptr);

    // The chosen deck (empty, with no file, when none is chosen).
    const Deck &deck() const { return m_deck; }
    // The group of the selected tree node, false when nothing is selected.
    bool selectedGroup(DeckGroup *g) const;

    // Handlers
    void TreeView1Click();
    // End of the in-place edit of `node`; `s` is the edited text, changed to
    // the name the node keeps.
    void TreeView1Edited(QTreeWidgetItem *node, QString &s);
    void StringGridDeckClick();
    void StringGridSideBoardClick();
    void StringGridDeckDblClick();
    void StringGridSideBoardDblClick();
    void TabSheetDeckEnter() { StringGridDeckClick(); }
    void TabSheetSBEnter() { StringGridSideBoardClick(); }
    void MenuItem1Click();               // Create a new deck
    void MenuItemRenameDeckClick();
    void MI_CopyDeckClick();             // Duplicate Deck
    void MenuItemRemoveDeckClick();
    void MI_ImportDeckClick();
    void MI_ImportClipboardClick();
    void MI_ExportDeckClick();
    void MI_CheckDeck1Click();
    void Image2Click();                  // deck report
    void MenuItemRemove1Click();
    void MenuItemRemoveAllClick();
    void MenuItemSB1Click();
    void MenuItemSBAllClick();
    // The chosen deck against the loaded collection.
    void MI_MissingClick();
    // The card edit dialog saved a deck card (mode 2: main deck, 3:
    // sideboard) with `count` copies, after its four-copies question.
    void deckCardSaved(int mode, int count);
    // "Main Deck" and "Sideboard" of the collection grid's "Place Card in
    // Deck": one copy of the card of the collection's selected row.
    void placeCollectionCard(Deck::Part part);
    TFormMissing *missingWindow() const { return m_missing; }

    // A new user deck's node, appended under "My Decks".
    QTreeWidgetItem *addUserDeckNode(const QString &name);
    // The node of a deck of a group, or nullptr.
    QTreeWidgetItem *deckNode(DeckGroup g, const QString &name) const;

    // Makes `change` to the chosen deck and writes the deck file (Deck::save:
    // onto what the file holds now, when another program changed it; the
    // user is then told once). When the deck may not be changed, the change
    // no longer applies or the write fails, nothing is written and the user
    // is told why. The grids and totals are shown again, on success with row
    // `select` (1-based, of the change's part) selected.
    bool changeDeck(const Deck::Change &change, int select = -1);
    // Follows deck files added, removed or changed by other programs: the
    // tree's deck nodes and the chosen deck's grids.
    void followDeckFiles();
    // Marks every deck node legal or not in the format chosen in the
    // preferences (a green or red disc, the verdict and its problems as the
    // tooltip); without a chosen format or legality data, no marks.
    void markLegality();
    // The same for one node, from a deck already read.
    void markDeckNode(QTreeWidgetItem *node, const Deck &deck, const QString &format);
    // Writes the chosen deck as it is (HerschrijfDeck); false after a
    // reported failure.
    bool writeDeck();

    // Shows the deck in the grids and the totals in the labels.
    void showDeck();
    // Enables the deck target menus of the database and collection windows
    // with the chosen deck's name, or disables them.
    void updateDeckTargetMenus();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *ImageBackDrop = nullptr;   // theme backdrop
    QLabel *ImageMinimize = nullptr;   // reduces the window to its icon
    QTreeWidget *TreeView1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetDeck = nullptr;
    QWidget *TabSheetSB = nullptr;
    StringGrid *StringGridDeck = nullptr;
    StringGrid *StringGridSideBoard = nullptr;
    QLabel *LabelCardsInDeck1 = nullptr;
    QLabel *LabelCardsInDeck2 = nullptr;
    QLabel *LabelCardsInSideBoard1 = nullptr;
    QLabel *LabelCardsInSideboard2 = nullptr;
    QLabel *LabelDeck = nullptr;
    QLabel *Image1 = nullptr;          // deck check
    QLabel *Image2 = nullptr;          // deck report

    QMenu *PopupMenu1 = nullptr;       // the tree
    QAction *MenuItem1 = nullptr;
    QAction *MenuItemRenameDeck = nullptr;
    QAction *MI_CopyDeck = nullptr;
    QAction *MenuItemRemoveDeck = nullptr;
    QAction *MI_ImportDeck = nullptr;
    QAction *MI_ImportClipboard = nullptr;
    QAction *MI_ExportDeck = nullptr;
    QAction *MI_CheckDeck1 = nullptr;
    QAction *MI_Missing = nullptr;     // "Missing from collection"
    QAction *MI_FetchPictures = nullptr;   // "Fetch pictures" of the shown deck
    void MI_FetchPicturesClick();
    QMenu *PopupMenu2 = nullptr;       // the main-deck grid
    QAction *MenuItemRemove1 = nullptr;
    QAction *MenuItemRemoveAll = nullptr;
    QAction *MI_EditCard1 = nullptr;
    QAction *MI_CheckDeck2 = nullptr;
    QMenu *PopupMenu3 = nullptr;       // the sideboard grid
    QAction *MenuItemSB1 = nullptr;
    QAction *MenuItemSBAll = nullptr;
    QAction *MI_EditCard2 = nullptr;
    QAction *MI_CheckDeck3 = nullptr;

protected:
    void layoutChrome() override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeMenus();
    void setChosenActions(bool userDeck, bool anyDeck);
    void showCardOfRow(StringGrid *grid, Deck::Part part);
    void removeFromPart(Deck::Part part, bool all);
    void editCount(Deck::Part part);
    void reportProblem(const QString &title, const QString &text);
    // The message after an import of a file or of the clipboard.
    void showImport(const DeckText::ImportResult &r);
    StringGrid *gridOf(Deck::Part part) const { return part == Deck::Main ? StringGridDeck : StringGridSideBoard; }

    void watchDeckFiles();

    Deck m_deck;
    TFormMissing *m_missing = nullptr;
    class QFileSystemWatcher *m_watcher = nullptr;
    class QTimer *m_followTimer = nullptr;
    int m_editRow = 0;                 // grid row of the card being edited
    QString m_editName;                // its card (the deck may be read again meanwhile)
    bool m_treeReadOnly = true;
    bool m_settingText = false;   // the program itself changes a node's text
};
