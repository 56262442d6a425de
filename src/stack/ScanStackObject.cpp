/*
 * Sets up frequency scan items and builds their two-row summary of the smallest and largest
 * magnitude.
 */
#include "stack/ScanStackObject.h"

#include <utility>

ScanStackObject::ScanStackObject(std::uint32_t n, std::uint16_t yUnitId) {
    Init();
    // Runs after Init, which leaves the item without data; the unit below likewise replaces the
    // default that Init sets.
    AllocateZeros(n, true);
    axes[1].unitId = yUnitId;
}

void ScanStackObject::Init() {
    InitEmpty(KIND_SCAN, 3);

    for (AxisDescriptor& axis : axes) ClearUnitPrefix(axis);
    axes[0].unitId = UNIT_HERTZ;
    axes[1].unitId = UNIT_MAGNITUDE;
    axes[2].unitId = UNIT_DEGREES;
    const std::uint16_t labels[3] = {IDS_BASE_X_AXIS, IDS_BASE_Y_AXIS_MAG, IDS_BASE_Y_AXIS_ANG};
    for (int a = 0; a < 3; ++a) {
        bases[a] = PerUnitBase();
        bases[a].labelId = labels[a];
    }
}

void ScanStackObject::BuildSummaryData() {
    auto s = std::make_unique<ScanSummaryData>();
    // The stored range, unlike the other kinds' summaries: a prefix or a base changes nothing here.
    if (y) {
        // Reads the range kept in the vector's header without scanning the values, so the ranges
        // must be current before this runs. Without Y both stay 0.
        s->min = y->minimum;
        s->max = y->maximum;
    }
    auto table = std::make_unique<SummaryTable>(4, 2, 8);
    SetSummaryCell(*table, 0, 0, 3, 3, 1, "%s", "Min:");
    SetSummaryCell(*table, 1, 1, 3, 3, 1, "%s", "Max:");
    SetSummaryCell(*table, 2, 0, 3, 5, 0, " %lg", s->min);
    SetSummaryCell(*table, 3, 1, 3, 5, 0, " %lg", s->max);
    s->table = std::move(table);
    SetSummaryData(std::move(s));
}
