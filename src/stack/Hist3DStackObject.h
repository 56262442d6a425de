// A three-dimensional histogram as a monitor reports it: X the magnitude bins as a flattened grid,
// Y the rates, Y2 the duration bin edges. Graphs show it in their three-dimensional mode; it has
// no operation and no summary.
#pragma once

#include "stack/PlotableStackObject.h"

class Hist3DStackObject : public PlotableStackObject {
public:
    Hist3DStackObject() { Init(); }

    // Kind and vector count (X, Y and Y2) only; the creator gives units and vectors.
    void Init();
};
