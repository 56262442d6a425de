// A frequency-domain item: one line per frequency, X the frequency (Hz), Y the magnitude and Y2
// the phase in radians (shown in degrees). Readers make spectra from harmonic files, the FFT and
// DFT from waveforms. Its summary carries the power-quality indices of the harmonic tables.
#pragma once

#include <cstdint>
#include <memory>

#include "stack/DataVector.h"
#include "stack/PlotableStackObject.h"
#include "stack/PolarStackObject.h"
#include "stack/TransformParams.h"
#include "stack/SummaryData.h"

// The spectrum's summary, fields in their order. Magnitudes and rms values are displayed values
// (times the Y display scale); THD, TD and TID are percentages of the fundamental, TIF a ratio.
class SpectrumSummaryData : public SummaryData {
public:
    double freq = 0.0;   // the fundamental's displayed frequency
    double fund = 0.0;   // the fundamental's displayed magnitude
    double thd = 0.0;    // harmonic distortion
    double td = 0.0;     // total distortion, every line but the fundamental
    double tid = 0.0;    // distortion of the lines that are no harmonics
    double rmsFh = 0.0;  // rms of the fundamental and its harmonics
    double rmsH = 0.0;   // rms of the harmonics
    double rmsI = 0.0;   // rms of the lines that are no harmonics
    double rms = 0.0;    // rms of every line
    double asum = 0.0;   // arithmetic sum of the magnitudes
    double tif = 0.0;    // telephone influence factor
    double it = 0.0;     // rms of the magnitudes weighted by TifWeight
};

// The telephone influence weight at a frequency in Hz: below 180 Hz 30 - (180 - f) x 0.2125, from
// 180 Hz to 4380 Hz interpolated in the weighting table, above 4380 Hz 2190 - (f - 4380) x
// 2.1774193548387095; never below 0.
double TifWeight(double frequency);

class SpectrumStackObject : public PolarStackObject<SpectrumStackObject> {
public:
    // No lines: the operations' empty result, which the kernel fills.
    SpectrumStackObject() { Init(); }
    // n lines: the item takes the three vectors (each holding n values: frequencies, magnitudes,
    // phases in radians), writes their headers' tag, scale 1.0 and count, and the Y unit. The
    // creator fills what is left of the values, sets the extra fields and runs UpdateRanges.
    SpectrumStackObject(std::uint32_t n, std::uint16_t yUnitId, DataVector x, DataVector y, DataVector phase);

    // The spectrum's defaults: no data, fundamental unknown, X in Hz, Y2 in degrees, no prefixes
    // and no per-unit bases.
    void Init();

    // Finds the fundamental line when it is unknown (fundamentalIndex -1, or outside the lines):
    // the first line within 0.1 of the X per-unit base's value, else the largest line; the line
    // found is kept. Then the indices of SpectrumSummaryData from the raw lines, scaled for display.
    // A spectrum without lines summarises as zeros and keeps the index -1.
    void BuildSummaryData() override;

    // The line of harmonic h: the first whose displayed frequency lies within 1 % of h times the
    // summary's fundamental frequency, its displayed magnitude in *magnitude. -1 (and 0) when no
    // line does, and without a summary.
    int FindHarmonic(int harmonic, double* magnitude) const;

    // Slot 9: a waveform synthesised from the lines over params.cycles cycles of the fundamental,
    // 128 samples a cycle, or more where the highest line needs two samples a period. Null after
    // a refusal, which said why: no positive fundamental frequency, no cycles, too many samples.
    std::unique_ptr<StackObject> Idft(IdftParams& params) const override;

    // The other slots are the polar kinds' (PolarStackObject); each result is a new spectrum whose
    // fundamental its summary finds again.

    // The line of the fundamental, -1 while unknown; the FFT and the DFT set it, else the first
    // summary finds it.
    std::int32_t fundamentalIndex = -1;
    // Written by the FFT and the DFT, 0 from every other creator: the rms of the windowed samples
    // the spectrum came from, the larger magnitude of the source's extremes, the line spacing df
    // and the fundamental frequency f0 (Hz).
    float rms = 0.0f;
    float peak = 0.0f;
    float lineSpacing = 0.0f;
    float fundamentalFrequency = 0.0f;
};
