// A series of values over an arbitrary X, most often a quantity logged over time: a monitor's trend
// channel, a harmonic of a sliding FFT, a coherence function. With per-point time stamps (seconds
// since 1970; X then usually holds the point index) its summary states the first and last time and
// the full statistics of the values, else five plain statistics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stack/DataVector.h"
#include "stack/PlotableStackObject.h"
#include "stack/SummaryData.h"

// The trend's summary, fields in their order. The statistics are those of the displayed values.
class TrendSummaryData : public SummaryData {
public:
    static constexpr std::size_t kTextChars = 15;

    // The first and last time stamp, rounded to the second and broken down in local time:
    // "%m/%d/%y" and "%H:%M:%S"; empty without time stamps.
    std::string fromDate;
    std::string toDate;
    std::string fromTime;
    std::string toTime;
    std::uint32_t samples = 0;
    double min = 0.0;
    double max = 0.0;
    double range = 0.0;
    double mean = 0.0;
    double stdDev = 0.0;
    double var = 0.0;
    double stdErr = 0.0;
    double median = 0.0;  // shown in the "Mode" row
};

class TrendStackObject : public PlotableStackObject {
public:
    // No points: the operations' empty result, which the kernel fills.
    TrendStackObject() { Init(); }
    // n points of X and Y (zeros until written) with the units given, no time stamps; the creator
    // fills them and runs UpdateRanges.
    TrendStackObject(std::uint32_t n, std::uint16_t xUnitId, std::uint16_t yUnitId);
    // n points: the item takes the vectors (each holding n values) and the time stamps when given
    // (n of them), and writes the vectors' headers' tag, scale 1.0 and count.
    TrendStackObject(std::uint32_t n, std::uint16_t xUnitId, std::uint16_t yUnitId, DataVector x, DataVector y,
                     std::unique_ptr<std::vector<double>> times);

    // The trend's defaults: no data, no time stamps, units 0 (the constructors set them), no
    // prefixes and no per-unit bases.
    void Init();

    // Samples, min, max, range, mean, variance, standard deviation and error, and median of the
    // displayed Y values; with time stamps the first and last time too. No points give zeros; one
    // point a variance, deviation and error of 0.
    void BuildSummaryData() override;

    // The calculator's slots: element-wise real arithmetic; each a new trend, or null when
    // refused. Two time-stamped trends whose stamps differ are computed on the merged stamps.
    std::unique_ptr<StackObject> Add(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Subtract(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Multiply(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Divide(const StackObject* other, std::uint16_t mode, float constant) const override;
    std::unique_ptr<StackObject> Negate() const override;
    std::unique_ptr<StackObject> Invert() const override;
    std::unique_ptr<StackObject> Square() const override;
    std::unique_ptr<StackObject> SquareRoot() const override;
    std::unique_ptr<StackObject> AbsValue() const override;
    std::unique_ptr<StackObject> VIdBRatio(const StackObject* other, float reference) const override;
    std::unique_ptr<StackObject> PwrdBRatio(const StackObject* other, float reference) const override;
};
