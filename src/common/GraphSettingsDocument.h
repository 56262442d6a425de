// What the scale and grid dialogs change in a graph: its own copies of the settings, the value
// ranges of its data, and the flag that makes its chart anew after a switch of polar axes. The
// graph document is one; the dialogs also edit the global defaults, which have no document.
#pragma once

#include "common/Preferences.h"

class GraphSettingsDocument {
public:
    virtual ~GraphSettingsDocument() = default;

    virtual ScaleSettings& ScaleRecord() = 0;
    virtual GridSettings& GridRecord() = 0;
    // The data's ranges in display units.
    virtual double DataXMax() const = 0;
    virtual double DataYMax() const = 0;
    virtual double DataXMin() const = 0;
    virtual double DataYMin() const = 0;
    virtual void SetPolarChanged(bool changed) = 0;
};
