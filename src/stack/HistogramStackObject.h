// A probability distribution in bins, made from a statistics variable by Prob Dist: X the bin
// centres, Y the percentage of shots in each bin.
#pragma once

#include <cstdint>
#include <memory>

#include "stack/SampledStackObject.h"

class HistogramStackObject : public SampledStackObject {
public:
    HistogramStackObject() { Init(); }
    // bins points of X and Y (zeros) in the units given.
    HistogramStackObject(std::uint32_t bins, std::uint16_t xUnitId, std::uint16_t yUnitId);

    // No data and no units (the sized constructor gives them); no prefixes, no per-unit bases.
    void Init();

protected:
    std::unique_ptr<SampledStackObject> NewOfKind() const override;
    std::unique_ptr<SampleSummaryData<std::uint32_t>> NewSummary() const override;
};
