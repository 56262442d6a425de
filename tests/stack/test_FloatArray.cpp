#include <gtest/gtest.h>

#include <vector>

#include "stack/FloatArray.h"

namespace {

using Floats = std::vector<float>;

// A copy shares the values until one side is had for writing, whatever the writer does; the
// other side never sees the write.
TEST(FloatArray, CopiesShareTheValuesUntilOneIsWritten) {
    const FloatArray a = {1, 2, 3};
    FloatArray written = a;
    EXPECT_TRUE(written.SharesWith(a));
    written[1] = 9;
    EXPECT_FALSE(written.SharesWith(a));
    EXPECT_EQ(written, (Floats{1, 9, 3}));

    FloatArray overwritten = a;
    float* to = overwritten.Overwrite();
    EXPECT_FALSE(overwritten.SharesWith(a));
    for (int i = 0; i < 3; ++i) to[i] = float(-i);
    EXPECT_EQ(overwritten, (Floats{0, -1, -2}));

    FloatArray grown = a, shrunk = a, kept = a;
    grown.resize(5, 7);
    shrunk.resize(1);
    kept.shrink_to_fit();
    EXPECT_EQ(grown, (Floats{1, 2, 3, 7, 7}));
    EXPECT_EQ(shrunk, (Floats{1}));
    EXPECT_TRUE(kept.SharesWith(a));

    EXPECT_EQ(a, (Floats{1, 2, 3}));
}

// Zeros stay known as zeros in every copy until that copy is written; growing fills with zeros,
// also where values stood before a shrink.
TEST(FloatArray, ZerosAndGrowth) {
    const FloatArray zeros(4);
    FloatArray copy = zeros;
    EXPECT_TRUE(copy.HoldsOnlyZeros());
    copy[0] = 1;
    EXPECT_FALSE(copy.HoldsOnlyZeros());
    EXPECT_TRUE(zeros.HoldsOnlyZeros());
    EXPECT_EQ(zeros, Floats(4, 0.0f));

    FloatArray values = {4, 5, 6};
    values.resize(1);
    values.resize(3);
    EXPECT_EQ(values, (Floats{4, 0, 0}));
    EXPECT_FALSE(FloatArray(2, 1.5f).HoldsOnlyZeros());
    EXPECT_EQ(FloatArray(2, 1.5f), (Floats{1.5f, 1.5f}));
}

}  // namespace
