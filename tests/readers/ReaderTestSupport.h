// What the tests of readers with a load dialog share: a frame with a stack, a folder of their
// own, files opened as the factory opens them, and the items' names.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "readers/FileTypeTable.h"
#include "readers/LoadDialog.h"
#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "tests/readers/ComtradeTestSupport.h"

namespace reader_test {

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        frame.stack = &stack;
        frame.iniPath = folder / "KELM.INI";
        SetFrameServices(&frame);
    }
    void TearDown() override {
        SetFrameServices(nullptr);
        LoadProgress::SetClockForTests(nullptr);
    }

    // The bytes as a file of the folder, opened as the factory opens it (Validate, then
    // ReadHeader on the same stream) and given its path; null when either fails.
    template <class Reader>
    std::unique_ptr<Reader> OpenAs(const std::string& name, const std::string& bytes) {
        const std::string path = folder.Write(name, bytes);
        auto reader = std::make_unique<Reader>();
        FilePtr file = OpenReadStream(path);
        if (!file || reader->Validate(file.get()) != 0 || !reader->ReadHeader(file.get())) return nullptr;
        reader->SetPath(path);
        return reader;
    }
    // "name1|name2|name3|name4|kind" of every item on the stack, in order.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (StackObject* item : stack.GetAllItems())
            out.push_back(item->GetName1() + "|" + item->GetName2() + "|" + item->GetName3() + "|" + item->GetName4() +
                          "|" + item->GetKindTag());
        return out;
    }
    // The stack's item at the index, as a plotted item; null past the end.
    PlotableStackObject* Item(std::size_t i) {
        const std::vector<StackObject*> all = stack.GetAllItems();
        return i < all.size() ? dynamic_cast<PlotableStackObject*>(all[i]) : nullptr;
    }
    static std::vector<float> Values(std::span<const float> v) { return {v.begin(), v.end()}; }
    template <class T>
    T& Item(std::size_t i) {
        auto* item = dynamic_cast<T*>(stack.GetAllItems().at(i));
        if (!item) throw std::runtime_error("item " + std::to_string(i) + " is of another kind");
        return *item;
    }
    struct ValidateCase {
        std::string name, bytes;
        int result;
    };
    // Validate of each case's file; then the factory on the type: Validate's 1 for the bad file,
    // the reader for the good one.
    template <class Reader>
    void ExpectValidate(const std::vector<ValidateCase>& cases, const std::string& bad, const std::string& good,
                        std::uint32_t group, std::int32_t subType) {
        for (const ValidateCase& c : cases) {
            SCOPED_TRACE(c.name);
            FilePtr file = OpenReadStream(folder.Write("validate", c.bytes));
            Reader reader;
            EXPECT_EQ(reader.Validate(file.get()), c.result);
        }
        FileTypeTable table;
        int error = -1;
        EXPECT_EQ(CreateDataFile(folder.Write("bad", bad), group, subType, &table, &error), nullptr);
        EXPECT_EQ(error, 1);
        auto reader = CreateDataFile(folder.Write("good", good), group, subType, &table, &error);
        EXPECT_EQ(error, 0);
        EXPECT_NE(dynamic_cast<Reader*>(reader.get()), nullptr);
    }
    static std::vector<std::string> Texts(const std::vector<ATOM>& atoms) {
        std::vector<std::string> out;
        for (ATOM a : atoms) out.push_back(AtomGetName(a));
        return out;
    }

    ScriptedEnvironment env;
    comtrade_test::TempFolder folder;
    TestFrameServices frame;
    Stack stack;
};

}  // namespace reader_test

// A folder made by mkdtemp, and readers opened through the factory with the Open dialog's type,
// as the frame opens them.
class FactoryReaderTest : public ::testing::Test {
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
