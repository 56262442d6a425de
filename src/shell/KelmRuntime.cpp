#include "shell/KelmRuntime.h"

#include <QApplication>

#include <clocale>

#include "platform/CDialog.h"
#include "platform/Ui.h"
#include "shell/ShellSupport.h"

KelmRuntime::KelmRuntime() : app_(host_) {
    SetUi(&ui_);
    SetDialogHost(&dialogs_);
    host_.SetApplication(&app_);
}

KelmRuntime::~KelmRuntime() {
    Stop();
    host_.SetApplication(nullptr);
    SetDialogHost(nullptr);
    SetUi(nullptr);
}

bool KelmRuntime::Start(const std::vector<std::string>& args) {
    started_ = true;
    return app_.InitInstance(args);
}

int KelmRuntime::Stop() {
    if (!started_) return 0;
    started_ = false;
    return app_.ExitInstance();
}

int RunKelm(int argc, char** argv) {
    QApplication qt(argc, argv);
    // Qt took the user's locale; numbers and dates in files and fields are read and written in C's.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    QCoreApplication::setApplicationName(QStringLiteral("KELM"));
    QApplication::setWindowIcon(shell::ProgramIcon());

    // Qt has taken its own options out of argv.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    KelmRuntime runtime;
    if (!runtime.Start(args)) return 0;
    const int result = qt.exec();
    runtime.Stop();
    return result;
}
