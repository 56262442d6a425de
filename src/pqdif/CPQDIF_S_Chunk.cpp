/*
 * Reads take bytes from the caller's image and writes go to the stream's own chunk, both through
 * the processor and both moving one shared position.
 */
#include "pqdif/CPQDIF_S_Chunk.h"

#include <cstring>

bool CPQDIF_S_Chunk::SetSource(const std::uint8_t* image, std::int64_t size) {
    if (!image || size < 1) {
        image_ = nullptr;
        imageSize_ = 0;
        return false;
    }
    image_ = image;
    imageSize_ = size;
    return true;
}

bool CPQDIF_S_Chunk::Seek(std::int64_t position) {
    position_ = position;
    return true;
}

bool CPQDIF_S_Chunk::GetPos(std::int64_t& position) const {
    position = position_;
    return true;
}

bool CPQDIF_S_Chunk::SeekEnd() {
    position_ = image_ ? imageSize_ : std::int64_t(chunk_.GetSize());
    return true;
}

const std::uint8_t* CPQDIF_S_Chunk::Read(std::int64_t count, std::size_t& decodedSize) {
    decodedSize = 0;
    ResetBuffers();
    if (!image_ || position_ < 0 || position_ >= imageSize_ || count < 1) return nullptr;
    const std::int64_t left = imageSize_ - position_;
    const std::size_t n = std::size_t(count < left ? count : left);
    // The position moves past these raw bytes before they are decoded, so it stays advanced when
    // decoding fails.
    if (!AppendInput(image_ + position_, n)) return nullptr;
    position_ += std::int64_t(n);
    if (!Decode()) return nullptr;
    decodedSize = GetOutputSize();
    return GetOutput();
}

bool CPQDIF_S_Chunk::Write(std::int64_t& count) {
    count = 0;
    // Only the output is emptied: the input holds the body to encode. It also survives the write,
    // so callers reset it before the next body.
    ResetOutput();
    if (position_ < 0 || !Encode()) return false;
    const std::size_t n = GetOutputSize();
    const std::size_t at = std::size_t(position_);
    // Grows only for a write past the end; one inside the chunk overwrites in place.
    if (at + n > chunk_.GetSize() && !chunk_.SetSize(at + n)) return false;
    if (n > 0) std::memcpy(chunk_.GetData() + at, GetOutput(), n);
    position_ += std::int64_t(n);
    count = std::int64_t(n);
    return true;
}
