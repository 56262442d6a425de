/*
 * Checks the list of recently opened files twice over: through the entries it holds and through
 * the values it leaves in the profile. Before a test runs, the fixture points XDG_CONFIG_HOME at a
 * fresh temporary directory, so neither the list nor the Profile helper touches the user's own
 * settings, and afterwards it puts the variable back. A list that has called ReadList writes its
 * changes through to the profile, where a second list can pick them up; a list that has not stays
 * in memory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/RecentFileList.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {

class RecentFileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kelm-recent-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and
        // tmpl holds the real name afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Copied before setenv, which may invalidate the pointer from getenv. An empty optional
        // means the variable was not set, so TearDown unsets it.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig = old;
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        if (oldConfig) ::setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir);
    }
    std::vector<std::string> Profile() {
        std::vector<std::string> out;
        // Reads File1 to File5, one more than the list keeps, so a fifth stored entry would show
        // up in place of the "-" that marks a missing key.
        for (int i = 1; i <= 5; ++i) out.push_back(GetProfileString("Recent File List", "File" + std::to_string(i), "-"));
        return out;
    }

    fs::path dir;
    std::optional<std::string> oldConfig;
};

TEST_F(RecentFileListTest, KeepsFourNewestFirstInTheProfile) {
    RecentFileList list;
    list.ReadList();
    for (const char* p : {"/d/a.cfg", "/d/b.pl4", "/d/c.csv", "/d/d.DAT", "/d/e.cfg"}) list.Add(p);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/e.cfg", "/d/d.DAT", "/d/c.csv", "/d/b.pl4"}));
    EXPECT_EQ(Profile(), (std::vector<std::string>{"/d/e.cfg", "/d/d.DAT", "/d/c.csv", "/d/b.pl4", "-"}));

    list.Add("/d/c.csv");  // moves up, not in twice
    list.Add("/d/C.csv");  // paths keep their case: another file
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/C.csv", "/d/c.csv", "/d/e.cfg", "/d/d.DAT"}));
    EXPECT_TRUE(list.Remove("/d/e.cfg"));
    EXPECT_FALSE(list.Remove("/d/e.cfg"));
    EXPECT_EQ(Profile(), (std::vector<std::string>{"/d/C.csv", "/d/c.csv", "/d/d.DAT", "-", "-"}));

    RecentFileList again;
    again.ReadList();
    EXPECT_EQ(again.Entries(), list.Entries());
    EXPECT_TRUE(again.RemoveAt(0));
    EXPECT_FALSE(again.RemoveAt(5));
    EXPECT_EQ(Profile()[0], "/d/c.csv");
}

TEST_F(RecentFileListTest, StoresAbsolutePathsAndAMemoryListWritesNothing) {
    RecentFileList list;
    list.Add("");
    // The empty path is ignored and the relative one is resolved against the current directory,
    // hence a count of 1.
    list.Add("rel/x.cfg");
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0), (fs::current_path() / "rel/x.cfg").string());
    EXPECT_TRUE(list.Remove("rel/x.cfg"));
    // An index past the end gives an empty string.
    EXPECT_EQ(list.At(0), "");
    EXPECT_FALSE(fs::exists(ProfilePath()));
}

}  // namespace
