// A record body being written: zero-filled blocks in the order they will lie in the body, each
// at the offset the bytes before it give. Entries link to blocks by those offsets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pqdif/PQDIFLayout.h"

class CPQDIF_E_Collection;
class CPQDIF_E_Scalar;
class CPQDIF_E_Vector;
class CPQDIF_StreamIO;

class CPQDIF_MemoryList {
public:
    // A zero-filled block at the end and its offset in the body; null when the body would pass
    // what an INT4 offset can reach, or no memory can be had.
    std::uint8_t* AllocBlock(std::int64_t size, std::int32_t& offset);
    // A collection block of count entries, its count written; gives the entry area, the block's
    // offset and its size.
    std::uint8_t* AllocCollection(int count, std::int32_t& offset, std::int32_t& blockSize);

    // Each fills one 28-byte entry and allocates the block it links to.
    // A collection's block, its entry area given back to be filled.
    bool WriteCollectionEntry(std::uint8_t* entry, const CPQDIF_E_Collection& child, std::uint8_t*& childEntries);
    // Values of 8 bytes or less lie in the entry itself, larger ones in a block.
    bool WriteScalarEntry(std::uint8_t* entry, const CPQDIF_E_Scalar& scalar);
    // A block of the count and the values, padded to 4 bytes.
    bool WriteVectorEntry(std::uint8_t* entry, const CPQDIF_E_Vector& vector);

    // Every block in order through the stream's processor at its position; the bytes written, or
    // -1 when the write fails.
    std::int64_t WriteToStream(CPQDIF_StreamIO& stream) const;
    void Free();

    // Bytes of all blocks so far.
    std::int64_t GetSize() const { return size_; }

    // Each block's bytes in order, for writers that put them out themselves; stops at the first
    // visit that gives false, and gives false then.
    template <typename Visit>
    bool ForEachBlock(Visit&& visit) const {
        for (const Block& b : blocks_)
            if (!visit(static_cast<const std::uint8_t*>(b.data.get()), b.size)) return false;
        return true;
    }

private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
    };
    std::vector<Block> blocks_;
    std::int64_t size_ = 0;
};

// Copies the value of a scalar of the physical type (1, 2, 4, 8, 12 or 16 bytes); false for a type
// without a value layout.
bool PackScalarValue(std::uint32_t type, const std::uint8_t* value, std::uint8_t* destination);
