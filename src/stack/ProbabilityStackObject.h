// A cumulative probability curve, made from a statistics variable by Cum Prob: X the sorted
// values, Y the percentage of shots at or below each.
#pragma once

#include <cstdint>
#include <memory>

#include "stack/SampledStackObject.h"

class ProbabilityStackObject : public SampledStackObject {
public:
    ProbabilityStackObject() { Init(); }
    // count points of X and Y (zeros) in the units given.
    ProbabilityStackObject(std::uint32_t count, std::uint16_t xUnitId, std::uint16_t yUnitId);

    // No data; X a magnitude, Y a probability in percent; no prefixes, no per-unit bases.
    void Init();

protected:
    std::unique_ptr<SampledStackObject> NewOfKind() const override;
    std::unique_ptr<SampleSummaryData<std::uint32_t>> NewSummary() const override;
};
