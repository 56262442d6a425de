// The processor that copies: bodies stored as they are, and every header.
#pragma once

#include "pqdif/CPQDIF_StreamProcessor.h"

class CPQDIF_SP_Nothing : public CPQDIF_StreamProcessor {
public:
    bool Encode() override { return Copy(); }
    bool Decode() override { return Copy(); }

private:
    bool Copy();
};
