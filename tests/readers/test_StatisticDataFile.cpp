// The statistics reader on ".sos" files built from the layout: the variables by class and their
// names, the items a load makes (values, largest shots, switches), the name table's groups, the
// dialog's grey rows, and the headers that must not open.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "readers/CLoadStatisticDataDialog.h"
#include "readers/StatisticDataFile.h"
#include "stack/AxisDescriptor.h"
#include "tests/readers/SosFixtures.h"

using namespace sos_test;

namespace {

using D = CLoadStatisticDataDialog;

std::vector<std::string> Texts(const AtomList& names) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < names.Count(); ++i) out.push_back(names.GetName(i));
    return out;
}

std::vector<std::string> Rows(ScriptedDialog& d, int list) {
    std::vector<std::string> out;
    for (int r = 0; r < d.dialog().LbGetCount(list); ++r) out.push_back(d.dialog().LbGetText(list, r));
    return out;
}

std::vector<double> Times(const StatisticStackObject* item, std::uint32_t shot) {
    const auto t = item->SwitchTimes(shot);
    return std::vector<double>(t.begin(), t.end());
}

class StatisticTest : public SosTest {};

TEST_F(StatisticTest, ASmallFileListsAndLoadsEveryVariable) {
    const std::string bytes = SmallStudy().Sos();
    ASSERT_EQ(bytes.size(), 330u);
    int error = -1;
    auto reader = Open(Write("case.sos", bytes), &error);
    ASSERT_TRUE(reader);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(reader->Title(), "STAT FIXTURE RUN");
    EXPECT_EQ(reader->ShotCount(), 3u);
    EXPECT_EQ(Texts(reader->Names(StatisticDataFile::TYPE_1)), std::vector<std::string>{"BUS1"});
    EXPECT_EQ(Texts(reader->Names(StatisticDataFile::TYPE_8)), std::vector<std::string>{"(BUS1)(BUS2)"});
    // From node 1: the to-node alone.
    EXPECT_EQ(Texts(reader->Names(StatisticDataFile::TYPE_9)), std::vector<std::string>{"BUS2"});
    EXPECT_EQ(Texts(reader->SwitchNames()), std::vector<std::string>{"(BUS1)(BUS2)"});

    EXPECT_EQ(reader->FindName("bus2", 2), 1u);
    EXPECT_EQ(reader->FindName("BUS2", 0), 0u);
    EXPECT_EQ(reader->FindName("NOWHERE", 0), 0u);
    std::string first, second;
    EXPECT_EQ(reader->SplitVarName(StatisticDataFile::TYPE_8, 0, first, second), 1u);
    EXPECT_EQ(first + "|" + second, "BUS1|BUS2");
    EXPECT_EQ(reader->SplitVarName(StatisticDataFile::TYPE_9, 0, first, second), 2u);
    EXPECT_EQ(first + "|" + second, "BUS2|");
    EXPECT_EQ(reader->SplitVarName(StatisticDataFile::TYPE_9, 1, first, second), StatisticDataFile::kNoPosition);
    EXPECT_EQ(reader->CreateItem(4, 0, nullptr), nullptr);

    env.dialogs.Expect("CLoadStatisticDataDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().GetWindowText(), "Load EMTP Statistics");
        EXPECT_EQ(Rows(d, D::IDC_LIST_TYPE1), std::vector<std::string>{"BUS1"});
        EXPECT_EQ(Rows(d, D::IDC_LIST_TYPE8), std::vector<std::string>{"(BUS1)(BUS2)"});
        EXPECT_EQ(Rows(d, D::IDC_LIST_TYPE9), std::vector<std::string>{"BUS2"});
        d.Click(CLoadListsDialog::IDC_ALL);
        d.OK();
    });
    EXPECT_EQ(reader->Load(&frame), IDOK);
    ASSERT_EQ(stack.Count(), 3u);
    const std::vector<const StatisticStackObject*> items = Items();
    // Type 1, then Type 8, then Type 9.
    struct Expected {
        std::string name1, name2, name3;
        std::uint16_t unit;
        std::vector<double> values;
        std::vector<std::uint32_t> highest;
    };
    const Expected expected[] = {
        {"BUS1", "", "Type 1", UNIT_VOLTS, {1.0, -4.0, 2.0}, {1, 2, 0}},
        {"BUS1", "BUS2", "Type 8", UNIT_VOLTS, {-20.0, 50.0, 80.0}, {2, 1, 0}},
        {"BUS2", "", "Type 9", UNIT_AMPS, {300.0, 600.0, -900.0}, {2, 1, 0}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const StatisticStackObject* item = items[i];
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetName1(), expected[i].name1);
        EXPECT_EQ(item->GetName2(), expected[i].name2);
        EXPECT_EQ(item->GetName3(), expected[i].name3);
        EXPECT_EQ(item->GetName4(), "");
        EXPECT_EQ(item->GetFile(), "case");
        EXPECT_EQ(item->GetKindTag(), "STAT");
        EXPECT_EQ(item->kind, KIND_STAT);
        EXPECT_EQ(item->axes[0].unitId, expected[i].unit);
        EXPECT_EQ(Values(item), expected[i].values);
        EXPECT_EQ(std::vector<std::uint32_t>(item->highestShots, item->highestShots + 3), expected[i].highest);
        EXPECT_EQ(item->SwitchName(0), "(BUS1)(BUS2)");
        EXPECT_EQ(Times(item, 0), std::vector<double>{0.011});
        EXPECT_EQ(Times(item, 2), std::vector<double>{0.013});
        EXPECT_NE(item->GetSummaryData(), nullptr);
    }
    EXPECT_EQ(env.ui.waitCursorDepth, 0);
}

TEST_F(StatisticTest, TheLargestShotsComeFirstAndLaterShotsFillTheRanksLeft) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> values;
        std::vector<std::uint32_t> highest;
    };
    const Case cases[] = {
        {{3, -7, 7, 1}, {1, 2, 0}},  // the later 7 does not displace the earlier -7
        {{10, 5, 3}, {0, 1, 2}},     // a largest first shot leaves ranks 2 and 3 to the others
        {{4}, {0, 0, 0}},
        {{5, 9}, {1, 0, 0}},
        {{2, 2, 2, 2}, {0, 1, 2}},  // ties keep the earlier shot
        {{}, {0, 0, 0}},
        {{nan, 1, -3}, {2, 1, 0}},  // not a number ranks nowhere
    };
    for (const Case& c : cases) {
        std::uint32_t highest[3] = {9, 9, 9};
        StatisticDataFile::FindHighestShots(c.values, highest);
        EXPECT_EQ(std::vector<std::uint32_t>(highest, highest + 3), c.highest) << c.values.size();
    }
}

// K1 = 2, K2 = 1, K4 = 1, K5 = 1 (T = 5): with K3 = 0 the first of the two names of the third
// group replaces entry 3; with K3 = 1 the third group's one name goes to entry 4.
TEST_F(StatisticTest, TheNameTableFillsByItsGroups) {
    for (int k3 : {0, 1}) {
        SCOPED_TRACE(k3);
        Study s;
        s.k1 = 2;
        s.k2 = 1;
        s.k3 = k3;
        s.k4 = 1;
        s.k5 = 1;
        s.names = k3 == 0 ? std::vector<std::string>{"", "A1", "B1", "C1", "C2", "D1"}
                          : std::vector<std::string>{"", "A1", "B1", "C2", "D1"};
        s.nodes = {2, 3, 4, 5, 1};
        s.values = {{1, 2, 3, 4, 5}};
        auto reader = Open(Write("groups.sos", s.Sos()));
        ASSERT_TRUE(reader);
        const std::vector<std::string> expected = {"A1", k3 == 0 ? "C1" : "B1", "C2", "D1", ""};
        EXPECT_EQ(Texts(reader->Names(StatisticDataFile::TYPE_1)), expected);
    }
}

// F = 1: the K1 - 1 integers of the file are the node list; variables beyond it have no name.
TEST_F(StatisticTest, AnImplicitNodeListNamesTheVariablesItReaches) {
    for (std::int32_t n1 : {2, 5}) {
        SCOPED_TRACE(n1);
        stack.DeleteAll();
        Study s;
        s.flag = 1;
        s.k1 = 4;
        s.names = {"", "N2", "N3", "N4"};
        s.nodes = {4, 3, 2};
        s.n1 = n1;
        s.from = {3};
        s.to = {2};
        s.values = {{}, {}};
        for (int shot = 0; shot < 2; ++shot)
            for (int v = 0; v <= n1; ++v) s.values[shot].push_back(10.0 * shot + v);
        // The merger writes 2 to K1 into the list; this file keeps what the run gave.
        std::string bytes = s.Sos();
        const std::size_t list = 78 + 4 * 8;
        bytes.replace(list, 12, I32({4, 3, 2}));
        auto reader = Open(Write("implicit.sos", bytes));
        ASSERT_TRUE(reader);
        const std::vector<std::string> all = {"N4", "N3", "N2"};
        EXPECT_EQ(Texts(reader->Names(StatisticDataFile::TYPE_1)),
                  std::vector<std::string>(all.begin(), all.begin() + std::min<std::size_t>(3, std::size_t(n1))));
        EXPECT_EQ(Texts(reader->Names(StatisticDataFile::TYPE_8)), std::vector<std::string>{"(N3)(N2)"});
        ASSERT_EQ(LoadAll(*reader), IDOK);
        // The branch output stands after all N1 node voltages.
        EXPECT_EQ(Values(Item("N3", "N2")), (std::vector<double>{double(n1), 10.0 + n1}));
        EXPECT_EQ(Values(Item("N3")), (std::vector<double>{1.0, 11.0}));
    }
}

TEST_F(StatisticTest, WithoutSwitchesTheItemsCarryNoSwitchTimes) {
    Study s = SmallStudy();
    s.switches.clear();
    s.times.clear();
    auto reader = Open(Write("none.sos", s.Sos()));
    ASSERT_TRUE(reader);
    ASSERT_EQ(LoadAll(*reader), IDOK);
    ASSERT_EQ(stack.Count(), 3u);
    for (const StatisticStackObject* item : Items()) {
        EXPECT_EQ(item->SwitchCount(), 0u);
        EXPECT_TRUE(item->SwitchTimes(0).empty());
        EXPECT_EQ(item->ShotCount(), 3u);
    }
}

// Counts that describe no file, and node indexes outside the name table, say the file is corrupt;
// a file shorter than its counts fails as any unreadable file does. Nothing opens either way.
TEST_F(StatisticTest, HeadersThatDescribeNoFileDoNotOpen) {
    struct Case {
        const char* what;
        std::function<void(Study&)> change;
        bool corrupt;
        std::size_t cut = 0;  // bytes cut from the end
    };
    const Case cases[] = {
        {"K3 of 2", [](Study& s) { s.k3 = 2; }, true},
        {"K3 below 0", [](Study& s) { s.k3 = -1; }, true},
        {"K3 of 0 with no entry to replace",
         [](Study& s) {
             s.k3 = 0;
             s.k1 = 0;
             s.k4 = 3;
         },
         true},
        {"a negative count", [](Study& s) { s.k2 = -1; }, true},
        {"N9 above NB", [](Study& s) { s.n9 = 3; }, true},
        {"a shot word of INT_MIN", [](Study& s) { s.shotWord = INT_MIN; }, true},
        {"a node beyond the table", [](Study& s) { s.nodes = {4}; }, true},
        {"a from-node below 0", [](Study& s) { s.from = {-1, 1}; }, true},
        {"a to-node beyond the table", [](Study& s) { s.to = {3, 9}; }, true},
        {"a switch beyond the table", [](Study& s) { s.switches[0].from = 4; }, true},
        {"a byte short", [](Study&) {}, false, 1},
        {"a shot more than it holds", [](Study& s) { s.shotWord = 4; }, false},
        {"switches it does not hold", [](Study& s) { s.ns = 1000; }, false},
        {"branch outputs no file can hold", [](Study& s) { s.nb = INT_MAX; }, false},
        {"names no file can hold", [](Study& s) { s.k5 = INT_MAX; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Study s = SmallStudy();
        c.change(s);
        std::string bytes = s.Sos();
        bytes.resize(bytes.size() - c.cut);
        env.ui.messages.clear();
        if (c.corrupt) env.ui.QueueAnswer(IDOK);
        int error = -1;
        EXPECT_EQ(Open(Write("bad.sos", bytes), &error), nullptr);
        EXPECT_EQ(error, 3);
        ASSERT_EQ(env.ui.messages.size(), c.corrupt ? 1u : 0u);
        if (c.corrupt) {
            EXPECT_EQ(env.ui.messages[0].caption, "Corrupt Input File");
            EXPECT_EQ(env.ui.messages[0].text, "Can't complete this operation.");
            EXPECT_EQ(env.ui.messages[0].owner, nullptr);
        }
    }
}

// F = 1 with no shots: N1 sizes nothing, so a huge one opens with the names the list gives.
TEST_F(StatisticTest, AHugeNodeCountWithoutShotsSizesNothing) {
    Study s;
    s.flag = 1;
    s.k1 = 3;
    s.names = {"", "N2", "N3"};
    s.nodes = {2, 3};
    s.n1 = INT_MAX;
    auto reader = Open(Write("huge.sos", s.Sos()));
    ASSERT_TRUE(reader);
    EXPECT_EQ(Texts(reader->Names(StatisticDataFile::TYPE_1)), (std::vector<std::string>{"N2", "N3"}));
}

// A row on the stack is grey: a click on it beeps and leaves it unselected, but &All selects it and
// OK loads it again under the same stack name.
TEST_F(StatisticTest, AllLoadsAGreyRowAgain) {
    auto reader = Open(Write("case.sos", SmallStudy().Sos()));
    ASSERT_TRUE(reader);
    env.dialogs.Expect("CLoadStatisticDataDialog", [](ScriptedDialog& d) {
        d.ClickRow(D::IDC_LIST_TYPE1, 0);
        d.OK();
    });
    ASSERT_EQ(reader->Load(&frame), IDOK);
    ASSERT_EQ(stack.Count(), 1u);

    env.dialogs.Expect("CLoadStatisticDataDialog", [this](ScriptedDialog& d) {
        EXPECT_TRUE(d.dialog().LbIsGrey(D::IDC_LIST_TYPE1, 0));
        EXPECT_FALSE(d.dialog().LbIsGrey(D::IDC_LIST_TYPE8, 0));
        const std::size_t beeps = env.ui.beeps.size();
        d.ClickRow(D::IDC_LIST_TYPE1, 0);
        EXPECT_EQ(env.ui.beeps.size(), beeps + 1);
        EXPECT_EQ(d.dialog().LbGetSel(D::IDC_LIST_TYPE1, 0), 0);
        d.Click(D::IDC_ALL_TYPE1);
        EXPECT_EQ(d.dialog().LbGetSel(D::IDC_LIST_TYPE1, 0), 1);
        d.OK();
    });
    ASSERT_EQ(reader->Load(&frame), IDOK);
    const std::vector<const StatisticStackObject*> items = Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetName(false), items[1]->GetName(false));
    EXPECT_EQ(Values(items[1]), (std::vector<double>{1.0, -4.0, 2.0}));
}

// Each row loads its own variable, even where two variables have one name.
TEST_F(StatisticTest, RowsCarryTheirVariables) {
    Study s = SmallStudy();
    s.from = {2, 2, 1};
    s.to = {3, 3, 3};
    for (auto& shot : s.values) shot.insert(shot.begin() + 2, shot[1] * 10);
    auto reader = Open(Write("twice.sos", s.Sos()));
    ASSERT_TRUE(reader);
    env.dialogs.Expect("CLoadStatisticDataDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(Rows(d, D::IDC_LIST_TYPE8), (std::vector<std::string>{"(BUS1)(BUS2)", "(BUS1)(BUS2)"}));
        d.ClickRow(D::IDC_LIST_TYPE8, 1);
        d.OK();
    });
    ASSERT_EQ(reader->Load(&frame), IDOK);
    ASSERT_EQ(stack.Count(), 1u);
    EXPECT_EQ(Values(Items()[0]), (std::vector<double>{-200.0, 500.0, 800.0}));
}

// A file gone or cut since it was opened: the user is told and nothing is added; Cancel adds
// nothing either.
TEST_F(StatisticTest, ALoadThatCannotReadItsFileAddsNothing) {
    const std::string bytes = SmallStudy().Sos();
    for (bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed" : "cut");
        const std::string path = Write("case.sos", bytes);
        auto reader = Open(path);
        ASSERT_TRUE(reader);
        if (removed) std::filesystem::remove(path);
        else Write("case.sos", bytes.substr(0, 150));
        env.ui.messages.clear();
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(LoadAll(*reader), 0);
        EXPECT_EQ(stack.Count(), 0u);
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].text, "Error reading file case.sos.");
    }
    auto reader = Open(Write("case.sos", bytes));
    ASSERT_TRUE(reader);
    env.dialogs.Expect("CLoadStatisticDataDialog", [](ScriptedDialog& d) {
        d.Click(CLoadListsDialog::IDC_ALL);
        d.Cancel();
    });
    EXPECT_EQ(reader->Load(&frame), IDCANCEL);
    EXPECT_EQ(stack.Count(), 0u);
}

}  // namespace
