/*
 * Holds the tolerance curves as constant tables and hands out their counts, names and points by
 * set and curve number. Durations and magnitudes are parallel arrays, paired in kCurves; the lower
 * and upper curve of a set share one duration array. FindCurve alone maps a set and curve to a
 * table row, and MagDurCurveCount must agree with it. The data never changes, so the calls need no
 * particular order.
 */
#include "graph/MagDurCurves.h"

#include <cstddef>
#include <span>

namespace {

// The CBEMA durations, written out: k * 10^e computed in a loop differs from these in the last bit.
constexpr double kCbemaDurations[] = {
    1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5,
    2e-5, 3e-5, 4e-5, 5e-5, 6e-5, 7e-5, 8e-5, 9e-5,
    1e-4, 2e-4, 3e-4, 4e-4, 5e-4, 6e-4, 7e-4, 8e-4, 9e-4,
    1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3, 7e-3, 8e-3, 9e-3,
    1e-2, 2e-2, 3e-2, 4e-2, 5e-2, 6e-2, 7e-2, 8e-2, 9e-2,
    0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9,
    1, 2, 3, 4, 5, 6, 7, 8, 9,
    10, 20, 30, 40, 50, 60, 70, 80, 90,
    100, 200, 300, 400, 500, 600, 700, 800, 900,
    1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000,
    1e4, 2e4, 3e4, 4e4, 5e4, 6e4, 7e4, 8e4, 9e4,
    1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
};

// The row breaks follow kCbemaDurations, so a value can be matched by position: 6 + 8 + 9 + 8
// zeros put 10.96234 at index 31, which is 0.009 s.
constexpr double kCbemaLower[] = {
    // up to 0.008 s
    0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    10.96234,  // 0.009
    23.91921, 65.28183, 71.61028, 74.35223, 75.67118, 76.73113, 77.63351, 78.16184, 78.49424,
    78.82664, 81.25162, 82.87413, 83.12985, 83.49933, 84.05446, 84.6096, 85.01489, 85.22805,
    85.4412, 86.67439,
    // from 3 s
    87, 87, 87, 87, 87, 87, 87,
    87, 87, 87, 87, 87, 87, 87, 87, 87,
    87, 87, 87, 87, 87, 87, 87, 87, 87,
    87, 87, 87, 87, 87, 87, 87, 87, 87,
    87, 87, 87, 87, 87, 87, 87, 87, 87,
    87, 87, 87, 87, 87, 87, 87,
};

// Runs over the same indexes as the lower curve. It falls from 602.4176 at 1e-10 s to 106.7661 at
// 0.1 s (index 41) and is flat from there on, so a duration added to the shared array needs a
// value in both tables.
constexpr double kCbemaUpper[] = {
    602.4176, 602.4045, 602.2739, 600.9676, 587.9046, 457.2752,
    353.3482, 332.7318, 318.4447, 306.359, 297.0003, 287.7934, 282.2311, 276.6689,
    271.1066, 235.6326, 216.5396, 204.95, 194.4536, 187.4453, 181.417, 175.3888, 170.9724,
    167.7162, 143.0723, 132.2399, 125.8677, 122.8116, 120.5194, 118.933, 117.3466, 115.7601,
    114.5662, 110.6984, 109.1977, 108.5994, 108.1986, 107.822, 107.4831, 107.2441, 107.0051,
    106.7661,
    // from 0.2 s
    106, 106, 106, 106, 106, 106, 106, 106,
    106, 106, 106, 106, 106, 106, 106, 106, 106,
    106, 106, 106, 106, 106, 106, 106, 106, 106,
    106, 106, 106, 106, 106, 106, 106, 106, 106,
    106, 106, 106, 106, 106, 106, 106, 106, 106,
    106, 106, 106, 106, 106, 106, 106, 106, 106,
    106, 106, 106, 106, 106, 106, 106,
};

// Steps are drawn as two points at almost the same duration, such as 0.5 and 0.500001. The value
// 10 stands twice, so the durations do not strictly increase, and code that divides by the gap
// between neighbours would meet a zero.
constexpr double kIticDurations[] = {
    1e-6, 1.67e-5, 0.000167, 0.001, 0.003, 0.003001, 0.02, 0.020001, 0.5, 0.500001, 10,
    10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
};
// Steps from 0 to 70 after 0.02 s, to 80 after 0.5 s and to 90 at the second 10 s point.
constexpr double kIticLower[] = {0, 0, 0, 0, 0, 0, 0, 70, 70, 80, 80, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90};
// Steps from 140 to 120 after 0.003 s and to 110 after 0.5 s; both 10 s points have the same
// value, so there is no step there.
constexpr double kIticUpper[] = {500, 500, 500, 200, 140, 120, 120, 120, 120, 110, 110,
                                 110, 110, 110, 110, 110, 110, 110, 110, 110, 110};

constexpr double kSemiDurations[] = {
    1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 0.0199999,
    0.02, 0.1, 0.1999999,
    0.2, 0.4999999,
    0.5, 1, 9.999999,
    10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8,
};
constexpr double kSemiMagnitudes[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 50, 50,
                                      70, 70, 80, 80, 80, 90, 90, 90, 90, 90, 90, 90, 90};

// One step, between indexes 9 and 10: 0 at 0.029999 s, 75 from 0.03 s.
constexpr double kDpdtDurations[] = {
    1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 0.029999,
    0.03, 0.1, 1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
};
constexpr double kDpdtMagnitudes[] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  75, 75,
                                      75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75};

// One step, between indexes 10 and 11: 0 at 0.1499999 s, 70 from 0.15 s.
constexpr double kPowerSupplyDurations[] = {
    1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 0.1499999,
    0.15, 1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
};
constexpr double kPowerSupplyMagnitudes[] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  70,
                                             70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70};

// One step, between indexes 10 and 11: 0 at 0.599999 s, 47 from 0.6 s.
constexpr double kPlcDurations[] = {
    1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 0.599999,
    0.6, 1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
};
constexpr double kPlcMagnitudes[] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  47,
                                     47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47};

// Owns nothing: the name and both spans refer to constants that live as long as the program, so a
// returned name stays valid.
struct Curve {
    const char* name;
    std::span<const double> durations;
    std::span<const double> magnitudes;
};

// Both arrays must have the same N, so tables of unequal length do not compile. MagDurCurvePoints
// relies on this when it checks n against the durations only.
template <std::size_t N>
constexpr Curve MakeCurve(const char* name, const double (&durations)[N], const double (&magnitudes)[N]) {
    return {name, durations, magnitudes};
}

// The order is part of the lookup: FindCurve computes a row number from the set and curve.
const Curve kCurves[] = {
    MakeCurve("CBEMA Lower", kCbemaDurations, kCbemaLower),
    MakeCurve("CBEMA Upper", kCbemaDurations, kCbemaUpper),
    MakeCurve("ITIC Lower", kIticDurations, kIticLower),
    MakeCurve("ITIC Upper", kIticDurations, kIticUpper),
    MakeCurve("SEMI", kSemiDurations, kSemiMagnitudes),
    MakeCurve("DPDT Relay", kDpdtDurations, kDpdtMagnitudes),
    MakeCurve("24 VDC Pwr Sup", kPowerSupplyDurations, kPowerSupplyMagnitudes),
    MakeCurve("PLC Controller", kPlcDurations, kPlcMagnitudes),
};

// Pins the absolute lengths, which MakeCurve cannot do: a point removed from the durations and the
// magnitudes alike would still compile there.
static_assert(std::size(kCbemaDurations) == 102 && std::size(kIticDurations) == 21 &&
              std::size(kSemiDurations) == 26 && std::size(kDpdtDurations) == 23 &&
              std::size(kPowerSupplyDurations) == 23 && std::size(kPlcDurations) == 23);

// Sets 0 and 1 hold two curves each, sets 2 to 5 one; the curve index is looked at only for the
// two-curve sets.
const Curve* FindCurve(std::uint32_t set, std::uint32_t curve) {
    // Rows 0 to 3: set 1, curve 1 gives 1 * 2 + 1 = 3, "ITIC Upper".
    if (set <= 1) return curve <= 1 ? &kCurves[set * 2 + curve] : nullptr;
    // Rows 4 to 7: set 2 gives 4, "SEMI", and set 5 gives 7, "PLC Controller".
    if (set <= 5) return &kCurves[set + 2];
    return nullptr;
}

}  // namespace

std::uint32_t MagDurCurveCount(std::uint32_t set) {
    if (set <= 1) return 2;
    if (set <= 5) return 1;
    return 0;
}

std::uint32_t MagDurPointCount(std::uint32_t set, std::uint32_t curve) {
    const Curve* c = FindCurve(set, curve);
    return c ? std::uint32_t(c->durations.size()) : 0;
}

const char* MagDurCurveName(std::uint32_t set, std::uint32_t curve) {
    const Curve* c = FindCurve(set, curve);
    return c ? c->name : nullptr;
}

bool MagDurCurvePoints(std::uint32_t set, int curve, double timeScale, float* X, float* Y, int n) {
    if (n < 1) return false;
    // A negative index is no curve of a two-curve set; the one-curve sets ignore it.
    const Curve* c = FindCurve(set, curve < 0 ? 2u : std::uint32_t(curve));
    if (!c || std::size_t(n) > c->durations.size()) return false;
    for (int i = 0; i < n; ++i) {
        // Multiplied in double and narrowed once, so at timeScale 1 the two sides of a step, such
        // as 0.5 and 0.500001, stay different floats.
        X[i] = float(timeScale * c->durations[std::size_t(i)]);
        Y[i] = float(c->magnitudes[std::size_t(i)]);
    }
    return true;
}
