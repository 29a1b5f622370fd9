// "Fetch pictures" in the decks window: the shown deck's missing pictures
// fetched into the cache with a progress window whose Cancel ends the run.

#include "app/appstate.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "collections/formcollectie.h"
#include "decks/formdecks.h"
#include "support/testpictures.h"
#include "support/appfixture.h"
#include "support/testserver.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Builds one row for TestDataRoot::addSet. Every field except the Id and name is fixed, so the
// three sample cards differ only by those two.
QStringList card(const QString &id, const QString &name)
{
    return {id, name, QStringLiteral("{G}"), QStringLiteral("Creature - Elf"), QStringLiteral("1"), QStringLiteral("1"),
            QStringLiteral("Mirage"), QStringLiteral("Common"), QStringLiteral("Text"), QString(), QStringLiteral("0.10")};
}

} // namespace

class TestFetchPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void deckPicturesFetched();
    void cancelEndsTheRun();
    void collectionPicturesFetched();

private:
    // Where a fetched picture for an Id is expected under the data root. init() removes these
    // files for Ids 21 to 23, so each test starts with nothing cached.
    QString cached(const QString &id) const { return m_root->file(QStringLiteral("Images/Cache/Card%1.jpg").arg(id)); }
    // Selects the Sample deck in the tree. If its node is already current, setCurrentItem changes
    // nothing, so the click handler is called directly instead. Either way GekozenDeck must end as
    // "Sample" before a fetch is triggered.
    void chooseDeck()
    {
        QTreeWidgetItem *node = FormDecks->deckNode(DeckGroup::User, QStringLiteral("Sample"));
        QVERIFY(node);
        if (FormDecks->TreeView1->currentItem() == node)
            FormDecks->TreeView1Click();
        else
            FormDecks->TreeView1->setCurrentItem(node);
        QCOMPARE(App().GekozenDeck, QStringLiteral("Sample"));
    }

    // Serves the pictures for the whole run; it is started in initTestCase before its base address
    // is read.
    TestServer m_server;
    // Owned here, like m_app; cleanupTestCase deletes the fixture before the root it was built on.
    TestDataRoot *m_root = nullptr;
    AppFixture *m_app = nullptr;
};

void TestFetchPictures::initTestCase()
{
    QVERIFY(m_server.start());
    // Points the picture sources at the local server through the environment for the whole
    // process, with {id} standing for the card's Id.
    qputenv("VELLUMTROVE_PICTURES", (m_server.base() + QStringLiteral("/p/{id}.jpg")).toUtf8());
    // Only Ids 21 and 22 are served; nothing is set for 23, so "Sample Gone" never gets a picture.
    m_server.set(QStringLiteral("/p/21.jpg"), {200, jpeg(Qt::green), "image/jpeg"});
    m_server.set(QStringLiteral("/p/22.jpg"), {200, jpeg(Qt::blue), "image/jpeg"});
    m_root = new TestDataRoot;
    m_root->addManaPictures();
    m_root->addSet(QStringLiteral("Mirage"),
                   {card("21", "Sample Elf"), card("22", "Sample Wolf"), card("23", "Sample Gone")});
    // The deck names all three cards, one of them past a blank line. The expected count of 2
    // fetched shows that part is covered too.
    m_root->write(QStringLiteral("Decks/Added/Sample.dec"),
                  "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Elf\n1;Sample Gone\n\n2;Sample Wolf\n");
    // The collection holds 22 and 23 but not 21, so a collection fetch may only ask for the Wolf
    // and the missing card.
    m_root->write(QStringLiteral("Collections/Binder.mgc"),
                  "VellumTrove\n#Fileversion 0.02\n\n[22\n3\nSample Wolf\n\n[23\n1\nSample Gone\n");
    // Built last, so the set, deck and collection files already exist when it opens them.
    // collectionPicturesFetched relies on Binder already being the loaded collection.
    m_app = new AppFixture(*m_root);
}

void TestFetchPictures::cleanupTestCase()
{
    delete m_app;
    delete m_root;
    qunsetenv("VELLUMTROVE_PICTURES");
}

void TestFetchPictures::init()
{
    for (const QString &id : {QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23")})
        QFile::remove(cached(id));
    // Each test expects exactly one summary message, so messages left by an earlier test must go.
    Messages::recorded().clear();
}

void TestFetchPictures::deckPicturesFetched()
{
    chooseDeck();
    FormDecks->MI_FetchPictures->trigger();

    // Sizes are compared with a fresh encoding of the same colour, so the cache file must hold the
    // whole body the server sent.
    QCOMPARE(QFile(cached("21")).size(), jpeg(Qt::green).size());
    QCOMPARE(QFile(cached("22")).size(), jpeg(Qt::blue).size());
    QVERIFY(!QFile::exists(cached("23")));
    // One message only: the run ends with a single summary, and the missing card is reported
    // inside it.
    QCOMPARE(Messages::recorded().size(), 1);
    QVERIFY2(Messages::recorded().first().contains(QLatin1String("Pictures fetched: 2,")), qPrintable(Messages::recorded().first()));
    QVERIFY(Messages::recorded().first().contains(QLatin1String("No picture for: Sample Gone.")));

    // Again: nothing is asked for that is cached.
    const int before = m_server.requestCount();
    Messages::recorded().clear();
    FormDecks->MI_FetchPictures->trigger();
    // The two cached pictures are skipped, so of the deck's three cards only 23 is asked for
    // again: one request.
    QCOMPARE(m_server.requestCount(), before + 1);   // only the card without a picture
    QVERIFY(Messages::recorded().first().contains(QLatin1String("already there: 2.")));
}

void TestFetchPictures::cancelEndsTheRun()
{
    chooseDeck();
    // The first request for 21 gets a 429 asking for a 30-second wait, which keeps the run busy
    // long enough for the poll to find the progress window.
    TestServer::Answer busy{429, "slow down", "text/plain"};
    busy.retryAfter = 30;
    m_server.setOnce(QStringLiteral("/p/21.jpg"), busy);
    const int before = m_server.requestCount();
    // Cancel from the progress window once the service has asked to wait.
    bool clicked = false;
    QTimer poll;
    // Runs every 20 ms while the fetch keeps the event loop going. It clicks Cancel only once, and
    // only after the progress window is visible and at least one request has gone out since
    // `before`. That makes the click land during the 30-second wait rather than before the run
    // starts.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *progress = FormDecks->findChild<QProgressDialog *>(QStringLiteral("FetchPicturesProgress"));
        if (clicked || !progress || !progress->isVisible() || m_server.requestCount() == before)
            return;
        clicked = true;
        QPushButton *cancel = progress->findChild<QPushButton *>();
        // A failed QVERIFY here only returns from the lambda; the QVERIFY(clicked) after the run
        // is what catches a missing button.
        QVERIFY(cancel);
        cancel->click();
    });
    poll.start(20);

    FormDecks->MI_FetchPictures->trigger();

    QVERIFY(clicked);
    // Only the 429 for 21 was sent. Cancel stops both the retry of 21 and the request for 22, so
    // neither picture is cached.
    QCOMPARE(m_server.requestCount(), before + 1);
    QVERIFY(!QFile::exists(cached("21")));
    QVERIFY(!QFile::exists(cached("22")));
    QCOMPARE(Messages::recorded().size(), 1);
    QVERIFY(Messages::recorded().first().contains(QLatin1String("cancelled")));
}

void TestFetchPictures::collectionPicturesFetched()
{
    // No collection is opened here: the fixture has already loaded Binder.
    QCOMPARE(App().GeladenVerzameling, QStringLiteral("Binder"));
    FormCollectie->MenuItemFetchPictures->trigger();

    QCOMPARE(QFile(cached("22")).size(), jpeg(Qt::blue).size());
    QVERIFY(!QFile::exists(cached("21")));   // not in the collection
    QVERIFY(!QFile::exists(cached("23")));
    QCOMPARE(Messages::recorded().size(), 1);
    QVERIFY2(Messages::recorded().first().contains(QLatin1String("Pictures fetched: 1,")), qPrintable(Messages::recorded().first()));
    QVERIFY(Messages::recorded().first().contains(QLatin1String("No picture for: Sample Gone.")));
}

QTEST_MAIN(TestFetchPictures)
#include "tst_fetchpictures.moc"
