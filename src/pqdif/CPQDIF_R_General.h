// The one concrete record: its 64-byte header image kept as read or as it will be written, its
// position in the file and the tree of its body, read on first demand or built in memory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_E_Collection.h"

class CPQDIF_MemoryList;
struct PQDIFTimeStamp;

class CPQDIF_R_General : public CPQDIFRecord {
public:
    // The signature, the blank type and a header size of 64; nothing else.
    CPQDIF_R_General();
    ~CPQDIF_R_General() override;

    // At the stream's position: true when 64 bytes came and began with the signature.
    bool ReadHeader(CPQDIF_StreamIO& stream) override;
    // Once: a root tagged with the record's type, filled from the body as far as it parses. An
    // empty or undecodable body leaves the root empty and still counts as read; false, then and
    // on every later call, only when the body cannot be reached (a header size under 64, a
    // failed seek).
    bool ReadBody(CPQDIF_StreamIO& stream) override;
    // Headers must go through a copying processor.
    bool WriteHeader(CPQDIF_StreamIO& stream) override;
    // Serializes the tree behind the header and sets body size, next link and checksum; false
    // when there is no tree or any element fails to serialize.
    bool WriteBody(CPQDIF_StreamIO& stream) override;

    void GetPosition(std::uint32_t& position) const override { position = position_; }
    void SetPosition(std::uint32_t position) override { position_ = position; }
    void GetTypeTag(PQDIFGuid& tag) const override;
    void SetTypeTag(const PQDIFGuid& tag) override;
    void GetSizes(std::int32_t& headerSize, std::int32_t& bodySize) const override;
    void SetSizes(std::int32_t headerSize, std::int32_t bodySize) override;
    void GetChecksum(std::uint32_t& checksum) const override;
    void SetChecksum(std::uint32_t checksum) override;
    void GetNextLink(std::int32_t& link) const override;
    void SetNextLink(std::int32_t link) override;
    CPQDIF_E_Collection* GetCollection() const override { return root_.get(); }
    bool SetCollection(std::unique_ptr<CPQDIF_E_Collection> root) override;
    bool IsModified() const override { return modified_; }
    void SetModified(bool modified) override { modified_ = modified; }

    // The TIMESTAMPPQDIF scalar of the tag in the root; the output stays zero without one.
    bool GetTimestamp(const PQDIFGuid& tag, PQDIFTimeStamp& out) const;
    // The REAL8 scalar of the tag in the root; 0.0 without one.
    bool GetReal8(const PQDIFGuid& tag, double& out) const;
    // A container's compression style and algorithm, both UNS_INTEGER4 in its root. The style
    // may be set when only the algorithm is missing.
    bool GetCompressionInfo(std::uint32_t& style, std::uint32_t& algorithm) const;

    // The header image as it stands.
    const std::array<std::uint8_t, 64>& GetHeaderImage() const { return header_; }

    // The entries of one collection, written into its entry area (count entries of 28 bytes), and
    // the blocks of its children behind what the list holds. False when any child fails.
    static bool SerializeCollection(CPQDIF_MemoryList& list, const CPQDIF_E_Collection& collection,
                                    std::uint8_t* entries);

private:
    std::int32_t HeaderInt(std::size_t offset) const;
    void SetHeaderInt(std::size_t offset, std::int32_t value);

    std::array<std::uint8_t, 64> header_{};
    std::uint32_t position_ = 0;
    std::unique_ptr<CPQDIF_E_Collection> root_;
    bool modified_ = false;
    bool unreachable_ = false;  // the root stands in for a body that could not be reached
};
