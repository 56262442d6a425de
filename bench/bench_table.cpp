// A point table of every sample of 4 waveforms of 2,500,000 points (10,000,000 rows): building
// and filling it ("ratio": its time over one plain pass over the same X and Y floats; target at
// most 20), reading every row once through the grid's Qt model as a scroll from top to bottom
// does, and its export as comma-separated text (MB/s; target at least 100).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchWaves.h"
#include "shell/GridView.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "table/CTableSimpleDoc.h"
#include "table/CTableView.h"
#include "table/TableTypes.h"

namespace {

// Times three uses of one set of waveforms: filling a table through a document and its view,
// reading a filled grid through its model, and exporting from a document that has no view. Set
// builds the waveforms on its first call and hands the same ones to each benchmark, which makes
// its own document over them. The fill reports times it takes itself, while the other two leave
// timing to the benchmark library and set up before their loops.
constexpr std::uint32_t kPoints = 2'500'000;
constexpr int kItems = 4;

using PointSet = BenchWaves;

PointSet& Set() {
    static PointSet set(kItems, kPoints, "kelm-bench-table");
    return set;
}

void BM_PointTableFillVsPlainPass(benchmark::State& state) {
    ScriptedEnvironment env;
    PointSet& set = Set();
    using Clock = std::chrono::steady_clock;
    double fillSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        CTableSimpleDoc doc;
        CTableView view(&doc);
        doc.SetTableItems(TABLE_TIME_POINTS, set.items);
        // Asking for a cell of the last row puts the making of its text into the fill's time. doc
        // and view are destroyed at the end of the iteration, after t2, so neither time includes
        // taking the table down.
        benchmark::DoNotOptimize(view.Grid().TextMatrix(view.Grid().Rows() - 1, 3));
        auto t1 = Clock::now();
        double sum = 0.0;
        for (const StackObject* item : set.items) {
            // The cast is unchecked: the set must hold only WaveStackObjects, each with at least
            // kPoints samples in x and y.
            const auto* wave = static_cast<const WaveStackObject*>(item);
            const float* x = wave->x->Values();
            const float* y = wave->y->Values();
            for (std::uint32_t k = 0; k < kPoints; ++k) sum += double(x[k]) + double(y[k]);
        }
        benchmark::DoNotOptimize(sum);
        auto t2 = Clock::now();
        const double fill = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(fill);
        fillSeconds += fill;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["plain_pass_ms"] = benchmark::Counter(plainSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(plainSeconds > 0.0 ? fillSeconds / plainSeconds : 0.0);
}
BENCHMARK(BM_PointTableFillVsPlainPass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PointTableScrollThroughTheModel(benchmark::State& state) {
    ScriptedEnvironment env;
    PointSet& set = Set();
    CTableSimpleDoc doc;
    CTableView view(&doc);
    doc.SetTableItems(TABLE_TIME_POINTS, set.items);
    // Declared after the view whose grid it takes, so it is destroyed before that grid.
    GridTableModel model(view.Grid());
    std::int64_t rows = 0;
    for (auto _ : state) {
        const int n = model.rowCount(), columns = model.columnCount();
        qsizetype chars = 0;
        for (int r = 0; r < n; ++r) {
            chars += model.headerData(r, Qt::Vertical, Qt::DisplayRole).toString().size();
            // Adding up the lengths makes each cell's string needed, so the conversion to text
            // cannot be dropped from the loop.
            for (int c = 0; c < columns; ++c) chars += model.data(model.index(r, c), Qt::DisplayRole).toString().size();
        }
        benchmark::DoNotOptimize(chars);
        rows += n;
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_PointTableScrollThroughTheModel)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PointTableExportComma(benchmark::State& state) {
    ScriptedEnvironment env;
    PointSet& set = Set();
    CTableSimpleDoc doc;
    doc.SetTableItems(TABLE_TIME_POINTS, set.items);
    const std::string path = (set.dir / "points.csv").string();
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        if (doc.ExportComma(path) != 1) state.SkipWithError("export failed");
        // The size is read from disk after each export and summed, so the total covers as many
        // files as there were iterations.
        bytes += std::filesystem::file_size(path);
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_PointTableExportComma)->Unit(benchmark::kMillisecond);

}  // namespace
