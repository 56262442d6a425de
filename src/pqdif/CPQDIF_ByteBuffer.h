// A growable run of bytes. Its capacity grows geometrically and never shrinks; its data is null
// until something was allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPQDIF_ByteBuffer {
public:
    std::uint8_t* GetData() { return bytes_.capacity() == 0 ? nullptr : bytes_.data(); }
    const std::uint8_t* GetData() const { return bytes_.capacity() == 0 ? nullptr : bytes_.data(); }
    std::size_t GetSize() const { return bytes_.size(); }

    // The step is taken for callers that give one; growth is geometric whatever it is. False,
    // with the buffer as it was, when the memory cannot be had.
    bool SetSize(std::size_t size, int step = 0);
    // Copies n bytes behind the old size; the old size, or -1 on failure.
    std::int64_t Append(const std::uint8_t* bytes, std::size_t n);

private:
    std::vector<std::uint8_t> bytes_;
};
