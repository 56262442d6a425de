// The end of a sweep over a file's records that filled several waveforms at once: the time axis,
// written once and shared by every item, and each item's values, given to the items.
#pragma once

#include <cstdint>
#include <span>

#include "stack/FloatArray.h"

class WaveStackObject;

// Items whose vectors are held by others (a result that shares a channel's X) leave those as they
// were: each item gets vectors of its own. The values are cut to the k records read, so a short
// file's vectors give back what they do not hold. The first item's X is the one the others share;
// Y's sums and every range come from the same pass as the summary. ys[m] is items[m]'s.
void InstallSweep(std::span<WaveStackObject* const> items, FloatArray x, std::span<FloatArray> ys, std::uint32_t k);
