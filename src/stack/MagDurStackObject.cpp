/*
 * Pools two sets of points by writing one after the other into a new item. Add refuses an
 * unsuitable operand or too large a total first, then fills the result inside RunOperation.
 */
#include "stack/MagDurStackObject.h"

#include <algorithm>

#include "common/KelmHelpers.h"
#include "platform/Ui.h"

void MagDurStackObject::Init() {
    kind = KIND_MGDR;
    vectorCount = 2;
}

namespace {

// Writes the item's pointCount values of a series (zeros past what it holds); returns the end.
float* Append(float* to, std::span<const float> values, std::uint32_t pointCount) {
    // values must not be longer than pointCount, or the unsigned subtraction below wraps to a huge
    // fill.
    float* end = std::copy(values.begin(), values.end(), to);
    return std::fill_n(end, pointCount - values.size(), 0.0f);
}

}  // namespace

std::unique_ptr<StackObject> MagDurStackObject::Add(const StackObject* other, std::uint16_t, float) const {
    if (!other) {
        MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NEEDS_TWO_CURVES);
        return nullptr;
    }
    const auto* b = dynamic_cast<const PlotableStackObject*>(other);
    if (!b) {
        NotSupported();
        return nullptr;
    }
    // Widened before adding, so with a 64-bit size_t two large 32-bit counts cannot wrap past the
    // limit check.
    const std::size_t n = std::size_t(pointCount) + b->pointCount;
    if (n > kMaxDerivedPoints) {
        MessageBoxFromIds(nullptr, BEEP_DEFAULT, 0, MB_OK | MB_ICONEXCLAMATION, 0);
        return nullptr;
    }
    auto result = std::make_unique<MagDurStackObject>();
    const bool made = RunOperation(*result, [&] {
        result->pointCount = std::uint32_t(n);
        result->x = DataVector::Unwritten(result->pointCount);
        result->y = DataVector::Unwritten(result->pointCount);
        result->CopyAxisInfo(*this);
        float* x = result->x.Mutable().values.Overwrite();
        float* y = result->y.Mutable().values.Overwrite();
        // The inner call returns where this item's part ends: 3 events fill places 0 to 2, and the
        // other's start at 3.
        Append(Append(x, XValues(), pointCount), b->XValues(), b->pointCount);
        Append(Append(y, YValues(), pointCount), b->YValues(), b->pointCount);
        return true;
    });
    if (!made) return nullptr;
    return result;
}
