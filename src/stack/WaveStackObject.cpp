/*
 * Builds waveform items, summarises them and derives new waveforms from them. Construction sets
 * the time and magnitude defaults first and then the caller's Y unit. The summary combines the
 * extremes stored with the Y vector with sums over its samples, so Y must have been ranged before
 * BuildSummaryData runs. The operations all go through Derive, which fixes the result's class and
 * leaves the arithmetic to a kernel; WindowFunction alone copies the item itself and changes the
 * copy in place.
 */
#include "stack/WaveStackObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "stack/Fft.h"
#include "stack/Statistics.h"

// The unit is set last because Init puts UNIT_MAGNITUDE there.
WaveStackObject::WaveStackObject(std::uint32_t n, std::uint16_t yUnitId) {
    Init();
    AllocateZeros(n, true);
    axes[1].unitId = yUnitId;
}

void WaveStackObject::Init() {
    InitEmpty(KIND_WAVE, 2);

    // X is time with a milli prefix, while Y starts without one.
    SetUnitPrefix(axes[0], PREFIX_MILLI);
    axes[0].unitId = UNIT_SECONDS;
    ClearUnitPrefix(axes[1]);
    axes[1].unitId = UNIT_MAGNITUDE;
    // A fresh base drops the earlier settings, label included, so the label follows the
    // assignment.
    bases[0] = PerUnitBase();
    bases[0].labelId = IDS_BASE_X_AXIS;
    bases[1] = PerUnitBase();
    bases[1].labelId = IDS_BASE_Y_AXIS_MAG;
}

// Without Y data every figure stays 0 and the table is still built, so readers find the same seven
// rows.
void WaveStackObject::BuildSummaryData() {
    auto summary = std::make_unique<WaveSummaryData>();
    if (y) {
        const float s = y->displayScale;
        // Taken in the pass that ranged Y, when one did.
        const ValueSums sums = SumVector(*y, YValues().size());
        // The extremes are read from the vector, not searched for again, and are scaled to
        // displayed values like the mean and rms below.
        summary->min = double(s * y->minimum);
        summary->max = double(s * y->maximum);
        // The larger magnitude of the two extremes: -5 and 3 give 5.
        summary->abs = std::fmax(std::fabs(summary->max), std::fabs(summary->min));
        summary->avg = double(s) * MeanAbs(sums);
        summary->rms = double(s) * Rms(sums);
        // The tests avoid a division by 0 for a flat zero signal and also turn a NaN divisor into
        // 0. For {3, -4} at scale 1, abs is 4, avg 3.5 and rms 3.536, so the crest factor is 1.131
        // and the form factor 1.010.
        summary->cf = summary->rms > 0.0 ? summary->abs / summary->rms : 0.0;
        summary->ff = summary->avg > 0.0 ? summary->rms / summary->avg : 0.0;
    }

    static constexpr const char* labels[7] = {"Max:", "Min:", "Avg:", "Abs:", "RMS:", "CF :", "FF :"};
    // Must keep the order of the labels, maximum before minimum, since both are indexed by row.
    const double values[7] = {summary->max, summary->min, summary->avg, summary->abs,
                              summary->rms, summary->cf,  summary->ff};
    // Seven labels in cells 0 to 6, seven values in cells 7 to 13; the rms of row 4 is in cell 11.
    auto table = std::make_unique<SummaryTable>(14, 7, 8);
    for (std::uint32_t r = 0; r < 7; ++r) SetSummaryCell(*table, r, r, 3, 3, 1, "%s", labels[r]);
    for (std::uint32_t r = 0; r < 7; ++r) SetSummaryCell(*table, 7 + r, r, 3, 5, 0, " %lg", values[r]);
    summary->table = std::move(table);
    SetSummaryData(std::move(summary));
}

namespace {

// A waveform result: an empty item that the kernel fills, or none when it refused.
template <class Apply>
std::unique_ptr<StackObject> Derive(Apply apply) {
    // The lambdas below therefore receive a WaveStackObject and need not name the result's class
    // themselves.
    return DeriveItem<WaveStackObject>(apply);
}

}  // namespace

// The mode is unnamed because waveform arithmetic ignores it, here and in the next three
// operations. Captures are by reference, so the lambda has to run within this call.
std::unique_ptr<StackObject> WaveStackObject::Add(const StackObject* other, std::uint16_t, float constant) const {
    return Derive([&](WaveStackObject& r) { return ApplyAdd(r, other, constant); });
}

std::unique_ptr<StackObject> WaveStackObject::Subtract(const StackObject* other, std::uint16_t, float constant) const {
    return Derive([&](WaveStackObject& r) { return ApplySubtract(r, other, constant); });
}

std::unique_ptr<StackObject> WaveStackObject::Multiply(const StackObject* other, std::uint16_t, float constant) const {
    return Derive([&](WaveStackObject& r) { return ApplyMultiply(r, other, constant); });
}

std::unique_ptr<StackObject> WaveStackObject::Divide(const StackObject* other, std::uint16_t, float constant) const {
    return Derive([&](WaveStackObject& r) { return ApplyDivide(r, other, constant); });
}

std::unique_ptr<StackObject> WaveStackObject::Negate() const {
    return Derive([&](WaveStackObject& r) { return ApplyNegate(r); });
}

std::unique_ptr<StackObject> WaveStackObject::Invert() const {
    return Derive([&](WaveStackObject& r) { return ApplyInvert(r); });
}

// Unlike the four basic operations, this one has no constant to offer the kernel, only the other
// item; Energy and XYCombine are alike in this.
std::unique_ptr<StackObject> WaveStackObject::Power(const StackObject* other) const {
    return Derive([&](WaveStackObject& r) { return ApplyPower(r, other); });
}

std::unique_ptr<StackObject> WaveStackObject::Energy(const StackObject* other) const {
    return Derive([&](WaveStackObject& r) { return ApplyEnergy(r, other); });
}

std::unique_ptr<StackObject> WaveStackObject::ISquaredT() const {
    return Derive([&](WaveStackObject& r) { return ApplyISquaredT(r); });
}

std::unique_ptr<StackObject> WaveStackObject::XYCombine(const StackObject* other) const {
    return Derive([&](WaveStackObject& r) { return ApplyXYCombine(r, other); });
}

std::unique_ptr<StackObject> WaveStackObject::Square() const {
    return Derive([&](WaveStackObject& r) { return ApplySquare(r); });
}

std::unique_ptr<StackObject> WaveStackObject::SquareRoot() const {
    return Derive([&](WaveStackObject& r) { return ApplySquareRoot(r); });
}

std::unique_ptr<StackObject> WaveStackObject::AbsValue() const {
    return Derive([&](WaveStackObject& r) { return ApplyAbsValue(r); });
}

// The reference is a plain number handed on with the other item; neither is checked here.
std::unique_ptr<StackObject> WaveStackObject::VIdBRatio(const StackObject* other, float reference) const {
    return Derive([&](WaveStackObject& r) { return ApplyVIdBRatio(r, other, reference); });
}

std::unique_ptr<StackObject> WaveStackObject::PwrdBRatio(const StackObject* other, float reference) const {
    return Derive([&](WaveStackObject& r) { return ApplyPwrdBRatio(r, other, reference); });
}

std::unique_ptr<StackObject> WaveStackObject::Integrate() const {
    return Derive([&](WaveStackObject& r) { return ApplyIntegrate(r); });
}

std::unique_ptr<StackObject> WaveStackObject::WindowFunction(int window) const {
    // Two lambdas are nested because the steps are written out here, not in a kernel of their own:
    // the outer one gets the result item, the inner one does the work under RunOperation.
    return Derive([&](WaveStackObject& r) {
        return RunOperation(r, [&] {
            // The window is applied to the copy's samples, so this item keeps its own. The local y
            // hides the member of the same name.
            float* y = r.CopyFromWithY(*this);
            // The count is read from the result after the copy; before it, the result is still an
            // empty item.
            ApplyWindow(y, long(r.pointCount), window);
            return true;
        });
    });
}

// The shift is in seconds, the unit Init gives the X axis, and not in the milliseconds of its
// prefix.
std::unique_ptr<StackObject> WaveStackObject::TimeShift(double seconds) const {
    return Derive([&](WaveStackObject& r) { return ApplyTimeShift(r, seconds); });
}

// The bounds are point positions, but the step is a double, so it need not be a whole number of
// points.
std::unique_ptr<StackObject> WaveStackObject::ResampleByIndexStep(int first, int last, double step) const {
    return Derive([&](WaveStackObject& r) { return ApplyResampleByIndexStep(r, first, last, step); });
}

// The same kind of bounds, with the number of points given in place of the step.
std::unique_ptr<StackObject> WaveStackObject::ResampleByIndexCount(int first, int last, int count) const {
    return Derive([&](WaveStackObject& r) { return ApplyResampleByIndexCount(r, first, last, count); });
}

// Here the bounds and the step are X values, not point positions. They reach the kernel unchecked,
// as in the other resampling methods.
std::unique_ptr<StackObject> WaveStackObject::ResampleByValueStep(double firstX, double lastX, double step) const {
    return Derive([&](WaveStackObject& r) { return ApplyResampleByValueStep(r, firstX, lastX, step); });
}

std::unique_ptr<StackObject> WaveStackObject::ResampleByValueCount(double firstX, double lastX, int count) const {
    return Derive([&](WaveStackObject& r) { return ApplyResampleByValueCount(r, firstX, lastX, count); });
}
