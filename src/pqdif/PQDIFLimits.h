// The bounds that keep a crafted PQDIF file from costing unbounded time or memory: how deep
// collections nest, how large a body may decode, and how much a body may make its elements copy.
#pragma once

#include <cstdint>

// Levels of collections in one body, the root included.
inline constexpr int kPQDIFMaxNesting = 64;
// Body offsets are INT4, so no longer decoded body can be valid.
inline constexpr std::int64_t kPQDIFMaxDecodedBody = 2147483647;
// A body laid out without sharing holds at most size / 28 entries and size value bytes; parsing
// allows this many times each, so entries that share blocks cannot multiply what is copied.
inline constexpr std::int64_t kPQDIFParseBudgetMultiple = 2;
