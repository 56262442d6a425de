// The document of a text file viewer: only its path is used. It reads and saves nothing itself
// and shows no stack item.
#pragma once

#include "common/CKelm32Doc.h"

class CFileDoc : public CKelm32Doc {
public:
    bool ContainsStackObject(StackObject*) override { return false; }
    bool StackObjectChanged(StackObject*) override { return false; }
    bool PlotObjectChanged(PlotableStackObject*) override { return false; }
    void RebuildAll() override {}
    void RebuildScales() override {}
    void ReleaseItems() override {}
};
