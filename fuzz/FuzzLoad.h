// What the targets of readers share: a frame with a stack for one input, the test doubles quiet
// (an unanswered box answers OK; nothing here is a test to fail), the file opened as the factory
// opens it, and a load with every row of the reader's dialog chosen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/FrameServices.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzFiles.h"
#include "readers/DataFile.h"
#include "readers/LoadDialog.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

class FuzzFrame {
public:
    FuzzFrame() {
        static const bool quiet = [] {
            SetTestFailureHandler([](const std::string&) {});
            return true;
        }();
        (void)quiet;
        frame.stack = &stack;
        frame.iniPath = FuzzFolder() + "/KELM.INI";
        SetFrameServices(&frame);
    }
    ~FuzzFrame() {
        stack.DeleteAll();
        SetFrameServices(nullptr);
    }
    FuzzFrame(const FuzzFrame&) = delete;
    FuzzFrame& operator=(const FuzzFrame&) = delete;

    // Every row of the reader's dialog chosen, then what the load put on the stack checked.
    void LoadEveryRow(DataFile& reader, const char* dialogClass) {
        env.dialogs.Expect(dialogClass, [](ScriptedDialog& d) {
            d.Click(CLoadDialog::IDC_ALL);
            d.OK();
        });
        reader.Load(&frame);
        AbortOnUnusedCapacity(stack);
    }

    ScriptedEnvironment env;
    Stack stack;
    TestFrameServices frame;
};

// Validate, then ReadHeader on one stream, as the factory opens a file; the reader gets its path.
inline bool OpenLikeTheFactory(DataFile& reader, const std::string& path) {
    FilePtr file = OpenReadStream(path);
    if (!file || reader.Validate(file.get()) != 0 || !reader.ReadHeader(file.get())) return false;
    reader.SetPath(path);
    return true;
}

// The input as the reader's file, opened, then loaded with every row chosen.
template <class Reader>
void OpenAndLoadEveryRow(const std::string& fileName, const char* dialogClass, const std::uint8_t* data,
                         std::size_t size) {
    const std::string path = WriteFuzzFile(fileName, std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzFrame fuzz;
    Reader reader;
    if (OpenLikeTheFactory(reader, path)) fuzz.LoadEveryRow(reader, dialogClass);
}
