// The transient-output reader on files built from the layout: both header forms, the names, the
// range of a load and its time axis, the channels' places in a record, the load dialog, refresh,
// and the files whose counts cannot be true.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "readers/CLoadOstrelDialog.h"
#include "readers/OstrelDataFile.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/Pl4TestSupport.h"

using namespace pl4_test;
using record_fixtures::F64;
using record_fixtures::Le;

namespace {

// A file from its layout: the header (a 4-byte record count with format word 498, else 2 bytes),
// the names in fields of their widths, then the records.
struct OstrelFile {
    std::uint16_t formatWord = 498;
    double timeStep = 1e-4;
    std::int64_t recordCount = -1;  // written instead of the records' number, when set
    std::uint16_t lv = 8, li = 16;
    std::vector<std::string> titles = {"CASE 7", "LINE ENERGISATION", "", "", "RUN 3"};
    std::vector<std::string> voltages = {"BUS1"};
    std::vector<std::string> currents = {"BUS1  .BUS2"};
    std::vector<std::vector<double>> records;  // time, voltages, currents

    std::string Bytes() const {
        std::string out = Le<std::uint16_t>({formatWord}) + std::string(60, '\0') + F64({timeStep});
        const auto count = recordCount >= 0 ? std::uint64_t(recordCount) : records.size();
        out += formatWord == 498 ? Le<std::uint32_t>({std::uint32_t(count)}) : Le<std::uint16_t>({std::uint16_t(count)});
        out += Le<std::uint16_t>({std::uint16_t(voltages.size()), std::uint16_t(currents.size()), lv, li});
        out += std::string(16, '\0');
        for (std::size_t i = 0; i < 5; ++i) out += Field(i < titles.size() ? titles[i] : "", 80);
        for (const std::string& n : voltages) out += Field(n, lv);
        for (const std::string& n : currents) out += Field(n, li);
        for (const std::vector<double>& r : records)
            for (double v : r) out += F64({v});
        return out;
    }
    static std::string Field(std::string text, std::size_t width) {
        text.resize(width, '\0');
        return text;
    }
};

// n records at t = k * dt: voltage i holds 100 * (i + 1) + k, current j holds 1000 * (j + 1) + k.
OstrelFile Ramp(std::size_t n, double dt = 1e-4, std::size_t nv = 1, std::size_t ni = 1) {
    OstrelFile f;
    f.timeStep = dt;
    f.voltages.clear();
    f.currents.clear();
    for (std::size_t i = 0; i < nv; ++i) f.voltages.push_back("V" + std::to_string(i + 1));
    for (std::size_t j = 0; j < ni; ++j) f.currents.push_back("A" + std::to_string(j + 1) + ".B" + std::to_string(j + 1));
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<double> r{double(k) * dt};
        for (std::size_t i = 0; i < nv; ++i) r.push_back(100.0 * double(i + 1) + double(k));
        for (std::size_t j = 0; j < ni; ++j) r.push_back(1000.0 * double(j + 1) + double(k));
        f.records.push_back(r);
    }
    return f;
}

constexpr const char* kDialog = "CLoadOstrelDialog";

class OstrelTest : public Pl4Test {
protected:
    std::unique_ptr<OstrelDataFile> OpenFile(const std::string& path, int* error = nullptr, std::uint32_t group = 1005) {
        return OpenAs<OstrelDataFile>(path, group, 1, error);
    }
    std::unique_ptr<OstrelDataFile> OpenFile(const OstrelFile& f, const std::string& name = "run.oso") {
        return OpenFile(Write(name, f.Bytes()));
    }
    static std::vector<std::string> Texts(const std::vector<ATOM>& atoms) {
        std::vector<std::string> out;
        for (ATOM a : atoms) out.push_back(AtomGetName(a));
        return out;
    }
};

// Both header forms give the same channels, titles and records; the short form's names start at
// 496. Name fields are read at their width and cut at a NUL, so a full field runs into nothing.
TEST_F(OstrelTest, BothHeaderFormsGiveTheSameChannels) {
    OstrelFile f = Ramp(3);
    f.voltages = {"BUS1", "FULLNAME"};  // 8 characters: its field holds no NUL
    f.currents = {"BUS1  .BUS2"};
    for (auto& r : f.records) r.insert(r.begin() + 2, 7.0);
    OstrelFile shortForm = f;
    shortForm.formatWord = 496;
    struct Case {
        const char* what;
        const OstrelFile& file;
        std::int64_t dataStart;
    };
    for (const Case& c : {Case{"format word 498", f, 498 + 16 + 16}, Case{"format word 496", shortForm, 496 + 16 + 16}}) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.file.Bytes();
        auto r = OpenFile(Write(c.file.formatWord == 498 ? "long.oso" : "short.oso", bytes));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->FormatWord(), c.file.formatWord);
        EXPECT_EQ(bytes.substr(std::size_t(c.dataStart) - 32, 4), "BUS1");
        EXPECT_EQ(r->DataStart(), c.dataStart);
        EXPECT_EQ(r->RecordSize(), 8u + 8u * 3u);
        EXPECT_EQ(Texts(r->VoltageNames()), (std::vector<std::string>{"BUS1", "FULLNAME"}));
        EXPECT_EQ(Texts(r->CurrentNames()), std::vector<std::string>{"BUS1  .BUS2"});
        EXPECT_EQ(r->Title(1), "LINE ENERGISATION");
        EXPECT_EQ(r->range.recordCount, 3u);
        EXPECT_EQ(r->range.endRecord, 2u);
        EXPECT_DOUBLE_EQ(r->range.totalTime, 2e-4);
        EXPECT_EQ(r->FindNameAtom(r->CurrentNames()[0], OstrelDataFile::kCurrent), 3u);
        EXPECT_EQ(r->FindNameAtom(r->CurrentNames()[0], OstrelDataFile::kVoltage), 0u);
    }
    // A lightning-transients file is the same.
    auto nlt = OpenFile(Write("strike.nlt", f.Bytes()), nullptr, 2011);
    ASSERT_TRUE(nlt);
    EXPECT_EQ(nlt->VoltageCount(), 2);
}

TEST_F(OstrelTest, BranchNamesSplitAtBlanksAndFullStops) {
    struct Case {
        const char* text;
        const char* name1;
        const char* name2;
    };
    const Case cases[] = {
        {"BUS1  .BUS2", "BUS1", "BUS2"}, {"BUS1.BUS2", "BUS1", "BUS2"}, {"BUS1", "BUS1", ""},
        {" .BUS1 BUS2 BUS3", "BUS1", "BUS2"}, {"", "", ""}, {"GEN A", "GEN", "A"},
    };
    for (const Case& c : cases) {
        std::string a, b;
        SplitBranchName(std::string_view(c.text), a, b);
        EXPECT_EQ(a, c.name1) << c.text;
        EXPECT_EQ(b, c.name2) << c.text;
    }
}

// Every channel takes the value at its own place in the record, the items share one X, carry the
// five titles and their units, and are on the stack with their summaries after the sweep.
TEST_F(OstrelTest, ChannelsTakeTheirPlacesInTheRecord) {
    auto r = OpenFile(Ramp(4, 1e-4, 3, 2));
    ASSERT_TRUE(r);
    EXPECT_EQ(LoadAll(*r, kDialog), IDOK);
    ASSERT_EQ(stack.Count(), 5u);
    const struct {
        const char* name1;
        const char* name2;
        const char* name3;
        float first;
        std::uint16_t unit;
    } expected[] = {{"V1", "", "Voltage", 100, UNIT_VOLTS},   {"V2", "", "Voltage", 200, UNIT_VOLTS},
                    {"V3", "", "Voltage", 300, UNIT_VOLTS},   {"A1", "B1", "Current", 1000, UNIT_AMPS},
                    {"A2", "B2", "Current", 2000, UNIT_AMPS}};
    const PlotableStackObject* first = Item("V1");
    ASSERT_TRUE(first);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name1);
        const PlotableStackObject* item = Item(e.name1, e.name2);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetName3(), e.name3);
        EXPECT_EQ(item->GetName4(), "");
        EXPECT_EQ(item->GetKindTag(), "WAVE");
        EXPECT_EQ(item->GetFile(), "run");
        EXPECT_EQ(Y(item), (std::vector<float>{e.first, e.first + 1, e.first + 2, e.first + 3}));
        EXPECT_EQ(item->axes[1].unitId, e.unit);
        EXPECT_EQ(item->axes[0].unitId, UNIT_SECONDS);
        EXPECT_TRUE(item->x.SharesWith(first->x));
        ASSERT_TRUE(item->comments);
        EXPECT_EQ(item->comments->Count(), 5u);
        EXPECT_EQ(item->comments->GetName(4), "RUN 3");
        EXPECT_TRUE(item->GetSummaryData());
    }
    EXPECT_FLOAT_EQ(X(first).back(), 3e-4f);
}

// The range: the default 0..rc - 1 loads every record, an end of rc is taken and read as rc - 1,
// a range inside the file loads both its ends; the three refusals.
TEST_F(OstrelTest, RangesAndTheirMessages) {
    auto r = OpenFile(Ramp(1000));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->range.startRecord, 0u);
    EXPECT_EQ(r->range.endRecord, 999u);
    EXPECT_EQ(LoadAll(*r, kDialog), IDOK);
    EXPECT_EQ(Item("V1")->pointCount, 1000u);
    EXPECT_EQ(r->range.rangeSize, 1000u);

    struct Try {
        const char* start;
        const char* end;
        const char* message;  // null: accepted
        std::vector<float> first;
        std::uint32_t points;
    };
    const Try tries[] = {
        {"1001", "1002", CLoadListsDialog::kStartBeyondText, {}, 0},
        {"5", "5", CLoadListsDialog::kStartNotBeforeEndText, {}, 0},
        {"7", "3", CLoadListsDialog::kStartNotBeforeEndText, {}, 0},
        {"2", "1001", CLoadListsDialog::kEndBeyondText, {}, 0},
        {"990", "1000", nullptr, {1990, 1991}, 10},
        {"3", "7", nullptr, {1003, 1004}, 5},
    };
    for (const Try& t : tries) {
        SCOPED_TRACE(std::string(t.start) + ".." + t.end);
        stack.DeleteAll();
        env.dialogs.Expect(kDialog, [&](ScriptedDialog& d) {
            d.ClickRow(CLoadOstrelDialog::IDC_LIST_CURRENTS, 0);
            d.Type(CLoadListsDialog::IDC_START_RECORD, t.start);
            d.Type(CLoadListsDialog::IDC_END_RECORD, t.end);
            d.OK();
            if (t.message) {
                EXPECT_FALSE(d.Ended());
                ASSERT_FALSE(env.ui.messages.empty());
                EXPECT_EQ(env.ui.messages.back().text, t.message);
                EXPECT_EQ(env.ui.messages.back().style, unsigned(MB_OK | MB_ICONEXCLAMATION));
                d.Cancel();
            }
        });
        if (t.message) env.ui.QueueAnswer(IDOK);
        r->Load(&frame);
        const PlotableStackObject* item = Item("A1", "B1");
        if (!t.message) {
            ASSERT_TRUE(item);
            EXPECT_EQ(item->pointCount, t.points);
            EXPECT_EQ(Y(item)[0], t.first[0]);
            EXPECT_EQ(Y(item)[1], t.first[1]);
            EXPECT_EQ(r->range.rangeSize, t.points);
        } else {
            EXPECT_FALSE(item);
        }
    }
    EXPECT_EQ(r->range.endRecord, 7u);
}

// The X prefix by the run's total time, (rc - 1) x the header's step.
TEST_F(OstrelTest, TimeAxisByTheRunsLength) {
    const struct {
        double dt;
        const char* letter;
        float scale;
    } cases[] = {{0.5e-3 / 10, "u", 1e6f}, {50e-3 / 10, "m", 1000.0f}, {2.0 / 10, "", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        stack.DeleteAll();
        auto r = OpenFile(Ramp(11, c.dt));
        ASSERT_TRUE(r);
        EXPECT_EQ(LoadAll(*r, kDialog), IDOK);
        const PlotableStackObject* v = Item("V1");
        ASSERT_TRUE(v);
        EXPECT_EQ(v->axes[0].prefixLetter, c.letter);
        EXPECT_FLOAT_EQ(v->x->displayScale, c.scale);
        EXPECT_EQ(v->y->displayScale, 1.0f);
    }
}

// A time below the one before ends the sweep; the next dialog shows the step of the first two
// times read, and a sweep of fewer than two records leaves the step as it was.
TEST_F(OstrelTest, SweepsEndAtATimeFallingBackAndSetTheStep) {
    OstrelFile f = Ramp(6, 2e-3);
    f.records[4][0] = 1e-3;
    for (auto& r : f.records) r[0] += 1e-3;  // steps of 2 ms from 1 ms: the header says 2 ms too
    f.timeStep = 5e-3;                       // the header's step differs from the records'
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(LoadAll(*r, kDialog), IDOK);
    EXPECT_EQ(Item("V1")->pointCount, 4u);
    EXPECT_EQ(r->range.rangeSize, 4u);
    EXPECT_DOUBLE_EQ(r->range.timeStep, 2e-3);

    // The last record alone: an end of rc is read as rc - 1.
    stack.DeleteAll();
    env.dialogs.Expect(kDialog, [](ScriptedDialog& d) {
        d.ClickRow(CLoadOstrelDialog::IDC_LIST_CURRENTS, 0);
        d.Type(CLoadListsDialog::IDC_START_RECORD, "5");
        d.Type(CLoadListsDialog::IDC_END_RECORD, "6");
        d.OK();
    });
    EXPECT_EQ(r->Load(&frame), IDOK);
    EXPECT_EQ(Y(Item("A1", "B1")), std::vector<float>{1005.0f});
    EXPECT_DOUBLE_EQ(r->range.timeStep, 2e-3);
    env.dialogs.Expect(kDialog, [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_START_TIME), "0.01");
        d.Cancel();
    });
    r->Load(&frame);

    // A first time below 0 loads nothing, and the step stays.
    OstrelFile negative = Ramp(3);
    for (auto& rec : negative.records) rec[0] -= 1.0;
    stack.DeleteAll();
    auto n = OpenFile(negative, "negative.oso");
    ASSERT_TRUE(n);
    EXPECT_EQ(LoadAll(*n, kDialog), IDOK);
    ASSERT_TRUE(Item("V1"));
    EXPECT_EQ(Item("V1")->pointCount, 0u);
    EXPECT_DOUBLE_EQ(n->range.timeStep, 1e-4);
}

// Counts the file cannot hold: tables beyond the file do not open; a record count beyond the
// records is held to them before any item is sized from it.
TEST_F(OstrelTest, CountsTheFileCannotHold) {
    OstrelFile manyNames = Ramp(2);
    manyNames.voltages.resize(3);
    std::string namesCut = manyNames.Bytes();
    namesCut.resize(498 + 8 * 2);
    OstrelFile wideNames = Ramp(2);
    wideNames.lv = 65535;
    std::string wideCut = wideNames.Bytes().substr(0, 600);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"header cut", Ramp(2).Bytes().substr(0, 300)},
        {"format word only", Ramp(2).Bytes().substr(0, 2)},
        {"names beyond the file", namesCut},
        {"name fields beyond the file", wideCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int error = -1;
        EXPECT_EQ(OpenFile(Write("bad.oso", c.bytes), &error), nullptr);
        EXPECT_EQ(error, 3);
    }

    OstrelFile lying = Ramp(5);
    lying.recordCount = 4000000000;
    std::string bytes = lying.Bytes();
    bytes.resize(bytes.size() - 3);  // the last record cut short
    auto r = OpenFile(Write("lying.oso", bytes));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->HeaderRecordCount(), 4000000000u);
    EXPECT_EQ(r->range.recordCount, 4u);
    EXPECT_EQ(r->range.endRecord, 3u);
    EXPECT_EQ(LoadAll(*r, kDialog), IDOK);
    EXPECT_EQ(Item("V1")->pointCount, 4u);
    EXPECT_LE(Item("V1")->y->values.capacity(), 8u);
}

// A load whose file has gone adds nothing, says so and gives 0; a refresh after the run grew
// rereads the same items in place (a result sharing their X keeps its own), and with the file
// gone leaves them as they were, puts none in the set and gives 0.
TEST_F(OstrelTest, LoadAndRefreshWhenTheFileChanges) {
    const std::string path = Write("run.oso", Ramp(5).Bytes());
    auto r = OpenFile(path);
    ASSERT_TRUE(r);
    std::filesystem::rename(path, path + ".away");
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(LoadAll(*r, kDialog), 0);
    EXPECT_TRUE(stack.IsEmpty());
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, "Error reading file run.oso.");
    std::filesystem::rename(path + ".away", path);
    EXPECT_EQ(LoadAll(*r, kDialog), IDOK);
    const PlotableStackObject* v = Item("V1");
    const PlotableStackObject* a = Item("A1", "B1");
    ASSERT_TRUE(v && a);
    EXPECT_EQ(v->pointCount, 5u);

    auto derived = std::make_unique<WaveStackObject>();
    derived->SetIdentity("", "DERIVED", "copy", "", "", "", "WAVE");
    derived->CopyFrom(*v);
    derived->y = v->y;
    derived->UpdateRanges();
    const auto* kept = static_cast<const PlotableStackObject*>(derived.get());
    stack.AddItem(std::move(derived), true);

    Write("run.oso", Ramp(9).Bytes());
    auto again = OpenFile(path);  // as the stack's refresh makes it
    ASSERT_TRUE(again);
    std::set<StackObject*> refreshed;
    EXPECT_EQ(again->Refresh(&stack, &refreshed), 2);
    EXPECT_EQ(refreshed, (std::set<StackObject*>{const_cast<PlotableStackObject*>(v), const_cast<PlotableStackObject*>(a)}));
    EXPECT_EQ(Item("V1"), v);
    EXPECT_EQ(v->pointCount, 9u);
    EXPECT_EQ(Y(a).back(), 1008.0f);
    EXPECT_FLOAT_EQ(v->x->maximum, 8e-4f);
    EXPECT_TRUE(v->x.SharesWith(a->x));
    EXPECT_EQ(X(kept).size(), 5u);
    EXPECT_EQ(kept->pointCount, 5u);

    std::filesystem::remove(path);
    refreshed.clear();
    EXPECT_EQ(again->Refresh(&stack, &refreshed), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(v->pointCount, 9u);
    EXPECT_EQ(Y(v).back(), 108.0f);
}

// The dialog: the lists sorted, a grey row for a channel on the stack that beeps and stays off,
// All buttons that pass grey rows by, a refused OK that leaves no atoms behind, and the times
// beside the edits shown once as the dialog opens.
TEST_F(OstrelTest, TheDialog) {
    OstrelFile f = Ramp(21, 1e-3, 3, 2);
    f.voltages = {"bus2", "BUS1", "Bus3"};
    auto r = OpenFile(f);
    ASSERT_TRUE(r);
    env.dialogs.Expect(kDialog, [](ScriptedDialog& d) {
        d.ClickRow(CLoadOstrelDialog::IDC_LIST_VOLTAGES, 0);  // BUS1
        d.OK();
    });
    r->Load(&frame);
    ASSERT_TRUE(Item("BUS1"));
    const std::size_t atomsBefore = AtomTable::LiveCount();
    {
        CLoadOstrelDialog dialog(&frame, r.get());
        env.dialogs.Expect(kDialog, [&](ScriptedDialog& d) {
            CDialog& dlg = d.dialog();
            const int volts = CLoadOstrelDialog::IDC_LIST_VOLTAGES, amps = CLoadOstrelDialog::IDC_LIST_CURRENTS;
            EXPECT_EQ(dlg.GetWindowText(), "Load Ostrel Data");
            ASSERT_EQ(dlg.LbGetCount(volts), 3);
            EXPECT_EQ(dlg.LbGetText(volts, 0), "BUS1");
            EXPECT_EQ(dlg.LbGetText(volts, 1), "bus2");
            EXPECT_TRUE(dlg.LbIsGrey(volts, 0));
            EXPECT_FALSE(dlg.LbIsGrey(volts, 1));
            EXPECT_EQ(dlg.LbGetText(amps, 1), "A2.B2");

            d.ClickRow(volts, 0);
            EXPECT_EQ(env.ui.beeps.size(), 1u);
            EXPECT_TRUE(dlg.LbGetSelItems(volts).empty());
            // Extended selection: a plain click selects that row alone.
            d.ClickRow(volts, 1);
            d.ClickRow(volts, 2);
            EXPECT_EQ(dlg.LbGetSelItems(volts), std::vector<int>{2});
            d.ClickRow(volts, 1, ClickModifier::Control);
            EXPECT_EQ(dlg.LbGetSelItems(volts), (std::vector<int>{1, 2}));

            d.Click(CLoadOstrelDialog::IDC_NONE_VOLTAGES);
            EXPECT_TRUE(dlg.LbGetSelItems(volts).empty());
            d.Click(CLoadOstrelDialog::IDC_ALL_VOLTAGES);
            EXPECT_EQ(dlg.LbGetSelItems(volts), (std::vector<int>{1, 2}));
            d.Click(CLoadListsDialog::IDC_NONE);
            EXPECT_TRUE(dlg.LbGetSelItems(volts).empty());
            d.Click(CLoadListsDialog::IDC_ALL);
            EXPECT_EQ(dlg.LbGetSelItems(volts), (std::vector<int>{1, 2}));
            EXPECT_EQ(dlg.LbGetSelItems(amps), (std::vector<int>{0, 1}));
            d.Click(CLoadOstrelDialog::IDC_NONE_CURRENTS);
            EXPECT_TRUE(dlg.LbGetSelItems(amps).empty());
            d.ClickRow(amps, 1);

            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_TOTAL_TIME), "0.02");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_RECORD_COUNT), "21");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_START_TIME), "0");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_END_TIME), "0.02");
            d.Type(CLoadListsDialog::IDC_START_RECORD, "5");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_START_TIME), "0");

            d.Type(CLoadListsDialog::IDC_END_RECORD, "99");
            d.OK();
            EXPECT_FALSE(d.Ended());
            d.Type(CLoadListsDialog::IDC_END_RECORD, "9");
            d.OK();
            EXPECT_TRUE(d.Ended());
        });
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(Texts(dialog.ChosenVoltages()), (std::vector<std::string>{"bus2", "Bus3"}));
        EXPECT_EQ(Texts(dialog.ChosenCurrents()), std::vector<std::string>{"A2.B2"});
        EXPECT_EQ(r->range.startRecord, 5u);
        EXPECT_EQ(r->range.endRecord, 9u);
        EXPECT_EQ(r->range.rangeSize, 5u);
    }
    EXPECT_EQ(AtomTable::LiveCount(), atomsBefore);
}

// Stack names ignore case: a refresh of a sibling whose name differs only in case leaves this
// file's items alone.
TEST_F(OstrelTest, ARefreshLeavesTheItemsOfASiblingDifferingInCase) {
    auto r = OpenFile(Write("run.oso", Ramp(5).Bytes()));
    ASSERT_TRUE(r);
    EXPECT_EQ(LoadAll(*r, kDialog), IDOK);
    const PlotableStackObject* v = Item("V1");
    ASSERT_TRUE(v);
    auto sibling = OpenFile(Write("RUN.OSO", Ramp(9).Bytes()));
    ASSERT_TRUE(sibling);
    std::set<StackObject*> refreshed;
    EXPECT_EQ(sibling->Refresh(&stack, &refreshed), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(v->pointCount, 5u);
    EXPECT_EQ(r->Refresh(&stack, &refreshed), 2);
}

}  // namespace
