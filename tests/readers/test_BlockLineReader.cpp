// Lines read in blocks: lines across block ends, longer than a block, empty, with CR, and a last
// line without its LF.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "readers/BlockLineReader.h"
#include "readers/DataFile.h"
#include "tests/readers/ComtradeTestSupport.h"

TEST(BlockLineReader, HandsOutEveryLineWholeWhateverTheBlocks) {
    comtrade_test::TempFolder folder;
    const std::string longLine(1000, 'x');
    const std::vector<std::string> lines = {"first", "", "with cr\r", longLine, "a", std::string(63, 'y'), "last"};
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    text.pop_back();  // the last line has no LF
    const std::string path = folder.Write("lines.txt", text);
    for (std::size_t block : {std::size_t(64), std::size_t(100), BlockLineReader::kBlockBytes}) {
        SCOPED_TRACE(block);
        FilePtr file = OpenReadStream(path);
        ASSERT_TRUE(file);
        BlockLineReader reader(file.get(), block);
        std::vector<std::string> got;
        std::string_view line;
        while (reader.Next(line)) got.emplace_back(line);
        EXPECT_EQ(got, lines);
        EXPECT_FALSE(reader.Failed());
        EXPECT_FALSE(reader.Next(line));
    }
    // An empty file has no line; a file of one LF has one empty line.
    FilePtr empty = OpenReadStream(folder.Write("empty.txt", ""));
    std::string_view line;
    EXPECT_FALSE(BlockLineReader(empty.get()).Next(line));
    FilePtr one = OpenReadStream(folder.Write("one.txt", "\n"));
    BlockLineReader reader(one.get());
    EXPECT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(reader.Next(line));
}
