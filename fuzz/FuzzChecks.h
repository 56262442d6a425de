// What every fuzz target checks after a load beyond the sanitizers: no item holds far more memory
// than its points, so a count a file lies about shows up as a finding, not as a slow input.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"

inline void AbortOnUnusedCapacity(const Stack& stack) {
    for (StackObject* item : stack.GetAllItems()) {
        const auto* plotted = dynamic_cast<const PlotableStackObject*>(item);
        if (!plotted) continue;
        for (const DataVector* v : {plotted->x.get(), plotted->y.get(), plotted->y2.get()}) {
            if (!v || v->values.capacity() <= 2 * std::size_t(plotted->pointCount) + 16) continue;
            std::fprintf(stderr, "%s holds %zu values for %u points\n", item->GetName().c_str(), v->values.capacity(),
                         plotted->pointCount);
            std::abort();
        }
    }
}
