// "Import card data..." of the preferences' Update page: the program's set
// files from MTGJSON card data, then the catalogue read again.

#include "app/form1.h"

#include "app/appstate.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formsplash.h"
#include "carddb/card.h"
#include "carddb/formdb.h"
#include "update/mtgjsonimport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

void TForm1::ImportCardData()
{
    const QString file = Messages::openFileName(QStringLiteral("Import card data"), QDir::homePath(),
                                                QStringLiteral("MTGJSON card data (*.json);;All files (*)"));
    if (file.isEmpty())
        return;
    const QString shown = QFileInfo(file).fileName();
    FormSplash->centreOnScreen();
    FormSplash->show();
    FormSplash->raise();
    FormSplash->setProgress(QStringLiteral("Reading ") + shown + QStringLiteral(" ..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int lastPercent = -1;
    const MtgJson::Report r = MtgJson::importFiles(
        {file}, App().StartDir, [&lastPercent](const QString &name, qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            FormSplash->setProgress(QStringLiteral("Reading %1 ... %2%").arg(name).arg(percent));
        });
    if (!r.written.isEmpty()) {
        FormSplash->setProgress(QStringLiteral("Loading the card data ..."));
        ReloadCatalogue();
    }
    QApplication::restoreOverrideCursor();
    FormSplash->hide();
    ShowMeWarning(r.ok ? QStringLiteral("Card data imported") : QStringLiteral("Card data not imported"),
                  MtgJson::summary(r).join(QLatin1Char('\r')), QStringLiteral(" "), QStringLiteral("OK"), false,
                  true);
}

void TForm1::ReloadCatalogue()
{
    CardState &c = Cards();
    c.Kaarten.clear();
    c.Kaart = TKaart{};
    c.IndexKaart = 0;
    QComboBox *sets = FormDB->CB_SetSearch;
    const QString chosen = sets->currentText();
    sets->clear();
    KaartenLaden();
    sets->insertItem(0, QStringLiteral("All"));
    sets->insertItem(0, QStringLiteral("Selected"));
    const int again = sets->findText(chosen);
    sets->setCurrentIndex(again >= 0 ? again : 0);
    Ladensets();
}
