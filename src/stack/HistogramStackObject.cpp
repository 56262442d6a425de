/*
 * Builds binned items: the sized constructor sets the kind through Init before Allocate makes the
 * data, and the overrides supply new items and summaries of this type.
 */
#include "stack/HistogramStackObject.h"

HistogramStackObject::HistogramStackObject(std::uint32_t bins, std::uint16_t xUnitId, std::uint16_t yUnitId) {
    Init();
    Allocate(bins, xUnitId, yUnitId);
}

void HistogramStackObject::Init() { InitSampled(KIND_HIST, 0, 0); }

std::unique_ptr<SampledStackObject> HistogramStackObject::NewOfKind() const {
    return std::make_unique<HistogramStackObject>();
}

std::unique_ptr<SampleSummaryData<std::uint32_t>> HistogramStackObject::NewSummary() const {
    return std::make_unique<HistogramSummaryData>();
}
