// "Import card data..." on the preferences' Update page: the chosen MTGJSON
// file becomes set files and the catalogue is read again; a damaged file or
// a cancelled choice changes nothing.

#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formsplash.h"
#include "app/formwarning.h"
#include "app/widgetstringgrid.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/formdb.h"
#include "config/formprefs.h"
#include "support/appfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Runs one data-driven test that drives the "Import card data..." button from start to finish,
// with a scripted user answering the modal window.
class TestImportCardData : public QObject {
    Q_OBJECT
private slots:
    void importFromPreferences_data();
    void importFromPreferences();
};

namespace {

// Holds both faces of a split card, which share multiverseId 900002, and a card with the cost
// {2}{W/P}. The catalogue shows that cost as {2}{WP} with the colour White.
const QByteArray kAlpha =
    "{\"meta\": {\"version\": \"5.2.2\"}, \"data\": {\"LEA\": {\"code\": \"LEA\", \"name\": \"Limited Edition "
    "Alpha\", \"cards\": ["
    "{\"name\": \"Heat // Frost\", \"faceName\": \"Heat\", \"manaCost\": \"{1}{R}\", \"type\": \"Instant\", "
    "\"rarity\": \"uncommon\", \"text\": \"Heat deals 2 damage.\", \"identifiers\": {\"multiverseId\": \"900002\"}},"
    "{\"name\": \"Heat // Frost\", \"faceName\": \"Frost\", \"manaCost\": \"{1}{U}\", \"type\": \"Instant\", "
    "\"rarity\": \"uncommon\", \"text\": \"Tap it.\\nDraw a card.\", \"identifiers\": {\"multiverseId\": "
    "\"900002\"}},"
    "{\"name\": \"Sample Zealot\", \"manaCost\": \"{2}{W/P}\", \"type\": \"Creature \\u2014 Cleric\", \"rarity\": "
    "\"mythic\", \"power\": \"3\", \"toughness\": \"1\", \"identifiers\": {\"multiverseId\": \"900003\"}}"
    "]}}}";

// Uses the same set name, Mirage, as the file written into MagicDB, so importing it replaces that
// set rather than adding one.
const QByteArray kMirage =
    "{\"meta\": {\"version\": \"5.2.2\"}, \"data\": {\"MIR\": {\"code\": \"MIR\", \"name\": \"Mirage\", "
    "\"cards\": [{\"name\": \"Sample Prophet\", \"manaCost\": \"{U}\", \"type\": \"Creature \\u2014 Human\", "
    "\"rarity\": \"rare\", \"power\": \"1\", \"toughness\": \"1\", \"identifiers\": {\"multiverseId\": "
    "\"900010\"}}]}}}";

// A set beyond the program's own.
const QByteArray kDominaria =
    "{\"meta\": {\"version\": \"5.2.2\"}, \"data\": {\"DOM\": {\"code\": \"DOM\", \"name\": \"Dominaria\", "
    "\"releaseDate\": \"2018-04-27\", \"type\": \"expansion\", \"cards\": [{\"name\": \"Sample Ruler\", "
    "\"manaCost\": \"{W}\", \"type\": \"Creature \\u2014 Human\", \"rarity\": \"rare\", \"number\": \"12\", "
    "\"identifiers\": {\"multiverseId\": \"900500\"}}]}}}";

// Holds the one card loaded before any import, with id 44. Every row that does not replace Mirage
// expects this file to be unchanged, byte for byte.
const QByteArray kOldMirage = "<cards>\n" + TestDataRoot::cardBlock({"44", "Old Card", "{G}", "Instant", "", "", "Mirage",
                                                                    "Common", "Old text.", "", "1.25"}) +
                              "</cards>\n";

} // namespace

void TestImportCardData::importFromPreferences_data()
{
    QTest::addColumn<QByteArray>("json");     // empty: the file choice is cancelled
    QTest::addColumn<bool>("yes");            // the answer to the question, when one is asked
    QTest::addColumn<QStringList>("asked");   // what the question must say; empty: no question
    QTest::addColumn<QString>("title");       // of the message shown after, empty for none
    QTest::addColumn<QStringList>("catalogue");
    // This sentence is expected in every question asked.
    const QString values = QStringLiteral("no \"Value\" until prices are imported");
    QTest::newRow("new set, YES: imported and read again")
        << kAlpha << true << QStringList{"These set files will be added (1): Limited Edition Alpha.", values}
        << "Card data imported"
        << QStringList{"900002 Heat {1}{R} Red", "900002 Frost {1}{U} Blue", "900003 Sample Zealot {2}{WP} White",
                       "44 Old Card {G} Green"};
    QTest::newRow("set beyond the program's, YES: added and read after the program's sets")
        << kDominaria << true << QStringList{"These set files will be added (1): Dominaria.", values}
        << "Card data imported" << QStringList{"44 Old Card {G} Green", "900500 Sample Ruler {W} White"};
    QTest::newRow("set replaced, YES")
        << kMirage << true << QStringList{"These set files will be replaced (1): Mirage.", values}
        << "Card data imported" << QStringList{"900010 Sample Prophet {U} Blue"};
    QTest::newRow("set replaced, NO: nothing written")
        << kMirage << false << QStringList{"These set files will be replaced (1): Mirage.", values} << ""
        << QStringList{"44 Old Card {G} Green"};
    // Cutting the file in half breaks the JSON. The failure message must then report the position
    // with "at byte".
    QTest::newRow("truncated file") << kAlpha.left(kAlpha.size() / 2) << true << QStringList() << "Card data not imported"
                                    << QStringList{"44 Old Card {G} Green"};
    // An empty json means no file is written and no name is handed to the file choice, which
    // stands for a cancelled choice.
    QTest::newRow("choice cancelled") << QByteArray() << true << QStringList() << "" << QStringList{"44 Old Card {G} Green"};
}

void TestImportCardData::importFromPreferences()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, yes);
    QFETCH(QStringList, asked);
    QFETCH(QString, title);
    QFETCH(QStringList, catalogue);
    TestDataRoot root;
    root.addManaPictures();
    root.write(QStringLiteral("MagicDB/Mirage.xml"), kOldMirage);
    AppFixture app(root);
    FormPrefs->Button1Click();   // every set listed
    FormPrefs->Button5Click();
    Form1->Ladensets();
    // Before the import only the old Mirage card is loaded. The grid has one row more than there
    // are cards, here 2.
    QCOMPARE(Cards().AantalKaarten(), 1);
    QCOMPARE(FormDB->StringGrid1->RowCount(), 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AllPrintings.json"));
    if (!json.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    Messages::setNextFileName(json.isEmpty() ? QString() : path);
    // The question is a real modal window; the user reads it and answers.
    TFormWarning::setAutoAnswer(false);
    // No answers are queued, so the timer below has to answer every window.
    TFormWarning::setNextAnswers({});
    QList<QPair<QString, QString>> shown;
    bool splashOverQuestion = false;
    QTimer user;
    // A zero-interval timer also fires inside the modal window's own event loop, so it sees each
    // window while click() below is still blocked. On each tick it records the two labels. It
    // presses Yes only when Yes is visible and the row wants yes; otherwise it presses No, which
    // also answers the message shown after the question.
    user.setInterval(0);
    connect(&user, &QTimer::timeout, this, [&] {
        if (!FormWarning->isVisible())
            return;
        shown << qMakePair(FormWarning->LabelInfo->text(), FormWarning->LabelWarning->text());
        // The flag stays set once the splash has been seen over any window.
        splashOverQuestion = splashOverQuestion || FormSplash->isVisible();
        QPushButton *answer = FormWarning->ButtonYes->isVisible() && yes ? FormWarning->ButtonYes : FormWarning->ButtonNo;
        answer->click();
    });
    user.start();
    QVERIFY(FormPrefs->ButtonImportCards->isEnabled());
    FormPrefs->ButtonImportCards->click();
    // Stopped only after click() returns, that is, after every window has been answered.
    user.stop();

    QStringList got;
    // Each card becomes "id name cost colour" so the whole catalogue compares as one list.
    for (const TKaart &k : Cards().Kaarten)
        got << QStringList{k.Id, k.Name, k.Cost, k.Color}.join(QLatin1Char(' '));
    QCOMPARE(got, catalogue);
    QCOMPARE(FormDB->LabelCardsInDB->text(), QString::number(catalogue.size()));
    // The Dominaria row checks the card index instead of the grid row count.
    if (json == kDominaria) {
        // The card index was read again with the set files.
        const CardFacts::SetInfo *dom = CardFacts::Facts().setByCode(QStringLiteral("DOM"));
        QVERIFY(dom);
        QCOMPARE(dom->displayForm, QStringLiteral("Dominaria"));
        QCOMPARE(CardFacts::Facts().idOf(QStringLiteral("dom"), QStringLiteral("12")), QStringLiteral("900500"));
    } else {
        QCOMPARE(FormDB->StringGrid1->RowCount(), catalogue.size() + 1);
    }
    // The splash must be gone by now and must never have covered the question.
    QVERIFY(!FormSplash->isVisible());
    QVERIFY(!splashOverQuestion);
    QVERIFY(FormPrefs->ButtonImportCards->isEnabled() && FormPrefs->BitBtn1->isEnabled());
    // The Alpha set file exists only in the Alpha row answered YES. The size check tells that row
    // apart from the truncated one, whose catalogue has only one card.
    QCOMPARE(QFile::exists(root.file(QStringLiteral("MagicDB/Limited_Edition_Alpha.xml"))),
             catalogue.size() > 1 && json == kAlpha);
    if (!catalogue.contains(QStringLiteral("900010 Sample Prophet {U} Blue"))) {
        QFile mirage(root.file(QStringLiteral("MagicDB/Mirage.xml")));
        QVERIFY(mirage.open(QIODevice::ReadOnly));
        QCOMPARE(mirage.readAll(), kOldMirage);
    }

    // The question is the first window shown. It is removed here, so what remains must be exactly
    // the one message shown after it.
    if (!asked.isEmpty()) {
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first().first, QStringLiteral("Import the card data of AllPrintings.json?"));
        for (const QString &part : asked)
            QVERIFY2(shown.first().second.contains(part), qPrintable(shown.first().second));
        shown.removeFirst();
    }
    if (title.isEmpty()) {
        QVERIFY(shown.isEmpty());
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first, title);
    const QString text = shown.first().second;
    if (catalogue.size() > 1 && json == kAlpha) {
        // Heat and Frost count as two of the three cards imported.
        QCOMPARE(text, QStringLiteral("Imported 3 cards into 1 set file.\n101 of the program's sets without cards in the data, left as they were."));
        // The set search list starts with "Selected" and "All", followed by the sets in the
        // catalogue.
        const QStringList sets = [] {
            QStringList l;
            for (int i = 0; i < FormDB->CB_SetSearch->count(); ++i)
                l << FormDB->CB_SetSearch->itemText(i);
            return l;
        }();
        QCOMPARE(sets, QStringList({QStringLiteral("Selected"), QStringLiteral("All"),
                                    QStringLiteral("Limited Edition Alpha"), QStringLiteral("Mirage")}));
    } else if (title == QLatin1String("Card data not imported")) {
        QVERIFY2(text.contains(QStringLiteral("at byte")), qPrintable(text));
    }
}

QTEST_MAIN(TestImportCardData)
#include "tst_importcarddata.moc"
