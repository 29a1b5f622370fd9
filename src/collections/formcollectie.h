#pragma once
// The collection window: the tree of collections with their colour and set
// views on the left, the cards of the view shown on the right.

#include "app/widgettoolwindow.h"
#include "carddb/cardquery.h"
#include "carddb/widgetquerybox.h"
#include "collections/collectionstore.h"

#include <QMenu>
#include <optional>
#include <QTreeWidget>

class StringGrid;
struct TKaart;

class TFormCollectie : public TToolWindow {
    Q_OBJECT
public:
    explicit TFormCollectie(QWidget *parent = nullptr);

    // Grid columns of the collection row layout.
    enum Column {
        ColCount = 1, ColName = 2, ColCost = 3, ColType = 4, ColPS = 5, ColColor = 6,
        ColSet = 7, ColRarity = 8, ColValue = 9, ColId = 10,
    };

    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *ImageBackdrop = nullptr;   // theme backdrop
    QLabel *ImageClose = nullptr;      // reduces the window to its icon
    QLabel *ImagePrinter = nullptr;    // printer picture beside the window menu
    QTreeWidget *TreeView1 = nullptr;
    StringGrid *StringGrid1 = nullptr;
    QLabel *LabelLoaded = nullptr;     // "Collection loaded:" (white)
    QLabel *LabelLoaded1 = nullptr;    // its black copy
    QLabel *LabelGeladenCollectie = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *LabelKaartenInVerzameling = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *LabelDifferentCards2 = nullptr;
    QLabel *LabelValue = nullptr;      // "Value shown:" and the sum of count × value of the listed rows

    // The search box above the grid: the database window's search over the
    // loaded collection.
    QueryEdit *EditSearch = nullptr;
    QToolButton *ButtonSearchHelp = nullptr;
    QLabel *LabelSearchResult = nullptr;   // how many cards matched, or why the search cannot be read

    // The grid's context menu.
    QMenu *PopupMenu1 = nullptr;
    QAction *MenuItemEditCard = nullptr;
    QAction *MenuItemDeleteCard = nullptr;
    QAction *MenuItem1 = nullptr;       // "Search at the Gatherer"
    QAction *MenuItem2 = nullptr;       // "Search at NederMagic"
    QAction *MenuItemFetchPictures = nullptr;   // "Fetch pictures" of the loaded collection
    void MenuItemFetchPicturesClick();
    QAction *MenuItemDeck = nullptr;    // "Place Card in Deck" (its menu(): the two below)
    QAction *MenuItemMainDeck = nullptr;
    QAction *MenuItemSB = nullptr;

    // Text of the node whose view the grid shows.
    QString GeladenText;

    // Loads collection `N` into the store and lists all its cards.
    void LaadVerzameling(const QString &N);
    // Shows the view of the selected tree node, loading its collection first
    // when needed.
    void TreeView1Click();
    // End of the in-place rename of collection node `node` to `S`.
    void TreeView1Edited(QTreeWidgetItem *node, QString &S);
    void StringGrid1Click();
    void MenuItemEditCardClick();
    void MenuItemDeleteCardClick();
    void MenuItem1Click();
    void MenuItem2Click();
    // Enter in the search box: lists the loaded collection's cards that
    // match (nothing changes for a query that cannot be read); an empty box
    // goes back to the selected node's view.
    void EditSearchReturn();
    // True while the grid shows the answer of a search.
    bool searchShown() const { return m_search.has_value(); }

    // One more copy of catalogue card `card` in the loaded collection: the
    // store and file, the grid row, the set node, the counters.
    void AddKaartToVerzameling(const TKaart &card);

    // Tree helpers.
    static QTreeWidgetItem *collectionNodeOf(QTreeWidgetItem *node);
    QTreeWidgetItem *findCollectionNode(const QString &name) const;
    // A collection node with its "Color" subtree (and "Sets" when asked),
    // appended or inserted at the top.
    QTreeWidgetItem *addCollectionNode(const QString &name, bool atTop, bool withSets);
    // Starts the in-place rename of the selected node's collection node.
    void startRename();
    // The view the grid shows.
    CollectionStore::View shownView() const { return m_view; }

    // Recounts and shows the totals and the loaded name.
    void showCounters();
    // The value of the rows the grid lists now (count × value of each), in
    // cents, and the label that shows it.
    qint64 shownValue() const;
    void showViewValue();
    // Grid row `row` from collection entry `k`.
    void writeRow(int row, const TKaart &k);
    // The grid row whose ID column holds `id`, 0 when none.
    int rowOfId(const QString &id) const;
    // The cost of the card in grid row `row`.
    QString costOfRow(int row) const;
    // The grid lists these rows of the loaded collection, in this order.
    void fillRows(const std::vector<int> &rows);
    // Lists the entries of a view (after the counters are right).
    void buildView(CollectionStore::View v, const QString &text);
    // The loaded collection's "Sets" node with one child per set.
    void updateSetNodes();
    // "Add to Collection" of the database grid's menu: enabled and named
    // after the loaded collection, or disabled without one.
    void updateAddToCollectionItem();

    // After a change through the store: when it found the file changed by
    // another program (and read it again), lists the view again and, with
    // `tell`, says so once in the message window. True when it did.
    bool showOutsideChange(bool tell = true);
    // Follows collection files added, removed or changed by other programs:
    // the tree's collection nodes and the loaded collection's view.
    void followCollectionFiles();

protected:
    void layoutChrome() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void notice(const QString &title, const QString &text);
    void layoutContents();
    void renameEditorClosed();

    void watchCollectionFiles();

    class QFileSystemWatcher *m_watcher = nullptr;
    class QTimer *m_followTimer = nullptr;
    CollectionStore::View m_view = CollectionStore::View::None;
    bool m_inClick = false;
    bool m_clickReloads = false;
    QTreeWidgetItem *m_renaming = nullptr;
    QString m_renameOld;
    std::optional<CardQuery::Search> m_search;   // the search the grid shows
};
