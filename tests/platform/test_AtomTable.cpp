/*
 * Pins down the reference-counted text table: adding a text that is already there, ASCII case
 * aside, returns the same handle and raises its count, and the entry goes only after as many
 * deletes. Handle 0 stands for no text, and a handle whose entry is gone reads as empty. The table
 * is global, so each test must balance its adds and duplicates with deletes before TearDown counts
 * what is left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/AtomTable.h"

namespace {

class AtomTableTest : public ::testing::Test {
protected:
    void SetUp() override { AtomTable::ResetForTests(); }
    // Every test gives back what it took: the table is the leak detector of the code built on it.
    void TearDown() override {
        EXPECT_EQ(AtomTable::LiveCount(), 0u);
        // A failed EXPECT does not stop the function, so a leak is wiped here and not counted
        // against the next test.
        AtomTable::ResetForTests();
    }
};

TEST_F(AtomTableTest, SameTextSameHandleAndTwoDeletesNeeded) {
    ATOM a = AtomAdd("Va");
    ASSERT_NE(a, 0u);
    EXPECT_EQ(AtomAdd("Va"), a);
    EXPECT_EQ(AtomTable::RefCount(a), 2u);
    EXPECT_EQ(AtomTable::LiveCount(), 1u);
    EXPECT_EQ(AtomFind("Va"), a);
    EXPECT_EQ(AtomTable::RefCount(a), 2u) << "AtomFind adds no reference";

    AtomDelete(a);
    EXPECT_EQ(AtomFind("Va"), a);
    EXPECT_EQ(AtomGetName(a), "Va");
    AtomDelete(a);
    EXPECT_EQ(AtomFind("Va"), 0u);
    EXPECT_EQ(AtomGetName(a), "");
    EXPECT_EQ(AtomTable::RefCount(a), 0u);
    AtomDelete(a);  // a stale handle is ignored
    EXPECT_EQ(AtomTable::LiveCount(), 0u);
}

TEST_F(AtomTableTest, CaseFoldsAsciiAndKeepsFirstRegistration) {
    ATOM a = AtomAdd("Va");
    EXPECT_EQ(AtomAdd("VA"), a);
    EXPECT_EQ(AtomFind("va"), a);
    EXPECT_EQ(AtomGetName(a), "Va");
    AtomDelete(a);
    AtomDelete(a);
    // Once the entry is gone the next registration's text is kept.
    ATOM b = AtomAdd("VA");
    EXPECT_EQ(AtomGetName(b), "VA");
    AtomDelete(b);
}

TEST_F(AtomTableTest, TextEquality) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Va", "VA", true},   {"ia", "IA", true},      {"a_[", "A_[", true},
        {"a", "b", false},    {"ab", "abc", false},    {"@", "`", false},  // 0x40 vs 0x60
        {"\xC9", "\xE9", false},  // only ASCII letters fold
        {"", "", true},
    };
    // Folding by setting bit 0x20 on every byte would merge "@" with "`" (0x40 | 0x20 = 0x60),
    // hence the pairs just outside the letter ranges.
    for (const Case& c : cases) {
        EXPECT_EQ(AtomTextEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
        ATOM x = AtomAdd(c.a), y = AtomAdd(c.b);
        EXPECT_EQ(x == y, c.equal) << c.a << " / " << c.b;
        // An equal pair shares one handle holding two references, so both deletes are needed.
        AtomDelete(x);
        AtomDelete(y);
    }
    EXPECT_EQ(AtomFoldText("AbC-\xC9"), "abc-\xC9");
}

TEST_F(AtomTableTest, HandleZeroAndEmptyText) {
    EXPECT_EQ(AtomAdd(""), 0u);
    EXPECT_EQ(AtomFind(""), 0u);
    EXPECT_EQ(AtomGetName(0), "");
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(AtomGetName(0, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(AtomDuplicate(0), 0u);
    ATOM a = AtomAdd("kept");
    AtomDelete(0);
    EXPECT_EQ(AtomTable::RefCount(a), 1u);
    EXPECT_EQ(AtomTable::LiveCount(), 1u);
    AtomDelete(a);
}

TEST_F(AtomTableTest, LongTextSurvivesDuplicateWhole) {
    std::string text(300, 'x');
    // The marked ends show up a cut or shifted text; 300 bytes is past the 255 a Win32 string atom
    // may hold.
    text[0] = 'S';
    text[299] = 'E';
    ATOM a = AtomAdd(text);
    ASSERT_NE(a, 0u);
    ATOM d = AtomDuplicate(a);
    EXPECT_EQ(d, a);
    EXPECT_EQ(AtomTable::RefCount(a), 2u);
    EXPECT_EQ(AtomGetName(d), text);
    std::string huge(100000, 'q');
    ATOM h = AtomAdd(huge);
    EXPECT_EQ(AtomGetName(h).size(), huge.size());
    AtomDelete(h);
    AtomDelete(d);
    AtomDelete(a);
}

TEST_F(AtomTableTest, BufferFormCutsAndTerminates) {
    ATOM a = AtomAdd("Hello");
    struct Case {
        int size;
        const char* expect;
        int length;
    } cases[] = {{16, "Hello", 5}, {6, "Hello", 5}, {5, "Hell", 4}, {4, "Hel", 3}, {1, "", 0}};
    // The size counts the terminator: 5 leaves room for "Hell" and returns 4, and 1 for the
    // terminator alone.
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(AtomGetName(a, buf, c.size), c.length) << c.size;
        EXPECT_STREQ(buf, c.expect) << c.size;
    }
    char untouched[4] = "abc";
    // Size 0 leaves no room even for the terminator, so the buffer must stay as it was.
    EXPECT_EQ(AtomGetName(a, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(AtomGetName(a, nullptr, 10), 0);
    AtomDelete(a);
}

TEST_F(AtomTableTest, StaleHandlesAreNotReused) {
    ATOM a = AtomAdd("first");
    AtomDelete(a);
    ATOM b = AtomAdd("second");
    // With a reused number the stale handle would read as "second".
    EXPECT_NE(b, a);
    EXPECT_EQ(AtomGetName(a), "");
    EXPECT_EQ(AtomDuplicate(a), 0u);
    AtomDelete(b);
}

TEST_F(AtomTableTest, BytesAreKeptAsGiven) {
    // The length of 3 is needed: built from the literal alone, the string would end at the NUL and
    // equal "a".
    const std::string withNul("a\0b", 3);
    ATOM a = AtomAdd(withNul);
    ATOM b = AtomAdd("a");
    EXPECT_NE(a, b);
    EXPECT_EQ(AtomGetName(a), withNul);
    ATOM c = AtomAdd("#123");  // no integer atoms: an ordinary text
    EXPECT_EQ(AtomGetName(c), "#123");
    AtomDelete(a);
    AtomDelete(b);
    AtomDelete(c);
}

}  // namespace
