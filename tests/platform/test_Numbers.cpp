/*
 * Checks the parsing of numbers at the start of a text, and printf-style formatting into a string.
 * The parsing tables pair each text with the expected value and the number of characters used,
 * since callers can ask where the number ended. Further tests cover results outside the range of a
 * double, a process locale with a decimal comma, and formatted text of great length.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include <unistd.h>

#include "platform/Numbers.h"

namespace {

struct DoubleCase {
    const char* text;
    double value;
    // Leading blanks and the sign count as used, so "  3" uses 3. Without a number the count is 0,
    // even when blanks were skipped.
    std::size_t used;
};

// An exponent without digits is not part of the number: "1e+" is 1 with one character used. One
// that is too small still is: "1e-400" gives 0 but uses all six.
const DoubleCase kDoubles[] = {
    {"12.5x", 12.5, 4},  {"abc", 0, 0},        {"  3", 3, 3},        {"-1e3", -1000, 4},
    {"0x10", 0, 1},      {"1e", 1, 1},         {"1e+", 1, 1},        {"1e-x", 1, 1},
    {"1E-2", 0.01, 4},   {"2.5e+02s", 250, 7}, {".5", 0.5, 2},       {"5.", 5, 2},
    {"-.5e1", -5, 5},    {"+2", 2, 2},         {".", 0, 0},          {"-", 0, 0},
    {"+.", 0, 0},        {"", 0, 0},           {"   ", 0, 0},       {"\t\n\r\v\f7", 7, 6},
    {"inf", 0, 0},       {"-inf", 0, 0},       {"nan", 0, 0},        {"INFINITY", 0, 0},
    {"0.1", 0.1, 3},     {"1,5", 1, 1},        {"60", 60, 2},        {"0.00166667", 0.00166667, 10},
    {"1.23e+003", 1230, 9},  // the Windows runtime's three exponent digits read back
    {"007", 7, 3},       {"- 3", 0, 0},        {"1e-400", 0, 6},     {"0e999999", 0, 8},
};

TEST(NumbersTest, ParseLeadingDouble) {
    for (const DoubleCase& c : kDoubles) {
        // No table entry expects 99, so a call that left the count unset would fail.
        std::size_t used = 99;
        EXPECT_EQ(ParseLeadingDouble(c.text, &used), c.value) << '"' << c.text << '"';
        EXPECT_EQ(used, c.used) << '"' << c.text << '"';
        EXPECT_EQ(ParseLeadingDouble(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(NumbersTest, ParseLeadingDoubleOutOfRange) {
    std::size_t used = 0;
    EXPECT_EQ(ParseLeadingDouble("1e400", &used), HUGE_VAL);
    EXPECT_EQ(used, 5u);
    EXPECT_EQ(ParseLeadingDouble("-1e400"), -HUGE_VAL);
    // The exponent has twenty digits, more than a 64-bit integer can hold, so it must not wrap
    // round to a small one.
    EXPECT_EQ(ParseLeadingDouble("1e99999999999999999999"), HUGE_VAL);
    // 1e-310 is below the smallest normal double, about 2.2e-308, but can still be represented
    // with fewer digits and must not become 0.
    double denormal = ParseLeadingDouble("1e-310");
    EXPECT_GT(denormal, 0.0);
    EXPECT_LT(denormal, std::numeric_limits<double>::min());
    // The sign is tested separately because -0.0 and 0.0 compare equal.
    EXPECT_TRUE(std::signbit(ParseLeadingDouble("-1e-400")));
}

// A locale with a decimal comma: an installed one, else one compiled into a temporary folder.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
            if (std::setlocale(LC_NUMERIC, n)) { ok_ = true; return; }
        std::string tmpl = (std::filesystem::temp_directory_path() / "kelm-locale-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return;
        // Stored before localedef runs, so that the destructor removes the folder even if
        // compiling the locale fails. In that case ok_ stays false and the test is skipped.
        folder_ = tmpl;
        std::string cmd = "localedef -i de_DE -f UTF-8 '" + folder_ + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        ::setenv("LOCPATH", folder_.c_str(), 1);
        ok_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() {
        // The numeric locale holds for the whole process; left in place, it would change the
        // decimal point that later tests expect from StrPrintf.
        std::setlocale(LC_NUMERIC, "C");
        if (!folder_.empty()) {
            ::unsetenv("LOCPATH");
            std::filesystem::remove_all(folder_);
        }
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    std::string folder_;
};

TEST(NumbersTest, ParseLeadingDoubleIgnoresTheProcessLocale) {
    CommaLocale locale;
    if (!locale.ok()) GTEST_SKIP() << "no locale with a decimal comma";
    // Shows that formatting does follow the locale, without which the checks below would prove
    // nothing.
    ASSERT_EQ(StrPrintf("%g", 12.5), "12,5") << "the locale is in force";
    std::size_t used = 0;
    EXPECT_EQ(ParseLeadingDouble("12.5", &used), 12.5);
    EXPECT_EQ(used, 4u);
    // The comma ends the number even where the locale makes it the decimal sign.
    EXPECT_EQ(ParseLeadingDouble("1,5", &used), 1.0);
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(ParseLeadingDouble("1e400"), HUGE_VAL);  // the strtod path, too
    EXPECT_GT(ParseLeadingDouble("1.5e-310"), 1e-310);
}

struct LongCase {
    const char* text;
    std::int32_t value;
    std::size_t used;
};

// Values beyond 32 bits stop at the nearest limit, but the remaining digits are still used up: the
// 23 nines give 2147483647 with a count of 23. Leading zeros do not count towards overflow, and a
// sign must stand directly before a digit.
const LongCase kLongs[] = {
    {"12", 12, 2},
    {"  -7x", -7, 4},
    {"+5", 5, 2},
    {"0x10", 0, 1},
    {"abc", 0, 0},
    {"", 0, 0},
    {"-", 0, 0},
    {" + 1", 0, 0},
    {"12.9", 12, 2},
    {"1e3", 1, 1},
    {"2147483647", 2147483647, 10},
    {"2147483648", 2147483647, 10},
    {"-2147483648", std::numeric_limits<std::int32_t>::min(), 11},
    {"-2147483649", std::numeric_limits<std::int32_t>::min(), 11},
    {"99999999999999999999999", 2147483647, 23},
    {"-99999999999999999999999", std::numeric_limits<std::int32_t>::min(), 24},
    {"000000000000000000042", 42, 21},
};

TEST(NumbersTest, ParseLeadingLong) {
    for (const LongCase& c : kLongs) {
        std::size_t used = 99;
        EXPECT_EQ(ParseLeadingLong(c.text, &used), c.value) << '"' << c.text << '"';
        EXPECT_EQ(used, c.used) << '"' << c.text << '"';
    }
}

TEST(NumbersTest, StrPrintf) {
    EXPECT_EQ(StrPrintf("%d-%s", 42, "x"), "42-x");
    EXPECT_EQ(StrPrintf("%s", ""), "");
    EXPECT_EQ(StrPrintf("%.3g", 60.0), "60");
    EXPECT_EQ(StrPrintf("%.3g", 1.0 / 600), "0.00167");
    EXPECT_EQ(StrPrintf("%.3g", 1234.0), "1.23e+03");  // this C library's two exponent digits
    EXPECT_EQ(StrPrintf("%lg", 1.0 / 3), "0.333333");
    EXPECT_EQ(StrPrintf("%g", double(0.1f)), "0.1");
    // No fixed buffer: a long argument comes out whole, also past the first guess.
    for (std::size_t n : {254u, 255u, 256u, 1000u, 70000u}) {
        std::string arg(n, 'p');
        // The fixed words add 15 characters, so the results run from 269 to 70015.
        std::string out = StrPrintf("File %s not found", arg.c_str());
        EXPECT_EQ(out, "File " + arg + " not found") << n;
    }
}

}  // namespace
