// Geometry rules of the tool windows, as plain functions.

#include "app/windowdrag.h"

#include <QTest>

// Each private slot named X_data builds a table of rows, and its slot X reads the columns back
// with QFETCH by the same names, so QTest runs X once per row.
class TestWindowDrag : public QObject {
    Q_OBJECT
private slots:
    void resizeZone_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("inside");
        // Window of 300 x 200: the zone is x > 292 and y > 192.
        QTest::newRow("first pixel of the zone") << QPoint(293, 193) << true;
        QTest::newRow("last pixel") << QPoint(299, 199) << true;
        // The zone has no upper bound, so a point past the window's size, as a drag can reach,
        // still counts.
        QTest::newRow("beyond the window while dragging") << QPoint(400, 260) << true;
        // 292 is not greater than 292, so the column just left of the zone is outside; the next
        // row checks the row just above it the same way.
        QTest::newRow("one left") << QPoint(292, 199) << false;
        QTest::newRow("one up") << QPoint(299, 192) << false;
        QTest::newRow("top left") << QPoint(0, 0) << false;
    }
    void resizeZone()
    {
        QFETCH(QPoint, pos);
        QFETCH(bool, inside);
        QCOMPARE(WindowDrag::inResizeZone(pos, QSize(300, 200)), inside);
    }

    void screenShowingMost_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("screen");
        QTest::newRow("all on the first") << QRect(10, 10, 500, 400) << 0;
        // The window spans x 1700 to 2700, so 220 pixels are on the first screen and 780 on the
        // second, and index 1 wins.
        QTest::newRow("mostly on the second") << QRect(1700, 0, 1000, 500) << 1;
        // x 1000 to 2000 gives 920 pixels on the first screen against 80 on the second.
        QTest::newRow("mostly on the first") << QRect(1000, 0, 1000, 500) << 0;
        QTest::newRow("on the third, below") << QRect(100, 1200, 300, 300) << 2;
        // A window that meets no screen still gets index 0, while an empty screen list gives -1
        // below.
        QTest::newRow("on none") << QRect(-5000, -5000, 10, 10) << 0;
    }
    void screenShowingMost()
    {
        QFETCH(QRect, window);
        QFETCH(int, screen);
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024), QRect(0, 1080, 1920, 1080)};
        QCOMPARE(WindowDrag::screenShowingMost(window, screens), screen);
        QCOMPARE(WindowDrag::screenShowingMost(window, {}), -1);
    }

    // Two monitors side by side, the left one at negative x and lower.
    void placeOnScreens_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("placed");
        const QPoint home(285, 10);
        QTest::newRow("on the main monitor") << QRect(1000, 100, 800, 500) << QRect(1000, 100, 800, 500);
        // No monitor lies right of x 1920, so the window goes to home with its size kept.
        QTest::newRow("where a monitor on the right was") << QRect(2000, 100, 800, 500) << QRect(home, QSize(800, 500));
        QTest::newRow("on the left monitor") << QRect(-1200, 300, 600, 400) << QRect(-1200, 300, 600, 400);
        QTest::newRow("across both") << QRect(-300, 500, 900, 400) << QRect(-300, 500, 900, 400);
        QTest::newRow("where a third monitor was") << QRect(4000, 100, 600, 400) << QRect(home, QSize(600, 400));
        // Its top at y 100 is above the left monitor, which starts at y 200, and the main monitor
        // covers no negative x, so it goes home.
        QTest::newRow("above the left monitor's top") << QRect(-1200, 100, 600, 400)
                                                      << QRect(home, QSize(600, 400));
        QTest::newRow("title just showing") << QRect(100, -14, 600, 400) << QRect(100, -14, 600, 400);
        // One pixel above the previous row's y of -14, the window is sent home.
        QTest::newRow("title hidden") << QRect(100, -15, 600, 400) << QRect(home, QSize(600, 400));
        // The size is raised to the 120 by 80 minimum passed below, and the position stays.
        QTest::newRow("too small") << QRect(100, 100, 3, 0) << QRect(100, 100, 120, 80);
        QTest::newRow("larger than its monitor") << QRect(0, 0, 5000, 4000) << QRect(0, 0, 1920, 1080);
        // The right edge at x 100 is on screen, but the width is cut to the monitor's 1920 first,
        // and at x -20000 the cut window is off every monitor.
        QTest::newRow("huge, title on screen only before it shrinks")
            << QRect(-20000, 50, 20100, 300) << QRect(home, QSize(1920, 300));
    }
    void placeOnScreens()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, placed);
        // The main monitor sits at the origin, and the left one spans x -1280 to 0 and y 200 to
        // 1224.
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(-1280, 200, 1280, 1024)};
        QCOMPARE(WindowDrag::placeOnScreens(window, QSize(120, 80), screens, QPoint(285, 10)), placed);
    }

    // At a first start the four tool windows lie side by side: none covers
    // another, all stay on the screen.
    void firstPlaces_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::newRow("full HD") << QRect(0, 0, 1920, 1080);
        QTest::newRow("laptop") << QRect(0, 0, 1366, 768);
        QTest::newRow("odd height") << QRect(0, 0, 1280, 721);
        QTest::newRow("second monitor") << QRect(1920, 0, 2560, 1440);
    }
    void firstPlaces()
    {
        QFETCH(QRect, screen);
        const WindowDrag::FirstPlaces p =
            WindowDrag::firstPlaces(screen, QSize(260, 590), QSize(1181, 318), QSize(982, 427));
        // The index in the failure messages follows this order: 0 for details through 3 for decks.
        const QList<QRect> all{p.details, p.database, p.collection, p.decks};
        for (int i = 0; i < all.size(); ++i) {
            QVERIFY2(screen.contains(all[i]), qPrintable(QString::number(i)));
            QVERIFY(all[i].width() >= WindowDrag::MinimumWidth && all[i].height() >= WindowDrag::MinimumHeight);
            // Starting j after i tests each pair once.
            for (int j = i + 1; j < all.size(); ++j)
                QVERIFY2(!all[i].intersects(all[j]), qPrintable(QStringLiteral("%1 covers %2").arg(i).arg(j)));
        }
        // The database keeps its place beside the card details.
        QCOMPARE(p.database.topLeft(), screen.topLeft() + QPoint(285, 10));
    }
};

// QTEST_MAIN builds the main function that runs every private slot; the moc file included after it
// holds the meta-object code for this Q_OBJECT class, which is declared in a source file.
QTEST_MAIN(TestWindowDrag)
#include "tst_windowdrag.moc"
