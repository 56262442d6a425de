// Correlations by the trapezoid rule, and the transfer and coherence functions of two signals
// from the spectra of their correlations. A correlation costs n^2 products: the slots ask before
// one of more than kLongCorrelationPoints points.
#pragma once

#include <cstddef>

// dx ((v[first] + v[last]) / 2 + the values strictly between), summed in double.
float TrapezoidIntegral(const float* values, long first, long last, float dx);
// The trapezoid integral over i = 0..n-1 of x[i] x[i+k], a product 0 where i + k lies outside
// 0..n-1; each product is a float, as the sum's terms always were.
float AutoCorrelationAtLag(const float* x, long n, long k, float dx);
// The same of x[i] y[i+k]; k may be negative.
float CrossCorrelationAtLag(const float* x, const float* y, long n, long k, float dx);
// out[k] = AutoCorrelationAtLag(k), k = 0..n-1.
void AutoCorrelate(const float* x, long n, float dx, float* out);
// out[k + n - 1] = CrossCorrelationAtLag(k), k = 1-n..n-1: 2n - 1 values, lag 0 in the middle.
void CrossCorrelate(const float* x, const float* y, long n, float dx, float* out);

// Over n samples dt apart of x and y: a and b, each zero-phase high-passed at 120 Hz (3 sections);
// their correlations Raa, Rbb (n values) and Rab (2n - 1), dx = dt; the spectra Saa, Sbb and Sab
// at j dw, j = 0..count-1 (DftRange, each correlation's first value taken as time 0). Then at each
// frequency the transfer function Saa / Sab and the coherence |Sab|^2 / (Sbb Saa), count floats of
// each part. A division by 0 gives 0.
void ComputeTransferAndCoherence(const float* x, const float* y, long n, float dt, long count, float dw,
                                 float* transferRe, float* transferIm, float* coherenceRe, float* coherenceIm);

// Above this many points a correlation takes long enough that the slots ask first ("KELM", a
// question): No gives no result.
inline constexpr std::size_t kLongCorrelationPoints = 200000;
inline constexpr const char* kLongCorrelationText =
    "The correlation of %zu points may take several minutes.  Do you want to go on?";
