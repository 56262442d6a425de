/*
 * Reads and writes one record as a fixed header image followed by a body that holds a tree of
 * elements. Reading goes ReadHeader, then ReadBody, which needs the position and sizes that the
 * header gave. Writing goes the other way: WriteBody stores the sizes, next link and checksum in
 * the header image, so WriteHeader must come after it. The header fields live only in that image,
 * and their getters and setters work directly on its bytes.
 */
#include "pqdif/CPQDIF_R_General.h"

#include <climits>
#include <cstring>

#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_MemoryList.h"
#include "pqdif/CPQDIF_StreamIO.h"
#include "pqdif/PQController.h"
#include "pqdif/PQDIFAlloc.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFLayout.h"
#include "pqdif/PQDIFTimeStamp.h"

CPQDIF_R_General::CPQDIF_R_General() {
    std::memcpy(header_.data() + kPQDIFHeaderSignature, kPQDIFSignature.bytes.data(), 16);
    SetTypeTag(tagBlank);
    SetHeaderInt(kPQDIFHeaderHeaderSize, kPQDIFHeaderSize);
}

CPQDIF_R_General::~CPQDIF_R_General() = default;

std::int32_t CPQDIF_R_General::HeaderInt(std::size_t offset) const { return LoadLE<std::int32_t>(header_.data() + offset); }

void CPQDIF_R_General::SetHeaderInt(std::size_t offset, std::int32_t value) { StoreLE(header_.data() + offset, value); }

void CPQDIF_R_General::GetTypeTag(PQDIFGuid& tag) const { tag = PQDIFGuid::FromBytes(header_.data() + kPQDIFHeaderType); }

void CPQDIF_R_General::SetTypeTag(const PQDIFGuid& tag) {
    std::memcpy(header_.data() + kPQDIFHeaderType, tag.bytes.data(), 16);
}

void CPQDIF_R_General::GetSizes(std::int32_t& headerSize, std::int32_t& bodySize) const {
    headerSize = HeaderInt(kPQDIFHeaderHeaderSize);
    bodySize = HeaderInt(kPQDIFHeaderBodySize);
}

void CPQDIF_R_General::SetSizes(std::int32_t headerSize, std::int32_t bodySize) {
    SetHeaderInt(kPQDIFHeaderHeaderSize, headerSize);
    SetHeaderInt(kPQDIFHeaderBodySize, bodySize);
}

void CPQDIF_R_General::GetChecksum(std::uint32_t& checksum) const {
    checksum = LoadLE<std::uint32_t>(header_.data() + kPQDIFHeaderChecksum);
}

void CPQDIF_R_General::SetChecksum(std::uint32_t checksum) { StoreLE(header_.data() + kPQDIFHeaderChecksum, checksum); }

void CPQDIF_R_General::GetNextLink(std::int32_t& link) const { link = HeaderInt(kPQDIFHeaderNextLink); }

void CPQDIF_R_General::SetNextLink(std::int32_t link) { SetHeaderInt(kPQDIFHeaderNextLink, link); }

// Takes ownership and may be given null, which makes a later ReadBody read from the stream again.
// Clearing unreachable_ lets ReadBody accept a tree supplied from outside.
bool CPQDIF_R_General::SetCollection(std::unique_ptr<CPQDIF_E_Collection> root) {
    root_ = std::move(root);
    if (root_) root_->SetOwner(this);
    unreachable_ = false;
    return true;
}

bool CPQDIF_R_General::ReadHeader(CPQDIF_StreamIO& stream) {
    // Cleared first, so a failed or short read does not leave fields of an earlier header behind.
    header_.fill(0);
    std::int64_t position = 0;
    // The position is kept in 32 bits, so a stream position beyond that range is refused instead
    // of being cut off.
    if (!stream.GetPos(position) || position < 0 || position > std::int64_t(UINT32_MAX)) return false;
    position_ = std::uint32_t(position);
    std::size_t n = 0;
    const std::uint8_t* bytes = stream.Read(kPQDIFHeaderSize, n);
    if (!bytes || n < std::size_t(kPQDIFHeaderSize)) return false;
    // Copied before the signature is checked: after a mismatch the image holds the bytes that were
    // read, though the result is false.
    std::memcpy(header_.data(), bytes, header_.size());
    return std::memcmp(header_.data() + kPQDIFHeaderSignature, kPQDIFSignature.bytes.data(), 16) == 0;
}

bool CPQDIF_R_General::ReadBody(CPQDIF_StreamIO& stream) {
    // A tree that is already there is never read again, which also protects one built or changed
    // in memory.
    if (root_) return !unreachable_;
    PQDIFGuid type;
    GetTypeTag(type);
    std::unique_ptr<CPQDIF_E_Collection> root;
    if (!TryAllocating([&] { root = std::make_unique<CPQDIF_E_Collection>(type); })) return false;
    // Must come before unreachable_ is computed below, because SetCollection resets it to false.
    SetCollection(std::move(root));
    modified_ = true;

    std::int32_t headerSize = 0, bodySize = 0;
    GetSizes(headerSize, bodySize);
    // A header shorter than its own fields leaves nowhere the body could start. Asking again gives
    // the same answer: the empty root stands for a body that was never read.
    unreachable_ = headerSize < kPQDIFHeaderSize ||
                   (bodySize > 0 && !stream.Seek(std::int64_t(position_) + headerSize));
    if (unreachable_) return false;
    // The seek above is skipped for such a size too, so a record without a body succeeds wherever
    // its header ends.
    if (bodySize <= 0) return true;
    std::size_t decoded = 0;
    const std::uint8_t* body = stream.Read(bodySize, decoded);
    if (!body) return true;
    // Links are offsets into what was decoded, whatever the header claimed.
    PQController controller;
    controller.Parse(body, decoded, root_.get());
    return true;
}

bool CPQDIF_R_General::WriteHeader(CPQDIF_StreamIO& stream) {
    if (!stream.Seek(position_) || !stream.ResetInput() || !stream.AppendInput(header_.data(), header_.size()))
        return false;
    std::int64_t written = 0;
    return stream.Write(written);
}

// Walks the tree depth first. Entries are still written here after earlier children have added
// their blocks, so the list must keep the entry area in place while it grows.
bool CPQDIF_R_General::SerializeCollection(CPQDIF_MemoryList& list, const CPQDIF_E_Collection& collection,
                                           std::uint8_t* entries) {
    for (int i = 0; i < collection.GetCount(); ++i) {
        const CPQDIF_Element* child = collection.GetAt(i);
        // Entries lie side by side in child order: with 28-byte entries, child 2 starts at byte
        // 56.
        std::uint8_t* entry = entries + std::size_t(i) * kPQDIFEntrySize;
        bool ok = false;
        if (const auto* c = dynamic_cast<const CPQDIF_E_Collection*>(child)) {
            std::uint8_t* childEntries = nullptr;
            ok = list.WriteCollectionEntry(entry, *c, childEntries) && SerializeCollection(list, *c, childEntries);
        } else if (const auto* s = dynamic_cast<const CPQDIF_E_Scalar*>(child)) {
            ok = list.WriteScalarEntry(entry, *s);
        } else if (const auto* v = dynamic_cast<const CPQDIF_E_Vector*>(child)) {
            ok = list.WriteVectorEntry(entry, *v);
        }
        // A null child, or one of a type not tested above, leaves ok false and stops the whole
        // serialization.
        if (!ok) return false;
    }
    return true;
}

bool CPQDIF_R_General::WriteBody(CPQDIF_StreamIO& stream) {
    if (!root_) return false;
    std::int32_t headerSize = 0, bodySize = 0;
    GetSizes(headerSize, bodySize);
    // A smaller header size would place the body on top of the header's own fields.
    if (headerSize < kPQDIFHeaderSize) return false;
    // Reset before the body is written, so the value fetched at the end does not include earlier
    // writes.
    stream.ResetChecksum();
    const std::int64_t start = std::int64_t(position_) + headerSize;
    if (!stream.Seek(start)) return false;

    CPQDIF_MemoryList list;
    std::int32_t offset = 0, rootSize = 0;
    // The root's entry area is allocated first, ahead of the blocks of its descendants.
    std::uint8_t* entries = list.AllocCollection(root_->GetCount(), offset, rootSize);
    if (!entries || !SerializeCollection(list, *root_, entries)) return false;
    const std::int64_t written = list.WriteToStream(stream);
    // On this return the header image is unchanged, though body bytes may already have gone to the
    // stream.
    if (written < 0 || start + written > INT32_MAX) return false;  // the next link is an INT4
    SetSizes(headerSize, std::int32_t(written));
    // Assumes that another record follows directly: position 0, a 64-byte header and 100 bytes
    // written give a link of 164. For the last record the caller must set the link to 0, which is
    // where a reader of the chain stops.
    SetNextLink(std::int32_t(start + written));
    SetChecksum(stream.GetChecksum());
    return true;
}

bool CPQDIF_R_General::GetTimestamp(const PQDIFGuid& tag, PQDIFTimeStamp& out) const {
    out = PQDIFTimeStamp();
    const CPQDIF_E_Scalar* scalar = FindScalar(root_.get(), tag);
    return scalar && scalar->GetTimestamp(out);
}

bool CPQDIF_R_General::GetReal8(const PQDIFGuid& tag, double& out) const {
    out = 0.0;
    const CPQDIF_E_Scalar* scalar = FindScalar(root_.get(), tag);
    return scalar && scalar->GetReal8(out);
}

bool CPQDIF_R_General::GetCompressionInfo(std::uint32_t& style, std::uint32_t& algorithm) const {
    PQDIFGuid type;
    GetTypeTag(type);
    // Only a container whose body has been read can answer. CPQDIF_PC_FlatFile::Open treats false
    // as no compression and keeps its plain processor.
    if (type != tagContainer || !root_) return false;
    return root_->GetUInt4(tagCompressionStyleID, style) && root_->GetUInt4(tagCompressionAlgorithmID, algorithm);
}
