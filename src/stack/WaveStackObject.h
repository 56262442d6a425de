// A time-domain quantity: one value per sample, X in seconds (shown in milliseconds).
#pragma once

#include <cstdint>
#include <memory>

#include "stack/PlotableStackObject.h"
#include "stack/TransformParams.h"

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

    // The element-wise slots, each a new waveform from the matching PlotableStackObject kernel
    // (null when refused). Power, Energy, I Squared T and the dB ratios set their own Y unit.
    std::unique_ptr<StackObject> Add(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Subtract(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Multiply(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Divide(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Negate() const override;
    std::unique_ptr<StackObject> Invert() const override;
    std::unique_ptr<StackObject> Power(const StackObject* other) const override;
    std::unique_ptr<StackObject> Energy(const StackObject* other) const override;
    std::unique_ptr<StackObject> ISquaredT() const override;
    // X is this item's Y, Y the other item's.
    std::unique_ptr<StackObject> XYCombine(const StackObject* other) const override;
    std::unique_ptr<StackObject> Square() const override;
    std::unique_ptr<StackObject> SquareRoot() const override;
    std::unique_ptr<StackObject> AbsValue() const override;
    std::unique_ptr<StackObject> VIdBRatio(const StackObject* other, float reference) const override;
    std::unique_ptr<StackObject> PwrdBRatio(const StackObject* other, float reference) const override;
    std::unique_ptr<StackObject> Integrate() const override;
    // Slot 7: the FFT over params.cycles cycles of params.fundamental from params.start: single, a
    // spectrum of rms magnitudes and phases; sliding, a trend of one quantity per window. Null
    // after a refusal, which said why. A negative cycle count is replaced in params by the count
    // the data hold.
    std::unique_ptr<StackObject> Fft(FftParams& params) const override;
    // The sizing of an FFT run: the resampled step dtNew, the line spacing df, the line count L,
    // the exponent p of the 2^p points, and (sliding) the window count W. 0 to go on, 1 after a
    // refusal (its message shown); the too-few-points warning lets the run go on.
    int PrepareFft(FftParams& params, double& dtNew, double& df, long& lines, int& exponent, long& windows) const;
    // One window from t0: resampled onto 2^exponent points dtNew apart, windowed by params.window,
    // transformed; the first `lines` lines' frequencies, magnitudes (rms values, line 0 the mean)
    // and phases in radians, and the peak and rms of the samples before windowing. Null outputs are
    // not written.
    void FftWindow(const FftParams& params, double dtNew, double df, long lines, int exponent, double t0,
                   float* frequency, float* magnitude, float* phase, float* peak, float* rms) const;
    // Slot 8: the DFT at the harmonics of params.fundamental (found from the data first when
    // params.findFundamental is set, and kept in params) up to params.lastHarmonic, over
    // params.cycles cycles (a negative count: as many as the data hold, kept in params) from the
    // first sample at or after params.start. A spectrum of rms magnitudes (line 0 the mean) and
    // phases in radians; null after a refusal, which said why.
    std::unique_ptr<StackObject> Dft(DftParams& params) const override;
    // Slot 22: a copy whose Y is filtered with no phase shift by `sections` Butterworth sections:
    // FILTER_HIGH_PASS or FILTER_LOW_PASS at f1, FILTER_BAND_PASS between f1 and f2,
    // FILTER_BAND_REJECT everything but that band (any other kind is the high pass). A waveform of
    // fewer than two points, or 0 sections, gives the copy unfiltered.
    std::unique_ptr<StackObject> Filter(int filterKind, float f1, float f2, int sections) const override;
    // Slot 23: a copy whose Y is multiplied by the window (0 rectangular, 1 Hanning, 2 Welch, 3
    // Bartlett).
    std::unique_ptr<StackObject> WindowFunction(int window) const override;
    // Slot 24: a copy whose Y is the autocorrelation at lags 0..n-1 samples.
    std::unique_ptr<StackObject> AutoCorrelation() const override;
    // Slot 25: the cross-correlation with the other's Y at lags 1-n..n-1 samples (2n - 1 points),
    // X the lag in seconds, 0 in the middle. The other's samples are read by index, zeros past its
    // end.
    std::unique_ptr<StackObject> CrossCorrelation(const StackObject* other) const override;
    // Slots 26 and 27: this item's and the other's spectra through their correlations at 0 to
    // 1200 Hz in steps of 10 Hz (121 points): the transfer function as a scan of impedances
    // (magnitude and angle), the coherence as a trend of magnitudes. All zeros for a waveform of
    // fewer than two points.
    std::unique_ptr<StackObject> TransferFunction(const StackObject* other) const override;
    std::unique_ptr<StackObject> CoherenceFunction(const StackObject* other) const override;
    // A copy whose X values are moved by the shift, as a 32-bit float.
    std::unique_ptr<StackObject> TimeShift(double seconds) const override;
    std::unique_ptr<StackObject> ResampleByIndexStep(int first, int last, double step) const override;
    std::unique_ptr<StackObject> ResampleByIndexCount(int first, int last, int count) const override;
    std::unique_ptr<StackObject> ResampleByValueStep(double firstX, double lastX, double step) const override;
    std::unique_ptr<StackObject> ResampleByValueCount(double firstX, double lastX, int count) const override;

protected:
    bool SummarySumsY() const override { return true; }
};
