// A refresh rewrites the items of its own file in place. Items of other files, and calculator
// results, may hold the same X (shared until written): the rewrite must leave theirs as it was.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/DataFile.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/ComtradeTestSupport.h"

using namespace comtrade_test;

namespace {

// A reader whose refresh moves X of its file's items by one second, as a writer of X does: through
// the call that makes the vector the item's own.
class MovingReader : public DataFile {
public:
    bool ReadHeader(std::FILE*) override { return true; }
    int Load(FrameServices*) override { return 0; }
    int Refresh(Stack* stack, std::set<StackObject*>* refreshed) override {
        int count = 0;
        for (StackObject* item : stack->GetAllItems()) {
            auto* plotted = dynamic_cast<PlotableStackObject*>(item);
            if (!plotted || !plotted->x || item->GetPath() != GetPath()) continue;
            for (float& x : plotted->x.Mutable().values) x += 1.0f;
            plotted->UpdateRanges();
            refreshed->insert(item);
            ++count;
        }
        return count;
    }
};

std::vector<float> XOf(const StackObject* item) {
    const auto& plotted = dynamic_cast<const PlotableStackObject&>(*item);
    return {plotted.XValues().begin(), plotted.XValues().end()};
}

class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
    }
    void TearDown() override { AtomTable::ResetForTests(); }
};

TEST_F(RefreshTest, RewritingXChangesOnlyTheRefreshedItems) {
    // Va and TRIP of one recording share X; a copy of the recording under another name shares it
    // too, and so does a result of the calculator.
    auto reader = OpenCfg(Fixture("r1999.cfg"));
    ASSERT_TRUE(reader);
    Loaded l = ReadChannels(*reader, {0, 2});
    ASSERT_TRUE(l[1].x.SharesWith(l[0].x));
    const std::vector<float> before = XOf(&l[0]);
    auto copy = std::make_unique<WaveStackObject>();
    copy->CopyFrom(l[0]);
    copy->y = l[0].y;
    copy->SetIdentity("/elsewhere/r1999.cfg", "r1999", "Va", "", "", "", "WAVE");
    std::unique_ptr<StackObject> derived = l[0].Add(nullptr, 0, 1.0f);
    ASSERT_NE(derived, nullptr);
    derived->SetIdentity("", "DERIVED", "Va+1", "", "", "", "WAVE");
    ASSERT_TRUE(copy->x->values.SharesWith(l[0].x->values));
    ASSERT_TRUE(dynamic_cast<const PlotableStackObject&>(*derived).x->values.SharesWith(l[0].x->values));

    std::vector<std::unique_ptr<StackObject>> made;
    made.push_back(std::move(l.items[0]));
    made.push_back(std::move(l.items[1]));
    made.push_back(std::move(copy));
    made.push_back(std::move(derived));
    Stack stack;
    std::vector<StackObject*> items;
    for (std::unique_ptr<StackObject>& item : made) {
        StackObject* kept = nullptr;
        ASSERT_EQ(stack.AddItem(std::move(item), true, &kept), 1);
        items.push_back(kept);
    }

    MovingReader refresh;
    refresh.SetPath(reader->GetPath());
    std::set<StackObject*> refreshed;
    EXPECT_EQ(refresh.Refresh(&stack, &refreshed), 2);
    std::vector<float> moved = before;
    for (float& x : moved) x += 1.0f;
    EXPECT_EQ(XOf(items[0]), moved);
    EXPECT_EQ(XOf(items[1]), moved);
    EXPECT_EQ(XOf(items[2]), before);
    EXPECT_EQ(XOf(items[3]), before);
    EXPECT_EQ(dynamic_cast<const PlotableStackObject&>(*items[3]).x->minimum, before.front());
}

}  // namespace
