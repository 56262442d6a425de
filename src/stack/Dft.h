// The discrete Fourier sum at chosen frequencies, the fundamental finder and the synthesis of a
// waveform from spectral lines: the calculator's DFT and IDFT, and the spectra of the transfer and
// coherence functions.
#pragma once

// 2 pi as the transforms take it.
inline constexpr double kTwoPi = 6.283185307179586;

// One frequency w (rad/s) of N samples dt apart: real = (1/N) sum y[k] cos(k theta), imaginary =
// -(1/N) sum y[k] sin(k theta), theta = w dt rounded to a float and N taken as a float. The sums
// run in double; cos and sin of k theta come from a rotation taken afresh from the library every
// 64 samples, within about 1e-14 of the functions'. Returns 0.
int DftBin(const float* samples, long N, float w, float dt, float* real, float* imaginary);
// DftBin at w = j dw (rounded to a float) for j = 0..count-1.
void DftRange(const float* samples, long N, float dt, long count, float dw, float* real, float* imaginary);

// The fundamental of n samples (X, Y): the values run once, forwards, through a 3-section low
// pass at 120 Hz, then the period between the first and third zero crossing, as 1/period rounded
// to 0.1 Hz. Returns 1 when it found one, 0 when it fell back to 60 Hz (fewer than 2 values, no
// positive step, fewer than 3 crossings).
int FindFundamentalFrequency(const float* x, const float* y, long n, float* fundamental);

// Adds each of the lines (frequency Hz, rms magnitude, phase in radians) into the n values of Y at
// X[i] = i dt: a line at 0 Hz as its magnitude, any other as sqrt 2 times its magnitude times the
// sine (sine set) or cosine of 2 pi f i dt + phase. Writes X; returns 1.
int SynthesizeHarmonics(long n, double dt, float* x, float* y, long lines, const float* frequencies,
                        const float* magnitudes, const float* phases, bool sine);

// The DFT's fixed-text messages (exclamation icon, after a default beep; caption "KELM" but for
// the warning's "KELM Warning").
inline constexpr const char* kDftTooFewPointsText =
    "There may be too few points to do the DFT.  Calculation will continue.";
inline constexpr const char* kDftNoSamplesText = "There are too few points to do the DFT.";
inline constexpr const char* kDftInvalidStepText = "Invalid sliding DFT step size.";
inline constexpr const char* kDftSlidingText = "Sliding DFT not supported yet in this version of KELM.  Use the FFT.";
// The IDFT's, caption "KELM".
inline constexpr const char* kIdftNoFundamentalText = "The spectrum has no positive fundamental frequency.";

// trunc(q), but a q that lies a hair below a whole number only because its float operands are
// rounded (the samples of a whole number of periods) counts as that number.
double TruncWhole(double q);
