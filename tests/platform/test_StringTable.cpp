/*
 * Checks the string table by id: known ids give their exact text, unknown ones, zero and negative
 * included, give an empty string, and HasString agrees with both.
 */
#include <gtest/gtest.h>

#include "platform/StringTable.h"

namespace {

TEST(StringTableTest, LoadsTextsByIdAndEmptyForMissingIds) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {1998, "KELM"},
        {2122, "Voltage,Volts,V"},
        {2138, "Phase,Degrees"},
        {57345, "For Help, press F1"},
        {0, ""},
        {1, ""},
        {-1, ""},
        {2146, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadString(c.id), c.text) << c.id;
        EXPECT_EQ(HasString(c.id), *c.text != '\0') << c.id;
    }
}

TEST(StringTableTest, UnitTextsFillTheirRange) {
    int count = 0;
    // Both ends belong to the range: 2145 - 2121 + 1 = 25.
    for (int id = 2121; id <= 2145; ++id) count += HasString(id);
    EXPECT_EQ(count, 25);
}

}  // namespace
