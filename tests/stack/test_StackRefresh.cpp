// Stack Refresh from Disk's walk: which files it hands the refresher, in which order and as which
// reader type, and what it answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/AtomTable.h"
#include "stack/Stack.h"
#include "stack/StackFileRefresher.h"
#include "stack/WaveStackObject.h"

namespace {

// One RefreshFile call as the walk made it. The defaulted comparison covers path, group and
// subtype, which lets a test compare the whole call list, order included, in a single EXPECT_EQ.
struct Call {
    std::string path;
    std::uint32_t group;
    std::int32_t subType;
    bool operator==(const Call&) const = default;
};

// Records each file and rereads, of the stack's items, those of that path.
class RecordingRefresher : public StackFileRefresher {
public:
    int RefreshFile(const std::string& path, std::uint32_t group, std::int32_t subType, Stack& stack,
                    std::set<StackObject*>& refreshed) override {
        // Recorded before the unreadable check, so a file that fails to read still shows up in the
        // list; the tests count attempts, not successes.
        calls.push_back({path, group, subType});
        if (unreadable.count(path)) return 0;
        int count = 0;
        for (StackObject* item : stack.GetAllItems())
            if (item->GetPath() == path) {
                // Each item of the path goes into the set, while the count is per file: two items
                // on data/a.pl4 give 2.
                refreshed.insert(item);
                ++count;
            }
        return count;
    }
    std::vector<Call> calls;
    std::set<std::string> unreadable;
};

class StackRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
    }
    void TearDown() override {
        // The items go before the atom table is reset. The stack member outlives TearDown, so
        // without this its items would be destroyed against a table already reset.
        stack.DeleteAll();
        AtomTable::ResetForTests();
    }
    // Hands the item over to the stack and returns the plain pointer the stack reports back, valid
    // until the stack deletes the item. A failed add is reported with EXPECT, since ASSERT cannot
    // be used in a function that returns a value.
    StackObject* Add(const std::string& path, const std::string& file, const std::string& name) {
        auto item = std::make_unique<WaveStackObject>(2, UNIT_VOLTS);
        item->UpdateRanges();
        item->SetIdentity(path, file, name, "", "", "", TAG_WAVE);
        StackObject* kept = nullptr;
        EXPECT_EQ(stack.AddItem(std::move(item), true, &kept), 1);
        return kept;
    }

    Stack stack;
    RecordingRefresher files;
};

TEST(RefreshFilter, TheRefreshableExtensionsInAnyLetterCase) {
    struct Case {
        const char* extension;
        int accepted;
        std::uint32_t group;
        std::int32_t subType;
    };
    const Case cases[] = {
        {".pl4", 1, 1004, 2005}, {".PL4", 1, 1004, 2005}, {".cvo", 1, 1001, 0}, {".oso", 1, 1005, 0},
        {".Nlt", 1, 2011, 0},    {".INF", 1, 2013, 0},    {".sos", 0, 0, 0},    {".cfg", 0, 0, 0},
        {"pl4", 0, 0, 0},        {"", 0, 0, 0},           {".pl", 0, 0, 0},     {".pl44", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // Start values no case expects: a rejected extension has to set both outputs to 0, not
        // leave them alone.
        std::uint32_t group = 77;
        std::int32_t subType = 77;
        EXPECT_EQ(RefreshFilterForExtension(c.extension, &group, &subType) != 0, c.accepted != 0);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(subType, c.subType);
    }
    EXPECT_NE(RefreshFilterForExtension(".pl4", nullptr, nullptr), 0);
}

// Each file once, in byte order ('A' before 'a'), so siblings whose names differ only in case are
// two files; other types and derived items are left alone.
TEST_F(StackRefreshTest, EachRefreshableFileOnceInByteOrder) {
    // The lower-case file is added first, so the expected order, with A.PL4 in front, cannot come
    // from the order of insertion.
    StackObject* lower1 = Add("data/a.pl4", "a", "V1");
    StackObject* lower2 = Add("data/a.pl4", "a", "V2");
    StackObject* upper = Add("data/A.PL4", "A", "V9");
    StackObject* calvane = Add("data/c.cvo", "c", "I1");
    Add("data/b.txt", "b", "T");
    Add("", "DERIVED", "V1+V2");
    const std::string deep = "data/" + std::string(300, 'd') + "/run.inf";  // longer than old path buffers
    StackObject* emtdc = Add(deep, "run", "E");

    std::set<StackObject*> refreshed;
    // The answer is 1 for four files and five items, so it tells whether anything was reread and
    // is no count.
    EXPECT_EQ(stack.RefreshFromDisk(&refreshed, files), 1);
    EXPECT_EQ(files.calls, (std::vector<Call>{{"data/A.PL4", 1004, 2005},
                                               {"data/a.pl4", 1004, 2005},
                                               {"data/c.cvo", 1001, 0},
                                               {deep, 2013, 0}}));
    EXPECT_EQ(refreshed, (std::set<StackObject*>{lower1, lower2, upper, calvane, emtdc}));

    // Files that no longer read change nothing; one that does still counts.
    files.calls.clear();
    files.unreadable = {"data/A.PL4", "data/a.pl4", deep};
    refreshed.clear();
    EXPECT_EQ(stack.RefreshFromDisk(&refreshed, files), 1);
    EXPECT_EQ(files.calls.size(), 4u);
    EXPECT_EQ(refreshed, (std::set<StackObject*>{calvane}));
    // With the last readable file gone the walk still runs but answers 0.
    files.unreadable.insert("data/c.cvo");
    refreshed.clear();
    EXPECT_EQ(stack.RefreshFromDisk(&refreshed, files), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(stack.RefreshFromDisk(nullptr, files), 0);  // no set to fill
}

TEST_F(StackRefreshTest, NothingRefreshableCallsNoReader) {
    std::set<StackObject*> refreshed;
    // An empty stack first, then one whose items have an unlisted extension, no path or no
    // extension.
    EXPECT_EQ(stack.RefreshFromDisk(&refreshed, files), 0);
    Add("data/r.cfg", "r", "Va");
    Add("", "EXPRESSION", "expr");
    Add("data/noext", "noext", "V");
    EXPECT_EQ(stack.RefreshFromDisk(&refreshed, files), 0);
    EXPECT_TRUE(files.calls.empty());
    EXPECT_TRUE(refreshed.empty());
}

}  // namespace
