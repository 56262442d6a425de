/*
 * Checks the helper functions for dialog fields, choice lists, message boxes, INI numbers, paths,
 * text and time. The dialog tests write a control through one helper and read it back through the
 * dialog or the opposite helper, with scripted answers standing in for the user. The INI tests do
 * the same through a file in a temporary directory. Much of what they pin down is the behaviour at
 * the edges: how much text is read, what unparsable or oversized text yields, and what a success
 * flag really says. Tests that alter process-wide state, the atom table or the time zone, put it
 * back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "common/KelmHelpers.h"
#include "platform/AtomTable.h"
#include "platform/CDialog.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "support/ScriptedUi.h"

namespace {

// The radio ids are consecutive because the button helpers take a first and a last id and treat
// everything between them as one group.
enum { IDC_EDIT = 1000, IDC_EDIT2 = 1001, IDC_RADIO1 = 1002, IDC_RADIO2 = 1003, IDC_RADIO3 = 1004,
       IDC_LIST = 1005, IDC_COMBO = 1006, IDC_CHECK = 1007 };

class HelperTestDialog : public CDialog {
public:
    HelperTestDialog() : CDialog("CHelperTestDialog") {}
};

// Members are built in declaration order, so env exists before dlg and outlives it. BeginShow runs
// before each test body.
class DialogHelpers : public ::testing::Test {
protected:
    void SetUp() override { dlg.BeginShow(nullptr, true); }
    ScriptedEnvironment env;
    HelperTestDialog dlg;
};

// ---- dialog fields

TEST_F(DialogHelpers, DoublesShowThreeSignificantDigits) {
    // The texts match "%.3g": 1.0 / 600 = 0.0016666... is rounded to 0.00167, while 1234 has a
    // decimal exponent of 3, not below the three digits, and so turns into 1.23e+03.
    const struct { double value; const char* text; } cases[] = {
        {60, "60"}, {1.0 / 600, "0.00167"}, {0.1, "0.1"}, {1234, "1.23e+03"},
        {12470, "1.25e+04"}, {1e-5, "1e-05"}, {-2.5, "-2.5"}, {0, "0"},
    };
    for (const auto& c : cases) {
        SetDlgItemDouble(&dlg, IDC_EDIT, c.value);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT), c.text) << c.value;
    }
    SetDlgItemFloat(&dlg, IDC_EDIT, 0.1f);  // not 0.100000001
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT), "0.1");
    SetDlgItemFloat(&dlg, IDC_EDIT, 1.0f / 600);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT), "0.00167");

    // Confirming a field unchanged keeps only the three digits shown.
    SetDlgItemDouble(&dlg, IDC_EDIT, 0.001666667);
    EXPECT_DOUBLE_EQ(GetDlgItemDouble(&dlg, IDC_EDIT, nullptr), 0.00167);
}

// The flag says only that the field holds some text, not that a number was found: "abc" gives 0
// with the flag set, and only the empty field clears it.
TEST_F(DialogHelpers, GetDlgItemDoubleReadsLeadingNumberAndFlagsAnyText) {
    // The text has 27 + 3 = 30 characters and 29 are read, so the final 5 is lost and the value is
    // 12 instead of 125.
    const std::string over29 = std::string(27, '0') + "125";  // only "0"*27 + "12" is read
    const struct { std::string text; double value; int ok; } cases[] = {
        {"", 0, 0},
        {" ", 0, 1},  // white space is text
        {"abc", 0, 1},
        {"12.5x", 12.5, 1},
        {"  3", 3, 1},
        {"-1e3", -1000, 1},
        {"0x10", 0, 1},  // no hex
        {over29, 12, 1},
    };
    for (const auto& c : cases) {
        dlg.SetDlgItemText(IDC_EDIT, c.text);
        // -1 is neither of the expected flag values, so a call that left the flag untouched would
        // fail.
        int ok = -1;
        EXPECT_DOUBLE_EQ(GetDlgItemDouble(&dlg, IDC_EDIT, &ok), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    }
    dlg.SetDlgItemText(IDC_EDIT, "7");
    EXPECT_EQ(GetDlgItemDouble(&dlg, IDC_EDIT), 7);  // the flag is optional
}

// Unlike the double reader, this one sets the flag for an empty field too, so a caller can't use
// it to detect missing input. Numbers outside the 32-bit range stop at the nearest limit instead
// of wrapping: 99999999999 gives 2147483647.
TEST_F(DialogHelpers, GetDlgItemLongAlwaysFlagsOkAndStaysIn32Bits) {
    const std::string over29 = std::string(27, '0') + "125";
    const struct { std::string text; std::int32_t value; } cases[] = {
        {"", 0},
        {"abc", 0},
        {"42abc", 42},
        {"-17", -17},
        {"12.9", 12},
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
        {over29, 12},  // 29 characters read
    };
    for (const auto& c : cases) {
        dlg.SetDlgItemText(IDC_EDIT, c.text);
        int ok = 0;
        EXPECT_EQ(GetDlgItemLong(&dlg, IDC_EDIT, &ok), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, 1) << '"' << c.text << '"';
    }
    // The lowest value has no positive counterpart in 32 bits, so formatting by negating first
    // would overflow.
    SetDlgItemLong(&dlg, IDC_EDIT2, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_EDIT2), "-2147483648");
}

// The ids are tried from first to last, both included, and 0 stands for no checked button. A
// reversed range is therefore empty and also gives 0.
TEST_F(DialogHelpers, GetCheckedButtonFindsFirstCheckedInRange) {
    EXPECT_EQ(GetCheckedButton(&dlg, IDC_RADIO1, IDC_RADIO3), 0);
    dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
    EXPECT_EQ(GetCheckedButton(&dlg, IDC_RADIO1, IDC_RADIO3), IDC_RADIO2);
    EXPECT_EQ(GetCheckedButton(&dlg, IDC_RADIO3, IDC_RADIO1), 0);  // first > last
    EXPECT_EQ(GetCheckedButton(&dlg, IDC_RADIO3, IDC_RADIO3), 0);
    // Ids that are not buttons, or not in the dialog, count as unchecked.
    EXPECT_EQ(GetCheckedButton(&dlg, 990, IDC_RADIO3), IDC_RADIO2);
    dlg.CheckDlgButton(IDC_CHECK, BST_CHECKED);
    EXPECT_EQ(GetCheckedButton(&dlg, IDC_CHECK, IDC_CHECK), IDC_CHECK);
}

// ---- choice lists

TEST_F(DialogHelpers, FillListFromIdsAddsTextsInIdOrder) {
    // The stale row shows that filling empties the list first: 2121 to 2145 inclusive is 25 ids,
    // and a row left behind would make 26.
    dlg.LbAddString(IDC_LIST, "stale");
    FillListFromIds(&dlg, IDC_LIST, 2121, 2145, true);
    ASSERT_EQ(dlg.LbGetCount(IDC_LIST), 25);
    EXPECT_EQ(dlg.LbGetText(IDC_LIST, 0), "Magnitude,Mag,Mag");
    EXPECT_EQ(dlg.LbGetText(IDC_LIST, 1), "Voltage,Volts,V");
    EXPECT_EQ(dlg.LbGetText(IDC_LIST, 24), "Duration,Seconds,s");
    EXPECT_EQ(dlg.LbGetCurSel(IDC_LIST), 0);

    // Ids without text are skipped; no selection unless asked.
    FillListFromIds(&dlg, IDC_LIST, 2119, 2122, false);
    // Of the four ids, 2119 and 2120 have no text, so row 0 belongs to 2121. A row number can't be
    // turned into an id by adding the first id.
    ASSERT_EQ(dlg.LbGetCount(IDC_LIST), 2);
    EXPECT_EQ(dlg.LbGetText(IDC_LIST, 0), "Magnitude,Mag,Mag");
    EXPECT_EQ(dlg.LbGetCurSel(IDC_LIST), -1);

    FillListFromIds(&dlg, IDC_LIST, 2146, 2149, true);  // ids without text: nothing to select
    EXPECT_EQ(dlg.LbGetCount(IDC_LIST), 0);
    EXPECT_EQ(dlg.LbGetCurSel(IDC_LIST), -1);
}

TEST_F(DialogHelpers, FillComboFromIdsSelectsFirst) {
    FillComboFromIds(&dlg, IDC_COMBO, 2121, 2145, true);
    EXPECT_EQ(dlg.CbGetCount(IDC_COMBO), 25);
    EXPECT_EQ(dlg.CbGetCurSel(IDC_COMBO), 0);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_COMBO), "Magnitude,Mag,Mag");
}

TEST_F(DialogHelpers, FillListFromAtomsKeepsLongNamesAndMapsRowsBack) {
    // The atom table is shared by the whole process, so it is reset at both ends to keep names
    // from passing between tests.
    AtomTable::ResetForTests();
    const std::string longName = std::string(100, 'n') + "-" + std::string(199, 'x');  // 300 bytes
    // The zero in the middle makes rows and array positions differ: rows 0, 1 and 2 come from
    // entries 0, 2 and 3. Code that maps a selection back to its atom must use the row data, not
    // the row number.
    const ATOM atoms[] = {AtomAdd("Va"), 0, AtomAdd(longName), AtomAdd("Ib")};
    FillListFromAtoms(&dlg, IDC_LIST, atoms, 4, true);
    ASSERT_EQ(dlg.LbGetCount(IDC_LIST), 3);
    EXPECT_EQ(dlg.LbGetText(IDC_LIST, 0), "Va");
    // The 300-byte name is cut to its first 255 bytes in the list. The 100 bytes before the dash
    // and the 199 after it make a cut at the wrong place show up.
    EXPECT_EQ(dlg.LbGetText(IDC_LIST, 1), longName.substr(0, 255));
    EXPECT_EQ(dlg.LbGetText(IDC_LIST, 2), "Ib");
    // Row data is the index in the array, past the skipped empty atom.
    EXPECT_EQ(dlg.LbGetItemData(IDC_LIST, 0), 0);
    EXPECT_EQ(dlg.LbGetItemData(IDC_LIST, 1), 2);
    EXPECT_EQ(dlg.LbGetItemData(IDC_LIST, 2), 3);
    EXPECT_EQ(dlg.LbGetCurSel(IDC_LIST), 0);
    AtomTable::ResetForTests();
}

// ---- message boxes

TEST_F(DialogHelpers, MessageBoxFromIdsBeepsAndLoadsTexts) {
    // The answer has to be queued before the call, because the helper returns the user's choice
    // directly.
    env.ui.QueueAnswer(IDNO);
    // 1999 selects the caption and 1998 the text, and a beep argument of -1 keeps the box silent.
    EXPECT_EQ(MessageBoxFromIds(&dlg, -1, 1999, MB_YESNO | MB_ICONEXCLAMATION, 1998), IDNO);
    EXPECT_TRUE(env.ui.beeps.empty());
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].owner, &dlg);
    EXPECT_EQ(env.ui.messages[0].caption, "Quarnel");
    EXPECT_EQ(env.ui.messages[0].text, "KELM");
    EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_YESNO | MB_ICONEXCLAMATION));

    // Text id 0: the fixed text under the default caption, whatever the arguments.
    env.ui.QueueAnswer(IDOK);
    // With text id 0 the caption id is disregarded as well: 1999 gave "Quarnel" above but gives
    // "Error" here. The beep still sounds.
    MessageBoxFromIds(nullptr, BEEP_DEFAULT, 1999, MB_OK | MB_ICONEXCLAMATION, 0, "ignored");
    EXPECT_EQ(env.ui.beeps, std::vector<int>{BEEP_DEFAULT});
    ASSERT_EQ(env.ui.messages.size(), 2u);
    EXPECT_EQ(env.ui.messages[1].caption, "Error");
    EXPECT_EQ(env.ui.messages[1].text, "Not Enough Menory");
}

TEST_F(DialogHelpers, MessageBoxFromIdsShowsLongArgumentsWhole) {
    constexpr int kErrorReadingFile = 2016;  // "Error reading file %s."
    // The lengths add up to 1 + 150 + 1 + 148 + 6 = 306. The "%s" inside the path would be
    // expanded if the finished message were ever used as a format string again.
    const std::string path = "/" + std::string(150, 'd') + "/" + std::string(148, 'f') + "%s.dat";
    ASSERT_EQ(path.size(), 306u);
    env.ui.QueueAnswer(IDOK);
    MessageBoxFromIds(nullptr, BEEP_DEFAULT, 1999, MB_OK | MB_ICONEXCLAMATION, kErrorReadingFile, path.c_str());
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, "Error reading file " + path + ".");  // "%s" in it stays text
}

// ---- INI numbers

class IniHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the pattern must be a writable array. Only the
        // directory is created; the INI file does not exist until a test writes to it.
        char pattern[] = "/tmp/kelm-ini-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = (dir / "KELM.INI").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(IniHelpers, MissingValuesGiveTheDefaultAsItReadsBack) {
    // No file at all, then a file without the key.
    for (int pass = 0; pass < 2; ++pass) {
        // The default goes through the same six-digit text as a stored number, so a missing key
        // and a written default read alike: 1.0 / 3 becomes "0.333333" and then 0.333333.
        EXPECT_EQ(GetIniDouble("Preferences", "fStep", 1.0 / 3, path), 0.333333);
        // The comparison is made in double. Widening 0.1f directly would give about 0.1000000015,
        // which is not equal to 0.1.
        EXPECT_EQ(GetIniFloat("Preferences", "fStep", 0.1f, path), 0.1);  // "%g" text, not 0.1f
        EXPECT_EQ(GetIniDouble("Preferences", "fBig", 123456789.0, path), 1.23457e+08);
        EXPECT_EQ(GetIniLong("Preferences", "nCount", -42, path), -42);
        // This write creates the file, so the second pass meets an existing section that lacks the
        // keys.
        ASSERT_TRUE(WritePrivateProfileString("Preferences", "other", "1", path));
    }
}

TEST_F(IniHelpers, WrittenNumbersReadBack) {
    ASSERT_TRUE(WriteIniDouble("Preferences", "fThird", 1.0 / 3, path));
    ASSERT_TRUE(WriteIniFloat("Preferences", "fTenth", 0.1f, path));
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    ASSERT_TRUE(WriteIniLong("General", "nLong", -2147483647 - 1, path));
    ASSERT_TRUE(WriteIniInt("General", "nInt", 7, path));
    EXPECT_EQ(GetPrivateProfileString("Preferences", "fThird", "", path), "0.333333");
    EXPECT_EQ(GetPrivateProfileString("Preferences", "fTenth", "", path), "0.1");
    // Section and key names are matched without regard to case.
    EXPECT_EQ(GetIniDouble("preferences", "FTHIRD", 0, path), 0.333333);
    EXPECT_EQ(GetIniFloat("Preferences", "fTenth", 0, path), 0.1);
    EXPECT_EQ(GetIniLong("General", "nLong", 0, path), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(GetIniLong("General", "nInt", 0, path), 7);
}

// The default of 5 applies only to a missing key. A key whose text is no number gives 0. The same
// text can also differ by type: 99999999999 fits a double but is limited to 2147483647 as a long.
TEST_F(IniHelpers, ValueTextIsCutAndParsedLeading) {
    // The 64 characters are read up to the 63rd, which drops the 2.
    const std::string over63 = std::string(62, '0') + "12";  // only "0"*62 + "1" is read
    const struct { std::string value; double asDouble; std::int32_t asLong; } cases[] = {
        {"abc", 0, 0},
        {"12.5x", 12.5, 12},
        {"99999999999", 99999999999.0, std::numeric_limits<std::int32_t>::max()},
        {over63, 1, 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WritePrivateProfileString("S", "k", c.value, path));
        EXPECT_EQ(GetIniDouble("S", "k", 5, path), c.asDouble) << c.value;
        EXPECT_EQ(GetIniFloat("S", "k", 5, path), c.asDouble) << c.value;
        EXPECT_EQ(GetIniLong("S", "k", 5, path), c.asLong) << c.value;
    }
}

// ---- files, text, time

TEST(KelmHelpers, ModuleDirEndsWithSeparator) {
    const std::string dir = GetModuleDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    const std::string exe = ModuleFilePath();
    // Together these checks fix the split point: the directory is a prefix of the module's path,
    // and no separator follows it, so the cut lies just after the last '/'.
    ASSERT_EQ(exe.compare(0, dir.size(), dir), 0);
    EXPECT_EQ(exe.find('/', dir.size()), std::string::npos);

    // The colon shows that only '/' separates directories here; the four characters removed below
    // are "kelm".
    const std::string deep = "/" + std::string(200, 'p') + "/bin:x/kelm";  // longer than 128
    EXPECT_EQ(DirOfPath(deep), deep.substr(0, deep.size() - 4));
    EXPECT_EQ(DirOfPath("/kelm"), "/");
    EXPECT_EQ(DirOfPath("kelm"), "");
}

// A pattern that does not occur returns the whole text, as an empty pattern does, so the result
// alone does not tell a caller that nothing matched. A match at the very end gives an empty view.
TEST(KelmHelpers, StrAfterFirstOccurrence) {
    const struct { const char* text; const char* pattern; const char* after; } cases[] = {
        {"Channel: Va", ": ", "Va"},
        {"a::b::c", "::", "b::c"},
        {"abc", "x", "abc"},
        {"abc", "c", ""},
        {"abc", "", "abc"},
        {"", "x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StrAfter(c.text, c.pattern), c.after) << c.text << " / " << c.pattern;
    const std::string_view text = "key=value";
    // Since nothing is copied, the result is valid only while the original text lives.
    EXPECT_EQ(StrAfter(text, "=").data(), text.data() + 4);  // a view into the text
}

// Sets TZ for the enclosing block and puts the former state back afterwards. The variable belongs
// to the whole process, so later tests would otherwise run in the wrong zone.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTz() {
        // The optional keeps an unset variable apart from one set to an empty string, and each is
        // restored as it was.
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(KelmHelpers, FormatTime) {
    const char* iso = "%Y-%m-%d %H:%M:%S";
    {
        ScopedTz tz("UTC");
        EXPECT_EQ(FormatTime(false, iso, 0), "1970-01-01 00:00:00");
        // 1 << 31 is 2147483648, one more than a signed 32-bit time can hold, so the seconds must
        // stay 64-bit throughout.
        EXPECT_EQ(FormatTime(false, iso, std::int64_t(1) << 31), "2038-01-19 03:14:08");  // past 2038
        EXPECT_EQ(FormatTime(false, iso, -1), "1969-12-31 23:59:59");
    }
    {
        // EST5 means five hours behind UTC with no daylight saving, so second 0 falls at 19:00 on
        // the day before. Passing false must ignore the zone.
        ScopedTz tz("EST5");
        EXPECT_EQ(FormatTime(true, iso, 0), "1969-12-31 19:00:00");
        EXPECT_EQ(FormatTime(false, iso, 0), "1970-01-01 00:00:00");
    }
    // The year for such a time does not fit the int in struct tm, so the conversion fails and the
    // result is empty.
    EXPECT_EQ(FormatTime(false, iso, std::numeric_limits<std::int64_t>::max()), "");
    EXPECT_EQ(FormatTime(true, iso, std::numeric_limits<std::int64_t>::min()), "");
    EXPECT_EQ(FormatTime(false, "", 0), "");

    std::string longFormat, expected;
    // The result is 100 * 4 = 400 characters, and it must come back whole.
    for (int i = 0; i < 100; ++i) longFormat += "%Y", expected += "1970";
    EXPECT_EQ(FormatTime(false, longFormat.c_str(), 0), expected);
}

}  // namespace
