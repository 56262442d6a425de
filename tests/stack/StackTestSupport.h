// Items' pieces built in tests: a finished vector of given values, and an item's summary of its
// kind.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stack/DataVector.h"
#include "stack/StackObject.h"

namespace stacktest {

// A vector holding the values, its header finished.
inline DataVector VectorOf(const std::vector<float>& values) {
    DataVector v = DataVector::Unwritten(std::uint32_t(values.size()));
    std::copy(values.begin(), values.end(), v.Values());
    FinishDataVector(v, std::uint32_t(values.size()));
    return v;
}

// The item's summary as the kind's class; a failed expectation and zeros when it has none.
template <class Summary>
const Summary& SummaryOf(const StackObject& item) {
    const auto* summary = dynamic_cast<const Summary*>(item.GetSummaryData());
    EXPECT_NE(summary, nullptr);
    static const Summary none;
    return summary ? *summary : none;
}

}  // namespace stacktest
