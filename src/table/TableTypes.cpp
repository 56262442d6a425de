/*
 * Answers which table types an item kind may show, and which is its default, from one fixed array
 * behind a range check.
 */
#include "table/TableTypes.h"

#include "stack/AxisDescriptor.h"

// The array is declared with 11 columns but checked against KIND_COLUMNS, so the two must agree.
static_assert(KIND_COLUMNS == 11);

// Columns: WAVE SPEC SCAN 0x5003 STAT TRND PROB HIST XY MGDR HST3.
const std::uint16_t TableTypeCompat[kTableTypeCount][11] = {
    {1, 1, 1, 0, 0, 2, 2, 2, 2, 0, 0},  // 2200
    {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 2201
    {1, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0},  // 2202
    {0, 1, 2, 0, 0, 0, 0, 0, 1, 0, 2},  // 2203
    {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 2204
    {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0},  // 2205
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 2206
};

std::uint16_t GetTableKindRule(int row, int column) {
    if (row < 0 || row >= kTableTypeCount || column < 0 || column >= KIND_COLUMNS) return TABLE_KIND_NO;
    return TableTypeCompat[row][column];
}

std::uint32_t GetDefaultTableType(std::uint32_t kind) {
    const int column = KindColumn(kind);
    // SCAN has 1 in row 0 and 2 in row 3, so it gives 2203.
    for (int row = 0; row < kTableTypeCount; ++row)
        if (GetTableKindRule(row, column) == TABLE_KIND_DEFAULT) return TABLE_FIRST + std::uint32_t(row);
    return 0;
}
