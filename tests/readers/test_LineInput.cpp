// Whole lines and the walk to a line holding a text, across the buffer's edges.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "readers/DataFile.h"
#include "readers/LineInput.h"
#include "tests/readers/ComtradeTestSupport.h"

namespace {

using comtrade_test::TempFolder;

// The smallest buffer, so that lines and texts straddle its edge.
constexpr std::size_t kTiny = 64;

std::vector<std::string> AllLines(LineInput& input) {
    std::vector<std::string> out;
    for (std::string_view line; input.NextLine(line);) out.emplace_back(line);
    return out;
}

TEST(LineInput, LinesOfAnyLengthAndTheirOffsets) {
    TempFolder folder;
    const std::string longLine(1000, 'x');
    FilePtr file = OpenReadStream(folder.Write("a.txt", "one\r\n\n" + longLine + "\nlast"));
    LineInput input(file.get(), kTiny);
    EXPECT_EQ(AllLines(input), (std::vector<std::string>{"one\r", "", longLine, "last"}));
    EXPECT_EQ(input.Tell(), std::int64_t(6 + 1001 + 4));

    // Back into the buffer and back to the start of the file.
    ASSERT_TRUE(input.Seek(6 + 1001));
    std::string_view line;
    ASSERT_TRUE(input.NextLine(line));
    EXPECT_EQ(line, "last");
    ASSERT_TRUE(input.Seek(0));
    EXPECT_EQ(AllLines(input).size(), 4u);
    EXPECT_FALSE(input.Failed());
}

TEST(LineInput, SkipPastFindsTheLineAndCountsTheLinesBefore) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 50; ++i) text += std::to_string(i) + ",data\n";
    const std::int64_t markAt = std::int64_t(text.size());
    text += "  END_OF_DATA here\nafter\n" + std::string(200, 'y') + " END_OF_DATA\nno mark";
    FilePtr file = OpenReadStream(folder.Write("b.txt", text));
    LineInput input(file.get(), kTiny);

    std::string_view line;
    std::int64_t start = -1;
    std::uint64_t before = 0;
    ASSERT_TRUE(input.SkipPast("END_OF_DATA", &line, &start, &before));
    EXPECT_EQ(line, "  END_OF_DATA here");
    EXPECT_EQ(start, markAt);
    EXPECT_EQ(before, 50u);
    ASSERT_TRUE(input.NextLine(line));
    EXPECT_EQ(line, "after");

    // A mark at the end of a line longer than the buffer.
    before = 0;
    ASSERT_TRUE(input.SkipPast("END_OF_DATA", &line, &start, &before));
    EXPECT_EQ(line.size(), 212u);
    EXPECT_EQ(before, 0u);

    // No mark left: every line is read and counted, the last one without its LF too.
    before = 0;
    EXPECT_FALSE(input.SkipPast("END_OF_DATA", &line, &start, &before));
    EXPECT_EQ(before, 1u);
    EXPECT_FALSE(input.NextLine(line));
}

}  // namespace
