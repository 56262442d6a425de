/*
 * Pairs plotted items and computes new ones from them. An operation runs inside RunOperation:
 * Prepare gives the result its X grid, AlignOperands supplies the operands' series on that grid, a
 * kernel writes Y (and Y2 in the polar forms), and UpdateRanges then refreshes ranges, display
 * scales and summary. With one operand the grid is a copy of the item's own; with two it may be a
 * merge of both. Resampling builds an evenly stepped grid instead and interpolates onto it. The
 * result's pointCount has to be set before its vectors are shaped, since their size comes from it.
 */
#include "stack/PlotableStackObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "common/KelmHelpers.h"
#include "platform/Ui.h"
#include "stack/FloatKernels.h"
#include "stack/OperationMessages.h"

namespace {

// The merge of two sorted grids into out (room for both): the smaller current value (b's on a
// tie), then every value not greater than it is skipped in both; the rest of the longer one
// follows unchanged. The taken value always advances, so a NaN in a grid cannot stall the merge.
// Returns the merged length.
template <class T>
std::size_t MergeGrids(std::span<const T> a, std::span<const T> b, T* out) {
    // Grids 1, 2, 3 and 2, 4 merge to 1, 2, 3, 4: the 2 is taken from b and skipped in a, and the
    // 4 arrives with the remainder.
    std::size_t i = 0, j = 0, m = 0;
    while (i < a.size() && j < b.size()) {
        T v;
        if (a[i] < b[j])
            v = a[i++];
        else
            v = b[j++];
        out[m++] = v;
        while (i < a.size() && a[i] <= v) ++i;
        while (j < b.size() && b[j] <= v) ++j;
    }
    // The loop ended with at least one grid used up, so at most one of these two copies moves
    // anything.
    m = std::size_t(std::copy(a.begin() + std::ptrdiff_t(i), a.end(), out + m) - out);
    m = std::size_t(std::copy(b.begin() + std::ptrdiff_t(j), b.end(), out + m) - out);
    return m;
}

// Whether any pair of scaled values differs by more than tol (a NaN difference passes, as a failed
// comparison does). Equal bits under equal scales differ by 0 or NaN, so a block whose bytes are
// equal passes without the arithmetic: grids that are the same compare at the speed of memcmp.
template <class T>
bool AnyFurtherApart(const T* a, double sa, const T* b, double sb, std::size_t n, double tol) {
    // Comparing in blocks confines the arithmetic to the blocks that differ; one odd value does
    // not cost the quick test for the rest.
    constexpr std::size_t kBlock = 4096;
    for (std::size_t i = 0; i < n; i += kBlock) {
        const std::size_t end = std::min(n, i + kBlock);
        // Equal bytes prove nothing under different scales, so the quick test needs equal scales
        // as well.
        if (sa == sb && std::memcmp(a + i, b + i, (end - i) * sizeof(T)) == 0) continue;
        for (std::size_t k = i; k < end; ++k)
            if (std::fabs(sa * double(a[k]) - sb * double(b[k])) > tol) return true;
    }
    return false;
}

// Compares bit patterns rather than values: a NaN matches the same NaN, where == would report a
// change each time, and 0.0 differs from -0.0.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Sets a vector's range; a shared vector whose range is already that stays shared.
void SetRange(CopyOnWrite<DataVector>& v, float lo, float hi) {
    if (SameBits(v->minimum, lo) && SameBits(v->maximum, hi)) return;
    DataVector& own = v.Mutable();
    own.minimum = lo;
    own.maximum = hi;
}

// Whether a vector holds exactly n values under a finished header of n, as a new one of n would.
bool HoldsExactly(const DataVector& v, std::size_t n) {
    // The size is checked as an integer too, because a float count cannot tell 16777217 from
    // 16777216.
    return v.Size() == n && SameBits(v.tag, DataVector::kTag) && SameBits(v.count, float(n));
}

// Linear interpolation onto newX, with 0 outside the old range; both grids must ascend. Old points
// (0, 10) and (2, 20) read at -1, 1, 2, 3 give 0, 15, 20, 0.
template <class X>
void Interpolate(float* out, const X* newX, std::size_t newCount, const float* oldY, const X* oldX,
                 std::size_t oldCount) {
    std::size_t k = 0;
    if (oldCount == 0) {
        std::fill(out, out + newCount, 0.0f);
        return;
    }
    for (; k < newCount && newX[k] < oldX[0]; ++k) out[k] = 0.0f;
    // j only moves forward, so the whole pass takes time in proportion to the two lengths
    // together. On unsorted input it would skip the segments it needs.
    std::size_t j = 0;
    for (; k < newCount; ++k) {
        const X at = newX[k];
        while (j < oldCount && oldX[j] < at) ++j;
        // Past the last old point: as newX ascends, the remaining points lie outside too.
        if (j == oldCount) {
            std::fill(out + k, out + newCount, 0.0f);
            return;
        }
        // An exact hit copies the stored value without rounding. The j == 0 test also catches a
        // NaN position, which would otherwise read the element before the first.
        if (oldX[j] == at || j == 0) {
            out[k] = oldY[j];
        } else {
            // For ordinary numbers oldX[j - 1] < at < oldX[j] holds here, so the divisor is above
            // 0 even when the old grid repeats a value.
            double y0 = oldY[j - 1], y1 = oldY[j];
            double x0 = double(oldX[j - 1]), x1 = double(oldX[j]);
            out[k] = float(y0 + (y1 - y0) / (x1 - x0) * (double(at) - x0));
        }
    }
}

}  // namespace

std::span<const float> PlotableStackObject::Span(const DataVector* v) const {
    if (!v) return {};
    // The span may be shorter than pointCount when the vector holds fewer values, so callers that
    // need the full length pad it or check its size.
    return {v->values.data(), std::min<std::size_t>(pointCount, v->values.size())};
}

std::span<const double> PlotableStackObject::TimeValues() const {
    if (!times) return {};
    return {times->data(), std::min<std::size_t>(pointCount, times->size())};
}

// Drops data and comments but does not itself touch the kind, vector count, axes or origin.
void PlotableStackObject::MakeEmpty() {
    pointCount = 0;
    x.reset();
    y.reset();
    y2.reset();
    times.reset();
    comments.reset();
    SetSummaryData(nullptr);
}

// Changing the size discards the values: each vector present is replaced by zeros of the new
// length, and the ratios return to 1. An equal count returns early and keeps everything.
void PlotableStackObject::SetSize(std::uint32_t count) {
    if (count == pointCount) return;
    pointCount = count;
    for (CopyOnWrite<DataVector>* v : {&x, &y, &y2})
        if (*v) *v = DataVector(count);
    if (times) times.emplace(count, 0.0);
    primaryRatio = 1.0;
    secondaryRatio = 1.0;
    primarySecondary = 'P';
}

void PlotableStackObject::InitEmpty(std::uint32_t kindCode, std::uint32_t vectors) {
    kind = kindCode;
    vectorCount = vectors;
    MakeEmpty();
}

void PlotableStackObject::AllocateZeros(std::uint32_t n, bool withY2) {
    pointCount = n;
    x = DataVector(n);
    y = DataVector(n);
    if (withY2) y2 = DataVector(n);
}

void PlotableStackObject::UpdateRanges() {
    for (CopyOnWrite<DataVector>* v : {&x, &y, &y2}) {
        if (!*v) continue;
        // Only values within pointCount are ranged; anything stored beyond it does not count.
        const std::size_t n = Span(v->get()).size();
        // The summary's sums of Y come from the same pass.
        if (v == &y && SummarySumsY()) SumVector(**v, n);
        float lo, hi;
        // The range goes to locals first, so that SetRange can leave a shared vector alone when
        // nothing changed.
        FindRange(**v, n, &lo, &hi);
        SetRange(*v, lo, hi);
    }
    // Runs last because it ends by building the summary, which thus follows the new ranges.
    UpdateScaleFactors();
}

// The display scale is 1 / (base factor * multiplier), with a 0 in either read as 1. A factor of 1
// and a multiplier of 1000 give 0.001.
void PlotableStackObject::UpdateScaleFactors() {
    CopyOnWrite<DataVector>* vectors[3] = {&x, &y, &y2};
    for (int a = 0; a < 3; ++a) {
        if (!*vectors[a]) continue;
        double p = bases[a].Factor();
        if (p == 0.0) p = 1.0;
        float m = float(axes[a].multiplier);
        if (m == 0.0f) m = 1.0f;
        const float scale = float(1.0 / p / double(m));
        // Written only when it changes, so that a shared vector with this scale stays shared.
        if (!SameBits((*vectors[a])->displayScale, scale)) vectors[a]->Mutable().displayScale = scale;
    }
    // Built on each call, even when no scale changed, so calling this alone also refreshes the
    // summary.
    BuildSummaryData();
}

// Takes units from the other item but resets the prefixes and bases of Y and Y2. An operation can
// then change just the unitId of its result without an old prefix or base staying beside it.
void PlotableStackObject::CopyAxisInfo(const PlotableStackObject& other) {
    for (int a = 0; a < 3; ++a) axes[a].unitId = other.axes[a].unitId;
    // Only an X axis in seconds keeps its prefix and multiplier; for another unit they are
    // cleared.
    if (other.axes[0].unitId == UNIT_SECONDS) {
        axes[0].prefixIndex = other.axes[0].prefixIndex;
        axes[0].prefixLetter = other.axes[0].prefixLetter;
        axes[0].multiplier = other.axes[0].multiplier;
    } else {
        ClearUnitPrefix(axes[0]);
    }
    ClearUnitPrefix(axes[1]);
    ClearUnitPrefix(axes[2]);
    bases[0] = other.bases[0];
    PerUnitBase none;
    none.labelId = IDS_BASE_Y_AXIS_MAG;
    bases[1] = none;
    bases[2] = none;
    triggerFlag = other.triggerFlag;
    triggerOffset = other.triggerOffset;
}

// As ShapeLike, but with zeroed time stamps where the other has them. The caller sets pointCount
// first and fills in the stamps afterwards.
void PlotableStackObject::CreateLike(const PlotableStackObject& other) {
    ShapeLike(other);
    if (other.times) times.emplace(pointCount, 0.0);
}

// Sizes the vectors from this item's pointCount, which the caller must have set. X and Y are left
// unwritten, so every value has to be stored before anything reads them.
void PlotableStackObject::ShapeLike(const PlotableStackObject& other) {
    CopyAxisInfo(other);
    vectorCount = other.vectorCount;
    x = DataVector::Unwritten(pointCount);
    y = DataVector::Unwritten(pointCount);
    // Y2 stays zeros unless an operation computes it.
    y2 = other.y2 ? CopyOnWrite<DataVector>(DataVector(pointCount)) : nullptr;
    // Cleared here, so callers that want stamps must assign them after this call.
    times.reset();
    // An origin without its flag is not copied; the one already here then stays.
    if (other.origin.originFlag) origin = other.origin;
}

// Copies everything for a result except Y, which stays unwritten for the kernel that computes it.
// CopyFromWithY is the form that fills Y as well.
void PlotableStackObject::CopyFrom(const PlotableStackObject& other) {
    pointCount = other.pointCount;
    ShapeLike(other);
    // X and the times are shared when they hold what a copy would: the point count of values
    // (under a header of that count). Shorter ones are copied and padded with zeros.
    if (other.x && HoldsExactly(*other.x, pointCount)) {
        // Replaces the block ShapeLike just made; X is copied later only if an operation writes to
        // it.
        x = other.x;
    } else {
        std::span<const float> ox = other.XValues();
        float* to = x.Mutable().Values();
        // The span is at most pointCount long, so the copy fits and the fill covers the remainder.
        std::fill(std::copy(ox.begin(), ox.end(), to), to + pointCount, 0.0f);
    }
    if (other.times) {
        if (other.times->size() == pointCount) {
            times = other.times;
        } else {
            std::vector<double> own(pointCount, 0.0);
            std::span<const double> ot = other.TimeValues();
            std::copy(ot.begin(), ot.end(), own.begin());
            times = std::move(own);
        }
    }
    // Carried over only by a copy: ShapeLike leaves the ratios alone, so a result on a merged grid
    // keeps those it had.
    primaryRatio = other.primaryRatio;
    secondaryRatio = other.secondaryRatio;
    primarySecondary = other.primarySecondary;
}

float* PlotableStackObject::CopyFromWithY(const PlotableStackObject& other) {
    CopyFrom(other);
    const std::span<const float> from = other.YValues();
    // ShapeLike left Y unwritten, so there are no values to preserve and a whole new content is
    // stored.
    float* to = y.Mutable().values.Overwrite();
    std::fill(std::copy(from.begin(), from.end(), to), to + pointCount, 0.0f);
    return to;
}

// Whether values of both items can be paired index by index. Empty items never match. Time stamps
// decide when this item has them, otherwise the X values as displayed.
bool PlotableStackObject::HasSameXAxis(const PlotableStackObject* other) const {
    if (!other || pointCount == 0 || pointCount != other->pointCount) return false;
    const std::size_t n = pointCount;
    if (times) {
        if (!other->times) return false;
        std::span<const double> t = TimeValues(), o = other->TimeValues();
        if (t.size() != n || o.size() != n) return false;
        // The end points must be equal exactly; the tolerance below serves the points between
        // them.
        if (t.front() != o.front() || t.back() != o.back()) return false;
        if (times.SharesWith(other->times)) return true;
        // The tolerance follows the span: stamps that cover 10 units may differ by 1e-7.
        double tol = std::fabs(t.back() - t.front()) * 1e-8;
        // One point, or stamps that begin and end alike, has span 0, which would allow no
        // difference at all.
        if (tol <= 0.0) tol = 1e-8;
        return !AnyFurtherApart(t.data(), 1.0, o.data(), 1.0, n, tol);
    }
    std::span<const float> xs = XValues(), xo = other->XValues();
    if (xs.size() != n || xo.size() != n) return false;
    // X is compared after scaling, so 500 under a scale of 0.5 equals 250 under a scale of 1.
    const double sx = x->displayScale, so = other->x->displayScale;
    // One block of values under one display scale: every difference is 0 (or NaN, which passes).
    if (sx == so && x->values.SharesWith(other->x->values)) return true;
    // In double: a tolerance of 1e-8 of the span lies below float resolution.
    double tol = std::fabs(double(xs.back()) - double(xs.front())) * sx * 1e-8;
    if (tol <= 0.0) tol = 1e-8;
    return !AnyFurtherApart(xs.data(), sx, xo.data(), so, n, tol);
}

// Makes this item the grid for combining a and b, with axes and shape from a and Y still
// unwritten. merged reports whether the operands must be interpolated onto it, and AlignOperands
// needs that same value.
void PlotableStackObject::BuildCommonGrid(const PlotableStackObject& a, const PlotableStackObject& b, int* merged) {
    if (a.HasSameXAxis(&b)) {
        *merged = 0;
        // Equal axes need no new grid: X and the stamps can be shared with a, and values pair by
        // index.
        CopyFrom(a);
        return;
    }
    *merged = 1;
    if (a.HasTimes() && b.HasTimes()) {
        const std::span<const double> at = a.TimeValues(), bt = b.TimeValues();
        // Room for grids with no point in common; the merge returns the length really used.
        std::vector<double> grid(at.size() + bt.size());
        grid.resize(MergeGrids(at, bt, grid.data()));
        grid.shrink_to_fit();
        pointCount = std::uint32_t(grid.size());
        ShapeLike(a);
        // Stored after ShapeLike, which would have cleared the stamps.
        times = std::move(grid);
        float* xs = x.Mutable().values.Overwrite();
        // The stamps carry the axis here, so X just counts the points from 0.
        for (std::uint32_t i = 0; i < pointCount; ++i) xs[i] = float(i);
    } else {
        const std::span<const float> ax = a.XValues(), bx = b.XValues();
        // Sized for the case without common points and left unfilled, since the merge writes each
        // value that resize then keeps.
        FloatArray grid = FloatArray::Unwritten(ax.size() + bx.size());
        grid.resize(MergeGrids(ax, bx, grid.data()));
        grid.shrink_to_fit();
        pointCount = std::uint32_t(grid.size());
        // Merged on X: a's stamps would not match the grid, so the result has none.
        ShapeLike(a);
        // Put in place after ShapeLike, which would otherwise replace the grid with an unwritten
        // vector.
        x.Mutable().values = std::move(grid);
    }
}

// Called on the result, whose grid must already exist. Each requested series comes out as a
// pointer to pointCount values, either directly into an operand or into a copy held by out. The
// pointers are good only while the operands stay unchanged and out lives.
void PlotableStackObject::AlignOperands(int merged, const PlotableStackObject& a, const PlotableStackObject& b,
                                        unsigned request, AlignedOperands& out) const {
    out = AlignedOperands();
    const std::size_t n = pointCount;
    struct Series {
        unsigned bit;
        const PlotableStackObject& op;
        std::span<const float> values;
        const float*& ptr;
    };
    // The order fixes which of the four copies belongs to which series; ptr refers to the matching
    // member of out, so assigning it fills out.
    Series series[4] = {{ALIGN_A_Y, a, a.YValues(), out.aY},
                        {ALIGN_B_Y, b, b.YValues(), out.bY},
                        {ALIGN_A_Y2, a, a.Y2Values(), out.aY2},
                        {ALIGN_B_Y2, b, b.Y2Values(), out.bY2}};
    for (int s = 0; s < 4; ++s) {
        Series& r = series[s];
        if (!(request & r.bit)) continue;
        // On an equal axis a series of full length is used where it lies, without copying.
        if (!merged && r.values.size() >= n) {
            r.ptr = r.values.data();
            continue;
        }
        std::vector<float>& copy = out.copies[s];
        copy.assign(n, 0.0f);
        if (!merged) {
            // A short or missing series: what it has, then zeros.
            std::copy(r.values.begin(), r.values.end(), copy.begin());
        } else if (HasTimes() && r.op.HasTimes()) {
            std::span<const double> t = r.op.TimeValues();
            // Counts are cut to the shorter of values and stamps, so a short series is not read
            // past its end.
            InterpolateLinearTimes(copy.data(), times->data(), std::min(n, times->size()), r.values.data(),
                                   t.data(), std::min(r.values.size(), t.size()));
        } else {
            // Reached when an operand has no stamps, in which case BuildCommonGrid merged on X and
            // left the grid without stamps.
            std::span<const float> gx = XValues(), ox = r.op.XValues();
            InterpolateLinear(copy.data(), gx.data(), gx.size(), r.values.data(), ox.data(),
                              std::min(r.values.size(), ox.size()));
        }
        r.ptr = copy.data();
    }
}

// Returns the operand as a plotted item, or null when it is missing, of another type, or has fewer
// X or Y values than its pointCount. Y2 is examined only when needY2 asks for it.
const PlotableStackObject* PlotableStackObject::CheckOperand(const StackObject* other, bool needY2) {
    const auto* p = dynamic_cast<const PlotableStackObject*>(other);
    if (!p || !p->x || !p->y) return nullptr;
    const std::size_t n = p->pointCount;
    if (p->x->values.size() < n || p->y->values.size() < n) return nullptr;
    if (needY2 && (!p->y2 || p->y2->values.size() < n)) return nullptr;
    return p;
}

// Drops the interpolated copies and the pointers into them; nothing may use an aligned series
// afterwards.
void FreeAlignedOperands(int /*merged*/, AlignedOperands& operands) { operands = AlignedOperands(); }

void InterpolateLinear(float* out, const float* newX, std::size_t newCount, const float* oldY, const float* oldX,
                       std::size_t oldCount) {
    Interpolate(out, newX, newCount, oldY, oldX, oldCount);
}

void InterpolateLinearTimes(float* out, const double* newTimes, std::size_t newCount, const float* oldY,
                            const double* oldTimes, std::size_t oldCount) {
    Interpolate(out, newTimes, newCount, oldY, oldTimes, oldCount);
}

// Turns seconds into days and adds the day offset: 0 gives 25569.0 and 43200, half a day, gives
// 25569.5.
double SecondsToOleDate(double seconds) { return seconds * 1.1574074074074073e-5 + 25569.0; }


// ---- Operation kernels

namespace {

constexpr float kPi = float(3.141592653589793);
// A ratio of 10 is 20 dB between voltages or currents and 10 dB between powers.
constexpr float kVoltsDbFactor = 20.0f;
constexpr float kPowerDbFactor = 10.0f;

void ShowSamplingError(const char* text) { GetUi().MessageBox(nullptr, "", text, MB_OK | MB_ICONSTOP); }

// A result's series for writing whole, or null when it has none.
float* Values(CopyOnWrite<DataVector>& v) { return v ? v.Mutable().values.Overwrite() : nullptr; }

// The series of a kernel on the result's grid: this item's own (the result a copy of it, the
// constant the second operand) or both operands aligned on the common grid.
struct Operands {
    // Owns the copies that the series pointers may refer to, so it must outlive the kernel's run.
    AlignedOperands s;
    int merged = 0;
    bool hasOther = false;
    long n = 0;
    const PlotableStackObject* other = nullptr;

    // Null without a second operand, which is how the kernels are told to use their constant.
    const float* bY() const { return hasOther ? s.bY : nullptr; }
    const float* bY2() const { return hasOther ? s.bY2 : nullptr; }
};

// False when the other item cannot be paired with this one (or is missing where one is needed):
// refused with the not-supported message before anything is read.
bool Prepare(const PlotableStackObject& a, PlotableStackObject& result, const StackObject* other, bool needOther,
             bool polar, Operands& out) {
    // The angles are asked for only in the polar forms; the others do not pay for aligning them.
    const unsigned mine = ALIGN_A_Y | (polar ? unsigned(ALIGN_A_Y2) : 0u);
    if (!other) {
        if (needOther) {
            StackObject::NotSupported();
            return false;
        }
        // The result takes this item's grid unchanged, which is why merged can be 0 in the next
        // call.
        result.CopyFrom(a);
        // A series of this item shorter than its point count reads as zeros past its end.
        result.AlignOperands(0, a, a, mine, out.s);
    } else {
        // A missing angle series of the other reads as zeros, so a real item pairs as angle 0.
        const PlotableStackObject* b = PlotableStackObject::CheckOperand(other, false);
        if (!b) {
            StackObject::NotSupported();
            return false;
        }
        result.BuildCommonGrid(a, *b, &out.merged);
        result.AlignOperands(out.merged, a, *b, mine | ALIGN_B_Y | (polar ? unsigned(ALIGN_B_Y2) : 0u), out.s);
        out.hasOther = true;
        out.other = b;
    }
    // A polar result always carries its angles.
    if (polar && !result.y2) result.y2 = DataVector::Unwritten(result.pointCount);
    out.n = long(result.pointCount);
    return true;
}

// The common path of the operations: pair the operands, let compute write the result, then range
// it in RunOperation. compute receives Y unwritten and must store all n values; its third argument
// is null outside the polar forms. When the operands cannot be paired, compute is not called.
template <class Compute>
bool WithOperands(const PlotableStackObject& a, PlotableStackObject& result, const StackObject* other,
                  bool needOther, bool polar, Compute compute) {
    return RunOperation(result, [&] {
        Operands ops;
        if (!Prepare(a, result, other, needOther, polar, ops)) return false;
        // Only the polar forms write Y2: the others leave its zeros untouched.
        compute(ops, Values(result.y), polar ? Values(result.y2) : nullptr);
        FreeAlignedOperands(ops.merged, ops.s);
        return true;
    });
}

// One-operand kernels: a copy of this item with its series computed from its own.
template <class Compute>
bool OnOwnValues(const PlotableStackObject& a, PlotableStackObject& result, bool polar, Compute compute) {
    return WithOperands(a, result, nullptr, false, polar, compute);
}

float OwnIntegralStep(const PlotableStackObject& a) {
    // An item without X values gives an empty span, for which the step is 1.
    std::span<const float> x = a.XValues();
    return IntegralStep(x.data(), x.size());
}

// Time stamps at new X values (ascending), linear along this item's X and times; outside its X
// range the end segments go on. False when the item has fewer than two stamped points.
bool TimesAlongX(const PlotableStackObject& a, const float* newX, std::size_t count, std::vector<double>& out) {
    std::span<const float> ox = a.XValues();
    std::span<const double> ot = a.TimeValues();
    const std::size_t n = std::min(ox.size(), ot.size());
    if (n < 2) return false;
    // Sized once before the loop; the zeros are all replaced below.
    out.assign(count, 0.0);
    std::size_t j = 1;  // right end of the segment in use
    // With X 0, 1, 2 stamped 10, 20, 40, a new X of 3 gives 20 + 20 * (3 - 1) = 60, and -1 gives
    // 10 + 10 * -1 = 0.
    for (std::size_t i = 0; i < count; ++i) {
        const double at = newX[i];
        while (j + 1 < n && double(ox[j]) < at) ++j;
        const double x0 = ox[j - 1], x1 = ox[j];
        // Two equal X values have no slope; the stamp of the nearer end is taken instead of
        // dividing by 0.
        if (x1 == x0)
            out[i] = at <= x0 ? ot[j - 1] : ot[j];
        else
            out[i] = ot[j - 1] + (ot[j] - ot[j - 1]) / (x1 - x0) * (at - x0);
    }
    return true;
}

// The result of a resampling: count points from x1 in steps accumulated in double, each series
// of this item interpolated there.
bool Resample(const PlotableStackObject& a, PlotableStackObject& result, double x1, double step, std::size_t count) {
    return RunOperation(result, [&] {
        // Set before CreateLike, which sizes the vectors and stamps from it.
        result.pointCount = std::uint32_t(count);
        result.CreateLike(a);
        float* x = Values(result.x);
        double at = x1;
        for (std::size_t i = 0; i < count; ++i) {
            x[i] = float(at);
            at += step;
        }
        std::span<const float> ox = a.XValues(), oy = a.YValues(), oy2 = a.Y2Values();
        // New points outside this item's X range get 0 here, whereas their time stamps are
        // extended along the end segments.
        InterpolateLinear(Values(result.y), x, count, oy.data(), ox.data(), std::min(oy.size(), ox.size()));
        if (result.y2)
            InterpolateLinear(Values(result.y2), x, count, oy2.data(), ox.data(), std::min(oy2.size(), ox.size()));
        // Without two stamped points there is nothing to interpolate, and the zeroed stamps are
        // dropped rather than kept.
        if (result.times && !TimesAlongX(a, x, count, result.times.Mutable())) result.times.reset();
        return true;
    });
}

// Counts as a success: an item with axes and vectors but no points, for a source that has no X
// values.
bool EmptyResult(const PlotableStackObject& a, PlotableStackObject& result) {
    return RunOperation(result, [&] {
        result.pointCount = 0;
        result.CreateLike(a);
        return true;
    });
}

bool CheckIndexes(int first, int last) {
    if (first < 0 || last < 0) {
        ShowSamplingError(kSamplingIndicesNegative);
        return false;
    }
    if (last <= first) {
        ShowSamplingError(kSamplingIndicesUnordered);
        return false;
    }
    return true;
}

bool CheckValues(double x1, double x2) {
    // Written as a negation so that NaN is refused too.
    if (!(x2 > x1)) {
        ShowSamplingError(kSamplingValuesUnordered);
        return false;
    }
    return true;
}

bool CheckStep(double step) {
    // NaN fails the first test; infinity passes it and is stopped by the second.
    if (!(step > 0.0) || !std::isfinite(step)) {
        ShowSamplingError(kSamplingStepNotPositive);
        return false;
    }
    return true;
}

bool CheckCount(int count) {
    // Two points are the least that form an interval, and callers divide by count - 1.
    if (count < 2) {
        ShowSamplingError(kSamplingTooFewPoints);
        return false;
    }
    if (std::size_t(count) > kMaxDerivedPoints) {
        ShowNotEnoughMemory();
        return false;
    }
    return true;
}

// trunc(floor(span / step)) + 1; 0 for a negative span (data that falls); false (Not Enough
// Menory) above the limit.
bool CountForStep(double span, double step, std::size_t& count) {
    // A span of 1 in steps of 0.25 gives 4 whole steps and so 5 points, both ends included. A
    // remainder smaller than a step adds no point.
    const double q = std::floor(span / step);
    if (!(q >= 0.0)) {
        count = 0;
        return true;
    }
    // Compared as double before the conversion, since a value beyond size_t cannot be converted.
    // The limit itself is refused because one more point is added below.
    if (q >= double(kMaxDerivedPoints)) {
        ShowNotEnoughMemory();
        return false;
    }
    count = std::size_t(q) + 1;
    return true;
}

// The indexes the index forms resample between: a last index beyond the end is the last point;
// a first index not below it is the point before (the only point of a one-point item).
void IndexRange(std::size_t n, int first, int last, std::size_t& f, std::size_t& l) {
    // For 10 points, indexes 2 and 50 become 2 and 9, while 20 and 50 become 8 and 9. For a single
    // point both end as 0.
    long lp = long(last) < long(n) ? long(last) : long(n) - 1;
    if (lp < 0) lp = 0;
    long fp = long(first) < lp ? long(first) : lp - 1;
    if (fp < 0) fp = 0;
    f = std::size_t(fp);
    l = std::size_t(lp);
}

}  // namespace

// Runs the body of an operation and then updates the result's ranges. A body that returns false
// has shown its own message, and the ranges are left alone. Running out of memory, in the body or
// in the ranging, empties the result and reports it; other exceptions pass through.
bool RunOperation(PlotableStackObject& result, const std::function<bool()>& body) {
    try {
        if (!body()) return false;
        result.UpdateRanges();
        return true;
    } catch (const std::bad_alloc&) {
        // Nothing half-made is left in the result.
        result.x.reset();
        result.y.reset();
        result.y2.reset();
        result.times.reset();
        // Kept in step with the vectors just dropped, so the result reads as an item without
        // points.
        result.pointCount = 0;
        ShowNotEnoughMemory();
        return false;
    }
}

// The constant k counts only when there is no other item; this holds for the other two-operand
// forms as well.
bool PlotableStackObject::ApplyAdd(PlotableStackObject& result, const StackObject* other, float k) const {
    return WithOperands(*this, result, other, false, false, [&](const Operands& o, float* y, float*) {
        AddFloats(y, o.s.aY, o.bY(), o.n, k);
    });
}

bool PlotableStackObject::ApplyAddPolar(PlotableStackObject& result, const StackObject* other, float k) const {
    return WithOperands(*this, result, other, false, true, [&](const Operands& o, float* m, float* a) {
        AddPolar(m, a, o.s.aY, o.s.aY2, o.bY(), o.bY2(), o.n, k);
    });
}

bool PlotableStackObject::ApplySubtract(PlotableStackObject& result, const StackObject* other, float k) const {
    return WithOperands(*this, result, other, false, false, [&](const Operands& o, float* y, float*) {
        SubtractFloats(y, o.s.aY, o.bY(), o.n, k);
    });
}

bool PlotableStackObject::ApplySubtractPolar(PlotableStackObject& result, const StackObject* other, float k) const {
    return WithOperands(*this, result, other, false, true, [&](const Operands& o, float* m, float* a) {
        SubtractPolar(m, a, o.s.aY, o.s.aY2, o.bY(), o.bY2(), o.n, k);
    });
}

bool PlotableStackObject::ApplyMultiply(PlotableStackObject& result, const StackObject* other, float k) const {
    return WithOperands(*this, result, other, false, false, [&](const Operands& o, float* y, float*) {
        MultiplyFloats(y, o.s.aY, o.bY(), o.n, k);
    });
}

bool PlotableStackObject::ApplyMultiplyPolar(PlotableStackObject& result, const StackObject* other, float k) const {
    return WithOperands(*this, result, other, false, true, [&](const Operands& o, float* m, float* a) {
        // The offset of 0 leaves the angles as they are when multiplying by a constant.
        MultiplyPolar(m, a, o.s.aY, o.s.aY2, o.bY(), o.bY2(), o.n, k, 0.0f);
    });
}

namespace {
bool RefuseDivisionByZero(const StackObject* other, float k) {
    // Only a constant divisor is refused. Zeros inside another item go through, and the kernels
    // answer them with 0 point by point.
    if (other || k != 0.0f) return false;
    GetUi().MessageBox(nullptr, "KELM", kDivisionByZeroText, MB_OK | MB_ICONEXCLAMATION);
    return true;
}
}  // namespace

bool PlotableStackObject::ApplyDivide(PlotableStackObject& result, const StackObject* other, float k) const {
    // Tested before RunOperation starts, so a refused division leaves the result untouched.
    if (RefuseDivisionByZero(other, k)) return false;
    return WithOperands(*this, result, other, false, false, [&](const Operands& o, float* y, float*) {
        DivideFloats(y, o.s.aY, o.bY(), o.n, k);
    });
}

bool PlotableStackObject::ApplyDividePolar(PlotableStackObject& result, const StackObject* other, float k) const {
    if (RefuseDivisionByZero(other, k)) return false;
    return WithOperands(*this, result, other, false, true, [&](const Operands& o, float* m, float* a) {
        DividePolar(m, a, o.s.aY, o.s.aY2, o.bY(), o.bY2(), o.n, k);
    });
}

bool PlotableStackObject::ApplyNegate(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, false, [](const Operands& o, float* y, float*) { NegateFloats(y, o.s.aY, o.n); });
}

bool PlotableStackObject::ApplyNegatePolar(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, true, [](const Operands& o, float* m, float* a) {
        // The null operand selects the constants: the magnitude is kept and the angle turned by
        // pi, so 2 rad becomes about 5.14 without wrapping.
        MultiplyPolar(m, a, o.s.aY, o.s.aY2, nullptr, nullptr, o.n, 1.0f, kPi);
    });
}

bool PlotableStackObject::ApplyInvert(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, false,
                       [](const Operands& o, float* y, float*) { ReciprocalFloats(y, o.s.aY, o.n); });
}

bool PlotableStackObject::ApplyInvertPolar(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, true,
                       [](const Operands& o, float* m, float* a) { InvertPolar(m, a, o.s.aY, o.s.aY2, o.n); });
}

bool PlotableStackObject::ApplyPower(PlotableStackObject& result, const StackObject* other) const {
    return WithOperands(*this, result, other, true, false, [&](const Operands& o, float* y, float*) {
        // Another item is required here, so bY is set and the constant 0 is never used.
        MultiplyFloats(y, o.s.aY, o.s.bY, o.n, 0.0f);
        // Assigned after the grid was made, because making it copies the unit of this item.
        result.axes[1].unitId = UNIT_INSTANTANEOUS_WATTS;
    });
}

bool PlotableStackObject::ApplyEnergy(PlotableStackObject& result, const StackObject* other) const {
    return WithOperands(*this, result, other, true, false, [&](const Operands& o, float* y, float*) {
        MultiplyFloats(y, o.s.aY, o.s.bY, o.n, 0.0f);
        // Works in place on the products just written, which is why the multiplication comes
        // first.
        RunningIntegral(y, o.n, OwnIntegralStep(*this));
        result.axes[1].unitId = UNIT_JOULES;
    });
}

bool PlotableStackObject::ApplyISquaredT(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, false, [&](const Operands& o, float* y, float*) {
        // Squares first, then their running integral: a steady 2 sampled every 0.5 becomes 4, 4, 4
        // and then 0, 2, 4.
        SquareFloats(y, o.s.aY, o.n);
        RunningIntegral(y, o.n, OwnIntegralStep(*this));
        result.axes[1].unitId = UNIT_MAGNITUDE;
    });
}

// Plots one item's Y against the other's: both are taken on the common grid, then this item's
// values become X and the other's become Y.
bool PlotableStackObject::ApplyXYCombine(PlotableStackObject& result, const StackObject* other) const {
    return WithOperands(*this, result, other, true, false, [&](const Operands& o, float* y, float*) {
        // Overwrite gives the result an X block of its own, so the axis it may share with this
        // item is not changed.
        CopyFloats(Values(result.x), o.s.aY, o.n);
        CopyFloats(y, o.s.bY, o.n);
        result.axes[0] = axes[1];
        result.axes[1] = o.other->axes[1];
        // X is no longer an axis of time; stamps left here would still decide comparisons in
        // HasSameXAxis.
        result.times.reset();
    });
}

bool PlotableStackObject::ApplySquare(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, false, [](const Operands& o, float* y, float*) { SquareFloats(y, o.s.aY, o.n); });
}

bool PlotableStackObject::ApplySquarePolar(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, true, [](const Operands& o, float* m, float* a) {
        SquareFloats(m, o.s.aY, o.n);
        // Squaring a complex value doubles its angle: 3 at 0.5 rad becomes 9 at 1 rad.
        for (long i = 0; i < o.n; ++i) a[i] = float(double(o.s.aY2[i]) * 2.0);
    });
}

bool PlotableStackObject::ApplySquareRoot(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, false, [](const Operands& o, float* y, float*) { SqrtFloats(y, o.s.aY, o.n); });
}

bool PlotableStackObject::ApplySquareRootPolar(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, true, [](const Operands& o, float* m, float* a) {
        SqrtFloats(m, o.s.aY, o.n);
        // The root halves the angle: 9 at 1 rad becomes 3 at 0.5 rad.
        for (long i = 0; i < o.n; ++i) a[i] = float(double(o.s.aY2[i]) * 0.5);
    });
}

bool PlotableStackObject::ApplyAbsValue(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, false, [](const Operands& o, float* y, float*) { AbsFloats(y, o.s.aY, o.n); });
}

bool PlotableStackObject::ApplyAbsValuePolar(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, true, [](const Operands& o, float* m, float* a) {
        AbsFloats(m, o.s.aY, o.n);
        // Only the sign of the magnitude is removed; the angle stays.
        CopyFloats(a, o.s.aY2, o.n);
    });
}

namespace {
// Shared by the four decibel operations; Polar decides at compile time whether angles are aligned
// and written. The reference replaces the divisor only when there is no other item.
template <bool Polar>
bool DbRatioOf(const PlotableStackObject& self, PlotableStackObject& result, const StackObject* other,
               float reference, float factor) {
    return WithOperands(self, result, other, false, Polar, [&](const Operands& o, float* m, float* a) {
        DbRatio(m, o.s.aY, o.bY(), o.n, reference, factor);
        if constexpr (Polar) {
            // The angle of the ratio.
            if (o.hasOther)
                SubtractFloats(a, o.s.aY2, o.s.bY2, o.n, 0.0f);
            else
                CopyFloats(a, o.s.aY2, o.n);
        }
        result.axes[1].unitId = UNIT_DECIBELS;
    });
}
}  // namespace

bool PlotableStackObject::ApplyVIdBRatio(PlotableStackObject& result, const StackObject* other, float reference) const {
    return DbRatioOf<false>(*this, result, other, reference, kVoltsDbFactor);
}

bool PlotableStackObject::ApplyVIdBRatioPolar(PlotableStackObject& result, const StackObject* other,
                                              float reference) const {
    return DbRatioOf<true>(*this, result, other, reference, kVoltsDbFactor);
}

bool PlotableStackObject::ApplyPwrdBRatio(PlotableStackObject& result, const StackObject* other, float reference) const {
    return DbRatioOf<false>(*this, result, other, reference, kPowerDbFactor);
}

bool PlotableStackObject::ApplyPwrdBRatioPolar(PlotableStackObject& result, const StackObject* other,
                                               float reference) const {
    return DbRatioOf<true>(*this, result, other, reference, kPowerDbFactor);
}

bool PlotableStackObject::ApplyIntegrate(PlotableStackObject& result) const {
    return OnOwnValues(*this, result, false, [&](const Operands& o, float* y, float*) {
        // Copied first because RunningIntegral overwrites its input and the source must stay as it
        // is.
        CopyFloats(y, o.s.aY, o.n);
        RunningIntegral(y, o.n, OwnIntegralStep(*this));
    });
}

bool PlotableStackObject::ApplyIntegrateBoth(PlotableStackObject& result) const {
    // Uses the polar path only to have Y2 aligned and writable; the two series are integrated
    // separately, not as magnitude and angle. A missing Y2 reads as zeros and integrates to zeros.
    return OnOwnValues(*this, result, true, [&](const Operands& o, float* y, float* y2) {
        const float dx = OwnIntegralStep(*this);
        CopyFloats(y, o.s.aY, o.n);
        RunningIntegral(y, o.n, dx);
        CopyFloats(y2, o.s.aY2, o.n);
        RunningIntegral(y2, o.n, dx);
    });
}

bool PlotableStackObject::ApplyResampleByIndexStep(PlotableStackObject& result, int first, int last,
                                                   double step) const {
    // The tests stop at the first failure, so one message appears for one refused call.
    if (!CheckIndexes(first, last) || !CheckStep(step)) return false;
    std::span<const float> x = XValues();
    if (x.empty()) return EmptyResult(*this, result);
    std::size_t f, l, count;
    IndexRange(x.size(), first, last, f, l);
    // The indexes only choose the end points; step is measured in X units, not in points.
    const double x1 = x[f], x2 = x[l];
    // X values that fall between the two indexes give a count of 0, and the result then has no
    // points.
    if (!CountForStep(x2 - x1, step, count)) return false;
    return Resample(*this, result, x1, step, count);
}

bool PlotableStackObject::ApplyResampleByIndexCount(PlotableStackObject& result, int first, int last,
                                                    int count) const {
    if (!CheckIndexes(first, last) || !CheckCount(count)) return false;
    std::span<const float> x = XValues();
    if (x.empty()) return EmptyResult(*this, result);
    std::size_t f, l;
    IndexRange(x.size(), first, last, f, l);
    const double x1 = x[f], x2 = x[l];
    // count points enclose count - 1 intervals: from 0 to 10 with 5 points the step is 2.5.
    return Resample(*this, result, x1, (x2 - x1) / double(count - 1), std::size_t(count));
}

bool PlotableStackObject::ApplyResampleByValueStep(PlotableStackObject& result, double firstX, double lastX,
                                                   double step) const {
    std::size_t count;
    // CheckStep has to come before CountForStep, which divides by the step.
    if (!CheckValues(firstX, lastX) || !CheckStep(step) || !CountForStep(lastX - firstX, step, count)) return false;
    return Resample(*this, result, firstX, step, count);
}

bool PlotableStackObject::ApplyResampleByValueCount(PlotableStackObject& result, double firstX, double lastX,
                                                    int count) const {
    if (!CheckValues(firstX, lastX) || !CheckCount(count)) return false;
    // The limits need not lie within this item's X; points outside it are interpolated as 0.
    return Resample(*this, result, firstX, (lastX - firstX) / double(count - 1), std::size_t(count));
}

bool PlotableStackObject::ApplyTimeShift(PlotableStackObject& result, double seconds) const {
    return OnOwnValues(*this, result, false, [&](const Operands& o, float* y, float*) {
        CopyFloats(y, o.s.aY, o.n);
        // The result's X is this item's until here: the shifted values go to a vector of its own.
        const float* from = result.x->Values();
        // The source pointer was taken before Overwrite. If X is shared, this item still holds the
        // old block; if it is the result's own, the shift runs in place.
        AddFloats(Values(result.x), from, nullptr, o.n, float(seconds));
    });
}
