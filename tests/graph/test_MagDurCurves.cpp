/*
 * Checks the tables of magnitude-duration tolerance curves through their four lookups: the number
 * of curves in a set, the number of points, the name, and the points themselves. A caller asks for
 * the point count first, makes two arrays of that size and has them filled. The tests cover which
 * sets and indexes exist, when a request is refused without touching the arrays, spot values
 * around the steps in the curves, and the scaling of durations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/MagDurCurves.h"

namespace {

struct Points {
    std::vector<float> x, y;
};

// Both arrays start at -1, so a point that was not written shows up in later comparisons.
Points Read(std::uint32_t set, int curve, double timeScale = 1.0) {
    Points p;
    const std::uint32_t n = MagDurPointCount(set, std::uint32_t(curve));
    p.x.assign(n, -1.0f);
    p.y.assign(n, -1.0f);
    EXPECT_TRUE(MagDurCurvePoints(set, curve, timeScale, p.x.data(), p.y.data(), int(n)));
    return p;
}

// The magnitude at the point whose duration is d (the first such point).
float MagnitudeAt(const Points& p, float d) {
    // Durations are compared exactly, which works for the same float literals read at time scale
    // 1. Where a duration occurs twice the earlier point wins, so the ITIC step at 10 s is checked
    // by index instead.
    for (std::size_t i = 0; i < p.x.size(); ++i)
        if (p.x[i] == d) return p.y[i];
    ADD_FAILURE() << "no point at " << d;
    return -1.0f;
}

TEST(MagDurCurves, SetsCurvesNamesAndPointCounts) {
    struct Row {
        std::uint32_t set, curves, points;
        const char* first;
        const char* second;
    } rows[] = {
        {0, 2, 102, "CBEMA Lower", "CBEMA Upper"},
        {1, 2, 21, "ITIC Lower", "ITIC Upper"},
        {2, 1, 26, "SEMI", nullptr},
        {3, 1, 23, "DPDT Relay", nullptr},
        {4, 1, 23, "24 VDC Pwr Sup", nullptr},
        {5, 1, 23, "PLC Controller", nullptr},
        {6, 0, 0, nullptr, nullptr},
        {0xFFFFFFFFu, 0, 0, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set);
        EXPECT_EQ(MagDurCurveCount(r.set), r.curves);
        EXPECT_EQ(MagDurPointCount(r.set, 0), r.points);
        // An unknown set has a null name, which is turned into "" first because a std::string must
        // not be built from null.
        EXPECT_EQ(MagDurCurveName(r.set, 0) ? std::string(MagDurCurveName(r.set, 0)) : "", r.first ? r.first : "");
        // With two curves the index counts: 0 and 1 are valid, and 2 gives no points and no name.
        if (r.curves == 2) {
            EXPECT_EQ(MagDurPointCount(r.set, 1), r.points);
            EXPECT_EQ(std::string(MagDurCurveName(r.set, 1)), r.second);
            EXPECT_EQ(MagDurPointCount(r.set, 2), 0u);
            EXPECT_EQ(MagDurCurveName(r.set, 2), nullptr);
        } else if (r.curves == 1) {
            // The curve index is not looked at.
            EXPECT_EQ(MagDurPointCount(r.set, 7), r.points);
            EXPECT_EQ(std::string(MagDurCurveName(r.set, 7)), r.first);
        }
    }
}

TEST(MagDurCurves, PointsAreRefusedWithoutWritingOutsideTheirCurve) {
    float x[200], y[200];
    struct Row {
        std::uint32_t set;
        int curve, n;
        bool ok;
    } rows[] = {
        {0, 2, 10, false}, {1, 2, 10, false}, {0, -1, 10, false}, {6, 0, 1, false},
        {0, 0, 0, false},  {2, 0, -3, false},
        {0, 1, 103, false},  // more than the curve holds: refused, not read past its table
        {3, 7, 23, true},    {0, 1, 102, true}, {2, 0, 5, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.set << "/" << r.curve << "/" << r.n);
        // Refilled for every row, or values from an earlier successful call would hide a write or
        // a missing one.
        std::fill(std::begin(x), std::end(x), -1.0f);
        std::fill(std::begin(y), std::end(y), -1.0f);
        EXPECT_EQ(MagDurCurvePoints(r.set, r.curve, 1.0, x, y, r.n), r.ok);
        if (r.ok) {
            // Asking for fewer points than the curve holds is allowed: set 2 has 26 and the row
            // asks for 5, so x[5] must still be -1.
            EXPECT_EQ(x[r.n], -1.0f);  // nothing past n
        } else {
            EXPECT_EQ(x[0], -1.0f);
        }
    }
    // A one-curve set ignores the index: set 3 curve 7 is the DPDT relay.
    ASSERT_TRUE(MagDurCurvePoints(3, 7, 1.0, x, y, 23));
    // Points 9 and 10 form a step: the magnitude goes from 0 to 75 between 0.029999 s and 0.03 s.
    EXPECT_FLOAT_EQ(x[9], 0.029999f);
    EXPECT_EQ(y[9], 0.0f);
    EXPECT_FLOAT_EQ(x[10], 0.03f);
    EXPECT_EQ(y[10], 75.0f);
}

TEST(MagDurCurves, TablesHoldTheirSpotValuesInDurationOrder) {
    for (std::uint32_t set = 0; set <= 5; ++set) {
        for (std::uint32_t k = 0; k < MagDurCurveCount(set); ++k) {
            SCOPED_TRACE(MagDurCurveName(set, k));
            Points p = Read(set, int(k));
            // Equal neighbours are allowed, since a vertical step may be stored as two points at
            // one duration.
            for (std::size_t i = 1; i < p.x.size(); ++i) EXPECT_LE(p.x[i - 1], p.x[i]) << i;
        }
    }
    Points lower = Read(0, 0), upper = Read(0, 1);
    EXPECT_FLOAT_EQ(lower.x.front(), 1e-10f);
    EXPECT_FLOAT_EQ(lower.x.back(), 1e11f);
    // The lower curve is 0 up to this point and starts to rise at the next one checked, 0.009 s.
    EXPECT_EQ(MagnitudeAt(lower, 0.008f), 0.0f);
    EXPECT_FLOAT_EQ(MagnitudeAt(lower, 0.009f), 10.96234f);
    EXPECT_FLOAT_EQ(MagnitudeAt(lower, 2.0f), 86.67439f);
    EXPECT_EQ(MagnitudeAt(lower, 3.0f), 87.0f);
    EXPECT_EQ(lower.y.back(), 87.0f);
    EXPECT_FLOAT_EQ(upper.y.front(), 602.4176f);
    EXPECT_FLOAT_EQ(MagnitudeAt(upper, 0.1f), 106.7661f);
    EXPECT_EQ(MagnitudeAt(upper, 0.2f), 106.0f);
    // Compared as whole vectors, so any difference in length or in a single duration fails.
    EXPECT_EQ(lower.x, upper.x);  // the same durations

    // ITIC: two points at 10 s, the lower curve stepping from 80 to 90 there.
    Points iticLower = Read(1, 0), iticUpper = Read(1, 1);
    EXPECT_EQ(iticLower.x[10], 10.0f);
    EXPECT_EQ(iticLower.x[11], 10.0f);
    EXPECT_EQ(iticLower.y[10], 80.0f);
    EXPECT_EQ(iticLower.y[11], 90.0f);
    EXPECT_EQ(iticUpper.y[8], 120.0f);
    EXPECT_EQ(iticUpper.y[9], 110.0f);  // from 0.500001 s

    // SEMI steps at 0.0199999 / 0.02.
    Points semi = Read(2, 0);
    EXPECT_FLOAT_EQ(semi.x[9], 0.0199999f);
    EXPECT_EQ(semi.y[9], 0.0f);
    EXPECT_EQ(semi.y[10], 50.0f);
    EXPECT_EQ(semi.y.back(), 90.0f);
    EXPECT_EQ(Read(4, 0).y[11], 70.0f);
    EXPECT_EQ(Read(5, 0).y[11], 47.0f);
}

TEST(MagDurCurves, TimeScaleMultipliesDurationsOnly) {
    Points seconds = Read(1, 1), ms = Read(1, 1, 1000.0);
    for (std::size_t i = 0; i < seconds.x.size(); ++i) {
        // The expected value is multiplied in double and then rounded to float: 0.5 s becomes 500
        // at a scale of 1000. Magnitudes are compared exactly because the scale must not touch
        // them.
        EXPECT_FLOAT_EQ(ms.x[i], float(1000.0 * double(seconds.x[i])));
        EXPECT_EQ(ms.y[i], seconds.y[i]);
    }
}

}  // namespace
