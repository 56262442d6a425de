#include "stack/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "stack/OperationMessages.h"
#include "stack/WaveStackObject.h"

namespace {

void Design(float fc, float T, int n, bool highPass, float* A, float* B, float* C) {
    if (n < 1) return;
    const float wc = float(std::tan(std::numbers::pi_v<long double> * (long double)fc * (long double)T));
    const double w = wc, w2 = w * w;
    const float r = float(w2 + 1.0);
    for (int k = 1; k <= n; ++k) {
        // In double: 4n overflows an int long before the arrays would.
        const double c = std::cos((2.0 * n + 2.0 * k - 1.0) * std::numbers::pi / (4.0 * n));
        const double d = 1.0 / (double(r) - 2.0 * c * w);
        A[k] = float(highPass ? d : d * w2);
        B[k] = float(2.0 * (w2 - 1.0) * d);
        C[k] = float((w2 + 2.0 * c * w + 1.0) * d);
    }
}

// A cascade's float coefficients in double, section k at index k - 1.
struct Sections {
    Sections(float fc, float T, int n, bool highPass) : count(n), a(n), b(n), c(n) {
        std::vector<float> A(std::size_t(n) + 1), B(A.size()), C(A.size());
        Design(fc, T, n, highPass, A.data(), B.data(), C.data());
        std::copy(A.begin() + 1, A.end(), a.begin());
        std::copy(B.begin() + 1, B.end(), b.begin());
        std::copy(C.begin() + 1, C.end(), c.begin());
    }
    int count;
    std::vector<double> a, b, c;
};

// Each section's input one and two samples back and its output one and two samples back. A fixed
// count keeps them in registers.
template <int Fixed>
struct State {
    explicit State(int) {}
    double* operator[](int k) { return v[k]; }
    double v[Fixed][4] = {};
};
template <>
struct State<0> {
    explicit State(int n) : v(4 * std::size_t(n), 0.0) {}
    double* operator[](int k) { return &v[4 * std::size_t(k)]; }
    std::vector<double> v;
};

// One pass over count samples from in[first], step +1 or -1 (the same indexes of out): each
// sample through every section, then the next. in and out may be one array: each index is read
// before it is written.
template <bool HighPass, int Fixed>
void Pass(const Sections& s, const float* in, float* out, long count, bool backwards) {
    const int n = Fixed > 0 ? Fixed : s.count;
    const double* a = s.a.data();
    const double* b = s.b.data();
    const double* c = s.c.data();
    State<Fixed> st(n);
    for (long j = 0; j < count; ++j) {
        const long i = backwards ? count - 1 - j : j;
        double v = in[i];
        for (int k = 0; k < n; ++k) {
            double* p = st[k];
            const double sum = HighPass ? (v - 2.0 * p[0]) + p[1] : (v + 2.0 * p[0]) + p[1];
            // The own previous output last: it is the one the next sample waits for.
            const double q = (a[k] * sum - c[k] * p[3]) - b[k] * p[2];
            p[1] = p[0];
            p[0] = v;
            p[3] = p[2];
            p[2] = q;
            v = q;
        }
        out[i] = float(v);
    }
}

template <bool HighPass>
void Pass(const Sections& s, const float* in, float* out, long count, bool backwards) {
    switch (s.count) {
    case 1: Pass<HighPass, 1>(s, in, out, count, backwards); break;
    case 2: Pass<HighPass, 2>(s, in, out, count, backwards); break;
    case 3: Pass<HighPass, 3>(s, in, out, count, backwards); break;
    case 4: Pass<HighPass, 4>(s, in, out, count, backwards); break;
    case 5: Pass<HighPass, 5>(s, in, out, count, backwards); break;
    case 6: Pass<HighPass, 6>(s, in, out, count, backwards); break;
    case 7: Pass<HighPass, 7>(s, in, out, count, backwards); break;
    case 8: Pass<HighPass, 8>(s, in, out, count, backwards); break;
    default: Pass<HighPass, 0>(s, in, out, count, backwards); break;
    }
}

void Run(bool highPass, bool zeroPhase, const float* in, long count, float T, float fc, int n, float* out) {
    if (count < 1) return;
    if (n < 1) {
        if (out != in) std::copy(in, in + count, out);
        return;
    }
    const Sections s(fc, T, n, highPass);
    // Zero phase: backwards over the input, which is the input reversed, filtered and reversed
    // back; then forwards over that.
    if (highPass) {
        Pass<true>(s, in, out, count, zeroPhase);
        if (zeroPhase) Pass<true>(s, out, out, count, false);
    } else {
        Pass<false>(s, in, out, count, zeroPhase);
        if (zeroPhase) Pass<false>(s, out, out, count, false);
    }
}

// out = a - b, in double.
void Difference(const float* a, const float* b, float* out, long count) {
    for (long i = 0; i < count; ++i) out[i] = float(double(a[i]) - double(b[i]));
}

}  // namespace

void ButterworthLowPassDesign(float fc, float T, int n, float* A, float* B, float* C) {
    Design(fc, T, n, false, A, B, C);
}

void ButterworthHighPassDesign(float fc, float T, int n, float* A, float* B, float* C) {
    Design(fc, T, n, true, A, B, C);
}

void ButterworthLowPassFilter(const float* input, long count, float T, float fc, int n, float* output) {
    Run(false, false, input, count, T, fc, n, output);
}

void ButterworthHighPassFilter(const float* input, long count, float T, float fc, int n, float* output) {
    Run(true, false, input, count, T, fc, n, output);
}

void ZeroPhaseLowPass(const float* input, long count, float T, float fc, int n, float* output) {
    Run(false, true, input, count, T, fc, n, output);
}

void ZeroPhaseHighPass(const float* input, long count, float T, float fc, int n, float* output) {
    Run(true, true, input, count, T, fc, n, output);
}

void ZeroPhaseBandFilter(const float* input, long count, float T, float f1, float f2, int n, float* output) {
    if (count < 1) return;
    std::vector<float> above(static_cast<std::size_t>(count));
    ZeroPhaseHighPass(input, count, T, f2, n, above.data());
    Difference(input, above.data(), output, count);
    ZeroPhaseHighPass(output, count, T, f1, n, output);
}

void ZeroPhaseBandReject(const float* input, long count, float T, float f1, float f2, int n, float* output) {
    if (count < 1) return;
    std::vector<float> band(static_cast<std::size_t>(count));
    ZeroPhaseBandFilter(input, count, T, f1, f2, n, band.data());
    Difference(input, band.data(), output, count);
}

std::unique_ptr<StackObject> WaveStackObject::Filter(int filterKind, float f1, float f2, int sections) const {
    // Sections are typed by the user: bounded as counts of points are.
    if (sections > 0 && std::size_t(sections) > kMaxDerivedPoints) {
        ShowNotEnoughMemory();
        return nullptr;
    }
    return DeriveItem<WaveStackObject>([&](PlotableStackObject& r) {
        return RunOperation(r, [&] {
            float* y = r.CopyFromWithY(*this);
            const std::span<const float> xs = XValues();
            // Fewer than two points have no step: the copy.
            if (xs.size() < 2) return true;
            const float T = xs[1] - xs[0];
            const long n = long(r.pointCount);
            switch (filterKind) {
            case FILTER_LOW_PASS: ZeroPhaseLowPass(y, n, T, f1, sections, y); break;
            case FILTER_BAND_PASS: ZeroPhaseBandFilter(y, n, T, f1, f2, sections, y); break;
            case FILTER_BAND_REJECT: ZeroPhaseBandReject(y, n, T, f1, f2, sections, y); break;
            // The high pass, and any kind the dialog does not offer.
            default: ZeroPhaseHighPass(y, n, T, f1, sections, y); break;
            }
            return true;
        });
    });
}
