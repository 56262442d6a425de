// What the reader tests share: a folder of the test's own, a stack and a frame under the scripted
// desktop, and readers opened through the factory as the program opens them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
        std::string pattern = (std::filesystem::temp_directory_path() / "kelm-reader-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        frame.stack = &stack;
        frame.iniPath = dir + "/KELM.INI";
        SetFrameServices(&frame);
    }
    void TearDown() override {
        stack.DeleteAll();
        SetFrameServices(nullptr);
        std::filesystem::remove_all(dir);
        AtomTable::ResetForTests();
    }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // Through the factory with the Open dialog's type, with its path as the frame gives it; null
    // when the factory gives no reader of the class.
    template <class Reader>
    std::unique_ptr<Reader> OpenAs(const std::string& path, std::uint32_t group, std::int32_t subType,
                                   int* error = nullptr) {
        int e = -1;
        std::unique_ptr<DataFile> reader = CreateDataFile(path, group, subType, nullptr, &e);
        if (error) *error = e;
        auto* typed = dynamic_cast<Reader*>(reader.get());
        if (!typed) return nullptr;
        reader.release();
        typed->SetPath(path);
        return std::unique_ptr<Reader>(typed);
    }

    ScriptedEnvironment env;
    std::string dir;
    TestFrameServices frame;
    Stack stack;
};
