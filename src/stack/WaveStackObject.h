// A time-domain quantity: one value per sample, X in seconds (shown in milliseconds).
#pragma once

#include <cstdint>

#include "stack/PlotableStackObject.h"

class WaveStackObject : public PlotableStackObject {
public:
    WaveStackObject() { Init(); }
    // n samples of X, Y and Y2 (all zeros until written) with the Y unit given; the caller fills
    // them and runs UpdateRanges.
    WaveStackObject(std::uint32_t n, std::uint16_t yUnitId);

    // The waveform's defaults: no data, X in seconds with the milli prefix, Y a magnitude, no
    // per-unit bases.
    void Init();

    // Min, max, their larger magnitude, mean of |y|, rms, crest and form factor, from Y as shown.
    void BuildSummaryData() override;
};
