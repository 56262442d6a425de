/*
 * Computes float series element by element: sums, products, ratios, roots, decibels and a running
 * integral, on real values or on magnitude and angle pairs. CombinePolar turns both polar operands
 * into real and imaginary parts, applies the operator and converts back, because only sums and
 * differences need that form; products and quotients work on magnitudes and angles directly. The
 * kernels keep no state and allocate nothing, so the caller provides arrays of at least n
 * elements. A zero divisor gives a fixed value instead of infinity.
 */
#include "stack/FloatKernels.h"

#include <cmath>

namespace {

// Pi / 180, so 180 degrees become about 3.14159 radians.
constexpr double kDegreesToRadians = 0.017453292519943295;

// Polar values through their complex form, the sum or difference taken on the parts.
template <class Op>
void CombinePolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
                  const float* bAng, long n, float k, Op op) {
    for (long i = 0; i < n; ++i) {
        // Without a second operand b stays k + j0 for the whole run, so a constant acts on the
        // real part.
        Complex a, b{double(k), 0.0};
        ComplexFromPolar(a, aMag[i], aAng[i]);
        if (bMag) ComplexFromPolar(b, bMag[i], bAng[i]);
        // For a sum, 3 at angle 0 and 4 at pi/2 make 3 + j4, stored as magnitude 5 and angle
        // 0.927.
        const Complex c{op(a.re, b.re), op(a.im, b.im)};
        dstMag[i] = float(std::sqrt(ComplexMagnitudeSquared(c)));
        // The angle comes back within -pi to pi, so whole turns in the input are lost: 4 rad plus
        // a constant of 0 returns as about -2.283.
        dstAng[i] = float(ComplexPhase(c));
    }
}

}  // namespace

void CopyFloats(float* dst, const float* src, long n) {
    for (long i = 0; i < n; ++i) dst[i] = src[i];
}

void AddFloats(float* dst, const float* a, const float* b, long n, float k) {
    if (b) {
        for (long i = 0; i < n; ++i) dst[i] = float(double(a[i]) + double(b[i]));
    } else {
        const double c = k;
        for (long i = 0; i < n; ++i) dst[i] = float(double(a[i]) + c);
    }
}

void SubtractFloats(float* dst, const float* a, const float* b, long n, float k) {
    if (b) {
        for (long i = 0; i < n; ++i) dst[i] = float(double(a[i]) - double(b[i]));
    } else {
        const double c = k;
        for (long i = 0; i < n; ++i) dst[i] = float(double(a[i]) - c);
    }
}

void MultiplyFloats(float* dst, const float* a, const float* b, long n, float k) {
    if (b) {
        for (long i = 0; i < n; ++i) dst[i] = float(double(a[i]) * double(b[i]));
    } else {
        const double c = k;
        for (long i = 0; i < n; ++i) dst[i] = float(c * double(a[i]));
    }
}

void DivideFloats(float* dst, const float* a, const float* b, long n, float k) {
    if (b) {
        for (long i = 0; i < n; ++i) {
            const double d = b[i];
            // Negative zero also compares equal to 0 and gives 0; a NaN divisor does not, and
            // passes NaN on.
            dst[i] = d == 0.0 ? 0.0f : float(double(a[i]) / d);
        }
    } else if (k == 0.0f) {
        // As a zero divisor element by element: 0.
        for (long i = 0; i < n; ++i) dst[i] = 0.0f;
    } else {
        const double c = k;
        for (long i = 0; i < n; ++i) dst[i] = float(double(a[i]) / c);
    }
}

void DbRatio(float* dst, const float* a, const float* b, long n, float reference, float factor) {
    for (long i = 0; i < n; ++i) {
        const double r = b ? double(b[i]) : double(reference);
        // The reference is tested before the ratio, so 0 / 0 gives +30 and not -30. With factor
        // 20, a = 10 over r = 1 gives 20, and so does a = -10.
        if (r == 0.0) {
            dst[i] = 30.0f;
            continue;
        }
        const double q = double(a[i]) / r;
        // A negative ratio has no real logarithm: its magnitude stands for it.
        dst[i] = q == 0.0 ? -30.0f : float(double(factor) * std::log10(std::fabs(q)));
    }
}

void AbsFloats(float* dst, const float* src, long n) {
    for (long i = 0; i < n; ++i) dst[i] = src[i] >= 0.0f ? src[i] : -src[i];
}

void NegateFloats(float* dst, const float* src, long n) {
    for (long i = 0; i < n; ++i) dst[i] = -src[i];
}

void ReciprocalFloats(float* dst, const float* src, long n) {
    for (long i = 0; i < n; ++i) {
        const double v = src[i];
        dst[i] = v == 0.0 ? 0.0f : float(1.0 / v);
    }
}

void SquareFloats(float* dst, const float* src, long n) {
    for (long i = 0; i < n; ++i) {
        const double v = src[i];
        dst[i] = float(v * v);
    }
}

void SqrtFloats(float* dst, const float* src, long n) {
    for (long i = 0; i < n; ++i) {
        const double v = src[i];
        // NaN is not below 0, so it goes through the root and stays NaN.
        dst[i] = v < 0.0 ? 0.0f : float(std::sqrt(v));
    }
}

// Values 1, 3, 5 with dx = 2 become 0, 4, 12: each trapezoid, (1 + 3) / 2 * 2 and then (3 + 5) / 2
// * 2, is added after the sum so far was stored.
void RunningIntegral(float* values, long n, float dx) {
    if (n < 1) return;
    const double step = dx;
    double sum = 0.0;
    for (long i = 0; i + 1 < n; ++i) {
        // The old value is kept before its place is overwritten; the neighbour at i + 1 is still
        // unintegrated at this point.
        const double v = values[i];
        values[i] = float(sum);
        sum += (v + double(values[i + 1])) / 2.0 * step;
    }
    values[n - 1] = float(sum);
}

void AddPolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
              const float* bAng, long n, float k) {
    CombinePolar(dstMag, dstAng, aMag, aAng, bMag, bAng, n, k, [](double x, double y) { return x + y; });
}

void SubtractPolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
                   const float* bAng, long n, float k) {
    CombinePolar(dstMag, dstAng, aMag, aAng, bMag, bAng, n, k, [](double x, double y) { return x - y; });
}

void MultiplyPolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
                   const float* bAng, long n, float k, float angleOffset) {
    for (long i = 0; i < n; ++i) {
        // Both parts are read before either is stored, which lets the destination be the source.
        // Angles are added without wrapping, so 3 rad and 3 rad give 6 rad.
        const double m = aMag[i], a = aAng[i];
        if (bMag) {
            dstMag[i] = float(m * double(bMag[i]));
            dstAng[i] = float(a + double(bAng[i]));
        } else {
            dstMag[i] = float(m * double(k));
            dstAng[i] = float(a + double(angleOffset));
        }
    }
}

void DividePolar(float* dstMag, float* dstAng, const float* aMag, const float* aAng, const float* bMag,
                 const float* bAng, long n, float k) {
    for (long i = 0; i < n; ++i) {
        const double m = aMag[i], a = aAng[i];
        if (bMag) {
            const double d = bMag[i];
            dstMag[i] = d == 0.0 ? 0.0f : float(m / d);
            // The angles are subtracted even where the zero divisor made the magnitude 0.
            dstAng[i] = float(a - double(bAng[i]));
        } else {
            dstMag[i] = k == 0.0f ? 0.0f : float(m / double(k));
            dstAng[i] = float(a);
        }
    }
}

void InvertPolar(float* dstMag, float* dstAng, const float* srcMag, const float* srcAng, long n) {
    for (long i = 0; i < n; ++i) {
        const double m = srcMag[i], a = srcAng[i];
        dstMag[i] = m == 0.0 ? 0.0f : float(1.0 / m);
        dstAng[i] = float(-a);
    }
}

double ComplexMagnitudeSquared(const Complex& c) { return c.re * c.re + c.im * c.im; }

void ComplexFromPolar(Complex& out, double magnitude, double angle) {
    out.re = magnitude * std::cos(angle);
    out.im = magnitude * std::sin(angle);
}

void ComplexFromPolarDegrees(Complex& out, double magnitude, double degrees) {
    ComplexFromPolar(out, magnitude, degrees * kDegreesToRadians);
}

double ComplexPhase(const Complex& c) {
    // With a negative zero as real part atan2 would return pi or -pi, so the zero number is
    // answered here.
    if (c.re == 0.0 && c.im == 0.0) return 0.0;
    return std::atan2(c.im, c.re);
}

void ComplexDivide(float a, float b, float c, float d, float* re, float* im) {
    // Squared in double, where the squares of large floats such as 1e30 still fit. (1 + j2) / (3 +
    // j4) has denominator 25 and gives 0.44 + j0.08.
    const double denominator = double(c) * c + double(d) * d;
    if (denominator == 0.0) {
        *re = *im = 0.0f;
        return;
    }
    *re = float((double(a) * c + double(b) * d) / denominator);
    *im = float((double(b) * c - double(a) * d) / denominator);
}

// The inputs are values, so re and im may point at the variables they came from. (1 + j2)(3 + j4)
// gives -5 + j10.
void ComplexMultiply(float a, float b, float c, float d, float* re, float* im) {
    *re = float(double(a) * c - double(b) * d);
    *im = float(double(a) * d + double(b) * c);
}

float IntegralStep(const float* x, std::size_t n) {
    if (!x || n <= 2) return 1.0f;
    // Only the first and third points count: X of 0, 1, 4 gives 2, whatever spacing follows.
    return (x[2] - x[0]) / 2.0f;
}
