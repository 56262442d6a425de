// What the two PL4 fuzz targets share: the input written as a file, and a reader that opened it
// loaded as a user would load it (every variable through the dialog's &All, the range as it
// opens), then refreshed by a second reader of the same file, as the stack's refresh does.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "common/FrameServices.h"
#include "fuzz/FuzzChecks.h"
#include "platform/CDialog.h"
#include "readers/CLoadListsDialog.h"
#include "readers/DataFile.h"
#include "readers/Pl4Reader.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace pl4_fuzz {

inline std::string WriteInput(const char* name, std::string_view bytes) {
    static const std::string folder = [] {
        // Memory-backed when the machine has it: the target writes its file on every input.
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/kelm-fuzz-pl4-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) ::abort();
        return std::string(made);
    }();
    const std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) ::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// open() gives a reader whose header read, or null.
template <class Reader>
void LoadAndRefresh(const char* dialogClass, const std::string& path, const std::function<std::unique_ptr<Reader>()>& open) {
    static const bool quiet = [] {
        SetTestFailureHandler([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    ScriptedEnvironment env;
    Stack stack;
    TestFrameServices frame;
    frame.stack = &stack;
    SetFrameServices(&frame);
    if (std::unique_ptr<Reader> reader = open()) {
        reader->SetPath(path);
        for (const Pl4Variable& v : reader->Variables()) (void)reader->FindVariable(v.name, v.outputClass);
        env.dialogs.Expect(dialogClass, [](ScriptedDialog& d) {
            d.Click(CLoadListsDialog::IDC_ALL);
            d.OK();
            if (!d.Ended()) d.Cancel();  // a range the file does not hold
        });
        reader->Load(&frame);
        AbortOnUnusedCapacity(stack);
        if (std::unique_ptr<Reader> again = open()) {
            again->SetPath(path);
            std::set<StackObject*> refreshed;
            again->Refresh(&stack, &refreshed);
            AbortOnUnusedCapacity(stack);
        }
    }
    stack.DeleteAll();
    SetFrameServices(nullptr);
}

}  // namespace pl4_fuzz
