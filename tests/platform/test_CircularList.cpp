#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/CircularList.h"

namespace {

// Items are letters; an item pointer points into this text.
char kItems[] = "ABCDEFGH";
void* Item(char c) { return c ? &kItems[c - 'A'] : nullptr; }
char Letter(void* item) { return item ? *static_cast<char*>(item) : '-'; }

std::string Order(const CircularList& list) {
    std::string out;
    list.ForEach([&](void* item) { out += Letter(item); });
    return out;
}

enum class Op { Insert, Remove, Current, Next, First };

struct Step {
    Op op;
    char arg;            // Insert: the item
    int result;          // Insert/Next/First: status; Remove/Current: the item's letter, '-' for null
    const char* order;   // the items from the first to the tail
    char cursor;         // '-' when empty
    std::uint32_t position;
    std::uint32_t count;
    int error;
};

// One sequence through every rule: insertion after the cursor, Next stopping on the
// tail, removal of the tail (cursor back, position down), of a middle node (cursor on, position
// kept), of the only node, access to an empty list, and "insert appends after a complete walk".
const Step kScenario[] = {
    {Op::Insert, 'A', 0, "A", 'A', 1, 1, 0},
    {Op::Insert, 'B', 0, "AB", 'B', 2, 2, 0},
    {Op::Insert, 'C', 0, "ABC", 'C', 3, 3, 0},
    {Op::Current, 0, 'C', "ABC", 'C', 3, 3, 0},
    {Op::First, 0, 0, "ABC", 'A', 1, 3, 0},
    {Op::Current, 0, 'A', "ABC", 'A', 1, 3, 0},
    {Op::Next, 0, 0, "ABC", 'B', 2, 3, 0},
    {Op::Next, 0, 0, "ABC", 'C', 3, 3, 0},
    {Op::Next, 0, 61, "ABC", 'C', 3, 3, 0},
    {Op::Remove, 0, 'C', "AB", 'B', 2, 2, 0},     // the tail of three
    {Op::First, 0, 0, "AB", 'A', 1, 2, 0},
    {Op::Insert, 'D', 0, "ADB", 'D', 2, 3, 0},    // after First: between A and B
    {Op::Remove, 0, 'D', "AB", 'B', 2, 2, 0},     // a middle node: position kept
    {Op::First, 0, 0, "AB", 'A', 1, 2, 0},
    {Op::Remove, 0, 'A', "B", 'B', 1, 1, 0},      // the first node
    {Op::Remove, 0, 'B', "", '-', 0, 0, 0},       // the only node
    {Op::Remove, 0, '-', "", '-', 0, 0, 60},      // empty
    {Op::Current, 0, '-', "", '-', 0, 0, 60},
    {Op::Next, 0, 61, "", '-', 0, 0, 60},
    {Op::First, 0, 60, "", '-', 0, 0, 60},
    {Op::Insert, 'E', 0, "E", 'E', 1, 1, 60},     // the error byte is never reset
    {Op::Insert, 'F', 0, "EF", 'F', 2, 2, 60},
    {Op::First, 0, 0, "EF", 'E', 1, 2, 60},
    {Op::Insert, 'G', 0, "EGF", 'G', 2, 3, 60},
    {Op::First, 0, 0, "EGF", 'E', 1, 3, 60},      // a complete walk ...
    {Op::Next, 0, 0, "EGF", 'G', 2, 3, 60},
    {Op::Next, 0, 0, "EGF", 'F', 3, 3, 60},
    {Op::Next, 0, 61, "EGF", 'F', 3, 3, 60},
    {Op::Insert, 'H', 0, "EGFH", 'H', 4, 4, 60},  // ... so the insertion appends
    {Op::First, 0, 0, "EGFH", 'E', 1, 4, 60},
    {Op::Insert, 'A', 0, "EAGFH", 'A', 2, 5, 60},
    {Op::Remove, 0, 'A', "EGFH", 'G', 2, 4, 60},
    {Op::Next, 0, 0, "EGFH", 'F', 3, 4, 60},
    {Op::Next, 0, 0, "EGFH", 'H', 4, 4, 60},
    {Op::Remove, 0, 'H', "EGF", 'F', 3, 3, 60},   // the tail: cursor back
    {Op::Remove, 0, 'F', "EG", 'G', 2, 2, 60},    // the tail of three again
    {Op::Remove, 0, 'G', "E", 'E', 1, 1, 60},     // the tail of two
    {Op::Insert, 'B', 0, "EB", 'B', 2, 2, 60},    // the ring still links both ways
};

TEST(CircularListTest, Scenario) {
    CircularList list;
    EXPECT_EQ(list.Error(), 0);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Position(), 0u);
    int n = 0;
    for (const Step& s : kScenario) {
        SCOPED_TRACE("step " + std::to_string(++n));
        int result = 0;
        switch (s.op) {
            case Op::Insert: result = list.Insert(Item(s.arg)); break;
            case Op::Remove: result = Letter(list.Remove()); break;
            case Op::Current: result = Letter(list.Current()); break;
            case Op::Next: result = list.Next(); break;
            case Op::First: result = list.First(); break;
        }
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(Order(list), s.order);
        EXPECT_EQ(list.Count(), s.count);
        EXPECT_EQ(list.Position(), s.position);
        EXPECT_EQ(list.IsEmpty(), s.count == 0);
        EXPECT_EQ(int(list.Error()), s.error);
        if (s.count > 0) {
            EXPECT_EQ(Letter(list.Current()), s.cursor);  // reads only
        }
    }
}

// The walk every user performs.
std::string Walk(CircularList& list) {
    std::string out;
    if (list.First() == CircularList::kEmpty) return out;
    do out += Letter(list.Current());
    while (list.Next() == CircularList::kOk);
    return out;
}

TEST(CircularListTest, WalkProtocolLeavesTheCursorOnTheTail) {
    CircularList list;
    EXPECT_EQ(Walk(list), "");
    for (char c : std::string("ABC")) list.Insert(Item(c));
    list.First();
    list.Insert(Item('D'));  // A D B C, cursor on D
    EXPECT_EQ(Walk(list), "ADBC");
    EXPECT_EQ(Letter(list.Current()), 'C');
    EXPECT_EQ(list.Position(), 4u);
}

TEST(CircularListTest, ReadOnlyWalksLeaveTheCursor) {
    CircularList list;
    EXPECT_EQ(list.begin(), list.end());
    for (char c : std::string("ABCD")) list.Insert(Item(c));
    list.First();
    list.Next();  // cursor on B
    std::string seen;
    for (void* item : list) seen += Letter(item);
    EXPECT_EQ(seen, "ABCD");
    EXPECT_EQ(Order(list), "ABCD");
    EXPECT_EQ(Letter(list.Current()), 'B');
    EXPECT_EQ(list.Position(), 2u);
}

TEST(CircularListTest, ClearHandsItemsToTheDeleter) {
    int deleted = 0;
    auto deleter = [&](void* item) {
        ++deleted;
        delete static_cast<std::string*>(item);
    };
    CircularList plain;
    EXPECT_FALSE(plain.OwnsItems());
    {
        CircularList list(deleter);
        EXPECT_TRUE(list.OwnsItems());
        list.Insert(new std::string("one"));
        list.Insert(nullptr);  // null items are not handed over
        list.Insert(new std::string("two"));
        list.Insert(new std::string("three"));
        // A removed item is the caller's.
        std::unique_ptr<std::string> removed(static_cast<std::string*>(list.Remove()));
        EXPECT_EQ(*removed, "three");
        list.Clear();
        EXPECT_EQ(deleted, 2);
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.Position(), 0u);
        EXPECT_EQ(list.First(), CircularList::kEmpty);
        list.Insert(new std::string("four"));
    }  // the destructor clears
    EXPECT_EQ(deleted, 3);
}

TEST(CircularListTest, ClearWithoutDeleterLeavesItems) {
    std::string a = "a";
    CircularList list;
    list.Insert(&a);
    list.Insert(&a);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(a, "a");
}

}  // namespace
