// The main window and the four floating tool windows: moving, resizing,
// reducing to icons, the quit question, window modes, F7, the window menu,
// the About window and the message window.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formabout.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "app/windowdrag.h"
#include "carddb/formdb.h"
#include "collections/formcollectie.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"
#include "details/formfoto.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Installed as the drag code's screen mouse position in initTestCase, so every test must call
// setMouse before each press or move; the real cursor is never read.
QPoint g_mouse;   // the screen position of the mouse, as the windows see it

void setMouse(const QPoint &p) { g_mouse = p; }

// Builds the event with the given local point and uses target->mapToGlobal for its global point,
// then delivers it synchronously with sendEvent, so the widget has handled it before send returns.
// The screen position the drag code reads is set separately through setMouse.
void send(QWidget *target, QEvent::Type type, const QPoint &local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}
void press(QWidget *w, const QPoint &p = {2, 2}) { send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
// A move carries no button of its own but reports the left button as held, as a real drag does;
// with no earlier press the tool windows must ignore it.
void drag(QWidget *w, const QPoint &p = {2, 2}) { send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
void release(QWidget *w, const QPoint &p = {2, 2}) { send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
// Press and release at the default point (2, 2), near the widget's top-left corner.
void click(QWidget *w) { press(w); release(w); }

// Fixed order of the four floating tool windows; tests look windows up in it by objectName or loop
// over all four.
QList<TToolWindow *> toolWindows() { return {FormCollectie, FormFoto, FormDB, FormDecks}; }

} // namespace

// Each test slot runs between init and cleanup, so every test starts from a new data root and a
// newly built application fixture.
class TestToolWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    // Built on *root, so cleanup resets it before root.
    std::unique_ptr<AppFixture> fx;

private slots:
    // Points the drag code at g_mouse for the whole run; cleanupTestCase installs an empty
    // function in its place.
    void initTestCase() { WindowDrag::setScreenMousePosSource([] { return g_mouse; }); }
    void cleanupTestCase() { WindowDrag::setScreenMousePosSource({}); }
    // Mana pictures are added before the fixture is built on the root. The recorded message list
    // is cleared so that each test's message counts start at zero.
    void init()
    {
        root = std::make_unique<TestDataRoot>();
        root->addManaPictures();
        fx = std::make_unique<AppFixture>(*root);
        TFormWarning::shownMessages().clear();
    }
    // Fixture first, then the data root it was built on.
    void cleanup()
    {
        fx.reset();
        root.reset();
    }

    // The message and About windows ask the window manager for a close box
    // only: no minimise or maximise hint, and a fixed size (min = max), which
    // is what makes window managers drop the maximise button.
    void messageAndAboutOfferOnlyAClosebox_data()
    {
        // The row value is matched by string; any value other than "FormAbout" selects the message
        // window.
        QTest::addColumn<QString>("window");
        QTest::newRow("message") << "FormWarning";
        QTest::newRow("about") << "FormAbout";
    }
    void messageAndAboutOfferOnlyAClosebox()
    {
        QFETCH(QString, window);
        QDialog *w = window == QLatin1String("FormAbout") ? static_cast<QDialog *>(FormAbout)
                                                            : static_cast<QDialog *>(FormWarning);
        const Qt::WindowFlags f = w->windowFlags();
        QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(f.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }

    // At start the icon bar shows an icon only for a window that is not shown, so icon visibility
    // is the opposite of window visibility for each tool window.
    void startShowsDatabaseAndDetailsWithTheOtherIconsOnTheBar()
    {
        QVERIFY(Form1->isVisible());
        QVERIFY(FormDB->isVisible() && FormFoto->isVisible());
        QVERIFY(!FormCollectie->isVisible() && !FormDecks->isVisible());
        QVERIFY(!FormCollectie->icon()->isHidden() && !FormDecks->icon()->isHidden());
        QVERIFY(FormDB->icon()->isHidden() && FormFoto->icon()->isHidden());
        for (TToolWindow *w : toolWindows()) {
            QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
            QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(!w->minimizePicture()->isHidden());
        }
        // Icon bar along the bottom, close button in the top-right corner.
        const int h = Form1->height();
        // Close box 28 by 28, 6 px in from the right edge and 4 px down. With a width of 800 it
        // sits at x 766.
        QCOMPARE(Form1->CloseButton->geometry(), QRect(Form1->width() - 6 - 28, 4, 28, 28));
        // Bar icons are 46 wide, spaced 50 apart from x 43, and sit 4 px above the bottom edge.
        // The details icon is 58 high, so its top is at h - 62 instead of h - 50.
        QCOMPARE(Form1->IcoonPrefs->geometry(), QRect(43, h - 4 - 46, 46, 46));
        QCOMPARE(Form1->IcoonCollectie->x(), 43 + 50);
        QCOMPARE(Form1->Icoondb->x(), 43 + 100);
        QCOMPARE(Form1->IcoonDecks->x(), 43 + 150);
        QCOMPARE(Form1->IcoonFoto->geometry(), QRect(43 + 200, h - 4 - 58, 46, 58));
    }

    void titleDragMovesByTheMouseAndKeepsTheFirstGrabPoint_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        // The database window has two title labels, and a press on either one starts a move.
        QTest::newRow("database") << "FormDB" << "Label8";
        QTest::newRow("database shadow") << "FormDB" << "Label11";
        QTest::newRow("details") << "FormFoto" << "LabelDetails";
        QTest::newRow("collection") << "FormCollectie" << "Label1";
        QTest::newRow("decks") << "FormDecks" << "Label1";
    }
    void titleDragMovesByTheMouseAndKeepsTheFirstGrabPoint()
    {
        QFETCH(QString, window);
        QFETCH(QString, title);
        // Picks the tool window whose objectName equals the row's window name; QVERIFY fails the
        // row if none matches.
        TToolWindow *w = nullptr;
        for (TToolWindow *t : toolWindows())
            if (t->objectName() == window)
                w = t;
        QVERIFY(w);
        w->show();
        auto *label = w->findChild<QLabel *>(title);
        QVERIFY(label);
        w->move(100, 100);
        const QSize size = w->size();

        // Worked example: the window is at (100, 100) and the press is at screen (150, 110), so
        // the grab offset is (50, 10). Moving the mouse to (190, 160) puts the window at (190 -
        // 50, 160 - 10) = (140, 150).
        setMouse({150, 110});
        press(label);
        setMouse({190, 160});
        drag(label);
        QCOMPARE(w->pos(), QPoint(140, 150));
        QCOMPARE(w->size(), size);

        // A second press while the move goes on (its release was lost) keeps
        // the grab point of the first one.
        setMouse({400, 300});
        // This press is ignored as a grab point: the offset stays (50, 10), so the mouse at (410,
        // 320) gives (360, 310), not a move relative to (400, 300).
        press(label);
        setMouse({410, 320});
        drag(label);
        QCOMPARE(w->pos(), QPoint(360, 310));

        release(label);
        const AppState &a = App();
        // A release ends the move and clears every moving flag, not just the flag of the window
        // that was dragged.
        QVERIFY(!a.MovingDB && !a.MovingFoto && !a.MovingCollectie && !a.MovingDecks);
        // Without a press, mouse moves leave the window where it is.
        setMouse({600, 600});
        drag(label);
        QCOMPARE(w->pos(), QPoint(360, 310));
    }

    void resizeOnlyFromInsideTheCorner_data()
    {
        QTest::addColumn<QString>("window");
        // dx and dy are offsets from the bottom-right pixel, so 0, 0 is that pixel and negative
        // values point up or left.
        QTest::addColumn<int>("dx");   // press point relative to the bottom-right pixel
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("resizes");
        for (const char *w : {"FormDB", "FormCollectie", "FormDecks"}) {
            // The resize zone is the 7 by 7 square ending at the bottom-right pixel: offsets -6 to
            // 0 are inside it, and -7 on either axis is outside.
            QTest::addRow("%s inner corner pixel", w) << w << -6 << -6 << true;
            QTest::addRow("%s bottom-right pixel", w) << w << 0 << 0 << true;
            QTest::addRow("%s one left of the zone", w) << w << -7 << 0 << false;
            QTest::addRow("%s one above the zone", w) << w << 0 << -7 << false;
        }
    }
    void resizeOnlyFromInsideTheCorner()
    {
        QFETCH(QString, window);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(bool, resizes);
        TToolWindow *w = window == "FormDB" ? static_cast<TToolWindow *>(FormDB)
                         : window == "FormCollectie" ? static_cast<TToolWindow *>(FormCollectie)
                                                     : static_cast<TToolWindow *>(FormDecks);
        w->show();
        w->setGeometry(50, 60, 500, 300);
        // For a 500 by 300 window with dx = dy = -6, at is (493, 293). Dragging by (70, 40) should
        // give a size of 563 by 333, with the top-left corner kept at (50, 60).
        const QPoint at(w->width() - 1 + dx, w->height() - 1 + dy);
        setMouse(w->pos() + at);
        press(w, at);
        // Drag outward: the pointer passes through the corner zone either way.
        setMouse(w->pos() + at + QPoint(70, 40));
        drag(w, at + QPoint(70, 40));
        release(w, at + QPoint(70, 40));
        if (resizes)
            QCOMPARE(w->geometry(), QRect(50, 60, at.x() + 70, at.y() + 40));
        else
            QCOMPARE(w->geometry(), QRect(50, 60, 500, 300));
        const AppState &a = App();
        // After a release, no resize flag is left set and the cursor is back to the arrow, whether
        // or not the press started a resize.
        QVERIFY(!a.ResizingDB && !a.ResizingCollectie && !a.ResizingDecks);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    }

    // The details window has no resize corner: a press at its bottom-right pixel (259, 499) starts
    // a move instead. Dragging by (80, 60) takes it from (30, 40) to (110, 100).
    void cardDetailsWindowIsNeverResized()
    {
        FormFoto->setGeometry(30, 40, 260, 500);
        const QPoint corner(259, 499);
        setMouse(FormFoto->pos() + corner);
        press(FormFoto, corner);
        setMouse(FormFoto->pos() + corner + QPoint(80, 60));
        drag(FormFoto, corner + QPoint(80, 60));
        release(FormFoto, corner + QPoint(80, 60));
        // A press anywhere on this window moves it instead.
        QCOMPARE(FormFoto->geometry(), QRect(110, 100, 260, 500));
        // Its width stays 260 even when it is resized directly.
        FormFoto->resize(400, 500);
        QCOMPARE(FormFoto->width(), 260);
    }

    void reduceAllFourAndBringEachBack()
    {
        // The collection window is restored through its own method and the decks window through
        // the bar icon's handler, so that all four are open before they are reduced.
        FormCollectie->RestoreFromIcon();
        Form1->IcoonDecksClick();
        QMap<QString, QRect> places;
        for (TToolWindow *w : toolWindows()) {
            QVERIFY(w->isVisible());
            // Each window is moved by (13, 7) and made 5 px shorter, so that the place it comes
            // back to is not just its default place.
            w->setGeometry(w->x() + 13, w->y() + 7, w->width(), w->height() - 5);
            places[w->objectName()] = w->geometry();
        }
        // Clicking a window's minimise picture reduces that window to its bar icon.
        for (TToolWindow *w : toolWindows())
            click(w->minimizePicture());
        for (TToolWindow *w : toolWindows()) {
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
            QVERIFY(w->icon()->isVisible());
        }
        QVERIFY(Form1->IcoonPrefs->isVisible());
        QVERIFY(Form1->CloseButton->isVisible());
        const AppState &a = App();
        QVERIFY(!a.FormDBVisible && !a.FormFotoVisible && !a.FormCollectieVisible && !a.FormDecksVisible);

        // Clicking the icons brings each window back at the geometry it had before, in the normal
        // window state, with its icon hidden again and its visible flag in AppState set.
        for (QLabel *icon : {Form1->Icoondb, Form1->IcoonFoto, Form1->IcoonCollectie, Form1->IcoonDecks})
            click(icon);
        for (TToolWindow *w : toolWindows()) {
            QVERIFY(w->isVisible());
            QVERIFY(w->icon()->isHidden());
            QCOMPARE(w->geometry(), places[w->objectName()]);
            QCOMPARE(w->windowState(), Qt::WindowNoState);
        }
        QVERIFY(a.FormDBVisible && a.FormFotoVisible && a.FormCollectieVisible && a.FormDecksVisible);
    }

    void closingTheLastWindowAsksWhetherToQuit_data()
    {
        // An empty optional stands for the question window being closed without either button
        // being pressed.
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("quits");
        QTest::newRow("YES") << std::optional<bool>(true) << true;
        QTest::newRow("NO") << std::optional<bool>(false) << false;
        // Closing the question itself must not quit, even when an earlier
        // question was answered YES.
        QTest::newRow("question closed") << std::optional<bool>() << false;
    }
    void closingTheLastWindowAsksWhetherToQuit()
    {
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, quits);
        // This leaves the database window as the only one open, so closing it is closing the last
        // window.
        FormFoto->ReduceToIcon();
        QVERIFY(!FormFoto->isVisible() && FormDB->isVisible());
        // Answer is set to true beforehand, so the "question closed" row proves that a closed
        // question does not reuse an earlier YES.
        App().Answer = true;
        TFormWarning::setNextAnswers({answer});
        // The close asks exactly one question. The title and text are checked word for word, with
        // both buttons shown.
        FormDB->close();
        QCOMPARE(TFormWarning::shownMessages().size(), 1);
        const TFormWarning::Shown s = TFormWarning::shownMessages().first();
        QCOMPARE(s.title,
                 QStringLiteral("You are closing the last dialog.\rClosing the last dialog exits Hobbelrin's VellumTrove"));
        QCOMPARE(s.text, QStringLiteral("Are you sure you want to quit VELLUMTROVE?"));
        QCOMPARE(s.caption1, QStringLiteral("YES"));
        QCOMPARE(s.caption2, QStringLiteral("NO"));
        QVERIFY(s.visible1 && s.visible2);
        // Quitting hides the main window and saves the settings once; with NO or a closed question
        // nothing is saved.
        QCOMPARE(Form1->isVisible(), !quits);
        QCOMPARE(Form1->saveConfigCount(), quits ? 1 : 0);
        if (!quits) {
            // On NO the database window stays open and its bar icon stays hidden.
            QVERIFY(FormDB->isVisible());
            QVERIFY(Form1->Icoondb->isHidden());
        }
    }

    // Each way out ends the running event loop at once, asks nothing on the
    // way (beyond the quit question that led there) and writes the settings
    // file once, with tool windows still open.
    void everyExitPathEndsTheRunningLoop_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("dialogMode");
        // Four exit paths in each of the two window modes make eight rows.
        for (bool dialog : {false, true}) {
            const char *mode = dialog ? " (dialog mode)" : "";
            QTest::newRow(qPrintable(QStringLiteral("close button%1").arg(QLatin1String(mode))))
                << QStringLiteral("close button") << dialog;
            QTest::newRow(qPrintable(QStringLiteral("Exit%1").arg(QLatin1String(mode)))) << QStringLiteral("Exit") << dialog;
            QTest::newRow(qPrintable(QStringLiteral("quit question YES%1").arg(QLatin1String(mode))))
                << QStringLiteral("YES") << dialog;
            QTest::newRow(qPrintable(QStringLiteral("application quit%1").arg(QLatin1String(mode))))
                << QStringLiteral("quit") << dialog;
        }
    }
    void everyExitPathEndsTheRunningLoop()
    {
        QFETCH(QString, path);
        QFETCH(bool, dialogMode);
        // The settings file under the fixture's home is deleted first, so QFile::exists afterwards
        // proves that this exit wrote it.
        const QString ini = fx->home() + QStringLiteral("/.Tallyrun/vellumtrove.ini");
        QFile::remove(ini);
        // Checking the box alone does not change the mode; LaadThema applies it.
        if (dialogMode) {
            FormPrefs->CB_UseDialog->setChecked(true);
            Form1->LaadThema();
        }
        FormCollectie->RestoreFromIcon();
        FormDecks->RestoreFromIcon();
        QVERIFY(FormDB->isVisible() && FormFoto->isVisible());
        TFormWarning::shownMessages().clear();
        TFormWarning::setAutoAnswer(true, false);   // any unexpected question answers NO

        // With a zero-delay timer the exit path runs only after QApplication::exec has started the
        // loop, so each path must end a loop that is actually running.
        QTimer::singleShot(0, Form1, [path] {
            if (path == QLatin1String("close button")) {
                click(Form1->CloseButton);
            } else if (path == QLatin1String("Exit")) {
                Form1->WindowMenu()->actions().last()->trigger();
            } else if (path == QLatin1String("YES")) {
                // The other three windows are closed first, so closing the database window asks
                // the quit question, and the queued answer is YES.
                for (TToolWindow *w : QList<TToolWindow *>{FormCollectie, FormDecks, FormFoto})
                    w->close();
                TFormWarning::setNextAnswers({true});
                FormDB->close();
            } else {
                QCoreApplication::quit();
            }
        });
        // If no path ends the loop, the watchdog ends it with code 99 after 5 seconds, and the
        // timedOut flag makes the test fail instead of hang.
        bool timedOut = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(99);
        });
        watchdog.start(5000);
        const int rc = QApplication::exec();
        watchdog.stop();

        QVERIFY2(!timedOut, "the event loop kept running");
        // Every exit path must leave exec with code 0, so a return value of 99 can only come from
        // the watchdog.
        QCOMPARE(rc, 0);
        QCOMPARE(TFormWarning::shownMessages().size(), path == QLatin1String("YES") ? 1 : 0);
        QCOMPARE(Form1->saveConfigCount(), 1);
        QVERIFY(QFile::exists(ini));
        // No top-level widget may be left shown, including the tool windows that were open when
        // the exit began.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        // Closing again (the platform closing what is left) writes nothing more.
        Form1->close();
        FormDB->close();
        QCOMPARE(Form1->saveConfigCount(), 1);
        QCOMPARE(TFormWarning::shownMessages().size(), path == QLatin1String("YES") ? 1 : 0);
    }

    // With the decks window open, closing the database and details windows asks nothing and leaves
    // both of their bar icons shown.
    void closingWithAnotherWindowOpenAsksNothing()
    {
        FormDecks->RestoreFromIcon();
        FormDB->close();
        QVERIFY(!FormDB->isVisible());
        QVERIFY(Form1->Icoondb->isVisible());
        FormFoto->close();
        QVERIFY(Form1->IcoonFoto->isVisible());
        QVERIFY(TFormWarning::shownMessages().isEmpty());
        // The decks window is the last one: now the question comes (NO).
        FormDecks->close();
        QCOMPARE(TFormWarning::shownMessages().size(), 1);
        QVERIFY(FormDecks->isVisible());
        // Closed while another window is open, the decks window shows no icon.
        FormFoto->RestoreFromIcon();
        FormDecks->close();
        QVERIFY(!FormDecks->isVisible());
        QVERIFY(Form1->IcoonDecks->isHidden());
        QVERIFY(Form1->isVisible());
    }

    void dialogModeFramesTheWindowsAndHidesTheBackdrop()
    {
        FormPrefs->CB_UseDialog->setChecked(true);
        Form1->LaadThema();
        // In dialog mode the main window is hidden, and each tool window gets a normal frame with
        // no stay-on-top hint and no minimise picture.
        QVERIFY(!Form1->isVisible());
        for (TToolWindow *w : toolWindows()) {
            QVERIFY(!w->windowFlags().testFlag(Qt::FramelessWindowHint));
            QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(w->minimizePicture()->isHidden());
        }
        QVERIFY(FormDB->isVisible() && FormFoto->isVisible());
        // A click where the backdrop would be changes nothing.
        Form1->FormClick();
        for (TToolWindow *w : toolWindows())
            QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Reducing minimises in the platform's way and still shows the icon.
        FormDB->ReduceToIcon();
        QVERIFY(FormDB->isMinimized());
        QVERIFY(!Form1->Icoondb->isHidden());
        // The icon's click handler brings a minimised window back to normal and shows it.
        Form1->IcoondbClick();
        QVERIFY(!FormDB->isMinimized() && FormDB->isVisible());

        // A framed window that shows again off the screen (a place left
        // from another monitor, a frame the window manager put above it)
        // comes back onto it, however it is shown.
        const QRect area = FormDB->screen()->availableGeometry();
        // Past the checks that came with switching the mode, so that only
        // the showing below can bring the window back.
        QTRY_COMPARE_WITH_TIMEOUT(FormDB->pendingFrameChecks(), 0, 30000);
        FormDB->hide();
        // The window is placed 2000 px left of and 500 px above the usable area, and after show
        // its frame's top-left must be inside the area. QTRY polls because the correction can
        // arrive later.
        FormDB->move(area.left() - 2000, area.top() - 500);
        FormDB->show();
        QTRY_VERIFY(area.contains(FormDB->frameGeometry().topLeft()));
        // Reduced, then set back to the normal state and hidden, so the icon click below is a
        // plain show of a window placed past the bottom-right of the area.
        FormDB->ReduceToIcon();
        FormDB->setWindowState(Qt::WindowNoState);
        FormDB->hide();
        FormDB->move(area.right() + 100, area.bottom() + 100);
        Form1->IcoondbClick();
        QTRY_VERIFY(area.contains(FormDB->frameGeometry().bottomRight()));

        // With every window closed, dialog mode still opens the database window.
        for (TToolWindow *w : toolWindows())
            w->hide();
        Form1->LaadThema();
        QVERIFY(FormDB->isVisible());

        // Turning the mode off brings back the backdrop and, on every tool window, the frameless
        // and stay-on-top hints and the minimise picture.
        FormPrefs->CB_UseDialog->setChecked(false);
        Form1->LaadThema();
        QVERIFY(Form1->isVisible());
        for (TToolWindow *w : toolWindows()) {
            QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
            QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(!w->minimizePicture()->isHidden());
        }
        QVERIFY(FormDB->isVisible());
    }

    void backdropClickPutsTheToolWindowsOnTopAgain()
    {
        // Changing a window flag hides the widget, so it is shown again before the backdrop click.
        FormDB->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        FormDB->show();
        // A click on the backdrop at (400, 300) sets the stay-on-top hint again and leaves the
        // window shown.
        QTest::mouseClick(Form1, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        QVERIFY(FormDB->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(FormDB->isVisible());
    }

    void f7CoversTheMonitor()
    {
        // The main window is first put in the normal state at a small, off-origin geometry, so the
        // F7 change can be seen. F7 must then cover the primary screen's whole geometry, not just
        // its usable area.
        Form1->setWindowState(Qt::WindowNoState);
        Form1->setGeometry(37, 21, 300, 200);
        QTest::keyClick(Form1, Qt::Key_F7);
        QCOMPARE(Form1->geometry(), QGuiApplication::primaryScreen()->geometry());
    }

    void windowMenuItemsInOrder()
    {
        QMenu *m = Form1->WindowMenu();
        // The window menu is the same object as the database window's popup menu.
        QCOMPARE(m, FormDB->PopupMenu1);
        QStringList texts;
        for (QAction *a : m->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(texts, (QStringList{"Card Database", "Collection Database", "Card Details", "Deck Database", "-",
                                     "Preferences", "-", "About Vellum Trove", "Exit Vellum Trove"}));
        // A second call to WindowMenu does not add the items again: there are still 9 actions,
        // separators included.
        QCOMPARE(Form1->WindowMenu()->actions().size(), 9);   // filled once

        // Action indices: 1 collection, 3 decks, 5 preferences, 7 About, and the last one (8) is
        // Exit.
        m->actions().at(1)->trigger();   // Collection Database
        QVERIFY(FormCollectie->isVisible() && Form1->IcoonCollectie->isHidden());
        m->actions().at(3)->trigger();   // Deck Database
        QVERIFY(FormDecks->isVisible() && Form1->IcoonDecks->isHidden());

        // Preferences: modal; afterwards the open windows are shown again.
        FormDB->hide();   // hidden without its icon: it counts as open
        // Preferences is opened modally, so a zero-delay timer rejects it from inside its own
        // loop, letting trigger return.
        QTimer::singleShot(0, FormPrefs, [] { FormPrefs->reject(); });
        m->actions().at(5)->trigger();
        QVERIFY(FormDB->isVisible());

        // Exit hides the main window and saves the settings exactly once.
        m->actions().last()->trigger();   // Exit
        QVERIFY(!Form1->isVisible());
        QCOMPARE(Form1->saveConfigCount(), 1);
    }

    void aboutWindowShowsTheVersionAndBringsWindowsBack()
    {
        // Hidden this way the details window counts as open and comes back when About closes; the
        // decks window, reduced to its icon, stays hidden.
        FormFoto->hide();   // hidden, icon hidden: counts as open
        FormDecks->ReduceToIcon();
        Form1->WindowMenu()->actions().at(7)->trigger();
        QVERIFY(FormAbout->isVisible());
        // About is not modal, so trigger returns while the window is still shown.
        QVERIFY(!FormAbout->isModal());
        QCOMPARE(FormAbout->windowTitle(), QStringLiteral("About Vellum Trove"));
        QCOMPARE(FormAbout->Labelversie->text(), QStringLiteral("VELLUM TROVE 0.16_alpha_release"));
        QCOMPARE(FormAbout->LabelVersion->text(), QStringLiteral("0.16_alpha_release"));
        FormAbout->close();
        QVERIFY(!FormAbout->isVisible());
        QVERIFY(FormFoto->isVisible());
        QVERIFY(!FormDecks->isVisible());
    }

    void showMeWarningFillsTheWindow()
    {
        TFormWarning::setNextAnswers({true});
        // The recorded fields show the argument order: title, text, first caption, second caption,
        // first visible, second visible. Here the first button is hidden, and the \r in the text
        // is recorded unchanged.
        Form1->ShowMeWarning(QStringLiteral("Title"), QStringLiteral("Line one\rLine two"), QStringLiteral(" "),
                             QStringLiteral("OK"), false, true);
        const TFormWarning::Shown s = TFormWarning::shownMessages().last();
        QCOMPARE(s.title, QStringLiteral("Title"));
        QCOMPARE(s.text, QStringLiteral("Line one\rLine two"));
        QCOMPARE(s.caption2, QStringLiteral("OK"));
        QVERIFY(!s.visible1 && s.visible2);
        QVERIFY(FormWarning->ButtonYes->isHidden());
        QVERIFY(!FormWarning->ButtonNo->isHidden());
    }

    void realMessageWindowAnswers_data()
    {
        // Codes: 0 presses YES, 1 presses NO, 2 closes the window without pressing a button.
        QTest::addColumn<int>("how");   // 0 YES button, 1 NO button, 2 closed
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("YES") << 0 << false << true;
        QTest::newRow("NO") << 1 << true << false;
        // Closing the window leaves Answer as it was, whether it was true or false.
        QTest::newRow("closed keeps true") << 2 << true << true;
        QTest::newRow("closed keeps false") << 2 << false << false;
    }
    void realMessageWindowAnswers()
    {
        QFETCH(int, how);
        QFETCH(bool, before);
        QFETCH(bool, after);
        // With the auto answer off, ShowMeWarning shows the real window and waits on it, so the
        // zero-delay timer fires inside that wait and answers it.
        TFormWarning::setAutoAnswer(false);
        App().Answer = before;
        QTimer::singleShot(0, FormWarning, [how] {
            QVERIFY(FormWarning->isVisible());
            QCOMPARE(FormWarning->LabelInfo->text(), QStringLiteral("Remove?"));
            // The \r given in the text is shown as a newline in the label.
            QCOMPARE(FormWarning->LabelWarning->text(), QStringLiteral("Really\nremove it?"));
            if (how == 0)
                FormWarning->ButtonYes->click();
            else if (how == 1)
                FormWarning->ButtonNo->click();
            else
                FormWarning->close();
        });
        Form1->ShowMeWarning(QStringLiteral("Remove?"), QStringLiteral("Really\rremove it?"), QStringLiteral("YES"),
                             QStringLiteral("NO"), true, true);
        QVERIFY(!FormWarning->isVisible());
        QCOMPARE(App().Answer, after);
        // Puts the NO auto answer back so that later questions do not block.
        TFormWarning::setAutoAnswer(true, false);
    }

    // The message window shows all of a long text (growing, within the
    // screen, then scrolling), and at every showing Enter means the first
    // button, even after NO was pressed the time before.
    void messageWindowFitsItsTextAndFocusesTheFirstButton_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("one line") << 1 << false;
        QTest::newRow("eight lines") << 8 << false;
        QTest::newRow("a hundred lines") << 100 << true;
    }
    void messageWindowFitsItsTextAndFocusesTheFirstButton()
    {
        QFETCH(int, lines);
        QFETCH(bool, scrolls);
        TFormWarning::setAutoAnswer(false);
        // The first showing ends with NO focused and pressed, so the second showing must move
        // focus back to YES by itself.
        QTimer::singleShot(0, FormWarning, [] {
            FormWarning->ButtonNo->setFocus();
            FormWarning->ButtonNo->click();
        });
        Form1->ShowMeWarning(QStringLiteral("First"), QStringLiteral("Answer NO"), QStringLiteral("YES"),
                             QStringLiteral("NO"), true, true);
        QCOMPARE(App().Answer, false);

        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("MagicDB/Set_%1.xml, line 3: not a set file").arg(i);
        QWidget *focused = nullptr;
        QSize size;
        bool allShown = false, scrolled = false, buttonsInside = false;
        // Captures by reference and runs inside the second showing: it records focus, size, label
        // fit, scrolling and button placement, then presses Return. The result shows which button
        // Return triggers.
        QTimer::singleShot(0, FormWarning, [&] {
            focused = FormWarning->focusWidget();
            size = FormWarning->size();
            QLabel *l = FormWarning->LabelWarning;
            allShown = l->height() >= l->heightForWidth(l->width());
            scrolled = FormWarning->ScrollWarning->verticalScrollBar()->maximum() > 0;
            buttonsInside = FormWarning->ButtonYes->geometry().bottom() < FormWarning->height() &&
                            FormWarning->ButtonYes->y() >= FormWarning->ScrollWarning->geometry().bottom();
            QTest::keyClick(FormWarning, Qt::Key_Return);
        });
        // If Return does not close the window, it is rejected after 3 seconds so the test cannot
        // hang.
        QTimer::singleShot(3000, FormWarning, [] { FormWarning->reject(); });   // never hang
        Form1->ShowMeWarning(QStringLiteral("Some card sets could not be read"), text.join(QLatin1Char('\r')),
                             QStringLiteral("YES"), QStringLiteral("NO"), true, true);
        QVERIFY2(focused == FormWarning->ButtonYes, focused ? qPrintable(focused->objectName()) : "no focus");
        QCOMPARE(App().Answer, true);
        QVERIFY(allShown);
        QCOMPARE(scrolled, scrolls);
        QVERIFY(buttonsInside);
        // The width is fixed at 579. One line gives a height of 125, and more lines make the
        // window taller, but never taller than the primary screen's usable height. Only the
        // hundred-line text needs the scroll bar.
        QCOMPARE(size.width(), 579);
        if (lines == 1)
            QCOMPARE(size.height(), 125);
        else
            QVERIFY(size.height() > 125);
        QVERIFY(size.height() <= QGuiApplication::primaryScreen()->availableGeometry().height());
        TFormWarning::setAutoAnswer(true, false);
    }

    // Dialog mode keeps every frame on the screen's usable area.
    void dialogModeKeepsFramesOnTheScreen()
    {
        // The database window starts 300 px left of and 150 px above the origin, and the details
        // window 40 px above it at x 50. Once the frame checks from the mode switch have finished,
        // both frames must start inside the usable area.
        FormDB->setGeometry(-300, -150, 400, 300);
        FormFoto->setGeometry(50, -40, FormFoto->width(), FormFoto->height());
        FormPrefs->CB_UseDialog->setChecked(true);
        Form1->LaadThema();
        QTRY_COMPARE_WITH_TIMEOUT(FormDB->pendingFrameChecks() + FormFoto->pendingFrameChecks(), 0, 30000);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        for (TToolWindow *w : {static_cast<TToolWindow *>(FormDB), static_cast<TToolWindow *>(FormFoto)}) {
            QVERIFY2(w->frameGeometry().top() >= area.top(), qPrintable(w->objectName()));
            QVERIFY2(w->frameGeometry().left() >= area.left(), qPrintable(w->objectName()));
        }
        // Only its vertical place needed correcting, so its left edge stays at 50.
        QCOMPARE(FormFoto->geometry().left(), 50);   // on the screen already: not moved
    }
};

// QTEST_MAIN creates the QApplication that exec and the screens use and runs every slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestToolWindows)
#include "tst_toolwindows.moc"
