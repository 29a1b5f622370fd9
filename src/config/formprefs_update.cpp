// The preferences' "Update" page: the update check and the installation of
// new set files and a new program version; and "Get new themes".

#include "config/formprefs.h"

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/cardfacts.h"
#include "carddb/setfile.h"
#include "themes/formlaadthema.h"
#include "themes/themearchive.h"
#include "update/download.h"
#include "update/handover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// BitBtn1's caption doubles as its mode: BitBtn1Click compares the button text with kInstall to
// choose between installing and checking. The two captions must differ, and the text that
// checkForUpdates sets must be exactly kInstall.
const QString kInstall = QStringLiteral("Install UPDATES");
const QString kCheck = QStringLiteral("Check for Updates");

// Builds a label owned by parent. An empty name leaves the object name unset, as for the captions
// that no member keeps. Vertical centring is always added to the horizontal alignment that is
// passed in.
QLabel *label(QWidget *parent, const QString &name, const QString &text, bool bold, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}
} // namespace

// Builds the page. The set-file grid sits on the left, with the version, server and signature
// labels and three result lines on the right. A progress panel is stacked over both, and a row of
// buttons sits below. BitBtn2 is only connected here, not created, so it must exist before this
// runs.
void TFormPrefs::buildUpdatePage(QWidget *sheet)
{
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(10);

    // The grid and the labels, with the progress panel stacked over them.
    auto *host = new QWidget(sheet);
    auto *stack = new QStackedLayout(host);
    // StackAll keeps every widget of the stack visible at once. Showing and raising PanelProgress
    // covers the grid without removing it, and hiding the panel reveals the grid again.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *content = new QWidget(host);
    auto *h = new QHBoxLayout(content);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);

    StringGrid1 = new StringGrid(content);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColCount(3);
    // The single row is the header row: checkForUpdates writes entry i into row i + 1.
    StringGrid1->setRowCount(1);
    StringGrid1->setHeaders({QStringLiteral("Status"), QStringLiteral("Name"), QStringLiteral("Size")});
    StringGrid1->setColWidths({64, 235, 64});
    StringGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StringGrid1->setMinimumWidth(400);
    h->addWidget(StringGrid1, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(6);
    Label3 = label(content, QStringLiteral("Label3"), QStringLiteral("Application Version:"), true, Qt::AlignRight);
    Label4 = label(content, QStringLiteral("Label4"), QStringLiteral("Online Version:"), true, Qt::AlignRight);
    // checkForUpdates compares this text with LB_Online's to decide whether a new version exists.
    // Both labels must therefore hold versions in the same textual form.
    LB_App = label(content, QStringLiteral("LB_App"), ProgramVersion, false, Qt::AlignLeft);
    LB_Online = label(content, QStringLiteral("LB_Online"), QStringLiteral("-"), false, Qt::AlignLeft);
    auto *serverCaption = label(content, QString(), QStringLiteral("Update server:"), true, Qt::AlignRight);
    // Refreshed from Urls::updateBase() at the start of every check.
    LB_Server = label(content, QStringLiteral("LB_Server"), Urls::updateBase(), false, Qt::AlignLeft);
    LB_Server->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LB_Server->setWordWrap(true);
    LB_Server->setToolTip(QStringLiteral("Set the environment variable VELLUMTROVE_SERVER before starting "
                                         "Vellum Trove to use another update server."));
    form->addWidget(Label3, 0, 0);
    form->addWidget(LB_App, 0, 1);
    form->addWidget(Label4, 1, 0);
    form->addWidget(LB_Online, 1, 1);
    auto *signedCaption = label(content, QString(), QStringLiteral("Signature:"), true, Qt::AlignRight);
    LB_Signed = label(content, QStringLiteral("LB_Signed"), QStringLiteral("-"), false, Qt::AlignLeft);
    LB_Signed->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LB_Signed->setWordWrap(true);
    LB_Signed->setToolTip(QStringLiteral("Updates are installed only from a server whose files are signed by a key "
                                         "you trust: list its public key in the file trusted-keys of your settings "
                                         "folder."));
    form->addWidget(serverCaption, 2, 0);
    form->addWidget(LB_Server, 2, 1);
    form->addWidget(signedCaption, 3, 0);
    form->addWidget(LB_Signed, 3, 1);
    form->setColumnStretch(1, 1);
    right->addLayout(form);
    right->addSpacing(24);
    LB_AppChange = label(content, QStringLiteral("LB_AppChange"), QStringLiteral("-"), true, Qt::AlignHCenter);
    LB_new = label(content, QStringLiteral("LB_new"), QStringLiteral("-"), true, Qt::AlignHCenter);
    LB_changes = label(content, QStringLiteral("LB_changes"), QStringLiteral("-"), true, Qt::AlignHCenter);
    // These three lines are filled by checkForUpdates with the program change and the counts of
    // changed and new files.
    for (QLabel *l : {LB_AppChange, LB_new, LB_changes}) {
        l->setWordWrap(true);
        right->addWidget(l);
    }
    right->addStretch();
    h->addLayout(right, 1);
    stack->addWidget(content);

    PanelProgress = new QFrame(host);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    PanelProgress->setFrameShape(QFrame::StyledPanel);
    // Without auto-fill the Window colour would not be painted, and the grid would show through
    // the panel in StackAll mode.
    PanelProgress->setAutoFillBackground(true);
    QPalette grey = PanelProgress->palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    PanelProgress->setPalette(grey);
    auto *pv = new QVBoxLayout(PanelProgress);
    pv->setContentsMargins(60, 20, 60, 20);
    pv->addStretch();
    ProgressBar1 = new QProgressBar(PanelProgress);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setFormat(QStringLiteral("%p%"));
    ProgressBar1->setMinimum(0);
    pv->addWidget(ProgressBar1);
    LabelProgress = label(PanelProgress, QStringLiteral("LabelProgress"), QString(), false, Qt::AlignHCenter);
    QPalette red = LabelProgress->palette();
    red.setColor(QPalette::WindowText, QColor(0xd0, 0x00, 0x00));
    LabelProgress->setPalette(red);
    pv->addWidget(LabelProgress);
    ButtonCancelDownload = new QPushButton(QStringLiteral("Cancel"), PanelProgress);
    ButtonCancelDownload->setObjectName(QStringLiteral("ButtonCancelDownload"));
    ButtonCancelDownload->setAutoDefault(false);
    pv->addWidget(ButtonCancelDownload, 0, Qt::AlignHCenter);
    // m_cancelled is read by installUpdates' fetch lambda and its set loop, and Download::cancel
    // is asked to stop the transfer under way. The button can only be clicked while installUpdates
    // lets events through with ProcessMessages.
    connect(ButtonCancelDownload, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        Download::cancel();
    });
    pv->addStretch();
    stack->addWidget(PanelProgress);
    // Hidden until installUpdates shows it.
    PanelProgress->hide();
    v->addWidget(host, 1);

    // Bottom row: the button in the centre; room for more buttons beside it.
    UpdateButtons = new QHBoxLayout;
    UpdateButtons->addStretch();
    BitBtn1 = new QPushButton(kCheck, sheet);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setMinimumWidth(150);
    UpdateButtons->addWidget(BitBtn1);
    UpdateButtons->addStretch();
    ButtonImportCards = new QPushButton(QStringLiteral("Import card data..."), sheet);
    ButtonImportCards->setObjectName(QStringLiteral("ButtonImportCards"));
    ButtonImportCards->setToolTip(QStringLiteral("Write the set files from an MTGJSON card data file "
                                                 "(AllPrintings.json or one file per set)"));
    ButtonImportCards->setAutoDefault(false);
    UpdateButtons->addWidget(ButtonImportCards);
    connect(ButtonImportCards, &QPushButton::clicked, this, [] { Form1->ImportCardData(); });
    ButtonImportPrices = new QPushButton(QStringLiteral("Import prices..."), sheet);
    ButtonImportPrices->setObjectName(QStringLiteral("ButtonImportPrices"));
    ButtonImportPrices->setToolTip(QStringLiteral("Take today's prices (MTGJSON AllPricesToday.json) as the values of "
                                                  "the cards the card data import recorded"));
    ButtonImportPrices->setAutoDefault(false);
    UpdateButtons->addWidget(ButtonImportPrices);
    connect(ButtonImportPrices, &QPushButton::clicked, this, [] { Form1->ImportPrices(); });
    // A space as wide on the left keeps BitBtn1 in the centre of the page.
    UpdateButtons->insertSpacing(0, ButtonImportCards->sizeHint().width() + ButtonImportPrices->sizeHint().width()
                                        + UpdateButtons->spacing());
    v->addLayout(UpdateButtons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormPrefs::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormPrefs::BitBtn2Click);
}

// While m_updateRunning is true, BitBtn1Click returns at once. The three buttons are disabled so
// no check or import can start while ProcessMessages lets clicks through during an install.
void TFormPrefs::setUpdateRunning(bool running)
{
    m_updateRunning = running;
    BitBtn1->setEnabled(!running);
    ButtonImportCards->setEnabled(!running);
    ButtonImportPrices->setEnabled(!running);
}

// The caption chooses the branch. setUpdateRunning(false) runs after either branch returns, though
// installUpdates may already have closed Form1 for a hand-over.
void TFormPrefs::BitBtn1Click()
{
    if (m_updateRunning)
        return;
    setUpdateRunning(true);
    if (BitBtn1->text() == kInstall)
        installUpdates();
    else
        checkForUpdates();
    setUpdateRunning(false);
}

// Steps, in order: check the base address, open the signed manifest, fetch the version file, then
// the set list. It then compares the files, fills the grid and labels, and offers Install only for
// a trusted server. told is true when a download failure was already reported in this run, so it
// is not reported again.
void TFormPrefs::checkForUpdates(bool told)
{
    UpdateCheck::State &u = Updates;
    const AppState &a = ::App();
    // The counters and the block reason are cleared first, so an early return leaves no counts
    // from an earlier check.
    u.Changes = 0;
    u.New = 0;
    u.App = 0;
    m_appBlocked.clear();
    LB_Server->setText(Urls::updateBase());
    Download::setTempRoot(a.TempDir);

    // An address without http:// or https:// is refused before anything is
    // asked of it.
    QString badBase;
    // On a refused address badBase is filled and completes the message "The update server …".
    if (!Urls::isValidBase(Urls::updateBase(), &badBase)) {
        LB_Signed->setText(QStringLiteral("-"));
        if (!told)
            DownloadFailed(QStringLiteral("The update server ") + badBase);
        return;
    }

    // The signed manifest first: it says whether anything from this server
    // may be installed. Not being reached is told once, like any download.
    m_server.open(a.ConfigDir);
    // The trust description is shown on every check, whatever the manifest's state.
    LB_Signed->setText(m_server.describe());
    // Setting told here keeps the version-file failure that usually follows from giving a second
    // message.
    if (m_server.state() == UpdateServer::TrustState::Unreachable && !told) {
        DownloadFailed(m_server.why());
        told = true;
    }

    // Version file. A failure is told once (and not again when the install
    // that runs this check has told it); the set list is then still asked
    // for, without a second message of the same kind.
    const UpdateServer::Session::Fetched vf = m_server.fetch(QStringLiteral("versies.dat"), false, 4096);
    if (vf.ok) {
        const UpdateCheck::Versions v = UpdateCheck::readVersions(vf.file);
        // The temporary file is removed as soon as it is parsed. All three platform versions are
        // kept in Updates, not only this platform's.
        QFile::remove(vf.file);
        u.VLinux = v.VLinux;
        u.VWindows = v.VWindows;
        u.VMacOS = v.VMacOS;
        if (UpdateCheck::isPlausibleVersion(v.own())) {
            LB_Online->setText(v.own());
        } else {
            // An error page sent as the version file, or no version for
            // this platform: no new version is offered.
            if (!v.own().isEmpty() && !told) {
                DownloadFailed(UpdateServer::Session::refusal(QStringLiteral("versies.dat"),
                                                              QStringLiteral("not a version file")));
                told = true;
            }
            // Copying the running version makes the comparison below equal, so no new program is
            // offered when the online version is unknown.
            LB_Online->setText(LB_App->text());
        }
    } else {
        if (!told)
            DownloadFailed(vf.why);
        told = true;
        LB_Online->setText(LB_App->text());
    }
    // Any difference counts as a new version, not only a higher one. m_appBlocked takes the first
    // reason found: the program file cannot be replaced, then the server is not signed, then the
    // manifest lists no program file.
    if (LB_App->text() != LB_Online->text()) {
        u.App = 1;
        m_appBlocked = HandOver::whyNotReplaceable(HandOver::programFile());
        if (m_appBlocked.isEmpty() && !m_server.isSigned())
            m_appBlocked = m_server.why().isEmpty() ? QStringLiteral("the server is not signed") : m_server.why();
        else if (m_appBlocked.isEmpty() && !m_server.manifest().files.contains(HandOver::ServerPath))
            m_appBlocked = QStringLiteral("the server's signed manifest lists no program file");
    }

    // The set list is fetched even when the version file failed, with a larger cap, and at most 4
    // MiB of it is read.
    const UpdateServer::Session::Fetched lf = m_server.fetch(QStringLiteral("magicdb.dat"), false, 4 * 1024 * 1024);
    QList<UpdateCheck::SetEntry> entries;
    QString listWhy = lf.why;
    if (lf.ok) {
        QFile f(lf.file);
        QByteArray data;
        if (f.open(QIODevice::ReadOnly))
            data = f.read(4 * 1024 * 1024);
        f.close();
        QFile::remove(lf.file);
        if (UpdateCheck::isSetList(data))
            entries = UpdateCheck::parseSetList(data);
        else
            listWhy = UpdateServer::Session::refusal(QStringLiteral("magicdb.dat"), QStringLiteral("not a set list"));
    }
    // listWhy is empty only when the list was fetched and recognised. This message is shown
    // whether or not told is set. The early return leaves the grid's earlier rows and the caption
    // as they were.
    if (!listWhy.isEmpty()) {
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("Something went wrong. The list of set files could not be read:\r") +
                                  listWhy + QLatin1Char('.'));
        if (!m_appBlocked.isEmpty())
            u.App = 0;
        return;
    }

    // Compares the list with the files in StartDir/MagicDB, giving the counts of changed and new
    // set files.
    const UpdateCheck::Counts c = UpdateCheck::compare(entries, a.StartDir + QStringLiteral("/MagicDB"));
    u.Changes = c.Changes;
    u.New = c.New;
    // The card index files a signed server offers beside the set files: a
    // new or changed one is a change of the card data.
    if (m_server.isSigned())
        for (const UpdateCheck::SetEntry &e : UpdateCheck::indexEntries(m_server.manifest(), a.StartDir + QStringLiteral("/MagicDB"))) {
            if (e.status != QLatin1String("SAME"))
                ++u.Changes;
            entries << e;
        }
    // installUpdates walks this list and downloads the entries marked CHANGED or NEW.
    u.entries = entries;
    StringGrid1->beginUpdate();
    // One more row than entries, for the header.
    StringGrid1->setRowCount(int(entries.size()) + 1);
    for (int i = 0; i < entries.size(); ++i) {
        StringGrid1->setCell(0, i + 1, entries[i].status);
        StringGrid1->setCell(1, i + 1, entries[i].name);
        StringGrid1->setCell(2, i + 1, entries[i].sizeText);
    }
    StringGrid1->endUpdate();
    StringGrid1->resizeColumnsToContents();

    QString appText = UpdateCheck::appChangeText(u.App);
    // The reason is shown, and u.App is cleared so that neither the progress maximum nor
    // installUpdates counts the program.
    if (u.App == 1 && !m_appBlocked.isEmpty()) {
        // Found, but it cannot be put in place: no hand-over is offered.
        appText += QStringLiteral("\rIt cannot be installed: %1").arg(m_appBlocked);
        u.App = 0;
    }
    // The '\r' separators are turned into line breaks for the label.
    LB_AppChange->setText(appText.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    LB_changes->setText(UpdateCheck::changesText(u.Changes));
    LB_new->setText(UpdateCheck::newText(u.New));
    // On an unsigned server u.App is already 0 here, because m_appBlocked was set above. Returning
    // before the caption changes means Install is never offered for such a server.
    if (!m_server.isSigned() && u.Changes + u.New > 0) {
        // What an untrusted server offers is shown, never installed.
        if (!told)
            Messages::information(QStringLiteral("Vellum Trove"),
                                  QStringLiteral("The update server %1 is not trusted: %2.\rThe set files it offers "
                                                 "are shown but not installed.")
                                      .arg(Urls::updateServerName(), m_server.why()));
        return;
    }
    if (u.Changes + u.New + u.App > 0)
        BitBtn1->setText(kInstall);
}

// Expects Updates, including u.entries, as the last checkForUpdates left them. It fetches the
// program first, then each changed or new file, and reports refusals together. It then either
// hands the program over and closes, or reloads the catalogue and checks again.
void TFormPrefs::installUpdates()
{
    UpdateCheck::State &u = Updates;
    const AppState &a = ::App();
    PanelProgress->show();
    PanelProgress->raise();
    ProgressBar1->reset();
    // p starts at 1 and grows by one per file; qMin clamps it. For example, with 2 changes, 1 new
    // and no program the maximum is 3, and p takes 1, 2, 3, 4, the last shown as 3.
    ProgressBar1->setMaximum(u.Changes + u.New + u.App);
    int p = 1;
    BitBtn1->setEnabled(false);
    ButtonCancelDownload->setEnabled(true);
    m_cancelled = false;
    ProgressBar1->setValue(qMin(p, ProgressBar1->maximum()));
    // Lets the panel paint and the Cancel button be clicked during the run.
    ProcessMessages();

    // A failed download is told once; later ones in the same run are quiet.
    // Files the server's manifest does not vouch for are listed at the end.
    bool told = false;
    QStringList refused;
    // Sorts failures three ways. Untrusted, wrong-content and too-large files go to the refused
    // list, shown at the end. A write failure gives one storage message. Other failures give one
    // DownloadFailed. Nothing is reported once Cancel has been pressed.
    auto fetch = [&](const QString &path, qint64 maxBytes) {
        UpdateServer::Session::Fetched f = m_server.fetch(path, true, maxBytes);
        if (!f.ok && !m_cancelled) {
            if (f.untrusted || f.result.failure == Download::Failure::WrongContent ||
                f.result.failure == Download::Failure::TooLarge) {
                refused << f.why;
            } else if (f.result.writeFailed) {
                if (!told)
                    Messages::information(QStringLiteral("Vellum Trove"),
                                          QStringLiteral("The download could not be stored: %1.\rThe files you had "
                                                         "are kept.")
                                              .arg(f.result.error));
                told = true;
            } else if (!told) {
                DownloadFailed(f.why);
                told = true;
            }
        }
        return f;
    };

    // The new program is fetched first; it is handed over once the set
    // files are in place, as the last step before the program closes.
    QString newProgram;
    QString newVersion;
    if (u.App == 1) {
        LabelProgress->setText(QStringLiteral("DOWNLOAD: New version of VellumTrove"));
        ProcessMessages();
        // -1 is passed as the size limit for the program file.
        const UpdateServer::Session::Fetched f = fetch(HandOver::ServerPath, -1);
        if (f.ok) {
            // Signed and as listed; it must still be a program that tells
            // its version, and not the version running now.
            QFile::setPermissions(f.file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // reported stays empty when the file does not look like a program, which refuses it.
            const QString reported = HandOver::looksLikeProgram(f.file) ? HandOver::askVersion(f.file) : QString();
            QString why;
            if (reported.isEmpty())
                why = QStringLiteral("the server's program file is not a Vellum Trove program");
            else if (reported == ProgramVersion)
                why = QStringLiteral("the server's program is the version running now (%1)").arg(reported);
            if (why.isEmpty()) {
                newProgram = f.file;
                newVersion = reported;
            } else {
                // A refused program is deleted and reported with the other refused files.
                QFile::remove(f.file);
                refused << UpdateServer::Session::refusal(HandOver::ServerPath, why);
            }
        }
    }

    int installed = 0;
    for (const UpdateCheck::SetEntry &e : u.entries) {
        if (m_cancelled)
            break;
        // Only CHANGED and NEW entries are fetched; skipped entries do not advance p.
        if (e.status != QLatin1String("CHANGED") && e.status != QLatin1String("NEW"))
            continue;
        ++p;
        LabelProgress->setText(QStringLiteral("DOWNLOAD: ") + e.name);
        ProgressBar1->setValue(qMin(p, ProgressBar1->maximum()));
        ProcessMessages();
        // Index files get their own size limit and installer; set files get SetFile's.
        const bool index = UpdateCheck::isIndexFile(e.name);
        const UpdateServer::Session::Fetched f =
            fetch(QStringLiteral("MagicDB/") + e.name, index ? CardFacts::MaxIndexBytes : SetFile::MaxFileSize);
        // The fetch lambda has already reported the failure.
        if (!f.ok)
            continue;
        const QString target = a.StartDir + QStringLiteral("/MagicDB/") + e.name;
        const QString why = index ? UpdateCheck::installIndexFile(f.file, target) : UpdateCheck::installSetFile(f.file, target);
        // The download is removed whether or not it was installed; the installer returns an empty
        // reason on success.
        QFile::remove(f.file);
        if (why.isEmpty())
            ++installed;
        else
            refused << why;
    }
    ButtonCancelDownload->setEnabled(false);
    // After Cancel the downloaded program is dropped, so no hand-over follows. told keeps the
    // closing check from reporting failures again.
    if (m_cancelled) {
        if (!newProgram.isEmpty())
            QFile::remove(newProgram);
        newProgram.clear();
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("The update was cancelled. What was installed before Cancel is kept; "
                                             "the rest is as it was."));
        told = true;
    }
    if (!refused.isEmpty())
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("These files were not installed; the files you had are kept:\r") +
                                  refused.join(QLatin1Char('\r')));

    // The new program is moved into a folder of its own, under the running program's file name. On
    // success the bar is filled and the windows close, and the return skips the catalogue reload
    // and the closing check.
    if (!newProgram.isEmpty()) {
        // The script and the new file wait in a folder of their own, which
        // the script removes once it has done its work.
        const QString folder = HandOver::makeFolder(a.TempDir);
        const QString moved = folder + QLatin1Char('/') + QFileInfo(HandOver::programFile()).fileName();
        QString why;
        if (folder.isEmpty() || !QFile::rename(newProgram, moved))
            why = QStringLiteral("no private folder for the hand-over can be made in %1").arg(a.TempDir);
        else
            why = HandOver::start(folder, HandOver::pidToWaitFor(), HandOver::programFile(), moved, newVersion);
        if (why.isEmpty()) {
            ProgressBar1->setValue(ProgressBar1->maximum());
            ProcessMessages();
            hide();
            Form1->close();
            return;
        }
        // Whichever of the two paths holds the file after the rename attempt, one of these
        // removals deletes it.
        QFile::remove(newProgram);
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("The new version cannot be installed: %1").arg(why));
    }

    // The windows show the new set files at once, as after a card data
    // import: the catalogue and the database list are read again.
    if (installed > 0) {
        // Reached only when no hand-over took place.
        LabelProgress->setText(QStringLiteral("Loading the card data ..."));
        ProcessMessages();
        Form1->ReloadCatalogue();
    }

    PanelProgress->hide();
    // The caption is reset before the check, so Install is offered again only if the new check
    // still finds something.
    BitBtn1->setText(kCheck);
    checkForUpdates(told);
}

// Runs the theme dialog, then rebuilds the combo from the themes list. The remembered theme stays
// selected if it is still listed; otherwise the first name is selected and stored in a.Thema.
void TFormPrefs::BitBtn2Click()
{
    AppState &a = ::App();
    const QString remembered = a.Thema;
    FormLaadThema->exec();
    QStringList names = ThemeArchive::readList(a.StartDir + QStringLiteral("/Theme/themes"), true);
    if (names.isEmpty())
        names << QStringLiteral("Black");   // the fallback theme is always there
    Combo_Themes->clear();
    Combo_Themes->addItems(names);
    if (names.contains(remembered)) {
        Combo_Themes->setCurrentText(remembered);
    } else {
        Combo_Themes->setCurrentIndex(0);
        a.Thema = Combo_Themes->currentText();
    }
}
