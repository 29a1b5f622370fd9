// The main window's collection operations: the collection tree's menu
// (new, rename, import, export, remove) and "Add to Collection" of the
// database grid's menu.

#include "app/form1.h"

#include "app/appstate.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "app/formmessages.h"
#include "collections/collectionexport.h"
#include "collections/collectionfile.h"
#include "collections/collectionimport.h"
#include "collections/collectionstore.h"
#include "collections/formcollectie.h"
#include "collections/formnewcollection.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A message with a single "OK" button, shown through the main window's warning dialog; every
// failure in this file is reported this way.
void notice(const QString &title, const QString &text)
{
    Form1->ShowMeWarning(title, text, QStringLiteral(" "), QStringLiteral("OK"), false, true);
}

} // namespace

void TForm1::MakeCollectionMenu()
{
    // The menu is cleared first, so building it again replaces its items instead of adding a
    // second set.
    QMenu *m = PopupMenu2;
    m->clear();
    // Each action gets an object name equal to the member it is stored in, so it can be looked up
    // by that name.
    auto item = [](QMenu *menu, const char *name, const QString &text) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MenuItem5 = item(m, "MenuItem5", QStringLiteral("New Collection"));
    MenuItemRenameCollection = item(m, "MenuItemRenameCollection", QStringLiteral("Rename Collection"));
    m->addSeparator()->setObjectName(QStringLiteral("MenuItem13"));
    MenuItem11 = item(m, "MenuItem11", QStringLiteral("Import Collection"));
    // "Export to" is a submenu. Its menu action is kept as MenuItem12, so enabling or disabling
    // that one action greys out the whole submenu with both formats.
    QMenu *exportTo = m->addMenu(QStringLiteral("Export to"));
    exportTo->setObjectName(QStringLiteral("MenuItem12"));
    MenuItem12 = exportTo->menuAction();
    MenuItem12->setObjectName(QStringLiteral("MenuItem12"));
    MenuItem14 = item(exportTo, "MenuItem14", QStringLiteral("Excel format"));
    MenuItem15 = item(exportTo, "MenuItem15", QStringLiteral("CSV format"));
    m->addSeparator()->setObjectName(QStringLiteral("MenuItem10"));
    MenuItemDeleteCollectie = item(m, "MenuItemDeleteCollectie", QStringLiteral("Remove Collection"));
    m->addSeparator()->setObjectName(QStringLiteral("MenuItem7"));
    MenuItem8 = item(m, "MenuItem8", QStringLiteral("Print Collection"));
    // Prints the loaded collection; usable while one is loaded.
    MenuItem8->setEnabled(false);
    // The check is repeated here because the action can fire after the loaded collection was
    // cleared, for example by removing it.
    connect(MenuItem8, &QAction::triggered, this, [this] {
        if (!App().GeladenVerzameling.isEmpty())
            PrintCollection(App().GeladenVerzameling);
    });

    connect(MenuItem5, &QAction::triggered, this, &TForm1::MenuItem5Click);
    connect(MenuItemRenameCollection, &QAction::triggered, this, &TForm1::MenuItemRenameCollectionClick);
    connect(MenuItemDeleteCollectie, &QAction::triggered, this, &TForm1::MenuItemDeleteCollectieClick);
    connect(MenuItem11, &QAction::triggered, this, &TForm1::MenuItem11Click);
    connect(MenuItem14, &QAction::triggered, this, &TForm1::MenuItem14Click);
    connect(MenuItem15, &QAction::triggered, this, &TForm1::MenuItem15Click);
    // The items that act on a collection need one.
    connect(m, &QMenu::aboutToShow, this, [this] {
        // Enabled states are worked out again each time the menu opens. Rename and remove need at
        // least one collection; export and print also need one loaded.
        const bool any = App().AantalVerzamelingen > 0;
        MenuItemRenameCollection->setEnabled(any);
        MenuItemDeleteCollectie->setEnabled(any);
        MenuItem12->setEnabled(any && !App().GeladenVerzameling.isEmpty());
        MenuItem8->setEnabled(any && !App().GeladenVerzameling.isEmpty());
    });
}

void TForm1::MenuItem5Click()
{
    FormNewCollection->exec();
}

void TForm1::MenuItemRenameCollectionClick()
{
    if (App().AantalVerzamelingen > 0)
        FormCollectie->startRename();
}

// Deletes the children from the last one back, so the index stays valid as the child count
// shrinks, then deletes the node itself. A null node is ignored.
void TForm1::DeleteNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    while (node->childCount() > 0)
        DeleteNode(node->child(node->childCount() - 1));
    delete node;
}

void TForm1::MenuItemDeleteCollectieClick()
{
    AppState &a = App();
    if (a.AantalVerzamelingen <= 0)
        return;
    QTreeWidget *tree = FormCollectie->TreeView1;
    QTreeWidgetItem *node = TFormCollectie::collectionNodeOf(tree->currentItem());
    if (!node)
        return;
    const QString C = node->text(0);
    // Answer is cleared before the dialog, so a true left over from an earlier question cannot
    // confirm this one.
    a.Answer = false;
    ShowMeWarning(QStringLiteral("You are about to delete a Collection.\rBe sure the choosen collection is the one you "
                                 "want to erase."),
                  QStringLiteral("Are you sure you want to delete this collection: \r\"") + C + QLatin1Char('"'),
                  QStringLiteral("YES"), QStringLiteral("NO"), true, true);
    if (!a.Answer)
        return;
    const QString path = CollectionFile::pathOf(a.StartDir, C);
    // A file that is already gone is not an error: the node is still removed. Only an existing
    // file that cannot be deleted stops the removal with nothing changed.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        notice(QStringLiteral("The collection was not removed"),
               QStringLiteral("The file of the collection \"%1\" cannot be deleted.").arg(C));
        return;
    }
    {
        // Signals are blocked while the node and its children are deleted, so the tree's handlers
        // do not run on a node that is half removed.
        QSignalBlocker block(tree);
        DeleteNode(node);
    }
    --a.AantalVerzamelingen;
    // The store is cleared only when the removed collection is the loaded one; any other loaded
    // collection stays in place until the reload below.
    if (a.GeladenVerzameling == C)
        CollectionStore::clear();
    FormCollectie->GeladenText.clear();
    // When collections remain, the first top-level node is selected and TreeView1Click loads it.
    // Otherwise the window is reset to an empty grid with zero counters.
    if (a.AantalVerzamelingen > 0 && tree->topLevelItemCount() > 0) {
        tree->clearSelection();
        tree->setCurrentItem(tree->topLevelItem(0));
        FormCollectie->TreeView1Click();
    } else {
        CollectionStore::clear();
        FormCollectie->StringGrid1->setRowCount(1);
        FormCollectie->showCounters();
        FormCollectie->LabelKaartenInVerzameling->setText(QStringLiteral("0"));
        FormCollectie->LabelDifferentCards2->setText(QStringLiteral("0"));
        FormCollectie->LabelGeladenCollectie->clear();
        FormCollectie->updateAddToCollectionItem();
    }
}

void TForm1::MenuItemAddToCollectionClick()
{
    if (App().AantalVerzamelingen <= 0)
        return;
    AddKaartToVerzameling(currentDbGridId());
}

void TForm1::AddKaartToVerzameling(const QString &id)
{
    CardState &c = Cards();
    // Catalogue indexes start at 1, so 0 means the id is not in the catalogue. Such ids and empty
    // ids are ignored.
    const int at = c.Kaarten.firstWithId(id);
    // Only catalogue cards can be added.
    if (id.isEmpty() || at == 0)
        return;
    // LaadKaart fills c.Kaart, which the collection window then adds as one more copy.
    c.LaadKaart(id);
    FormCollectie->AddKaartToVerzameling(c.Kaart);
}

bool TForm1::HerschrijfVerzameling()
{
    // The store gives the reason for a failure; it is shown here and false is returned so the
    // caller can react.
    QString error;
    if (CollectionStore::HerschrijfVerzameling(&error))
        return true;
    notice(QStringLiteral("The collection was not saved"), error);
    return false;
}

namespace {

// Exports the loaded collection through a save dialog; `excel` picks the
// workbook, otherwise CSV.
void exportCollection(bool excel)
{
    const AppState &a = App();
    if (a.GeladenVerzameling.isEmpty())
        return;
    const QString ext = excel ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    // The suggested file sits in the home folder and is named after the collection, e.g. "Mine"
    // gives "Mine.csv".
    const QString suggested = QDir::homePath() + QLatin1Char('/') + a.GeladenVerzameling + ext;
    QString path = Messages::saveFileName(excel ? QStringLiteral("Export to Excel format")
                                                : QStringLiteral("Export to CSV format"),
                                          suggested,
                                          excel ? QStringLiteral("Excel workbooks (*.xlsx)")
                                                : QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // The extension is added only when the chosen name has no suffix, so "list" becomes "list.csv"
    // but "list.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += ext;
    QString error;
    const CardTable &t = Cards().VerzamelKaart;
    const bool ok = excel ? CollectionExport::writeXlsx(path, t, &error) : CollectionExport::writeCsv(path, t, &error);
    if (!ok)
        notice(QStringLiteral("The collection was not exported"), error);
}

} // namespace

void TForm1::MenuItem11Click()
{
    AppState &a = App();
    const QString path = Messages::openFileName(QStringLiteral("Import Collection"), QDir::homePath(),
                                                QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    // The new collection takes the file's name without its last suffix, e.g. "my cards.csv" gives
    // "my cards".
    const QString name = QFileInfo(path).completeBaseName();
    const CollectionImport::Outcome r = CollectionImport::importFile(a.StartDir, path, name, Cards().Kaarten);
    if (!r.ok) {
        notice(QStringLiteral("The collection was not imported"), r.message);
        return;
    }
    // The count and the tree change only after a successful import. The node is added with signals
    // blocked and then loaded on purpose through TreeView1Click. The import's message is shown on
    // success as well as on failure.
    ++a.AantalVerzamelingen;
    QTreeWidget *tree = FormCollectie->TreeView1;
    QTreeWidgetItem *node;
    {
        QSignalBlocker block(tree);
        node = FormCollectie->addCollectionNode(name, true, true);
    }
    tree->clearSelection();
    tree->setCurrentItem(node);
    FormCollectie->TreeView1Click();
    notice(QStringLiteral("Collection \"%1\" imported").arg(name), r.message);
}

void TForm1::MenuItem14Click()
{
    exportCollection(true);
}

void TForm1::MenuItem15Click()
{
    exportCollection(false);
}
