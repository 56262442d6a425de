// Table/Select's dialog under the scripted host: the preselected type by the stack's first item,
// the items each type lists from a stack of mixed kinds, and OK with and without a selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "stack/Stack.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "table/CTableSelectDialog.h"
#include "table/TableTypes.h"
#include "tests/table/TableTestSupport.h"

using namespace table_test;

namespace {

using D = CTableSelectDialog;
const std::string kNoneSelected =
    "Cannot perform the requested operation.  This operation requires at least one stack item.  There are "
    "currently no items selected.";

class TableSelectTest : public ::testing::Test {
protected:
    void SetUp() override { frame.stack = &stack; }
    void TearDown() override {
        stack.DeleteAll();
        StackObject::ResetNameMemoryForTests();
        AtomTable::ResetForTests();
    }
    StackObject* Add(const std::string& name, std::uint32_t kind, std::uint16_t yUnit = UNIT_VOLTS) {
        std::unique_ptr<StackObject> item;
        if (kind == KIND_STAT) {
            item = Statistic(name, {1}, {}, {}, 0, 0, 0);
        } else {
            auto plot = Plot(name, {1, 2}, {3, 4}, {}, kind);
            plot->axes[1].unitId = yUnit;
            item = std::move(plot);
        }
        StackObject* kept = nullptr;
        stack.AddItem(std::move(item), false, &kept);
        return kept;
    }
    // The first names of the listed items, sorted.
    static std::vector<std::string> Listed(ScriptedDialog& d) {
        std::vector<std::string> names;
        for (int i = 0; i < d.dialog().LbGetCount(D::IDC_STACK_LIST); ++i)
            names.push_back(reinterpret_cast<StackObject*>(d.dialog().LbGetItemData(D::IDC_STACK_LIST, i))->GetName1());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The type the dialog opens with, on the stack as it is.
    int Preselected() {
        int selected = -2;
        env.dialogs.Expect("CTableSelectDialog", [&](ScriptedDialog& d) {
            selected = d.dialog().CbGetCurSel(D::IDC_TABLE_TYPES);
            EXPECT_EQ(d.as<D>().tableType, std::uint32_t(TABLE_FIRST + selected));
            d.Cancel();
        });
        D dialog(&frame);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        return selected < 0 ? selected : int(TABLE_FIRST) + selected;
    }

    ScriptedEnvironment env;
    TestFrameServices frame;
    Stack stack;
};

// The first item in list order decides: a waveform opens the waveform summary, a spectrum the
// harmonic table, a trend the curve table, a statistics variable the statistics table; an empty
// stack, and a kind with no default, the first type.
TEST_F(TableSelectTest, PreselectsTheFirstItemsDefaultType) {
    EXPECT_EQ(Preselected(), 2200);
    const std::pair<std::uint32_t, int> cases[] = {
        {KIND_WAVE, 2201}, {KIND_SPEC, 2204}, {KIND_TRND, 2200}, {KIND_STAT, 2205}, {KIND_MGDR, 2202}, {0x5003, 2200}};
    for (auto [kind, type] : cases) {
        stack.DeleteAll();
        Add("first", kind);
        Add("second", KIND_STAT);
        EXPECT_EQ(Preselected(), type) << std::hex << kind;
    }
}

TEST_F(TableSelectTest, EachTypeListsTheKindsItMayShow) {
    Add("wave", KIND_WAVE);
    Add("spec", KIND_SPEC);
    Add("specI", KIND_SPEC, UNIT_AMPS);
    Add("scan", KIND_SCAN);
    Add("stat", KIND_STAT);
    Add("trend", KIND_TRND);
    Add("prob", KIND_PROB);
    Add("hist", KIND_HIST);
    Add("xy", KIND_XY);
    Add("mgdr", KIND_MGDR);
    Add("hst3", KIND_HST3);
    using Names = std::vector<std::string>;
    const Names expected[kTableTypeCount] = {
        {"hist", "prob", "scan", "spec", "specI", "trend", "wave", "xy"},
        {"wave"},
        {"hist", "mgdr", "prob", "trend", "wave", "xy"},
        {"hst3", "scan", "spec", "specI", "xy"},
        {"spec", "specI"},
        {"stat"},
        {"specI"},  // currents only
    };
    env.dialogs.Expect("CTableSelectDialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().CbGetCount(D::IDC_TABLE_TYPES), kTableTypeCount);
        EXPECT_EQ(d.dialog().CbGetLBText(D::IDC_TABLE_TYPES, 6), "IEEE 519 Current Limits");
        for (int t = 0; t < kTableTypeCount; ++t) {
            d.ClickRow(D::IDC_TABLE_TYPES, t);
            EXPECT_EQ(d.as<D>().tableType, std::uint32_t(TABLE_FIRST + t));
            EXPECT_EQ(Listed(d), expected[t]) << t;
        }
        d.Cancel();
    });
    D dialog(&frame);
    dialog.DoModal();
}

// OK with nothing selected says so and stays open; All takes every listed item in list order.
TEST_F(TableSelectTest, OkNeedsASelectedItem) {
    StackObject* b = Add("b", KIND_WAVE);
    StackObject* a = Add("a", KIND_WAVE);
    Add("t", KIND_TRND);
    env.ui.QueueAnswer(IDOK);
    env.dialogs.Expect("CTableSelectDialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetSelCount(D::IDC_STACK_LIST), 1);  // the first row
        d.Click(D::IDC_NONE);
        d.OK();
        EXPECT_FALSE(d.Ended());
        d.Click(D::IDC_HELP_BUTTON);
        d.Click(D::IDC_ALL);
        d.OK();
    });
    D dialog(&frame);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, "Quarnel");
    EXPECT_EQ(env.ui.messages[0].text, kNoneSelected);
    EXPECT_EQ(env.ui.messages[0].style & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(env.ui.helpContexts, std::vector<int>{59});
    EXPECT_EQ(dialog.tableType, 2201u);
    EXPECT_EQ(dialog.items, (std::vector<StackObject*>{a, b}));
    EXPECT_EQ(dialog.ItemCount(), 2u);
}

}  // namespace
