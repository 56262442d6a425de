/*
 * Checks who owns the references behind an AtomList: the list takes one on each nonzero atom it is
 * built from and gives it back when it is destroyed or assigned over. Inner scopes end the lists'
 * lives early, so the counts can be read again while the test still holds its own handle. The atom
 * table is shared by the tests, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/AtomList.h"

namespace {

class AtomListTest : public ::testing::Test {
protected:
    void SetUp() override { AtomTable::ResetForTests(); }
    void TearDown() override {
        EXPECT_EQ(AtomTable::LiveCount(), 0u);
        AtomTable::ResetForTests();
    }
};

TEST_F(AtomListTest, ReadsTextsAndEmptyLinesAndReleasesItsReferences) {
    ATOM h1 = AtomAdd("Comment one");
    ATOM h2 = AtomAdd("Comment two");
    const ATOM source[] = {h1, 0, h2};
    {
        AtomList list(source, 3);
        EXPECT_EQ(list.Count(), 3u);
        EXPECT_EQ(AtomTable::RefCount(h1), 2u);
        EXPECT_EQ(AtomTable::RefCount(h2), 2u);
        EXPECT_EQ(AtomTable::LiveCount(), 2u);

        const char* expect[] = {"Comment one", "", "Comment two", "", ""};
        for (std::uint32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(list.GetName(i), expect[i]) << i;
            // Eight bytes hold seven characters and the terminator, so "Comment one" comes back as
            // "Comment" with length 7.
            char buf[8];
            std::memset(buf, '#', sizeof buf);
            int n = list.GetName(i, buf, sizeof buf);
            EXPECT_EQ(n, int(std::min<std::size_t>(std::strlen(expect[i]), 7))) << i;
            EXPECT_EQ(std::string(buf), std::string(expect[i]).substr(0, 7)) << i;
        }
        EXPECT_EQ(list.At(1), 0u);
        EXPECT_EQ(list.At(99), 0u);
    }
    // The list released exactly its two references.
    EXPECT_EQ(AtomTable::RefCount(h1), 1u);
    EXPECT_EQ(AtomTable::RefCount(h2), 1u);
    AtomDelete(h1);
    AtomDelete(h2);
}

TEST_F(AtomListTest, CopiesHoldTheirOwnReferencesMovesDoNot) {
    ATOM h = AtomAdd("line");
    const std::vector<ATOM> source{h};
    {
        AtomList a{std::span<const ATOM>(source)};
        AtomList b(a);
        // One reference each for the test, a and b; the move then hands a's to c, so the count
        // stays 3.
        EXPECT_EQ(AtomTable::RefCount(h), 3u);
        AtomList c(std::move(a));
        EXPECT_EQ(AtomTable::RefCount(h), 3u);
        EXPECT_EQ(a.Count(), 0u);
        EXPECT_EQ(c.GetName(0), "line");
        b = c;
        EXPECT_EQ(AtomTable::RefCount(h), 3u);
        // Drops b's reference, leaving the test's and c's.
        b = AtomList();
        EXPECT_EQ(AtomTable::RefCount(h), 2u);
    }
    EXPECT_EQ(AtomTable::RefCount(h), 1u);
    AtomDelete(h);
}

TEST_F(AtomListTest, EmptyLists) {
    AtomList none;
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_EQ(none.GetName(0), "");
    // A null source wins over the count of 5: the list stays empty.
    AtomList fromNull(nullptr, 5);
    EXPECT_EQ(fromNull.Count(), 0u);
}

}  // namespace
