#include "app/form1.h"
#include "config/moresets.h"

#include "carddb/cardfacts.h"
#include "decks/formdecks.h"

#include "app/appstate.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formsplash.h"
#include "app/formwarning.h"
#include "app/windowdrag.h"
#include "carddb/cardfacts.h"
#include "carddb/formdb.h"
#include "carddb/mana.h"
#include "carddb/manaimages.h"
#include "carddb/cardfacts.h"
#include "carddb/setfile.h"
#include "carddb/setlist.h"
#include "collections/formcollectie.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"
#include "details/formfoto.h"
#include "update/download.h"
#include "update/handover.h"
#include "update/updateserver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

namespace {

// A quit asked of the application itself (the platform's quit command, the
// session ending) takes the program's one way out too, instead of Qt closing
// the windows one by one, where the last tool window would ask whether to
// quit and could cancel the shutdown.
class QuitRouter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && Form1 &&
            !Form1->isClosing()) {
            Form1->close();
            return true;
        }
        return false;
    }
};

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    QCoreApplication::instance()->installEventFilter(new QuitRouter(this));
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vellum Trove"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x10, 0x10, 0x12));
    setPalette(pal);

    ImageBackGround = new QLabel(this);
    ImageBackGround->setObjectName(QStringLiteral("ImageBackGround"));
    ImageBackGround->setScaledContents(true);
    // Clicks go through to the window itself. The label stays enabled: a
    // disabled one paints its picture greyed out.
    ImageBackGround->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto icon = [this](const QString &name, int w, int h) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->resize(w, h);
        l->setScaledContents(true);
        l->setCursor(Qt::PointingHandCursor);
        l->hide();
        return l;
    };
    CloseButton = icon(QStringLiteral("CloseButton"), 28, 28);
    CloseButton->show();
    IcoonPrefs = icon(QStringLiteral("IcoonPrefs"), 46, 46);
    IcoonPrefs->show();
    IcoonCollectie = icon(QStringLiteral("IcoonCollectie"), 46, 46);
    Icoondb = icon(QStringLiteral("Icoondb"), 46, 46);
    IcoonDecks = icon(QStringLiteral("IcoonDecks"), 46, 46);
    IcoonFoto = icon(QStringLiteral("IcoonFoto"), 46, 58);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    setupWindowHandling();
}

TForm1::~TForm1()
{
    delete m_printDialog;
    delete m_printer;
}

void TForm1::FormCreate()
{
    AppState &a = App();
    a = AppState();
    Cards().reset();
    a.FirstStart = true;
    a.Thema = QStringLiteral("Black");
    a.FontSize = 18;

    if (QScreen *s = QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    setWindowState(Qt::WindowMaximized);

    const StartupOverrides &o = Overrides();
    a.Arguments = o.useArguments ? o.arguments : QCoreApplication::arguments();
    a.StartDir = !o.startDir.isEmpty() ? o.startDir : QCoreApplication::applicationDirPath();
    QString temp = !o.tempDir.isEmpty() ? o.tempDir : QDir::tempPath();
    if (temp.endsWith(QLatin1Char('/')) || temp.endsWith(QLatin1Char('\\')))
        temp.chop(1);
    a.TempDir = temp;
    QDir().mkdir(a.StartDir + QStringLiteral("/Images/Cache"));
}

void TForm1::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        QTimer::singleShot(0, this, [this] {
            // Showing the main window from inside the start-up (backdrop
            // mode) must not start it a second time.
            if (!m_closing && !m_inFirstShow)
                FormShow();
        });
}

void TForm1::FormShow()
{
    if (App().FirstStart) {
        m_inFirstShow = true;
        startupFirstShow();
        m_inFirstShow = false;
        if (m_startupFailed)
            return;
    }
    AppState &a = App();
    ProcessMessages();
    if (!a.FormDBVisible && !a.FormFotoVisible && !a.FormCollectieVisible && !a.FormDecksVisible)
        FormDB->show();
    a.FirstStart = false;
    if (FormCollectie->x() > width())
        FormCollectie->move(10, FormCollectie->y());
    if (FormCollectie->y() > height())
        FormCollectie->move(FormCollectie->x(), 10);
    if (FormCollectie->width() < 60)
        FormCollectie->resize(60, FormCollectie->height());
    if (FormCollectie->height() < 60)
        FormCollectie->resize(FormCollectie->width(), 60);
}

void TForm1::startupFirstShow()
{
    AppState &a = App();
    FormSplash->LabelVersion->setText(ProgramVersion);

    // Default places of the tool windows.
    QRect screen(0, 0, 1920, 1080);
    if (QScreen *s = QGuiApplication::primaryScreen())
        screen = s->geometry();
    // The collection and the decks share the row below the database, so that
    // opening one never covers another.
    const WindowDrag::FirstPlaces places =
        WindowDrag::firstPlaces(screen, FormFoto->size(), FormCollectie->size(), FormDecks->size());
    FormFoto->move(places.details.topLeft());
    FormDB->setGeometry(places.database);
    FormCollectie->setGeometry(places.collection);
    FormDecks->setGeometry(places.decks);

    a.FormDecksVisible = false;
    a.FormCollectieVisible = false;
    a.FormDBVisible = true;
    a.FormFotoVisible = true;
    a.Slash = QLatin1Char('/');

    // Per-user folder.
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    if (!home.isEmpty() && QFileInfo(home).isDir())
        a.ConfigDir = home + QStringLiteral("/.Tallyrun");
    else
        a.ConfigDir = a.StartDir;
    if (!QFileInfo(a.ConfigDir).isDir() && !QDir().mkdir(a.ConfigDir)) {
        ShowMeWarning(QStringLiteral("Vellum Trove cannot start"),
                      QStringLiteral("The settings folder %1 cannot be created.").arg(a.ConfigDir),
                      QStringLiteral(" "), QStringLiteral("OK"), false, true);
        m_startupFailed = true;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }

    // Command line.
    const QString arg1 = a.Arguments.value(1);
    const QString iniFile = a.ConfigDir + QStringLiteral("/vellumtrove.ini");
    const QString updated = HandOver::completeAtStart(a.Arguments, ProgramVersion, QString());
    if (!updated.isEmpty())
        Messages::information(QStringLiteral("Vellum Trove"), updated);
    if (arg1 == QLatin1String("-eraseconfig")) {
        // The selection of the sets beyond the program's own goes with the
        // settings file that holds the selection of the others.
        for (const QString &f : {iniFile, a.ConfigDir + QLatin1Char('/') + QLatin1String(MoreSets::FileName)})
            if (QFile::exists(f))
                QFile::remove(f);
    }
    if (arg1 == QLatin1String("-help") || arg1 == QLatin1String("-?"))
        Messages::information(
            QStringLiteral("Vellum Trove"),
            QStringLiteral("Parameters:\r\r'-?' or '-help': This message\r'-eraseconfig': Erases the configuration "
                           "file.  This can help when the application doesn't run properly."));

    if (QFile::exists(iniFile))
        ReadConfig();

    // Mana icons.
    const QString M = a.StartDir + QStringLiteral("/Images/mana/");
    if (!QFile::exists(M + QStringLiteral("GU.png")))
        ShowMeWarning(QStringLiteral("Installing new ICONS"),
                      QStringLiteral("Missing Icons found. These Icons will be loaded from the internet.\rIf you "
                                     "have no connecting to the internet, this will fail and you will get errors "
                                     "running this application."),
                      QStringLiteral(" "), QStringLiteral("OK"), false, true);
    FormSplash->centreOnScreen();
    FormSplash->show();
    QString whyNotFetched;
    QStringList notFetched;
    if (!QFile::exists(M + QStringLiteral("GU.png")))
        whyNotFetched = fetchManaPictures(M, &notFetched);
    const QString server = Urls::updateFile(QStringLiteral("mana/"));

    FormSplash->setProgress(QStringLiteral("Loading icons ..."));
    if (!loadManaImages(notFetched.isEmpty() ? QString()
                                             : QStringLiteral("They could not be fetched from %1 (%2).")
                                                   .arg(server, whyNotFetched)))
        return;
    if (!notFetched.isEmpty()) {
        // The symbols can be drawn; some pictures were not fetched (an older
        // copy, where there is one, stays in use). Told once; the start goes on.
        FormSplash->hide();
        Messages::information(QStringLiteral("Vellum Trove"),
                              QStringLiteral("These mana pictures could not be fetched from %1: %2 (%3).")
                                  .arg(server, notFetched.join(QStringLiteral(", ")), whyNotFetched));
        FormSplash->show();
    }

    // Theme list.
    const QString themes = a.StartDir + QStringLiteral("/Theme/themes");
    QFile tf(themes);
    if (tf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QStringList names;
        for (const QByteArray &line : tf.readAll().split('\n')) {
            const QString n = QString::fromUtf8(line).trimmed();
            if (!n.isEmpty())
                names << n;
        }
        names.removeDuplicates();
        FormPrefs->Combo_Themes->clear();
        FormPrefs->Combo_Themes->addItems(names);
    }
    if (a.Thema.isEmpty())
        a.Thema = QStringLiteral("Black");
    FormPrefs->Combo_Themes->setCurrentText(a.Thema);

    KaartenLaden();

    // Set search list: "Selected", "All", then the sets read.
    FormDB->CB_SetSearch->insertItem(0, QStringLiteral("All"));
    FormDB->CB_SetSearch->insertItem(0, QStringLiteral("Selected"));
    FormDB->CB_SetSearch->setCurrentIndex(0);

    Ladensets();

    fillCollectionTree();
    FormSplash->setProgress(QStringLiteral("Loading Decks ..."));
    fillDeckTree();
    FormDecks->markLegality();
    FormSplash->hide();

    LaadThema();

    struct Pair { QWidget *w; QLabel *icon; bool visible; };
    const Pair pairs[] = {{FormFoto, IcoonFoto, a.FormFotoVisible}, {FormDB, Icoondb, a.FormDBVisible},
                          {FormCollectie, IcoonCollectie, a.FormCollectieVisible},
                          {FormDecks, IcoonDecks, a.FormDecksVisible}};
    for (const Pair &p : pairs) {
        p.w->setVisible(p.visible);
        p.icon->setVisible(!p.visible);
    }

    if (QTreeWidgetItem *first = FormDecks->TreeView1->topLevelItem(0)) {
        FormDecks->TreeView1->expandAll();
        FormDecks->TreeView1->setCurrentItem(first);
        FormDecks->TreeView1Click();
    }

    if (!m_setFileProblems.isEmpty())
        ShowMeWarning(QStringLiteral("Some card sets could not be read"), m_setFileProblems.join(QLatin1Char('\r')),
                      QStringLiteral(" "), QStringLiteral("OK"), false, true);
    reportMoreSetsProblems();
}

QString TForm1::fetchManaPictures(const QString &manaDir, QStringList *failed)
{
    // Only pictures the server's signed manifest vouches for are put in
    // place. Each failure is gathered, not told: one message afterwards
    // names what is missing and the server that was asked. A server that
    // cannot be reached, or is not trusted, is not asked for the pictures at
    // all. Cancel ends the fetching; start-up goes on with what it has and,
    // the user having chosen it, without a message.
    const AppState &a = App();
    QDir().mkpath(manaDir);
    Download::setTempRoot(a.TempDir);
    UpdateServer::Session server;
    FormSplash->setCancelVisible(true);
    FormSplash->setProgress(QStringLiteral("Checking the update server %1 ...").arg(Urls::updateServerName()));
    server.open(a.ConfigDir);
    bool cancelled = server.cancelled();
    QString reason;
    for (const QString &c : Mana::downloadedCodes()) {
        if (cancelled)
            break;
        FormSplash->setProgress(QStringLiteral("Downloading ") + c + QStringLiteral(" ..."));
        for (const QString &file : {c + QStringLiteral(".bmp"), c + QStringLiteral(".png")}) {
            const QString path = QStringLiteral("mana/") + file;
            const UpdateServer::Session::Fetched f = server.fetch(path, true);
            QString why = f.why;
            if (f.ok) {
                why = UpdateServer::installFile(f.file, manaDir + file);
                QFile::remove(f.file);
            }
            if (f.result.failure == Download::Failure::Cancelled) {
                cancelled = true;
                break;
            }
            if (why.isEmpty())
                continue;
            *failed << file;
            if (reason.isEmpty()) {
                // The message names the server and the files itself.
                const QString prefix = UpdateServer::Session::refusal(path, QString());
                reason = why.startsWith(prefix) ? why.mid(prefix.size()) : why;
            }
        }
    }
    FormSplash->setCancelVisible(false);
    if (cancelled)
        failed->clear();
    return reason;
}

bool TForm1::loadManaImages(const QString &notFetched)
{
    const QStringList bad = LoadManaImages(App().StartDir + QStringLiteral("/Images/mana/"));
    if (bad.isEmpty())
        return true;
    FormSplash->hide();
    QString text = QStringLiteral("These pictures in Images/mana are missing or unreadable: %1.")
                       .arg(bad.join(QStringLiteral(", ")));
    if (!notFetched.isEmpty())
        text += QLatin1Char('\r') + notFetched;
    text += QStringLiteral("\rVellum Trove cannot draw mana costs without them and will close.");
    ShowMeWarning(QStringLiteral("Missing mana symbol pictures"), text, QStringLiteral(" "), QStringLiteral("OK"),
                  false, true);
    m_startupFailed = true;
    QTimer::singleShot(0, this, &QWidget::close);
    return false;
}

// The set search list is kept sorted while the sets are added.
static void addToSetSearch(const QString &edition)
{
    QComboBox *list = FormDB->CB_SetSearch;
    int pos = 0;
    while (pos < list->count() && list->itemText(pos) < edition)
        ++pos;
    list->insertItem(pos, edition);
}

void TForm1::KaartenLaden()
{
    CardState &c = Cards();
    QStringList editions;
    const QString magicDb = App().StartDir + QStringLiteral("/MagicDB");
    // The facts beside the set files (codes, collector numbers, faces) answer
    // for the sets read now; they are read again when first asked.
    CardFacts::Store &facts = CardFacts::Facts();
    facts.setFolder(magicDb);
    // The splash names the set file being read, at most every 40 ms.
    const auto entries = SetFile::readCatalogue(magicDb, c.Kaarten, c.Kaart, [](const QString &fileForm) {
        FormSplash->stepProgress(QStringLiteral("Loading ") + fileForm + QStringLiteral(" ..."));
    });
    m_setFileProblems.clear();
    for (const auto &e : entries) {
        if (!e.result.ok)
            m_setFileProblems << e.result.error;
        if (!e.result.warning.isEmpty())
            m_setFileProblems << e.result.warning;
        if (!e.result.lastEdition.isEmpty())
            editions << e.result.lastEdition;
    }
    // Damaged lines of the index are told like damaged set file lines.
    m_setFileProblems << facts.problems();
    if (FormDB->CB_SetSearch->count() == 0) {
        // The same list as adding them one by one into their sorted places
        // (a later equal name goes before an earlier one), in one step.
        std::reverse(editions.begin(), editions.end());
        std::stable_sort(editions.begin(), editions.end());
        FormDB->CB_SetSearch->addItems(editions);
    } else {
        for (const QString &ed : editions)
            addToSetSearch(ed);
    }

    // The sets beyond the program's own, in the order read (release order),
    // for the preferences page "More Sets". A set is named as its cards are,
    // so that listing it finds them.
    QSet<QString> own;
    for (const QString &f : SetList::fileForms())
        own.insert(f);
    std::vector<MoreSets::Set> others;
    for (const auto &e : entries) {
        if (own.contains(e.fileForm) || !e.result.ok)
            continue;
        MoreSets::Set s;
        s.fileForm = e.fileForm;
        s.displayForm = e.result.lastEdition.isEmpty() ? e.displayForm : e.result.lastEdition;
        if (const CardFacts::SetInfo *info = CardFacts::Facts().setByName(e.fileForm)) {
            s.code = info->code;
            s.released = info->released;
        }
        others.push_back(std::move(s));
    }
    LoadMoreSets(others);
}

void TForm1::AddToKaarten(const QString &fileForm)
{
    CardState &c = Cards();
    const QString path = App().StartDir + QStringLiteral("/MagicDB/") + fileForm + QStringLiteral(".xml");
    if (!QFileInfo::exists(path))
        return;
    FormSplash->setProgress(QStringLiteral("Loading ") + fileForm + QStringLiteral(" ..."));
    const SetFile::ReadResult r = SetFile::readFile(path, c.Kaarten, c.Kaart);
    if (!r.ok)
        m_setFileProblems << r.error;
    if (!r.warning.isEmpty())
        m_setFileProblems << r.warning;
    if (!r.lastEdition.isEmpty())
        addToSetSearch(r.lastEdition);
}

QString TForm1::RemoveXMLtags(const QString &text)
{
    return SetFile::RemoveXMLtags(text);
}

void TForm1::fillCollectionTree()
{
    AppState &a = App();
    QTreeWidget *tree = FormCollectie->TreeView1;
    tree->clear();
    a.AantalVerzamelingen = 0;
    // File names are matched exactly, extension included: "Aardvark.MGC" is
    // not a collection file (opening "Aardvark" reads "Aardvark.mgc").
    const QStringList files = QDir(a.StartDir + QStringLiteral("/Collections"))
                                  .entryList({QStringLiteral("*.mgc")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString &f : files) {
        QString name = f;
        name.chop(4);
        ++a.AantalVerzamelingen;
        auto *top = new QTreeWidgetItem(QStringList(name));
        auto *color = new QTreeWidgetItem(top, QStringList(QStringLiteral("Color")));
        for (const char *c : {"Black", "Blue", "Green", "Red", "White", "Multi Color", "Colorless"})
            new QTreeWidgetItem(color, QStringList(QString::fromLatin1(c)));
        tree->addTopLevelItem(top);
    }
    if (a.AantalVerzamelingen > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
    FormCollectie->TreeView1Click();
}

void TForm1::fillDeckTree()
{
    const QString root = App().StartDir + QStringLiteral("/Decks/");
    QTreeWidget *tree = FormDecks->TreeView1;
    auto add = [&](const QString &folder, QTreeWidgetItem *parent) {
        const QStringList files =
            QDir(root + folder).entryList({QStringLiteral("*.dec")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        QTreeWidgetItem *first = nullptr;
        for (const QString &f : files) {
            QString name = f;
            name.chop(4);
            auto *item = new QTreeWidgetItem(parent, QStringList(name));
            if (!first)
                first = item;
        }
        return first;
    };
    if (tree->topLevelItemCount() < 3)
        return;
    if (QTreeWidgetItem *first = add(QStringLiteral("Added"), tree->topLevelItem(0))) {
        tree->clearSelection();
        tree->setCurrentItem(first);
    }
    const auto boxed = tree->findItems(QStringLiteral("Boxed Decks"), Qt::MatchExactly | Qt::MatchRecursive);
    if (!boxed.isEmpty())
        add(QStringLiteral("Boxed"), boxed.first());
    add(QStringLiteral("Pre"), tree->topLevelItem(tree->topLevelItemCount() - 1));
}

void TForm1::ShowMeWarning(const QString &title, const QString &text, const QString &caption1,
                           const QString &caption2, bool visible1, bool visible2)
{
    TFormWarning *w = FormWarning;
    w->LabelInfo->setText(title);
    QString shown = text;
    w->LabelWarning->setText(shown);
    w->ButtonYes->setText(caption1);
    w->ButtonNo->setText(caption2);
    w->ButtonYes->setVisible(visible1);
    w->ButtonNo->setVisible(visible2);
    if (w->answerFromSeam())
        return;
    w->LabelInfo->setText(title.trimmed().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    w->LabelWarning->setText(shown.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    if (QScreen *s = QGuiApplication::primaryScreen())
        w->move(s->geometry().center() - QPoint(w->width() / 2, w->height() / 2));
    w->exec();
}

void TForm1::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    ImageBackGround->setGeometry(rect());
    layoutIcons();
}

void TForm1::layoutIcons()
{
    CloseButton->move(width() - 6 - 28, 4);
    const int bottom = height() - 4;
    IcoonPrefs->move(43, bottom - 46);
    IcoonCollectie->move(IcoonPrefs->x() + 46 + 4, bottom - 46);
    Icoondb->move(IcoonCollectie->x() + 46 + 4, bottom - 46);
    IcoonDecks->move(Icoondb->x() + 46 + 4, bottom - 46);
    IcoonFoto->move(IcoonDecks->x() + 46 + 4, bottom - 58);
}

void TForm1::closeEvent(QCloseEvent *e)
{
    e->accept();
    Shutdown();
}

void TForm1::Shutdown()
{
    // The one way out: the close button, "Exit", the quit question's YES and
    // the platform all close the main window, which lands here. The settings
    // are written once, every window goes at once, and the event loop ends.
    // The windows are hidden first: Qt's quit() closes every visible window,
    // and a tool window that was the last one open would ask the quit
    // question and could cancel the shutdown half-way. (quit() rather than
    // exit(): outside a running loop it does nothing, where exit() would
    // make every later modal loop return at once.)
    if (m_closing)
        return;
    m_closing = true;
    if (!m_startupFailed) {
        ++m_saveConfigCount;
        SaveConfig();
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && !w->isHidden())
            w->hide();
    QCoreApplication::quit();
}
