// The card details window: where pictures come from, fetching and caching
// against a local server, cost symbols, the set list, and card pages handed
// to the browser.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/formdb.h"
#include "collections/formcollectie.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"
#include "details/carddetails.h"
#include "details/formfoto.h"
#include "support/appfixture.h"
#include "support/testserver.h"
#include "update/download.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// The first sentence of the download failure message; the picture, the
// server and the reason follow it.
const QString kFailed = QStringLiteral("collecting DOWNLOAD information FAILED.");

// The messages told so far, each cut to its first sentence; a failure
// message must also name the picture server.
QStringList told()
{
    // A message that names the picture server is cut at its first carriage return. Others are kept
    // whole, so a failure that does not name the server fails the comparison with kFailed.
    QStringList heads;
    for (const QString &m : Messages::recorded())
        heads << (m.contains(QLatin1String("Image.ashx from 127.0.0.1:")) ? m.section(QLatin1Char('\r'), 0, 0) : m);
    return heads;
}

QStringList card(const QString &id, const QString &name, const QString &cost, const QString &edition,
                 const QString &text = QStringLiteral("Sample rules text."))
{
    // Eleven columns. Id, name, cost, edition and rules text vary per card; the other columns are
    // fixed.
    return {id, name, cost, QStringLiteral("Creature - Sample"), QStringLiteral("2"), QStringLiteral("3"),
            edition, QStringLiteral("C"), text, QStringLiteral("Sample Artist"), QStringLiteral("0.10")};
}

QByteArray encoded(int w, int h, Qt::GlobalColor color, const char *format)
{
    // Every fourth row is then overwritten with a gradient. For 50×70 the middle row is 35, not a
    // multiple of 4, so the centre that pictureColor reads keeps the fill colour.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    // Some texture, so the body is long enough to be cut in the middle of
    // the picture's data.
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, 90));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// All pictures served as cards are JPEG; encoded() is used directly only for the PNG cases.
QByteArray jpeg(int w, int h, Qt::GlobalColor color) { return encoded(w, h, color, "JPG"); }

// A JPEG body cut short, as a server may send it with status 200.
QByteArray cutJpeg() { const QByteArray whole = jpeg(120, 160, Qt::yellow); return whole.left(whole.size() / 2); }

bool near(QColor a, Qt::GlobalColor expected)
{
    const QColor b(expected);
    // Each channel may differ by under 40, leaving room for JPEG loss and scaling.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// Colour in the middle of a label's picture; invalid without a picture.
QColor pictureColor(const QLabel *label)
{
    const QPixmap pm = label->pixmap();
    if (pm.isNull())
        return QColor();
    const QImage img = pm.toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// Used only to make failure messages readable.
QString colorName(const QColor &c) { return c.isValid() ? c.name() : QStringLiteral("<no picture>"); }

// The grid of `window` named `name`; a plain table view stands in for it
// when the window does not have that grid.
QAbstractItemView *grid(QWidget *window, const QString &name)
{
    if (auto *g = window->findChild<QAbstractItemView *>(name))
        return g;
    auto *view = new QTableView(window);
    view->setObjectName(name);
    view->setModel(new QStandardItemModel(0, 12, view));
    return view;
}

QList<QAbstractItemView *> allGrids()
{
    // A fixed order of database, collection, deck and sideboard grids. The cursor check expects
    // four entries in this order.
    return {grid(FormDB, QStringLiteral("StringGrid1")), grid(FormCollectie, QStringLiteral("StringGrid1")),
            grid(FormDecks, QStringLiteral("StringGridDeck")), grid(FormDecks, QStringLiteral("StringGridSideBoard"))};
}

} // namespace

class TestCardDetails : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pictureSources_data();
    void pictureSources();
    void fetchedPictureIsCachedOnce();
    void withoutCacheFetchedEveryTime();
    void failedFetch_data();
    void failedFetch();
    void vanguardStretchedOthersCentred_data();
    void vanguardStretchedOthersCentred();
    void costSymbols_data();
    void costSymbols();
    void setListOncePerSetInSetListOrder();
    void unknownIdShowsPreviousCard();
    void laterChoiceWhileFetchingWins();
    void heightFollowsRulesText();
    void pictureBoxesEnableRule();
    void cardPages_data();
    void cardPages();
    void cardPageItemsConnectedOnce();
    void completePictures_data();
    void completePictures();
    void cutPictureNeverKept_data();
    void cutPictureNeverKept();
    void failedFetchToldOncePerRun();
    void todaysServiceFirst();
    void backFaceShowsItsOwnPicture();
    void printerDoesNotPretend();

private:
    void show(const QString &id) { Form1->ToonKaartDetails(id); }
    // Cached pictures are named Card<id>.jpg under Images/Cache in the data root.
    QString cacheFile(const QString &id) const { return m_root->file(QStringLiteral("Images/Cache/Card%1.jpg").arg(id)); }
    // A fixed name in the shared temporary folder. The tests check that nothing is left there.
    QString tempFile(const QString &id) const { return App().TempDir + QStringLiteral("/Card%1.jpg").arg(id); }

    // Created in initTestCase and deleted in cleanupTestCase, so every test function shares one
    // data root and one running application.
    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
    // One server for the whole run; requestCount accumulates, so each test compares against a
    // count it took itself.
    TestServer m_server;
};

void TestCardDetails::initTestCase()
{
    QVERIFY(m_server.start());
    // Gatherer picture requests go to the local server; init sets this again because some tests
    // point it elsewhere.
    Urls::setGathererBase(m_server.base());
    auto image = [](const QString &id) { return QStringLiteral("/Handlers/Image.ashx?multiverseid=%1&type=card").arg(id); };
    // 112 and 113 get whole yellow pictures. 115 gets an HTML page with status 200, and 121 gets
    // half a JPEG with status 200.
    m_server.set(image(QStringLiteral("112")), {200, jpeg(50, 70, Qt::yellow), "image/jpeg"});
    m_server.set(image(QStringLiteral("113")), {200, jpeg(50, 70, Qt::yellow), "image/jpeg"});
    m_server.set(image(QStringLiteral("115")), {200, "<html><body>Card not found</body></html>", "text/html"});
    m_server.set(image(QStringLiteral("121")), {200, cutJpeg(), "image/jpeg"});
    m_server.set(image(QStringLiteral("122")), {200, jpeg(50, 70, Qt::yellow), "image/jpeg"});
    m_server.set(image(QStringLiteral("123")), {200, jpeg(50, 70, Qt::yellow), "image/jpeg"});
    // 114 is not in the table: the server answers with its 404 page.
    // Today's card-image service answers 124 with a redirect to the picture.
    TestServer::Answer moved{302, QByteArray(), "text/plain"};
    // The redirect points at an absolute URL on the same server.
    moved.location = (m_server.base() + QStringLiteral("/img/124.jpg")).toUtf8();
    m_server.set(QStringLiteral("/cards/multiverse/124?format=image&version=normal"), moved);
    m_server.set(QStringLiteral("/img/124.jpg"), {200, jpeg(50, 70, Qt::cyan), "image/jpeg"});
    // The Gatherer would answer 124 in yellow, so a cyan picture proves the service's answer was
    // used.
    m_server.set(image(QStringLiteral("124")), {200, jpeg(50, 70, Qt::yellow), "image/jpeg"});

    m_root = new TestDataRoot;
    m_root->addManaPictures({QStringLiteral("X.png")});
    const QString fourth = QStringLiteral("Fourth Edition"), fifth = QStringLiteral("Fifth Edition");
    // 101, 102 and the Fifth Edition 201 share a name for the set list. 116 has twelve cost
    // symbols, 119 long rules text and 120 an escaped line break.
    m_root->addSet(QStringLiteral("Fourth_Edition"),
                   {card("101", "Sample Shared", "{2}{W}", fourth), card("102", "Sample Shared", "{2}{W}", fourth),
                    card("110", "Sample Installed", "{G}", fourth), card("111", "Sample Cached", "{U}", fourth),
                    card("112", "Sample Fetched", "{R}", fourth), card("113", "Sample Temp", "{B}", fourth),
                    card("114", "Sample Missing", "{1}", fourth), card("115", "Sample Html", "{1}", fourth),
                    card("116", "Sample Twelve", "{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}{W}{U}", fourth),
                    card("117", "Sample Hybrid", "{B/R}{11}{X}{2/W}", fourth),
                    card("118", "Sample Land", "", fourth), card("12ab", "Sample Odd Id", "{G}", fourth),
                    card("119", "Sample Wordy", "{G}", fourth,
                         QStringLiteral("Sample rules text that goes on. ").repeated(12)),
                    card("120", "Sample Two Lines", "{G}", fourth, QStringLiteral("First line&lt;br&gt;Second line")),
                    card("121", "Sample Cut Short", "{G}", fourth), card("122", "Sample Cut Cache", "{G}", fourth),
                    card("123", "Sample Cut Installed", "{G}", fourth), card("124", "Sample Service", "{G}", fourth),
                    // The faces of a double-faced card share one Id.
                    card("131", "Sample Daybreak", "{1}{G}", fourth), card("131", "Sample Nightfall", "", fourth)});
    // Printing records for both faces of id 131, sides "a" and "b", with the same set code and
    // number.
    auto face = [](const char *name, const char *side) {
        CardFacts::Printing p;
        p.id = QStringLiteral("131");
        p.name = QString::fromLatin1(name);
        p.setCode = QStringLiteral("4ED");
        p.number = QStringLiteral("31");
        p.side = QString::fromLatin1(side);
        p.layout = QStringLiteral("transform");
        return p;
    };
    m_root->write(QStringLiteral("MagicDB/") + QLatin1String(CardFacts::PrintingsFile),
                  CardFacts::printingsBytes({face("Sample Daybreak", "a"), face("Sample Nightfall", "b")}));
    // Front and back are served in different colours, cyan and dark blue, so the shown picture
    // tells which face was fetched.
    m_server.set(QStringLiteral("/cards/multiverse/131?format=image&version=normal"), {200, jpeg(50, 70, Qt::cyan), "image/jpeg"});
    m_server.set(QStringLiteral("/cards/multiverse/131?format=image&version=normal&face=back"),
                 {200, jpeg(50, 70, Qt::darkBlue), "image/jpeg"});
    m_root->addSet(QStringLiteral("Fifth_Edition"), {card("201", "Sample Shared", "{2}{W}", fifth)});
    m_root->addSet(QStringLiteral("Vanguard"), {card("301", "Sample Avatar", "", QStringLiteral("Vanguard"))});
    // 110 has both an installed red picture and, from init, a cached blue one. The red one must
    // win.
    m_root->addPicture(QStringLiteral("Images/Cards/Card110.jpg"), 60, 80, Qt::red);
    m_root->addPicture(QStringLiteral("Images/Cards/Card301.jpg"), 60, 80, Qt::red);
    // A card Id that is not all digits must never reach a file name.
    m_root->addPicture(QStringLiteral("Images/Cards/Card12ab.jpg"), 60, 80, Qt::red);

    // With recording on, opened card pages are collected in Browser::recorded() for the page tests
    // to compare.
    Browser::setRecording(true);
    m_app = new AppFixture(*m_root);
    allGrids();
}

void TestCardDetails::cleanupTestCase()
{
    // The application fixture is built on the data root, so it goes first.
    delete m_app;
    delete m_root;
    Browser::setRecording(false);
}

void TestCardDetails::init()
{
    // The cache is emptied and made again each test, so pictures fetched by one test never satisfy
    // another.
    QDir cache(m_root->file(QStringLiteral("Images/Cache")));
    cache.removeRecursively();
    QDir().mkpath(cache.path());
    m_root->addPicture(QStringLiteral("Images/Cache/Card110.jpg"), 60, 80, Qt::blue);
    m_root->addPicture(QStringLiteral("Images/Cache/Card111.jpg"), 60, 80, Qt::green);
    // The placeholder picture, shown in magenta. failedFetch may delete it, so it is written again
    // here.
    m_root->addPicture(QStringLiteral("Images/Cards/Card0.jpg"), 60, 80, Qt::magenta);
    QFile::remove(tempFile(QStringLiteral("113")));
    // Tests point these bases at refused addresses; each test starts with both on the local
    // server.
    Urls::setGathererBase(m_server.base());
    Urls::setPictureServiceBase(m_server.base());
    FormPrefs->CB_LoadImageFromNet->setChecked(true);
    FormPrefs->CB_StoreImageInCache->setChecked(true);
    Messages::recorded().clear();
    Browser::recorded().clear();
    // Clearing the icon lets the -1 rows check that no picture reached it.
    Form1->IcoonFoto->clear();
    // Each test starts as a new run would: no failed fetch remembered.
    App().FailedPictureIds.clear();
    App().PictureFailureTold = false;
}

void TestCardDetails::pictureSources_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("loadFromNet");
    QTest::addColumn<int>("picture");   // Qt::GlobalColor
    QTest::addColumn<int>("icon");      // Qt::GlobalColor, or -1: the icon keeps its old picture
    // 110 has red installed and blue cached and shows red. 111 has only green cached. 112 has
    // nothing local with downloads off, and 12ab has a red installed file yet shows only the
    // placeholder.
    QTest::newRow("installed before cached") << "110" << true << int(Qt::red) << int(Qt::red);
    QTest::newRow("cached before fetched") << "111" << true << int(Qt::green) << int(Qt::green);
    QTest::newRow("downloads off: placeholder") << "112" << false << int(Qt::magenta) << -1;
    QTest::newRow("odd id: placeholder only") << "12ab" << true << int(Qt::magenta) << -1;
}

void TestCardDetails::pictureSources()
{
    QFETCH(QString, id);
    QFETCH(bool, loadFromNet);
    QFETCH(int, picture);
    QFETCH(int, icon);
    FormPrefs->CB_LoadImageFromNet->setChecked(loadFromNet);
    const int before = m_server.requestCount();

    show(id);

    QCOMPARE(Cards().Kaart.Id, id);
    QVERIFY(!FormFoto->LabelNameCard->text().isEmpty());
    const QColor shown = pictureColor(FormFoto->ImageCard);
    QVERIFY2(near(shown, Qt::GlobalColor(picture)), qPrintable(colorName(shown)));
    if (icon < 0)
        QVERIFY(Form1->IcoonFoto->pixmap().isNull());
    else
        QVERIFY(near(pictureColor(Form1->IcoonFoto), Qt::GlobalColor(icon)));
    // No row may ask the server: three have local pictures, and the two others must not fetch.
    QCOMPARE(m_server.requestCount(), before);
    QVERIFY(Messages::recorded().isEmpty());
    // Only init's two cache files remain; nothing was added.
    QCOMPARE(QDir(m_root->file(QStringLiteral("Images/Cache"))).entryList(QDir::Files).size(), 2);
}

void TestCardDetails::fetchedPictureIsCachedOnce()
{
    const QString target = QStringLiteral("/Handlers/Image.ashx?multiverseid=112&type=card");
    const int before = m_server.requestCount(target);
    // Record the grids' cursors while the fetch is under way.
    QList<Qt::CursorShape> during;
    // The timer fires inside show() while it waits for the fetch, so the four cursors are sampled
    // mid-fetch.
    QTimer::singleShot(0, FormFoto, [&during] {
        for (QAbstractItemView *g : allGrids())
            during << g->cursor().shape();
    });

    show(QStringLiteral("112"));

    QCOMPARE(m_server.requestCount(target), before + 1);
    QVERIFY(QFile::exists(cacheFile(QStringLiteral("112"))));
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::yellow));
    QVERIFY2(Form1->IcoonFoto->pixmap().isNull(), "a fetched picture does not reach the main window's icon");
    QCOMPARE(during, QList<Qt::CursorShape>(4, Qt::WaitCursor));
    // Afterwards the cursors are unset, not merely set back to an arrow.
    for (QAbstractItemView *g : allGrids())
        QVERIFY(!g->testAttribute(Qt::WA_SetCursor));

    // The second show reads the cache: no new request, and this time the icon gets the picture
    // too.
    show(QStringLiteral("112"));
    QCOMPARE(m_server.requestCount(target), before + 1);
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::yellow));
    QVERIFY(near(pictureColor(Form1->IcoonFoto), Qt::yellow));
}

void TestCardDetails::withoutCacheFetchedEveryTime()
{
    // Downloads stay on while the cache is off, so each show fetches again.
    FormPrefs->CB_StoreImageInCache->setChecked(false);
    const QString target = QStringLiteral("/Handlers/Image.ashx?multiverseid=113&type=card");
    const int before = m_server.requestCount(target);
    for (int i = 1; i <= 2; ++i) {
        show(QStringLiteral("113"));
        QCOMPARE(m_server.requestCount(target), before + i);
        QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::yellow));
        // Fetched into the private download folder and removed once shown:
        // never under a fixed name in the shared temporary folder.
        QVERIFY(!QFile::exists(tempFile(QStringLiteral("113"))));
        // The private download folder must also be empty once the picture is shown.
        QVERIFY(QDir(Download::privateFolder()).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFile::exists(cacheFile(QStringLiteral("113"))));
    }
}

void TestCardDetails::failedFetch_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<bool>("message");
    // 114 is not in the server's table, 115 returns a page with status 200, and the last row runs
    // without the placeholder file. The HTML case shows the placeholder without a message.
    QTest::newRow("404 page") << "114" << false << true << true;
    QTest::newRow("refused connection") << "114" << true << true << true;
    QTest::newRow("200 with a page, not a picture") << "115" << false << true << false;
    QTest::newRow("no placeholder file") << "114" << false << false << true;
}

void TestCardDetails::failedFetch()
{
    QFETCH(QString, id);
    QFETCH(bool, refused);
    QFETCH(bool, placeholder);
    QFETCH(bool, message);
    if (refused)
        Urls::setGathererBase(TestServer::refusedBase());
    if (!placeholder)
        QFile::remove(m_root->file(QStringLiteral("Images/Cards/Card0.jpg")));
    // A picture is shown first, so a stale picture left in place would be caught.
    show(QStringLiteral("110"));   // a picture to be replaced

    show(id);

    QCOMPARE(FormFoto->LabelNameCard->text(), Cards().Kaart.Name);
    QVERIFY(!QFile::exists(cacheFile(id)));
    // Exactly one first sentence is told for a real failure and none for the HTML answer.
    QCOMPARE(told(), message ? QStringList{kFailed} : QStringList());
    if (placeholder) {
        QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::magenta));
    } else {
        // With no placeholder there is no pixmap and no filled background, so the panel's caption
        // shows through.
        QVERIFY(FormFoto->ImageCard->pixmap().isNull());
        QVERIFY(!FormFoto->ImageCard->autoFillBackground());   // the panel's caption shows through
        QCOMPARE(FormFoto->Panel1->text(), QStringLiteral("Loading ..."));
    }
    // A card whose fetch failed is not fetched again in this run, and the
    // failure is not told again.
    const int before = m_server.requestCount();
    // A second show of the same failed card must not reach the server or tell the failure again.
    show(id);
    QCOMPARE(m_server.requestCount(), before);
    QCOMPARE(told(), message ? QStringList{kFailed} : QStringList());
    QCOMPARE(FormFoto->LabelNameCard->text(), Cards().Kaart.Name);
    if (placeholder)
        QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::magenta));
}

void TestCardDetails::vanguardStretchedOthersCentred_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("stretched");
    QTest::newRow("Vanguard") << "301" << true;
    QTest::newRow("Fourth Edition") << "110" << false;
}

void TestCardDetails::vanguardStretchedOthersCentred()
{
    QFETCH(QString, id);
    QFETCH(bool, stretched);
    show(id);
    // The label is sized to the panel's contents so the grab covers the area a picture can fill.
    FormFoto->ImageCard->resize(FormFoto->Panel1->contentsRect().size());
    const QImage shot = FormFoto->ImageCard->grab().toImage();
    QVERIFY(near(shot.pixelColor(shot.width() / 2, shot.height() / 2), Qt::red));
    const QColor corner = shot.pixelColor(3, 3);
    // At corner (3,3) a stretched Vanguard picture is still red, while a centred picture leaves
    // white margin there.
    QVERIFY2(near(corner, stretched ? Qt::red : Qt::white), qPrintable(corner.name()));
}

void TestCardDetails::costSymbols_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("codes");   // expected picture of ImageMana1.., "" for none
    QTest::newRow("twelve symbols show ten") << "116"
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    QTest::newRow("hybrids, no picture, missing file") << "117" << QStringList{"BR", "", "", "2W"};
    QTest::newRow("no cost") << "118" << QStringList{};
}

void TestCardDetails::costSymbols()
{
    QFETCH(QString, id);
    QFETCH(QStringList, codes);
    // Card 116 fills every slot first, so a slot the next card leaves stale is caught.
    show(QStringLiteral("116"));   // every symbol image filled before
    show(id);
    for (int k = 1; k <= TFormFoto::ManaCount; ++k) {
        // value() returns an empty string past the list's end, and such a slot must have no
        // pixmap.
        const QString code = codes.value(k - 1);
        const QPixmap pm = FormFoto->imageMana(k)->pixmap();
        if (code.isEmpty()) {
            QVERIFY2(pm.isNull(), qPrintable(QStringLiteral("ImageMana%1 not cleared").arg(k)));
            continue;
        }
        // The expected picture comes from Images/mana/<code>.png. In the table, {B/R} appears as
        // BR and {2/W} as 2W.
        const QImage expected(m_root->file(QStringLiteral("Images/mana/%1.png").arg(code)));
        QCOMPARE(pm.toImage().convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }
}

void TestCardDetails::setListOncePerSetInSetListOrder()
{
    // Fourth Edition holds two printings of the name, 101 and 102, and is still listed once,
    // before Fifth Edition.
    const QStringList expected{QStringLiteral("Fourth Edition"), QStringLiteral("Fifth Edition")};
    for (const char *id : {"201", "102"}) {
        show(QString::fromLatin1(id));
        QStringList listed;
        for (int i = 0; i < FormFoto->ListBox1->count(); ++i)
            listed << FormFoto->ListBox1->item(i)->text();
        QCOMPARE(listed, expected);
    }
    show(QStringLiteral("110"));
    // 110 is printed in one set only.
    QCOMPARE(FormFoto->ListBox1->count(), 1);
}

void TestCardDetails::unknownIdShowsPreviousCard()
{
    show(QStringLiteral("110"));
    const int before = m_server.requestCount();
    // 99999 is in no set: the previous card stays current and shown, and nothing is fetched.
    show(QStringLiteral("99999"));
    QCOMPARE(Cards().Kaart.Id, QStringLiteral("110"));
    QCOMPARE(FormFoto->LabelNameCard->text(), QStringLiteral("Sample Installed"));
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::red));
    QCOMPARE(m_server.requestCount(), before);
}

void TestCardDetails::laterChoiceWhileFetchingWins()
{
    // A click on another card is handled while the window waits for a
    // picture: that card, not the earlier one, is what the window ends with.
    QTimer::singleShot(0, FormFoto, [] { Form1->ToonKaartDetails(QStringLiteral("110")); });
    show(QStringLiteral("112"));
    QCOMPARE(Cards().Kaart.Id, QStringLiteral("110"));
    QCOMPARE(FormFoto->LabelNameCard->text(), QStringLiteral("Sample Installed"));
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::red));
    // One set-list entry is 110's list, so nothing of 112 was filled in after the later choice.
    QCOMPARE(FormFoto->ListBox1->count(), 1);
    for (QAbstractItemView *g : allGrids())
        QVERIFY(!g->testAttribute(Qt::WA_SetCursor));
}

void TestCardDetails::heightFollowsRulesText()
{
    // The window's height ends 8 pixels below the set list's bottom edge.
    auto bottomOfList = [] { return FormFoto->ListBox1->geometry().bottom() + 1 + 8; };
    show(QStringLiteral("110"));
    const int shortHeight = FormFoto->height();
    QCOMPARE(shortHeight, bottomOfList());
    show(QStringLiteral("119"));
    // The long rules text must make the window more than 40 pixels taller, pushing the labels
    // below it down.
    QVERIFY(FormFoto->height() > shortHeight + 40);
    QCOMPARE(FormFoto->height(), bottomOfList());
    QVERIFY(FormFoto->LabelIllus1->y() >= FormFoto->LabelText->geometry().bottom());
    QVERIFY(FormFoto->LabelAvailable->y() > FormFoto->LabelIllus2->geometry().bottom());
    show(QStringLiteral("110"));
    // Showing the short card again shrinks the window back, while the width stays fixed at 260.
    QCOMPARE(FormFoto->height(), shortHeight);
    QCOMPARE(FormFoto->width(), 260);
    // Line breaks of the rules text (carriage returns) become real breaks.
    show(QStringLiteral("120"));
    // The stored &lt;br&gt; becomes a newline, and the label is at least two text lines tall.
    QCOMPARE(FormFoto->LabelText->text(), QStringLiteral("First line\nSecond line"));
    QVERIFY(FormFoto->LabelText->height() >= 2 * FormFoto->LabelText->fontMetrics().height());
}

void TestCardDetails::pictureBoxesEnableRule()
{
    // A new form, apart from the shared FormPrefs, so the designed defaults can be checked and
    // changed freely.
    TFormPrefs prefs;   // as designed
    QVERIFY(prefs.CB_LoadImageFromNet->isChecked());
    QVERIFY(prefs.CB_StoreImageInCache->isChecked());
    QVERIFY(prefs.CB_StoreImageInCache->isEnabled());
    prefs.CB_LoadImageFromNet->setChecked(false);
    // Storing in the cache can be changed only while loading from the net is on.
    QVERIFY(!prefs.CB_StoreImageInCache->isEnabled());
    prefs.CB_LoadImageFromNet->setChecked(true);
    QVERIFY(prefs.CB_StoreImageInCache->isEnabled());
}

void TestCardDetails::cardPages_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("gatherer");
    QTest::addColumn<QString>("url");
    // Pages open under the base URLs set in the test. An id that is not all digits opens no page.
    QTest::newRow("Gatherer") << "101" << true << "http://gatherer.test/Pages/Card/Details.aspx?multiverseid=101";
    QTest::newRow("NederMagic") << "101" << false << "http://nedermagic.test/meerinfo.asp?cardid=101";
    QTest::newRow("odd id, Gatherer") << "12ab" << true << QString();
    QTest::newRow("odd id, NederMagic") << "12ab" << false << QString();
}

void TestCardDetails::cardPages()
{
    QFETCH(QString, id);
    QFETCH(bool, gatherer);
    QFETCH(QString, url);
    Urls::setGathererBase(QStringLiteral("http://gatherer.test"));
    Urls::setNederMagicBase(QStringLiteral("http://nedermagic.test/"));

    // Make the row holding the card the database grid's current row.
    QAbstractItemView *g = grid(FormDB, QStringLiteral("StringGrid1"));
    QAbstractItemModel *model = g->model();
    int row = -1;
    // Column 10 holds the card id in the database grid.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 10).data().toString() == id)
            row = r;
    if (row < 0) {
        auto *items = qobject_cast<QStandardItemModel *>(model);
        QVERIFY2(items, "the database grid does not list the card");
        row = items->rowCount();
        items->insertRow(row);
        items->setItem(row, 10, new QStandardItem(id));
    }
    g->setCurrentIndex(model->index(row, 0));
    // The menu items act on this id, not on the card shown in the details window.
    QCOMPARE(Form1->currentDbGridId(), id);

    const QList<QWidget *> tools{FormFoto, FormDB, FormCollectie, FormDecks};
    for (QWidget *w : tools) {
        // Stay-on-top is set on all four windows so the test can see whether opening a page clears
        // it.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        w->show();
    }
    // MenuItem4 opens the Gatherer page and MenuItem3 the NederMagic page.
    if (gatherer)
        Form1->MenuItem4Click();
    else
        Form1->MenuItem3Click();

    QCOMPARE(Browser::recorded(), url.isEmpty() ? QStringList() : QStringList{url});
    for (QWidget *w : tools) {
        // When a page opens the windows lose stay-on-top; with no page they keep it. All of them
        // stay visible either way.
        QCOMPARE(bool(w->windowFlags() & Qt::WindowStaysOnTopHint), url.isEmpty());
        QVERIFY(w->isVisible());
    }
}

void TestCardDetails::cardPageItemsConnectedOnce()
{
    Urls::setGathererBase(QStringLiteral("http://gatherer.test"));
    QAbstractItemView *g = grid(FormDB, QStringLiteral("StringGrid1"));
    // The item must act on a current row with a usable id; if there is none, card 101 is made
    // current.
    if (!Form1->currentDbGridId().size() || !isSafeCardId(Form1->currentDbGridId())) {
        // Make the listed card 101 the current row (the real grid lists it).
        QAbstractItemModel *model = g->model();
        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 10).data().toString() == QLatin1String("101"))
                row = r;
        if (row < 0) {
            auto *items = qobject_cast<QStandardItemModel *>(model);
            QVERIFY(items);
            items->insertRow(0);
            items->setItem(0, 10, new QStandardItem(QStringLiteral("101")));
            row = 0;
        }
        g->setCurrentIndex(model->index(row, 0));
    }
    // The Gatherer item is looked up by object name and added if the menu lacks it.
    QAction *item = nullptr;
    for (QAction *a : Form1->PopupMenu1->actions())
        if (a->objectName() == QLatin1String("MenuItem4"))
            item = a;
    if (!item) {
        item = Form1->PopupMenu1->addAction(QStringLiteral("Search Card at the Gatherer"));
        item->setObjectName(QStringLiteral("MenuItem4"));
    }
    // Two connections would open the page twice; one trigger must record exactly one page.
    Form1->connectCardPageItems();
    Form1->connectCardPageItems();
    item->trigger();
    QCOMPARE(Browser::recorded().size(), 1);
    QVERIFY(Browser::recorded().first().endsWith(QStringLiteral("/Pages/Card/Details.aspx?multiverseid=")
                                                 + Form1->currentDbGridId()));
}

void TestCardDetails::completePictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("complete");
    const QByteArray whole = jpeg(120, 160, Qt::yellow);
    const QByteArray png = encoded(40, 40, Qt::green, "PNG");
    QTest::newRow("whole JPEG") << whole << true;
    QTest::newRow("JPEG cut in its data") << cutJpeg() << false;
    // The last two bytes of a JPEG are its end marker.
    QTest::newRow("JPEG without its end marker") << whole.left(whole.size() - 2) << false;
    // Trailing zero bytes after the end marker still count as complete.
    QTest::newRow("JPEG followed by padding") << whole + QByteArray(16, '\0') << true;
    QTest::newRow("whole PNG") << png << true;
    // Cutting 20 bytes takes off the PNG's final chunk.
    QTest::newRow("PNG cut short") << png.left(png.size() - 20) << false;
    QTest::newRow("HTML page") << QByteArray("<html><body>Card not found</body></html>") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCardDetails::completePictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, complete);
    QCOMPARE(CardDetails::isCompletePictureData(bytes), complete);
}

void TestCardDetails::cutPictureNeverKept_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("cutFile");   // a cut picture already on disk, below the data root
    QTest::addColumn<int>("picture");       // Qt::GlobalColor shown
    QTest::addColumn<bool>("cached");       // a whole picture in the cache afterwards
    // The server sends half a JPEG with status 200: the placeholder, no cache.
    QTest::newRow("fetched body cut short") << "121" << QString() << int(Qt::magenta) << false;
    // A cut picture left in the cache is fetched again whole.
    QTest::newRow("cached picture cut short") << "122" << "Images/Cache/Card122.jpg" << int(Qt::yellow) << true;
    // An installed one is passed over (the picture is fetched) and never
    // deleted: it is the user's file.
    QTest::newRow("installed picture cut short") << "123" << "Images/Cards/Card123.jpg" << int(Qt::yellow) << true;
}

void TestCardDetails::cutPictureNeverKept()
{
    QFETCH(QString, id);
    QFETCH(QString, cutFile);
    QFETCH(int, picture);
    QFETCH(bool, cached);
    // A cut file is put in place before showing, in the cache or among installed pictures.
    if (!cutFile.isEmpty())
        m_root->write(cutFile, cutJpeg());

    show(id);

    const QColor shown = pictureColor(FormFoto->ImageCard);
    QVERIFY2(near(shown, Qt::GlobalColor(picture)), qPrintable(colorName(shown)));
    QCOMPARE(QFile::exists(cacheFile(id)), cached);
    if (cached)
        QVERIFY(CardDetails::isCompletePicture(cacheFile(id)));
    // An installed cut picture is passed over but left exactly as written, still at the cut size.
    if (cutFile.startsWith(QLatin1String("Images/Cards/")))
        QCOMPARE(QFile(m_root->file(cutFile)).size(), qint64(cutJpeg().size()));
    // Cut pictures are handled silently, without a failure message.
    QVERIFY(Messages::recorded().isEmpty());
}

void TestCardDetails::failedFetchToldOncePerRun()
{
    // The picture server cannot be reached: one message for the first card,
    // none for the next, and no card asked for twice. (The card-image
    // service stays away throughout; the Gatherer comes back.)
    Urls::setPictureServiceBase(TestServer::refusedBase());
    // The service stays refused for the whole test.
    Urls::setGathererBase(TestServer::refusedBase());
    show(QStringLiteral("114"));
    QCOMPARE(told(), QStringList{kFailed});
    show(QStringLiteral("112"));
    // 112 and 113 fail without a further message; the window still shows the last card's name with
    // the placeholder.
    show(QStringLiteral("113"));
    QCOMPARE(told(), QStringList{kFailed});
    QCOMPARE(FormFoto->LabelNameCard->text(), QStringLiteral("Sample Temp"));
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::magenta));

    // The server is back: cards that failed stay failed for this run, the
    // others are fetched.
    Urls::setGathererBase(m_server.base());
    const int before = m_server.requestCount();
    // 112 failed earlier in this run, so it is not asked for again even though the server is back.
    show(QStringLiteral("112"));
    QCOMPARE(m_server.requestCount(), before);
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::magenta));
    // 122 was never tried, so one request reaches the Gatherer and its yellow picture is shown.
    show(QStringLiteral("122"));
    QCOMPARE(m_server.requestCount(), before + 1);
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::yellow));
    QCOMPARE(told(), QStringList{kFailed});
}

// Today's card-image service comes first; its redirect is followed and the
// picture it leads to is cached as sent. The Gatherer is not asked then.
void TestCardDetails::todaysServiceFirst()
{
    const QString gatherer = QStringLiteral("/Handlers/Image.ashx?multiverseid=124&type=card");
    show(QStringLiteral("124"));

    QCOMPARE(m_server.requestCount(QStringLiteral("/img/124.jpg")), 1);
    // Once the service answered, no Gatherer request is made for this card.
    QCOMPARE(m_server.requestCount(gatherer), 0);
    QFile cached(cacheFile(QStringLiteral("124")));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes served, compared with a fresh encoding of the same picture.
    QCOMPARE(cached.readAll(), jpeg(50, 70, Qt::cyan));
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::cyan));
    QVERIFY(told().isEmpty());
}

// The back face of a double-faced card shows the back's picture, asked for
// with face=back and cached beside the front's; the front keeps its own.
void TestCardDetails::backFaceShowsItsOwnPicture()
{
    // Index of each face's entry in the card list, passed below to show that face.
    const int back = Cards().Kaarten.lastWithName(QStringLiteral("Sample Nightfall"));
    const int front = Cards().Kaarten.lastWithName(QStringLiteral("Sample Daybreak"));
    QVERIFY(back > 0 && front > 0);
    const QString service = QStringLiteral("/cards/multiverse/131?format=image&version=normal");

    Form1->ToonKaartDetails(QStringLiteral("131"), back);
    QCOMPARE(FormFoto->LabelNameCard->text(), QStringLiteral("Sample Nightfall"));
    QVERIFY2(near(pictureColor(FormFoto->ImageCard), Qt::darkBlue), qPrintable(colorName(pictureColor(FormFoto->ImageCard))));
    QCOMPARE(m_server.requestCount(service + QStringLiteral("&face=back")), 1);
    QCOMPARE(m_server.requestCount(service), 0);
    // The back is cached as Card131-back.jpg and never under the front's name.
    QVERIFY(QFile::exists(m_root->file(QStringLiteral("Images/Cache/Card131-back.jpg"))));
    QVERIFY(!QFile::exists(cacheFile(QStringLiteral("131"))));

    Form1->ToonKaartDetails(QStringLiteral("131"), front);
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::cyan));
    // The front is fetched only now, with no face parameter.
    QCOMPARE(m_server.requestCount(service), 1);

    // Both from the cache now, each its own.
    Form1->ToonKaartDetails(QStringLiteral("131"), back);
    QVERIFY(near(pictureColor(FormFoto->ImageCard), Qt::darkBlue));
    // Showing the back again reads its own cache file; no new back request is made.
    QCOMPARE(m_server.requestCount(service + QStringLiteral("&face=back")), 1);
}

void TestCardDetails::printerDoesNotPretend()
{
    // Printing is wired: the picture looks like the control it is.
    QLabel *printer = FormFoto->ImagePrinter;
    QVERIFY(FormFoto->printerWired());
    QVERIFY(printer->isEnabled());
    QCOMPARE(printer->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!printer->toolTip().isEmpty());
    // Switched off it neither looks nor acts like one.
    FormFoto->setPrinterWired(false);
    QVERIFY(!printer->isEnabled());
    QVERIFY(printer->toolTip().isEmpty());
    QVERIFY(!printer->testAttribute(Qt::WA_SetCursor));
    FormFoto->setPrinterWired(true);
}

QTEST_MAIN(TestCardDetails)
#include "tst_carddetails.moc"
