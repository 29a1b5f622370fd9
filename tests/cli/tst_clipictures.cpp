// vellumtrove-cli pictures: a deck's missing pictures fetched into the cache
// from a local stand-in of the card-image service.

#include "carddb/cardfacts.h"
#include "support/testpictures.h"
#include "support/appfixture.h"
#include "support/clirun.h"
#include "support/testserver.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

// Every row is a one-cost elf in Mirage; only id and name vary, since these tests look at
// pictures, not at card facts.
QStringList card(const QString &id, const QString &name)
{
    return {id, name, QStringLiteral("{G}"), QStringLiteral("Creature - Elf"), QStringLiteral("1"), QStringLiteral("1"),
            QStringLiteral("Mirage"), QStringLiteral("Common"), QStringLiteral("Text"), QString(), QStringLiteral("0.10")};
}

// Returns an empty array when the file is absent, so a missing cache file fails the byte
// comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCliPictures : public QObject {
    Q_OBJECT
private slots:
    void deckPictures();
    void backFacesApart();
    void badInput_data();
    void badInput();
};

void TestCliPictures::deckPictures()
{
    // Paths that are never set, such as /cards/12, are the 404 case in the comment below.
    TestServer server;
    QVERIFY(server.start());
    const QByteArray green = jpeg(Qt::green), blue = jpeg(Qt::blue);
    // 11: by redirect; 12: 404, then the second source; 13: cut short
    // everywhere; 14: installed already.
    TestServer::Answer moved{302, QByteArray(), "text/plain"};
    // The redirect points to an absolute address on the same server, and the green picture is only
    // reached by following it.
    moved.location = (server.base() + QStringLiteral("/img/11.jpg")).toUtf8();
    server.set(QStringLiteral("/cards/11"), moved);
    server.set(QStringLiteral("/img/11.jpg"), {200, green, "image/jpeg"});
    server.set(QStringLiteral("/second/12.jpg"), {200, blue, "image/jpeg"});
    // Both sources for 13 serve only the first half of a valid JPEG, so the picture is rejected
    // everywhere and no file may be left in the cache.
    server.set(QStringLiteral("/cards/13"), {200, green.left(green.size() / 2), "image/jpeg"});
    server.set(QStringLiteral("/second/13.jpg"), {200, green.left(green.size() / 2), "image/jpeg"});

    TestDataRoot root;
    root.addSet(QStringLiteral("Mirage"), {card("11", "Sample Elf"), card("12", "Sample Wolf"),
                                           card("13", "Sample Cut"), card("14", "Sample Owned")});
    // Card 14 already has an installed picture, so it counts as already there and is not copied to
    // the cache.
    root.addPicture(QStringLiteral("Images/Cards/Card14.jpg"), 30, 42, Qt::red);
    const QString deck = root.file(QStringLiteral("Decks/Added/Sample.dec"));
    // Sample Nowhere is in no set, so it fails. The second Sample Elf line after the blank line is
    // the sideboard.
    root.write(QStringLiteral("Decks/Added/Sample.dec"),
               "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Elf\n2;Sample Wolf\n1;Sample Cut\n1;Sample Owned\n"
               "1;Sample Nowhere\n\n2;Sample Elf\n");
    // Two sources in the test HOME, tried in order, with {id} replaced by the card's id.
    root.write(QStringLiteral("home/.Tallyrun/picture-sources"),
               (server.base() + "/cards/{id}\n" + server.base() + "/second/{id}.jpg\n").toUtf8());
    // HOME points into the root, so the run reads this sources file and nothing from the real home
    // folder.
    const QHash<QString, QString> env{{QStringLiteral("HOME"), root.file(QStringLiteral("home"))}};

    const CliRun first = runCliServing({QStringLiteral("pictures"), root.path(), QStringLiteral("--deck"), deck}, env);

    // Exit code 1 because two cards failed: fetched 2 (11 and 12), already there 1 (14), failed 2
    // (13 and Nowhere).
    QCOMPARE(first.code, 1);
    QCOMPARE(readAll(root.file(QStringLiteral("Images/Cache/Card11.jpg"))), green);
    QCOMPARE(readAll(root.file(QStringLiteral("Images/Cache/Card12.jpg"))), blue);
    QVERIFY(!QFile::exists(root.file(QStringLiteral("Images/Cache/Card13.jpg"))));
    QVERIFY(!QFile::exists(root.file(QStringLiteral("Images/Cache/Card14.jpg"))));
    QVERIFY(QDir(root.file(QStringLiteral("Images/Cache"))).entryList(QDir::Files).size() == 2);   // no remnants
    QVERIFY2(first.err.contains(QLatin1String("no picture for: Sample Nowhere, Sample Cut")), qPrintable(first.err));
    QVERIFY(first.out.contains(QLatin1String("fetched 2, already there 1, failed 2")));
    QCOMPARE(server.requestCount(QStringLiteral("/img/11.jpg")), 1);   // the sideboard's copies are the same card
    // Every request names the program in its user agent and accepts images only.
    for (const QByteArray &agent : server.userAgents())
        QVERIFY(agent.startsWith("VellumTrove/"));
    for (const QByteArray &accept : server.accepts())
        QCOMPARE(accept, QByteArray("image/*"));

    // A second run fetches nothing that is cached.
    const int before = server.requestCount();
    // Selection by ids instead of a deck; all three pictures are on disk, so the request count
    // stays at before and the run exits 0.
    const CliRun second = runCliServing({QStringLiteral("pictures"), root.path(), QStringLiteral("--ids"),
                                         QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14")},
                                        env);
    QCOMPARE(second.code, 0);
    QCOMPARE(server.requestCount(), before);
    QVERIFY(second.out.contains(QLatin1String("fetched 0, already there 3, failed 0")));
}

// A double-faced card's two faces share an Id: the back face's picture is
// asked for with face=back and cached beside the front's, never over it.
// Split halves share one picture. Set code and collector number come from
// the card facts beside the set files.
void TestCliPictures::backFacesApart()
{
    TestServer server;
    QVERIFY(server.start());
    const QByteArray green = jpeg(Qt::green), blue = jpeg(Qt::blue), red = jpeg(Qt::red), yellow = jpeg(Qt::yellow);
    // The table answers 21's front at the address with no face parameter and its back at the one
    // with &face=back; only 21 has a back entry.
    const QString service = QStringLiteral("/cards/multiverse/%1?format=image&version=normal");
    server.set(service.arg(21), {200, green, "image/jpeg"});
    server.set(service.arg(21) + QStringLiteral("&face=back"), {200, blue, "image/jpeg"});
    server.set(service.arg(22), {200, red, "image/jpeg"});
    // 23 only by set code and collector number.
    server.set(QStringLiteral("/numbered/MIR/7a/front.jpg"), {200, yellow, "image/jpeg"});

    TestDataRoot root;
    // Ids 21 and 22 each appear twice, once per face or half; 23 has a collector number with a
    // letter, 7a.
    root.addSet(QStringLiteral("Mirage"), {card("21", "Sample Daybreak"), card("21", "Sample Nightfall"),
                                           card("22", "Sample Fire"), card("22", "Sample Ice"), card("23", "Sample Numbered")});
    auto printing = [](const char *id, const char *name, const char *number, const char *side, const char *layout) {
        CardFacts::Printing p;
        p.id = QString::fromLatin1(id);
        p.name = QString::fromLatin1(name);
        p.setCode = QStringLiteral("MIR");
        p.number = QString::fromLatin1(number);
        p.side = QString::fromLatin1(side);
        p.layout = QString::fromLatin1(layout);
        return p;
    };
    // The card facts give each printing the set code MIR, a number, a side and a layout: transform
    // sides a and b get two pictures, while split sides share one.
    root.write(QStringLiteral("MagicDB/") + QLatin1String(CardFacts::PrintingsFile),
               CardFacts::printingsBytes({printing("21", "Sample Daybreak", "5", "a", "transform"),
                                          printing("21", "Sample Nightfall", "5", "b", "transform"),
                                          printing("22", "Sample Fire", "6", "a", "split"),
                                          printing("22", "Sample Ice", "6", "b", "split"),
                                          printing("23", "Sample Numbered", "7a", "", "normal")}));
    // The first source takes {id} and {face}; the second takes {set}, {number} and {face}, and
    // only the second has an answer for 23, with face front.
    root.write(QStringLiteral("home/.Tallyrun/picture-sources"),
               (server.base() + "/cards/multiverse/{id}?format=image&version=normal&face={face}\n" + server.base()
                + "/numbered/{set}/{number}/{face}.jpg\n")
                   .toUtf8());
    const QHash<QString, QString> env{{QStringLiteral("HOME"), root.file(QStringLiteral("home"))}};

    // The front's Id brings the back face too.
    const QStringList args{QStringLiteral("pictures"), root.path(), QStringLiteral("--ids"), QStringLiteral("21"),
                           QStringLiteral("22"), QStringLiteral("23")};
    const CliRun first = runCliServing(args, env);
    // On failure, prints both output streams.
    QVERIFY2(first.code == 0, qPrintable(first.out + first.err));
    QCOMPARE(readAll(root.file(QStringLiteral("Images/Cache/Card21.jpg"))), green);
    // The back face is cached under the -back suffix beside the front, which stays green.
    QCOMPARE(readAll(root.file(QStringLiteral("Images/Cache/Card21-back.jpg"))), blue);
    QCOMPARE(readAll(root.file(QStringLiteral("Images/Cache/Card22.jpg"))), red);
    QCOMPARE(readAll(root.file(QStringLiteral("Images/Cache/Card23.jpg"))), yellow);
    QCOMPARE(QDir(root.file(QStringLiteral("Images/Cache"))).entryList(QDir::Files).size(), 4);
    // The split card's back was never asked for, since the halves share one picture.
    QCOMPARE(server.requestCount(service.arg(22) + QStringLiteral("&face=back")), 0);
    // Four pictures: 21 front and back, 22 once for both halves, and 23.
    QVERIFY(first.out.contains(QLatin1String("fetched 4, already there 0, failed 0")));

    // The back face asked for on its own, and again: both pictures are there.
    const CliRun second = runCliServing({QStringLiteral("pictures"), root.path(), QStringLiteral("--set"), QStringLiteral("MIR")}, env);
    // Selecting the whole set MIR finds the same four pictures cached and fetches none.
    QCOMPARE(second.code, 0);
    QVERIFY2(second.out.contains(QLatin1String("fetched 0, already there 4, failed 0")), qPrintable(second.out));
    QCOMPARE(readAll(root.file(QStringLiteral("Images/Cache/Card21.jpg"))), green);
}

void TestCliPictures::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    // The usage error exits 2; the other failures exit 1.
    QTest::newRow("no selection") << QStringList{"pictures", "ROOT"} << 2 << "usage";
    QTest::newRow("unknown set") << QStringList{"pictures", "ROOT", "--set", "Nowhere"} << 1 << "no set named Nowhere";
    // An id the catalogue lacks is refused by its lookup, whatever characters the id holds.
    QTest::newRow("id not in the catalogue") << QStringList{"pictures", "ROOT", "--ids", "../../etc"} << 1
                                             << "no card with the id ../../etc";
    // Only the deck's file name is looked for in the message.
    QTest::newRow("missing deck") << QStringList{"pictures", "ROOT", "--deck", "/no/such.dec"} << 1 << "such.dec";
}

void TestCliPictures::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, said);
    TestDataRoot root;
    root.addSet(QStringLiteral("Mirage"), {card("11", "Sample Elf")});
    // replaceInStrings swaps ROOT for the fresh root in every argument.
    args.replaceInStrings(QStringLiteral("ROOT"), root.path());
    // Nothing here may reach the outside service.
    const CliRun r = runCliServing(args, {{QStringLiteral("VELLUMTROVE_PICTURES"), TestServer::refusedBase() + "/{id}"},
                                          {QStringLiteral("HOME"), root.path()}});
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    // No row may leave any file in the cache.
    QVERIFY(QDir(root.file(QStringLiteral("Images/Cache"))).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(TestCliPictures)
#include "tst_clipictures.moc"
