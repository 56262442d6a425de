/*
 * Looks up a property's table entry by id and names value types. The table is grouped by subject,
 * so a sorted index of pointers serves the binary search and the table keeps its order.
 */
#include "chart/ChartProperties.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::size_t kCount = std::size(kChartProperties);

// Sorted pointers into the table, built once, for the lookups every store call makes.
const std::array<const ChartPropertyInfo*, kCount>& SortedIndex() {
    // Filled on the first call; the language guarantees a single initialisation even with several
    // threads.
    static const auto index = [] {
        std::array<const ChartPropertyInfo*, kCount> sorted{};
        for (std::size_t i = 0; i < kCount; ++i) sorted[i] = &kChartProperties[i];
        std::sort(sorted.begin(), sorted.end(),
                  [](const ChartPropertyInfo* a, const ChartPropertyInfo* b) { return a->id < b->id; });
        return sorted;
    }();
    return index;
}

}  // namespace

const ChartPropertyInfo* FindChartProperty(int id) {
    const auto& index = SortedIndex();
    auto it = std::lower_bound(index.begin(), index.end(), id,
                               [](const ChartPropertyInfo* info, int key) { return info->id < key; });
    // The search stops at the first id not below the key, so equality must be checked: 2121 lands
    // on 2125 and gives null.
    return it != index.end() && (*it)->id == id ? *it : nullptr;
}

const char* ChartTypeName(ChartType type) {
    switch (type) {
    case ChartType::Int: return "integer";
    case ChartType::Float: return "float";
    case ChartType::Double: return "double";
    case ChartType::IntArray: return "array of ints";
    case ChartType::FloatArray: return "array of floats";
    case ChartType::DoubleArray: return "array of doubles";
    case ChartType::Text: return "text";
    case ChartType::TextArray: return "array of texts";
    }
    // Reached only by a value outside the enum.
    return "?";
}
