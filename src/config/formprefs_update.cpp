// The preferences' "Update" page: the update check and the installation of
// new set files and a new program version; and "Get new themes".

#include "config/formprefs.h"

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "themes/formlaadthema.h"
#include "themes/themearchive.h"
#include "update/download.h"
#include "update/handover.h"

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
const QString kInstall = QStringLiteral("Install UPDATES");
const QString kCheck = QStringLiteral("Check for Updates");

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

void TFormPrefs::buildUpdatePage(QWidget *sheet)
{
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(10);

    // The grid and the labels, with the progress panel stacked over them.
    auto *host = new QWidget(sheet);
    auto *stack = new QStackedLayout(host);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *content = new QWidget(host);
    auto *h = new QHBoxLayout(content);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);

    StringGrid1 = new StringGrid(content);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColCount(3);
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
    LB_App = label(content, QStringLiteral("LB_App"), ProgramVersion, false, Qt::AlignLeft);
    LB_Online = label(content, QStringLiteral("LB_Online"), QStringLiteral("-"), false, Qt::AlignLeft);
    auto *serverCaption = label(content, QString(), QStringLiteral("Update server:"), true, Qt::AlignRight);
    LB_Server = label(content, QStringLiteral("LB_Server"), Urls::updateBase(), false, Qt::AlignLeft);
    LB_Server->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LB_Server->setWordWrap(true);
    LB_Server->setToolTip(QStringLiteral("Set the environment variable VELLUMTROVE_SERVER before starting "
                                         "Vellum Trove to use another update server."));
    form->addWidget(Label3, 0, 0);
    form->addWidget(LB_App, 0, 1);
    form->addWidget(Label4, 1, 0);
    form->addWidget(LB_Online, 1, 1);
    form->addWidget(serverCaption, 2, 0);
    form->addWidget(LB_Server, 2, 1);
    form->setColumnStretch(1, 1);
    right->addLayout(form);
    right->addSpacing(24);
    LB_AppChange = label(content, QStringLiteral("LB_AppChange"), QStringLiteral("-"), true, Qt::AlignHCenter);
    LB_new = label(content, QStringLiteral("LB_new"), QStringLiteral("-"), true, Qt::AlignHCenter);
    LB_changes = label(content, QStringLiteral("LB_changes"), QStringLiteral("-"), true, Qt::AlignHCenter);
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
    pv->addStretch();
    stack->addWidget(PanelProgress);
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
    // A space as wide on the left keeps BitBtn1 in the centre of the page.
    UpdateButtons->insertSpacing(0, ButtonImportCards->sizeHint().width());
    connect(ButtonImportCards, &QPushButton::clicked, this, [] { Form1->ImportCardData(); });
    v->addLayout(UpdateButtons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormPrefs::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormPrefs::BitBtn2Click);
}

void TFormPrefs::setUpdateRunning(bool running)
{
    m_updateRunning = running;
    BitBtn1->setEnabled(!running);
    ButtonImportCards->setEnabled(!running);
}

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

void TFormPrefs::checkForUpdates(bool told)
{
    UpdateCheck::State &u = Updates;
    const AppState &a = ::App();
    u.Changes = 0;
    u.New = 0;
    u.App = 0;
    m_appBlocked.clear();
    LB_Server->setText(Urls::updateBase());

    // Version file. A failure is told once (and not again when the install
    // that runs this check has told it); the set list is then still asked
    // for, without a second message of the same kind.
    const QString versies = a.TempDir + QStringLiteral("/versies.dat");
    const QString versiesUrl = Urls::updateFile(QStringLiteral("versies.dat"));
    if (told ? Download::get(versiesUrl, versies).ok : DownloadFile(versiesUrl, versies)) {
        const UpdateCheck::Versions v = UpdateCheck::readVersions(versies);
        u.VLinux = v.VLinux;
        u.VWindows = v.VWindows;
        u.VMacOS = v.VMacOS;
        if (UpdateCheck::isPlausibleVersion(v.own())) {
            LB_Online->setText(v.own());
        } else {
            // An error page sent as the version file, or no version for
            // this platform: no new version is offered.
            if (!v.own().isEmpty() && !told) {
                DownloadFailed();
                told = true;
            }
            LB_Online->setText(LB_App->text());
        }
    } else {
        told = true;
        LB_Online->setText(LB_App->text());
    }
    if (LB_App->text() != LB_Online->text()) {
        u.App = 1;
        m_appBlocked = HandOver::whyNotReplaceable(HandOver::programFile());
    }

    const QString magicdb = a.TempDir + QStringLiteral("/magicdb.dat");
    const QString listUrl = Urls::updateFile(QStringLiteral("magicdb.dat"));
    bool listOk = told ? Download::get(listUrl, magicdb).ok : DownloadFile(listUrl, magicdb);
    QList<UpdateCheck::SetEntry> entries;
    if (listOk) {
        QFile f(magicdb);
        listOk = f.open(QIODevice::ReadOnly);
        if (listOk)
            entries = UpdateCheck::parseSetList(f.readAll());
        listOk = listOk && UpdateCheck::isWellFormed(entries);
    }
    if (!listOk) {
        Messages::information(QStringLiteral("Vellum Trove"), QStringLiteral("Something went wrong. Errorcode: 0x0125794"));
        if (!m_appBlocked.isEmpty())
            u.App = 0;
        return;
    }

    const UpdateCheck::Counts c = UpdateCheck::compare(entries, a.StartDir + QStringLiteral("/MagicDB"));
    u.Changes = c.Changes;
    u.New = c.New;
    u.entries = entries;
    StringGrid1->beginUpdate();
    StringGrid1->setRowCount(int(entries.size()) + 1);
    for (int i = 0; i < entries.size(); ++i) {
        StringGrid1->setCell(0, i + 1, entries[i].status);
        StringGrid1->setCell(1, i + 1, entries[i].name);
        StringGrid1->setCell(2, i + 1, entries[i].sizeText);
    }
    StringGrid1->endUpdate();
    StringGrid1->resizeColumnsToContents();

    QString appText = UpdateCheck::appChangeText(u.App);
    if (u.App == 1 && !m_appBlocked.isEmpty()) {
        // Found, but it cannot be put in place: no hand-over is offered.
        appText += QStringLiteral("\rIt cannot be installed: %1").arg(m_appBlocked);
        u.App = 0;
    }
    LB_AppChange->setText(appText.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    LB_changes->setText(UpdateCheck::changesText(u.Changes));
    LB_new->setText(UpdateCheck::newText(u.New));
    if (u.Changes + u.New + u.App > 0)
        BitBtn1->setText(kInstall);
}

void TFormPrefs::installUpdates()
{
    UpdateCheck::State &u = Updates;
    const AppState &a = ::App();
    PanelProgress->show();
    PanelProgress->raise();
    ProgressBar1->reset();
    ProgressBar1->setMaximum(u.Changes + u.New + u.App);
    int p = 1;
    BitBtn1->setEnabled(false);
    ProgressBar1->setValue(qMin(p, ProgressBar1->maximum()));
    ProcessMessages();

    // A failed download is told once; later ones in the same run are quiet.
    bool told = false;
    auto fetch = [&](const QString &url, const QString &file) {
        if (!told) {
            const bool ok = DownloadFile(url, file);
            told = !ok;
            return ok;
        }
        return Download::get(url, file).ok;
    };

    // The new program is fetched first; it is handed over once the set
    // files are in place, as the last step before the program closes.
    QString newProgram;
    if (u.App == 1) {
        LabelProgress->setText(QStringLiteral("DOWNLOAD: New version of VellumTrove"));
        ProcessMessages();
        newProgram = a.TempDir + QLatin1Char('/') + QFileInfo(HandOver::programFile()).fileName();
        if (!fetch(Urls::updateFile(HandOver::ServerPath), newProgram)) {
            newProgram.clear();
        } else if (!HandOver::looksLikeProgram(newProgram)) {
            QFile::remove(newProgram);
            newProgram.clear();
            if (!told) {
                DownloadFailed();
                told = true;
            }
        }
    }

    QStringList refused;
    int installed = 0;
    for (const UpdateCheck::SetEntry &e : u.entries) {
        if (e.status != QLatin1String("CHANGED") && e.status != QLatin1String("NEW"))
            continue;
        ++p;
        LabelProgress->setText(QStringLiteral("DOWNLOAD: ") + e.name);
        ProgressBar1->setValue(qMin(p, ProgressBar1->maximum()));
        ProcessMessages();
        const QString downloaded = a.TempDir + QLatin1Char('/') + e.name;
        if (!fetch(Urls::updateFile(QStringLiteral("MagicDB/") + e.name), downloaded))
            continue;
        const QString why = UpdateCheck::installSetFile(downloaded, a.StartDir + QStringLiteral("/MagicDB/") + e.name);
        if (why.isEmpty())
            ++installed;
        else
            refused << why;
    }
    if (!refused.isEmpty())
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("These set files were not installed; the files you had are kept:\r") +
                                  refused.join(QLatin1Char('\r')));

    if (!newProgram.isEmpty()) {
        QFile::setPermissions(newProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString why = HandOver::start(a.TempDir, HandOver::pidToWaitFor(), HandOver::programFile(), newProgram,
                                            LB_Online->text());
        if (why.isEmpty()) {
            ProgressBar1->setValue(ProgressBar1->maximum());
            ProcessMessages();
            hide();
            Form1->close();
            return;
        }
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("The new version cannot be installed: %1").arg(why));
    }

    // The windows show the new set files at once, as after a card data
    // import: the catalogue and the database list are read again.
    if (installed > 0) {
        LabelProgress->setText(QStringLiteral("Loading the card data ..."));
        ProcessMessages();
        Form1->ReloadCatalogue();
    }

    PanelProgress->hide();
    BitBtn1->setText(kCheck);
    checkForUpdates(told);
}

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
