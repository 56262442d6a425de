/*
 * Turns signed 32-bit counts into the sizes and positions of a statistics file's parts. SetWords
 * leaves shotWord and k1 alone, so both must be set separately before Valid() is asked. The size
 * methods widen each count to 64 bits, and byte totals stick at the maximum instead of wrapping to
 * a small number that a file could seem to hold.
 */
#include "common/StatisticCounts.h"

#include <climits>
#include <limits>

namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t Count(std::int32_t n) { return n > 0 ? std::uint64_t(n) : 0; }

std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
    // Dividing first finds the overflow before it happens; a zero factor must skip the division.
    if (a != 0 && b > kSaturated / a) return kSaturated;
    return a * b;
}

std::uint64_t Plus(std::uint64_t a, std::uint64_t b) { return b > kSaturated - a ? kSaturated : a + b; }

}  // namespace

void StatisticCounts::SetWords(std::span<const std::int32_t, kWordCount> w) {
    flag = w[0];
    k2 = w[1];
    k3 = w[2];
    k4 = w[3];
    k5 = w[4];
    // w[5] to w[8] are passed over.
    n1 = w[9];
    n9 = w[10];
    nb = w[11];
    ns = w[12];
}

bool StatisticCounts::Valid() const {
    for (std::int32_t c : {k1, k2, k3, k4, k5, n1, n9, nb, ns})
        if (c < 0) return false;
    // With k3 = 0 and no entry before the third group, NameEntryOf(0) would wrap at k - 1.
    if (k3 > 1 || (k3 == 0 && std::int64_t(k1) + k2 < 1)) return false;
    return n9 <= nb && shotWord != INT_MIN;
}

bool StatisticCounts::SameStudy(const StatisticCounts& o) const {
    return k1 == o.k1 && flag == o.flag && k2 == o.k2 && k3 == o.k3 && k4 == o.k4 && k5 == o.k5 && n1 == o.n1 &&
           n9 == o.n9 && nb == o.nb && ns == o.ns;
}

std::uint32_t StatisticCounts::Shots() const {
    return shotWord < 0 ? std::uint32_t(-std::int64_t(shotWord)) : std::uint32_t(shotWord);
}

std::uint64_t StatisticCounts::NameEntries() const { return Count(k1) + Count(k2) + Count(k4) + Count(k5); }

std::uint64_t StatisticCounts::NamesInFile() const { return NameEntries() + 1 - Count(k3); }

// With k1 = 2, k2 = 1, k3 = 0, k4 = 2, k5 = 1 the seven names go to entries 0, 1, 2, 2, 3, 4, 5:
// the fourth overwrites the third.
std::uint64_t StatisticCounts::NameEntryOf(std::uint64_t k) const {
    const std::uint64_t first = Count(k1) + Count(k2);
    const std::uint64_t third = Count(k4) + 1 - Count(k3);
    if (k < first) return k;
    // With K3 = 0 the group starts one entry early, over the last name before it.
    if (k < first + third) return k3 == 0 ? k - 1 : k;
    return k - 1 + Count(k3);
}

std::uint64_t StatisticCounts::NodeListLength() const { return flag == 1 ? (k1 > 0 ? Count(k1) - 1 : 0) : Count(n1); }

std::uint64_t StatisticCounts::ValuesPerShot() const { return Count(n1) + Count(nb); }

std::uint64_t StatisticCounts::TableBytes() const {
    return Plus(Times(8, NamesInFile()), Times(4, NodeListLength() + 2 * Count(nb)));
}

std::uint64_t StatisticCounts::ValueBytes() const { return Times(Times(8, ValuesPerShot()), Shots()); }

std::uint64_t StatisticCounts::SwitchBytes() const {
    const std::uint64_t perShot = 8 * (2 * Count(ns) + 2);
    return Plus(kSwitchRecordBytes * Count(ns) + 4, Times(perShot, Shots()));
}
