/*
 * Hands the arrays filled by one sweep to their waveform items: the time axis is installed in the
 * first item and shared with the others, then each item gets its own values and new ranges.
 */
#include "readers/WaveSweep.h"

#include <utility>

#include "stack/DataVector.h"
#include "stack/WaveStackObject.h"

namespace {

// Shrinks only; an array of k values or fewer keeps its memory.
void Cut(FloatArray& values, std::uint32_t k) {
    if (values.size() <= k) return;
    values.resize(k);
    values.shrink_to_fit();
}

// With sums, the summary's sums come from the same pass as the range.
void Install(CopyOnWrite<DataVector>& vector, FloatArray values, std::uint32_t k, bool sums) {
    DataVector& v = vector ? vector.Mutable() : vector.emplace();
    v.values = std::move(values);
    if (sums) SumVector(v, k);
    FinishDataVector(v, k);
}

}  // namespace

void InstallSweep(std::span<WaveStackObject* const> items, FloatArray x, std::span<FloatArray> ys, std::uint32_t k) {
    if (items.empty()) return;
    WaveStackObject* owner = items.front();
    Cut(x, k);
    Install(owner->x, std::move(x), k, false);
    for (std::size_t m = 0; m < items.size() && m < ys.size(); ++m) {
        WaveStackObject* item = items[m];
        item->pointCount = k;
        // The owner's X must be installed before this, since the others take it from there.
        if (item != owner) item->x = owner->x;
        Cut(ys[m], k);
        Install(item->y, std::move(ys[m]), k, true);
        item->UpdateRanges();
    }
}
