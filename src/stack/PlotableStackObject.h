// The base of every item that can be drawn: X, Y and an optional Y2 series, optional time stamps,
// transformer ratios, a trigger record and the PQDIF origin; the rules that keep ranges and display
// scales current; and the machinery of two-operand operations (shared grid test, merged grid,
// alignment of both operands onto it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "stack/DataVector.h"
#include "stack/PQDIFOrigin.h"
#include "stack/StackObject.h"

// A two-operand operation's series on the result's grid. Each requested pointer holds at least the
// result's point count of values: the operand's own values when the grids are shared, else (or
// when the operand lacks the series) a copy kept here.
struct AlignedOperands {
    const float* aY = nullptr;
    const float* bY = nullptr;
    const float* aY2 = nullptr;
    const float* bY2 = nullptr;
    std::vector<float> copies[4];  // aY, bY, aY2, bY2
};

// Which series AlignOperands is to give.
enum : unsigned { ALIGN_A_Y = 1u, ALIGN_B_Y = 2u, ALIGN_A_Y2 = 4u, ALIGN_B_Y2 = 8u };

class PlotableStackObject : public StackObject {
public:
    PlotableStackObject() = default;
    ~PlotableStackObject() override = default;

    // Slot 33: plotted kinds without a summary keep this one, which builds nothing.
    void BuildSummaryData() override {}

    // A new count reallocates every present vector and the times (values not kept) and resets the
    // ratios; the same count changes nothing.
    void SetSize(std::uint32_t count);
    // Minimum and maximum of every present vector, then UpdateScaleFactors.
    void UpdateRanges();
    // Display scale of each present axis = 1 / per-unit factor / prefix multiplier (a factor of 0
    // counts as 1), then the summary is rebuilt.
    void UpdateScaleFactors();

    // Units of all three axes, the X prefix only for an X in seconds, the X per-unit base, Y and Y2
    // reset to no prefix and no base, the trigger record.
    void CopyAxisInfo(const PlotableStackObject& other);
    // Sets up a result of this item's point count after the other: its axes, vector count, new X
    // and Y (Y2 and times when the other has them), and its PQDIF origin when it has one. Values
    // are left to the caller.
    void CreateLike(const PlotableStackObject& other);
    // The other's point count and X (and times), ratios and flag; Y is left to the caller.
    void CopyFrom(const PlotableStackObject& other);

    // Whether both items lie on the same grid (X within 1e-8 of the displayed span, or equal time
    // stamps within 1e-8 of their span with equal ends).
    bool HasSameXAxis(const PlotableStackObject* other) const;
    // On the result: a shared grid copies a's (merged 0); else the merge of both sorted grids
    // (merged 1): of the times when both operands have times, else of raw X, in which case the
    // result carries no times.
    void BuildCommonGrid(const PlotableStackObject& a, const PlotableStackObject& b, int* merged);
    // On the result: the requested series (ALIGN_...) of a and b on the result's grid. A series an
    // operand lacks reads as zeros.
    void AlignOperands(int merged, const PlotableStackObject& a, const PlotableStackObject& b, unsigned request,
                       AlignedOperands& out) const;

    // The second operand of a two-operand operation, if it is one this item can pair with: a
    // plotted item with X and Y (and Y2 when needY2) holding its point count of values.
    static const PlotableStackObject* CheckOperand(const StackObject* other, bool needY2);

    // The values a vector holds, at most the point count; empty when the vector is absent.
    std::span<const float> XValues() const { return Span(x.get()); }
    std::span<const float> YValues() const { return Span(y.get()); }
    std::span<const float> Y2Values() const { return Span(y2.get()); }
    std::span<const double> TimeValues() const;

    bool HasTimes() const { return times.has_value(); }
    // Point-count time stamps, zero until written.
    void AllocateTimes() { times.emplace(pointCount, 0.0); }
    void FreeTimes() { times.reset(); }

    std::uint32_t pointCount = 0;
    std::unique_ptr<DataVector> x;
    std::unique_ptr<DataVector> y;
    std::unique_ptr<DataVector> y2;
    // Seconds since 1970; when present they, not X, carry the time axis.
    std::optional<std::vector<double>> times;
    double primaryRatio = 1.0;
    double secondaryRatio = 1.0;
    char primarySecondary = 'P';  // 'S' for secondary values
    std::uint32_t triggerFlag = 0;
    double triggerOffset = 0.0;  // seconds
    PQDIFOrigin origin;

private:
    std::span<const float> Span(const DataVector* v) const;
};

// Releases the copies AlignOperands made (it does nothing with a shared grid).
void FreeAlignedOperands(int merged, AlignedOperands& operands);

// Linear interpolation of old Y (over ascending old X) at ascending new X: 0 below old X[0] and
// beyond old X[last], old Y[j] on a hit. An empty old series gives zeros.
void InterpolateLinear(float* out, const float* newX, std::size_t newCount, const float* oldY, const float* oldX,
                       std::size_t oldCount);
void InterpolateLinearTimes(float* out, const double* newTimes, std::size_t newCount, const float* oldY,
                            const double* oldTimes, std::size_t oldCount);

// Days since 1899-12-30 of a time in seconds since 1970.
double SecondsToOleDate(double seconds);
