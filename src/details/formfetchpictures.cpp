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

namespace {
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

Summary run(QWidget *parent, const std::vector<TKaart> &cards)
{
    Summary s;
    const QString root = App().StartDir;
    std::vector<TKaart> todo;
    QSet<QString> seen;
    std::vector<TKaart> faces;
    for (const TKaart &k : cards)
        for (const TKaart &f : PictureSources::withBackFaces(Cards().Kaarten, k))
            faces.push_back(f);
    for (const TKaart &k : faces) {
        // A double-faced card's back face has a picture of its own.
        const bool back = PictureSources::isBackFace(k);
        const QString key = k.Id + (back ? QStringLiteral("-back") : QString());
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (!allDigits(k.Id)) {
            s.failed << k.Name;
            continue;
        }
        if (CardDetails::isCompletePicture(CardDetails::installedPicture(root, k.Id, back))
            || CardDetails::isCompletePicture(CardDetails::cachedPicture(root, k.Id, back)))
            ++s.had;
        else
            todo.push_back(k);
    }
    const QStringList sources = PictureSources::active(App().ConfigDir);
    QDir().mkpath(root + QStringLiteral("/Images/Cache"));

    QProgressDialog progress(QStringLiteral("Fetching pictures ..."), QStringLiteral("Cancel"), 0, int(todo.size()), parent);
    progress.setObjectName(QStringLiteral("FetchPicturesProgress"));
    progress.setWindowTitle(QStringLiteral("Fetch pictures"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&s] {
        s.cancelled = true;
        PictureFetch::cancel();
    });
    if (!todo.empty())
        progress.show();
    int n = 0;
    for (const TKaart &k : todo) {
        if (s.cancelled)
            break;
        progress.setLabelText(QStringLiteral("Fetching the picture of %1 (%2 of %3) ...").arg(k.Name).arg(n + 1).arg(todo.size()));
        QCoreApplication::processEvents();
        if (s.cancelled)
            break;
        const PictureFetch::Outcome o = PictureFetch::fetch(sources, PictureSources::fieldsOf(k),
                                                            CardDetails::cachedPicture(root, k.Id, PictureSources::isBackFace(k)));
        if (o.cancelled)
            s.cancelled = true;
        else if (o.ok)
            ++s.fetched;
        else
            s.failed << k.Name;
        progress.setValue(++n);
    }
    progress.hide();

    QString text = s.cancelled ? QStringLiteral("Fetching pictures was cancelled: %1 fetched.").arg(s.fetched)
                               : QStringLiteral("Pictures fetched: %1, already there: %2.").arg(s.fetched).arg(s.had);
    if (!s.failed.isEmpty())
        text += QStringLiteral("\rNo picture for: %1.").arg(s.failed.join(QStringLiteral(", ")));
    Messages::information(QStringLiteral("Vellum Trove"), text);
    return s;
}

} // namespace FetchPictures
