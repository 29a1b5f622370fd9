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
#include "carddb/formdb.h"
#include "config/formprefs.h"
#include "support/appfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestImportCardData : public QObject {
    Q_OBJECT
private slots:
    void importFromPreferences_data();
    void importFromPreferences();
};

namespace {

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

} // namespace

void TestImportCardData::importFromPreferences_data()
{
    QTest::addColumn<QByteArray>("json");     // empty: the file choice is cancelled
    QTest::addColumn<QString>("title");       // of the message shown, empty for none
    QTest::addColumn<QStringList>("catalogue");
    QTest::newRow("imported and read again")
        << kAlpha << "Card data imported"
        << QStringList{"900002 Heat {1}{R} Red", "900002 Frost {1}{U} Blue", "900003 Sample Zealot {2}{WP} White",
                       "44 Old Card {G} Green"};
    QTest::newRow("truncated file") << kAlpha.left(kAlpha.size() / 2) << "Card data not imported"
                                    << QStringList{"44 Old Card {G} Green"};
    QTest::newRow("choice cancelled") << QByteArray() << "" << QStringList{"44 Old Card {G} Green"};
}

void TestImportCardData::importFromPreferences()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, title);
    QFETCH(QStringList, catalogue);
    TestDataRoot root;
    root.addManaPictures();
    root.addSet(QStringLiteral("Mirage"),
                {{"44", "Old Card", "{G}", "Instant", "", "", "Mirage", "Common", "Old text.", "", ""}});
    AppFixture app(root);
    FormPrefs->Button1Click();   // every set listed
    FormPrefs->Button5Click();
    Form1->Ladensets();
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
    TFormWarning::shownMessages().clear();
    QVERIFY(FormPrefs->ButtonImportCards->isEnabled());
    FormPrefs->ButtonImportCards->click();

    QStringList got;
    for (const TKaart &k : Cards().Kaarten)
        got << QStringList{k.Id, k.Name, k.Cost, k.Color}.join(QLatin1Char(' '));
    QCOMPARE(got, catalogue);
    QCOMPARE(FormDB->LabelCardsInDB->text(), QString::number(catalogue.size()));
    QCOMPARE(FormDB->StringGrid1->RowCount(), catalogue.size() + 1);
    QVERIFY(!FormSplash->isVisible());
    QCOMPARE(QFile::exists(root.file(QStringLiteral("MagicDB/Limited_Edition_Alpha.xml"))), catalogue.size() > 1);
    if (title.isEmpty()) {
        QVERIFY(TFormWarning::shownMessages().isEmpty());
        return;
    }
    QCOMPARE(TFormWarning::shownMessages().size(), 1);
    QCOMPARE(TFormWarning::shownMessages().first().title, title);
    const QString text = TFormWarning::shownMessages().first().text;
    if (catalogue.size() > 1) {
        QCOMPARE(text, QStringLiteral("Imported 3 cards into 1 set file.\r101 of the program's sets without cards in the data, left as they were."));
        const QStringList sets = [] {
            QStringList l;
            for (int i = 0; i < FormDB->CB_SetSearch->count(); ++i)
                l << FormDB->CB_SetSearch->itemText(i);
            return l;
        }();
        QCOMPARE(sets, QStringList({QStringLiteral("Selected"), QStringLiteral("All"),
                                    QStringLiteral("Limited Edition Alpha"), QStringLiteral("Mirage")}));
    } else {
        QVERIFY2(text.contains(QStringLiteral("at byte")), qPrintable(text));
    }
}

QTEST_MAIN(TestImportCardData)
#include "tst_importcarddata.moc"
