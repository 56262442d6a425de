// Items' pieces built in tests: a finished vector of given values, an item of given values, a
// sampled waveform, an item's summary of its kind, and a call of any slot.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "stack/DataVector.h"
#include "stack/StackObject.h"
#include "stack/TransformParams.h"
#include "stack/WaveStackObject.h"

namespace stacktest {

// A vector holding the values, its header finished.
inline DataVector VectorOf(const std::vector<float>& values) {
    DataVector v = DataVector::Unwritten(std::uint32_t(values.size()));
    std::copy(values.begin(), values.end(), v.Values());
    FinishDataVector(v, std::uint32_t(values.size()));
    return v;
}

// An item of the kind holding the values (Y2 too when given, with the vector count 3), its
// ranges updated.
template <class Kind>
std::unique_ptr<Kind> Plotted(const std::vector<float>& x, const std::vector<float>& y,
                              const std::vector<float>& y2 = {}) {
    auto item = std::make_unique<Kind>();
    item->pointCount = std::uint32_t(x.size());
    item->x = VectorOf(x);
    item->y = VectorOf(y);
    if (!y2.empty()) {
        item->y2 = VectorOf(y2);
        item->vectorCount = 3;
    }
    item->UpdateRanges();
    return item;
}

// n samples in volts at x[i] = f32(x0 + i dt), y[i] = f32(f(x[i])).
template <class F>
std::unique_ptr<WaveStackObject> Sampled(std::uint32_t n, double dt, F f, double x0 = 0.0) {
    auto w = std::make_unique<WaveStackObject>(n, UNIT_VOLTS);
    float* x = w->x.Mutable().Values();
    float* y = w->y.Mutable().Values();
    for (std::uint32_t i = 0; i < n; ++i) {
        x[i] = float(x0 + double(i) * dt);
        y[i] = float(f(double(x[i])));
    }
    w->UpdateRanges();
    return w;
}

// The item's summary as the kind's class; a failed expectation and zeros when it has none.
template <class Summary>
const Summary& SummaryOf(const StackObject& item) {
    const auto* summary = dynamic_cast<const Summary*>(item.GetSummaryData());
    EXPECT_NE(summary, nullptr);
    static const Summary none;
    return summary ? *summary : none;
}

// Slot k (1 to 32) of an item with the other as its second operand; the transforms with their
// records' defaults.
inline std::unique_ptr<StackObject> CallSlot(const StackObject& a, int slot, const StackObject* other) {
    FftParams fft;
    DftParams dft;
    IdftParams idft;
    switch (slot) {
        case 1: return a.Add(other, 1, 2.0f);
        case 2: return a.Subtract(other, 1, 2.0f);
        case 3: return a.Multiply(other, 1, 2.0f);
        case 4: return a.Divide(other, 1, 2.0f);
        case 5: return a.Negate();
        case 6: return a.Invert();
        case 7: return a.Fft(fft);
        case 8: return a.Dft(dft);
        case 9: return a.Idft(idft);
        case 10: return a.Power(other);
        case 11: return a.Energy(other);
        case 12: return a.ISquaredT();
        case 13: return a.XYCombine(other);
        case 14: return a.Square();
        case 15: return a.SquareRoot();
        case 16: return a.AbsValue();
        case 17: return a.VIdBRatio(other, 1.0f);
        case 18: return a.PwrdBRatio(other, 1.0f);
        case 19: return a.Integrate();
        case 20: return a.CumProb();
        case 21: return a.ProbDist(0.1);
        case 22: return a.Filter(0, 60.0f, 120.0f, 2);
        case 23: return a.WindowFunction(1);
        case 24: return a.AutoCorrelation();
        case 25: return a.CrossCorrelation(other);
        case 26: return a.TransferFunction(other);
        case 27: return a.CoherenceFunction(other);
        case 28: return a.TimeShift(0.5);
        case 29: return a.ResampleByIndexStep(0, 1, 1.0);
        case 30: return a.ResampleByIndexCount(0, 1, 2);
        case 31: return a.ResampleByValueStep(0.0, 1.0, 0.5);
        case 32: return a.ResampleByValueCount(0.0, 1.0, 2);
        default: return nullptr;
    }
}

}  // namespace stacktest
