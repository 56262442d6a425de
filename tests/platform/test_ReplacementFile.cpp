// Files that replace their targets: together or not at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ReplacementFile.h"

namespace fs = std::filesystem;

namespace {

class ReplacementFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelm-replace-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    void Put(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::size_t Entries() const {
        return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

// A rename that fails after others succeeded puts the old files back and takes the new ones away.
TEST_F(ReplacementFileTest, CommitAllGivesBackWhatWasThereWhenARenameFails) {
    Put("a", "old a");
    ReplacementFile a, b, c;
    ASSERT_TRUE(a.Open(Path("a")));  // replaces a file
    ASSERT_TRUE(b.Open(Path("b")));  // makes a new one
    ASSERT_TRUE(c.Open(Path("c")));
    for (ReplacementFile* f : {&a, &b, &c}) {
        ASSERT_TRUE(f->Write("new", 3));
        ASSERT_TRUE(f->Close());
    }
    // "c" becomes a folder that is not empty after the files were made: its rename fails.
    fs::create_directories(dir / "c" / "inside");
    ReplacementFile* all[] = {&a, &b, &c};
    EXPECT_FALSE(ReplacementFile::CommitAll(all));
    EXPECT_EQ(Read("a"), "old a");
    EXPECT_FALSE(fs::exists(Path("b")));
    EXPECT_TRUE(fs::is_directory(Path("c")));
    EXPECT_EQ(Entries(), 2u) << "no temporary or backup file stays behind";

    // Without the obstacle all of them land.
    fs::remove_all(dir / "c");
    for (ReplacementFile* f : all) {
        ASSERT_TRUE(f->Open(fs::path(f->Target()).string()));
        ASSERT_TRUE(f->Write("new", 3));
        ASSERT_TRUE(f->Close());
    }
    EXPECT_TRUE(ReplacementFile::CommitAll(all));
    for (const char* name : {"a", "b", "c"}) EXPECT_EQ(Read(name), "new") << name;
    EXPECT_EQ(Entries(), 3u);
}

// Nothing is written into a folder, a pipe or a device, and nothing replaces them.
TEST_F(ReplacementFileTest, OnlyARegularFileIsReplaced) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    ReplacementFile f;
    EXPECT_FALSE(f.Open(Path("folder")));
    EXPECT_FALSE(f.Open(Path("pipe")));
    EXPECT_FALSE(f.Open("/dev/null"));
    EXPECT_FALSE(f.Open(Path("missing/x")));
    EXPECT_FALSE(f.Open(""));
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_EQ(Entries(), 2u);
    // A file left uncommitted is discarded.
    {
        ReplacementFile g;
        ASSERT_TRUE(g.Open(Path("x")));
        ASSERT_TRUE(g.Write("x", 1));
    }
    EXPECT_EQ(Entries(), 2u);
}

}  // namespace
