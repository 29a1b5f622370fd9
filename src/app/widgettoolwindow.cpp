/*
 * Provides the shared frame of the program's floating tool windows: a frameless, always-on-top
 * Tool window with a backdrop, title labels, minimize and menu pictures, and its own mouse-driven
 * moving and resizing. Per-window differences come from Traits, which names the labels, the resize
 * mode and the AppState flags for moving, resizing and visibility. Title and picture mouse events
 * arrive through eventFilter, while surface events arrive through the mouse handlers. Both lead to
 * titleMouseDown or surfaceMouseDown, which set those flags and the grab offset OudX/OudY. Later
 * moves read them, and dragMouseUp clears them. The window can swap itself with an icon label on
 * Form1, ask before the last one closes the program, and switch to a framed dialog mode whose
 * frame is kept on screen.
 */
#include "app/widgettoolwindow.h"

#include "app/form1.h"
#include "app/forms.h"
#include "app/windowdrag.h"
#include "carddb/formdb.h"
#include "collections/formcollectie.h"
#include "config/formprefs.h"
#include "decks/formdecks.h"
#include "details/formfoto.h"

#include <QApplication>
#include <QScreen>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

namespace {

// Pictures shown until a theme is applied, so that a window never shows an
// empty hole where its buttons belong.
QPixmap defaultMinimizePicture()
{
    // 24 × 24, the size makeImage gives the minimize label.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd8, 0xc8, 0x98), 1.5));
    p.setBrush(QColor(0x2a, 0x2a, 0x30, 200));
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    p.setPen(QPen(QColor(0xf0, 0xe6, 0xc8), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7.5, 15.5), QPointF(16.5, 15.5));
    return pm;
}

QPixmap defaultMenuPicture()
{
    // 18 × 18, the size of ImageSubMenu.
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd8, 0xc8, 0x98), 1.2));
    p.setBrush(QColor(0x2a, 0x2a, 0x30, 200));
    p.drawRoundedRect(QRectF(0.6, 0.6, 16.8, 16.8), 3, 3);
    p.setPen(QPen(QColor(0xf0, 0xe6, 0xc8), 1.8, Qt::SolidLine, Qt::RoundCap));
    // Three bars, at y 5.5, 9 and 12.5.
    for (double y : {5.5, 9.0, 12.5})
        p.drawLine(QPointF(4.5, y), QPointF(13.5, y));
    return pm;
}

} // namespace

TToolWindow::TToolWindow(const Traits &traits, QWidget *parent) : QWidget(parent), m_traits(traits)
{
    // The same flags setDialogStyle(false) sets.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1e, 0x1f, 0x24));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Tracking delivers moves with no button down, which surfaceMouseMove needs to show the resize
    // cursor when the mouse hovers over the corner.
    setMouseTracking(true);

    // The backdrop takes no mouse input: presses and moves over it are the
    // window's own.
    m_backdrop = new QLabel(this);
    m_backdrop->setObjectName(traits.backdropName);
    m_backdrop->setScaledContents(true);
    m_backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Lowered so it stays beneath every other child.
    m_backdrop->lower();

    m_minimize = makeImage(traits.minimizeName, 24, 24);
    m_minimize->setPixmap(defaultMinimizePicture());
    m_minimize->setCursor(Qt::PointingHandCursor);
    m_minimize->setToolTip(tr("Reduce to its icon"));
    // Routes the picture's mouse events through this window's eventFilter.
    m_minimize->installEventFilter(this);

    ImageSubMenu = makeImage(QStringLiteral("ImageSubMenu"), 18, 18);
    ImageSubMenu->setPixmap(defaultMenuPicture());
    ImageSubMenu->setCursor(Qt::PointingHandCursor);
    ImageSubMenu->setToolTip(tr("Window menu"));
    ImageSubMenu->installEventFilter(this);
}

QLabel *TToolWindow::makeImage(const QString &name, int w, int h, bool scaled)
{
    auto *l = new QLabel(this);
    l->setObjectName(name);
    l->resize(w, h);
    l->setScaledContents(scaled);
    return l;
}

void TToolWindow::makeTitle(const QString &whiteName, const QString &shadowName, const QString &caption,
                            QLabel **white, QLabel **shadow)
{
    QFont f = font();
    f.setBold(true);
    f.setPointSize(12);
    auto *s = new QLabel(caption, this);
    s->setObjectName(shadowName);
    s->setFont(f);
    s->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    // The shadow sits one pixel right and below the white label. It is created first, so the later
    // sibling is stacked above it.
    s->move(11, 5);
    s->adjustSize();
    s->setCursor(Qt::SizeAllCursor);
    auto *w = new QLabel(caption, this);
    w->setObjectName(whiteName);
    w->setFont(f);
    w->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    w->move(10, 4);
    w->adjustSize();
    w->setCursor(Qt::SizeAllCursor);
    // Both labels are filtered, so dragging either one moves the window.
    s->installEventFilter(this);
    w->installEventFilter(this);
    m_title = w;
    m_shadow = s;
    *white = w;
    *shadow = s;
}

QLabel *TToolWindow::icon() const
{
    // Found by object name among Form1's children; null when Form1 is absent or nothing matches.
    return Form1 ? Form1->findChild<QLabel *>(m_traits.iconName) : nullptr;
}

QList<TToolWindow *> TToolWindow::all()
{
    QList<TToolWindow *> list;
    // Windows not created yet are null and skipped.
    for (TToolWindow *w : std::initializer_list<TToolWindow *>{FormCollectie, FormFoto, FormDB, FormDecks})
        if (w)
            list << w;
    return list;
}

void TToolWindow::raiseWindow(QWidget *w, bool activate)
{
    // The offscreen platform of the tests has no stacking.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    w->raise();
    if (activate)
        w->activateWindow();
}

void TToolWindow::layoutChrome()
{
    const int w = width(), h = height();
    // Sits 6 px from the right edge. With width 300 the minimize picture is at x 270, and in top
    // mode the menu picture is at x 246.
    m_minimize->move(w - 24 - 6, 5);
    if (m_traits.resize == Resize::No)
        ImageSubMenu->move(m_minimize->x() - 18 - 6, 8);   // along the top, beside the minimize picture
    else
        ImageSubMenu->move(w - 18 - 12, h - 18 - 10);      // bottom right, clear of the resize corner
}

void TToolWindow::resizeEvent(QResizeEvent *e)
{
    // The backdrop always covers the whole window.
    m_backdrop->setGeometry(0, 0, e->size().width(), e->size().height());
    layoutChrome();
    QWidget::resizeEvent(e);
}

// ---- moving and resizing ------------------------------------------------

void TToolWindow::moveWithMouse()
{
    const QPoint m = WindowDrag::screenMousePos();
    // Keeps the grab point under the mouse, using the offset recorded in titleMouseDown.
    move(m.x() - App().OudX, m.y() - App().OudY);
}

void TToolWindow::showResizeCursor()
{
    setCursor(Qt::SizeFDiagCursor);
    m_resizeCursor = true;
}

void TToolWindow::clearResizeCursor()
{
    unsetCursor();
    m_resizeCursor = false;
}

void TToolWindow::titleMouseDown(Qt::MouseButton button)
{
    Q_UNUSED(button)
    AppState &a = App();
    // A press while a move is still going on keeps the first grab point.
    if (!isMoving()) {
        const QPoint m = WindowDrag::screenMousePos();
        // Mouse minus window position. With the mouse at (500,300) and the window at (420,280),
        // the offset is (80,20). A later mouse position of (600,350) then puts the window at
        // (520,330).
        a.OudX = m.x() - x();
        a.OudY = m.y() - y();
    }
    flag(m_traits.moving) = true;
}

void TToolWindow::titleMouseMove(Qt::MouseButtons buttons, const QPoint &pos)
{
    // While moving, only a left-button move drags. The moving flag stays set until dragMouseUp
    // clears it.
    if (isMoving()) {
        if (buttons & Qt::LeftButton)
            moveWithMouse();
        return;
    }
    // Only in this mode does the title hand moves to the surface logic, so the resize cursor can
    // appear there.
    if (m_traits.resize == Resize::FromSurfaceAndTitle)
        surfaceMouseMove(buttons, pos);
}

void TToolWindow::surfaceMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    // Resizing needs traits naming a resizing flag and a left press inside the corner zone.
    if (m_traits.resizing && button == Qt::LeftButton && WindowDrag::inResizeZone(pos, size())) {
        flag(m_traits.resizing) = true;
        showResizeCursor();
        return;
    }
    // A press outside the corner moves the window only when the traits allow moving from the
    // surface.
    if (m_traits.moveFromSurface)
        titleMouseDown(button);
}

void TToolWindow::surfaceMouseMove(Qt::MouseButtons buttons, const QPoint &pos)
{
    if (isMoving()) {
        if (buttons & Qt::LeftButton)
            moveWithMouse();
        return;
    }
    if (!m_traits.resizing)
        return;
    const bool resizing = isResizing();
    // Once resizing, the cursor stays even after the mouse leaves the zone.
    if (resizing || WindowDrag::inResizeZone(pos, size())) {
        showResizeCursor();
        // Only a drag that began in the corner resizes; passing through the
        // corner with the button already down does not.
        if (resizing && (buttons & Qt::LeftButton)) {
            const QPoint m = WindowDrag::screenMousePos();
            // The new size is the mouse position minus the top-left corner, floored at the
            // minimums. With the window at x 100 and the mouse at x 90, the width becomes
            // MinimumWidth.
            resize(qMax(m.x() - x(), WindowDrag::MinimumWidth), qMax(m.y() - y(), WindowDrag::MinimumHeight));
        }
    } else if (m_resizeCursor && buttons == Qt::NoButton) {
        // Reached only with no button down, so a drag out of the zone keeps the cursor.
        clearResizeCursor();
    }
}

void TToolWindow::dragMouseUp()
{
    AppState &a = App();
    if (m_traits.resizing) {
        // A resizable window clears the moving and resizing flags of the DB, collection and decks
        // windows alike, not only its own.
        a.MovingDB = a.MovingCollectie = a.MovingDecks = false;
        a.ResizingDB = a.ResizingCollectie = a.ResizingDecks = false;
    } else {
        flag(m_traits.moving) = false;
    }
    clearResizeCursor();
}

void TToolWindow::mousePressEvent(QMouseEvent *e)
{
    surfaceMouseDown(e->button(), e->position().toPoint());
    // Accepted so the press is not passed on to a parent.
    e->accept();
}

void TToolWindow::mouseMoveEvent(QMouseEvent *e)
{
    surfaceMouseMove(e->buttons(), e->position().toPoint());
    e->accept();
}

void TToolWindow::mouseReleaseEvent(QMouseEvent *e)
{
    dragMouseUp();
    e->accept();
}

bool TToolWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    auto *w = static_cast<QWidget *>(watched);
    if (watched == m_title || watched == m_shadow) {
        // Converts to window coordinates, so the resize-zone test works as it does for surface
        // events.
        const QPoint pos = w->mapTo(this, me->position().toPoint());
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick)
            titleMouseDown(me->button());
        else if (t == QEvent::MouseMove)
            titleMouseMove(me->buttons(), pos);
        else
            dragMouseUp();
        // Every mouse event on the title labels is consumed.
        return true;
    }
    if (watched == m_minimize || watched == ImageSubMenu) {
        // A click: released over the picture it was pressed on.
        if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
            w->rect().contains(me->position().toPoint())) {
            if (watched == m_minimize)
                ReduceToIcon();
            else if (Form1)
                Form1->ShowWindowMenu(WindowDrag::screenMousePos());
        }
        // Presses and moves on the pictures are consumed too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- reducing, restoring, closing ----------------------------------------

void TToolWindow::ReduceToIcon()
{
    // With CB_UseDialog checked, the window is minimized through the window system; otherwise it
    // is hidden and its icon label stands in for it.
    if (FormPrefs && FormPrefs->CB_UseDialog->isChecked())
        showMinimized();
    else
        hide();
    if (QLabel *i = icon())
        i->show();
    flag(m_traits.visibleFlag) = false;
    if (m_traits.beepOnReduce)
        QApplication::beep();
}

void TToolWindow::RestoreFromIcon()
{
    // Clears a minimized state left by the dialog-mode path before showing.
    setWindowState(Qt::WindowNoState);
    show();
    if (QLabel *i = icon())
        i->hide();
    flag(m_traits.visibleFlag) = true;
    raiseWindow(this, true);
}

void TToolWindow::closeEvent(QCloseEvent *e)
{
    // While the program shuts down, windows close without a question.
    if (Form1 && Form1->isClosing()) {
        e->accept();
        return;
    }
    // Counts the other visible tool windows; this one is ignored because it is still visible while
    // closing.
    bool otherOpen = false;
    for (TToolWindow *w : all())
        if (w != this && w->isVisible())
            otherOpen = true;
    if (!otherOpen && Form1) {
        // Only an explicit YES quits: closing the question itself counts as NO.
        App().Answer = false;
        // App().Answer is read right after this call returns.
        Form1->ShowMeWarning(
            QStringLiteral("You are closing the last dialog.\rClosing the last dialog exits Hobbelrin's VellumTrove"),
            QStringLiteral("Are you sure you want to quit VELLUMTROVE?"), QStringLiteral("YES"),
            QStringLiteral("NO"), true, true);
        if (!App().Answer) {
            e->ignore();
            return;
        }
        e->accept();
        // A confirmed quit closes Form1 as well.
        Form1->close();
        return;
    }
    e->accept();
    // The icon label appears only when the traits ask for it.
    if (m_traits.iconAfterClose)
        if (QLabel *i = icon())
            i->show();
    flag(m_traits.visibleFlag) = false;
}

// ---- window modes ----------------------------------------------------------

void TToolWindow::setDialogStyle(bool dialog)
{
    const Qt::WindowFlags wanted =
        dialog ? Qt::WindowFlags(Qt::Window)
               : Qt::WindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // setWindowFlags hides the window, so it runs only when the flags really change, and the
    // window is shown again only if it had been shown.
    if (windowFlags() != wanted) {
        const bool wasShown = !isHidden();
        const QRect g = geometry();   // the inside area stays where it was
        setWindowFlags(wanted);       // hides the window
        setGeometry(g);
        if (wasShown)
            show();
    }
    if (dialog)
        setWindowState(Qt::WindowNoState);
    // In dialog mode the window manager's frame supplies its own minimize control.
    m_minimize->setVisible(!dialog);
}

void TToolWindow::keepFrameOnScreen()
{
    if (!isVisible() || isMinimized())
        return;
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QRect f = frameGeometry();
    // Clamps the frame into the available area. With a 1920 px wide area starting at 0 and a 400
    // px frame at left 1700, x becomes min(1700, 1520) = 1520.
    const int x = qMax(area.left(), qMin(f.left(), area.right() + 1 - f.width()));
    const int y = qMax(area.top(), qMin(f.top(), area.bottom() + 1 - f.height()));
    // move() positions the frame, so the frame's corner is what gets compared.
    if (x != f.left() || y != f.top())
        move(x, y);   // places the frame
}

void TToolWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A framed window (dialog mode) gets its title bar from the window
    // manager a moment after it shows, above the place the window had: keep
    // the whole frame on the screen as it comes, at every showing (the mode
    // switched on, a window opened again, restored from its icon).
    if (windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    // Checks run at several delays because the frame's arrival time varies. m_pendingFrameChecks
    // counts those not yet run.
    for (int ms : {0, 150, 500, 1500}) {
        ++m_pendingFrameChecks;
        QTimer::singleShot(ms, this, [this] {
            --m_pendingFrameChecks;
            // The mode may have switched back to frameless before a check fires.
            if (!windowFlags().testFlag(Qt::FramelessWindowHint))
                keepFrameOnScreen();
        });
    }
}

void TToolWindow::bringToFront()
{
    // Dialog mode drops the stay-on-top flag. Setting it hides the window, so it is shown again if
    // it had been shown.
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool wasShown = !isHidden();
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (wasShown)
            show();
    }
    // Raises without taking focus.
    if (isVisible())
        raiseWindow(this, false);
}
