#include "stack/WaveStackObject.h"

#include <cmath>
#include <memory>

#include "stack/Statistics.h"

WaveStackObject::WaveStackObject(std::uint32_t n, std::uint16_t yUnitId) {
    Init();
    pointCount = n;
    axes[1].unitId = yUnitId;
    x = std::make_unique<DataVector>(n);
    y = std::make_unique<DataVector>(n);
    y2 = std::make_unique<DataVector>(n);
}

void WaveStackObject::Init() {
    kind = KIND_WAVE;
    vectorCount = 2;
    pointCount = 0;
    x.reset();
    y.reset();
    y2.reset();
    times.reset();
    comments.reset();
    SetSummaryData(nullptr);

    SetUnitPrefix(axes[0], PREFIX_MILLI);
    axes[0].unitId = UNIT_SECONDS;
    SetUnitPrefix(axes[1], PREFIX_NONE);
    axes[1].unitId = UNIT_MAGNITUDE;
    bases[0] = PerUnitBase();
    bases[0].labelId = IDS_BASE_X_AXIS;
    bases[1] = PerUnitBase();
    bases[1].labelId = IDS_BASE_Y_AXIS_MAG;
}

void WaveStackObject::BuildSummaryData() {
    auto summary = std::make_unique<WaveSummaryData>();
    if (y) {
        const float s = y->displayScale;
        const std::span<const float> values = YValues();
        summary->min = double(s * y->minimum);
        summary->max = double(s * y->maximum);
        summary->abs = std::fmax(std::fabs(summary->max), std::fabs(summary->min));
        summary->avg = double(s) * MeanAbs(values.data(), values.size());
        summary->rms = double(s) * Rms(values.data(), values.size());
        summary->cf = summary->rms > 0.0 ? summary->abs / summary->rms : 0.0;
        summary->ff = summary->avg > 0.0 ? summary->rms / summary->avg : 0.0;
    }

    static constexpr const char* labels[7] = {"Max:", "Min:", "Avg:", "Abs:", "RMS:", "CF :", "FF :"};
    const double values[7] = {summary->max, summary->min, summary->avg, summary->abs,
                              summary->rms, summary->cf,  summary->ff};
    auto table = std::make_unique<SummaryTable>(14, 7, 8);
    for (std::uint32_t r = 0; r < 7; ++r) SetSummaryCell(*table, r, r, 3, 3, 1, "%s", labels[r]);
    for (std::uint32_t r = 0; r < 7; ++r) SetSummaryCell(*table, 7 + r, r, 3, 5, 0, " %lg", values[r]);
    summary->table = std::move(table);
    SetSummaryData(std::move(summary));
}
