/*
 * Runs the theme manager window, which is built by hand at fixed positions: installed themes on
 * the left, offered ones on the right, arrow buttons between them. On an explicit show the lists
 * are filled from the file Theme/themes and from the update server through m_server, which is
 * reopened before each use so its trust state is current. Installing fetches the archive through
 * the same session, unpacks it with Form1->UnZipIt and adds the name to the installed list;
 * removing deletes the folder. Both then write the list back through saveInstalledList. Panel3
 * covers the window while a download runs.
 */
#include "themes/formlaadthema.h"

#include "app/appstate.h"
#include "app/form1.h"
#include "app/forms.h"
#include "config/formprefs.h"
#include "themes/themearchive.h"
#include "update/download.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The panel fills its own background, so a panel laid on top, as Panel3 is, hides what lies below
// it.
QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    p->setAutoFillBackground(true);
    p->setGeometry(geometry);
    return p;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
} // namespace

TFormLaadThema::TFormLaadThema(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLaadThema"));
    setWindowTitle(QStringLiteral("Install new themes"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(563, 351);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(0, 0, 563, 74);
    // The two hint labels sit on the banner image, so their text is white and wrapped.
    auto white = [](QLabel *l) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        l->setWordWrap(true);
    };
    Label3 = new QLabel(
        QStringLiteral("On the right you see a list of available themes (you need a internet connection)"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(12, 8, 540, 28);
    white(Label3);
    Label4 = new QLabel(
        QStringLiteral("Press the arrow pointing to the left to install a theme, the right arrow to remove a theme."),
        this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(12, 38, 540, 28);
    white(Label4);

    // Fills a panel with a caption above a single-selection list that takes the remaining height;
    // the label and list come back through the pointer arguments, which is how the member fields
    // get set.
    auto list = [](QFrame *p, QLabel **label, const QString &labelName, const QString &text, QListWidget **box,
                    const QString &boxName) {
        auto *v = new QVBoxLayout(p);
        v->setContentsMargins(6, 6, 6, 6);
        *label = caption(p, labelName, text, false);
        *box = new QListWidget(p);
        (*box)->setObjectName(boxName);
        (*box)->setSelectionMode(QAbstractItemView::SingleSelection);
        v->addWidget(*label);
        v->addWidget(*box, 1);
    };
    Panel1 = panel(this, QStringLiteral("Panel1"), QRect(8, 82, 240, 261));
    list(Panel1, &Label1, QStringLiteral("Label1"), QStringLiteral("Installed themes:"), &ListBox1,
         QStringLiteral("ListBox1"));
    Panel2 = panel(this, QStringLiteral("Panel2"), QRect(315, 82, 240, 261));
    list(Panel2, &Label2, QStringLiteral("Label2"), QStringLiteral("Available themes:"), &ListBox2,
         QStringLiteral("ListBox2"));

    SB_Toevoegen = new QToolButton(this);
    SB_Toevoegen->setObjectName(QStringLiteral("SB_Toevoegen"));
    SB_Toevoegen->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    SB_Toevoegen->setIconSize(QSize(28, 28));
    SB_Toevoegen->setToolTip(QStringLiteral("Install the selected theme"));
    SB_Toevoegen->setGeometry(261, 150, 42, 42);
    SB_Wissen = new QToolButton(this);
    SB_Wissen->setObjectName(QStringLiteral("SB_Wissen"));
    SB_Wissen->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    SB_Wissen->setIconSize(QSize(28, 28));
    SB_Wissen->setToolTip(QStringLiteral("Remove the selected theme"));
    SB_Wissen->setGeometry(261, 200, 42, 42);
    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(252, 313, 60, 28);
    Button1->setAutoDefault(false);

    // Panel3 spans x 8 to 555 and y 82 to 343, covering both lists, the arrow buttons and Close,
    // so while it is raised during a download only its Cancel button can be reached.
    Panel3 = panel(this, QStringLiteral("Panel3"), QRect(8, 82, 547, 261));
    auto *pv = new QVBoxLayout(Panel3);
    pv->addStretch();
    Label5 = caption(Panel3, QStringLiteral("Label5"), QStringLiteral("Downloading the chosen theme"), true);
    Label6 = caption(Panel3, QStringLiteral("Label6"), QStringLiteral("Please be patient ..."), true);
    pv->addWidget(Label5);
    pv->addWidget(Label6);
    ButtonCancelDownload = new QPushButton(QStringLiteral("Cancel"), Panel3);
    ButtonCancelDownload->setObjectName(QStringLiteral("ButtonCancelDownload"));
    ButtonCancelDownload->setAutoDefault(false);
    pv->addWidget(ButtonCancelDownload, 0, Qt::AlignHCenter);
    // Cancelling makes the running fetch end with a Cancelled failure, which SB_ToevoegenClick
    // passes over without a message.
    connect(ButtonCancelDownload, &QPushButton::clicked, this, [] { Download::cancel(); });
    pv->addStretch();
    Panel3->hide();

    connect(SB_Toevoegen, &QToolButton::clicked, this, &TFormLaadThema::SB_ToevoegenClick);
    connect(SB_Wissen, &QToolButton::clicked, this, &TFormLaadThema::SB_WissenClick);
    connect(Button1, &QPushButton::clicked, this, &TFormLaadThema::Button1Click);
}

void TFormLaadThema::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The lists are filled once the window's own event loop runs: the
    // download lets events run, and closing the window meanwhile must end
    // its modal showing rather than leave a hidden window waiting.
    if (!e->spontaneous())
        QTimer::singleShot(0, this, [this] {
            // A spontaneous show, one from the window system such as a restore after minimizing,
            // does not refill the lists; the visibility test skips the fill when the window was
            // closed before the timer fired.
            if (isVisible())
                FormShow();
        });
}

void TFormLaadThema::FormShow()
{
    const AppState &a = App();
    // The banner is the current theme's backdrop; a missing file gives an empty picture.
    Image1->setPixmap(QPixmap(a.StartDir + QStringLiteral("/Theme/") + a.Thema + QStringLiteral("/backdrop.jpg")));
    const QString installed = a.StartDir + QStringLiteral("/Theme/themes");
    // The installed list is read without the name filter, so every name in the file shows; without
    // the file the list keeps what it had.
    if (QFile::exists(installed)) {
        ListBox1->clear();
        ListBox1->addItems(ThemeArchive::readList(installed, false));
    }
    // The offered list; names that could not be folder names are not offered.
    // What the server offers may be shown; a theme is installed only from a
    // server whose signed manifest vouches for its archive.
    Download::setTempRoot(a.TempDir);
    m_server.open(a.ConfigDir);
    if (m_server.state() == UpdateServer::TrustState::Unreachable) {
        FormPrefs->DownloadFailed(m_server.why());
    } else {
        // The offered list is fetched with a cap of 64 KiB, kept to names that pass isSafeName,
        // and its temporary file is removed once read; on failure the list keeps its old names.
        const UpdateServer::Session::Fetched f = m_server.fetch(QStringLiteral("Themes/themes"), false, 64 * 1024);
        if (f.ok) {
            ListBox2->clear();
            ListBox2->addItems(ThemeArchive::readList(f.file, true));
            QFile::remove(f.file);
        } else {
            FormPrefs->DownloadFailed(f.why);
        }
    }
    emit listsRefreshed();
}

void TFormLaadThema::SB_ToevoegenClick()
{
    QListWidgetItem *item = ListBox2->currentItem();
    // Nothing happens unless an offered theme is both current and selected.
    if (!item || !item->isSelected())
        return;
    const QString name = item->text();
    const AppState &a = App();
    Panel3->show();
    Panel3->raise();
    // Lets the overlay paint before the fetch starts.
    ProcessMessages();
    // The manifest as the server has it now (the window may have been open
    // for a while).
    Download::setTempRoot(a.TempDir);
    m_server.open(a.ConfigDir);
    const UpdateServer::Session::Fetched f =
        m_server.fetch(QStringLiteral("Themes/") + name + QStringLiteral(".zip"), true);
    // An archive that is not vouched for, has the wrong content or is too large is reported as not
    // installed; any other failure gets the general download message, except a cancel, which is
    // silent.
    if (!f.ok && (f.untrusted || f.result.failure == Download::Failure::WrongContent ||
                  f.result.failure == Download::Failure::TooLarge)) {
        Panel3->hide();
        Form1->ShowMeWarning(QStringLiteral("The theme \"%1\" was not installed").arg(name),
                             f.why + QStringLiteral(".\rThe installed themes are as they were."), QStringLiteral(" "),
                             QStringLiteral("OK"), false, true);
    } else if (!f.ok) {
        if (f.result.failure != Download::Failure::Cancelled)
            FormPrefs->DownloadFailed(f.why);
    } else {
        // UnZipIt returns an empty text on success; the downloaded archive is removed in either
        // case.
        const QString why = Form1->UnZipIt(f.file, a.StartDir + QStringLiteral("/Theme"), name);
        QFile::remove(f.file);
        if (!why.isEmpty()) {
            Panel3->hide();
            Form1->ShowMeWarning(QStringLiteral("The theme \"%1\" was not installed").arg(name),
                                 why + QStringLiteral(".\rThe installed themes are as they were."), QStringLiteral(" "),
                                 QStringLiteral("OK"), false, true);
        } else if (ListBox1->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
            // A theme already listed keeps its single entry, so reinstalling replaces the folder
            // without adding the name twice.
            ListBox1->addItem(name);
            saveInstalledList();
        }
    }
    // This hide covers every branch above, including the silent cancel.
    Panel3->hide();
}

void TFormLaadThema::SB_WissenClick()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString name = item->text();
    // "Black" is the theme Theme::choose falls back to, so it stays installed.
    if (name == QLatin1String("Black")) {
        Form1->ShowMeWarning(
            QStringLiteral("You cannot remove 'Black' from the list.\rIt is the fallback option when all themes are deleted"),
            QString(), QStringLiteral(" "), QStringLiteral("OK"), false, true);
    } else {
        // takeItem only detaches the item from the list, so it is deleted here; the folder is
        // removed afterwards.
        delete ListBox1->takeItem(ListBox1->row(item));
        ThemeArchive::removeFolder(App().StartDir + QStringLiteral("/Theme"), name);
    }
    // The list is saved in both branches, including the refused "Black".
    saveInstalledList();
}

void TFormLaadThema::Button1Click() { close(); }

void TFormLaadThema::saveInstalledList()
{
    QStringList names;
    // Names are saved in the order they appear in the list.
    for (int i = 0; i < ListBox1->count(); ++i)
        names << ListBox1->item(i)->text();
    const QString why = ThemeArchive::writeList(App().StartDir + QStringLiteral("/Theme/themes"), names);
    if (!why.isEmpty())
        Form1->ShowMeWarning(QStringLiteral("The list of installed themes was not saved"), why, QStringLiteral(" "),
                             QStringLiteral("OK"), false, true);
}
