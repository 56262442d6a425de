// The common part of the cumulative probability and histogram items: a curve made from a
// statistics variable that keeps the variable's per-unit values, whose statistics are its summary.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stack/PlotableStackObject.h"
#include "stack/SummaryData.h"

class SampledStackObject : public PlotableStackObject {
public:
    // The values the curve was made from, per unit; empty for the results of the operations.
    std::vector<double> samples;
    std::uint32_t SampleCount() const { return std::uint32_t(samples.size()); }

    // Samples and the statistics of their values; all 0 without samples.
    void BuildSummaryData() override;

    // New items of this kind from the real kernels, without samples.
    std::unique_ptr<StackObject> Multiply(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Divide(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Negate() const override;
    std::unique_ptr<StackObject> Invert() const override;
    std::unique_ptr<StackObject> XYCombine(const StackObject* other) const override;

protected:
    // An empty item of this kind (Init only).
    virtual std::unique_ptr<SampledStackObject> NewOfKind() const = 0;
    virtual std::unique_ptr<SampleSummaryData<std::uint32_t>> NewSummary() const = 0;
    // The defaults the two kinds share: vector count 2, no data, no prefixes, no per-unit bases
    // (labels "X Axis" and "Y Axis Mag"), no samples.
    void InitSampled(std::uint32_t kindCode, std::uint16_t xUnitId, std::uint16_t yUnitId);
    // count points of X and Y (zeros) in the given units.
    void Allocate(std::uint32_t count, std::uint16_t xUnitId, std::uint16_t yUnitId);
};
