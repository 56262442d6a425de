// The Calvane reader on files built from the layout: the header and lists, each value at its
// point, SUM and RSS, the fundamental found and replaced, loading by name, the refresh, the load
// dialog under the scripted host, and files whose header cannot be true.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "readers/CLoadCalvaneDialog.h"
#include "readers/CalvaneDataFile.h"
#include "readers/DataFileFactory.h"
#include "res/StringIds.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Stack.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "tests/readers/CalvaneTestSupport.h"
#include "tests/readers/ReaderTestSupport.h"

using namespace calvane_test;

namespace {

using Dialog = CLoadCalvaneDialog;

class CalvaneTest : public FactoryReaderTest {
protected:
    void SetUp() override {
        FactoryReaderTest::SetUp();
        CalvaneDataFile::ResetCombinedCounterForTests();
        preferences = std::make_unique<Preferences>(frame.iniPath);
        frame.preferences = preferences.get();
    }

    // Through the factory, as File Open opens a ".cvo"; null with the error when it fails.
    std::unique_ptr<CalvaneDataFile> Open(const std::string& path, int* error = nullptr) {
        return OpenAs<CalvaneDataFile>(path, kGroupCalvane, 1, error);
    }
    std::unique_ptr<CalvaneDataFile> OpenFile(const CalvaneFile& f, const std::string& name = "case7.cvo") {
        return Open(Write(name, f.Bytes()));
    }
    // The item of the stack with these names.
    PlotableStackObject* Item(const std::string& name1, const std::string& name2, const std::string& name3) const {
        for (StackObject* item : stack.GetAllItems())
            if (item->GetName1() == name1 && item->GetName2() == name2 && item->GetName3() == name3)
                return dynamic_cast<PlotableStackObject*>(item);
        return nullptr;
    }
    static std::vector<float> Y(const PlotableStackObject* item) {
        return item ? std::vector<float>(item->YValues().begin(), item->YValues().end()) : std::vector<float>{};
    }
    static std::vector<float> Y2(const PlotableStackObject* item) {
        return item ? std::vector<float>(item->Y2Values().begin(), item->Y2Values().end()) : std::vector<float>{};
    }
    // The magnitudes of CalvaneFile::Expected for the element and group at every frequency.
    static std::vector<float> Magnitudes(const CalvaneFile& f, int group, int element, bool bus) {
        std::vector<float> out;
        for (std::size_t i = 0; i < f.frequencies.size(); ++i)
            out.push_back(float(std::abs(CalvaneFile::Expected(group, 0, element, int(i), bus))));
        return out;
    }
    // Loads through the dialog: the script picks the rows and the options.
    int LoadWith(CalvaneDataFile& r, std::function<void(ScriptedDialog&)> script) {
        env.dialogs.Expect("CLoadCalvaneDialog", [script](ScriptedDialog& d) {
            script(d);
            if (!d.Ended()) d.OK();
        });
        return r.Load(&frame);
    }

    std::unique_ptr<Preferences> preferences;
};

// The file's title lines, widths and lists; the value offsets; names found as atoms are.
TEST_F(CalvaneTest, HeaderListsAndOffsets) {
    CalvaneFile f;
    f.busWidth = 84;  // at their width, with no NUL in a field that is full
    f.buses = {std::string(84, 'B'), "bus2"};
    f.titles[2] = std::string(80, 'T');
    f.groups = {{"BASE", 2}, {"G2", 0}};
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    const CalvaneHeader& h = r->Header();
    EXPECT_EQ(h.frequencyCount, 3u);
    EXPECT_EQ(h.busCount, 2u);
    EXPECT_EQ(h.branchCount, 1u);
    EXPECT_EQ(h.fourthCount, 1u);
    EXPECT_EQ(h.groupCount, 2u);
    EXPECT_EQ(h.titles[0], "Case 7 harmonics");
    EXPECT_EQ(h.titles[2], std::string(80, 'T'));
    EXPECT_EQ(r->Frequencies(), (std::vector<double>{60, 180, 300}));
    EXPECT_EQ(r->Names(CalvaneDataFile::kBusList).GetName(0), std::string(84, 'B'));
    EXPECT_EQ(r->Names(CalvaneDataFile::kBranchList).GetName(0), "BUS1.BUS2");
    EXPECT_EQ(r->Names(CalvaneDataFile::kFourthList).GetName(0), "D0");
    EXPECT_EQ(r->Names(CalvaneDataFile::kGroupList).GetName(1), "G2");
    EXPECT_EQ(r->KindTag(), std::string("SPEC"));

    EXPECT_EQ(r->FindName("BUS2", CalvaneDataFile::kBusList), 2u);
    EXPECT_EQ(r->FindName("g2", CalvaneDataFile::kGroupList), 2u);
    EXPECT_EQ(r->FindName("BUS3", CalvaneDataFile::kBusList), 0u);
    EXPECT_EQ(r->FindNameAtom(r->Names(CalvaneDataFile::kBranchList).At(0), CalvaneDataFile::kBranchList), 1u);
    EXPECT_EQ(r->FindNameAtom(0, CalvaneDataFile::kBusList), 0u);

    // Group-major, then fourth-list entry, element, frequency.
    EXPECT_EQ(r->BusRecordOffset(2, 0, 1, 1) - r->BusRecordOffset(0, 0, 0, 0), 16u * ((1 * 2 + 1) * 3 + 2));
    EXPECT_EQ(r->BranchRecordOffset(1, 0, 1, 0) - r->BranchRecordOffset(0, 0, 0, 0), 16u * (1 * 3 + 1));
    EXPECT_EQ(r->Header().branchBlock - r->Header().busBlock, 16u * 2 * 2 * 3);
}

// Each (group, bus, frequency) value comes back at its point, with the item's names, units and
// per-unit bases; a branch's names are its two buses.
TEST_F(CalvaneTest, EachValueAtItsPoint) {
    CalvaneFile f;
    f.buses = {"BUS1", "BUS2", "BUS3"};
    f.branches = {"LINE1.BUS2", "LINE2"};
    f.groups = {{"BASE"}, {"G2"}, {"G3"}};
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    FilePtr file = OpenReadStream(r->GetPath());
    CalvaneLoadSettings individual;
    for (std::uint16_t s = 0; s < 3; ++s) {
        for (std::uint16_t b = 0; b < 3; ++b) {
            auto item = r->LoadItem(file.get(), b, true, std::span(&s, 1), 0, individual, 60.0);
            ASSERT_TRUE(item);
            EXPECT_EQ(Y(item.get()), Magnitudes(f, s, b, true)) << s << " " << b;
            EXPECT_EQ(Y2(item.get()), std::vector<float>(3, 0.0f));
            EXPECT_EQ(item->GetName3(), f.groups[s].name);
        }
        auto branch = r->LoadItem(file.get(), 0, false, std::span(&s, 1), 0, individual, 60.0);
        ASSERT_TRUE(branch);
        EXPECT_EQ(Y(branch.get()), Magnitudes(f, s, 0, false));
        EXPECT_EQ(Y2(branch.get()), std::vector<float>(3, float(std::numbers::pi / 2)));
    }
    const std::uint16_t base = 0;
    auto bus = r->LoadItem(file.get(), 1, true, std::span(&base, 1), 0, individual, 50.0);
    ASSERT_TRUE(bus);
    EXPECT_NE(dynamic_cast<SpectrumStackObject*>(bus.get()), nullptr);
    EXPECT_EQ(bus->GetPath(), r->GetPath());
    EXPECT_EQ(bus->GetFile(), "case7");
    EXPECT_EQ(bus->GetName1(), "BUS2");
    EXPECT_EQ(bus->GetName2(), "");
    EXPECT_EQ(bus->GetName4(), "");
    EXPECT_EQ(bus->GetKindTag(), "SPEC");
    ASSERT_TRUE(bus->comments);
    EXPECT_EQ(bus->comments->GetName(1), "Feeder A");
    EXPECT_EQ(std::vector<float>(bus->XValues().begin(), bus->XValues().end()), (std::vector<float>{60, 180, 300}));
    EXPECT_EQ(bus->axes[0].unitId, UNIT_HARMONIC);
    EXPECT_EQ(bus->axes[1].unitId, UNIT_VOLTS);
    EXPECT_EQ(bus->bases[0].perUnitize, 1u);
    EXPECT_EQ(bus->bases[0].base, 50.0);  // the base frequency given: harmonic numbers of it
    EXPECT_FLOAT_EQ(bus->x->displayScale, 1.0f / 50.0f);
    EXPECT_EQ(bus->bases[1].perUnitize, 0u);
    EXPECT_EQ(bus->bases[2].labelId, IDS_BASE_Y_AXIS_ANG);
    EXPECT_EQ(bus->y->minimum, 11.0f);
    EXPECT_EQ(bus->y->maximum, 13.0f);

    auto line2 = r->LoadItem(file.get(), 1, false, std::span(&base, 1), 0, individual, 60.0);
    ASSERT_TRUE(line2);
    EXPECT_EQ(line2->GetName1(), "LINE2");  // no full stop: no second name
    EXPECT_EQ(line2->GetName2(), "");
    EXPECT_EQ(line2->axes[1].unitId, UNIT_AMPS);
    const std::uint16_t beyond = 3;
    EXPECT_EQ(r->LoadItem(file.get(), 3, true, std::span(&base, 1), 0, individual, 60.0), nullptr);
    EXPECT_EQ(r->LoadItem(file.get(), 0, true, std::span(&beyond, 1), 0, individual, 60.0), nullptr);

    // A frequency scan makes scans.
    f.scanFlag = 1;
    auto scan = OpenFile(f, "sweep.cvo");
    ASSERT_TRUE(scan);
    FilePtr scanFile = OpenReadStream(scan->GetPath());
    auto item = scan->LoadItem(scanFile.get(), 0, true, std::span(&base, 1), 0, individual, 60.0);
    ASSERT_NE(dynamic_cast<ScanStackObject*>(item.get()), nullptr);
    EXPECT_EQ(item->GetKindTag(), "SCAN");
    EXPECT_EQ(Y(item.get()), Magnitudes(f, 0, 0, true));
}

// SUM is the complex sum and RSS the mean fundamental with the root of the summed squares
// elsewhere; the combined items are numbered by one counter for the process.
TEST_F(CalvaneTest, SumAndRootSumSquare) {
    CalvaneFile f;
    f.frequencies = {60, 180, 300};
    f.groups = {{"BASE"}, {"G2"}, {"G3"}};
    // Bus 0: group 0 is 1 at 60 Hz and 3 at 180 Hz; group 1 is 3j and 4; group 2 is nothing.
    f.value = [](int s, int, int e, int fi, bool bus) -> Value {
        if (!bus || e != 0 || s == 2) return {0.0, 0.0};
        const Value table[2][3] = {{{1, 0}, {3, 0}, {0, 2}}, {{0, 3}, {4, 0}, {0, -2}}};
        return table[s][fi];
    };
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    struct Case {
        const char* what;
        std::uint16_t mode;
        std::vector<std::uint16_t> groups;
        const char* name3;
        std::vector<float> y, y2;
    };
    const float atan3 = float(std::atan2(3.0, 1.0));
    const Case cases[] = {
        {"SUM of two", CalvaneDataFile::kLoadSum, {0, 1}, "SUM0", {float(std::sqrt(10.0)), 7, 0}, {atan3, 0, 0}},
        {"RSS of two", CalvaneDataFile::kLoadRss, {0, 1}, "RSS1", {2, 5, float(std::sqrt(8.0))}, {0, 0, 0}},
        // An empty group counts in the mean of the fundamental.
        {"RSS of three", CalvaneDataFile::kLoadRss, {0, 1, 2}, "RSS2", {float(4.0 / 3), 5, float(std::sqrt(8.0))},
         {0, 0, 0}},
        {"SUM of one", CalvaneDataFile::kLoadSum, {1}, "SUM3", {3, 4, 2}, {float(std::numbers::pi / 2), 0,
                                                                          float(-std::numbers::pi / 2)}},
    };
    FilePtr file = OpenReadStream(r->GetPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalvaneLoadSettings settings;
        settings.loadMode = c.mode;
        auto item = r->LoadItem(file.get(), 0, true, c.groups, 0, settings, 60.0);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetName3(), c.name3);
        const std::vector<float> y = Y(item.get()), y2 = Y2(item.get());
        ASSERT_EQ(y.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(y[i], c.y[i]) << i;
            EXPECT_FLOAT_EQ(y2[i], c.y2[i]) << i;
        }
    }

    // Through the dialog: one SUM item per chosen element over every chosen group, and the same
    // again is a new item, not a duplicate.
    for (int load = 0; load < 2; ++load) {
        LoadWith(*r, [](ScriptedDialog& d) {
            d.ClickRow(Dialog::IDC_BUS_LIST, 0);
            d.ClickRow(Dialog::IDC_BRANCH_LIST, 0);
            d.Click(Dialog::IDC_ALL_GROUPS);
            d.Click(Dialog::IDC_LOAD_SUM);
        });
    }
    ASSERT_EQ(stack.Count(), 4u);
    EXPECT_TRUE(Item("BUS1", "", "SUM4") && Item("BUS1", "BUS2", "SUM5") && Item("BUS1", "", "SUM6"));
    EXPECT_FLOAT_EQ(Y(Item("BUS1", "", "SUM4"))[1], 7.0f);
}

// The fundamental is the first frequency equal to f0, else the last within 0.1 % of it; replacing
// it writes the user's magnitude and angle there, and the user's frequency becomes the X base.
TEST_F(CalvaneTest, TheFundamentalFoundAndReplaced) {
    CalvaneFile f;
    f.frequencies = {59.95, 120, 180};
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FundamentalIndex(60.0), 0);
    f.frequencies = {59.9, 60.05, 60.02, 61};
    auto near = OpenFile(f, "near.cvo");
    ASSERT_TRUE(near);
    EXPECT_EQ(near->FundamentalIndex(60.0), 2);  // the last within 0.1 %; 59.9 is not
    EXPECT_EQ(near->FundamentalIndex(59.9), 0);  // exact
    EXPECT_EQ(near->FundamentalIndex(50.0), -1);

    // 59.95 Hz is the fundamental for the preferences' 60 Hz: RSS takes the mean there.
    CalvaneLoadSettings rss;
    rss.loadMode = CalvaneDataFile::kLoadRss;
    const std::vector<std::uint16_t> both = {0, 1};
    FilePtr file = OpenReadStream(r->GetPath());
    auto item = r->LoadItem(file.get(), 0, true, both, 0, rss, 60.0);
    ASSERT_TRUE(item);
    EXPECT_FLOAT_EQ(Y(item.get())[0], float((1.0 + 1001.0) / 2));
    EXPECT_FLOAT_EQ(Y(item.get())[1], float(std::hypot(2.0, 1002.0)));

    CalvaneLoadSettings replace;
    replace.fundamentalMode = CalvaneDataFile::kReplaceCalculated;
    replace.userMagnitude = 2.0;
    replace.userAngle = 90.0;
    replace.userFrequency = 120.0;
    const std::uint16_t g2 = 1;
    item = r->LoadItem(file.get(), 1, true, std::span(&g2, 1), 0, replace, 60.0);
    ASSERT_TRUE(item);
    EXPECT_EQ(Y(item.get()), (std::vector<float>{1011, 2, 1013}));
    EXPECT_FLOAT_EQ(Y2(item.get())[1], float(std::numbers::pi / 2));
    EXPECT_EQ(item->bases[0].base, 120.0);
    // A frequency the table does not hold replaces nothing.
    replace.userFrequency = 100.0;
    item = r->LoadItem(file.get(), 1, true, std::span(&g2, 1), 0, replace, 60.0);
    EXPECT_EQ(Y(item.get()), (std::vector<float>{1011, 1012, 1013}));
}

// The dialog: three sorted lists with the first source group chosen, the buttons, the options,
// the checks of a replaced fundamental in their order, and rows mapped back by their place.
TEST_F(CalvaneTest, TheLoadDialog) {
    CalvaneFile f;
    f.busWidth = 79;
    const std::string longName(70, 'Z');  // longer than a row's text once was
    f.buses = {"bus2", longName, "", "BUS1"};
    f.branches = {"b.c", "A.B"};
    f.groups = {{"G2"}, {"base"}, {"G1"}};
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    preferences->BaseFrequency = 50.0;
    const auto rows = [](CDialog& d, int list) {
        std::vector<std::string> out;
        for (int i = 0; i < d.LbGetCount(list); ++i) out.push_back(d.LbGetText(list, i));
        return out;
    };
    std::vector<std::string> texts;
    LoadWith(*r, [&](ScriptedDialog& d) {
        CDialog& dlg = d.dialog();
        EXPECT_EQ(dlg.GetWindowText(), "Load Calvane Data");
        EXPECT_EQ(rows(dlg, Dialog::IDC_BUS_LIST), (std::vector<std::string>{"BUS1", "bus2", longName}));
        EXPECT_EQ(rows(dlg, Dialog::IDC_BRANCH_LIST), (std::vector<std::string>{"A.B", "b.c"}));
        EXPECT_EQ(rows(dlg, Dialog::IDC_GROUP_LIST), (std::vector<std::string>{"base", "G1", "G2"}));
        EXPECT_EQ(dlg.LbGetSelItems(Dialog::IDC_GROUP_LIST), std::vector<int>{0});
        EXPECT_EQ(dlg.IsDlgButtonChecked(Dialog::IDC_LOAD_INDIVIDUAL), 1);
        EXPECT_EQ(dlg.IsDlgButtonChecked(Dialog::IDC_USE_CALCULATED), 1);
        texts = {d.Text(Dialog::IDC_MAGNITUDE), d.Text(Dialog::IDC_ANGLE), d.Text(Dialog::IDC_FREQUENCY)};

        d.Click(Dialog::IDC_ALL_BUSES);
        d.Click(CLoadListsDialog::IDC_ALL);
        EXPECT_EQ(dlg.LbGetSelCount(Dialog::IDC_GROUP_LIST), 3);
        d.Click(Dialog::IDC_BASE_GROUP);
        EXPECT_EQ(dlg.LbGetSelItems(Dialog::IDC_GROUP_LIST), std::vector<int>{0});
        d.Click(Dialog::IDC_ALL_GROUPS);
        d.Click(CLoadListsDialog::IDC_NONE);  // every list cleared, the first group chosen again
        EXPECT_EQ(dlg.LbGetSelCount(Dialog::IDC_BUS_LIST), 0);
        EXPECT_EQ(dlg.LbGetSelCount(Dialog::IDC_BRANCH_LIST), 0);
        EXPECT_EQ(dlg.LbGetSelItems(Dialog::IDC_GROUP_LIST), std::vector<int>{0});
        d.Click(Dialog::IDC_ALL_BRANCHES);
        d.Click(Dialog::IDC_NO_BRANCHES);
        EXPECT_EQ(dlg.LbGetSelCount(Dialog::IDC_BRANCH_LIST), 0);
        d.ClickRow(Dialog::IDC_BUS_LIST, 2);  // the long name
        d.ClickRow(Dialog::IDC_BRANCH_LIST, 0);
        d.ClickRow(Dialog::IDC_GROUP_LIST, 0);  // off: no group chosen
        d.ClickRow(Dialog::IDC_GROUP_LIST, 2);
        d.ClickRow(Dialog::IDC_GROUP_LIST, 1);
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "0", "50"}));
    // Group by group in list order, buses before branches.
    const std::vector<StackObject*> items = stack.GetAllItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->GetName1(), longName);
    EXPECT_EQ(items[0]->GetName3(), "G1");
    EXPECT_EQ(Y(dynamic_cast<PlotableStackObject*>(items[0])), Magnitudes(f, 2, 1, true));
    EXPECT_EQ(items[1]->GetName1(), "A");
    EXPECT_EQ(items[1]->GetName2(), "B");
    EXPECT_EQ(items[2]->GetName3(), "G2");
    EXPECT_EQ(items[3]->GetName3(), "G2");
    stack.DeleteAll();

    // No group chosen is the file's first; the replaced fundamental's checks come in order and
    // keep the dialog open.
    struct Check {
        const char* magnitude;
        const char* angle;
        const char* frequency;
        const char* text;
    };
    const Check checks[] = {
        {"0", "400", "0", Dialog::kMagnitudeText},
        {"1", "-360.5", "0", Dialog::kAngleText},
        {"1", "360", "-2", Dialog::kFrequencyText},
    };
    const std::size_t before = env.ui.messages.size();
    LoadWith(*r, [&](ScriptedDialog& d) {
        d.ClickRow(Dialog::IDC_BUS_LIST, 0);
        d.ClickRow(Dialog::IDC_GROUP_LIST, 0);
        d.Click(Dialog::IDC_REPLACE_CALCULATED);
        for (const Check& c : checks) {
            d.Type(Dialog::IDC_MAGNITUDE, c.magnitude);
            d.Type(Dialog::IDC_ANGLE, c.angle);
            d.Type(Dialog::IDC_FREQUENCY, c.frequency);
            env.ui.QueueAnswer(IDOK);
            d.OK();
            EXPECT_FALSE(d.Ended());
        }
        d.Type(Dialog::IDC_FREQUENCY, "180");
        d.Type(Dialog::IDC_ANGLE, "-90");
        d.Type(Dialog::IDC_MAGNITUDE, "5");
    });
    ASSERT_EQ(env.ui.messages.size(), before + 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(env.ui.messages[before + i].text, checks[i].text);
        EXPECT_EQ(env.ui.messages[before + i].caption, "Error");
        EXPECT_EQ(env.ui.messages[before + i].style & MB_ICONEXCLAMATION, unsigned(MB_ICONEXCLAMATION));
    }
    const PlotableStackObject* bus1 = Item("BUS1", "", "G2");
    ASSERT_TRUE(bus1);
    EXPECT_EQ(Y(bus1), (std::vector<float>{31, 5, 33}));  // 180 Hz replaced
    EXPECT_FLOAT_EQ(Y2(bus1)[1], float(-std::numbers::pi / 2));
    EXPECT_EQ(bus1->bases[0].base, 180.0);
    // A wrong magnitude does not matter while the calculated fundamental is used.
    LoadWith(*r, [](ScriptedDialog& d) {
        d.ClickRow(Dialog::IDC_BUS_LIST, 1);
        d.Type(Dialog::IDC_MAGNITUDE, "-1");
    });
    EXPECT_TRUE(Item("bus2", "", "base"));
    EXPECT_EQ(env.ui.messages.size(), before + 3);
}

// "type name [group]": a branch by its whole name, the first group for a missing or unknown one;
// anything not found loads nothing.
TEST_F(CalvaneTest, LoadNamed) {
    CalvaneFile f;
    f.buses = {"BUS1", "BUS2"};
    f.branches = {"BUS1.BUS2", "LINE1.BUS2"};
    f.groups = {{"BASE"}, {"G2"}};
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    struct Case {
        const char* names;
        const char* name1;  // "" when nothing loads
        const char* name2;
        const char* name3;
        int element;
        int group;
        bool bus;
    };
    const Case cases[] = {
        {"1 LINE1.BUS2", "LINE1", "BUS2", "BASE", 1, 0, false},
        {"0,bus2,\tg2\r\n", "BUS2", "", "G2", 1, 1, true},
        {"  0 BUS1 NOSUCH", "BUS1", "", "BASE", 0, 0, true},
        {"0 BUS3 G2", "", "", "", 0, 0, false},
        {"1 BUS2", "", "", "", 0, 0, false},  // a bus is not a branch
        {"2 BUS1", "", "", "", 0, 0, false},
        {"0", "", "", "", 0, 0, false},
        {"", "", "", "", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        stack.DeleteAll();
        EXPECT_EQ(r->LoadNamed(&frame, c.names), 0);
        if (!*c.name1) {
            EXPECT_TRUE(stack.IsEmpty());
            continue;
        }
        ASSERT_EQ(stack.Count(), 1u);
        const PlotableStackObject* item = Item(c.name1, c.name2, c.name3);
        ASSERT_TRUE(item);
        EXPECT_EQ(Y(item), Magnitudes(f, c.group, c.element, c.bus));
        EXPECT_EQ(item->axes[1].unitId, c.bus ? UNIT_VOLTS : UNIT_AMPS);
    }
    // The same quantity again is refused by the stack, which says so once.
    stack.DeleteAll();
    stack.ResetWarning();
    r->LoadNamed(&frame, "0 BUS1");
    env.ui.QueueAnswer(IDOK);
    r->LoadNamed(&frame, "0 BUS1 BASE");
    EXPECT_EQ(stack.Count(), 1u);
    EXPECT_EQ(env.ui.messages.size(), 1u);
    // A file gone since the open loads nothing, silently.
    std::filesystem::remove(r->GetPath());
    r->LoadNamed(&frame, "0 BUS2");
    EXPECT_EQ(stack.Count(), 1u);
    EXPECT_EQ(env.ui.messages.size(), 1u);
}

// The refresh rereads the individual items of the file in place, not the combined ones, and with
// the file gone changes nothing.
TEST_F(CalvaneTest, RefreshInPlace) {
    CalvaneFile f;
    f.groups = {{"BASE"}, {"G2"}};
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    LoadWith(*r, [](ScriptedDialog& d) {
        d.Click(CLoadListsDialog::IDC_ALL);
    });
    LoadWith(*r, [](ScriptedDialog& d) {
        d.ClickRow(Dialog::IDC_BUS_LIST, 0);
        d.Click(Dialog::IDC_ALL_GROUPS);
        d.Click(Dialog::IDC_LOAD_SUM);
    });
    ASSERT_EQ(stack.Count(), 7u);
    // Another file's item of the same bus and group.
    auto other = OpenFile(f, "other.cvo");
    other->LoadNamed(&frame, "0 BUS1 G2");
    ASSERT_EQ(stack.Count(), 8u);
    PlotableStackObject* bus2 = Item("BUS2", "", "G2");
    PlotableStackObject* branch = Item("BUS1", "BUS2", "BASE");
    PlotableStackObject* sum = Item("BUS1", "", "SUM0");
    ASSERT_TRUE(bus2 && branch && sum);
    const std::vector<float> sumBefore = Y(sum);

    // A new run: other values, four frequencies.
    f.frequencies = {60, 120, 180, 240};
    f.value = [](int s, int, int e, int fi, bool bus) { return Value(bus ? -1.0 : 1.0, 500.0 * s + 50.0 * e + fi); };
    Write("case7.cvo", f.Bytes());
    auto temporary = Open(r->GetPath());  // as the stack's refresh makes it
    ASSERT_TRUE(temporary);
    std::set<StackObject*> refreshed;
    EXPECT_EQ(temporary->Refresh(&stack, &refreshed), 6);
    EXPECT_EQ(refreshed.size(), 6u);
    EXPECT_TRUE(refreshed.count(bus2) && refreshed.count(branch) && !refreshed.count(sum));
    EXPECT_EQ(Item("BUS2", "", "G2"), bus2);
    EXPECT_EQ(bus2->pointCount, 4u);
    EXPECT_FLOAT_EQ(Y(bus2)[3], float(std::hypot(1.0, 553.0)));
    EXPECT_FLOAT_EQ(Y2(bus2)[0], float(std::atan2(550.0, -1.0)));
    EXPECT_EQ(branch->x->maximum, 240.0f);
    EXPECT_TRUE(branch->x->values.SharesWith(bus2->x->values));  // one X for the file
    EXPECT_EQ(Y(sum), sumBefore);
    for (StackObject* item : stack.GetAllItems()) {
        if (item->GetFile() == "other") {
            EXPECT_EQ(dynamic_cast<PlotableStackObject*>(item)->pointCount, 3u);
        }
    }

    std::filesystem::remove(r->GetPath());
    refreshed.clear();
    EXPECT_EQ(temporary->Refresh(&stack, &refreshed), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(bus2->pointCount, 4u);
    EXPECT_FLOAT_EQ(Y(bus2)[3], float(std::hypot(1.0, 553.0)));
    // A file cut short since its header was read leaves every item as it was too.
    Write("case7.cvo", f.Bytes().substr(0, f.Bytes().size() - 16));
    EXPECT_EQ(temporary->Refresh(&stack, &refreshed), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(bus2->pointCount, 4u);
}

// A load whose file is gone ends without a message and adds nothing; one cut short since the open
// says so and adds nothing either.
TEST_F(CalvaneTest, LoadsOfAFileThatChanged) {
    CalvaneFile f;
    const std::string bytes = f.Bytes();
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    std::filesystem::rename(r->GetPath(), r->GetPath() + ".away");
    EXPECT_EQ(LoadWith(*r, [](ScriptedDialog& d) { d.Click(CLoadListsDialog::IDC_ALL); }), 0);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(env.ui.messages.empty());

    Write("case7.cvo", bytes.substr(0, bytes.size() - 8));
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(LoadWith(*r, [](ScriptedDialog& d) { d.Click(CLoadListsDialog::IDC_ALL); }), 0);
    EXPECT_TRUE(stack.IsEmpty());
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, "Error reading file case7.cvo.");
    EXPECT_EQ(env.ui.messages[0].caption, "Quarnel");

    EXPECT_EQ(LoadWith(*r, [](ScriptedDialog& d) { d.Cancel(); }), IDCANCEL);
}

// Headers that cannot be true do not open (error 3); a fourth list of no entries is read as one.
TEST_F(CalvaneTest, HeadersThatCannotBeTrue) {
    struct Case {
        const char* what;
        std::function<void(CalvaneFile&)> change;
        std::function<std::string(std::string)> cut;
    };
    const auto keep = [](std::string b) { return b; };
    const Case cases[] = {
        {"a group's extra bytes run backwards", [](CalvaneFile& f) { f.groups[1].k = -3; }, keep},
        {"a group's extra bytes run past the end", [](CalvaneFile& f) { f.groups[1].k = 30000; f.groupUnit = 9; },
         [](std::string b) { return b.substr(0, 500); }},
        {"the bus block beyond the file", [](CalvaneFile& f) { f.busBlock = 100000; }, keep},
        {"the branch block cut short", [](CalvaneFile&) {}, [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"names beyond the file", [](CalvaneFile& f) { f.busWidth = 60000; }, [](std::string b) { return b.substr(0, 60000); }},
        {"a short header", [](CalvaneFile&) {}, [](std::string b) { return b.substr(0, 327); }},
        {"a frequency table cut", [](CalvaneFile&) {}, [](std::string b) { return b.substr(0, 340); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalvaneFile f;
        c.change(f);
        int error = 0;
        EXPECT_EQ(Open(Write("bad.cvo", c.cut(f.Bytes())), &error), nullptr);
        EXPECT_EQ(error, 3);
    }

    // No fourth-list entries: the values are laid out as for one, so each group has its own.
    CalvaneFile f;
    f.fourth.clear();
    auto r = OpenFile(f, "nd0.cvo");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Header().fourthCount, 0u);
    r->LoadNamed(&frame, "0 BUS2 G2");
    EXPECT_EQ(Y(Item("BUS2", "", "G2")), Magnitudes(f, 1, 1, true));
}

// Stack names ignore case: a refresh of a sibling whose name differs only in case leaves this
// file's items alone.
TEST_F(CalvaneTest, ARefreshLeavesTheItemsOfASiblingDifferingInCase) {
    CalvaneFile f;
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    LoadWith(*r, [](ScriptedDialog& d) {
        d.Click(CLoadListsDialog::IDC_ALL);
    });
    const std::size_t loaded = stack.Count();
    ASSERT_GT(loaded, 0u);
    f.frequencies = {60, 120, 180, 240};
    auto sibling = OpenFile(f, "CASE7.CVO");
    ASSERT_TRUE(sibling);
    std::set<StackObject*> refreshed;
    EXPECT_EQ(sibling->Refresh(&stack, &refreshed), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(r->Refresh(&stack, &refreshed), int(loaded));
}

}  // namespace
