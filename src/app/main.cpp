#include "app/appstate.h"
#include "app/form1.h"
#include "app/forms.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // "-version": the version text and nothing else, without a window (an
    // update server's maker and the update ask a program file this way).
    if (argc == 2 && std::strcmp(argv[1], "-version") == 0) {
        std::printf("%s\n", ProgramVersion.toUtf8().constData());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VellumTrove"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QString icon = QApplication::applicationDirPath() + QStringLiteral("/Images/vellumtrove.png");
    if (QFile::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
    CreateAllForms();
    Form1->show();
    const int rc = QApplication::exec();
    DestroyAllForms();
    return rc;
}
