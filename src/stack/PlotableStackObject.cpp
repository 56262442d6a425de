#include "stack/PlotableStackObject.h"

#include <algorithm>
#include <cmath>

namespace {

// The merge of two sorted grids: the smaller current value (b's on a tie), then every value not
// greater than it is skipped in both; the rest of the longer one follows unchanged. The taken
// value always advances, so a NaN in a grid cannot stall the merge.
template <class T>
std::vector<T> MergeGrids(std::span<const T> a, std::span<const T> b) {
    std::vector<T> out;
    out.reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        T v;
        if (a[i] < b[j])
            v = a[i++];
        else
            v = b[j++];
        out.push_back(v);
        while (i < a.size() && a[i] <= v) ++i;
        while (j < b.size() && b[j] <= v) ++j;
    }
    out.insert(out.end(), a.begin() + std::ptrdiff_t(i), a.end());
    out.insert(out.end(), b.begin() + std::ptrdiff_t(j), b.end());
    return out;
}

template <class X>
void Interpolate(float* out, const X* newX, std::size_t newCount, const float* oldY, const X* oldX,
                 std::size_t oldCount) {
    std::size_t k = 0;
    if (oldCount == 0) {
        std::fill(out, out + newCount, 0.0f);
        return;
    }
    for (; k < newCount && newX[k] < oldX[0]; ++k) out[k] = 0.0f;
    std::size_t j = 0;
    for (; k < newCount; ++k) {
        const X at = newX[k];
        while (j < oldCount && oldX[j] < at) ++j;
        if (j == oldCount) {
            std::fill(out + k, out + newCount, 0.0f);
            return;
        }
        if (oldX[j] == at || j == 0) {
            out[k] = oldY[j];
        } else {
            double y0 = oldY[j - 1], y1 = oldY[j];
            double x0 = double(oldX[j - 1]), x1 = double(oldX[j]);
            out[k] = float(y0 + (y1 - y0) / (x1 - x0) * (double(at) - x0));
        }
    }
}

}  // namespace

std::span<const float> PlotableStackObject::Span(const DataVector* v) const {
    if (!v) return {};
    return {v->values.data(), std::min<std::size_t>(pointCount, v->values.size())};
}

std::span<const double> PlotableStackObject::TimeValues() const {
    if (!times) return {};
    return {times->data(), std::min<std::size_t>(pointCount, times->size())};
}

void PlotableStackObject::SetSize(std::uint32_t count) {
    if (count == pointCount) return;
    pointCount = count;
    for (std::unique_ptr<DataVector>* v : {&x, &y, &y2})
        if (*v) *v = std::make_unique<DataVector>(count);
    if (times) times->assign(count, 0.0);
    primaryRatio = 1.0;
    secondaryRatio = 1.0;
    primarySecondary = 'P';
}

void PlotableStackObject::UpdateRanges() {
    for (DataVector* v : {x.get(), y.get(), y2.get()}) {
        if (!v) continue;
        std::span<const float> values = Span(v);
        FindMinMax(values.data(), &v->minimum, &v->maximum, values.size());
    }
    UpdateScaleFactors();
}

void PlotableStackObject::UpdateScaleFactors() {
    DataVector* vectors[3] = {x.get(), y.get(), y2.get()};
    for (int a = 0; a < 3; ++a) {
        if (!vectors[a]) continue;
        double p = bases[a].Factor();
        if (p == 0.0) p = 1.0;
        float m = float(axes[a].multiplier);
        if (m == 0.0f) m = 1.0f;
        vectors[a]->displayScale = float(1.0 / p / double(m));
    }
    BuildSummaryData();
}

void PlotableStackObject::CopyAxisInfo(const PlotableStackObject& other) {
    for (int a = 0; a < 3; ++a) axes[a].unitId = other.axes[a].unitId;
    if (other.axes[0].unitId == UNIT_SECONDS) {
        axes[0].prefixIndex = other.axes[0].prefixIndex;
        axes[0].prefixLetter = other.axes[0].prefixLetter;
        axes[0].multiplier = other.axes[0].multiplier;
    } else {
        SetUnitPrefix(axes[0], PREFIX_NONE);
    }
    SetUnitPrefix(axes[1], PREFIX_NONE);
    SetUnitPrefix(axes[2], PREFIX_NONE);
    bases[0] = other.bases[0];
    PerUnitBase none;
    none.labelId = IDS_BASE_Y_AXIS_MAG;
    bases[1] = none;
    bases[2] = none;
    triggerFlag = other.triggerFlag;
    triggerOffset = other.triggerOffset;
}

void PlotableStackObject::CreateLike(const PlotableStackObject& other) {
    CopyAxisInfo(other);
    vectorCount = other.vectorCount;
    x = std::make_unique<DataVector>(pointCount);
    y = std::make_unique<DataVector>(pointCount);
    y2 = other.y2 ? std::make_unique<DataVector>(pointCount) : nullptr;
    if (other.times)
        times.emplace(pointCount, 0.0);
    else
        times.reset();
    if (other.origin.originFlag) origin = other.origin;
}

void PlotableStackObject::CopyFrom(const PlotableStackObject& other) {
    pointCount = other.pointCount;
    CreateLike(other);
    std::span<const float> ox = other.XValues();
    std::copy(ox.begin(), ox.end(), x->values.begin());
    if (times && other.times) {
        std::span<const double> ot = other.TimeValues();
        std::copy(ot.begin(), ot.end(), times->begin());
    }
    primaryRatio = other.primaryRatio;
    secondaryRatio = other.secondaryRatio;
    primarySecondary = other.primarySecondary;
}

bool PlotableStackObject::HasSameXAxis(const PlotableStackObject* other) const {
    if (!other || pointCount == 0 || pointCount != other->pointCount) return false;
    const std::size_t n = pointCount;
    if (times) {
        if (!other->times) return false;
        std::span<const double> t = TimeValues(), o = other->TimeValues();
        if (t.size() != n || o.size() != n) return false;
        if (t.front() != o.front() || t.back() != o.back()) return false;
        double tol = std::fabs(t.back() - t.front()) * 1e-8;
        if (tol <= 0.0) tol = 1e-8;
        for (std::size_t i = 0; i < n; ++i)
            if (std::fabs(t[i] - o[i]) > tol) return false;
        return true;
    }
    std::span<const float> xs = XValues(), xo = other->XValues();
    if (xs.size() != n || xo.size() != n) return false;
    // In double: a tolerance of 1e-8 of the span lies below float resolution.
    const double sx = x->displayScale, so = other->x->displayScale;
    double tol = std::fabs(double(xs.back()) - double(xs.front())) * sx * 1e-8;
    if (tol <= 0.0) tol = 1e-8;
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(sx * xs[i] - so * xo[i]) > tol) return false;
    return true;
}

void PlotableStackObject::BuildCommonGrid(const PlotableStackObject& a, const PlotableStackObject& b, int* merged) {
    if (a.HasSameXAxis(&b)) {
        *merged = 0;
        CopyFrom(a);
        return;
    }
    *merged = 1;
    if (a.HasTimes() && b.HasTimes()) {
        std::vector<double> grid = MergeGrids(a.TimeValues(), b.TimeValues());
        pointCount = std::uint32_t(grid.size());
        CreateLike(a);
        *times = std::move(grid);
        for (std::uint32_t i = 0; i < pointCount; ++i) x->values[i] = float(i);
    } else {
        std::vector<float> grid = MergeGrids(a.XValues(), b.XValues());
        pointCount = std::uint32_t(grid.size());
        CreateLike(a);
        // Merged on X: a's stamps would not match the grid, so the result has none.
        times.reset();
        x->values = std::move(grid);
    }
}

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
    Series series[4] = {{ALIGN_A_Y, a, a.YValues(), out.aY},
                        {ALIGN_B_Y, b, b.YValues(), out.bY},
                        {ALIGN_A_Y2, a, a.Y2Values(), out.aY2},
                        {ALIGN_B_Y2, b, b.Y2Values(), out.bY2}};
    for (int s = 0; s < 4; ++s) {
        Series& r = series[s];
        if (!(request & r.bit)) continue;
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
            InterpolateLinearTimes(copy.data(), times->data(), std::min(n, times->size()), r.values.data(),
                                   t.data(), std::min(r.values.size(), t.size()));
        } else {
            std::span<const float> gx = XValues(), ox = r.op.XValues();
            InterpolateLinear(copy.data(), gx.data(), gx.size(), r.values.data(), ox.data(),
                              std::min(r.values.size(), ox.size()));
        }
        r.ptr = copy.data();
    }
}

const PlotableStackObject* PlotableStackObject::CheckOperand(const StackObject* other, bool needY2) {
    const auto* p = dynamic_cast<const PlotableStackObject*>(other);
    if (!p || !p->x || !p->y) return nullptr;
    const std::size_t n = p->pointCount;
    if (p->x->values.size() < n || p->y->values.size() < n) return nullptr;
    if (needY2 && (!p->y2 || p->y2->values.size() < n)) return nullptr;
    return p;
}

void FreeAlignedOperands(int /*merged*/, AlignedOperands& operands) { operands = AlignedOperands(); }

void InterpolateLinear(float* out, const float* newX, std::size_t newCount, const float* oldY, const float* oldX,
                       std::size_t oldCount) {
    Interpolate(out, newX, newCount, oldY, oldX, oldCount);
}

void InterpolateLinearTimes(float* out, const double* newTimes, std::size_t newCount, const float* oldY,
                            const double* oldTimes, std::size_t oldCount) {
    Interpolate(out, newTimes, newCount, oldY, oldTimes, oldCount);
}

double SecondsToOleDate(double seconds) { return seconds * 1.1574074074074073e-5 + 25569.0; }
