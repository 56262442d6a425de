// A digest of everything an item's data holds, bit for bit: the point count, each series' header
// and values, the time stamps and the waveform summary's numbers. Tests compare it with the digest
// the same item had before the items shared their vectors, so that no result moves by one bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stack/PlotableStackObject.h"
#include "stack/SummaryData.h"

namespace itemdigest {

// FNV-1a, 64 bits.
class Digest {
public:
    void Bytes(const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            hash_ ^= b[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    template <class T>
    void Value(T v) {
        Bytes(&v, sizeof v);
    }
    std::uint64_t Hash() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

inline std::uint64_t DigestOf(const StackObject* item) {
    const auto* p = dynamic_cast<const PlotableStackObject*>(item);
    if (!p) return 0;
    Digest d;
    d.Value(p->pointCount);
    for (const DataVector* v : {p->x.get(), p->y.get(), p->y2.get()}) {
        d.Value(v != nullptr);
        if (!v) continue;
        for (float f : {v->tag, v->minimum, v->maximum, v->displayScale, v->count}) d.Value(f);
        d.Value(v->Size());
        d.Bytes(v->Values(), v->Size() * sizeof(float));
    }
    d.Value(p->HasTimes());
    if (p->HasTimes()) d.Bytes(p->times->data(), p->times->size() * sizeof(double));
    if (const auto* s = dynamic_cast<const WaveSummaryData*>(p->GetSummaryData()))
        for (double v : {s->min, s->max, s->abs, s->avg, s->rms, s->cf, s->ff}) d.Value(v);
    return d.Hash();
}

}  // namespace itemdigest
