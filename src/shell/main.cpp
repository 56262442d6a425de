// KELM: the Qt application, the platform services installed, the main window.
#include <QApplication>

#include <clocale>

#include "platform/CDialog.h"
#include "platform/Ui.h"
#include "platform/WindowHost.h"
#include "shell/MainWindow.h"
#include "shell/MdiWindowHost.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt took the user's locale; numbers and dates in files and fields are read and written in C's.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    QCoreApplication::setApplicationName(QStringLiteral("KELM"));

    QtUi ui;
    SetUi(&ui);
    QtDialogHost dialogs;
    SetDialogHost(&dialogs);

    MainWindow window;
    MdiWindowHost windows(window.MdiArea());
    SetWindowHost(&windows);
    window.show();
    const int result = app.exec();

    SetWindowHost(nullptr);
    SetDialogHost(nullptr);
    SetUi(nullptr);
    return result;
}
