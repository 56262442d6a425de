// KELM inside a running Qt application: the platform services installed, the desktop host, the
// application object. main() wraps it in the Qt application and its event loop.
#pragma once

#include <string>
#include <vector>

#include "app/CKelm32App.h"
#include "shell/QtAppHost.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"

class KelmRuntime {
public:
    KelmRuntime();
    ~KelmRuntime();
    KelmRuntime(const KelmRuntime&) = delete;
    KelmRuntime& operator=(const KelmRuntime&) = delete;

    // The start-up; false when the program is to end at once.
    bool Start(const std::vector<std::string>& args);
    int Stop();

    CKelm32App& App() { return app_; }
    QtAppHost& Host() { return host_; }

private:
    QtUi ui_;
    QtDialogHost dialogs_;
    QtAppHost host_;
    CKelm32App app_;
    bool started_ = false;
};

// The program: the Qt application, the C locale for numbers and dates, the start-up, the event
// loop. Its exit code.
int RunKelm(int argc, char** argv);
