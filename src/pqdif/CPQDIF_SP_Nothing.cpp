/*
 * Copies the stream's unread input to its output unchanged and runs the Adler-32 checksum over
 * those bytes; empty input fails.
 */
#include "pqdif/CPQDIF_SP_Nothing.h"

#include <cstring>
#include <zlib.h>

#include "pqdif/CPQDIF_StreamIO.h"

bool CPQDIF_SP_Nothing::Copy() {
    const std::uint8_t* in = nullptr;
    std::size_t n = 0;
    if (!stream_ || !stream_->GetInput(in, 0, n)) return false;
    std::uint8_t* out = nullptr;
    if (!stream_->ReserveOutput(out, n)) return false;
    std::memcpy(out, in, n);
    checksum_ = std::uint32_t(adler32_z(checksum_, in, n));
    return stream_->CommitOutput(n);
}
