// A frequency response: a magnitude and an angle at each of a set of frequencies, such as the
// driving-point impedance of a network scanned over frequency, or the transfer function of two
// waveforms. X holds the frequencies (Hz), Y the magnitudes and Y2 the angles in radians (shown in
// degrees). Unlike a spectrum it has no fundamental: its summary is the magnitudes' range.
//
// A reader makes one with the sized constructor, writes the three vectors' values
// (x.Mutable().Values() and so on), sets the Y unit's prefix or per-unit base when it has them,
// and runs UpdateRanges, which also builds the summary.
#pragma once

#include <cstdint>
#include <memory>

#include "stack/PolarStackObject.h"
#include "stack/SummaryData.h"

// The scan's summary: the smallest and largest magnitude as stored, not scaled for display.
class ScanSummaryData : public SummaryData {
public:
    double min = 0.0;
    double max = 0.0;
};

class ScanStackObject : public PolarStackObject<ScanStackObject> {
public:
    // No points: the operations' empty result, which the kernel fills.
    ScanStackObject() { Init(); }
    // n points of X, Y and Y2, all zeros until written, with the Y unit given.
    ScanStackObject(std::uint32_t n, std::uint16_t yUnitId);

    // The scan's defaults: no data, X in Hz, Y a magnitude, Y2 in degrees, no prefixes and no
    // per-unit bases.
    void Init();

    // "Min:" and "Max:": the Y vector's stored minimum and maximum, whatever its display scale.
    void BuildSummaryData() override;

    // The calculator's slots are the polar kinds' (PolarStackObject): complex arithmetic and
    // resampling, each a new scan.
};
