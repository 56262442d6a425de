// Filling a table of a million rows, as a point table does: the fill time and the text kept.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "table/GridModel.h"

// Each iteration builds a new grid, sizes it, fills it cell by cell and reads back the last cell,
// so construction, number formatting and destruction are timed along with the fill.
static void BM_GridFillMillionRows(benchmark::State& state) {
    constexpr int kRows = 1000000;
    constexpr int kCols = 4;
    char text[32];
    for (auto _ : state) {
        GridModel grid;
        grid.SetRedraw(false);
        // One extra row because row 0 is the fixed heading; data occupies rows 1 to kRows.
        grid.SetRows(kRows + 1);
        grid.SetCols(kCols);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        for (int r = 1; r <= kRows; ++r) {
            std::snprintf(text, sizeof text, "%d", r);
            grid.SetTextMatrix(r, 0, text);
            for (int c = 1; c < kCols; ++c) {
                // Six significant digits: row 999999, column 3 is 2999.997 and becomes "3000".
                std::snprintf(text, sizeof text, "%.6g", r * 0.001 * c);
                grid.SetTextMatrix(r, c, text);
            }
        }
        grid.SetRedraw(true);
        benchmark::DoNotOptimize(grid.TextMatrix(kRows, kCols - 1));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridFillMillionRows)->Unit(benchmark::kMillisecond);
