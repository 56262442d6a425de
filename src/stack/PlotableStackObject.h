// The base of every item that can be drawn: X, Y and an optional Y2 series, optional time stamps,
// transformer ratios, a trigger record and the PQDIF origin; the rules that keep ranges and display
// scales current; and the machinery of two-operand operations (shared grid test, merged grid,
// alignment of both operands onto it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "stack/CopyOnWrite.h"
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

    // No points, vectors or times, no comments and no summary: where a kind's Init starts.
    void MakeEmpty();
    // A new count reallocates every present vector and the times (values not kept) and resets the
    // ratios; the same count changes nothing.
    void SetSize(std::uint32_t count);
    // Minimum and maximum of every present vector, then UpdateScaleFactors. A kind whose summary
    // sums Y gets the sums from the same pass over Y.
    void UpdateRanges();
    // Display scale of each present axis = 1 / per-unit factor / prefix multiplier (a factor of 0
    // counts as 1), then the summary is rebuilt.
    void UpdateScaleFactors();

    // Units of all three axes, the X prefix only for an X in seconds, the X per-unit base, Y and Y2
    // reset to no prefix and no base, the trigger record.
    void CopyAxisInfo(const PlotableStackObject& other);
    // Sets up a result of this item's point count after the other: its axes, vector count, new X
    // and Y (Y2 and times when the other has them), and its PQDIF origin when it has one. X and Y
    // are left unwritten for the caller, who writes every value; Y2 and the times are zeros.
    void CreateLike(const PlotableStackObject& other);
    // The other's point count and X (and times), ratios and flag; Y is left to the caller. X and
    // the times are shared with the other while neither writes them.
    void CopyFrom(const PlotableStackObject& other);
    // CopyFrom, and Y a copy of the other's own (zeros past its values) for the caller to work on
    // in place: the values to write.
    float* CopyFromWithY(const PlotableStackObject& other);

    // Whether both items lie on the same grid (X within 1e-8 of the displayed span, or equal time
    // stamps within 1e-8 of their span with equal ends). Immediate for items that share X (or
    // their times).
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

    // Operation kernels of the calculator's element-wise slots. Each fills `result`, an empty item
    // of the calling kind, from this item (the first operand) and the slot's arguments, and ends
    // with result.UpdateRanges(). With other null the constant is the second operand; with another
    // item both are aligned on the common grid. False when refused: a message was shown and the
    // result is not to be used. The Polar forms act on magnitude (Y) and angle in radians (Y2).
    bool ApplyAdd(PlotableStackObject& result, const StackObject* other, float k) const;
    bool ApplyAddPolar(PlotableStackObject& result, const StackObject* other, float k) const;
    bool ApplySubtract(PlotableStackObject& result, const StackObject* other, float k) const;
    bool ApplySubtractPolar(PlotableStackObject& result, const StackObject* other, float k) const;
    bool ApplyMultiply(PlotableStackObject& result, const StackObject* other, float k) const;
    bool ApplyMultiplyPolar(PlotableStackObject& result, const StackObject* other, float k) const;
    // Division by the constant 0 is refused.
    bool ApplyDivide(PlotableStackObject& result, const StackObject* other, float k) const;
    bool ApplyDividePolar(PlotableStackObject& result, const StackObject* other, float k) const;
    bool ApplyNegate(PlotableStackObject& result) const;
    bool ApplyNegatePolar(PlotableStackObject& result) const;  // angle plus pi, not wrapped
    bool ApplyInvert(PlotableStackObject& result) const;
    bool ApplyInvertPolar(PlotableStackObject& result) const;
    // Products of the two aligned Y series; Energy integrates the product. Both need another item.
    bool ApplyPower(PlotableStackObject& result, const StackObject* other) const;
    bool ApplyEnergy(PlotableStackObject& result, const StackObject* other) const;
    bool ApplyISquaredT(PlotableStackObject& result) const;
    // X = this item's aligned Y, Y = the other's, in grid order, with their Y axes' units. The
    // result has no time stamps: its X is no longer time.
    bool ApplyXYCombine(PlotableStackObject& result, const StackObject* other) const;
    bool ApplySquare(PlotableStackObject& result) const;
    bool ApplySquarePolar(PlotableStackObject& result) const;
    bool ApplySquareRoot(PlotableStackObject& result) const;
    bool ApplySquareRootPolar(PlotableStackObject& result) const;
    bool ApplyAbsValue(PlotableStackObject& result) const;
    bool ApplyAbsValuePolar(PlotableStackObject& result) const;
    // This item over the other (or the reference) in dB. The polar forms give the ratio's angle:
    // this item's angle less the other's (this item's alone over a reference).
    bool ApplyVIdBRatio(PlotableStackObject& result, const StackObject* other, float reference) const;
    bool ApplyVIdBRatioPolar(PlotableStackObject& result, const StackObject* other, float reference) const;
    bool ApplyPwrdBRatio(PlotableStackObject& result, const StackObject* other, float reference) const;
    bool ApplyPwrdBRatioPolar(PlotableStackObject& result, const StackObject* other, float reference) const;
    bool ApplyIntegrate(PlotableStackObject& result) const;
    bool ApplyIntegrateBoth(PlotableStackObject& result) const;  // Y and Y2
    // Resampling onto an evenly spaced X, Y (and Y2) interpolated (0 outside this item's X). The
    // sampling dialog's limits are checked again here; a count above kMaxDerivedPoints is refused
    // as "Not Enough Menory". Time stamps are interpolated along X (extended along the end
    // segments); an item with fewer than two points gives a result without them.
    bool ApplyResampleByIndexStep(PlotableStackObject& result, int first, int last, double step) const;
    bool ApplyResampleByIndexCount(PlotableStackObject& result, int first, int last, int count) const;
    bool ApplyResampleByValueStep(PlotableStackObject& result, double firstX, double lastX, double step) const;
    bool ApplyResampleByValueCount(PlotableStackObject& result, double firstX, double lastX, int count) const;
    // A copy of this item whose X values are x + float(seconds).
    bool ApplyTimeShift(PlotableStackObject& result, double seconds) const;

    // The values a vector holds, at most the point count; empty when the vector is absent.
    std::span<const float> XValues() const { return Span(x.get()); }
    std::span<const float> YValues() const { return Span(y.get()); }
    std::span<const float> Y2Values() const { return Span(y2.get()); }
    std::span<const double> TimeValues() const;

    bool HasTimes() const { return times.has_value(); }
    // Point-count time stamps, zero until written.
    void AllocateTimes() { times.emplace(pointCount, 0.0); }
    void FreeTimes() { times.reset(); }

    // The vectors and times may be shared with other items (the channels of one recording hold one
    // X; a result holds its operand's): they read as const, and every writer goes through
    // Mutable(), which gives this item its own copy first. A vector's copy is its header; its
    // values are copied when they are written (values.data()), and not at all for a writer that
    // replaces them whole (values.Overwrite()).
    std::uint32_t pointCount = 0;
    CopyOnWrite<DataVector> x;
    CopyOnWrite<DataVector> y;
    CopyOnWrite<DataVector> y2;
    // Seconds since 1970; when present they, not X, carry the time axis.
    CopyOnWrite<std::vector<double>> times;
    double primaryRatio = 1.0;
    double secondaryRatio = 1.0;
    char primarySecondary = 'P';  // 'S' for secondary values
    std::uint32_t triggerFlag = 0;
    double triggerOffset = 0.0;  // seconds
    PQDIFOrigin origin;

protected:
    // The start of every kind's Init: the kind and its vector count; no points, vectors, time
    // stamps, comments or summary.
    void InitEmpty(std::uint32_t kindCode, std::uint32_t vectors);
    // The sized constructors' vectors: n points of zeros in X and Y, and in Y2 when asked.
    void AllocateZeros(std::uint32_t n, bool withY2);
    // Whether this kind's summary sums Y (SumVector): UpdateRanges then takes the sums in its pass
    // over Y.
    virtual bool SummarySumsY() const { return false; }

private:
    std::span<const float> Span(const DataVector* v) const;
    // CreateLike without times: for callers that give the result its times themselves.
    void ShapeLike(const PlotableStackObject& other);
};

// The sampling limits' messages (caption "Error", stop icon): the sampling dialog's checks, and
// the resampling kernels' own.
inline constexpr const char* kSamplingIndicesNegative = "Point indices must be 0 or positive";
inline constexpr const char* kSamplingIndicesUnordered = "Start point index must be less than Stop point index";
inline constexpr const char* kSamplingValuesUnordered = "Start value must be less than Stop value";
inline constexpr const char* kSamplingStepNotPositive = "Step size must be greater than zero";
inline constexpr const char* kSamplingTooFewPoints = "Number of points must be at least 2";
// Divide by the constant 0 (caption "KELM", exclamation icon).
inline constexpr const char* kDivisionByZeroText = "Division by the constant 0 is not possible.";

// The most points an operation makes for a result; more is refused as "Not Enough Menory".
constexpr std::size_t kMaxDerivedPoints = std::size_t(1) << 27;

// Runs an operation's body on its result: a failed allocation shows "Not Enough Menory" and
// refuses (false); a body that succeeds is followed by result.UpdateRanges().
bool RunOperation(PlotableStackObject& result, const std::function<bool()>& body);

// An operation's result of the kind K: an empty item (K's defaults) that the kernel fills; null
// when the kernel refused.
template <class K, class Apply>
std::unique_ptr<StackObject> DeriveItem(Apply apply) {
    auto result = std::make_unique<K>();
    if (!apply(*result)) return nullptr;
    return result;
}

// The result of the kind K that one of the item's kernels makes with the arguments given.
template <class K, class... Params, class... Args>
std::unique_ptr<StackObject> DeriveBy(const PlotableStackObject& item,
                                      bool (PlotableStackObject::*kernel)(PlotableStackObject&, Params...) const,
                                      const Args&... args) {
    return DeriveItem<K>([&](PlotableStackObject& r) { return (item.*kernel)(r, args...); });
}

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
