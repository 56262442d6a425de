/*
 * Checks how path strings are cut into folder, title, stem and extension, and how a file is found
 * on disk when the case of its name differs from the one asked for. The splitting test is a table
 * of strings and needs no files. The disk tests share a fixture that gives each one a fresh
 * temporary folder, whose path ends in a slash so that names can be appended directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"

namespace fs = std::filesystem;

namespace {

TEST(FileNamesTest, Splitting) {
    struct Case {
        const char* path;
        const char* base;
        const char* extension;
        const char* title;
        const char* stem;
        const char* folder;
    } cases[] = {
        {"/data/rec.cfg", "/data/rec", ".cfg", "rec.cfg", "rec", "/data/"},
        {"/data.d/rec", "/data.d/rec", "", "rec", "rec", "/data.d/"},
        {"rec.tar.gz", "rec.tar", ".gz", "rec.tar.gz", "rec.tar", ""},
        {"rec", "rec", "", "rec", "rec", ""},
        {"/x/.km", "/x/", ".km", ".km", "", "/x/"},
        {"dir/name.", "dir/name", ".", "name.", "name", "dir/"},
        {"/rec.PL4", "/rec", ".PL4", "rec.PL4", "rec", "/"},
        {"C:/a:b.dat", "C:/a:b", ".dat", "a:b.dat", "a:b", "C:/"},
        {"/data/", "/data/", "", "", "", "/data/"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SplitPath s = SplitExtension(c.path);
        EXPECT_EQ(s.base, c.base) << c.path;
        EXPECT_EQ(s.extension, c.extension) << c.path;
        // Joined, the two parts must give the path back unchanged, so the dot belongs to the
        // extension: "rec.tar.gz" is "rec.tar" plus ".gz", and "dir/name." is "dir/name" plus ".".
        EXPECT_EQ(s.base + s.extension, c.path);
        EXPECT_EQ(FileTitle(c.path), c.title) << c.path;
        EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

class FileNamesDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kelm-names-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable buffer, and dir can be taken
        // from tmpl only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl + "/";
    }
    void TearDown() override { fs::remove_all(dir); }
    void Touch(const std::string& name) { std::ofstream(dir + name) << "x"; }
    std::string dir;
};

TEST_F(FileNamesDiskTest, FindSibling) {
    Touch("rec.CFG");
    Touch("Rec.dat");
    Touch("B.HDR");
    Touch("b.hdr");
    fs::create_directory(dir + "sub.out");
    struct Case {
        const char* asked;
        const char* found;  // "" when none
    } cases[] = {
        {"rec.CFG", "rec.CFG"},   // exact
        {"rec.cfg", "rec.CFG"},
        {"REC.DAT", "Rec.dat"},
        {"rec.dat", "Rec.dat"},
        {"b.hdr", "b.hdr"},       // exact wins over another case
        {"B.HDR", "B.HDR"},
        {"b.HDR", "B.HDR"},       // several: the first in byte order
        {"rec_01.out", ""},
        {"SUB.OUT", ""},          // a folder is no file
        {"sub.out", ""},
    };
    for (const Case& c : cases) {
        // The answer carries the spelling found on disk, not the one asked for: "rec.cfg" must
        // come back as dir + "rec.CFG".
        std::string expect = *c.found ? dir + c.found : "";
        EXPECT_EQ(FindSibling(dir + c.asked), expect) << c.asked;
    }
    EXPECT_EQ(FindSibling(""), "");
    EXPECT_EQ(FindSibling(dir + "missing/rec.cfg"), "");
    EXPECT_EQ(FindSibling(dir), "");

    // A name without folder is looked for in the current folder.
    char* old = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    EXPECT_EQ(FindSibling("REC.cfg"), "rec.CFG");
    EXPECT_EQ(FindSibling("rec.CFG"), "rec.CFG");
    // The current folder belongs to the whole process, so it is put back before TearDown removes
    // this one and later tests run.
    ASSERT_EQ(::chdir(old), 0);
    std::free(old);
}

TEST_F(FileNamesDiskTest, IsReadableFile) {
    Touch("rec.cfg");
    EXPECT_TRUE(IsReadableFile(dir + "rec.cfg"));
    EXPECT_FALSE(IsReadableFile(dir + "REC.CFG"));
    EXPECT_FALSE(IsReadableFile(dir + "missing"));
    EXPECT_FALSE(IsReadableFile(dir));
    // The same folder without its trailing slash, so that the refusal cannot rest on the slash
    // alone.
    EXPECT_FALSE(IsReadableFile(dir.substr(0, dir.size() - 1)));
    EXPECT_FALSE(IsReadableFile(""));
    if (::geteuid() != 0) {  // root reads everything
        ASSERT_EQ(::chmod((dir + "rec.cfg").c_str(), 0), 0);
        EXPECT_FALSE(IsReadableFile(dir + "rec.cfg"));
    }
}

}  // namespace
