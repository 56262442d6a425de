/*
 * Lays out a record body as a list of blocks and links them by offset, then sends them to a stream
 * in order. AllocBlock assigns every offset from the running size, so the order of the Write calls
 * decides the layout. A collection is written from the top down: its block is allocated first, and
 * the caller fills the returned entry area through further Write calls. A false result can leave
 * an entry partly filled.
 */
#include "pqdif/CPQDIF_MemoryList.h"

#include <cstring>
#include <new>

#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_StreamIO.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFAlloc.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFLimits.h"

namespace {

// Entry layout: tag in bytes 0 to 15, element type at 16, physical type at 17, embedded flag at
// 18, zero at 19. Bytes 20 to 27 hold either a link or the value itself.
void WriteEntryHead(std::uint8_t* entry, const CPQDIF_Element& element, std::uint8_t type, std::uint8_t embedded) {
    std::memcpy(entry, element.GetTag().bytes.data(), 16);
    entry[16] = type;
    entry[17] = std::uint8_t(element.GetPhysicalType());
    entry[18] = embedded;
    entry[19] = 0;
}

void WriteLink(std::uint8_t* entry, std::int32_t offset, std::int32_t size) {
    StoreLE(entry + 20, offset);
    StoreLE(entry + 24, size);
}

}  // namespace

std::uint8_t* CPQDIF_MemoryList::AllocBlock(std::int64_t size, std::int32_t& offset) {
    // Subtracting from the limit avoids the overflow that adding a huge size to size_ could cause.
    if (size < 0 || size > kPQDIFMaxDecodedBody - size_) return nullptr;
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[std::size_t(size)]());
    if (!block) return nullptr;
    // Taken before the block is moved into the list. The pointer stays valid as the list grows,
    // because only the owning pointers move, not the bytes.
    std::uint8_t* data = block.get();
    if (!TryAllocating([&] { blocks_.push_back({std::move(block), std::size_t(size)}); })) return nullptr;
    // Offset and total change only after the block is stored, so a failed allocation leaves the
    // layout as it was.
    offset = std::int32_t(size_);
    size_ += size;
    return data;
}

std::uint8_t* CPQDIF_MemoryList::AllocCollection(int count, std::int32_t& offset, std::int32_t& blockSize) {
    if (count < 0) return nullptr;
    // The count takes 4 bytes ahead of the 28-byte entries: three entries need 4 + 84 = 88.
    const std::int64_t size = 4 + std::int64_t(count) * kPQDIFEntrySize;
    std::uint8_t* block = AllocBlock(size, offset);
    if (!block) return nullptr;
    StoreLE(block, std::int32_t(count));
    blockSize = std::int32_t(size);
    return block + 4;
}

bool CPQDIF_MemoryList::WriteCollectionEntry(std::uint8_t* entry, const CPQDIF_E_Collection& child,
                                             std::uint8_t*& childEntries) {
    WriteEntryHead(entry, child, 1, 0);
    // A collection has no value of its own, so its physical type is written as 0 whatever the
    // element holds.
    entry[17] = 0;
    std::int32_t offset = 0, size = 0;
    childEntries = AllocCollection(child.GetCount(), offset, size);
    if (!childEntries) return false;
    WriteLink(entry, offset, size);
    return true;
}

bool CPQDIF_MemoryList::WriteScalarEntry(std::uint8_t* entry, const CPQDIF_E_Scalar& scalar) {
    std::uint32_t type = 0;
    PQDIFValueBytes value{};
    if (!scalar.GetValue(type, value)) return false;
    const int size = GetPhysicalTypeSize(type);
    // Eight bytes is exactly the room a link would take in the entry.
    if (size <= 8) {
        WriteEntryHead(entry, scalar, 2, 1);
        return PackScalarValue(type, value.data(), entry + 20);
    }
    WriteEntryHead(entry, scalar, 2, 0);
    std::int32_t offset = 0;
    const std::int32_t blockSize = (size + 3) & ~3;
    std::uint8_t* block = AllocBlock(blockSize, offset);
    if (!block || !PackScalarValue(type, value.data(), block)) return false;
    WriteLink(entry, offset, blockSize);
    return true;
}

bool CPQDIF_MemoryList::WriteVectorEntry(std::uint8_t* entry, const CPQDIF_E_Vector& vector) {
    WriteEntryHead(entry, vector, 3, 0);
    const std::int32_t count = vector.GetCount();
    const std::int64_t bytes = std::int64_t(count) * vector.GetValueSize();
    // Adds the 4-byte count and rounds up to a multiple of 4: 5 value bytes give 12, and an empty
    // vector gives 4.
    const std::int64_t blockSize = (bytes + 7) & ~std::int64_t(3);
    std::int32_t offset = 0;
    std::uint8_t* block = AllocBlock(blockSize, offset);
    if (!block) return false;
    StoreLE(block, count);
    // An empty vector may have a null buffer, which must not reach memcpy.
    if (bytes > 0) std::memcpy(block + 4, vector.GetBuffer(), std::size_t(bytes));
    WriteLink(entry, offset, std::int32_t(blockSize));
    return true;
}

std::int64_t CPQDIF_MemoryList::WriteToStream(CPQDIF_StreamIO& stream) const {
    stream.ResetInput();
    for (const Block& block : blocks_)
        if (!stream.AppendInput(block.data.get(), block.size)) return -1;
    std::int64_t written = 0;
    return stream.Write(written) ? written : -1;
}

// Pointers handed out earlier become invalid, and the next block starts again at offset 0.
void CPQDIF_MemoryList::Free() {
    blocks_.clear();
    size_ = 0;
}

// The cases list the accepted types explicitly, because GetPhysicalTypeSize gives a size even for
// an unknown code and so cannot be used to refuse one.
bool PackScalarValue(std::uint32_t type, const std::uint8_t* value, std::uint8_t* destination) {
    switch (type) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER1:
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_UNS_INTEGER1:
    case ID_PHYS_TYPE_UNS_INTEGER2:
    case ID_PHYS_TYPE_UNS_INTEGER4:
    case ID_PHYS_TYPE_REAL4:
    case ID_PHYS_TYPE_REAL8:
    case ID_PHYS_TYPE_COMPLEX8:
    case ID_PHYS_TYPE_COMPLEX16:
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
    case ID_PHYS_TYPE_GUID:
        std::memcpy(destination, value, std::size_t(GetPhysicalTypeSize(type)));
        return true;
    default:
        return false;
    }
}
