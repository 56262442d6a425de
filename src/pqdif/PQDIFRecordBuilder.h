// A record body (or header) that the PQDIF writer builds by hand: zero-filled blocks, each 4-byte
// aligned, in the order they lie in the body, the first one the root collection's entry table.
// Each operation fills a 28-byte entry that the caller has from its collection and appends the
// block the entry links to, if any. The entries stay in the order the caller fills them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pqdif/CPQDIF_MemoryList.h"
#include "pqdif/PQDIFGuid.h"
#include "pqdif/PQDIFTimeStamp.h"

class ExportFile;

// Rounds a size up to a multiple of 4.
constexpr std::int64_t AlignTo4(std::int64_t size) { return (size + 3) & ~std::int64_t(3); }

// Embedded scalars: the value lies in the entry itself, no block.
void SetScalarUInt4(std::uint32_t value, const PQDIFGuid& tag, std::uint8_t* entry);
void SetScalarBool4(std::uint32_t value, const PQDIFGuid& tag, std::uint8_t* entry);
void SetScalarReal8(double value, const PQDIFGuid& tag, std::uint8_t* entry);

class PQDIFRecordBuilder {
public:
    static constexpr int kChecksumNone = 0;
    static constexpr int kChecksumCrc32 = 1;

    // A zeroed block of size bytes (a multiple of 4) at the end, and its offset. Null when the body
    // would pass what an INT4 offset reaches or no memory can be had; the builder is failed then,
    // every later operation does nothing and Failed says so. Entries given as null are skipped.
    std::uint8_t* AddBlock(std::int64_t size, std::uint32_t& offset);
    // An INT4 count n and n zeroed entries; gives the entry area.
    std::uint8_t* AllocCollection(std::uint32_t n);
    // A collection of n entries linked from the entry; gives its entry area.
    std::uint8_t* AddCollection(const PQDIFGuid& tag, std::uint32_t n, std::uint8_t* entry);
    void AddTimeStamp(const PQDIFTimeStamp& value, const PQDIFGuid& tag, std::uint8_t* entry);
    void AddGuid(const PQDIFGuid& value, const PQDIFGuid& tag, std::uint8_t* entry);
    // CHAR1: the count (length + 1), the text and a NUL.
    void AddVectorString(std::string_view text, const PQDIFGuid& tag, std::uint8_t* entry);
    // n zeroed values for the caller to fill; gives where they begin.
    std::uint8_t* AddVectorUInt4(std::uint32_t n, const PQDIFGuid& tag, std::uint8_t* entry);
    void AddVectorReal8(std::uint32_t n, const double* values, const PQDIFGuid& tag, std::uint8_t* entry);

    // Appends the 64-byte header of the body: the signature, the record type, header size 64, the
    // body's running size, the next link (0 for the last record, else position + 64 + body size)
    // and the checksum.
    void WriteRecordHeader(const PQDIFRecordBuilder& body, const PQDIFGuid& type, bool last, std::uint32_t position,
                           std::uint32_t checksum);
    // Every block in order, plain or as one zlib stream at level 9 (a large body deflated in
    // chunks side by side, as PQDIFDeflate.h says); after a compressed write the
    // running size is the number of compressed bytes written. False when the builder failed, the
    // stream cannot be made or written, or the compressed body would pass what an INT4 holds.
    bool WriteBlocks(ExportFile& file, bool compress);
    // kChecksumNone gives 0, kChecksumCrc32 the CRC-32 of every block in order.
    std::uint32_t ComputeChecksum(int mode) const;
    void Free();

    bool Failed() const { return failed_; }
    // Bytes of all blocks; after a compressed write, the compressed bytes.
    std::uint32_t RunningSize() const { return runningSize_; }

private:
    CPQDIF_MemoryList blocks_;
    std::uint32_t runningSize_ = 0;
    bool failed_ = false;
};
