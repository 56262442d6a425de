// Butterworth filters: cascades of second-order sections designed by the bilinear transform, run
// once forwards (causal) or twice, backwards and then forwards, for no phase shift. Counts below 1
// and 0 sections leave the output a copy of the input; the output may be the input.
#pragma once

// n sections' coefficients into A, B and C (n + 1 floats each, entry 0 not used), for the corner
// fc (Hz) at the step T (s): wc = tan(pi fc T) in extended precision, and for section k the pole
// term c = cos((2n + 2k - 1) pi / (4n)), d = 1 / (wc^2 + 1 - 2 c wc); low pass A = d wc^2, high
// pass A = d; both B = 2 (wc^2 - 1) d and C = (wc^2 + 2 c wc + 1) d.
void ButterworthLowPassDesign(float fc, float T, int n, float* A, float* B, float* C);
void ButterworthHighPassDesign(float fc, float T, int n, float* A, float* B, float* C);

// One causal pass, every section's state starting at 0: each sample through sections 1..n in
// order, section k giving A[k] (p0 + 2 p1 + p2) - B[k] q1 - C[k] q2 (high pass: p0 - 2 p1 + p2) from
// the three latest values p of the section before it and its own two previous outputs q. The
// sections keep their state in double; the output is stored as floats.
void ButterworthLowPassFilter(const float* input, long count, float T, float fc, int n, float* output);
void ButterworthHighPassFilter(const float* input, long count, float T, float fc, int n, float* output);

// Zero phase: the input run backwards through the cascade, and that result forwards again; the
// magnitude response is the square of one pass's.
void ZeroPhaseLowPass(const float* input, long count, float T, float fc, int n, float* output);
void ZeroPhaseHighPass(const float* input, long count, float T, float fc, int n, float* output);
// The band between f1 and f2: the high pass at f1 of the input less its high pass at f2.
void ZeroPhaseBandFilter(const float* input, long count, float T, float f1, float f2, int n, float* output);
// The band's complement: the input less its band between f1 and f2.
void ZeroPhaseBandReject(const float* input, long count, float T, float f1, float f2, int n, float* output);

// The Filter operation's kinds, the filter dialog's radio order.
enum : int { FILTER_HIGH_PASS = 0, FILTER_LOW_PASS = 1, FILTER_BAND_PASS = 2, FILTER_BAND_REJECT = 3 };
