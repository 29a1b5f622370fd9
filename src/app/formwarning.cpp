/*
 * Builds the fixed-layout yes/no dialog and sizes it to its message. fitText grows the window by
 * however much the wrapped text exceeds the designed 40 px, capped by the screen, and the scroll
 * area takes the rest. showEvent runs fitText, centres the window and gives focus and Enter to the
 * first visible button. The button slots store the choice in App().Answer before closing, so the
 * caller reads it afterwards. The file-scope queue, auto answer and record list are shared by
 * every instance and let answerFromSeam answer without showing anything.
 */
#include "app/formwarning.h"

#include "app/appstate.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

namespace {
QList<std::optional<bool>> g_next;
bool g_auto = false;
std::optional<bool> g_autoAnswer;
QList<TFormWarning::Shown> g_shown;
} // namespace

TFormWarning::TFormWarning(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormWarning"));
    setWindowTitle(QStringLiteral("Vellum Trove"));
    // A close box only: no minimise or maximise buttons under a window manager.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(579, 125);
    setModal(true);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 0, 579, 48);
    Shape1->setStyleSheet(QStringLiteral("background: navy;"));
    ImageBackDrop = new QLabel(this);
    ImageBackDrop->setObjectName(QStringLiteral("ImageBackDrop"));
    ImageBackDrop->setGeometry(0, 0, 580, 48);
    ImageBackDrop->setScaledContents(true);
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setGeometry(4, 4, 571, 40);
    LabelInfo->setWordWrap(true);
    LabelInfo->setAlignment(Qt::AlignCenter);
    LabelInfo->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
    // The message sits in a frameless scroll area, so that a long text (a
    // list of files) is never cut off: the window grows to fit it, and
    // within the screen's height the text scrolls.
    ScrollWarning = new QScrollArea(this);
    ScrollWarning->setObjectName(QStringLiteral("ScrollWarning"));
    ScrollWarning->setFrameShape(QFrame::NoFrame);
    ScrollWarning->setFocusPolicy(Qt::NoFocus);
    ScrollWarning->setWidgetResizable(true);
    ScrollWarning->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollWarning->setGeometry(6, 56, 567, DesignedTextHeight);
    // Created without a parent: setWidget below makes the scroll area its owner, and
    // widgetResizable keeps the label at the viewport's width so it wraps there.
    LabelWarning = new QLabel;
    LabelWarning->setObjectName(QStringLiteral("LabelWarning"));
    LabelWarning->setWordWrap(true);
    LabelWarning->setAlignment(Qt::AlignCenter);
    ScrollWarning->setWidget(LabelWarning);
    ButtonYes = new QPushButton(QStringLiteral("YES"), this);
    ButtonYes->setObjectName(QStringLiteral("ButtonYes"));
    ButtonYes->setGeometry(416, 95, 75, 25);
    ButtonNo = new QPushButton(QStringLiteral("NO"), this);
    ButtonNo->setObjectName(QStringLiteral("ButtonNo"));
    ButtonNo->setGeometry(496, 95, 75, 25);
    ButtonYes->setDefault(true);
    ButtonYes->setFocus();
    connect(ButtonYes, &QPushButton::clicked, this, &TFormWarning::ButtonYesClick);
    connect(ButtonNo, &QPushButton::clicked, this, &TFormWarning::ButtonNoClick);
}

void TFormWarning::fitText()
{
    // Example: a text needing 100 px at width 567 gives a window 125 + 100 - 40 = 185 px high,
    // while a shorter text keeps the designed 125.
    int textHeight = qMax(DesignedTextHeight, LabelWarning->heightForWidth(DesignedWidth - 12));
    int height = DesignedHeight + textHeight - DesignedTextHeight;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        // Room for the frame a window manager adds.
        const int most = qMax(DesignedHeight, s->availableGeometry().height() - 64);
        if (height > most) {
            height = most;
            textHeight = height - DesignedHeight + DesignedTextHeight;
        }
    }
    setFixedSize(DesignedWidth, height);
    ScrollWarning->setGeometry(6, 56, DesignedWidth - 12, textHeight);
    // The buttons sit 30 px above the bottom, matching y 95 in the designed 125 px window.
    ButtonYes->move(416, height - 30);
    ButtonNo->move(496, height - 30);
}

void TFormWarning::showEvent(QShowEvent *e)
{
    // Sizing comes first because the centring below uses the final height.
    fitText();
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // The first visible button has the focus and takes Enter at every
    // showing, whatever was pressed the time before.
    QPushButton *first = ButtonYes->isHidden() ? ButtonNo : ButtonYes;
    QPushButton *other = first == ButtonYes ? ButtonNo : ButtonYes;
    other->setDefault(false);
    first->setDefault(true);
    first->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(e);
}

void TFormWarning::ButtonYesClick()
{
    App().Answer = true;
    accept();
}

void TFormWarning::ButtonNoClick()
{
    App().Answer = false;
    reject();
}

void TFormWarning::setNextAnswers(const QList<std::optional<bool>> &answers) { g_next = answers; }

void TFormWarning::setAutoAnswer(bool enabled, std::optional<bool> answer)
{
    g_auto = enabled;
    g_autoAnswer = answer;
}

QList<TFormWarning::Shown> &TFormWarning::shownMessages() { return g_shown; }

bool TFormWarning::answerFromSeam()
{
    if (g_next.isEmpty() && !g_auto)
        return false;
    // isHidden is used rather than isVisible because the window is never shown here, so every
    // button would count as invisible.
    Shown s{LabelInfo->text(), LabelWarning->text(), ButtonYes->text(), ButtonNo->text(),
            !ButtonYes->isHidden(), !ButtonNo->isHidden()};
    g_shown << s;
    // Queued answers come first, and the auto answer applies only once the queue is empty.
    // Example: with {true, nullopt} queued and auto off, the first message sets Answer to true,
    // the second leaves it unchanged, and the third returns false and is shown for real.
    const std::optional<bool> a = g_next.isEmpty() ? g_autoAnswer : g_next.takeFirst();
    if (a.has_value())
        App().Answer = *a;   // closing without a button leaves Answer as it was
    return true;
}
