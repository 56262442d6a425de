/*
 * Walks the collection blocks of a body depth first and passes each entry to the controller as a
 * collection, scalar or vector. The controller supplies the child for a collection entry, and that
 * child's block is parsed before the next entry is read. The set of taken blocks and both budgets
 * are shared by the whole recursion and never reset, so a parser object serves for one pass over
 * one body.
 */
#include "pqdif/CPQDIF_BodyParser.h"

#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQController.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFLayout.h"
#include "pqdif/PQDIFLimits.h"

CPQDIF_BodyParser::CPQDIF_BodyParser(PQController& controller, const std::uint8_t* body, std::size_t size)
    : controller_(controller),
      body_(body),
      size_(std::int64_t(size)),
      entriesLeft_(kPQDIFParseBudgetMultiple * (std::int64_t(size) / kPQDIFEntrySize)),
      valueBytesLeft_(kPQDIFParseBudgetMultiple * std::int64_t(size)) {}

std::int32_t CPQDIF_BodyParser::Int4At(std::int64_t position) const { return LoadLE<std::int32_t>(body_ + position); }

bool CPQDIF_BodyParser::ParseCollection(std::int64_t position, CPQDIF_E_Collection* parent, int depth) {
    if (position < 0 || size_ - position < 4) return false;
    const std::int32_t count = Int4At(position);
    position += 4;
    // An empty collection is refused. Dividing the remaining bytes gives the number of whole
    // entries that fit, so the loop below stays inside the body.
    if (count < 1 || count > (size_ - position) / kPQDIFEntrySize || count > entriesLeft_) return false;
    entriesLeft_ -= count;

    bool result = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = body_ + position + std::int64_t(i) * kPQDIFEntrySize;
        PQDIFElementEntry entry;
        entry.tag = PQDIFGuid::FromBytes(e);
        entry.elementType = std::int8_t(e[16]);
        entry.physicalType = e[17];
        entry.embedded = e[18];
        entry.link = LoadLE<std::int32_t>(e + 20);
        entry.size = LoadLE<std::int32_t>(e + 24);
        entry.bytes = e;
        const std::int64_t link = entry.link;
        const std::uint32_t type = entry.physicalType;
        const std::int64_t valueSize = GetPhysicalTypeSize(type);

        switch (entry.elementType) {
        case 1: {
            // A block at offset 0 would be the root; one taken already would repeat a subtree.
            if (link < 1 || link >= size_ || depth >= kPQDIFMaxNesting || !collectionsTaken_.insert(link).second)
                return false;
            CPQDIF_E_Collection* child = controller_.OnCollection(parent, i, entry);
            // A child that fails does not end this loop: the next entry is still taken and
            // overwrites the result.
            result = child && ParseCollection(link, child, depth + 1);
            break;
        }
        case 2: {
            const std::uint8_t* value = e + 20;
            if (entry.embedded) {
                // An embedded value lies in the 8 bytes at offset 20 that otherwise hold the link
                // and the size.
                if (valueSize > 8) return false;
            } else {
                if (link < 0 || link >= size_ || valueSize > size_ - link || valueSize > valueBytesLeft_) return false;
                valueBytesLeft_ -= valueSize;
                value = body_ + link;
            }
            result = controller_.OnScalar(parent, i, entry, type, value) != nullptr;
            break;
        }
        case 3: {
            if (link < 0 || link >= size_ || size_ - link < 4) return false;
            const std::int32_t n = Int4At(link);
            // Widened first, since 536870912 values of 8 bytes make 4294967296, which does not fit
            // 32 bits. A negative count is refused before the product is used.
            const std::int64_t bytes = std::int64_t(n) * valueSize;
            if (n < 0 || bytes > size_ - link - 4 || bytes > valueBytesLeft_) return false;
            valueBytesLeft_ -= bytes;
            result = controller_.OnVector(parent, i, entry, type, n, body_ + link + 4) != nullptr;
            break;
        }
        default:
            break;  // not an element type: skipped
        }
    }
    return result;
}
