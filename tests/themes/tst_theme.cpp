// Theme application: which picture goes where, the fallback to "Black", the
// grid metrics and the window mode at the end.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "carddb/formdb.h"
#include "collections/formcollectie.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"
#include "themes/theme.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

// Returns the first top-level widget whose object name equals `name`, or null when none has it, so
// callers must check the result before use.
QWidget *window(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// Tries the target's label names in order and returns the first label found inside its window;
// null when the window or every name is missing, which the picture test accepts only for printer
// targets outside FormCollectie.
QLabel *target(const Theme::Target &t)
{
    QWidget *w = window(t.window);
    for (const QString &n : t.labelNames)
        if (QLabel *l = w ? w->findChild<QLabel *>(n) : nullptr)
            return l;
    return nullptr;
}

// Each channel may differ by at most 23: (100,100,100) and (123,90,110) match, (124,100,100) does
// not, so a picture stored lossily still counts as the expected colour.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// Samples one pixel at (8,8), away from the edge, and compares it with the single colour
// themeColor gives for that file and variant.
QColor colourOf(const QLabel *l) { return l->pixmap().toImage().pixelColor(8, 8); }

} // namespace

// Each test gets a fresh data root in init(), may add themes or break files in it, and only then
// calls start() to build the AppFixture on it, so the application sees the prepared files from its
// first moment.
class TestTheme : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<AppFixture> fx;

    void start()
    {
        fx = std::make_unique<AppFixture>(*root);
    }

private slots:
    void init()
    {
        root = std::make_unique<TestDataRoot>();
        root->addManaPictures();
    }
    // fx was built from *root, so it is released before root.
    void cleanup()
    {
        fx.reset();
        root.reset();
    }

    // The expected points equal half the font size, rounded to the even integer on a tie, plus
    // two: 9 gives 4.5, rounded to 4, so 6; 11 gives 5.5, rounded to 6, so 8; 3 gives 1.5, rounded
    // to 2, so 4.
    void gridFontSize_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("points");
        QTest::newRow("9: 4.5 goes down to 4") << 9 << 6;
        QTest::newRow("11: 5.5 goes up to 6") << 11 << 8;
        QTest::newRow("13: 6.5 goes down to 6") << 13 << 8;
        QTest::newRow("18: 9 needs no rounding") << 18 << 11;
        QTest::newRow("26: 13 needs no rounding") << 26 << 15;
        QTest::newRow("1: 0.5 goes to 0") << 1 << 2;
        QTest::newRow("3: 1.5 goes to 2") << 3 << 4;
    }
    void gridFontSize()
    {
        QFETCH(int, fontSize);
        QFETCH(int, points);
        QCOMPARE(Theme::gridFontSize(fontSize), points);
    }

    void everyPictureReachesItsComponent()
    {
        root->addTheme(QStringLiteral("Ocean"), 1);
        start();
        App().Thema = QStringLiteral("Ocean");
        // Loads Ocean (variant 1) and checks every picture target in turn: its label exists, has a
        // pixmap and shows Ocean's colour for that file; at least 23 targets must be reached, so a
        // shorter target table fails.
        Form1->LaadThema();
        QCOMPARE(App().Thema, QStringLiteral("Ocean"));
        QVERIFY(TFormWarning::shownMessages().isEmpty());
        int found = 0;
        for (const Theme::Target &t : Theme::pictureTargets()) {
            QLabel *l = target(t);
            // The printer pictures of the database and details windows come with their contents.
            if (!l && t.file == QLatin1String("printer.png") && t.window != QLatin1String("FormCollectie"))
                continue;
            QVERIFY2(l, qPrintable(t.window + QLatin1Char('/') + t.labelNames.join(QLatin1Char('|'))));
            QVERIFY2(!l->pixmap().isNull(), qPrintable(t.window + QLatin1Char('/') + t.file));
            QVERIFY2(near(colourOf(l), TestDataRoot::themeColor(t.file, 1)), qPrintable(t.window + "/" + t.file));
            ++found;
        }
        QVERIFY(found >= 23);
    }

    // Each row leaves Ocean unusable in one way; warned is true only where the folder exists but
    // pictures are missing or unreadable, while a removed folder, a missing background or a path
    // leading out of Theme falls back silently.
    void unusableThemeFallsBackToBlack_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("unreadable");   // there, but not pictures
        QTest::addColumn<bool>("warned");
        QTest::newRow("folder removed") << "Gone" << QStringList() << QStringList() << false;
        QTest::newRow("no background") << "Ocean" << QStringList{"background.jpg"} << QStringList() << false;
        QTest::newRow("one picture missing") << "Ocean" << QStringList{"printer.png"} << QStringList() << true;
        QTest::newRow("two pictures missing") << "Ocean" << QStringList{"deck.png", "backdrop.jpg"} << QStringList()
                                              << true;
        QTest::newRow("path outside Theme") << "../Theme/Ocean" << QStringList() << QStringList() << false;
        QTest::newRow("icon unreadable") << "Ocean" << QStringList() << QStringList{"deck.png"} << true;
        QTest::newRow("background unreadable") << "Ocean" << QStringList() << QStringList{"background.jpg"} << true;
        QTest::newRow("backdrop empty") << "Ocean" << QStringList() << QStringList{"backdrop.jpg"} << true;
    }
    void unusableThemeFallsBackToBlack()
    {
        QFETCH(QString, theme);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, unreadable);
        QFETCH(bool, warned);
        root->addTheme(QStringLiteral("Ocean"), 1, missing);
        // An empty backdrop and a text file in place of a picture both count as unreadable; they
        // join `missing` afterwards because the warning must name them alongside the absent files.
        for (const QString &f : unreadable)
            root->write(QStringLiteral("Theme/Ocean/") + f,
                        f.startsWith(QLatin1String("backdrop")) ? QByteArray() : QByteArray("not a picture\n"));
        missing += unreadable;
        start();
        TFormWarning::shownMessages().clear();
        App().Thema = theme;
        // The combo's text is read before loading so the check below shows that the fallback
        // leaves the combo as it was.
        const QString comboText = FormPrefs->Combo_Themes->currentText();
        Form1->LaadThema();
        QCOMPARE(App().Thema, QStringLiteral("Black"));
        QCOMPARE(FormPrefs->Combo_Themes->currentText(), comboText);
        // Variant 0 is Black's colour set, so these three checks confirm that the background, a
        // main-window icon and the database backdrop were all taken from Black.
        QVERIFY(near(colourOf(Form1->ImageBackGround), TestDataRoot::themeColor("background.jpg", 0)));
        QVERIFY(near(colourOf(Form1->IcoonDecks), TestDataRoot::themeColor("deck.png", 0)));
        QVERIFY(near(colourOf(FormDB->backdrop()), TestDataRoot::themeColor("backdrop.jpg", 0)));
        QCOMPARE(TFormWarning::shownMessages().size(), warned ? 1 : 0);
        if (warned) {
            const QString text = TFormWarning::shownMessages().first().text;
            QVERIFY(text.contains(QStringLiteral("\"Ocean\"")));
            for (const QString &f : missing)
                QVERIFY2(text.contains(f), qPrintable(text));
            // The warning is expected with its first button hidden.
            QVERIFY(!TFormWarning::shownMessages().first().visible1);
        }
        QVERIFY(Form1->isVisible());
    }

    // The backdrop is painted in the picture's own colours (a disabled label
    // paints it greyed out), and a click on it still reaches the main window.
    void backdropPaintsItsPictureAndPassesClicks()
    {
        root->addTheme(QStringLiteral("Ocean"), 1);
        start();
        // Both themes are applied in turn so the backdrop must repaint with the new picture;
        // sampling the centre and (10,10) checks that the picture covers the label, and a greyed
        // rendering would miss the expected colour.
        for (const auto &[theme, variant] : {std::pair{QStringLiteral("Black"), 0}, std::pair{QStringLiteral("Ocean"), 1}}) {
            App().Thema = theme;
            Form1->LaadThema();
            const QImage painted = Form1->ImageBackGround->grab().toImage();
            QVERIFY(!painted.isNull());
            const QColor expected = TestDataRoot::themeColor(QStringLiteral("background.jpg"), variant);
            for (const QPoint &p : {QPoint(painted.width() / 2, painted.height() / 2), QPoint(10, 10)})
                QVERIFY2(near(painted.pixelColor(p), expected),
                         qPrintable(theme + QStringLiteral(": ") + painted.pixelColor(p).name() +
                                    QStringLiteral(" for ") + expected.name()));
        }
        // The flag is cleared first so only the click's handling can set it again; finding it set
        // afterwards shows the click on the backdrop reached Form1.
        FormDB->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        FormDB->show();
        const QPoint onBackdrop = Form1->ImageBackGround->geometry().center();
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, onBackdrop);
        QVERIFY(FormDB->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void damagedBlackIsReported()
    {
        // Black is damaged before start(), so the warning comes at start-up without any LaadThema
        // call from the test, and must name close.png exactly once.
        QFile::remove(root->file(QStringLiteral("Theme/Black/close.png")));
        start();
        QCOMPARE(TFormWarning::shownMessages().size(), 1);
        const QString text = TFormWarning::shownMessages().first().text;
        QVERIFY(text.contains(QStringLiteral("\"Black\"")) && text.contains(QStringLiteral("close.png")));
        QCOMPARE(text.count(QStringLiteral("close.png")), 1);
        // What is there is still used.
        QVERIFY(near(colourOf(Form1->ImageBackGround), TestDataRoot::themeColor("background.jpg", 0)));
    }

    void gridMetrics_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("points");
        QTest::newRow("grids at font size 9") << 9 << 6;
        QTest::newRow("grids at font size 11") << 11 << 8;
        QTest::newRow("grids at font size 18") << 18 << 11;
        QTest::newRow("grids at font size 26") << 26 << 15;
    }
    void gridMetrics()
    {
        QFETCH(int, fontSize);
        QFETCH(int, points);
        // Grids that do not exist are created as children of their window, so they are found by
        // name and deleted with it; each must get a row height equal to the font size and the
        // point size from the table.
        start();
        // The card grids are looked up by name; make any that this build lacks.
        QList<QTableView *> grids;
        for (const auto &g : Theme::gridTargets()) {
            QWidget *w = window(g.first);
            auto *grid = w->findChild<QTableView *>(g.second);
            if (!grid) {
                grid = new QTableView(w);
                grid->setObjectName(g.second);
            }
            grids << grid;
        }
        App().FontSize = fontSize;
        Form1->LaadThema();
        for (QTableView *g : grids) {
            QCOMPARE(g->verticalHeader()->defaultSectionSize(), fontSize);
            QCOMPARE(g->font().pointSize(), points);
        }
        // Applying twice gives the same result.
        Form1->LaadThema();
        // The second application must not compound the change: row height and point size stay at
        // their first values.
        QCOMPARE(grids.first()->verticalHeader()->defaultSectionSize(), fontSize);
        QCOMPARE(grids.last()->font().pointSize(), points);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
