/*
 * A frameless, always-on-top splash window of fixed size, holding a background picture, a progress
 * line, a version label and a Cancel button that stays hidden until setCancelVisible shows it.
 * setProgress sets the text and calls ProcessMessages. stepProgress goes through setProgress but
 * drops any text that arrives within 40 ms of the last one shown, keeping that time in
 * m_stepShown.
 */
#include "app/formsplash.h"

#include "app/appstate.h"
#include "app/forms.h"
#include "update/download.h"

#include <QFile>
#include <QScreen>

TFormSplash::TFormSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(615, 232);
    setStyleSheet(QStringLiteral("TFormSplash { background: #15161a; border: 2px solid #3a3d46; }"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, 611, 228);
    Image1->setScaledContents(true);
    const QString pic = App().StartDir + QStringLiteral("/Images/splash.png");
    // Without the file the label stays empty and the dark stylesheet background shows through.
    if (QFile::exists(pic))
        Image1->setPixmap(QPixmap(pic));
    LabelSplash = new QLabel(QStringLiteral("Loading Vellum Trove ..."), this);
    LabelSplash->setObjectName(QStringLiteral("LabelSplash"));
    LabelSplash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelSplash->setStyleSheet(QStringLiteral("color: silver; font-weight: bold; background: transparent;"));
    // y = 232 - 4 - 20 = 208, so the 20 px line ends 4 px above the bottom edge, with 12 px
    // margins on each side.
    LabelSplash->setGeometry(12, 232 - 4 - 20, 615 - 24, 20);
    LabelVersion = new QLabel(QStringLiteral("Alpha version"), this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelVersion->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
    LabelVersion->move(40, 110);
    LabelVersion->resize(300, 18);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(12, 232 - 4 - 20 - 32, 90, 26);
    ButtonCancel->hide();
    connect(ButtonCancel, &QPushButton::clicked, this, [] { Download::cancel(); });
}

void TFormSplash::setCancelVisible(bool visible)
{
    ButtonCancel->setVisible(visible);
    ProcessMessages();
}

void TFormSplash::setProgress(const QString &text)
{
    LabelSplash->setText(text);
    ProcessMessages();
}

void TFormSplash::stepProgress(const QString &text)
{
    // The timer is invalid before the first call, so the first step always shows. With steps at 0,
    // 10 and 45 ms, the 10 ms text is dropped for good and the 45 ms one shows.
    if (m_stepShown.isValid() && m_stepShown.elapsed() < 40)
        return;
    m_stepShown.start();
    setProgress(text);
}

void TFormSplash::centreOnScreen()
{
    if (QScreen *s = screen()) {
        const QRect r = s->geometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}
