// What the two PL4 fuzz targets share: a reader that opened its input file loaded as a user would
// load it (every variable through the dialog's &All, the range as it opens), then refreshed by a
// second reader of the same file, as the stack's refresh does.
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
