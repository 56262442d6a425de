// Events of a power-quality monitor, each a point of duration (X) and magnitude (Y), such as
// voltage sags and swells; graphs draw them over tolerance curves. Add pools two sets of events.
#pragma once

#include <cstdint>
#include <memory>

#include "stack/PlotableStackObject.h"

class MagDurStackObject : public PlotableStackObject {
public:
    MagDurStackObject() { Init(); }

    // Kind and vector count (X and Y) only; the creator gives units and vectors.
    void Init();

    // This item's events, then the other's, in their stored order, in this item's units (the
    // other's values are taken as they are). Without another item, "This function requires two
    // curves as arguments."; with an item that is not plotted, "not supported".
    std::unique_ptr<StackObject> Add(const StackObject* other, std::uint16_t mode, float constant) const override;
};
