// A PQDIF series is read as a new array of doubles through the observation view: definitions
// looked up, the storage method expanded, scale, offset and the transducer ratio applied. For
// 10^7 values (REAL4 plain, INT2 scaled under a transducer ratio, and increments), the counter
// "ratio" is the time of CPQDIF_R_Observation::GetSeriesValues over that of a plain loop making
// the same doubles from the same bytes into a new array, in the same iterations (target at most 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "support/PQDIFRecordBuilders.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_R_Observation.h"

namespace {

constexpr int kValues = 10'000'000;
constexpr int kRuns = 10;  // of the increment series
constexpr double kStep = 0.001;

using namespace pqdif_records;

// One channel of one series, its values vector filled in place (no copies of 10^7 values).
struct Series1 {
    std::unique_ptr<CPQDIF_R_General> dataSource, monitorSettings, observation;
    std::unique_ptr<CPQDIF_R_Observation> view;
    CPQDIF_E_Vector* values = nullptr;

    Series1(std::uint32_t storageMethod, std::uint32_t physicalType, int count, std::vector<Node> scalars,
            bool transducer) {
        SeriesDefn s;
        s.storageMethod = storageMethod;
        dataSource = pqdif_trees::RecordOf(tagRecDataSource, DataSource({Channel(ID_QT_WAVEFORM, {s})}));
        scalars.push_back(pqdif_bytes::Vec(tagSeriesValues, int(physicalType), 0, {}));
        observation = pqdif_trees::RecordOf(tagRecObservation, Observation({ChannelInstance(0, {SeriesInstance(scalars)})}));
        view = std::make_unique<CPQDIF_R_Observation>(observation.get());
        view->SetDataSource(dataSource.get());
        if (transducer) {
            monitorSettings = pqdif_trees::RecordOf(tagRecMonitorSettings, MonitorSettings({TransducerSetting(0, 200.0, 1.0)}));
            view->SetMonitorSettings(monitorSettings.get());
        }
        values = FindVector(view->GetSeriesInstance(0, 0), tagSeriesValues);
        values->SetCount(count);
    }
};

template <typename T>
void Fill(CPQDIF_E_Vector& vector, const std::function<T(int)>& value) {
    for (int i = 0; i < vector.GetCount(); ++i) {
        const T v = value(i);
        std::memcpy(vector.GetValuePtr(i), &v, sizeof v);
    }
}

// Times GetSeriesValues against the plain loop, both making a new array each iteration.
void Compare(benchmark::State& state, const Series1& series, int count,
             const std::function<void(const std::uint8_t* bytes, double* out)>& plain) {
    using Clock = std::chrono::steady_clock;
    double viewSeconds = 0.0, plainSeconds = 0.0;
    bool same = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        int n = 0;
        std::unique_ptr<double[]> decoded = series.view->GetSeriesValues(0, 0, n);
        benchmark::DoNotOptimize(decoded.get());
        const auto t1 = Clock::now();
        std::unique_ptr<double[]> made = std::make_unique_for_overwrite<double[]>(std::size_t(count));
        plain(series.values->GetBuffer(), made.get());
        benchmark::DoNotOptimize(made.get());
        const auto t2 = Clock::now();

        same = same && decoded && n == count &&
               std::memcmp(decoded.get(), made.get(), std::size_t(count) * sizeof(double)) == 0;
        const double viewTime = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(viewTime);
        viewSeconds += viewTime;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!same) state.SkipWithError("the view and the plain loop disagree");
    state.counters["plain_loop_ms"] = benchmark::Counter(plainSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(plainSeconds > 0.0 ? viewSeconds / plainSeconds : 0.0);
}

void BM_SeriesReal4(benchmark::State& state) {
    Series1 series(1, ID_PHYS_TYPE_REAL4, kValues, {}, false);
    Fill<float>(*series.values, [](int i) { return float(i % 4096) * 0.25f - 512.0f; });
    Compare(state, series, kValues, [](const std::uint8_t* bytes, double* out) {
        for (int i = 0; i < kValues; ++i) {
            float v;
            std::memcpy(&v, bytes + std::size_t(i) * sizeof v, sizeof v);
            out[i] = double(v);
        }
    });
}
BENCHMARK(BM_SeriesReal4)->Name("BM_SeriesValues/REAL4")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SeriesInt2Scaled(benchmark::State& state) {
    // Method 3 (values, scaled), scale 0.5 and offset 3, a transducer ratio of 1/200.
    Series1 series(3, ID_PHYS_TYPE_INTEGER2, kValues, {Real8(tagSeriesScale, 0.5), Real8(tagSeriesOffset, 3.0)}, true);
    Fill<std::int16_t>(*series.values, [](int i) { return std::int16_t(i * 7919); });
    const double scale = 0.5 * 1.0 / 200.0;
    Compare(state, series, kValues, [scale](const std::uint8_t* bytes, double* out) {
        for (int i = 0; i < kValues; ++i) {
            std::int16_t v;
            std::memcpy(&v, bytes + std::size_t(i) * sizeof v, sizeof v);
            out[i] = double(v) * scale + 3.0;
        }
    });
}
BENCHMARK(BM_SeriesInt2Scaled)->Name("BM_SeriesValues/INT2_scaled_transducer")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SeriesIncrement(benchmark::State& state) {
    // kRuns runs of kValues / kRuns values, each with its own step.
    Series1 series(4, ID_PHYS_TYPE_REAL8, 1 + 2 * kRuns, {}, false);
    Fill<double>(*series.values, [](int i) {
        if (i == 0) return double(kRuns);
        return i % 2 == 1 ? double(kValues / kRuns) : kStep * i;
    });
    Compare(state, series, kValues, [](const std::uint8_t* bytes, double* out) {
        double current = 0.0;
        int w = 0;
        for (int r = 0; r < kRuns; ++r) {
            double length, step;
            std::memcpy(&length, bytes + std::size_t(1 + 2 * r) * sizeof(double), sizeof length);
            std::memcpy(&step, bytes + std::size_t(2 + 2 * r) * sizeof(double), sizeof step);
            for (int k = 0; k < int(length); ++k) {
                out[w++] = current;
                current += step;
            }
        }
    });
}
BENCHMARK(BM_SeriesIncrement)->Name("BM_SeriesValues/increment")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
