// Card picture sources: the address templates, the stored list beside the
// settings, and fetching from them in order against a local stand-in of the
// card-image service (redirects, 404, pictures cut short, 429).

#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "details/picturesources.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "support/testserver.h"
#include "update/download.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fills the picture, then draws a gradient on every fourth row, so the JPEG has real content to
// encode. Channel values stay below 256: x*6 reaches 234 at x = 39, and y*4 reaches 208 at y = 52.
// The result is what fetches are compared against, and its first half serves as a picture cut
// short.
QByteArray jpeg(Qt::GlobalColor color)
{
    QImage image(40, 56, QImage::Format_RGB32);
    image.fill(color);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 4, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A missing or unreadable file reads as empty, so tests can compare "nothing written" with
// QByteArray().
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPictureSources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void expand_data();
    void expand();
    void validTemplates_data();
    void validTemplates();
    void faceParameter_data();
    void faceParameter();
    void fieldsFromCardFacts_data();
    void fieldsFromCardFacts();
    void storedBesideTheSettings();
    void setCodeOfEverySet();
    void environmentReplacesTheList();

    void fetchInOrder_data();
    void fetchInOrder();
    void politeRequests();
    void tooManyRequestsHonoured();
    void redirectLimits_data();
    void redirectLimits();
    void cancelDuringWait();

private:
    QString src(const QString &path) const { return m_server.base() + path; }
    // The file every fetch in this test writes; init removes it before each test.
    QString target() const { return m_dir.path() + QStringLiteral("/Card42.jpg"); }

    TestServer m_server;
    QTemporaryDir m_dir;
    // Encoded once in initTestCase and reused, so a fetched file can be compared byte for byte
    // with what /full serves.
    QByteArray m_picture;
};

void TestPictureSources::initTestCase()
{
    QVERIFY(m_server.start());
    QVERIFY(m_dir.isValid());
    m_picture = jpeg(Qt::yellow);
    m_server.set(QStringLiteral("/full/42.jpg"), {200, m_picture, "image/jpeg"});
    // Half the bytes under status 200: the body looks like a picture but ends early.
    m_server.set(QStringLiteral("/cut/42.jpg"), {200, m_picture.left(m_picture.size() / 2), "image/jpeg"});
    // Status 200 with an HTML body, to show that a good status alone does not make a picture.
    m_server.set(QStringLiteral("/page/42.jpg"), {200, "<html><body>No such card</body></html>", "text/html"});
    TestServer::Answer redirect{302, QByteArray(), "text/plain"};
    redirect.location = src(QStringLiteral("/full/42.jpg")).toUtf8();
    // The service-style address answers 302 to /full/42.jpg, so a fetch from it has to follow one
    // redirect.
    m_server.set(QStringLiteral("/cards/multiverse/42?format=image&version=normal"), redirect);
}

void TestPictureSources::init()
{
    QFile::remove(target());
    // Clears the stored list and the environment override, so each test sees the built-in defaults
    // unless it writes its own.
    QFile::remove(PictureSources::fileName(m_dir.path()));
    qunsetenv("VELLUMTROVE_PICTURES");
}

void TestPictureSources::expand_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");
    const QString base = QStringLiteral("https://pictures.test");
    // Row columns: template, Id, name, collector number, expected address. An empty expected
    // address means the template was refused for that card.
    QTest::newRow("id") << base + "/cards/multiverse/{id}?format=image" << "42" << "Sample" << ""
                        << base + "/cards/multiverse/42?format=image";
    // Each reserved character in the name is percent-encoded: space to %20, / to %2F, & to %26, #
    // to %23, ? to %3F. {set} comes from the "4ED" that expand() puts into every row.
    QTest::newRow("name percent-encoded")
        << base + "/named?exact={name}&set={set}" << "42" << "Fire / Ice & Co #1?" << ""
        << base + "/named?exact=Fire%20%2F%20Ice%20%26%20Co%20%231%3F&set=4ED";
    // An Id that is not all digits, including one carrying "../", gives no address at all rather
    // than a cleaned one.
    QTest::newRow("id not all digits skips") << base + "/{id}.jpg" << "12ab" << "Sample" << "" << "";
    QTest::newRow("id with a path part skips") << base + "/{id}.jpg" << "../1" << "Sample" << "" << "";
    // The template needs {number} and this card has none, so the source is skipped instead of
    // asking for an empty path part.
    QTest::newRow("no collector number skips") << base + "/{set}/{number}" << "42" << "Sample" << "" << "";
    QTest::newRow("collector number") << base + "/{set}/{number}/{face}" << "42" << "Sample" << "17a"
                                      << base + "/4ED/17a/front";
    // Only web addresses expand; a file address gives nothing even with a valid Id.
    QTest::newRow("not a template") << QStringLiteral("file:///etc/{id}") << "42" << "Sample" << "" << "";
}

void TestPictureSources::setCodeOfEverySet()
{
    // {set} is the code the card facts give: the program's table for its own
    // sets, the set index for the others.
    QTemporaryDir magicDb;
    CardFacts::SetInfo dom;
    dom.code = QStringLiteral("DOM");
    dom.displayForm = dom.fileForm = QStringLiteral("Dominaria");
    dom.released = QDate(2018, 4, 27);
    QFile idx(magicDb.filePath(QLatin1String(CardFacts::SetIndexFile)));
    QVERIFY(idx.open(QIODevice::WriteOnly));
    idx.write(CardFacts::setIndexBytes({dom}));
    idx.close();
    // Points the card facts at the index just written; the call after the loop clears the folder
    // again so later tests do not read this index.
    CardFacts::Facts().setFolder(magicDb.path());
    TKaart card;
    card.Id = QStringLiteral("442");
    for (const auto &[edition, code] : {std::pair{"Dominaria", "DOM"}, std::pair{"Fourth Edition", "4ED"},
                                        std::pair{"Sixth Edition", "6ED"}, std::pair{"Unknown Set", ""}}) {
        card.Edition = QString::fromLatin1(edition);
        QCOMPARE(PictureSources::fieldsOf(card).set, QString::fromLatin1(code));
    }
    CardFacts::Facts().setFolder(QString());
}

void TestPictureSources::expand()
{
    QFETCH(QString, tmpl);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, expected);
    // {set} is fixed at "4ED" for every row; only the other fields vary.
    PictureSources::Fields f;
    f.id = id;
    f.name = name;
    f.set = QStringLiteral("4ED");
    f.number = number;
    QCOMPARE(PictureSources::expand(tmpl, f), expected);
}

void TestPictureSources::faceParameter_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("expected");
    const QString base = QStringLiteral("https://pictures.test");
    const QString service = base + "/cards/multiverse/{id}?format=image&version=normal&face={face}";
    QTest::newRow("service, front: asked as always") << service << "front" << base + "/cards/multiverse/42?format=image&version=normal";
    QTest::newRow("service, back") << service << "back" << base + "/cards/multiverse/42?format=image&version=normal&face=back";
    // Leaving out a front-face parameter also drops its separator. At the start, "face={face}&"
    // goes; when it is the only parameter, "?face={face}" goes; in the middle, "&face={face}"
    // goes.
    QTest::newRow("first parameter, front") << base + "/c?face={face}&id={id}" << "front" << base + "/c?id=42";
    QTest::newRow("only parameter, front") << base + "/c/{id}?face={face}" << "front" << base + "/c/42";
    QTest::newRow("middle parameter, front") << base + "/c?a=1&face={face}&id={id}" << "front" << base + "/c?a=1&id=42";
    QTest::newRow("in the path, front") << base + "/{id}/{face}.jpg" << "front" << base + "/42/front.jpg";
    QTest::newRow("in the path, back") << base + "/{id}/{face}.jpg" << "back" << base + "/42/back.jpg";
    // The parameter is named "side", not "face", so it is kept and filled with "front".
    QTest::newRow("another parameter's value") << base + "/c?side={face}&id={id}" << "front" << base + "/c?side=front&id=42";
}

// "face={face}" as a query parameter is left out for a front face, so the
// card-image service is asked for a front exactly as before; a back face
// asks for face=back. Elsewhere {face} is "front" or "back".
void TestPictureSources::faceParameter()
{
    QFETCH(QString, tmpl);
    QFETCH(QString, face);
    PictureSources::Fields f;
    f.id = QStringLiteral("42");
    f.name = QStringLiteral("Sample");
    f.face = face;
    QTEST(PictureSources::expand(tmpl, f), "expected");
    // The first built-in template ends with "&face={face}", so the service gets face=back for back
    // faces and the plain address for fronts.
    QVERIFY(PictureSources::defaults().first().endsWith(QLatin1String("&face={face}")));
}

void TestPictureSources::fieldsFromCardFacts_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("face");
    QTest::newRow("plain card") << "10" << "Sample Bear" << "Mirage" << "MIR" << "101" << "front";
    QTest::newRow("transform front") << "11" << "Sample Daybreak" << "Mirage" << "MIR" << "102" << "front";
    QTest::newRow("transform back") << "11" << "Sample Nightfall" << "Mirage" << "MIR" << "102" << "back";
    QTest::newRow("modal back") << "12" << "Sample Path" << "Mirage" << "MIR" << "103" << "back";
    QTest::newRow("meld back") << "13" << "Sample Whole" << "Mirage" << "MIR" << "104b" << "back";
    QTest::newRow("token back") << "14" << "Sample Token Back" << "Mirage" << "MIR" << "T1" << "back";
    QTest::newRow("split second half") << "15" << "Sample Ice" << "Mirage" << "MIR" << "105" << "front";
    QTest::newRow("flip second half") << "16" << "Sample Flipped" << "Mirage" << "MIR" << "106" << "front";
    QTest::newRow("adventure") << "17" << "Sample Quest" << "Mirage" << "MIR" << "107" << "front";
    // A name the printings do not list for the Id: no number, never a back.
    QTest::newRow("other name") << "11" << "Sample Unlisted" << "Mirage" << "MIR" << "" << "front";
    QTest::newRow("not in the facts") << "99" << "Sample Lost" << "Fourth Edition" << "4ED" << "" << "front";
    QTest::newRow("set of the index only") << "30" << "Sample Modern" << "Sample Horizons" << "SHZ" << "7" << "front";
}

// Set code, collector number and face come from the card-facts store.
void TestPictureSources::fieldsFromCardFacts()
{
    QTemporaryDir db;
    QVERIFY(db.isValid());
    // Builds one printing. The uuid is derived from the name, so every entry has a distinct one.
    auto printing = [](const char *id, const char *name, const char *code, const char *number, const char *side,
                       const char *layout) {
        CardFacts::Printing p;
        p.id = QString::fromLatin1(id);
        p.name = QString::fromLatin1(name);
        p.setCode = QString::fromLatin1(code);
        p.number = QString::fromLatin1(number);
        p.uuid = QStringLiteral("uuid-") + p.name;
        p.side = QString::fromLatin1(side);
        p.layout = QString::fromLatin1(layout);
        return p;
    };
    // Ids 11 to 17 each carry a side "b". For transform, modal_dfc, meld and double_faced_token
    // layouts that side is a back face. For split, flip and adventure it stays "front", as the
    // rows for 15 to 17 expect. Id 11 has both faces, so the card's name picks which printing
    // applies.
    const std::vector<CardFacts::Printing> printings = {
        printing("10", "Sample Bear", "MIR", "101", "", "normal"),
        printing("11", "Sample Daybreak", "MIR", "102", "a", "transform"),
        printing("11", "Sample Nightfall", "MIR", "102", "b", "transform"),
        printing("12", "Sample Path", "MIR", "103", "b", "modal_dfc"),
        printing("13", "Sample Whole", "MIR", "104b", "b", "meld"),
        printing("14", "Sample Token Back", "MIR", "T1", "b", "double_faced_token"),
        printing("15", "Sample Ice", "MIR", "105", "b", "split"),
        printing("16", "Sample Flipped", "MIR", "106", "b", "flip"),
        printing("17", "Sample Quest", "MIR", "107", "b", "adventure"),
        printing("30", "Sample Modern", "SHZ", "7", "", "normal"),
    };
    // SHZ exists only in the set index, and its file form differs from its display form. A card
    // whose Edition is "Sample Horizons" must still get the code SHZ and number 7.
    CardFacts::SetInfo modern;
    modern.code = QStringLiteral("SHZ");
    modern.displayForm = QStringLiteral("Sample Horizons");
    modern.fileForm = QStringLiteral("Sample_Horizons");
    modern.type = QStringLiteral("expansion");
    auto write = [&db](const char *name, const QByteArray &bytes) {
        QFile f(db.path() + QLatin1Char('/') + QLatin1String(name));
        // Reports false on a short write as well as on a failed open.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(write(CardFacts::PrintingsFile, CardFacts::printingsBytes(printings)));
    QVERIFY(write(CardFacts::SetIndexFile, CardFacts::setIndexBytes({modern})));
    CardFacts::Facts().setFolder(db.path());

    TKaart card;
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, edition);
    card.Id = id;
    card.Name = name;
    card.Edition = edition;
    const PictureSources::Fields f = PictureSources::fieldsOf(card);
    QTEST(f.set, "set");
    QTEST(f.number, "number");
    QTEST(f.face, "face");
    // isBackFace must agree with the face that fieldsOf chose for the same card.
    QCOMPARE(PictureSources::isBackFace(card), f.face == QLatin1String("back"));
    CardFacts::Facts().setFolder(QString());
}

void TestPictureSources::validTemplates_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<bool>("valid");
    // The first and last built-in templates must pass the same check that user lists do.
    QTest::newRow("default service") << PictureSources::defaults().first() << true;
    QTest::newRow("default Gatherer") << PictureSources::defaults().last() << true;
    QTest::newRow("no scheme") << "pictures.test/{id}" << false;
    QTest::newRow("ftp") << "ftp://pictures.test/{id}" << false;
    QTest::newRow("unknown value") << "https://pictures.test/{artist}" << false;
    QTest::newRow("brace left open") << "https://pictures.test/{id" << false;
    QTest::newRow("space") << "https://pictures.test/a b/{id}" << false;
    QTest::newRow("value as host") << "https://{name}/x" << false;
}

void TestPictureSources::validTemplates()
{
    QFETCH(QString, tmpl);
    QFETCH(bool, valid);
    QString why;
    QCOMPARE(PictureSources::isValidTemplate(tmpl, &why), valid);
    // A reason is filled in exactly when a template is refused, and left empty when it is
    // accepted.
    QCOMPARE(why.isEmpty(), valid);
}

void TestPictureSources::storedBesideTheSettings()
{
    const QString dir = m_dir.path();
    // Without a file the built-in list: today's service first.
    QCOMPARE(PictureSources::read(dir), PictureSources::defaults());
    QVERIFY(PictureSources::defaults().first().contains(QLatin1String("/cards/multiverse/{id}?format=image&version=normal")));
    QVERIFY(PictureSources::defaults().last().contains(QLatin1String("/Handlers/Image.ashx?multiverseid={id}&type=card")));

    // Stored in this order and read back in the same order, b before a, because fetching tries
    // sources in list order.
    const QStringList mine{QStringLiteral("https://b.test/{set}/{number}"), QStringLiteral("http://a.test/{id}.jpg")};
    QVERIFY(PictureSources::write(dir, mine));
    QCOMPARE(PictureSources::read(dir), mine);
    QString why;
    // A non-web scheme is refused with a reason; the line after it checks that nothing is written.
    QVERIFY(!PictureSources::write(dir, {QStringLiteral("javascript:{id}")}, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(PictureSources::read(dir), mine);   // a refused list leaves the stored one

    // An empty list stays empty: nothing is fetched.
    QVERIFY(PictureSources::write(dir, {}));
    QCOMPARE(PictureSources::read(dir), QStringList());

    // A damaged line is named and left out; the others stay.
    QFile f(PictureSources::fileName(dir));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("# note\nhttps://a.test/{id}\nnot an address {id}\n\nhttps://b.test/{name}\n");
    f.close();
    QStringList problems;
    QCOMPARE(PictureSources::read(dir, &problems),
             (QStringList{QStringLiteral("https://a.test/{id}"), QStringLiteral("https://b.test/{name}")}));
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().contains(QLatin1String("line 3")));

    // Returns the stored list to the built-in one that read() gives when no file exists.
    QVERIFY(PictureSources::restoreDefaults(dir));
    QCOMPARE(PictureSources::read(dir), PictureSources::defaults());
}

void TestPictureSources::environmentReplacesTheList()
{
    // A stored list exists, and the environment variable set next must take its place rather than
    // add to it.
    QVERIFY(PictureSources::write(m_dir.path(), {QStringLiteral("https://a.test/{id}")}));
    qputenv("VELLUMTROVE_PICTURES", "http://127.0.0.1:1/{id}.jpg");
    QCOMPARE(PictureSources::active(m_dir.path()), QStringList{QStringLiteral("http://127.0.0.1:1/{id}.jpg")});
    qputenv("VELLUMTROVE_PICTURES", "file:///{id}");
    QCOMPARE(PictureSources::active(m_dir.path()), QStringList());   // never a file address
    qunsetenv("VELLUMTROVE_PICTURES");
    // With the variable gone, the stored list applies again.
    QCOMPARE(PictureSources::active(m_dir.path()), QStringList{QStringLiteral("https://a.test/{id}")});
}

void TestPictureSources::fetchInOrder_data()
{
    QTest::addColumn<QStringList>("paths");   // templates below the stand-in
    QTest::addColumn<QString>("givenBy");      // path that gave the picture, empty: none
    // The expected address is the template's own, not the redirect target: the outcome names the
    // source address that gave the picture.
    QTest::newRow("302 to the picture")
        << QStringList{QStringLiteral("/cards/multiverse/{id}?format=image&version=normal")}
        << "/cards/multiverse/42?format=image&version=normal";
    QTest::newRow("404, then the next source") << QStringList{QStringLiteral("/none/{id}.jpg"), QStringLiteral("/full/{id}.jpg")}
                                              << "/full/42.jpg";
    QTest::newRow("picture cut short, then the next source")
        << QStringList{QStringLiteral("/cut/{id}.jpg"), QStringLiteral("/full/{id}.jpg")} << "/full/42.jpg";
    // A 200 answer whose body is a page is refused, and no other source is listed, so nothing is
    // written.
    QTest::newRow("a page instead of a picture") << QStringList{QStringLiteral("/page/{id}.jpg")} << "";
    QTest::newRow("all fail") << QStringList{QStringLiteral("/none/{id}.jpg"), QStringLiteral("/cut/{id}.jpg")} << "";
    // The first template needs a collector number that the Fields here lack, so it is skipped
    // without a request; the check after the fetch looks for "/n/.jpg".
    QTest::newRow("source without the card's value skipped")
        << QStringList{QStringLiteral("/n/{number}.jpg"), QStringLiteral("/full/{id}.jpg")} << "/full/42.jpg";
}

void TestPictureSources::fetchInOrder()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, givenBy);
    QStringList templates;
    for (const QString &p : paths)
        templates << src(p);
    // An old file of that name stays unless a whole picture replaces it.
    QFile old(target());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    PictureSources::Fields f;
    f.id = QStringLiteral("42");
    const int before = m_server.requestCount();

    const PictureFetch::Outcome o = PictureFetch::fetch(templates, f, target());

    // Success exactly when a row names a path. On failure the old file must still read "old", and
    // the last error must say why.
    QCOMPARE(o.ok, !givenBy.isEmpty());
    QCOMPARE(readAll(target()), o.ok ? m_picture : QByteArray("old"));
    if (o.ok)
        QCOMPARE(o.url, src(givenBy));
    else
        QVERIFY(!o.last.error.isEmpty());
    // Only requests sent during this row are searched, since the server keeps its log across rows.
    QVERIFY(!m_server.requests().mid(before).contains(QStringLiteral("/n/.jpg")));
}

void TestPictureSources::politeRequests()
{
    PictureSources::Fields f;
    f.id = QStringLiteral("42");
    const QStringList templates{src(QStringLiteral("/none/{id}.jpg")), src(QStringLiteral("/full/{id}.jpg"))};
    const int before = m_server.requestCount();
    // Three fetches, each with a 404 from /none and then a 200 from /full, make 6 requests. The
    // target is removed first so each fetch downloads again.
    for (int i = 0; i < 3; ++i) {
        QFile::remove(target());
        QVERIFY(PictureFetch::fetch(templates, f, target()).ok);
    }
    const int sent = m_server.requestCount() - before;
    QCOMPARE(sent, 6);
    for (int i = before; i < m_server.requestCount(); ++i) {
        QCOMPARE(m_server.userAgents().at(i), Download::userAgent().toUtf8());
        QVERIFY(m_server.userAgents().at(i).startsWith("VellumTrove/0."));
        QCOMPARE(m_server.accepts().at(i), QByteArray("image/*"));
    }
    // The request times are kept across tests, so only the last `sent` entries belong to this one.
    // With 20 entries and 6 sent, i runs from 15 to 19, comparing each time with the one before
    // it.
    const QList<qint64> &times = PictureFetch::requestTimes();
    QVERIFY(times.size() >= sent);
    for (int i = times.size() - sent + 1; i < times.size(); ++i)
        QVERIFY2(times.at(i) - times.at(i - 1) >= PictureFetch::MinGapMs,
                 qPrintable(QStringLiteral("%1 ms apart").arg(times.at(i) - times.at(i - 1))));
}

void TestPictureSources::tooManyRequestsHonoured()
{
    const QString path = QStringLiteral("/busy/42.jpg");
    m_server.set(path, {200, m_picture, "image/jpeg"});
    TestServer::Answer busy{429, "slow down", "text/plain"};
    // Once only: the first request gets a 429 asking for a 1-second wait, and the retry gets the
    // picture, which makes 2 requests.
    busy.retryAfter = 1;
    m_server.setOnce(path, busy);
    // The window keeps running while the service is waited for.
    bool ranMeanwhile = false;
    // Fires after 100 ms, inside the 1-second wait, so it only runs if the wait keeps the event
    // loop turning.
    QTimer::singleShot(100, this, [&ranMeanwhile] { ranMeanwhile = true; });
    PictureSources::Fields f;
    f.id = QStringLiteral("42");

    const PictureFetch::Outcome o = PictureFetch::fetch({src(QStringLiteral("/busy/{id}.jpg"))}, f, target());

    QVERIFY(o.ok);
    QVERIFY(ranMeanwhile);
    QCOMPARE(m_server.requestCount(path), 2);
    QCOMPARE(readAll(target()), m_picture);

    // A wait longer than is sensible: the next source instead.
    busy.retryAfter = 3600;
    m_server.setOnce(path, busy);
    QFile::remove(target());
    const PictureFetch::Outcome next =
        PictureFetch::fetch({src(QStringLiteral("/busy/{id}.jpg")), src(QStringLiteral("/full/{id}.jpg"))}, f, target());
    QVERIFY(next.ok);
    QCOMPARE(next.url, src(QStringLiteral("/full/42.jpg")));
}

void TestPictureSources::redirectLimits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<bool>("ok");
    // Columns: key for the route names, number of 302 hops, whether the last hop points at a file
    // address, and expected success. Five redirects are followed, six are not.
    QTest::newRow("five redirects") << "five" << 5 << false << true;
    QTest::newRow("six redirects") << "six" << 6 << false << false;
    // One hop to a file address already fails, although the planted file holds a valid picture.
    QTest::newRow("to a file address") << "file" << 1 << true << false;
}

void TestPictureSources::redirectLimits()
{
    QFETCH(QString, key);
    QFETCH(int, hops);
    QFETCH(bool, toFile);
    QFETCH(bool, ok);
    // A picture planted where a redirect to a file address points.
    const QString planted = m_dir.path() + QStringLiteral("/planted.jpg");
    QFile p(planted);
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(m_picture);
    p.close();
    // The key keeps each row's hop routes apart, so rows cannot follow each other's redirects.
    auto hop = [&key](int i) { return QStringLiteral("/hop-%1/%2").arg(key).arg(i); };
    // Hop i redirects to hop i+1, and the last hop goes to /full/42.jpg or to the planted file.
    // With 5 hops, /hop-five/0 to /hop-five/4 give 5 redirects before the picture.
    for (int i = 0; i < hops; ++i) {
        TestServer::Answer a{302, QByteArray(), "text/plain"};
        const QString to = i + 1 < hops ? src(hop(i + 1))
                           : toFile     ? QUrl::fromLocalFile(planted).toString()
                                        : src(QStringLiteral("/full/42.jpg"));
        a.location = to.toUtf8();
        m_server.set(hop(i), a);
    }
    PictureSources::Fields f;
    f.id = QStringLiteral("42");

    const PictureFetch::Outcome o = PictureFetch::fetch({src(hop(0))}, f, target());

    QCOMPARE(o.ok, ok);
    // On refusal nothing is written, and the planted picture is never copied into the target.
    QCOMPARE(readAll(target()), ok ? m_picture : QByteArray());
    QFile::remove(planted);
}

void TestPictureSources::cancelDuringWait()
{
    const QString path = QStringLiteral("/long/42.jpg");
    m_server.set(path, {200, m_picture, "image/jpeg"});
    TestServer::Answer busy{429, "slow down", "text/plain"};
    // The longest wait a fetch accepts, so the test would take that long if Cancel were ignored.
    busy.retryAfter = PictureFetch::MaxRetryWaitSeconds;
    m_server.setOnce(path, busy);
    // Cancel once the service's answer has come and the wait has begun.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, this, [this, path] {
        // Cancels once the one 429 has come back and no download is running, that is, during the
        // wait.
        if (m_server.requestCount(path) == 1 && !Download::isRunning())
            PictureFetch::cancel();
    });
    poll.start(10);
    PictureSources::Fields f;
    f.id = QStringLiteral("42");

    const PictureFetch::Outcome o =
        PictureFetch::fetch({src(QStringLiteral("/long/{id}.jpg")), src(QStringLiteral("/full/{id}.jpg"))}, f, target());

    QVERIFY(o.cancelled);
    QVERIFY(!o.ok);
    QVERIFY(!QFile::exists(target()));
    // Cancelled during the wait: no retry of /long, and the second source is never tried, so no
    // file is written.
    QCOMPARE(m_server.requestCount(path), 1);
}

QTEST_MAIN(TestPictureSources)
#include "tst_picturesources.moc"
