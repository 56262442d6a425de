// Element-wise kernels over float arrays, destination first. Every kernel does nothing for n < 1,
// computes in double and stores floats. A null b means "use the constant k". The destination may
// be one of the sources (the kernels read each element before writing it).
#pragma once

#include <cstddef>

// Polar data holds the magnitude in one array and the angle in radians in another.
struct Complex {
    double re = 0.0;
    double im = 0.0;
};

void CopyFloats(float* dst, const float* src, long n);
void AddFloats(float* dst, const float* a, const float* b, long n, float k);       // a + b, or a + k
void SubtractFloats(float* dst, const float* a, const float* b, long n, float k);  // a - b, or a - k
void MultiplyFloats(float* dst, const float* a, const float* b, long n, float k);  // a b, or k a
// a / b with 0 where b is 0; a / k, 0 for k = 0.
void DivideFloats(float* dst, const float* a, const float* b, long n, float k);
// factor log10(a / r), r = b or the reference: +30 when r is 0, -30 when the ratio is 0, and the
// ratio's magnitude for a negative ratio.
void DbRatio(float* dst, const float* a, const float* b, long n, float reference, float factor);
void AbsFloats(float* dst, const float* src, long n);
void NegateFloats(float* dst, const float* src, long n);
void ReciprocalFloats(float* dst, const float* src, long n);  // 0 where src is 0
void SquareFloats(float* dst, const float* src, long n);
void SqrtFloats(float* dst, const float* src, long n);  // 0 where src < 0
// Cumulative trapezoid integral in place, first value 0; the sum runs in double.
void RunningIntegral(float* values, long n, float dx);

// Complex a + b, or a + k on the real part.
void AddPolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
              const float* bAng, long n, float k);
void SubtractPolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
                   const float* bAng, long n, float k);
// Magnitudes multiplied and angles added; or magnitude times k and angle plus the offset.
void MultiplyPolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
                   const float* bAng, long n, float k, float angleOffset);
// Magnitude a / b (0 where b's is 0) and angle a - b; or magnitude / k (0 for k = 0), angle kept.
void DividePolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
                 const float* bAng, long n, float k);
// 1 / magnitude (0 for 0) and the negated angle.
void InvertPolar(float* dstMag, float* dstAng, const float* srcMag, const float* srcAng, long n);

double ComplexMagnitudeSquared(const Complex& c);
void ComplexFromPolar(Complex& out, double magnitude, double angle);
void ComplexFromPolarDegrees(Complex& out, double magnitude, double degrees);
// atan2(im, re); 0 when both parts are exactly 0.
double ComplexPhase(const Complex& c);
// (a + jb) / (c + jd) by the denominator c^2 + d^2; 0 when that is 0, as DivideFloats divides.
void ComplexDivide(float a, float b, float c, float d, float* re, float* im);
// (a + jb)(c + jd).
void ComplexMultiply(float a, float b, float c, float d, float* re, float* im);

// The time step of the running integrals: (x[2] - x[0]) / 2 in single precision, 1.0 for an item
// of 2 points or fewer.
float IntegralStep(const float* x, std::size_t n);
