/*
 * Fetches the missing pictures of a deck or collection. PictureFetch::plan sorts the cards into
 * those that already have a picture (counted as had), those with an unusable Id (added to failed
 * at once) and a to-do list. fetchAll works through that list while a window-modal progress dialog
 * shows each card's name and count. Cancel sets the summary's flag and calls PictureFetch::cancel,
 * and the per-card callback then refuses to go on. The totals are told in one message and
 * returned.
 */
#include "details/formfetchpictures.h"

#include "app/appstate.h"
#include "app/formmessages.h"
#include "carddb/card.h"
#include "details/carddetails.h"
#include "details/picturesources.h"
#include "update/download.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>

namespace FetchPictures {

Summary run(QWidget *parent, const std::vector<TKaart> &cards)
{
    Summary s;
    const QString root = App().StartDir;
    const PictureFetch::Plan plan = PictureFetch::plan(root, Cards().Kaarten, cards);
    s.had = plan.had;
    for (const TKaart &k : plan.badIds)
        s.failed << k.Name;
    const QStringList sources = PictureSources::active(App().ConfigDir);
    // Created before any fetch starts, so downloads into the cache folder have a place to go.
    QDir().mkpath(root + QStringLiteral("/Images/Cache"));

    const int total = int(plan.todo.size());
    QProgressDialog progress(QStringLiteral("Fetching pictures ..."), QStringLiteral("Cancel"), 0, total, parent);
    progress.setObjectName(QStringLiteral("FetchPicturesProgress"));
    progress.setWindowTitle(QStringLiteral("Fetch pictures"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Both are turned off so that reaching the maximum leaves the dialog as it is until hide
    // below.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&s] {
        s.cancelled = true;
        PictureFetch::cancel();
    });
    // With an empty to-do list the dialog is never shown and the message reports only what was
    // already there.
    if (total > 0)
        progress.show();
    const PictureFetch::Summary done = PictureFetch::fetchAll(
        root, plan, sources,
        [&](int i, const TKaart &k) {
            if (s.cancelled)
                return false;
            progress.setLabelText(QStringLiteral("Fetching the picture of %1 (%2 of %3) ...").arg(k.Name).arg(i + 1).arg(total));
            // Lets a click on Cancel be handled between cards; the flag is read again afterwards
            // so a cancel during this pause stops the run.
            QCoreApplication::processEvents();
            return !s.cancelled;
        },
        [&](int i, const TKaart &, const PictureFetch::Outcome &) { progress.setValue(i + 1); });
    s.fetched = done.fetched;
    s.failed << done.failed;
    // Cancelled when either the dialog or the fetch loop says so.
    s.cancelled = s.cancelled || done.cancelled;
    progress.hide();

    QString text = s.cancelled ? QStringLiteral("Fetching pictures was cancelled: %1 fetched.").arg(s.fetched)
                               : QStringLiteral("Pictures fetched: %1, already there: %2.").arg(s.fetched).arg(s.had);
    if (!s.failed.isEmpty())
        text += QStringLiteral("\rNo picture for: %1.").arg(s.failed.join(QStringLiteral(", ")));
    Messages::information(QStringLiteral("Vellum Trove"), text);
    return s;
}

} // namespace FetchPictures
