// "Import card data..." of the preferences' Update page: the set files and
// the card index from MTGJSON card data, then the catalogue read again.

#include "app/form1.h"
#include "decks/formdecks.h"
#include "carddb/cardfacts.h"
#include "collections/formcollectie.h"
#include "update/priceimport.h"

#include "app/appstate.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formsplash.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/formdb.h"
#include "carddb/setlist.h"
#include "config/formprefs.h"
#include "update/mtgjsonimport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Up to ten names, then how many more.
QString shortList(const QStringList &names)
{
    // Example: twelve names give the first ten, joined by ", ", then " and 2 more".
    const int shown = 10;
    QString text = names.mid(0, shown).join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QStringLiteral(" and %1 more").arg(names.size() - shown);
    return text;
}

// The page's buttons stay off while the import runs: reading and loading
// let window events run.
struct ImportRunning {
    // Being a local object, it turns the buttons back on at every return, early ones included.
    ImportRunning() { FormPrefs->setUpdateRunning(true); }
    ~ImportRunning() { FormPrefs->setUpdateRunning(false); }
};

} // namespace

void TForm1::ImportCardData()
{
    // Window events run during an import, so a second request while one runs returns at once.
    if (FormPrefs->updateRunning())
        return;
    ImportRunning running;
    const QString file = Messages::openFileName(QStringLiteral("Import card data"), QDir::homePath(),
                                                QStringLiteral("MTGJSON card data (*.json);;All files (*)"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    const QString shown = QFileInfo(file).fileName();
    // Each show sets an override cursor and each hide restores it, so confirm hides before its
    // dialog and shows again after, keeping the two paired.
    auto showProgress = [] {
        FormSplash->centreOnScreen();
        FormSplash->show();
        FormSplash->raise();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    auto hideProgress = [] {
        QApplication::restoreOverrideCursor();
        FormSplash->hide();
    };
    showProgress();
    FormSplash->setProgress(QStringLiteral("Reading ") + shown + QStringLiteral(" ..."));
    // Shared with the progress callback so the text changes only when the whole percent changes.
    int lastPercent = -1;
    const QString magicDb = App().StartDir + QStringLiteral("/MagicDB/");
    // Nothing is written before the user has seen which set files go and
    // that their cards' values go with them.
    auto confirm = [&](const QStringList &sets) {
        QStringList replaced, added;
        for (const QString &set : sets) {
            // Every set's file is named by the same rule, the program's own and the others.
            const bool exists = QFileInfo::exists(magicDb + SetList::fileFormOf(set) + QStringLiteral(".xml"));
            (exists ? replaced : added) << set;
        }
        QStringList lines;
        if (!replaced.isEmpty())
            lines << QStringLiteral("These set files will be replaced (%1): %2.").arg(replaced.size()).arg(shortList(replaced));
        if (!added.isEmpty())
            lines << QStringLiteral("These set files will be added (%1): %2.").arg(added.size()).arg(shortList(added));
        lines << QStringLiteral("The card data holds no prices: the cards of these sets have no \"Value\" until "
                                "prices are imported.");
        hideProgress();
        // ShowMeWarning reports the choice in App().Answer; starting from false, only YES lets the
        // import write.
        App().Answer = false;
        ShowMeWarning(QStringLiteral("Import the card data of ") + shown + QStringLiteral("?"),
                      lines.join(QLatin1Char('\r')), QStringLiteral("YES"), QStringLiteral("NO"), true, true);
        // The false answer goes back to importFiles as the refusal.
        if (!App().Answer)
            return false;
        showProgress();
        FormSplash->setProgress(QStringLiteral("Writing the set files ..."));
        return true;
    };
    const MtgJson::Report r = MtgJson::importFiles(
        {file}, App().StartDir,
        [&lastPercent](const QString &name, qint64 done, qint64 total) {
            // A total of 0 shows 100%; e.g. 512 of 2048 bytes shows 25%.
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            FormSplash->setProgress(QStringLiteral("Reading %1 ... %2%").arg(name).arg(percent));
        },
        confirm);
    // A cancelled import ends without a summary.
    if (r.cancelled)
        return;
    // The catalogue is read again only when some set file was written.
    if (!r.written.isEmpty()) {
        FormSplash->setProgress(QStringLiteral("Loading the card data ..."));
        ReloadCatalogue();
    }
    hideProgress();
    ShowMeWarning(r.ok ? QStringLiteral("Card data imported") : QStringLiteral("Card data not imported"),
                  MtgJson::summary(r).join(QLatin1Char('\r')), QStringLiteral(" "), QStringLiteral("OK"), false,
                  true);
}

void TForm1::ReloadCatalogue()
{
    // The card index may have changed with the set files.
    CardFacts::Facts().reload();
    CardState &c = Cards();
    // The list and the current card are emptied before KaartenLaden fills them again.
    c.Kaarten.clear();
    c.Kaart = TKaart{};
    c.IndexKaart = 0;
    QComboBox *sets = FormDB->CB_SetSearch;
    const QString chosen = sets->currentText();
    sets->clear();
    KaartenLaden();
    sets->insertItem(0, QStringLiteral("All"));
    // Inserting both at 0 leaves "Selected" first and "All" second; a set that no longer exists
    // falls back to index 0, "Selected".
    sets->insertItem(0, QStringLiteral("Selected"));
    const int again = sets->findText(chosen);
    sets->setCurrentIndex(again >= 0 ? again : 0);
    Ladensets();
    // New card data may bring legality: the decks' marks follow it.
    if (FormDecks)
        FormDecks->markLegality();
}

void TForm1::ImportPrices()
{
    if (FormPrefs->updateRunning())
        return;
    ImportRunning running;
    const QString file = Messages::openFileName(QStringLiteral("Import prices"), QDir::homePath(),
                                                QStringLiteral("MTGJSON prices (*.json);;All files (*)"));
    if (file.isEmpty())
        return;
    CardFacts::Store &facts = CardFacts::Facts();
    // The folder is set before asking for printings, so the check reads the data just imported.
    facts.setFolder(App().StartDir + QStringLiteral("/MagicDB"));
    if (!facts.hasPrintings()) {
        ShowMeWarning(QStringLiteral("Prices not imported"),
                      QStringLiteral("The card data holds no MTGJSON uuids, so no price can be matched to a card. "
                                     "Import the card data (\"Import card data...\") first, then its prices."),
                      QStringLiteral(" "), QStringLiteral("OK"), false, true);
        return;
    }
    // The provider: TCGplayer's prices are in US dollars, Cardmarket's in euros.
    App().Answer = true;
    // Answer starts true and the first button is TCGplayer, so a true answer selects the TCGplayer
    // prices.
    ShowMeWarning(QStringLiteral("Which prices?"),
                  QStringLiteral("Take the retail prices of TCGplayer (US dollars) or of Cardmarket (euros)?"),
                  QStringLiteral("TCGplayer"), QStringLiteral("Cardmarket"), true, true);
    PriceImport::Options options;
    options.source = App().Answer ? QStringLiteral("tcgplayer") : QStringLiteral("cardmarket");
    const QString shown = QFileInfo(file).fileName();
    FormSplash->centreOnScreen();
    FormSplash->show();
    FormSplash->raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int lastPercent = -1;
    const PriceImport::Report r =
        PriceImport::importFile(file, App().StartDir, facts, options, [&](qint64 done, qint64 total) {
            // A total of 0 shows 100%; only a change of percent rewrites the text.
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            FormSplash->setProgress(QStringLiteral("Reading %1 ... %2%").arg(shown).arg(percent));
        });
    // Prices change the catalogue's values, so it is read again only when something was written.
    if (!r.written.isEmpty()) {
        FormSplash->setProgress(QStringLiteral("Loading the card data ..."));
        ReloadCatalogue();
        // The loaded collection's cards take their values from the catalogue.
        if (FormCollectie && !App().GeladenVerzameling.isEmpty())
            FormCollectie->LaadVerzameling(App().GeladenVerzameling);
    }
    // Matches the override cursor set before the import.
    QApplication::restoreOverrideCursor();
    FormSplash->hide();
    ShowMeWarning(r.ok ? QStringLiteral("Prices imported") : QStringLiteral("Prices not imported"),
                  PriceImport::describe(r, options).join(QLatin1Char('\r')), QStringLiteral(" "), QStringLiteral("OK"),
                  false, true);
}
