/*
 * Builds a record's header or body in memory as blocks, then writes them to a file plain or
 * deflated. A 28-byte entry in a collection block either embeds a small value or links to a
 * further block by offset and size, so a collection is allocated first and its entries are then
 * passed to the other methods to fill. The first failure sticks in failed_ until Free: later
 * additions give null, null entries are ignored, and WriteBlocks gives false. All building must
 * precede a compressed write, which replaces the running size.
 */
#include "pqdif/PQDIFRecordBuilder.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "export/ExportFile.h"
#include "pqdif/CPQDIF_Element.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFDeflate.h"
#include "pqdif/PQDIFLayout.h"

namespace {

// Fills bytes 0 to 19 of an entry; the caller must fill the remaining eight, 20 to 27, with a
// value or a link.
void SetEntryHead(std::uint8_t* entry, const PQDIFGuid& tag, int elementType, std::uint32_t physicalType,
                  bool embedded) {
    std::memcpy(entry, tag.bytes.data(), 16);
    entry[16] = std::uint8_t(elementType);
    entry[17] = std::uint8_t(physicalType);
    entry[18] = embedded ? 1 : 0;
    entry[19] = 0;
}

void SetLink(std::uint8_t* entry, std::uint32_t offset, std::int64_t size) {
    StoreLE(entry + 20, offset);
    StoreLE(entry + 24, std::uint32_t(size));
}

}  // namespace

void SetScalarUInt4(std::uint32_t value, const PQDIFGuid& tag, std::uint8_t* entry) {
    if (!entry) return;
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_SCALAR, ID_PHYS_TYPE_UNS_INTEGER4, true);
    // The value takes only four of the eight value bytes, so the rest are zeroed to leave no stale
    // data in the entry.
    StoreLE(entry + 20, value);
    StoreLE(entry + 24, std::uint32_t(0));
}

void SetScalarBool4(std::uint32_t value, const PQDIFGuid& tag, std::uint8_t* entry) {
    if (!entry) return;
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_SCALAR, ID_PHYS_TYPE_BOOLEAN4, true);
    StoreLE(entry + 20, value);
    StoreLE(entry + 24, std::uint32_t(0));
}

void SetScalarReal8(double value, const PQDIFGuid& tag, std::uint8_t* entry) {
    if (!entry) return;
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_SCALAR, ID_PHYS_TYPE_REAL8, true);
    // A double fills bytes 20 to 27 exactly, so nothing is left to clear.
    StoreLE(entry + 20, value);
}

// Every block comes through here, with its length rounded up to a multiple of 4, which keeps the
// running size in step with blocks_. On failure the offset is not set.
std::uint8_t* PQDIFRecordBuilder::AddBlock(std::int64_t size, std::uint32_t& offset) {
    if (failed_) return nullptr;
    std::int32_t at = 0;
    std::uint8_t* block = blocks_.AllocBlock(AlignTo4(size), at);
    if (!block) {
        failed_ = true;
        return nullptr;
    }
    offset = std::uint32_t(at);
    runningSize_ = std::uint32_t(blocks_.GetSize());
    return block;
}

// Gives the first entry, just past the 4-byte count; entry i lies 28 * i bytes further. No entry
// is linked to the block here, which AddCollection does for nested ones.
std::uint8_t* PQDIFRecordBuilder::AllocCollection(std::uint32_t n) {
    std::uint32_t offset = 0;
    // Widened before multiplying, since 200,000,000 entries would need 5,600,000,000 bytes, more
    // than 32 bits hold.
    std::uint8_t* block = AddBlock(4 + std::int64_t(n) * kPQDIFEntrySize, offset);
    if (!block) return nullptr;
    StoreLE(block, n);
    return block + 4;
}

std::uint8_t* PQDIFRecordBuilder::AddCollection(const PQDIFGuid& tag, std::uint32_t n, std::uint8_t* entry) {
    if (!entry) return nullptr;
    // AllocCollection does not pass the offset on, so it is taken beforehand: the new block starts
    // where the running size ends.
    const std::uint32_t offset = runningSize_;
    std::uint8_t* entries = AllocCollection(n);
    if (!entries) return nullptr;
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_COLLECTION, 0, false);
    // The link carries the whole block's length with its count: 3 entries give 4 + 84 = 88.
    SetLink(entry, offset, AlignTo4(4 + std::int64_t(n) * kPQDIFEntrySize));
    return entries;
}

void PQDIFRecordBuilder::AddTimeStamp(const PQDIFTimeStamp& value, const PQDIFGuid& tag, std::uint8_t* entry) {
    if (!entry) return;
    std::uint32_t offset = 0;
    // The block is reserved before the entry is touched, so a failure leaves the entry unchanged.
    // The entry is written afterwards, so blocks_ must not move earlier blocks when it adds one.
    std::uint8_t* block = AddBlock(PQDIFTimeStamp::kBytes, offset);
    if (!block) return;
    value.ToBytes(block);
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_SCALAR, ID_PHYS_TYPE_TIMESTAMPPQDIF, false);
    SetLink(entry, offset, AlignTo4(PQDIFTimeStamp::kBytes));
}

void PQDIFRecordBuilder::AddGuid(const PQDIFGuid& value, const PQDIFGuid& tag, std::uint8_t* entry) {
    if (!entry) return;
    std::uint32_t offset = 0;
    std::uint8_t* block = AddBlock(16, offset);
    if (!block) return;
    std::memcpy(block, value.bytes.data(), 16);
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_SCALAR, ID_PHYS_TYPE_GUID, false);
    SetLink(entry, offset, 16);
}

void PQDIFRecordBuilder::AddVectorString(std::string_view text, const PQDIFGuid& tag, std::uint8_t* entry) {
    if (!entry) return;
    // The count is an INT4 of its own, so a text of any length cannot pass it.
    if (text.size() >= std::size_t(std::numeric_limits<std::int32_t>::max()) - 8) {
        failed_ = true;
        return;
    }
    // Count, text and one terminating byte, rounded up: "abcd" gives 4 + 4 + 1 = 9, so 12. The
    // longest text let through, 2147483638 bytes, gives 2147483644, which still fits an INT4.
    const std::int64_t size = AlignTo4(4 + std::int64_t(text.size()) + 1);
    std::uint32_t offset = 0;
    std::uint8_t* block = AddBlock(size, offset);
    if (!block) return;
    // The stored count includes the terminator, so "abcd" has 5. Only the text itself is copied
    // below; the terminator and padding keep what the block was allocated with.
    StoreLE(block, std::uint32_t(text.size() + 1));
    if (!text.empty()) std::memcpy(block + 4, text.data(), text.size());
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_VECTOR, ID_PHYS_TYPE_CHAR1, false);
    SetLink(entry, offset, size);
}

// Returns the place for the n values, which the caller must store itself in little-endian order.
std::uint8_t* PQDIFRecordBuilder::AddVectorUInt4(std::uint32_t n, const PQDIFGuid& tag, std::uint8_t* entry) {
    if (!entry) return nullptr;
    const std::int64_t size = AlignTo4(4 + std::int64_t(n) * 4);
    std::uint32_t offset = 0;
    std::uint8_t* block = AddBlock(size, offset);
    if (!block) return nullptr;
    StoreLE(block, n);
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_VECTOR, ID_PHYS_TYPE_UNS_INTEGER4, false);
    SetLink(entry, offset, size);
    return block + 4;
}

void PQDIFRecordBuilder::AddVectorReal8(std::uint32_t n, const double* values, const PQDIFGuid& tag,
                                        std::uint8_t* entry) {
    if (!entry) return;
    const std::int64_t size = AlignTo4(4 + std::int64_t(n) * 8);
    std::uint32_t offset = 0;
    std::uint8_t* block = AddBlock(size, offset);
    if (!block) return;
    StoreLE(block, n);
    // With no values the block is just its count, and the pointer may be null, which memcpy must
    // not be given.
    if (n > 0) {
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(block + 4, values, std::size_t(n) * 8);
        else
            for (std::uint32_t i = 0; i < n; ++i) StoreLE(block + 4 + std::size_t(i) * 8, values[i]);
    }
    SetEntryHead(entry, tag, ID_ELEMENT_TYPE_VECTOR, ID_PHYS_TYPE_REAL8, false);
    SetLink(entry, offset, size);
}

// Adds the header as a block of this builder, while the body is a builder of its own. The size is
// the body's running size at this moment, so a compressed body must have gone through WriteBlocks
// first.
void PQDIFRecordBuilder::WriteRecordHeader(const PQDIFRecordBuilder& body, const PQDIFGuid& type, bool last,
                                           std::uint32_t position, std::uint32_t checksum) {
    std::uint32_t offset = 0;
    std::uint8_t* header = AddBlock(kPQDIFHeaderSize, offset);
    if (!header) return;
    const std::uint32_t size = body.RunningSize();
    std::memcpy(header + kPQDIFHeaderSignature, kPQDIFSignature.bytes.data(), 16);
    std::memcpy(header + kPQDIFHeaderType, type.bytes.data(), 16);
    StoreLE(header + kPQDIFHeaderHeaderSize, std::uint32_t(kPQDIFHeaderSize));
    StoreLE(header + kPQDIFHeaderBodySize, size);
    // The link is the absolute start of the next record: a header at 1000 with a 300-byte body
    // gives 1000 + 64 + 300 = 1364.
    StoreLE(header + kPQDIFHeaderNextLink, last ? 0u : position + std::uint32_t(kPQDIFHeaderSize) + size);
    StoreLE(header + kPQDIFHeaderChecksum, checksum);
}

bool PQDIFRecordBuilder::WriteBlocks(ExportFile& file, bool compress) {
    if (failed_) return false;
    if (!compress) {
        blocks_.ForEachBlock([&](const std::uint8_t* data, std::size_t size) {
            file.PutBytes(data, size);
            return !file.Failed();
        });
        return !file.Failed();
    }
    // The pieces only point into the blocks, which must stay unchanged until the deflating is
    // done.
    std::vector<DeflatePiece> pieces;
    blocks_.ForEachBlock([&](const std::uint8_t* data, std::size_t size) {
        pieces.push_back({data, size});
        return true;
    });
    std::uint64_t written = 0;
    const bool ok = DeflateZlib9(pieces, [&](const std::uint8_t* data, std::size_t size) {
        file.PutBytes(data, size);
        // The sink is called on this thread even when workers deflate the chunks, so the count
        // needs no lock.
        written += size;
        return !file.Failed();
    });
    // The header holds the body size as an INT4. This test comes after the bytes went out, so on
    // false the file may already hold part or all of the body.
    if (!ok || written > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return false;
    // From here RunningSize gives the stored length, no longer the length of the blocks.
    runningSize_ = std::uint32_t(written);
    return true;
}

// Runs over the blocks as built, so compression does not change the result. Any mode but CRC-32
// gives 0.
std::uint32_t PQDIFRecordBuilder::ComputeChecksum(int mode) const {
    if (mode != kChecksumCrc32) return 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    blocks_.ForEachBlock([&](const std::uint8_t* data, std::size_t size) {
        // Each call continues from the previous value, so the result does not depend on where the
        // blocks are divided.
        crc = crc32_z(crc, data, size);
        return true;
    });
    return std::uint32_t(crc);
}

// Clears the failure as well, so the builder can be used for another record; entry pointers handed
// out earlier must not be used again.
void PQDIFRecordBuilder::Free() {
    blocks_.Free();
    runningSize_ = 0;
    failed_ = false;
}
