// What the reader tests share: a scripted desktop, a folder of their own, a stack behind a test
// frame, and the items the stack holds.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <vector>

#include "common/FrameServices.h"
#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "tests/readers/ComtradeTestSupport.h"

namespace reader_test {

class StackTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        frame.stack = &stack;
        frame.iniPath = folder / "KELM.INI";
        SetFrameServices(&frame);
    }
    void TearDown() override { SetFrameServices(nullptr); }

    // The stack's item at the index, as a plotted item; null past the end.
    PlotableStackObject* Item(std::size_t i) {
        const std::vector<StackObject*> all = stack.GetAllItems();
        return i < all.size() ? dynamic_cast<PlotableStackObject*>(all[i]) : nullptr;
    }
    static std::vector<float> Values(std::span<const float> v) { return {v.begin(), v.end()}; }

    ScriptedEnvironment env;
    comtrade_test::TempFolder folder;
    TestFrameServices frame;
    Stack stack;
};

}  // namespace reader_test
