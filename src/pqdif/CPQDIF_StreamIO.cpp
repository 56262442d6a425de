/*
 * Keeps the input and output buffers that a processor works between, and hands it the stream for
 * each run. Input is reserved, filled and committed by the stream; output is reserved and
 * committed by the processor. Reserved bytes do not count until committed.
 */
#include "pqdif/CPQDIF_StreamIO.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pqdif/CPQDIF_StreamProcessor.h"

CPQDIF_StreamIO::~CPQDIF_StreamIO() = default;

bool CPQDIF_StreamIO::Buffer::Reserve(std::size_t n) {
    if (n <= capacity) return true;
    // Doubling keeps repeated appends cheap: from 1000, a need of 1200 gives 2000 and a need of
    // 5000 gives 5000. Above half of SIZE_MAX doubling would wrap, so the exact need is used.
    const std::size_t grown = capacity > SIZE_MAX / 2 ? n : std::max(n, 2 * capacity);
    std::unique_ptr<std::uint8_t[]> more(new (std::nothrow) std::uint8_t[grown]);
    if (!more) return false;
    if (size > 0) std::memcpy(more.get(), data.get(), size);
    // The old block is freed here, so pointers handed out earlier are stale after a growth.
    data = std::move(more);
    capacity = grown;
    return true;
}

bool CPQDIF_StreamIO::ResetInput() {
    input_.size = 0;
    readPosition_ = 0;
    return true;
}

std::uint8_t* CPQDIF_StreamIO::ReserveInput(std::size_t count) {
    if (count > SIZE_MAX - input_.size || !input_.Reserve(input_.size + count)) return nullptr;
    return input_.data.get() + input_.size;
}

bool CPQDIF_StreamIO::AppendInput(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return true;
    std::uint8_t* at = bytes ? ReserveInput(count) : nullptr;
    if (!at) return false;
    std::memcpy(at, bytes, count);
    CommitInput(count);
    return true;
}

std::uint32_t CPQDIF_StreamIO::GetChecksum() const { return processor_ ? processor_->GetChecksum() : 0; }

void CPQDIF_StreamIO::ResetChecksum() {
    if (processor_) processor_->ResetChecksum();
}

bool CPQDIF_StreamIO::GetInput(const std::uint8_t*& bytes, std::int64_t wanted, std::size_t& count) const {
    count = input_.size - readPosition_;
    if (wanted >= 1 && std::uint64_t(wanted) < count) count = std::size_t(wanted);
    bytes = input_.data ? input_.data.get() + readPosition_ : nullptr;
    return count > 0;
}

bool CPQDIF_StreamIO::ReserveOutput(std::uint8_t*& bytes, std::size_t count) {
    if (count > SIZE_MAX - output_.size || !output_.Reserve(output_.size + count)) return false;
    bytes = output_.data.get() + output_.size;
    return true;
}

bool CPQDIF_StreamIO::CommitOutput(std::size_t count) {
    // Refuses to count bytes beyond the memory held.
    if (count > output_.capacity - output_.size) return false;
    output_.size += count;
    return true;
}

bool CPQDIF_StreamIO::Encode() {
    if (!processor_) return false;
    // Set before each run, as the processor is not owned and may have served another stream.
    processor_->SetStream(this);
    return processor_->Encode();
}

bool CPQDIF_StreamIO::Decode() {
    if (!processor_) return false;
    processor_->SetStream(this);
    return processor_->Decode();
}
