/*
 * Wraps the program's information boxes and file dialogs so they can be replaced. While recording
 * is on, information only adds its text to a list that recorded() exposes. A name set by
 * setNextFileName is returned once by the next open or save request, without a dialog. Otherwise
 * boxes and dialogs are parented to the active window and kept on top.
 */
#include "app/formmessages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace Messages {

namespace {
bool g_recording = false;
QStringList g_recorded;
std::optional<QString> g_nextFile;
std::optional<QString> takeNextFile()
{
    // Taking the value also clears it, so one set name answers only one request; setting an empty
    // optional cancels it.
    std::optional<QString> n = g_nextFile;
    g_nextFile.reset();
    return n;
}
} // namespace

void information(const QString &title, const QString &text)
{
    if (g_recording) {
        g_recorded << text;
        return;
    }
    QString shown = text;
    // Carriage returns are turned into newlines so that text built with them still breaks into
    // lines in the box.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Information, title, shown, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void setRecording(bool on) { g_recording = on; }
QStringList &recorded() { return g_recorded; }

namespace {
// The tool windows stay above the program's other windows; a file dialog
// must stay above them too, or it opens hidden behind them.
QString runFileDialog(QFileDialog::AcceptMode mode, const QString &caption, const QString &dir, const QString &filter)
{
    QFileDialog d(QApplication::activeWindow(), caption, dir, filter);
    d.setAcceptMode(mode);
    // An open dialog accepts only an existing file, while a save dialog accepts any name.
    d.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    d.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Cancelling, or accepting with nothing selected, gives an empty string, which callers get in
    // place of a path.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().first();
}
} // namespace

QString openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    if (auto n = takeNextFile())
        return *n;
    return runFileDialog(QFileDialog::AcceptOpen, caption, dir, filter);
}

QString saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    if (auto n = takeNextFile())
        return *n;
    return runFileDialog(QFileDialog::AcceptSave, caption, dir, filter);
}

void setNextFileName(const std::optional<QString> &name) { g_nextFile = name; }

} // namespace Messages
