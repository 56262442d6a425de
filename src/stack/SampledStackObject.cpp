/*
 * Carries the setup, summary and arithmetic shared by curves made from sampled values. Each
 * operation gets an empty item of the concrete kind from NewOfKind, lets a PlotableStackObject
 * kernel fill it, and returns it, or null when the kernel refuses. InitSampled has to run before
 * Allocate, since it empties the item and resets the units.
 */
#include "stack/SampledStackObject.h"

#include "platform/Numbers.h"
#include "stack/Statistics.h"

void SampledStackObject::InitSampled(std::uint32_t kindCode, std::uint16_t xUnitId, std::uint16_t yUnitId) {
    InitEmpty(kindCode, 2);
    for (AxisDescriptor& axis : axes) ClearUnitPrefix(axis);
    axes[0].unitId = xUnitId;
    axes[1].unitId = yUnitId;
    bases[0] = PerUnitBase();
    bases[0].labelId = IDS_BASE_X_AXIS;
    bases[1] = PerUnitBase();
    bases[1].labelId = IDS_BASE_Y_AXIS_MAG;
    samples.clear();
}

void SampledStackObject::Allocate(std::uint32_t count, std::uint16_t xUnitId, std::uint16_t yUnitId) {
    axes[0].unitId = xUnitId;
    axes[1].unitId = yUnitId;
    pointCount = count;
    x = DataVector(count);
    y = DataVector(count);
}

// The statistics come from samples, not from the plotted X and Y, and NewSummary lets the concrete
// kind choose the summary type. The table gets the count as text with a leading space, so 250
// samples give " 250".
void SampledStackObject::BuildSummaryData() {
    std::unique_ptr<SampleSummaryData<std::uint32_t>> summary = NewSummary();
    summary->samples = SampleCount();
    summary->statistics = StatisticsOf(samples.data(), samples.size());
    summary->table = SampleSummaryTable(StrPrintf(" %u", summary->samples), summary->statistics);
    SetSummaryData(std::move(summary));
}

namespace {

// A result of the item's kind from a kernel, or none when the kernel refused.
template <class Apply>
std::unique_ptr<StackObject> Derive(std::unique_ptr<SampledStackObject> result, Apply apply) {
    // A refused result is destroyed here, so a caller gets null and not a partly filled item.
    if (!apply(*result)) return nullptr;
    return result;
}

}  // namespace

std::unique_ptr<StackObject> SampledStackObject::Multiply(const StackObject* other, std::uint16_t,
                                                        float constant) const {
    // The kernel reads this item and the operand and writes only to r; the unnamed mode argument
    // plays no part.
    return Derive(NewOfKind(), [&](PlotableStackObject& r) { return ApplyMultiply(r, other, constant); });
}

std::unique_ptr<StackObject> SampledStackObject::Divide(const StackObject* other, std::uint16_t, float constant) const {
    return Derive(NewOfKind(), [&](PlotableStackObject& r) { return ApplyDivide(r, other, constant); });
}

std::unique_ptr<StackObject> SampledStackObject::Negate() const {
    return Derive(NewOfKind(), [&](PlotableStackObject& r) { return ApplyNegate(r); });
}

std::unique_ptr<StackObject> SampledStackObject::Invert() const {
    return Derive(NewOfKind(), [&](PlotableStackObject& r) { return ApplyInvert(r); });
}

std::unique_ptr<StackObject> SampledStackObject::XYCombine(const StackObject* other) const {
    return Derive(NewOfKind(), [&](PlotableStackObject& r) { return ApplyXYCombine(r, other); });
}
