/*
 * Resizes and appends to the byte vector, reporting failure by return value.
 */
#include "pqdif/CPQDIF_ByteBuffer.h"

#include <cstring>

#include "pqdif/PQDIFAlloc.h"

bool CPQDIF_ByteBuffer::SetSize(std::size_t size, int /*step*/) {
    return TryAllocating([&] { bytes_.resize(size); });
}

std::int64_t CPQDIF_ByteBuffer::Append(const std::uint8_t* bytes, std::size_t n) {
    const std::size_t old = bytes_.size();
    if (n > 0 && !bytes) return -1;
    // Subtracting avoids the sum old + n, which could wrap around.
    if (n > bytes_.max_size() - old || !SetSize(old + n)) return -1;
    if (n > 0) std::memcpy(bytes_.data() + old, bytes, n);
    return std::int64_t(old);
}
