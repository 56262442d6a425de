#include "platform/Ui.h"

#include <cstdio>
#include <cstdlib>

namespace {
Ui* g_ui = nullptr;
}

Ui& GetUi() {
    if (!g_ui) {
        // Every entry point installs its services first; reaching here is a programming error.
        std::fputs("KELM: no Ui services installed\n", stderr);
        std::abort();
    }
    return *g_ui;
}

void SetUi(Ui* ui) { g_ui = ui; }
