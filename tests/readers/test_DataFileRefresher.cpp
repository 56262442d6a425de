// Stack Refresh from Disk through the reader factory: a temporary reader per file, given its path
// before its refresh and deleted after; a file that has gone or no longer reads changes nothing
// and says so; a type no reader reads is passed over without a word.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "readers/DataFileFactory.h"
#include "readers/DataFileRefresher.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/ReaderTestSupport.h"

namespace {

int g_liveReaders = 0;
std::vector<std::string> g_refreshedPaths;

// A file holding one number: the refresh writes it as the first Y of the file's items. A file
// that does not start with a number does not read.
class NumberFileReader : public DataFile {
public:
    NumberFileReader() { ++g_liveReaders; }
    ~NumberFileReader() override { --g_liveReaders; }
    bool ReadHeader(std::FILE* file) override {
        char text[32] = {};
        if (!std::fgets(text, sizeof text, file)) return false;
        char* end = nullptr;
        value_ = std::strtof(text, &end);
        return end != text;
    }
    int Load(FrameServices*) override { return 0; }
    int Refresh(Stack* stack, std::set<StackObject*>* refreshed) override {
        g_refreshedPaths.push_back(GetPath());
        int count = 0;
        for (StackObject* item : stack->GetAllItems()) {
            auto* wave = dynamic_cast<WaveStackObject*>(item);
            if (!wave || item->GetPath() != GetPath()) continue;
            wave->y.Mutable().Values()[0] = value_;
            wave->UpdateRanges();
            refreshed->insert(item);
            ++count;
        }
        return count;
    }

private:
    float value_ = 0.0f;
};

class DataFileRefresherTest : public FactoryReaderTest {
protected:
    void SetUp() override {
        FactoryReaderTest::SetUp();
        g_liveReaders = 0;
        g_refreshedPaths.clear();
        RegisterDataFileMaker(ReaderKind::Calvane, [](int) { return std::make_unique<NumberFileReader>(); });
        RegisterDataFileMaker(ReaderKind::Ostrel, nullptr);  // a type no reader reads
    }
    void TearDown() override {
        ResetDataFileMakers();
        env.ui.ExpectAllAnswersUsed();
        FactoryReaderTest::TearDown();
    }
    WaveStackObject* Add(const std::string& path, const std::string& name) {
        auto item = std::make_unique<WaveStackObject>(2, UNIT_VOLTS);
        item->UpdateRanges();
        item->SetIdentity(path, "f", name, "", "", "", TAG_WAVE);
        StackObject* kept = nullptr;
        EXPECT_EQ(stack.AddItem(std::move(item), true, &kept), 1);
        return static_cast<WaveStackObject*>(kept);
    }
    static float FirstY(const WaveStackObject* w) { return w->YValues()[0]; }
};

TEST_F(DataFileRefresherTest, EachFileIsRereadByATemporaryReaderOfItsType) {
    const std::string one = Write("one.cvo", "5");
    const std::string gone = dir + "/gone.cvo";
    const std::string broken = Write("broken.CVO", "not a number");
    const std::string ostrel = Write("x.oso", "7");
    WaveStackObject* a = Add(one, "a");
    WaveStackObject* b = Add(one, "b");
    WaveStackObject* lost = Add(gone, "c");
    WaveStackObject* bad = Add(broken, "d");
    WaveStackObject* other = Add(ostrel, "e");

    DataFileRefresher files;
    std::set<StackObject*> refreshed;
    env.ui.QueueAnswer(IDOK);
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(stack.RefreshFromDisk(&refreshed, files), 1);
    EXPECT_EQ(g_refreshedPaths, std::vector<std::string>{one});  // its path given before its refresh
    EXPECT_EQ(g_liveReaders, 0);
    EXPECT_EQ(refreshed, (std::set<StackObject*>{a, b}));
    EXPECT_EQ(FirstY(a), 5.0f);
    EXPECT_EQ(FirstY(b), 5.0f);
    EXPECT_EQ(a->y->maximum, 5.0f);
    for (const WaveStackObject* unchanged : {lost, bad, other}) EXPECT_EQ(FirstY(unchanged), 0.0f);
    std::vector<std::string> texts;
    for (const RecordedMessage& m : env.ui.messages) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Error reading file " + broken + ".", "Error reading file " + gone + "."}));

    // The file read as the frame's own refresh reads it; nothing refreshed without any file that reads.
    Write("one.cvo", "-2");
    refreshed.clear();
    DataFileRefresher again;
    env.ui.QueueAnswer(IDOK);
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(again.RefreshFile(one, 1001, 0, stack, refreshed), 2);
    EXPECT_EQ(FirstY(a), -2.0f);
    EXPECT_EQ(again.RefreshFile(gone, 1001, 0, stack, refreshed), 0);
    EXPECT_EQ(again.RefreshFile(broken, 1001, 0, stack, refreshed), 0);
    EXPECT_EQ(again.RefreshFile(ostrel, 1005, 0, stack, refreshed), 0);
    EXPECT_EQ(refreshed.size(), 2u);
}

}  // namespace
