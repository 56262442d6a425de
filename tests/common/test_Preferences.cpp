/*
 * Checks how the preferences object loads from and saves to one section of an INI file.
 * Constructing it with a path reads the file over built-in defaults and writes nothing; only Save
 * changes the disk. Each test gets its own temporary directory, prepares the file as raw text or
 * through Save, and then inspects either the fields of a fresh object or the exact bytes and keys
 * written. The key names, their order and the number formats are part of what is checked, so
 * changing any of them breaks tests here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Preferences.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kelm-prefs-XXXXXX").string();
        // mkdtemp replaces the X's inside the string's own buffer, which is why the non-const
        // data() is passed.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "KELM.INI").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps the "\r\n" pairs exactly as given. The temporary stream closes at the end
    // of the statement, so the text is on disk before a Preferences object reads it.
    void Put(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Contents() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::string Value(const std::string& key) { return GetPrivateProfileString("Preferences", key, "<none>", path); }
    // The key of each line of the section, in file order.
    std::vector<std::string> SectionKeys() const {
        std::vector<std::string> keys;
        std::istringstream in(Contents());
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            // getline removes only the '\n', and a remaining '\r' would make the comparison with
            // the section header fail.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                // Any other header ends the section. The comparison is exact, so a header spelled
                // "[preferences]" is not recognised by this helper, although the INI functions
                // accept it.
                inside = line == "[Preferences]";
                continue;
            }
            std::size_t eq = line.find('=');
            if (inside && eq != std::string::npos) keys.push_back(line.substr(0, eq));
        }
        return keys;
    }

    fs::path dir;
    std::string path;
};

// Shared by the cases of no file and no section, which must give identical results. A changed
// default has to be changed here too.
void ExpectDefaults(const Preferences& p) {
    EXPECT_EQ(p.InitialCB, 0);
    EXPECT_EQ(p.InitialDB, 0);
    EXPECT_EQ(p.FilterPoints, 0);
    EXPECT_EQ(p.LegendActive, 1);
    EXPECT_EQ(p.LineStyles, 1);
    EXPECT_EQ(p.BaseFrequency, 60.0);
    EXPECT_EQ(p.PngX, 640);
    EXPECT_EQ(p.PngY, 480);
    EXPECT_EQ(p.WmfX, 6.0);
    EXPECT_EQ(p.WmfY, 4.0);
    EXPECT_EQ(p.WmfInches, 1);
    EXPECT_EQ(p.DateExport, 1);
    EXPECT_EQ(p.NullGap, 0);
    EXPECT_EQ(p.MagDur, 0);
    EXPECT_EQ(p.EvenHarmonics, 0);
    EXPECT_EQ(p.HighestHarmonic, 25);

    const ColorSet& c = p.Colors;
    EXPECT_EQ(c.desktop, 0xFFFFFFu);
    EXPECT_EQ(c.background, 0xFFFFFFu);
    EXPECT_EQ(c.foreground, 0u);
    EXPECT_EQ(c.text, 0u);
    EXPECT_EQ(c.xaxis, 0u);
    EXPECT_EQ(c.yaxis, 0u);
    EXPECT_EQ(c.flag, 1u);
    // COLORREF keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
    const COLORREF curves[16] = {0x000000, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0xC0C0C0,
                                 0x505050, 0x800080, 0x008000, 0x808080, 0x808000, 0x800000, 0x000080, 0x008080};
    // The message counts from 1 to agree with the key names: curve[0] is stored as color_curve1.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.curve[i], curves[i]) << "curve " << i + 1;

    const ScaleSettings& s = p.Scale;
    EXPECT_EQ(s.bZeroY, 0);
    EXPECT_EQ(s.bZeroX, 0);
    EXPECT_EQ(s.bSymmetricY, 0);
    EXPECT_EQ(s.bSymmetricX, 0);
    EXPECT_EQ(s.bAutoX, 1);
    EXPECT_EQ(s.bAutoY, 1);
    EXPECT_EQ(s.fGridX, 10.0f);
    EXPECT_EQ(s.fGridY, 10.0f);
    EXPECT_EQ(s.fXMax, 0.0f);
    EXPECT_EQ(s.fYMax, 0.0f);
    EXPECT_EQ(s.fXMin, 0.0f);
    EXPECT_EQ(s.fYMin, 0.0f);
    EXPECT_EQ(s.uTicX, 10);
    EXPECT_EQ(s.uTicY, 10);
    EXPECT_EQ(s.bPolar, 0);
    EXPECT_EQ(s.bLogX, 0);
    EXPECT_EQ(s.bLogY, 0);
    EXPECT_EQ(s.bProbX, 0);

    const GridSettings& g = p.Grid;
    EXPECT_EQ(g.eGrid, 3);
    EXPECT_EQ(g.bGridFront, 0);
    EXPECT_EQ(g.bMajorX, 1);
    EXPECT_EQ(g.bMinorX, 0);
    EXPECT_EQ(g.bMajorY, 1);
    EXPECT_EQ(g.bMinorY, 0);
}

TEST_F(PreferencesTest, MissingFileOrSectionGivesTheDefaultsAndWritesNothing) {
    Preferences p(path);
    ExpectDefaults(p);
    EXPECT_EQ(p.IniPath(), path);
    EXPECT_FALSE(fs::exists(path));

    const std::string other = "[General]\r\nPATH=/data\r\n";
    // A file holding only another section must come through a load byte for byte.
    Put(other);
    Preferences q(path);
    ExpectDefaults(q);
    EXPECT_EQ(Contents(), other);
}

TEST_F(PreferencesTest, SaveWritesEveryKeyInOrderWithTheNumberFormats) {
    Preferences p(path);
    ASSERT_TRUE(p.Save());
    // This is the order in a newly created section. Keys that already exist keep their place when
    // saved, as the hand-written file below shows.
    const std::vector<std::string> order = {
        "InitialDB", "InitialCB", "LegendActive", "LineStyles", "FilterPoints", "PngX", "PngY", "WmfX",
        "WmfY", "WmfInches", "BaseFrequency", "color_background", "color_desktop", "color_foreground",
        "color_text", "color_xaxis", "color_yaxis", "color_curve1", "color_curve2", "color_curve3",
        "color_curve4", "color_curve5", "color_curve6", "color_curve7", "color_curve8", "color_curve9",
        "color_curve10", "color_curve11", "color_curve12", "color_curve13", "color_curve14",
        "color_curve15", "color_curve16", "eGrid", "bGridFront", "bMajorX", "bMinorX", "bMajorY",
        "bMinorY", "bZeroY", "bZeroX", "bSymmetricY", "bSymmetricX", "bAutoX", "bAutoY", "fGridX",
        "fGridY", "fMaxX", "fMinX", "fMaxY", "fMinY", "uTicX", "uTicY", "bPolar", "bLogX", "bProbX",
        "bLogY", "DateExport", "NullGap", "MagDur", "EvenHarmonics", "HighestHarmonic"};
    EXPECT_EQ(SectionKeys(), order);  // the seventh colour has no key
    EXPECT_EQ(Value("BaseFrequency"), "60");
    EXPECT_EQ(Value("WmfX"), "6");
    EXPECT_EQ(Value("fGridX"), "10");
    // Colours are stored in decimal: 0xFFFFFF is 16777215.
    EXPECT_EQ(Value("color_desktop"), "16777215");
    EXPECT_EQ(Value("color_curve6"), "255");
    EXPECT_EQ(Value("HighestHarmonic"), "25");

    p.BaseFrequency = 1.0 / 3;
    p.Scale.fGridX = 0.1f;
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Value("BaseFrequency"), "0.333333");  // "%lg": six digits
    EXPECT_EQ(Value("fGridX"), "0.1");               // "%g" of the float
}

// The key names do not follow the field names for two limits: fYMax is stored as fMinX and fXMin
// as fMaxY. Loading and saving must use the same pairing. Changing one side alone would exchange
// the two values on a round trip, and changing both would misread existing files.
TEST_F(PreferencesTest, ScaleLimitsKeepTheirSwappedKeys) {
    Preferences p(path);
    // Four different values let each key be traced to exactly one field.
    p.Scale.fXMax = 1;
    p.Scale.fYMax = 2;
    p.Scale.fXMin = 3;
    p.Scale.fYMin = 4;
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Value("fMaxX"), "1");
    EXPECT_EQ(Value("fMinX"), "2");
    EXPECT_EQ(Value("fMaxY"), "3");
    EXPECT_EQ(Value("fMinY"), "4");

    // A file written elsewhere reads into the same fields.
    Put("[Preferences]\r\nfMaxX=10\r\nfMinX=20\r\nfMaxY=-30\r\nfMinY=-40\r\n");
    Preferences q(path);
    EXPECT_EQ(q.Scale.fXMax, 10.0f);
    EXPECT_EQ(q.Scale.fYMax, 20.0f);
    EXPECT_EQ(q.Scale.fXMin, -30.0f);
    EXPECT_EQ(q.Scale.fYMin, -40.0f);
}

// Each value set here differs from its default, so a key that was not saved or not loaded shows up
// as the default in the second object. The fractions need at most six significant digits, which is
// what the text format keeps.
TEST_F(PreferencesTest, RoundTripThroughTheFile) {
    Preferences p(path);
    p.InitialCB = 1;
    p.InitialDB = 1;
    p.FilterPoints = 1;
    p.LegendActive = 0;
    p.LineStyles = 0;
    p.BaseFrequency = 50.0;
    p.PngX = 1920;
    p.PngY = -1;
    p.WmfX = 152.4;
    p.WmfY = 101.6;
    p.WmfInches = 0;
    p.DateExport = 0;
    p.NullGap = 1;
    p.MagDur = 5;
    p.EvenHarmonics = 1;
    p.HighestHarmonic = 50;
    p.Colors.desktop = 0x123456;
    // As 4294967295 in the file this lies above the signed 32-bit range, so colours must not be
    // limited to 2147483647 on the way in.
    p.Colors.background = 0xFFFFFFFFu;  // kept as read, no range check
    p.Colors.foreground = 1;
    p.Colors.text = 2;
    p.Colors.xaxis = 3;
    p.Colors.yaxis = 4;
    // The curves run from 0x010101 to 0x101010 without a repeat, so two exchanged indexes would be
    // noticed.
    for (int i = 0; i < 16; ++i) p.Colors.curve[i] = COLORREF(0x010101 * (i + 1));
    // The values are matched to fields by declaration order, so inserting or moving a field in the
    // struct shifts the ones after it.
    p.Scale = ScaleSettings{1, 1, 1, 1, 0, 0, 2.5f, 0.25f, 100.0f, 1e-3f, -100.0f, -2e6f, 4, 5, 1, 1, 1, 1};
    p.Grid = GridSettings{0, 1, 0, 1, 0, 1};
    ASSERT_TRUE(p.Save());

    Preferences q(path);
    EXPECT_EQ(q.InitialCB, 1);
    EXPECT_EQ(q.InitialDB, 1);
    EXPECT_EQ(q.FilterPoints, 1);
    EXPECT_EQ(q.LegendActive, 0);
    EXPECT_EQ(q.LineStyles, 0);
    EXPECT_EQ(q.BaseFrequency, 50.0);
    EXPECT_EQ(q.PngX, 1920);
    EXPECT_EQ(q.PngY, -1);
    EXPECT_EQ(q.WmfX, 152.4);
    EXPECT_EQ(q.WmfY, 101.6);
    EXPECT_EQ(q.WmfInches, 0);
    EXPECT_EQ(q.DateExport, 0);
    EXPECT_EQ(q.NullGap, 1);
    EXPECT_EQ(q.MagDur, 5);
    EXPECT_EQ(q.EvenHarmonics, 1);
    EXPECT_EQ(q.HighestHarmonic, 50);
    // The flag member is not stored, but p left it at its default, so the whole sets can still be
    // compared.
    EXPECT_EQ(q.Colors, p.Colors);
    EXPECT_EQ(q.Scale, p.Scale);
    EXPECT_EQ(q.Grid, p.Grid);
}

TEST_F(PreferencesTest, ReadsAHandWrittenFileAndKeepsItsOtherLines) {
    // The section and key names vary in case, and one line has spaces before the key and around
    // the '='; all of them must still be found.
    Put("; settings\r\n"
        "[General]\r\n"
        "PATH=/data\r\n"
        "\r\n"
        "[preferences]\r\n"
        "  baseFREQUENCY = 50\r\n"
        "legendactive=0\r\n"
        "; a comment\r\n"
        "COLOR_CURVE1=255\r\n"
        "HighestHarmonic=49x\r\n"
        "eGrid=junk\r\n");
    Preferences p(path);
    EXPECT_EQ(p.BaseFrequency, 50.0);
    EXPECT_EQ(p.LegendActive, 0);
    EXPECT_EQ(p.Colors.curve[0], 0xFFu);
    EXPECT_EQ(p.HighestHarmonic, 49);  // the leading number
    // A key that is present with unusable text does not fall back to the default, which would be
    // 3.
    EXPECT_EQ(p.Grid.eGrid, 0);        // text that is no number
    EXPECT_EQ(p.Colors.curve[1], kFactoryColorSet.curve[1]);

    ASSERT_TRUE(p.Save());
    const std::string after = Contents();
    // rfind with position 0 tests whether the file starts with this text. The existing line keeps
    // its indent and key spelling while everything after the key becomes "=50", without the former
    // spaces.
    EXPECT_EQ(after.rfind("; settings\r\n[General]\r\nPATH=/data\r\n\r\n[preferences]\r\n  baseFREQUENCY=50\r\n", 0), 0u)
        << after;
    EXPECT_NE(after.find("; a comment\r\n"), std::string::npos);
    EXPECT_EQ(Preferences(path).HighestHarmonic, 49);
}

TEST_F(PreferencesTest, TheSeventhColourIsNeitherLoadedNorCopied) {
    Put("[Preferences]\r\ncolor_flag=9\r\ncolor_text=5\r\n");
    Preferences p(path);
    EXPECT_EQ(p.Colors.flag, 1u);
    p.Colors.flag = 7;
    // Loading into an object that is already in use leaves flag at 7 instead of resetting it to 1,
    // while text still comes from the file.
    p.Load();
    EXPECT_EQ(p.Colors.flag, 7u);
    EXPECT_EQ(p.Colors.text, 5u);

    ColorSet target = kFactoryColorSet;
    target.flag = 42;
    // The zeroed source differs from the factory white, so a desktop of 0 proves that zeros are
    // copied too. Because flag stays 42, CopyColorSet is not interchangeable with plain
    // assignment.
    ColorSet source{};
    source.flag = 3;
    source.curve[15] = 0xABCDEF;
    CopyColorSet(target, source);
    EXPECT_EQ(target.flag, 42u);
    EXPECT_EQ(target.curve[15], 0xABCDEFu);
    EXPECT_EQ(target.desktop, 0u);

    ScaleSettings scale;
    // One field is moved off its default, so a copy that did nothing would compare unequal.
    scale.fYMin = -1;
    ScaleSettings scaleCopy;
    CopyScaleSettings(scaleCopy, scale);
    EXPECT_EQ(scaleCopy, scale);
    GridSettings grid{1, 1, 0, 0, 0, 0};
    GridSettings gridCopy;
    CopyGridSettings(gridCopy, grid);
    EXPECT_EQ(gridCopy, grid);
}

}  // namespace
