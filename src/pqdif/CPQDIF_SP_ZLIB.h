// Record bodies as zlib streams (header and Adler-32 trailer): deflated at level 9 in one call,
// inflated in chunks. The running checksum covers the compressed bytes written.
#pragma once

#include "pqdif/CPQDIF_StreamProcessor.h"

class CPQDIF_SP_ZLIB : public CPQDIF_StreamProcessor {
public:
    bool Encode() override;
    // Fails unless the stream ends properly within the decode limit.
    bool Decode() override;
};
