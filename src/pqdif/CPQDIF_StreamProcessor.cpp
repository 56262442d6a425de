/*
 * Bounds the decode limit: -5 becomes 0, too large a value kPQDIFMaxDecodedBody.
 */
#include "pqdif/CPQDIF_StreamProcessor.h"

#include <algorithm>

void CPQDIF_StreamProcessor::SetDecodeLimit(std::int64_t bytes) {
    decodeLimit_ = std::clamp<std::int64_t>(bytes, 0, kPQDIFMaxDecodedBody);
}
