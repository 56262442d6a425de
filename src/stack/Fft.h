// The radix-2 FFT and the window functions of the FFT, the DFT and the calculator's Window
// Function. The transform's twiddles follow one float recurrence per stage, as the program has
// always computed them, so that its spectra stay the same to the bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest exponent of an FFT run: 2^27 points in two float arrays (1 GiB), as the other
// operations' results are bounded.
inline constexpr int kMaxFftExponent = 27;

// The transform of 2^exponent points, its twiddles made once: a sliding FFT runs one plan on
// every window.
class FftPlan {
public:
    explicit FftPlan(int exponent);

    int Exponent() const { return exponent_; }
    std::size_t Size() const { return std::size_t(1) << exponent_; }

    // In place over Size() complex values in two float arrays: the forward transform (kernel
    // e^(-j 2 pi k n / M)), unscaled. The input in bit-reversed order, then one stage of butterflies
    // per exponent. Stage s (half length h = 2^(s-1)) starts its twiddle u at 1 and multiplies it
    // by cos(pi/h) - j sin(pi/h), both rounded to float, after each of its h columns; a butterfly
    // forms t = u x[i + h], then x[i + h] = x[i] - t and x[i] = x[i] + t, in float. The stages run
    // two at a time in blocks that stay in the cache, each block's columns in order: every butterfly
    // does the same arithmetic with the same twiddle as in the order of columns, so the result is
    // the same.
    void Run(float* re, float* im) const;

    // The plan of 2^exponent points, made once for each size up to 2^kMaxKeptExponent (the
    // exponent is clamped to them): twiddles cost as much as a few stages.
    static constexpr int kMaxKeptExponent = 20;
    static const FftPlan& Of(int exponent);

private:
    // Stages first..last over the points begin..end, two in each sweep.
    void Stages(float* re, float* im, std::size_t begin, std::size_t end, int first, int last) const;

    int exponent_;
    // The element pairs the bit reversal swaps, for the smaller sizes.
    std::vector<std::uint32_t> swaps_;
    // Each stage's twiddles, one per column: stage s's h values from offset h - 1.
    std::vector<float> twiddleRe_;
    std::vector<float> twiddleIm_;
};

// The transform of m = 2^exponent complex values (FftPlan::Run).
void Fft(float* re, float* im, long m, int exponent);

// Window codes, the FFT dialog's radio order.
enum : int { WINDOW_RECTANGULAR = 0, WINDOW_HANNING = 1, WINDOW_WELCH = 2, WINDOW_BARTLETT = 3 };

// Multiplies the n values in place by the window (code 1 Hanning 0.5 (1 - cos(2 pi i / n)), 2
// Welch 1 - ((i - n/2) / (n/2))^2, 3 Bartlett 1 - |(i - n/2) / (n/2)|, weights in double, products
// stored as floats) and returns its rms, sqrt(sum of weights squared / n). The rectangular window
// (and any other code) leaves the values and returns 1.
double ApplyWindow(float* values, long n, int window);

// The weights of ApplyWindow for n values, and their rms; none for the rectangular window.
double WindowWeights(long n, int window, std::vector<double>& weights);

// The FFT's fixed-text messages (exclamation icon, after a default beep).
inline constexpr const char* kFftCaption = "KELM";
inline constexpr const char* kFftWarningCaption = "KELM Warning";
inline constexpr const char* kFftNoTimeStepText =
    "Could not determine a positive time step from the first two data points.";
inline constexpr const char* kFftTooFewPointsText =
    "There may be too few points to do FFT.  Calculation will continue.";
inline constexpr const char* kFftInvalidStepText = "Invalid sliding FFT step size.";
