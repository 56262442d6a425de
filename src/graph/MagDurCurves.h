// The voltage tolerance curves a magnitude-duration graph draws behind its items: CBEMA, ITIC,
// SEMI and three device ride-through curves. A set is the preference MagDur; a curve is an index
// within the set. Points are (duration in seconds, magnitude in percent of nominal), in order of
// duration.
#pragma once

#include <cstdint>

// 2 for sets 0 and 1, 1 for sets 2 to 5, 0 for any other set.
std::uint32_t MagDurCurveCount(std::uint32_t set);
// The points of a curve; 0 for a set or (two-curve sets) a curve that does not exist. The one-curve
// sets ignore the curve index.
std::uint32_t MagDurPointCount(std::uint32_t set, std::uint32_t curve);
// The curve's legend name; null for a set or curve that does not exist.
const char* MagDurCurveName(std::uint32_t set, std::uint32_t curve);
// Writes the first n points: X[i] = timeScale * duration, Y[i] = magnitude. False, writing
// nothing, when n < 1, n exceeds the curve's point count, or the curve does not exist.
bool MagDurCurvePoints(std::uint32_t set, int curve, double timeScale, float* X, float* Y, int n);
