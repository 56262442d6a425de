/*
 * Checks two lookups, the default table type for a kind and the rule at a row and column,
 * including inputs beyond either table, which must give 0 and TABLE_KIND_NO.
 */
#include <gtest/gtest.h>

#include "stack/AxisDescriptor.h"
#include "table/TableTypes.h"

namespace {

// Every kind's default table, and kinds outside the table (a tolerance curve has kind 0).
TEST(TableTypes, DefaultTypeOfEveryKind) {
    const struct {
        std::uint32_t kind;
        std::uint32_t type;
    } cases[] = {
        {KIND_WAVE, 2201}, {KIND_SPEC, 2204}, {KIND_SCAN, 2203}, {0x5003, 0},      {KIND_STAT, 2205},
        {KIND_TRND, 2200}, {KIND_PROB, 2200}, {KIND_HIST, 2200}, {KIND_XY, 2200},  {KIND_MGDR, 2202},
        {KIND_HST3, 2203}, {0, 0},            {0x4FFF, 0},       {0x500B, 0},      {0xFFFFFFFFu, 0},
    };
    // A failing kind is printed in hex, to match the 0x literals above.
    for (const auto& c : cases) EXPECT_EQ(GetDefaultTableType(c.kind), c.type) << std::hex << c.kind;
}

TEST(TableTypes, RulesOutsideTheTableReadNo) {
    EXPECT_EQ(GetTableKindRule(0, 0), TABLE_KIND_YES);
    EXPECT_EQ(GetTableKindRule(1, 0), TABLE_KIND_DEFAULT);
    EXPECT_EQ(GetTableKindRule(6, 1), TABLE_KIND_YES);
    // The first pair is spelled out because it fixes the list's element type. (0, 0) reads yes
    // above, so a no at (-1, 0) or (0, 11) comes from the one index that changed.
    for (auto [row, column] : {std::pair{-1, 0}, {7, 0}, {0, -1}, {0, 11}, {100, 100}})
        EXPECT_EQ(GetTableKindRule(row, column), TABLE_KIND_NO);
}

}  // namespace
