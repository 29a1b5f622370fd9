#pragma once
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The progress window shown while the program starts and while settings are applied.
class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;
    QLabel *LabelSplash = nullptr;
    QLabel *LabelVersion = nullptr;
    // Shown while a download runs at start-up: ends that download.
    QPushButton *ButtonCancel = nullptr;
    void setCancelVisible(bool visible);
    // Sets the progress text and lets it be painted at once.
    void setProgress(const QString &text);
    // One step of a long run of quick steps (a set file read, a set listed):
    // the text is set and painted at most every 40 ms. With 800 sets,
    // painting the window for each step would cost more than the steps.
    void stepProgress(const QString &text);
    void centreOnScreen();

private:
    QElapsedTimer m_stepShown;
};
