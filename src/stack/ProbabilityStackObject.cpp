/*
 * Supplies what the shared sampled-curve base needs for cumulative probability items: the kind
 * code and default axis units, an empty item for operation results, and the summary object that
 * the base fills.
 */
#include "stack/ProbabilityStackObject.h"

ProbabilityStackObject::ProbabilityStackObject(std::uint32_t count, std::uint16_t xUnitId, std::uint16_t yUnitId) {
    Init();
    Allocate(count, xUnitId, yUnitId);
}

void ProbabilityStackObject::Init() { InitSampled(KIND_PROB, UNIT_MAGNITUDE, UNIT_PROBABILITY_PERCENT); }

std::unique_ptr<SampledStackObject> ProbabilityStackObject::NewOfKind() const {
    return std::make_unique<ProbabilityStackObject>();
}

std::unique_ptr<SampleSummaryData<std::uint32_t>> ProbabilityStackObject::NewSummary() const {
    return std::make_unique<ProbabilitySummaryData>();
}
