#include <gtest/gtest.h>

#include "table/TableGrid.h"

namespace {

TEST(TableGrid, RowsWrittenOneByOneStartAtZeroWithEmptyNames) {
    TableGrid g;
    g.Alloc(3, 2, 1, true);
    EXPECT_EQ(g.RowCount(), 3u);
    EXPECT_EQ(g.ColumnCount(), 2u);
    EXPECT_TRUE(g.HasRowNames());
    EXPECT_TRUE(g.HasColumnNames());
    for (std::uint32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(g.RowName(r), "");
        for (std::uint32_t c = 0; c < 2; ++c) EXPECT_EQ(g.Value(r, c), 0.0);
    }
    g.SetValue(1, 1, 2.5);
    g.SetRowName(1, "Va");
    g.SetColumnName(0, "Min");
    g.SetEmpty(2, 0);
    EXPECT_EQ(g.Value(1, 1), 2.5);
    EXPECT_EQ(g.RowName(1), "Va");
    EXPECT_EQ(g.ColumnName(0), "Min");
    EXPECT_TRUE(g.IsEmpty(2, 0));
    EXPECT_FALSE(g.IsEmpty(2, 1));
    g.SetValue(2, 0, 7.0);  // a value fills an emptied cell again
    EXPECT_FALSE(g.IsEmpty(2, 0));
    // Outside the table: nothing read or written.
    g.SetValue(3, 0, 1.0);
    g.SetValue(0, 2, 1.0);
    g.SetRowName(9, "x");
    EXPECT_EQ(g.Value(3, 0), 0.0);
    EXPECT_EQ(g.Value(0, 2), 0.0);
    EXPECT_EQ(g.RowName(9), "");
    EXPECT_EQ(g.RowName(1, 1), "");  // a name column it does not have
    EXPECT_EQ(g.ColumnName(5), "");
}

// Runs of rows read their items' series, scaled, with 0 where a series has no value; the rows of
// several runs follow each other, whatever order they are read in.
TEST(TableGrid, RunsOfRowsReadTheirSeries) {
    const FloatArray x{1.0f, 2.0f, 3.0f};
    const FloatArray y{10.0f, 20.0f};  // shorter than its rows
    CopyOnWrite<std::vector<double>> stamps(std::vector<double>{1.7e9, 1.7e9 + 1});
    TableGrid g;
    g.AllocSeries(2, 1, true);
    g.AppendSeriesRows(3, "a", {TableSeries::OfFloats(x, 1000.0), TableSeries::OfFloats(y, 0.5)});
    g.AppendSeriesRows(2, "b", {TableSeries::OfDoubles(stamps, 1.0)});
    ASSERT_EQ(g.RowCount(), 5u);
    const double expected[5][2] = {{1000, 5}, {2000, 10}, {3000, 0}, {1.7e9, 0}, {1.7e9 + 1, 0}};
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 5; ++i) {
            const std::uint32_t r = pass == 0 ? std::uint32_t(i) : std::uint32_t(4 - i);
            EXPECT_EQ(g.Value(r, 0), expected[r][0]) << r;
            EXPECT_EQ(g.Value(r, 1), expected[r][1]) << r;
            EXPECT_EQ(g.RowName(r), r < 3 ? "a" : "b");
        }
    }
    // Rows of a run are not written one by one.
    g.SetValue(0, 0, -1.0);
    EXPECT_EQ(g.Value(0, 0), 1000.0);
    g.Free();
    EXPECT_EQ(g.RowCount(), 0u);
    EXPECT_FALSE(g.HasRowNames());
    EXPECT_EQ(g.Value(0, 0), 0.0);
}

}  // namespace
