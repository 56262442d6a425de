// The harmonic study output on files built from the layout: the tables, the place of every value,
// the items for each source or over several (SUM, RSS), spectra or scans, the load dialog, and
// the ".out" files of other programs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "readers/CLoadVHARMDialog.h"
#include "readers/VHARMDataFile.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"
#include "tests/common/RecordFixtures.h"
#include "tests/readers/ReaderTestSupport.h"

using record_fixtures::F32;
using record_fixtures::Le;

namespace {

// A file from its layout: the title and names as a length byte and the characters in fixed
// fields (a longer text keeps its length byte and is cut to the field), then the values from the
// data offset.
struct VharmFile {
    std::string title = "STUDY 4";
    std::vector<float> frequencies = {60, 180, 300};
    std::vector<std::string> nodes = {"BUS1", "BUS2"};
    std::vector<std::string> devices = {"BUS1.BUS2", "LOAD7"};
    std::vector<std::string> sources = {"S1", "S2", "S3"};
    std::size_t gap = 16;        // bytes between the names and the values
    std::int32_t sourceCount = -1;  // written instead of the sources' number, when set

    std::size_t NamesEnd() const {
        return 84 + 4 * frequencies.size() + 10 * nodes.size() + 12 * devices.size() + 10 * sources.size();
    }
    std::uint16_t DataOffset() const { return static_cast<std::uint16_t>(NamesEnd() + gap); }
    std::size_t Blocks() const { return std::max<std::size_t>(sources.size(), 1); }
    std::size_t Elements() const { return nodes.size() + devices.size(); }

    // Distinct for every source, element and frequency.
    static std::complex<double> Value(std::size_t s, std::size_t e, std::size_t f) {
        return {1.0 + 100.0 * double(s) + 10.0 * double(e) + double(f), double(s + 1)};
    }

    std::string Bytes() const {
        std::string out(13, '\0');
        out += Field(title, 61);
        const auto ns = sourceCount >= 0 ? std::uint16_t(sourceCount) : std::uint16_t(sources.size());
        out += Le<std::uint16_t>({DataOffset(), ns, std::uint16_t(frequencies.size()), std::uint16_t(nodes.size()),
                                  std::uint16_t(devices.size())});
        for (float f : frequencies) out += F32({f});
        for (const std::string& n : nodes) out += Field(n, 10);
        for (const std::string& n : devices) out += Field(n, 12);
        for (const std::string& n : sources) out += Field(n, 10);
        out += std::string(gap, '\x7f');
        for (std::size_t s = 0; s < Blocks(); ++s)
            for (std::size_t e = 0; e < Elements(); ++e)
                for (std::size_t f = 0; f < frequencies.size(); ++f) {
                    const std::complex<double> v = Value(s, e, f);
                    out += F32({float(v.real()), float(v.imag())});
                }
        return out;
    }
    static std::string Field(const std::string& text, std::size_t width) {
        std::string out(1, static_cast<char>(std::min<std::size_t>(text.size(), 255)));
        out += text.substr(0, width - 1);
        out.resize(width, ' ');
        return out;
    }
};

constexpr const char* kDialog = "CLoadVHARMDialog";
constexpr int kNodes = CLoadVHARMDialog::IDC_LIST_NODES;
constexpr int kDevices = CLoadVHARMDialog::IDC_LIST_DEVICES;
constexpr int kSources = CLoadVHARMDialog::IDC_LIST_SOURCES;

class VharmTest : public reader_test::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        VHARMDataFile::ResetCountersForTests();
    }
    // Through the factory, as the Open dialog's type opens it.
    std::unique_ptr<VHARMDataFile> Open(const std::string& bytes, int* error = nullptr) {
        const std::string path = folder.Write("study.out", bytes);
        int e = -1;
        std::unique_ptr<DataFile> reader = CreateDataFile(path, 1002, 1, nullptr, &e);
        if (error) *error = e;
        if (!dynamic_cast<VHARMDataFile*>(reader.get())) return nullptr;
        reader->SetPath(path);
        return std::unique_ptr<VHARMDataFile>(static_cast<VHARMDataFile*>(reader.release()));
    }
    // Chooses the rows (by list) with the mode radio and the harmonic-mode box, then OK.
    int LoadRows(VHARMDataFile& reader, std::vector<int> nodes, std::vector<int> devices, std::vector<int> sources,
                 int modeRadio = CLoadVHARMDialog::IDC_LOAD_INDIVIDUAL, bool harmonic = false) {
        env.dialogs.Expect(kDialog, [=](ScriptedDialog& d) {
            d.SelectRows(kNodes, nodes);
            d.SelectRows(kDevices, devices);
            d.SelectRows(kSources, sources);
            d.Click(modeRadio);
            if (harmonic) d.Click(CLoadVHARMDialog::IDC_HARMONIC_MODE);
            d.OK();
        });
        return reader.Load(&frame);
    }
    // Magnitude and phase of each frequency's value, as the items hold them.
    static void ExpectPoints(const PlotableStackObject& item, const std::vector<std::complex<double>>& values) {
        ASSERT_EQ(item.pointCount, values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_FLOAT_EQ(item.YValues()[i], float(std::abs(values[i]))) << "point " << i;
            EXPECT_FLOAT_EQ(item.Y2Values()[i], float(std::arg(values[i]))) << "point " << i;
        }
    }
    static std::vector<std::complex<double>> Expected(std::size_t s, std::size_t e) {
        std::vector<std::complex<double>> out;
        for (std::size_t f = 0; f < 3; ++f) out.push_back(VharmFile::Value(s, e, f));
        return out;
    }
};

// The tables as read, and one item per chosen element and source, in the order sources, then
// nodes, then devices: each reads its own values at data offset + 8 x NF x (s x (NN + ND) + e).
TEST_F(VharmTest, EveryItemReadsItsOwnValues) {
    VharmFile f;
    auto r = Open(f.Bytes());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Title(), "STUDY 4");
    EXPECT_EQ(r->Frequencies(), (std::vector<float>{60, 180, 300}));
    EXPECT_EQ(Texts(r->Names(VHARMDataFile::kDevices)), (std::vector<std::string>{"BUS1.BUS2", "LOAD7"}));
    EXPECT_EQ(Texts(r->Names(VHARMDataFile::kSources)), (std::vector<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(r->DataOffset(), f.NamesEnd() + 16);

    EXPECT_EQ(LoadRows(*r, {0, 1}, {0, 1}, {1, 2}), IDOK);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BUS1|||S2|SCAN", "BUS2|||S2|SCAN", "BUS1|BUS2||S2|SCAN",
                                                 "LOAD7|||S2|SCAN", "BUS1|||S3|SCAN", "BUS2|||S3|SCAN",
                                                 "BUS1|BUS2||S3|SCAN", "LOAD7|||S3|SCAN"}));
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::size_t source = 1 + i / 4, element = i % 4;
        PlotableStackObject& item = *Item(i);
        EXPECT_TRUE(dynamic_cast<ScanStackObject*>(&item));
        EXPECT_EQ(item.GetFile(), "study");
        EXPECT_EQ(Values(item.XValues()), (std::vector<float>{60, 180, 300}));
        ExpectPoints(item, Expected(source, element));
        EXPECT_EQ(item.axes[0].unitId, UNIT_HERTZ);
        EXPECT_EQ(item.axes[1].unitId, element < 2 ? UNIT_VOLTS : UNIT_AMPS);
        EXPECT_EQ(item.bases[0].perUnitize, 0u);
        ASSERT_TRUE(item.comments);
        EXPECT_EQ(item.comments->GetName(0), "STUDY 4");
        EXPECT_TRUE(item.GetSummaryData());
    }
}

// SUM and RSS items over the chosen sources, numbered by counters of their own; spectra with the
// harmonic-mode box checked.
TEST_F(VharmTest, SumAndRssOverTheSources) {
    auto r = Open(VharmFile().Bytes());
    ASSERT_TRUE(r);
    EXPECT_EQ(LoadRows(*r, {0}, {}, {0, 2}, CLoadVHARMDialog::IDC_LOAD_SUM, true), IDOK);
    EXPECT_EQ(LoadRows(*r, {}, {1}, {0, 2}, CLoadVHARMDialog::IDC_LOAD_SUM, true), IDOK);
    EXPECT_EQ(LoadRows(*r, {0}, {}, {0, 1, 2}, CLoadVHARMDialog::IDC_LOAD_RSS), IDOK);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BUS1||SUM|0|SPEC", "LOAD7||SUM|1|SPEC", "BUS1||RSS|0|SCAN"}));
    EXPECT_TRUE(dynamic_cast<SpectrumStackObject*>(Item(0)));

    std::vector<std::complex<double>> sum;
    for (std::size_t f = 0; f < 3; ++f) sum.push_back(VharmFile::Value(0, 0, f) + VharmFile::Value(2, 0, f));
    ExpectPoints(*Item(0), sum);
    const PlotableStackObject& rss = *Item(2);
    for (std::size_t f = 0; f < 3; ++f) {
        double squares = 0;
        for (std::size_t s = 0; s < 3; ++s) squares += std::norm(VharmFile::Value(s, 0, f));
        EXPECT_FLOAT_EQ(rss.YValues()[f], float(std::sqrt(squares)));
        EXPECT_EQ(rss.Y2Values()[f], 0.0f);
    }
}

// A file without sources has the one source "Default", whose values are the first block.
TEST_F(VharmTest, NoSourcesIsOneNamedDefault) {
    VharmFile f;
    f.sources.clear();
    auto r = Open(f.Bytes());
    ASSERT_TRUE(r);
    EXPECT_EQ(Texts(r->Names(VHARMDataFile::kSources)), std::vector<std::string>{"Default"});
    env.dialogs.Expect(kDialog, [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetSelItems(kSources), std::vector<int>{0});
        d.SelectRows(kDevices, {1});
        d.OK();
    });
    EXPECT_EQ(r->Load(&frame), IDOK);
    EXPECT_EQ(Names(), std::vector<std::string>{"LOAD7|||Default|SCAN"});
    ExpectPoints(*Item(0), Expected(0, 3));
}

// Files whose tables or values the file cannot hold are not taken for this output: a text file
// named ".out" among them. A title or name longer than its field is cut to it.
TEST_F(VharmTest, WhatTheFileCannotHoldIsRefused) {
    VharmFile f;
    const std::string good = f.Bytes();
    VharmFile moreSources = f;
    moreSources.sourceCount = 4;
    VharmFile noneButValues = f;
    noneButValues.sources.clear();
    noneButValues.sourceCount = 0;
    std::string manyNodes = good;
    manyNodes[80] = '\xff';
    manyNodes[81] = '\xff';
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "EMTDC run of 12-Mar\r\n  time  V1  V2\r\n  0.0  1.0  2.0\r\n"},
        {"header cut", good.substr(0, 83)},
        {"names cut", good.substr(0, f.NamesEnd() - 1)},
        {"values cut", good.substr(0, good.size() - 1)},
        {"a source more than the values", moreSources.Bytes()},
        {"nodes beyond the file", manyNodes},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int error = -1;
        EXPECT_EQ(Open(c.bytes, &error), nullptr);
        EXPECT_EQ(error, 3);
    }
    EXPECT_TRUE(Open(noneButValues.Bytes()));

    VharmFile longNames = f;
    longNames.title = std::string(59, 'T') + "XYZ";
    longNames.nodes = {"ABCDEFGHIJKL", "BUS2"};
    longNames.devices = {"FROMNODE.TONODE", "LOAD7"};
    longNames.sources = {"SOURCE1234", "S2", "S3"};
    auto r = Open(longNames.Bytes());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Title(), std::string(59, 'T') + "X");
    EXPECT_EQ(Texts(r->Names(VHARMDataFile::kNodes)), (std::vector<std::string>{"ABCDEFGHI", "BUS2"}));
    EXPECT_EQ(Texts(r->Names(VHARMDataFile::kDevices)), (std::vector<std::string>{"FROMNODE.TO", "LOAD7"}));
    EXPECT_EQ(Texts(r->Names(VHARMDataFile::kSources)), (std::vector<std::string>{"SOURCE123", "S2", "S3"}));
}

// The dialog: lists sorted without regard to case, the first source row chosen, rows that toggle,
// All and None; OK without a source takes the first row, and each row stands for its own entry
// even when two read alike. The fundamental's controls are collected.
TEST_F(VharmTest, TheDialog) {
    VharmFile f;
    f.nodes = {"bus2", "BUS1"};
    f.sources = {"s2", "S1", "s2"};
    auto r = Open(f.Bytes());
    ASSERT_TRUE(r);
    CLoadVHARMDialog dialog(&frame, r.get());
    env.dialogs.Expect(kDialog, [&](ScriptedDialog& d) {
        CDialog& dlg = d.dialog();
        EXPECT_EQ(dlg.GetWindowText(), "Load V-HARM Data");
        EXPECT_EQ(dlg.LbGetText(kNodes, 0), "BUS1");
        EXPECT_EQ(dlg.LbGetText(kNodes, 1), "bus2");
        EXPECT_EQ(dlg.LbGetText(kSources, 0), "S1");
        EXPECT_EQ(dlg.LbGetSelItems(kSources), std::vector<int>{0});
        EXPECT_EQ(dlg.IsDlgButtonChecked(CLoadVHARMDialog::IDC_LOAD_INDIVIDUAL), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(CLoadVHARMDialog::IDC_FUNDAMENTAL_CALCULATED), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(CLoadVHARMDialog::IDC_HARMONIC_MODE), BST_UNCHECKED);
        EXPECT_EQ(d.Text(CLoadVHARMDialog::IDC_MAGNITUDE), "");

        d.ClickRow(kNodes, 0);
        d.ClickRow(kNodes, 1);
        EXPECT_EQ(dlg.LbGetSelItems(kNodes), (std::vector<int>{0, 1}));
        d.ClickRow(kNodes, 0);
        EXPECT_EQ(dlg.LbGetSelItems(kNodes), std::vector<int>{1});
        d.Click(CLoadVHARMDialog::IDC_ALL_DEVICES);
        EXPECT_EQ(dlg.LbGetSelItems(kDevices), (std::vector<int>{0, 1}));
        d.Click(CLoadVHARMDialog::IDC_NONE_SOURCES);
        EXPECT_TRUE(dlg.LbGetSelItems(kSources).empty());
        d.Click(CLoadListsDialog::IDC_ALL);
        EXPECT_EQ(dlg.LbGetSelItems(kNodes), (std::vector<int>{0, 1}));
        EXPECT_EQ(dlg.LbGetSelItems(kSources), (std::vector<int>{0, 1, 2}));
        d.Click(CLoadListsDialog::IDC_NONE);
        EXPECT_TRUE(dlg.LbGetSelItems(kDevices).empty());

        d.ClickRow(kNodes, 1);
        d.Click(CLoadVHARMDialog::IDC_LOAD_RSS);
        d.Click(CLoadVHARMDialog::IDC_HARMONIC_MODE);
        d.Click(CLoadVHARMDialog::IDC_FUNDAMENTAL_SPECIFY);
        d.Type(CLoadVHARMDialog::IDC_MAGNITUDE, "1.5");
        d.Type(CLoadVHARMDialog::IDC_ANGLE, "-30");
        d.Type(CLoadVHARMDialog::IDC_FREQUENCY, "60");
        d.OK();
        EXPECT_EQ(dlg.LbGetSelItems(kSources), std::vector<int>{0});
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.ChosenNodes(), std::vector<std::uint16_t>{0});  // bus2
    EXPECT_TRUE(dialog.ChosenDevices().empty());
    EXPECT_EQ(dialog.ChosenSources(), std::vector<std::uint16_t>{1});  // S1
    EXPECT_EQ(dialog.LoadMode(), VHARMDataFile::kLoadRss);
    EXPECT_TRUE(dialog.HarmonicMode());
    EXPECT_EQ(dialog.FundamentalMode(), 2);
    EXPECT_DOUBLE_EQ(dialog.Magnitude(), 1.5);
    EXPECT_DOUBLE_EQ(dialog.Angle(), -30.0);
    EXPECT_DOUBLE_EQ(dialog.Frequency(), 60.0);

    // The two sources named alike are two sources: their RSS is that of sources 0 and 2.
    EXPECT_EQ(LoadRows(*r, {0}, {}, {1, 2}, CLoadVHARMDialog::IDC_LOAD_RSS), IDOK);
    ASSERT_EQ(stack.Count(), 1u);
    const float expected = float(std::sqrt(std::norm(VharmFile::Value(0, 1, 0)) + std::norm(VharmFile::Value(2, 1, 0))));
    EXPECT_FLOAT_EQ(Item(0)->YValues()[0], expected);
}

// Sources whose names are all empty list none: OK takes the first source.
TEST_F(VharmTest, UnnamedSourcesTakeTheFirst) {
    VharmFile f;
    f.sources = {"", ""};
    auto r = Open(f.Bytes());
    ASSERT_TRUE(r);
    env.dialogs.Expect(kDialog, [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetCount(kSources), 0);
        d.SelectRows(kNodes, {0});
        d.OK();
    });
    EXPECT_EQ(r->Load(&frame), IDOK);
    EXPECT_EQ(Names(), std::vector<std::string>{"BUS1||||SCAN"});
    ExpectPoints(*Item(0), Expected(0, 0));
}

// A load whose file has gone adds nothing, says so and gives 0; a cancelled dialog adds nothing.
TEST_F(VharmTest, LoadWhenTheFileHasGone) {
    auto r = Open(VharmFile().Bytes());
    ASSERT_TRUE(r);
    env.dialogs.Expect(kDialog, [](ScriptedDialog& d) {
        d.SelectRows(kNodes, {0});
        d.Cancel();
    });
    EXPECT_EQ(r->Load(&frame), IDCANCEL);
    EXPECT_TRUE(stack.IsEmpty());

    std::filesystem::remove(r->GetPath());
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(LoadRows(*r, {0, 1}, {0}, {0, 1}), 0);
    EXPECT_TRUE(stack.IsEmpty());
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, "Error reading file study.out.");
}

}  // namespace
