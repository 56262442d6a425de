/*
 * Checks reading, writing and deleting keys in INI text files, and the choice of the paths where
 * the settings live. Most tests put exact text into one file in a fresh temporary folder, call the
 * functions with its path, and compare either the returned value or the whole file. The file is
 * handled in binary mode, so line endings are part of what is compared. Tests that depend on
 * environment variables change them through a guard, which restores them when its scope ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for a test and puts the old value back.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer that getenv returned. A variable that was not set leaves old_ without a
        // value, which is different from one set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvGuard() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals. The value needs no such care, since setenv copies it.
    const char* name_;
    std::optional<std::string> old_;
};

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kelm-ini-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "KELM.INI").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void Put(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next call reads it. Opening it this way also empties a file left by an earlier Put.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Contents() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // The default "DEF" tells a missing key from one that is present with an empty value, which
    // gives "".
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "DEF") {
        return GetPrivateProfileString(section, key, def, path);
    }
    // Entries of the folder, to see that no temporary file stays behind.
    std::size_t Entries() const {
        return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
    std::string path;
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(Get("General", "PATH"), "DEF");
    EXPECT_FALSE(fs::exists(path)) << "reading creates nothing";
    Put("[General]\r\nPATH=/data\r\n");
    EXPECT_EQ(Get("Other", "PATH"), "DEF");
    EXPECT_EQ(Get("General", "FILTER"), "DEF");
    EXPECT_EQ(Get("General", "FILTER", "abc  "), "abc") << "trailing blanks of the default go";
    EXPECT_EQ(Get("General", "FILTER", ""), "");
    EXPECT_EQ(GetPrivateProfileString("General", "PATH", "", (dir / "none" / "x.ini").string()), "");
    EXPECT_EQ(GetPrivateProfileString("General", "PATH", "d", dir.string()), "d") << "a folder";
}

TEST_F(IniFileTest, ReadingRules) {
    // The repeated "[general]" at the end holds a second Filter and a key of its own, so a reader
    // that merged sections of the same name would find Late, and one that took the last section
    // would give 9 instead of 3.
    Put("top=before any section\n"
        "[General]\n"
        "Filter=3\n"
        "  Spaced Key   =   spaced value  \t\n"
        "Dup=first\n"
        "dup=second\n"
        ";Commented=1\n"
        "NoEquals\n"
        "Empty=\n"
        "Quoted=\"  in quotes  \"\n"
        "Single='single'\n"
        "Unbalanced=\"open\n"
        "Mixed=\"a'\n"
        "Inner=\"a\" and \"b\"\n"
        "OnlyQuotes=\"\"\n"
        "Inline=1 ; not a comment\n"
        "Long=0123456789012345678901234567890123456789012345678901234567890123456789\n"
        "[ Padded ]\n"
        "x=padded\n"
        "[general]\n"
        "Late=second section\n"
        "Filter=9\n");
    // One matching pair of quotes is taken off the ends and the blanks inside it stay. The value
    // "a" and "b" loses only its outer two, leaving a" and "b, while an unbalanced or mixed pair
    // is left as it is.
    struct Case {
        const char* section;
        const char* key;
        const char* expect;
    } cases[] = {
        {"General", "Filter", "3"},
        {"GENERAL", "FILTER", "3"},
        {"general", "filter", "3"},
        {"  General ", " Filter ", "3"},
        {"General", "spaced key", "spaced value"},
        {"General", "Dup", "first"},
        {"General", "DUP", "first"},
        {"General", ";Commented", "DEF"},
        {"General", "Commented", "DEF"},
        {"General", "NoEquals", "DEF"},
        {"General", "Empty", ""},
        {"General", "Quoted", "  in quotes  "},
        {"General", "Single", "single"},
        {"General", "Unbalanced", "\"open"},
        {"General", "Mixed", "\"a'"},
        {"General", "Inner", "a\" and \"b"},
        {"General", "OnlyQuotes", ""},
        {"General", "Inline", "1 ; not a comment"},
        {"General", "top", "DEF"},
        {"Padded", "X", "padded"},
        {"General", "Late", "DEF"},  // only the first section of a name is searched
        {"", "Filter", "DEF"},
        {"General", "", "DEF"},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expect) << c.section << "/" << c.key;
    // The last argument limits the length of the result: the 70 digits are cut to 63, and a limit
    // of 0 means no limit.
    EXPECT_EQ(GetPrivateProfileString("General", "Long", "", path, 63).size(), 63u);
    EXPECT_EQ(GetPrivateProfileString("General", "Long", "", path, 0).size(), 70u);
    // The limit holds for the default as well, so ten digits become four.
    EXPECT_EQ(GetPrivateProfileString("General", "Missing", "0123456789", path, 4), "0123");
}

TEST_F(IniFileTest, Integers) {
    Put("[Preferences]\r\nN=42\r\nNeg= -5 \r\nText=abc\r\nHex=0x10\r\nEmpty=\r\nBig=99999999999\r\n");
    // The default 7 is for a missing key or an empty value. Text that does not start with a number
    // gives 0 instead, "0x10" stops after its first 0, and a number that is too large becomes the
    // largest int.
    struct Case {
        const char* key;
        int expect;
    } cases[] = {{"N", 42}, {"Neg", -5}, {"Text", 0}, {"Hex", 0}, {"Empty", 7}, {"Missing", 7},
                 {"Big", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("Preferences", c.key, 7, path), c.expect) << c.key;
}

TEST_F(IniFileTest, NewFileGetsCrLf) {
    ASSERT_TRUE(WritePrivateProfileString("General", "PATH", "/data/rec.cfg", path));
    EXPECT_EQ(Contents(), "[General]\r\nPATH=/data/rec.cfg\r\n");
    ASSERT_TRUE(WritePrivateProfileString("General", "FILTER", "3", path));
    ASSERT_TRUE(WritePrivateProfileString("Other", "A", "1", path));
    // FILTER joins the existing section although it is written later, and the new section is set
    // off by a blank line.
    EXPECT_EQ(Contents(), "[General]\r\nPATH=/data/rec.cfg\r\nFILTER=3\r\n\r\n[Other]\r\nA=1\r\n");
    EXPECT_EQ(Get("general", "path"), "/data/rec.cfg");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(IniFileTest, WritesKeepEveryOtherLineOfAnLfFile) {
    const std::string before =
        "; KELM settings\n"
        "[General]\n"
        "PATH=/old\n"
        "  ; indented comment\n"
        "FILTER = 2\n"
        "\n"
        "; about the next section\n"
        "[Preferences]\n"
        "Colour=red\n"
        "\n"
        "[Tail]\n"
        "last=no newline";
    Put(before);

    // Change a key written in another case: the line keeps its indentation and key text.
    ASSERT_TRUE(WritePrivateProfileString("GENERAL", "filter", "5", path));
    // The expected text is edited alongside the file, so each write is checked against all the
    // lines, not just the one it touched. The blanks around the equals sign go, and the key stays
    // in capitals although "filter" was asked for.
    std::string expect = before;
    expect.replace(expect.find("FILTER = 2"), 10, "FILTER=5");
    EXPECT_EQ(Contents(), expect);

    // A new key goes after the section's last key line, before blank lines and the next
    // section's comment.
    ASSERT_TRUE(WritePrivateProfileString("General", "SUBTYPE", "2008", path));
    // "FILTER=5\n" is nine characters long, so adding 9 gives the position just after that line.
    expect.insert(expect.find("FILTER=5\n") + 9, "SUBTYPE=2008\n");
    EXPECT_EQ(Contents(), expect);

    // A new key in the last section, whose last line had no line ending.
    ASSERT_TRUE(WritePrivateProfileString("Tail", "more", "yes", path));
    // The unfinished last line must get its ending first; otherwise the new key would run on from
    // "no newline" and become part of that value.
    expect += "\nmore=yes\n";
    EXPECT_EQ(Contents(), expect);

    // A new section at the end, after a blank line.
    ASSERT_TRUE(WritePrivateProfileString("IEEE519Table", "Row1", "x", path));
    expect += "\n[IEEE519Table]\nRow1=x\n";
    EXPECT_EQ(Contents(), expect);

    // The same value again changes nothing.
    ASSERT_TRUE(WritePrivateProfileString("Preferences", "Colour", "red", path));
    EXPECT_EQ(Contents(), expect);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(IniFileTest, WritesKeepACrLfFile) {
    // Each line here ends in CR LF, and the replaced line, the new key and the new section, with
    // its blank line, must follow suit.
    const std::string before = "[General]\r\nPATH=/old\r\n\r\n[Other]\r\nA=1\r\n";
    Put(before);
    ASSERT_TRUE(WritePrivateProfileString("General", "PATH", "/new", path));
    ASSERT_TRUE(WritePrivateProfileString("General", "NEW", "1", path));
    ASSERT_TRUE(WritePrivateProfileString("Third", "B", "2", path));
    EXPECT_EQ(Contents(), "[General]\r\nPATH=/new\r\nNEW=1\r\n\r\n[Other]\r\nA=1\r\n\r\n[Third]\r\nB=2\r\n");
}

TEST_F(IniFileTest, SectionWithoutKeysAndFileWithoutEnding) {
    Put("[Empty]");
    ASSERT_TRUE(WritePrivateProfileString("Empty", "k", "v", path));
    // With no line ending in the file to copy, CR LF is used, as for a new file.
    EXPECT_EQ(Contents(), "[Empty]\r\nk=v\r\n");
}

TEST_F(IniFileTest, NumberFormatsRoundTrip) {
    // Six significant digits are stored, so the expected value is the shortened number and not the
    // one that was formatted: 1.0 / 3 is written as "0.333333" and must read back as exactly the
    // double 0.333333.
    struct Case {
        const char* key;
        std::string text;
        double expect;
    } cases[] = {
        {"Third", StrPrintf("%lg", 1.0 / 3), 0.333333},
        {"Big", StrPrintf("%lg", 123456789.0), 1.23457e+08},
        {"Small", StrPrintf("%lg", -0.000012345678), -1.23457e-05},
        {"Float", StrPrintf("%g", double(0.1f)), 0.1},
        {"FloatStep", StrPrintf("%g", double(0.001666667f)), 0.00166667},
        {"Whole", StrPrintf("%lg", 60.0), 60},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileString("Preferences", c.key, c.text, path)) << c.key;
        EXPECT_EQ(ParseLeadingDouble(Get("preferences", c.key, "")), c.expect) << c.key << " " << c.text;
    }
    // A missing key reads its default through the same text.
    EXPECT_EQ(ParseLeadingDouble(Get("Preferences", "Missing", StrPrintf("%lg", 1.0 / 3))), 0.333333);
    EXPECT_EQ(ParseLeadingDouble(Get("Preferences", "Third", "")), ParseLeadingDouble("0.333333"));
}

TEST_F(IniFileTest, DeleteRemovesOnlyTheKeyLine) {
    // Deleting a key that is not there counts as success, whether the file is missing, as here, or
    // only the key, as in the second deletion below.
    EXPECT_TRUE(DeletePrivateProfileKey("General", "PATH", path));
    EXPECT_FALSE(fs::exists(path)) << "deleting creates nothing";
    Put("[General]\nPATH=/x\nFILTER=1\n[Other]\nPATH=/y\n");
    EXPECT_TRUE(DeletePrivateProfileKey("general", "path", path));
    EXPECT_EQ(Contents(), "[General]\nFILTER=1\n[Other]\nPATH=/y\n");
    EXPECT_TRUE(DeletePrivateProfileKey("General", "PATH", path));
    EXPECT_EQ(Get("General", "PATH"), "DEF");
    EXPECT_EQ(Get("Other", "PATH"), "/y");
}

TEST_F(IniFileTest, WritesThatCannotBeMade) {
    EXPECT_FALSE(WritePrivateProfileString("General", "A", "1", (dir / "missing" / "x.ini").string()));
    EXPECT_FALSE(WritePrivateProfileString("General", "A", "1", dir.string())) << "a folder";
    // From here on, the names and values could not be read back as one key. An equals sign would
    // move the split, a leading bracket or semicolon would make the line a header or a comment,
    // and a line break in the value would add a second key, B. Each is refused without leaving a
    // file.
    EXPECT_FALSE(WritePrivateProfileString("", "A", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("General", "", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("General", "A=B", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("General", "[A]", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("General", ";A", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("General", "A", "1\nB=2", path));
    EXPECT_FALSE(WritePrivateProfileString("Gen\r\neral", "A", "1", path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Entries(), 0u) << "no temporary file stays behind";
}

TEST_F(IniFileTest, KeepsPermissionsAndFollowsLinks) {
    Put("[General]\nA=1\n");
    // The mode is set explicitly, because the one a new file gets depends on the umask.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string link = (dir / "link.ini").string();
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("General", "A", "2", link));
    // The write must go through to the target. Renaming a new file over the link itself would
    // leave a regular file there and the old text in the target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(), "[General]\nA=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, Paths) {
    const std::string program = ModuleFilePath();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    // This ties the test to the name of its executable; renaming the program means changing it
    // here.
    EXPECT_EQ(fs::path(program).filename(), "test_platform");

    {
        EnvGuard ini("KELM_INI", (dir / "chosen.ini").c_str());
        EXPECT_EQ(KelmIniPath(), (dir / "chosen.ini").string());
    }
    {
        EnvGuard ini("KELM_INI", nullptr);
        EnvGuard xdg("XDG_CONFIG_HOME", (dir / "config").c_str());
        const std::string beside = fs::path(program).parent_path().string() + "/KELM.INI";
        const std::string xdgPath = (dir / "config" / "kelm" / "KELM.INI").string();
        std::string chosen = KelmIniPath();
        // The folder beside the program is preferred when it can be written to. The test asks the
        // same question itself, so it holds both in a writable build folder and in a read-only
        // one.
        if (::access(fs::path(program).parent_path().c_str(), W_OK) == 0) {
            EXPECT_EQ(chosen, beside);
        } else {
            EXPECT_EQ(chosen, xdgPath);
            // Asking for the path has also made its folder, so a write there can follow at once.
            EXPECT_TRUE(fs::is_directory(dir / "config" / "kelm"));
        }
    }
}

TEST_F(IniFileTest, ProfileLivesInTheConfigFolder) {
    EnvGuard xdg("XDG_CONFIG_HOME", (dir / "config").c_str());
    EXPECT_EQ(ConfigHome(), (dir / "config").string());
    EXPECT_EQ(ProfilePath(), (dir / "config" / "Brannock Applications" / "KELM.conf").string());
    EXPECT_EQ(GetProfileString("Settings", "Directory", "none"), "none");
    EXPECT_EQ(GetProfileInt("Tip", "StartUp", 1), 1);
    // The config folder does not exist yet, so this write has to make it.
    // WritePrivateProfileString, by contrast, fails when the folder is missing.
    EXPECT_TRUE(WriteProfileString("Settings", "Directory", "/data"));
    EXPECT_TRUE(WriteProfileInt("Tip", "StartUp", 0));
    EXPECT_TRUE(WriteProfileInt("Tip", "FilePos", -12));
    EXPECT_EQ(GetProfileString("settings", "directory", "none"), "/data");
    EXPECT_EQ(GetProfileInt("Tip", "StartUp", 1), 0);
    EXPECT_EQ(GetProfileInt("Tip", "FilePos", 1), -12);
    EXPECT_TRUE(DeleteProfileKey("Settings", "Directory"));
    EXPECT_EQ(GetProfileString("Settings", "Directory", "none"), "none");

    // This second guard for the same variable saves the value set by the first. Guards are
    // destroyed in reverse order, so the value from before the test is the last one put back.
    EnvGuard relative("XDG_CONFIG_HOME", "relative/config");
    EnvGuard home("HOME", dir.c_str());
    EXPECT_EQ(ConfigHome(), dir.string() + "/.config") << "a relative XDG value is ignored";
}

}  // namespace
