// The statistics merger on unit 9 and unit 3 files built from their layouts in both framings: the
// merged file byte for byte and as the reader loads it, several runs in order, the names, title and
// implicit node list as written, the file dialogs, and the inputs that must not make a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/StatisticsMerger.h"
#include "res/StringIds.h"
#include "tests/readers/SosFixtures.h"

using namespace sos_test;

namespace {

class MergerTest : public SosTest {
protected:
    // A run's two files, each in its own framing.
    void WriteRun(const std::string& number, const Study& s, bool segmented9, bool segmented3) {
        Write("st9lg" + number + ".dat", Framing(s.Unit9(), segmented9));
        Write("st3lg" + number + ".dat", Framing(s.Unit3(), segmented3, 57));
    }
};

TEST_F(MergerTest, OneRunBecomesTheFileOfThatRun) {
    const Study s = SmallStudy();
    for (bool segmented : {false, true}) {
        SCOPED_TRACE(segmented ? "unit 9 segmented" : "unit 9 length-framed");
        stack.DeleteAll();
        WriteRun("001", s, segmented, !segmented);
        ASSERT_TRUE(BuildSosFile(Folder(), {"st9lg001.dat"}, "one.sos"));
        EXPECT_EQ(Read("one.sos"), s.Sos());
        EXPECT_EQ(Entries(), (std::vector<std::string>{"one.sos", "st3lg001.dat", "st9lg001.dat"}));

        auto reader = Open(Folder() + "one.sos");
        ASSERT_TRUE(reader);
        ASSERT_EQ(LoadAll(*reader), IDOK);
        EXPECT_EQ(Values(Item("BUS1", "BUS2")), (std::vector<double>{-20.0, 50.0, 80.0}));
        const StatisticStackObject* voltage = Item("BUS1");
        ASSERT_TRUE(voltage);
        EXPECT_EQ(voltage->SwitchTimes(1)[0], 0.012);
    }
    EXPECT_TRUE(env.ui.messages.empty());
}

// Runs of 30 and 20 shots, in other framings, give one file of 50 shots, the first run's first in
// both the values and the switch times.
TEST_F(MergerTest, RunsFollowOneAnother) {
    const Study first = RunOf(1, 30), second = RunOf(2, 20);
    WriteRun("001", first, true, false);
    WriteRun("002", second, false, true);
    // Any file of a run names it.
    ASSERT_TRUE(BuildSosFile(Folder(), {"st1lg001.dat", "st9lg002.dat"}, "both.sos"));
    Study merged = first;
    merged.values.insert(merged.values.end(), second.values.begin(), second.values.end());
    // The first run's switch records, then each run's shots as the run wrote them.
    std::string expected = merged.Sos();
    expected.resize(expected.size() - merged.SwitchPart().size());
    expected += first.SwitchPart() + second.SwitchPart().substr(36 + 4);
    const std::string bytes = Read("both.sos");
    EXPECT_EQ(bytes.substr(0, 4), I32({50}));
    EXPECT_EQ(bytes, expected);

    auto reader = Open(Folder() + "both.sos");
    ASSERT_TRUE(reader);
    ASSERT_EQ(LoadAll(*reader), IDOK);
    const StatisticStackObject* item = Item("BUS2");
    ASSERT_TRUE(item);
    ASSERT_EQ(item->ShotCount(), 50u);
    EXPECT_EQ(item->Values()[29], 10293.0);
    EXPECT_EQ(item->Values()[30], 20003.0);
    EXPECT_EQ(item->SwitchTimes(30)[0], 2.0);
    EXPECT_EQ(item->highestShots[0], 49u);
}

// Names keep their first 6 characters and NULs, the title its 16 and two NULs; with F = 1 the
// list is written as 2 to K1 whatever the run gave.
TEST_F(MergerTest, NamesTitleAndImplicitListAsWritten) {
    Study s = SmallStudy();
    s.title = "ABCDEFGHIJKLMNOP";
    s.names = {"", "LONGNAME", "BUS2"};
    s.flag = 1;
    s.nodes = {9, 0};
    s.n1 = 1;
    WriteRun("001", s, false, false);
    ASSERT_TRUE(BuildSosFile(Folder(), {"st9lg001.dat"}, "out.sos"));
    const std::string bytes = Read("out.sos");
    EXPECT_EQ(bytes.substr(8, 18), std::string("ABCDEFGHIJKLMNOP\0\0", 18));
    EXPECT_EQ(bytes.substr(78 + 8, 16), std::string("LONGNA\0\0BUS2\0\0\0\0", 16));
    EXPECT_EQ(bytes.substr(78 + 24, 8), I32({2, 3}));
    auto reader = Open(Folder() + "out.sos");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Names(StatisticDataFile::TYPE_1).GetName(0), "LONGNA");
}

// Shot words of both signs: the first one's sign, the sum of their sizes.
TEST_F(MergerTest, MixedSignsTotalTheSizes) {
    for (int sign : {-1, 1}) {
        SCOPED_TRACE(sign);
        Study a = RunOf(1, 3), b = RunOf(2, 2);
        a.shotWord = sign * 3;
        b.shotWord = -sign * 2;
        WriteRun("001", a, false, false);
        WriteRun("002", b, true, true);
        ASSERT_TRUE(BuildSosFile(Folder(), {"st9lg001.dat", "st9lg002.dat"}, "out.sos"));
        EXPECT_EQ(Read("out.sos").substr(0, 4), I32({sign * 5}));
    }
}

TEST_F(MergerTest, TheUnitThreeFileIsFoundWhateverItsCase) {
    const Study s = SmallStudy();
    Write("st9lg001.dat", Framing(s.Unit9(), false));
    Write("ST3LG001.DAT", Framing(s.Unit3(), true));
    ASSERT_TRUE(BuildSosFile(Folder(), {"st9lg001.dat"}, "out.sos"));
    EXPECT_EQ(Read("out.sos"), s.Sos());
}

// Every input that cannot be merged is told, and leaves no file: an older one of the name stays
// as it was and nothing temporary is left beside it.
TEST_F(MergerTest, InputsThatCannotBeMergedLeaveNoFile) {
    struct Case {
        const char* what;
        std::function<void()> write;
        std::vector<std::string> chosen;
        std::string caption, text;
    };
    const Study s = SmallStudy();
    const auto both = [this, s]() { WriteRun("001", s, false, true); };
    const Case cases[] = {
        {"no unit 3 file", [this, s]() { Write("st9lg001.dat", Framing(s.Unit9(), false)); },
         {"st9lg001.dat"}, "Missing the Unit 3 File", ""},
        {"no unit 9 file", both, {"st1lg009.dat"}, "Quarnel", "Error reading file st9lg009.dat."},
        {"a name too short for a unit", both, {"st"}, "Quarnel", "Error reading file st."},
        {"an empty unit 9 file", [this]() { Write("st9lg001.dat", ""); }, {"st9lg001.dat"}, "Quarnel",
         "Error reading file st9lg001.dat."},
        {"a unit 9 file short of its shots",
         [this, s]() {
             Study more = s;
             more.shotWord = 4;
             WriteRun("001", more, false, false);
         },
         {"st9lg001.dat"}, "Quarnel", "Error reading file st9lg001.dat."},
        {"counts that describe no file",
         [this, s]() {
             Study bad = s;
             bad.k3 = 2;
             WriteRun("001", bad, true, false);
         },
         {"st9lg001.dat"}, "Quarnel", "Error reading file st9lg001.dat."},
        {"a unit 3 file short of its shots",
         [this, s]() {
             Write("st9lg001.dat", Framing(s.Unit9(), false));
             const std::string unit3 = s.Unit3();
             Write("st3lg001.dat", Framing(unit3.substr(0, unit3.size() - 8), false));
         },
         {"st9lg001.dat"}, "Quarnel", "Error reading file st3lg001.dat."},
        {"a run of another study",
         [this, s]() {
             WriteRun("001", s, false, false);
             Study other = s;
             other.from.push_back(2);
             other.to.push_back(3);
             for (auto& shot : other.values) shot.push_back(0.0);
             WriteRun("002", other, false, false);
         },
         {"st9lg001.dat", "st9lg002.dat"}, "Quarnel",
         "st9lg002.dat is not a run of the same study as st9lg001.dat: their counts of names, variables or "
         "switches differ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : Entries()) std::filesystem::remove(Folder() + name);
        c.write();
        Write("out.sos", "an older merge");
        const std::vector<std::string> before = Entries();
        env.ui.messages.clear();
        env.ui.QueueAnswer(IDOK);
        EXPECT_FALSE(BuildSosFile(Folder(), c.chosen, "out.sos"));
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].caption, c.caption);
        EXPECT_EQ(env.ui.messages[0].text, c.text.empty() ? Folder() + "st3lg001.dat" : c.text);
        EXPECT_EQ(env.ui.messages[0].owner, nullptr);
        EXPECT_EQ(Read("out.sos"), "an older merge");
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(env.ui.waitCursorDepth, 0);
    }
}

TEST_F(MergerTest, TheDialogsAskForTheRunsAndTheName) {
    std::string filter;
    EXPECT_EQ(LoadFilterString(IDS_STATISTICS_FILTER, filter), 32);
    EXPECT_EQ(filter, "NAVO EMTP STAT Files|st9lg*.dat|");
    EXPECT_EQ(LoadFilterString(1, filter), 0);
    EXPECT_EQ(filter, "");

    env.ui.fileAnswers.push_back(FileDialogResult{{Folder() + "st1lg004.dat", Folder() + "st9lg005 two words.dat"}, 1});
    std::string folder;
    std::vector<std::string> files;
    EXPECT_EQ(SelectStatisticsFiles(nullptr, "/start", folder, files), 2);
    EXPECT_EQ(folder, Folder());
    EXPECT_EQ(files, (std::vector<std::string>{"st1lg004.dat", "st9lg005 two words.dat"}));
    ASSERT_EQ(env.ui.fileRequests.size(), 1u);
    EXPECT_EQ(env.ui.fileRequests[0].filter, "NAVO EMTP STAT Files|st9lg*.dat|");
    EXPECT_EQ(env.ui.fileRequests[0].initialDir, "/start");
    EXPECT_TRUE(env.ui.fileRequests[0].allowMultiple);
    EXPECT_EQ(SelectStatisticsFiles(nullptr, "/start", folder, files), 0);  // cancelled

    env.ui.fileAnswers.push_back(FileDialogResult{{"/elsewhere/result.txt"}, 1});
    std::string name, chosen;
    EXPECT_TRUE(SelectSosFile(nullptr, Folder(), name, &chosen));
    EXPECT_EQ(name, "result.sos");
    EXPECT_EQ(chosen, "/elsewhere/result.txt");
    EXPECT_EQ(env.ui.fileRequests.back().filter, "NAVO EMTP SOS File|*.sos|");
    EXPECT_EQ(env.ui.fileRequests.back().initialDir, Folder());
    EXPECT_TRUE(env.ui.fileRequests.back().overwritePrompt);
    EXPECT_FALSE(SelectSosFile(nullptr, Folder(), name));
}

}  // namespace
