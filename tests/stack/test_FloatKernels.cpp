/*
 * Checks the float kernels at three levels: free functions on raw arrays, the slots of a waveform
 * item, and the polar operations that fill a result item. Wave and Polar build the operands,
 * Plotted reads a result back, and ExpectNear or an exact comparison checks it against values
 * worked by hand. The fixture resets the atom table around a test and holds a scripted UI that
 * records messages. A test of a refusal queues the answer first, then runs the operation, then
 * checks the message, which moves the mark that the next check counts from. The last test compares
 * stored digests, so its operands must not change by a single bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "stack/FloatKernels.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "tests/stack/ItemDigest.h"

namespace {

using Floats = std::vector<float>;
// No expected result in the tables below equals this value, so a slot that still holds it was not
// written.
constexpr float kNone = -99.0f;  // guard value past the end of a destination

// GoogleTest builds a new fixture object for each test, so the scripted environment and the
// message mark start afresh and no test depends on the order of the others.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { AtomTable::ResetForTests(); }
    void TearDown() override {
        // Runs after the test body, so an answer that was queued for a message that never came is
        // noticed here even if the body itself did not look for it.
        env.ui.ExpectAllAnswersUsed();
        AtomTable::ResetForTests();
    }
    ScriptedEnvironment env;

    // Expects exactly one message since the last call, with this text, caption and style.
    void ExpectMessage(const std::string& text, const std::string& caption, unsigned style) {
        // The assertion leaves only this helper, not the calling test, and the mark then stays
        // where it was. With a mark of 2 and 4 messages this check fails, and so does the next
        // one, which finds 5 or more where it wants 3.
        ASSERT_EQ(env.ui.messages.size(), seen_ + 1) << text;
        const RecordedMessage& m = env.ui.messages.back();
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(m.caption, caption);
        EXPECT_EQ(m.style, style);
        // Moves the mark past the message just checked, so that the next call counts from here.
        seen_ = env.ui.messages.size();
    }
    // Messages already taken by ExpectMessage do not count, so this can also close a test that
    // expected some refusals earlier.
    void ExpectNoMessage() { EXPECT_EQ(env.ui.messages.size(), seen_); }

private:
    // Number of recorded messages that have been checked so far.
    std::size_t seen_ = 0;
};

// Builds a waveform whose point count comes from xs alone. ys must have the same length, as
// nothing here compares the two; a test that wants a short series cuts it afterwards.
std::unique_ptr<WaveStackObject> Wave(const Floats& xs, const Floats& ys, std::uint16_t unit = UNIT_VOLTS) {
    auto w = std::make_unique<WaveStackObject>(std::uint32_t(xs.size()), unit);
    w->x.Mutable().values = xs;
    w->y.Mutable().values = ys;
    // The values were written straight into the vectors, so the ranges have to be computed after
    // them. Without this an operand would go into the operations with ranges that do not belong to
    // its values.
    w->UpdateRanges();
    return w;
}

// An item with magnitude and angle, as the spectrum and scan kinds hold them.
std::unique_ptr<PlotableStackObject> Polar(const Floats& xs, const Floats& mags, const Floats& angles) {
    auto p = std::make_unique<PlotableStackObject>();
    p->vectorCount = 3;
    p->pointCount = std::uint32_t(xs.size());
    // Gives each of the three series a vector of its own before the values go in through Mutable
    // below.
    for (auto* v : {&p->x, &p->y, &p->y2}) *v = std::make_unique<DataVector>(p->pointCount);
    p->x.Mutable().values = xs;
    p->y.Mutable().values = mags;
    p->y2.Mutable().values = angles;
    p->UpdateRanges();
    return p;
}

// The item must not be null, since it is dereferenced before the cast; an item of another kind
// makes the reference cast throw std::bad_cast. The reference is valid only as long as the item
// lives, which for a temporary is the end of the full expression, so a result used on later lines
// must be kept in a variable.
const PlotableStackObject& Plotted(const std::unique_ptr<StackObject>& item) {
    return dynamic_cast<const PlotableStackObject&>(*item);
}

// Compares element by element with an absolute tolerance. The size check comes first so that want
// is not indexed past its end; it ends only this helper, and the calling test goes on.
void ExpectNear(std::span<const float> got, const Floats& want, float tolerance, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
}

// ---- free kernels

TEST_F(KernelTest, RealKernelsGiveTheHandWorkedValues) {
    // The inputs are picked to reach the special cases: b is 0 at index 1, where a is -3, and a
    // itself holds a negative value and a 0.
    const Floats a = {6, -3, 0, 10, 2.5f};
    const Floats b = {2, 0, 4, -5, 0.5f};
    using Kernel = std::function<void(float*, long)>;
    struct Case {
        const char* what;
        Kernel run;
        Floats want;
    };
    // Rows with a second array also pass the constant 99, which must then be ignored: "add b"
    // starts with 6 + 2 = 8, not 105. With a null array the constant is the operand, as in 6 + 2.5
    // = 8.5. The lambdas hold references to a and b, so the table must not outlive them.
    const std::vector<Case> cases = {
        {"copy", [&](float* d, long n) { CopyFloats(d, a.data(), n); }, a},
        {"add b", [&](float* d, long n) { AddFloats(d, a.data(), b.data(), n, 99); }, {8, -3, 4, 5, 3}},
        {"add k", [&](float* d, long n) { AddFloats(d, a.data(), nullptr, n, 2.5f); }, {8.5f, -0.5f, 2.5f, 12.5f, 5}},
        {"subtract b", [&](float* d, long n) { SubtractFloats(d, a.data(), b.data(), n, 99); }, {4, -3, -4, 15, 2}},
        {"subtract k", [&](float* d, long n) { SubtractFloats(d, a.data(), nullptr, n, 1); }, {5, -4, -1, 9, 1.5f}},
        {"multiply b", [&](float* d, long n) { MultiplyFloats(d, a.data(), b.data(), n, 99); }, {12, -0.0f, 0, -50, 1.25f}},
        {"multiply k", [&](float* d, long n) { MultiplyFloats(d, a.data(), nullptr, n, -2); }, {-12, 6, -0.0f, -20, -5}},
        {"divide b, 0 where b is 0", [&](float* d, long n) { DivideFloats(d, a.data(), b.data(), n, 99); },
         {3, 0, 0, -2, 5}},
        {"divide k", [&](float* d, long n) { DivideFloats(d, a.data(), nullptr, n, 4); }, {1.5f, -0.75f, 0, 2.5f, 0.625f}},
        {"divide by k = 0", [&](float* d, long n) { DivideFloats(d, a.data(), nullptr, n, 0); }, {0, 0, 0, 0, 0}},
        {"abs", [&](float* d, long n) { AbsFloats(d, a.data(), n); }, {6, 3, 0, 10, 2.5f}},
        {"negate", [&](float* d, long n) { NegateFloats(d, a.data(), n); }, {-6, 3, -0.0f, -10, -2.5f}},
        {"reciprocal, 0 for 0", [&](float* d, long n) { ReciprocalFloats(d, b.data(), n); }, {0.5f, 0, 0.25f, -0.2f, 2}},
        {"square", [&](float* d, long n) { SquareFloats(d, a.data(), n); }, {36, 9, 0, 100, 6.25f}},
        {"sqrt, 0 below 0", [&](float* d, long n) { SqrtFloats(d, Floats{9, -9, 0, 2.25f, 1e-4f}.data(), n); },
         {3, 0, 0, 1.5f, 0.01f}},
    };
    for (const Case& c : cases) {
        // One slot more than the kernel is told about; a kernel that writes one element too many
        // overwrites the guard there.
        Floats out(a.size() + 1, kNone);
        c.run(out.data(), long(a.size()));
        EXPECT_EQ(out.back(), kNone) << c.what;
        // Drops the guard so that the sizes agree in ExpectNear.
        out.pop_back();
        // A difference within a tolerance cannot tell -0 from 0, so the signs of the zeros in the
        // table are not checked here.
        ExpectNear(out, c.want, 1e-6f, c.what);
        Floats untouched(2, kNone);
        c.run(untouched.data(), 0);  // n < 1 writes nothing
        c.run(untouched.data(), -3);
        EXPECT_EQ(untouched, Floats(2, kNone)) << c.what;
    }
}

TEST_F(KernelTest, DbRatioOfKnownRatios) {
    struct Case {
        float a, r, factor, want;
    };
    // The ratio is factor * log10(|a / r|): 10 over 1 gives 20 with factor 20, and -10 gives the
    // same. A zero gives a fixed 30 or -30 that does not scale with the factor. The reference is
    // looked at first, as 0 over 0 gives 30 and not -30.
    const Case cases[] = {
        {10, 1, 20, 20},    {10, 1, 10, 10},      {1, 10, 20, -20},    {100, 1, 10, 20},
        {5, 0, 20, 30},     {5, 0, 10, 30},       {0, 3, 20, -30},     {0, 3, 10, -30},
        {0, 0, 20, 30},     {-10, 1, 20, 20},     {2, 1, 10, 3.0103f},
    };
    for (const Case& c : cases) {
        float withB = kNone, withRef = kNone;
        // The reference 12345 must be ignored while a second array is given; used by mistake, it
        // would shift the result far outside the tolerance.
        DbRatio(&withB, &c.a, &c.r, 1, 12345.0f, c.factor);
        // The same number now comes in as the constant, and must give exactly the same float as
        // the array form.
        DbRatio(&withRef, &c.a, nullptr, 1, c.r, c.factor);
        EXPECT_NEAR(withB, c.want, 1e-4f) << c.a << "/" << c.r << " x" << c.factor;
        EXPECT_EQ(withRef, withB) << c.a << "/" << c.r;
    }
}

TEST_F(KernelTest, RunningIntegralIsTheCumulativeTrapezoid) {
    // The integral replaces the values in place. Each step adds 0.5 * (1 + 1) / 2 = 0.5, and the
    // first element becomes 0 because no interval lies before it.
    Floats ones = {1, 1, 1, 1};
    RunningIntegral(ones.data(), 4, 0.5f);
    EXPECT_EQ(ones, (Floats{0, 0.5f, 1.0f, 1.5f}));

    // The trapezoid is exact for a ramp: the integral of 2x from 0 is x^2.
    Floats ramp, want;
    // From x = 0.5 to x = 1 the values go from 1 to 2, so the step adds 0.5 * (1 + 2) / 2 = 0.75
    // to 0.25 and gives 1, which is x * x.
    for (int i = 0; i <= 20; ++i) {
        const float x = float(i) * 0.5f;
        ramp.push_back(2 * x);
        want.push_back(x * x);
    }
    RunningIntegral(ramp.data(), long(ramp.size()), 0.5f);
    ExpectNear(ramp, want, 1e-5f, "ramp");

    // The integral of sin over half a period is 2.
    const int n = 1001;
    // 1001 points enclose 1000 intervals, hence n - 1. The samples below use this rounded dx too,
    // so the spacing of the points and the step given to the kernel agree.
    const float dx = float(std::numbers::pi / (n - 1));
    Floats sine(n);
    for (int i = 0; i < n; ++i) sine[i] = float(std::sin(i * double(dx)));
    RunningIntegral(sine.data(), n, dx);
    // The trapezoid falls short of 2 by about dx * dx / 6, here 1.6e-6, which the tolerance
    // covers.
    EXPECT_NEAR(sine.back(), 2.0f, 1e-5f);

    // A single point has no interval before it, so the 7 becomes 0 and the guard stays. With a
    // count of 0 nothing is written, and the same pair is expected again.
    Floats one = {7, kNone};
    RunningIntegral(one.data(), 1, 0.5f);
    EXPECT_EQ(one, (Floats{0, kNone}));
    RunningIntegral(one.data(), 0, 0.5f);
    EXPECT_EQ(one, (Floats{0, kNone}));

    // The spacing is uneven on purpose. The step is half the distance over the first three points,
    // (1 - 0) / 2 = 0.5, where the first interval alone would give 0.25.
    const float x[] = {0.0f, 0.25f, 1.0f};
    EXPECT_EQ(IntegralStep(x, 3), 0.5f);
    EXPECT_EQ(IntegralStep(x, 2), 1.0f);  // too few points for a step: 1.0
    EXPECT_EQ(IntegralStep(x, 0), 1.0f);
}

TEST_F(KernelTest, PolarKernelsWorkOnMagnitudeAndAngle) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* what;
        std::function<void(float*, float*)> run;  // one element
        float mag, angle;
    };
    const float m2[] = {2}, a05[] = {0.5f}, m3[] = {3}, a025[] = {0.25f}, m0[] = {0}, a1[] = {1};
    const float m1[] = {1}, aHalfPi[] = {float(pi / 2)}, aZero[] = {0};
    // Adding 1 at angle 0 and 1 at pi/2 means 1 + i, so the magnitude is sqrt(2) and the angle
    // pi/4. Products multiply magnitudes and add angles: 2 * 3 = 6 and 0.5 + 0.25 = 0.75. A
    // divisor of magnitude 0 gives magnitude 0, but its angle is still subtracted: 0.5 - 0.25. The
    // constant 9 stands beside a second operand and must have no effect.
    const std::vector<Case> cases = {
        {"add", [&](float* m, float* a) { AddPolar(m, a, m1, aZero, m1, aHalfPi, 1, 9); }, float(std::sqrt(2.0)),
         float(pi / 4)},
        {"add k to the real part", [&](float* m, float* a) { AddPolar(m, a, m1, aHalfPi, nullptr, nullptr, 1, 1); },
         float(std::sqrt(2.0)), float(pi / 4)},
        {"subtract", [&](float* m, float* a) { SubtractPolar(m, a, m1, aZero, m1, aHalfPi, 1, 9); },
         float(std::sqrt(2.0)), float(-pi / 4)},
        {"subtract k", [&](float* m, float* a) { SubtractPolar(m, a, m3, aZero, nullptr, nullptr, 1, 1); }, 2, 0},
        {"multiply", [&](float* m, float* a) { MultiplyPolar(m, a, m2, a05, m3, a025, 1, 9, 9); }, 6, 0.75f},
        {"multiply k with offset", [&](float* m, float* a) { MultiplyPolar(m, a, m2, a05, nullptr, nullptr, 1, 3, 1); },
         6, 1.5f},
        {"divide", [&](float* m, float* a) { DividePolar(m, a, m2, a05, m3, a025, 1, 9); }, 2.0f / 3, 0.25f},
        {"divide by magnitude 0", [&](float* m, float* a) { DividePolar(m, a, m2, a05, m0, a025, 1, 9); }, 0, 0.25f},
        {"divide k", [&](float* m, float* a) { DividePolar(m, a, m2, a05, nullptr, nullptr, 1, 4); }, 0.5f, 0.5f},
        {"divide k = 0", [&](float* m, float* a) { DividePolar(m, a, m2, a05, nullptr, nullptr, 1, 0); }, 0, 0.5f},
        {"invert", [&](float* m, float* a) { InvertPolar(m, a, m2, a05, 1); }, 0.5f, -0.5f},
        {"invert 0", [&](float* m, float* a) { InvertPolar(m, a, m0, a1, 1); }, 0, -1},
    };
    for (const Case& c : cases) {
        // The kernels are run for one element, so the second slot of both arrays is a guard.
        float mag[2] = {kNone, kNone}, angle[2] = {kNone, kNone};
        c.run(mag, angle);
        EXPECT_NEAR(mag[0], c.mag, 1e-6f) << c.what;
        EXPECT_NEAR(angle[0], c.angle, 1e-6f) << c.what;
        EXPECT_EQ(mag[1], kNone) << c.what;
        EXPECT_EQ(angle[1], kNone) << c.what;
    }
}

TEST_F(KernelTest, ComplexHelpers) {
    EXPECT_EQ(ComplexMagnitudeSquared({3, 4}), 25.0);
    Complex c;
    // 2 at 60 degrees is 2 * cos = 1 and 2 * sin = sqrt(3). The form below takes degrees, so 90
    // there must give a real part that is 0 but for rounding.
    ComplexFromPolar(c, 2, std::numbers::pi / 3);
    EXPECT_NEAR(c.re, 1.0, 1e-15);
    EXPECT_NEAR(c.im, std::sqrt(3.0), 1e-15);
    ComplexFromPolarDegrees(c, 2, 90);
    EXPECT_NEAR(c.re, 0.0, 1e-15);
    EXPECT_NEAR(c.im, 2.0, 1e-15);
    EXPECT_EQ(ComplexPhase({0, 0}), 0.0);
    // std::atan2(0.0, -0.0) is pi, so zero parts need a case of their own and cannot simply go to
    // atan2.
    EXPECT_EQ(ComplexPhase({-0.0, 0}), 0.0);  // exactly zero parts, whatever their sign
    EXPECT_EQ(ComplexPhase({-1, 0}), std::numbers::pi);
    EXPECT_EQ(ComplexPhase({0, -2}), -std::numbers::pi / 2);
}

// ---- the waveform's element-wise slots

TEST_F(KernelTest, WaveformSlotsOnOneItemAndAConstant) {
    // One positive value, one zero and one negative let a single operand reach the special cases
    // of invert, square root and the dB ratios.
    auto w = Wave({0, 0.001f, 0.002f}, {2, 0, -4});
    using Slot = std::function<std::unique_ptr<StackObject>(const WaveStackObject&)>;
    struct Case {
        const char* what;
        Slot slot;
        Floats y;
        std::uint16_t unit;
    };
    // With a null operand the constant is used, also where the second argument is 1, as in
    // "subtract 1". For "i squared t" the squares are 4, 0 and 16: the first step adds 0.001 * (4
    // + 0) / 2 = 0.002 and the second 0.001 * (0 + 16) / 2 = 0.008, which makes 0.010. A value of
    // 0 over 1 gives -30 dB, and a reference of 0 gives 30 for each point.
    const std::vector<Case> cases = {
        {"add 2.5", [](auto& s) { return s.Add(nullptr, 0, 2.5f); }, {4.5f, 2.5f, -1.5f}, UNIT_VOLTS},
        {"subtract 1", [](auto& s) { return s.Subtract(nullptr, 1, 1.0f); }, {1, -1, -5}, UNIT_VOLTS},
        {"multiply 3", [](auto& s) { return s.Multiply(nullptr, 0, 3.0f); }, {6, 0, -12}, UNIT_VOLTS},
        {"divide 4", [](auto& s) { return s.Divide(nullptr, 0, 4.0f); }, {0.5f, 0, -1}, UNIT_VOLTS},
        {"negate", [](auto& s) { return s.Negate(); }, {-2, -0.0f, 4}, UNIT_VOLTS},
        {"invert", [](auto& s) { return s.Invert(); }, {0.5f, 0, -0.25f}, UNIT_VOLTS},
        {"square", [](auto& s) { return s.Square(); }, {4, 0, 16}, UNIT_VOLTS},
        {"square root", [](auto& s) { return s.SquareRoot(); }, {float(std::sqrt(2.0)), 0, 0}, UNIT_VOLTS},
        {"abs", [](auto& s) { return s.AbsValue(); }, {2, 0, 4}, UNIT_VOLTS},
        // dx = (x[2] - x[0]) / 2 = 0.001
        {"integrate", [](auto& s) { return s.Integrate(); }, {0, 0.001f, -0.001f}, UNIT_VOLTS},
        {"i squared t", [](auto& s) { return s.ISquaredT(); }, {0, 0.002f, 0.010f}, UNIT_MAGNITUDE},
        {"V,I dB over 1", [](auto& s) { return s.VIdBRatio(nullptr, 1.0f); }, {6.0206f, -30, 12.0412f}, UNIT_DECIBELS},
        {"Pwr dB over 1", [](auto& s) { return s.PwrdBRatio(nullptr, 1.0f); }, {3.0103f, -30, 6.0206f}, UNIT_DECIBELS},
        {"dB over 0", [](auto& s) { return s.PwrdBRatio(nullptr, 0.0f); }, {30, 30, 30}, UNIT_DECIBELS},
        {"time shift", [](auto& s) { return s.TimeShift(-0.5); }, {2, 0, -4}, UNIT_VOLTS},
    };
    for (const Case& c : cases) {
        std::unique_ptr<StackObject> r = c.slot(*w);
        ASSERT_NE(r, nullptr) << c.what;
        const auto& p = Plotted(r);
        EXPECT_EQ(p.GetKind(), KIND_WAVE) << c.what;
        ASSERT_EQ(p.pointCount, 3u) << c.what;
        ExpectNear(p.y->values, c.y, 1e-4f, c.what);
        EXPECT_EQ(p.GetYUnitId(), c.unit) << c.what;
        EXPECT_EQ(p.axes[0].unitId, UNIT_SECONDS) << c.what;
        EXPECT_EQ(p.axes[0].multiplier, 0.001) << c.what;  // seconds keep their prefix
        // Ranges and summary are current.
        EXPECT_EQ(p.y->minimum, *std::min_element(p.y->values.begin(), p.y->values.end())) << c.what;
        // The result must come with its summary already built, without a further call by the user
        // of the slot.
        EXPECT_NE(p.GetSummaryData(), nullptr) << c.what;
        EXPECT_EQ(p.y2->values, Floats(3, 0.0f)) << c.what;  // the unused series stays zeros
    }
    ExpectNoMessage();

    // The shift is added to X, so -0.5 moves the first point from 0 to -0.5; the table above
    // showed that Y stays as it was.
    auto shifted = w->TimeShift(-0.5);
    ExpectNear(Plotted(shifted).x->values, {-0.5f, -0.499f, -0.498f}, 1e-7f, "shifted X");
    EXPECT_EQ(Plotted(w->Add(nullptr, 0, 2.5f)).x->values, w->x->values);
    EXPECT_EQ(w->y->values, (Floats{2, 0, -4}));  // the operand is unchanged
}

TEST_F(KernelTest, TwoItemSlotsAlignTheirOperands) {
    // The grids overlap only in part, so the sum is taken on the union of their X values. At 0.5
    // the first item is interpolated to 15, and 15 + 1 = 16. At 2 the second gives 2.5, and 30 +
    // 2.5 = 32.5. At 3 the first has ended and counts as 0, which leaves 3.
    auto a = Wave({0, 1, 2}, {10, 20, 30});
    auto b = Wave({0.5f, 1, 3}, {1, 2, 3}, UNIT_AMPS);
    auto sum = a->Add(b.get(), 1, 0.0f);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(Plotted(sum).x->values, (Floats{0, 0.5f, 1, 2, 3}));
    EXPECT_EQ(Plotted(sum).y->values, (Floats{10, 16, 22, 32.5f, 3}));  // each 0 outside its own X
    // The second operand is in amps; the sum keeps the unit of the first.
    EXPECT_EQ(sum->GetYUnitId(), UNIT_VOLTS);

    // Same grid: used in place, no merge.
    auto c = Wave({0, 1, 2}, {2, 0, 5});
    auto quotient = a->Divide(c.get(), 1, 0.0f);
    EXPECT_EQ(Plotted(quotient).x->values, (Floats{0, 1, 2}));
    EXPECT_EQ(Plotted(quotient).y->values, (Floats{5, 0, 6}));  // 0 where the divisor is 0

    auto power = a->Power(c.get());
    EXPECT_EQ(Plotted(power).y->values, (Floats{20, 0, 150}));
    EXPECT_EQ(power->GetYUnitId(), UNIT_INSTANTANEOUS_WATTS);
    // Energy: the product integrated with dx = (x[2] - x[0]) / 2 = 1.
    auto energy = a->Energy(c.get());
    // The products are 20, 0 and 150. The first step adds (20 + 0) / 2 = 10 and the second (0 +
    // 150) / 2 = 75, which makes 85.
    EXPECT_EQ(Plotted(energy).y->values, (Floats{0, 10, 85}));
    EXPECT_EQ(energy->GetYUnitId(), UNIT_JOULES);
    auto ratio = a->VIdBRatio(c.get(), 0.0f);
    // 20 * log10(10 / 2) = 13.9794 and 20 * log10(30 / 5) = 15.5630. The middle divisor is 0 and
    // gives the fixed 30.
    ExpectNear(Plotted(ratio).y->values, {13.9794f, 30, 15.5630f}, 1e-4f, "dB of a over c");

    // Items of two points integrate with dx = 1 whatever their spacing.
    auto two = Wave({0, 0.1f}, {2, 4});
    // (2 + 4) / 2 * 1 = 3; the real spacing of 0.1 would give 0.3. The squares 4 and 16 give 10 in
    // the same way.
    EXPECT_EQ(Plotted(two->Integrate()).y->values, (Floats{0, 3}));
    EXPECT_EQ(Plotted(two->ISquaredT()).y->values, (Floats{0, 10}));
    EXPECT_EQ(Plotted(two->Energy(two.get())).y->values, (Floats{0, 10}));
    ExpectNoMessage();
}

TEST_F(KernelTest, XYCombineTakesEachItemsYAndItsUnits) {
    auto a = Wave({0, 1, 2}, {5, 3, 4}, UNIT_VOLTS);
    // The prefix is set on the Y axis of the first item. It must turn up on the X axis of the
    // result, as the values there come from this Y.
    SetUnitPrefix(a->axes[1], PREFIX_KILO);
    auto b = Wave({0, 1, 2}, {1, 2, 3}, UNIT_AMPS);
    for (auto* w : {a.get(), b.get()}) {
        w->AllocateTimes();
        // Both items get the same stamps, so their points pair up one to one with no merging.
        w->times.Mutable() = {100, 101, 102};
        w->UpdateRanges();
    }
    auto r = a->XYCombine(b.get());
    ASSERT_NE(r, nullptr);
    const auto& p = Plotted(r);
    EXPECT_EQ(p.x->values, (Floats{5, 3, 4}));  // grid order, not sorted
    EXPECT_EQ(p.y->values, (Floats{1, 2, 3}));
    EXPECT_EQ(p.axes[0].unitId, UNIT_VOLTS);
    EXPECT_EQ(p.axes[0].prefixLetter, "k");
    EXPECT_EQ(p.axes[0].multiplier, 1e3);
    EXPECT_EQ(p.axes[1].unitId, UNIT_AMPS);
    // The display scale is the inverse of the axis multiplier: 1 / 1000.
    EXPECT_FLOAT_EQ(p.x->displayScale, 1e-3f);
    EXPECT_FALSE(p.HasTimes());  // the stamps would put time back on the X axis
    // The new X series is not sorted, so its minimum is the middle value 3 and not the first one.
    EXPECT_EQ(p.x->minimum, 3.0f);
}

TEST_F(KernelTest, PolarFormsOfTheOperationKernels) {
    const float pi = float(std::numbers::pi);
    auto item = Polar({0, 1}, {2, 3}, {0.5f, 0.25f});
    auto other = Polar({0, 1}, {4, 0}, {0.1f, 0.2f});
    struct Case {
        const char* what;
        std::function<bool(PlotableStackObject&)> apply;
        Floats mag, angle;
    };
    // Magnitudes and angles follow the polar rules: a square doubles the angle, a root halves it,
    // a quotient subtracts it. Where the other magnitude is 0 the quotient is 0 and the angle
    // still 0.25 - 0.2 = 0.05. "integrate both" treats the angles as a plain series too: with two
    // points dx is 1, so they give (0.5 + 0.25) / 2 = 0.375.
    const std::vector<Case> cases = {
        {"invert", [&](auto& r) { return item->ApplyInvertPolar(r); }, {0.5f, 1.0f / 3}, {-0.5f, -0.25f}},
        {"square", [&](auto& r) { return item->ApplySquarePolar(r); }, {4, 9}, {1, 0.5f}},
        {"square root", [&](auto& r) { return item->ApplySquareRootPolar(r); }, {float(std::sqrt(2.0)), float(std::sqrt(3.0))},
         {0.25f, 0.125f}},
        {"abs", [&](auto& r) { return item->ApplyAbsValuePolar(r); }, {2, 3}, {0.5f, 0.25f}},
        // pi added, no wrapping into a range
        {"negate", [&](auto& r) { return item->ApplyNegatePolar(r); }, {2, 3}, {0.5f + pi, 0.25f + pi}},
        {"multiply", [&](auto& r) { return item->ApplyMultiplyPolar(r, other.get(), 0); }, {8, 0}, {0.6f, 0.45f}},
        {"multiply k", [&](auto& r) { return item->ApplyMultiplyPolar(r, nullptr, 2); }, {4, 6}, {0.5f, 0.25f}},
        {"divide", [&](auto& r) { return item->ApplyDividePolar(r, other.get(), 0); }, {0.5f, 0}, {0.4f, 0.05f}},
        {"divide k", [&](auto& r) { return item->ApplyDividePolar(r, nullptr, 4); }, {0.5f, 0.75f}, {0.5f, 0.25f}},
        {"V,I dB over 1", [&](auto& r) { return Polar({0}, {10}, {0.3f})->ApplyVIdBRatioPolar(r, nullptr, 1); }, {20},
         {0.3f}},
        {"Pwr dB over 1", [&](auto& r) { return Polar({0}, {10}, {0.3f})->ApplyPwrdBRatioPolar(r, nullptr, 1); }, {10},
         {0.3f}},
        // The ratio's angle: this item's less the other's.
        {"dB over an item", [&](auto& r) { return item->ApplyPwrdBRatioPolar(r, other.get(), 0); }, {-3.0103f, 30},
         {0.4f, 0.05f}},
        {"integrate both", [&](auto& r) { return item->ApplyIntegrateBoth(r); }, {0, 2.5f}, {0, 0.375f}},
        {"add k", [&](auto& r) { return Polar({0}, {1}, {pi / 2})->ApplyAddPolar(r, nullptr, 1); },
         {float(std::sqrt(2.0))}, {pi / 4}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty item, so the operation itself has to set up the three
        // series, and nothing is left over from the row before.
        PlotableStackObject result;
        ASSERT_TRUE(c.apply(result)) << c.what;
        ASSERT_NE(result.y2, nullptr) << c.what;
        ExpectNear(result.y->values, c.mag, 1e-5f, c.what);
        ExpectNear(result.y2->values, c.angle, 1e-6f, c.what);
        // Shows that the range of the angles was computed after they were written. Negating, for
        // one, raises the maximum from 0.5 to 0.5 + pi.
        EXPECT_NEAR(result.y2->maximum, *std::max_element(c.angle.begin(), c.angle.end()), 1e-6f) << c.what;
    }
    ExpectNoMessage();

    // A real operand pairs as angle 0; a polar result gets its angles even then.
    auto real = Wave({0, 1}, {1, 1});
    // Takes the angle series away altogether, so the operation cannot read angles from the operand
    // and must still create them in the result.
    real->y2.reset();
    PlotableStackObject sum;
    ASSERT_TRUE(real->ApplyAddPolar(sum, real.get(), 0));
    EXPECT_EQ(sum.y->values, (Floats{2, 2}));
    EXPECT_EQ(sum.y2->values, (Floats{0, 0}));
}

// ---- resampling

TEST_F(KernelTest, ResamplingByIndexesAndByValues) {
    Floats xs, ys;
    for (int i = 0; i <= 20; ++i) {
        xs.push_back(float(i * 0.1));  // x[10] is 1.0f exactly
        ys.push_back(2 * xs.back());
    }
    auto w = Wave(xs, ys);
    struct Case {
        const char* what;
        std::function<std::unique_ptr<StackObject>()> run;
        Floats x, y;
    };
    // The index forms name their ends by point, but the step is a distance in X: points 0 to 10
    // span 0 to 1, and a step of 0.25 gives 1 / 0.25 + 1 = 5 points. An end index of 500 is
    // brought back to the last point, 20. A step that does not fit evenly stops short of the end:
    // from -1 to 3 by 1.5 the last point is 2, as 3.5 would lie beyond. Y is 2x inside the data.
    const std::vector<Case> cases = {
        {"index step", [&] { return w->ResampleByIndexStep(0, 10, 0.25); }, {0, 0.25f, 0.5f, 0.75f, 1}, {0, 0.5f, 1, 1.5f, 2}},
        {"index step, last beyond the end", [&] { return w->ResampleByIndexStep(10, 500, 0.5); }, {1, 1.5f, 2},
         {2, 3, 4}},
        {"index count", [&] { return w->ResampleByIndexCount(0, 20, 5); }, {0, 0.5f, 1, 1.5f, 2}, {0, 1, 2, 3, 4}},
        // Not clamped to the data: 0 outside it.
        {"value step", [&] { return w->ResampleByValueStep(-1, 3, 1.5); }, {-1, 0.5f, 2}, {0, 1, 4}},
        {"value count", [&] { return w->ResampleByValueCount(1.5, 2.5, 3); }, {1.5f, 2, 2.5f}, {3, 4, 0}},
    };
    for (const Case& c : cases) {
        auto r = c.run();
        ASSERT_NE(r, nullptr) << c.what;
        ExpectNear(Plotted(r).x->values, c.x, 1e-6f, c.what);
        ExpectNear(Plotted(r).y->values, c.y, 1e-5f, c.what);
        EXPECT_EQ(Plotted(r).y2->values, Floats(c.x.size(), 0.0f)) << c.what;  // zeros interpolated
        EXPECT_EQ(r->GetKind(), KIND_WAVE);
    }
    ExpectNoMessage();

    // Angles are interpolated like magnitudes.
    auto polar = Polar({0, 1, 2}, {1, 2, 3}, {0, 1, 4});
    // The angles rise unevenly, so interpolation shows in the result: halfway between 1 and 4 it
    // must give 2.5.
    PlotableStackObject r;
    ASSERT_TRUE(polar->ApplyResampleByValueCount(r, 0, 2, 5));
    EXPECT_EQ(r.y->values, (Floats{1, 1.5f, 2, 2.5f, 3}));
    EXPECT_EQ(r.y2->values, (Floats{0, 0.5f, 1, 2.5f, 4}));
}

TEST_F(KernelTest, ResamplingShortItemsReadsNothingOutside) {
    // One point: the first index falls back to it, not to the point before.
    auto one = Wave({0.5f}, {7});
    // The last index 3 is brought back to 0, so start and end are the same X. That span holds no
    // step, and the result is the one point itself.
    auto r1 = one->ResampleByIndexStep(0, 3, 0.1);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(Plotted(r1).x->values, (Floats{0.5f}));
    EXPECT_EQ(Plotted(r1).y->values, (Floats{7}));
    // Here the caller fixes the number of points, so the empty span gives the same point three
    // times.
    auto r2 = one->ResampleByIndexCount(0, 1, 3);
    EXPECT_EQ(Plotted(r2).x->values, (Floats{0.5f, 0.5f, 0.5f}));

    // No points: an empty result from the index forms.
    auto none = Wave({}, {});
    // With no points there is no X value that an index could name, so neither form can place a
    // point. Neither shows a message either, which the check at the end confirms.
    for (int form = 0; form < 2; ++form) {
        auto r = form == 0 ? none->ResampleByIndexStep(0, 5, 1.0) : none->ResampleByIndexCount(0, 5, 4);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Plotted(r).pointCount, 0u);
        EXPECT_TRUE(Plotted(r).y->values.empty());
    }
    // The value form takes its ends from the caller, so it yields its three points even without
    // data, and Y is 0 as it is elsewhere outside the data.
    auto zeros = none->ResampleByValueCount(0, 1, 3);
    EXPECT_EQ(Plotted(zeros).y->values, Floats(3, 0.0f));

    // Falling data gives no points rather than a negative count.
    auto falling = Wave({3, 2, 1}, {1, 2, 3});
    // Point 0 lies at 3 and point 2 at 1, so the span is -2 and the step count would come out as
    // -4.
    EXPECT_EQ(Plotted(falling->ResampleByIndexStep(0, 2, 0.5)).pointCount, 0u);

    // Empty and one-point items through the other kernels.
    EXPECT_EQ(Plotted(none->Integrate()).pointCount, 0u);
    EXPECT_EQ(Plotted(none->Add(none.get(), 1, 0)).pointCount, 0u);
    // One point has no interval, so the integral is the single value 0, whatever the Y value; the
    // energy below is 0 for the same reason.
    EXPECT_EQ(Plotted(one->Integrate()).y->values, (Floats{0}));
    EXPECT_EQ(Plotted(one->Energy(one.get())).y->values, (Floats{0}));
    ExpectNoMessage();
}

TEST_F(KernelTest, ResampledTimeStampsFollowX) {
    auto w = Wave({0, 1, 2}, {0, 1, 2});
    w->AllocateTimes();
    // The stamps are spaced unevenly, by 10 and then 20, so that the two end segments can be told
    // apart. At X = -1 the first segment gives 1000 - 10 = 990, and at X = 3 the last gives 1030 +
    // 20 = 1050, although Y is 0 at both places.
    w->times.Mutable() = {1000, 1010, 1030};
    auto r = w->ResampleByValueStep(-1, 3, 1.0);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(Plotted(r).HasTimes());
    // Inside: interpolated; outside: the end segments carried on.
    EXPECT_EQ(*Plotted(r).times, (std::vector<double>{990, 1000, 1010, 1030, 1050}));
    // The five points lie 0.5 apart, so the stamps halve each segment: 1005 between 1000 and 1010,
    // and 1020 between 1010 and 1030.
    auto half = w->ResampleByIndexCount(0, 2, 5);
    EXPECT_EQ(*Plotted(half).times, (std::vector<double>{1000, 1005, 1010, 1020, 1030}));

    // One stamped point cannot place others: the result has no stamps.
    auto one = Wave({0}, {1});
    one->AllocateTimes();
    one->times.Mutable()[0] = 5;
    auto r1 = one->ResampleByValueCount(0, 1, 2);
    ASSERT_NE(r1, nullptr);
    // A slope needs two stamps. The operation still succeeds and only leaves the stamps out.
    EXPECT_FALSE(Plotted(r1).HasTimes());
    EXPECT_TRUE(Plotted(one->Negate()).HasTimes());  // copies keep theirs
}

TEST_F(KernelTest, ResamplingRefusesWhatTheSamplingDialogRefuses) {
    auto w = Wave({0, 1, 2}, {0, 1, 2});
    const unsigned stop = MB_OK | MB_ICONSTOP;
    // Comparisons with NaN are false, so a test written as step <= 0 would let it pass. The rows
    // with NaN demand that it is refused with the same text as a bad number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::function<std::unique_ptr<StackObject>()> run;
        const char* text;
    };
    // Some rows break two rules at once and so fix the order of the checks: from 1 to -2 the start
    // is also past the stop, yet the message is the one about negative indices.
    const std::vector<Case> cases = {
        {[&] { return w->ResampleByIndexStep(-1, 2, 0.5); }, "Point indices must be 0 or positive"},
        {[&] { return w->ResampleByIndexCount(1, -2, 3); }, "Point indices must be 0 or positive"},
        {[&] { return w->ResampleByIndexStep(2, 2, 0.5); }, "Start point index must be less than Stop point index"},
        {[&] { return w->ResampleByIndexCount(5, 1, 3); }, "Start point index must be less than Stop point index"},
        {[&] { return w->ResampleByIndexStep(0, 2, 0); }, "Step size must be greater than zero"},
        {[&] { return w->ResampleByValueStep(0, 2, -1); }, "Step size must be greater than zero"},
        {[&] { return w->ResampleByValueStep(0, 2, nan); }, "Step size must be greater than zero"},
        {[&] { return w->ResampleByIndexCount(0, 2, 1); }, "Number of points must be at least 2"},
        {[&] { return w->ResampleByValueCount(0, 2, -5); }, "Number of points must be at least 2"},
        {[&] { return w->ResampleByValueStep(2, 2, 0.5); }, "Start value must be less than Stop value"},
        {[&] { return w->ResampleByValueCount(nan, 2, 3); }, "Start value must be less than Stop value"},
    };
    for (const Case& c : cases) {
        // The answer has to be queued before the run, because the message is shown while the
        // operation is still working.
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(c.run(), nullptr) << c.text;
        ExpectMessage(c.text, "Error", stop);
    }

    // Counts past the limit are refused before anything is allocated.
    const unsigned exclamation = MB_OK | MB_ICONEXCLAMATION;
    // The first row asks for about 1e12 points and the fourth for just one more than the limit. In
    // the last row the span of 2e308 is beyond the largest double and becomes infinite, so the
    // count must be checked before it is turned into an integer.
    for (auto run : std::vector<std::function<std::unique_ptr<StackObject>()>>{
             [&] { return w->ResampleByValueStep(0, 1e9, 1e-3); },
             [&] { return w->ResampleByIndexStep(0, 2, 1e-12); },
             [&] { return w->ResampleByValueCount(0, 1, 2000000000); },
             [&] { return w->ResampleByIndexCount(0, 2, int(kMaxDerivedPoints) + 1); },
             [&] { return w->ResampleByValueStep(-1e308, 1e308, 1); },
         }) {
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(run(), nullptr);
        ExpectMessage("Not Enough Menory", "Error", exclamation);
    }
    // Five runs in this loop make five beeps; the refusals in the table before it must therefore
    // have made none.
    EXPECT_EQ(env.ui.beeps.size(), 5u);  // the memory message follows a beep
}

// ---- other refusals

class NotPlotted : public StackObject {
public:
    void BuildSummaryData() override {}
};

TEST_F(KernelTest, OperandsThatCannotBePairedAreRefused) {
    auto w = Wave({0, 1, 2}, {1, 2, 3});
    // Derives straight from StackObject and is no PlotableStackObject, so it has no series that
    // could be paired with those of a waveform.
    NotPlotted statistic;
    auto shortY = Wave({0, 1, 2}, {1, 2, 3});
    // Cuts only the values: the item still says 3 points while Y holds 1. Used as the second
    // operand such an item is refused.
    shortY->y.Mutable().values.resize(1);
    const unsigned exclamation = MB_OK | MB_ICONEXCLAMATION;
    const std::string notSupported = "Requested operation not supported for this object type.";
    const std::vector<std::function<std::unique_ptr<StackObject>()>> refused = {
        [&] { return w->Add(&statistic, 1, 0); },
        [&] { return w->Subtract(shortY.get(), 1, 0); },
        [&] { return w->XYCombine(&statistic); },
        [&] { return w->Power(nullptr); },  // these three always need another item
        [&] { return w->Energy(nullptr); },
        [&] { return w->XYCombine(nullptr); },
        [&] { return w->VIdBRatio(&statistic, 1); },
    };
    for (const auto& run : refused) {
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(run(), nullptr);
        ExpectMessage(notSupported, "KELM", exclamation);
    }

    env.ui.QueueAnswer(IDOK);
    // The slot refuses a constant of 0, although the kernel beneath it would fill the result with
    // zeros. Zeros in a divisor item are different: they give 0 at their own points and no
    // message.
    EXPECT_EQ(w->Divide(nullptr, 0, 0.0f), nullptr);
    ExpectMessage("Division by the constant 0 is not possible.", "KELM", exclamation);
    PlotableStackObject result;
    env.ui.QueueAnswer(IDOK);
    // The polar form is called directly and reports through its return value, so here a refusal is
    // false rather than a null item.
    EXPECT_FALSE(Polar({0}, {1}, {0})->ApplyDividePolar(result, nullptr, 0.0f));
    ExpectMessage("Division by the constant 0 is not possible.", "KELM", exclamation);

    // A series of the first operand shorter than its count reads as zeros, never past its end.
    auto r = shortY->Add(nullptr, 0, 1.0f);
    // The point that exists gives 1 + 1 = 2; the two missing ones count as 0 and give 0 + 1 = 1.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Plotted(r).y->values, (Floats{2, 1, 1}));
    ExpectNoMessage();
}

TEST_F(KernelTest, AFailedAllocationLeavesNothingAndSaysSo) {
    auto w = Wave({0, 1}, {1, 2});
    PlotableStackObject result;
    env.ui.QueueAnswer(IDOK);
    // The result is filled first and the exception thrown afterwards, so the checks below show
    // that a half-made result is emptied again and that the exception does not reach the caller.
    const bool ok = RunOperation(result, [&] {
        result.CopyFrom(*w);
        throw std::bad_alloc();
        // Not reached; it gives the lambda its bool return type.
        return true;
    });
    EXPECT_FALSE(ok);
    ExpectMessage("Not Enough Menory", "Error", MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(result.pointCount, 0u);
    EXPECT_EQ(result.x, nullptr);
    EXPECT_EQ(result.y, nullptr);
    EXPECT_EQ(result.y2, nullptr);
}

// ---- results bit for bit

Floats Ramp(std::size_t n, float step, float start = 0.0f) {
    Floats v(n);
    // Each value is computed from its index and not by adding up steps, so rounding errors do not
    // pile up. The stored digests depend on this exact arithmetic.
    for (std::size_t i = 0; i < n; ++i) v[i] = start + step * float(i);
    return v;
}

// Values with what bends arithmetic: signed and exact zeros, a tiny and a huge value, negatives.
Floats Samples(std::size_t n, double phase) {
    Floats v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = float(50.0 * std::sin(0.37 * double(i) + phase) + 0.25 * double(i % 5));
    // The places do not depend on the phase, so two operands of this kind hold their zeros at the
    // same indexes and a quotient meets 0 / 0. The square of 1e20 is beyond the range of a float,
    // and -3e-39 is too small for a normal one.
    const std::pair<std::size_t, float> special[] = {{5, -0.0f}, {6, 0.0f}, {17, 0.0f}, {40, 1e20f}, {41, -3e-39f}};
    for (const auto& [i, value] : special)
        if (i < n) v[i] = value;
    return v;
}

Floats Angles(std::size_t n, double phase) {
    Floats v(n);
    // For a phase of 0 or more fmod stays from 0 up to but not including 6, so the angles lie from
    // -3 to just below 3. With phase 0 the value at i = 10 is 6.1, which wraps to 0.1 and gives
    // -2.9.
    for (std::size_t i = 0; i < n; ++i) v[i] = float(std::fmod(0.61 * double(i) + phase, 6.0) - 3.0);
    return v;
}

std::unique_ptr<WaveStackObject> StampedWave(const Floats& xs, const Floats& ys, double t0, double dt) {
    auto w = Wave(xs, ys);
    std::vector<double> stamps(xs.size());
    for (std::size_t i = 0; i < stamps.size(); ++i) stamps[i] = t0 + dt * double(i);
    w->times = stamps;
    // Wave computed the ranges before there were stamps, so they are computed again once the
    // stamps are in.
    w->UpdateRanges();
    return w;
}

// Digests of the results of a table of operations on operands that share their grid, merge it on X
// or on time stamps, hold magnitude and angle, are short, or hold NaN, taken from the program
// before items shared their vectors: results, ranges and summaries are the same bit for bit.
TEST_F(KernelTest, ResultsAreBitEqualOnATableOfOperations) {
    const std::size_t n = 150;
    auto a = Wave(Ramp(n, 1e-3f), Samples(n, 0.0));
    auto b = Wave(Ramp(n, 1e-3f), Samples(n, 1.1));  // the same grid in a vector of its own
    auto shared = Wave(Ramp(n, 1e-3f), Samples(n, 2.3));
    // Gives this item the X series of the first one in place of its own. Both come from the same
    // Ramp call, so the values are equal and the ranges computed earlier still hold.
    shared->x = a->x;
    // Runs from 0.0007 to about 0.179 while the first grid ends at 0.149, so a merge has points
    // between the others and also a stretch where only this item has data.
    auto c = Wave(Ramp(120, 1.5e-3f, 7e-4f), Samples(120, 0.4));
    auto ta = StampedWave(Ramp(n, 1e-3f), Samples(n, 0.7), 1e9, 1e-3);
    // X is the same as in the item above; only the stamps differ in start and spacing.
    auto tb = StampedWave(Ramp(n, 1e-3f), Samples(n, 1.9), 1e9 + 5e-4, 1.3e-3);
    auto pa = Polar(Ramp(n, 1e-3f), Samples(n, 0.2), Angles(n, 0.0));
    auto pb = Polar(Ramp(n, 1e-3f), Samples(n, 0.9), Angles(n, 1.0));
    auto pc = Polar(Ramp(90, 1.7e-3f, 3e-4f), Samples(90, 0.5), Angles(90, 2.0));
    Floats withNaN = Samples(n, 0.3);
    withNaN[77] = std::numeric_limits<float>::quiet_NaN();
    auto nan = Wave(Ramp(n, 1e-3f), withNaN);
    Floats nanFirst = Samples(n, 0.6);
    // NaN in front is a case apart from NaN in the middle: a minimum that starts from the first
    // value would stay NaN, because no comparison with it is true.
    nanFirst[0] = std::numeric_limits<float>::quiet_NaN();
    auto two = Wave({0, 0.5f}, {3, -4});
    auto one = Wave({0.25f}, {-0.0f});

    using Make = std::function<std::unique_ptr<StackObject>()>;
    // Turns an operation that fills a given item into one that returns a new item, so both sorts
    // fit in one table. The bool result is dropped; a refusal would still show, through the digest
    // and through the message check at the end.
    auto polar = [](auto apply) -> Make {
        return [apply] {
            auto r = std::make_unique<PlotableStackObject>();
            apply(*r);
            return std::unique_ptr<StackObject>(std::move(r));
        };
    };
    // The rows share their operands, so an operation that changed one of them would also upset
    // rows further down. "a * b" and "power" have equal digests because both multiply the same two
    // series. A changed digest tells that a result differs but not where; the tests with
    // hand-worked values help to find the place.
    const struct {
        const char* what;
        Make make;
        std::uint64_t digest;
    } rows[] = {
        {"wave", [&] { return Wave(Ramp(n, 1e-3f), Samples(n, 0.0)); }, 0x49eff4fe095967b8},
        {"wave with NaN", [&] { return Wave(Ramp(n, 1e-3f), withNaN); }, 0xfdbbf9a74c671d6d},
        {"wave with NaN first", [&] { return Wave(Ramp(n, 1e-3f), nanFirst); }, 0x8ed9aa0115baf160},
        {"zeros", [&] { return Wave(Ramp(n, 1e-3f), Floats(n, 0.0f)); }, 0x8a9366e5a058206b},
        {"a + b", [&] { return a->Add(b.get(), 1, 0); }, 0xbecb3c6a320d3720},
        {"a + shared", [&] { return a->Add(shared.get(), 1, 0); }, 0xf8e0a6f49755fcc1},
        {"a + 2.5", [&] { return a->Add(nullptr, 0, 2.5f); }, 0xb529aec7d3a1ab44},
        {"a + c", [&] { return a->Add(c.get(), 1, 0); }, 0x9240fa17a1d0124c},
        {"ta + tb", [&] { return ta->Add(tb.get(), 1, 0); }, 0x74a04b4d42329ce0},
        {"ta + a", [&] { return ta->Add(a.get(), 1, 0); }, 0x002a6ad717ea5ac3},
        {"a - b", [&] { return a->Subtract(b.get(), 1, 0); }, 0x1efc0bb95b1d1dbb},
        {"c - 1", [&] { return c->Subtract(nullptr, 0, 1.0f); }, 0x4f3cf696a65e7415},
        {"a * b", [&] { return a->Multiply(b.get(), 1, 0); }, 0x7da51c13f36fec5e},
        {"a * -3", [&] { return a->Multiply(nullptr, 0, -3.0f); }, 0xfdf79d0118438d67},
        {"a / b", [&] { return a->Divide(b.get(), 1, 0); }, 0x195c347aa37ae5f7},
        {"b / a", [&] { return b->Divide(a.get(), 1, 0); }, 0xea48d8b80393fe87},
        {"a / 4", [&] { return a->Divide(nullptr, 0, 4.0f); }, 0xfd031977eb9753f9},
        {"-a", [&] { return a->Negate(); }, 0xe0c713e88589c20c},
        {"1 / a", [&] { return a->Invert(); }, 0xdfbd7377cbf4fd43},
        {"power", [&] { return a->Power(b.get()); }, 0x7da51c13f36fec5e},
        {"energy", [&] { return a->Energy(c.get()); }, 0xacdbcd0ff8b612c2},
        {"i2t", [&] { return a->ISquaredT(); }, 0x119d33f76fa26d92},
        {"xy", [&] { return a->XYCombine(b.get()); }, 0xea05855ff035583a},
        {"xy merged", [&] { return c->XYCombine(a.get()); }, 0x21c7e11ca68f2d17},
        {"square", [&] { return a->Square(); }, 0x54f85a0fd59d2933},
        {"sqrt", [&] { return a->SquareRoot(); }, 0x948ad01caade1f48},
        {"abs", [&] { return a->AbsValue(); }, 0x3e8e683e34af4093},
        {"v dB a/b", [&] { return a->VIdBRatio(b.get(), 0); }, 0x5219930dc33b0686},
        {"v dB a/1", [&] { return a->VIdBRatio(nullptr, 1.0f); }, 0x1d91ea01defd9840},
        {"p dB a/b", [&] { return a->PwrdBRatio(b.get(), 0); }, 0x60adf2402d9cb13c},
        {"p dB a/0", [&] { return a->PwrdBRatio(nullptr, 0.0f); }, 0x20f615e098a19595},
        {"integrate", [&] { return a->Integrate(); }, 0x4c2b111099eccd03},
        {"shift", [&] { return a->TimeShift(-0.5); }, 0x2485fbac232a20f5},
        {"shift stamped", [&] { return ta->TimeShift(0.25); }, 0x29c05c06c249bf39},
        {"index step", [&] { return a->ResampleByIndexStep(0, 100, 0.0025); }, 0xa4cf031203b8d9b4},
        {"index count", [&] { return a->ResampleByIndexCount(3, 400, 50); }, 0xa155cd0fff03adb4},
        {"value step", [&] { return c->ResampleByValueStep(0.01, 0.09, 0.0007); }, 0x3033e11bffc62a93},
        {"value count stamped", [&] { return ta->ResampleByValueCount(-0.01, 0.2, 77); }, 0xf25fbe275093c155},
        {"NaN + 1", [&] { return nan->Add(nullptr, 0, 1.0f); }, 0xee15326aaae05d9a},
        {"NaN squared", [&] { return nan->Square(); }, 0x694cac82d8308cd3},
        {"two integrated", [&] { return two->Integrate(); }, 0x61f05132e92bbcdd},
        {"one + two", [&] { return one->Add(two.get(), 1, 0); }, 0x8827f4387fbed375},
        {"one shifted", [&] { return one->TimeShift(1.0); }, 0x6b46ab4af76a852b},
        {"polar a + b", polar([&](auto& r) { pa->ApplyAddPolar(r, pb.get(), 0); }), 0x5bece46f94b02653},
        {"polar a + c", polar([&](auto& r) { pa->ApplyAddPolar(r, pc.get(), 0); }), 0x59a22abc2caaddf6},
        {"polar a - 2", polar([&](auto& r) { pa->ApplySubtractPolar(r, nullptr, 2.0f); }), 0x9cd73d91b2e5e2f3},
        {"polar a * b", polar([&](auto& r) { pa->ApplyMultiplyPolar(r, pb.get(), 0); }), 0x82a80f0e9bc0c63e},
        {"polar a / b", polar([&](auto& r) { pa->ApplyDividePolar(r, pb.get(), 0); }), 0xe05b4894383c05ea},
        {"polar -a", polar([&](auto& r) { pa->ApplyNegatePolar(r); }), 0x46ea335491ef593f},
        {"polar 1 / a", polar([&](auto& r) { pa->ApplyInvertPolar(r); }), 0x50fecd5c498f7b94},
        {"polar square", polar([&](auto& r) { pa->ApplySquarePolar(r); }), 0x308cde542747ea60},
        {"polar sqrt", polar([&](auto& r) { pa->ApplySquareRootPolar(r); }), 0xf9d0433bb7c9d2ff},
        {"polar abs", polar([&](auto& r) { pa->ApplyAbsValuePolar(r); }), 0x387867f6e7814357},
        {"polar v dB", polar([&](auto& r) { pa->ApplyVIdBRatioPolar(r, pb.get(), 0); }), 0xd082fde705d85ffe},
        {"polar p dB", polar([&](auto& r) { pa->ApplyPwrdBRatioPolar(r, nullptr, 2.0f); }), 0x12a0288dd0298759},
        {"polar integrate", polar([&](auto& r) { pa->ApplyIntegrateBoth(r); }), 0xc18daf6b851b5558},
        {"polar resample", polar([&](auto& r) { pa->ApplyResampleByValueCount(r, 0.0, 0.1, 33); }), 0xe2bae76f628ab1ce},
    };
    for (const auto& row : rows) {
        const std::unique_ptr<StackObject> result = row.make();
        // Checked before the digest is taken. A null result ends the whole test, so later rows are
        // then not run.
        ASSERT_NE(result, nullptr) << row.what;
        EXPECT_EQ(itemdigest::DigestOf(result.get()), row.digest) << row.what;
    }
    // Covers the whole table at once: none of the operations may have been refused.
    ExpectNoMessage();
}

}  // namespace
