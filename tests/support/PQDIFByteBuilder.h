// PQDIF bytes laid out by hand for tests and fuzz seeds: record headers, element entries,
// collection, scalar and vector blocks, whole bodies from a tree, zlib bodies and files of
// chained records, malformed ones too. It shares no code with the library's parser or writer, so
// a fault in either shows against it instead of hiding in both.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>
#include <zlib.h>

#include "pqdif/PQDIFGuid.h"

namespace pqdif_bytes {

using Bytes = std::vector<std::uint8_t>;

// Little-endian bytes of an integer or a float.
template <typename T>
Bytes LE(T value) {
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
              std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    const U bits = std::bit_cast<U>(value);
    Bytes out(sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = std::uint8_t(std::uint64_t(bits) >> (8 * i));
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes GuidBytes(const PQDIFGuid& g) { return Bytes(g.bytes.begin(), g.bytes.end()); }

// A TIMESTAMPPQDIF value: the day, then the seconds.
inline Bytes Stamp(std::uint32_t day, double seconds) { return Concat({LE(day), LE(seconds)}); }

inline void PutI32(Bytes& bytes, std::size_t at, std::int32_t value) {
    const Bytes v = LE(value);
    std::copy(v.begin(), v.end(), bytes.begin() + std::ptrdiff_t(at));
}

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

inline void PadTo4(Bytes& bytes) {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
}

// One 28-byte entry: the tag, element type, physical type, embedded flag, a reserved zero and
// eight bytes that are a link and a size, or an embedded value.
struct Entry {
    PQDIFGuid tag;
    int elementType = 0;
    int physicalType = 0;
    int embedded = 0;
    std::array<std::uint8_t, 8> tail{};

    static Entry Linked(int elementType, const PQDIFGuid& tag, int physicalType, std::int32_t link, std::int32_t size) {
        Entry e;
        e.tag = tag;
        e.elementType = elementType;
        e.physicalType = physicalType;
        const Bytes l = LE(link), s = LE(size);
        std::copy(l.begin(), l.end(), e.tail.begin());
        std::copy(s.begin(), s.end(), e.tail.begin() + 4);
        return e;
    }
    static Entry Collection(const PQDIFGuid& tag, std::int32_t link, std::int32_t size = 0) {
        return Linked(1, tag, 0, link, size);
    }
    static Entry Scalar(const PQDIFGuid& tag, int physicalType, std::int32_t link, std::int32_t size) {
        return Linked(2, tag, physicalType, link, size);
    }
    static Entry Vector(const PQDIFGuid& tag, int physicalType, std::int32_t link, std::int32_t size) {
        return Linked(3, tag, physicalType, link, size);
    }
    // The value's first eight bytes (or fewer, zero-padded) inside the entry.
    static Entry Embedded(const PQDIFGuid& tag, int physicalType, const Bytes& value) {
        Entry e;
        e.tag = tag;
        e.elementType = 2;
        e.physicalType = physicalType;
        e.embedded = 1;
        std::copy_n(value.begin(), std::min<std::size_t>(value.size(), 8), e.tail.begin());
        return e;
    }

    Bytes ToBytes() const {
        Bytes out = GuidBytes(tag);
        out.push_back(std::uint8_t(elementType));
        out.push_back(std::uint8_t(physicalType));
        out.push_back(std::uint8_t(embedded));
        out.push_back(0);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }
};

// A collection block: the count, then the entries.
inline Bytes CollectionBlock(const std::vector<Entry>& entries, std::int32_t count) {
    Bytes out = LE(count);
    for (const Entry& e : entries) Append(out, e.ToBytes());
    return out;
}
inline Bytes CollectionBlock(const std::vector<Entry>& entries) {
    return CollectionBlock(entries, std::int32_t(entries.size()));
}

// A vector block: the count, then the values, padded to 4 bytes.
inline Bytes VectorBlock(std::int32_t count, const Bytes& values) {
    Bytes out = Concat({LE(count), values});
    PadTo4(out);
    return out;
}

// An element tree as a writer lays it out.
struct Node {
    enum Kind { kCollection, kScalar, kVector } kind = kCollection;
    PQDIFGuid tag;
    int physicalType = 0;
    Bytes value;  // a scalar's value, or a vector's values
    std::int32_t count = 0;
    std::vector<Node> children;
};

inline Node Coll(const PQDIFGuid& tag, std::vector<Node> children = {}) {
    return Node{Node::kCollection, tag, 0, {}, 0, std::move(children)};
}
inline Node Scalar(const PQDIFGuid& tag, int physicalType, Bytes value) {
    return Node{Node::kScalar, tag, physicalType, std::move(value), 0, {}};
}
inline Node Vec(const PQDIFGuid& tag, int physicalType, std::int32_t count, Bytes values) {
    return Node{Node::kVector, tag, physicalType, std::move(values), count, {}};
}
inline Node Text(const PQDIFGuid& tag, std::string_view text) {
    Bytes chars(text.begin(), text.end());
    chars.push_back(0);
    return Vec(tag, 10, std::int32_t(chars.size()), chars);
}
inline Node UInt4(const PQDIFGuid& tag, std::uint32_t v) { return Scalar(tag, 32, LE(v)); }

namespace detail {

// The node's collection block at the end of out, then its children's blocks depth-first.
inline void LayOutCollection(Bytes& out, const Node& node) {
    const std::size_t table = out.size();
    Append(out, LE(std::int32_t(node.children.size())));
    out.resize(out.size() + 28 * node.children.size(), 0);
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        const Node& child = node.children[i];
        const std::int32_t link = std::int32_t(out.size());
        Entry entry;
        switch (child.kind) {
        case Node::kCollection:
            LayOutCollection(out, child);
            entry = Entry::Collection(child.tag, link, std::int32_t(4 + 28 * child.children.size()));
            break;
        case Node::kScalar:
            if (child.value.size() <= 8) {
                entry = Entry::Embedded(child.tag, child.physicalType, child.value);
            } else {
                Append(out, child.value);
                PadTo4(out);
                entry = Entry::Scalar(child.tag, child.physicalType, link, std::int32_t(out.size()) - link);
            }
            break;
        case Node::kVector:
            Append(out, VectorBlock(child.count, child.value));
            entry = Entry::Vector(child.tag, child.physicalType, link, std::int32_t(out.size()) - link);
            break;
        }
        const Bytes e = entry.ToBytes();
        std::copy(e.begin(), e.end(), out.begin() + std::ptrdiff_t(table + 4 + 28 * i));
    }
}

}  // namespace detail

// A body with the root's block at offset 0.
inline Bytes LayOut(const Node& root) {
    Bytes out;
    detail::LayOutCollection(out, root);
    return out;
}

// The record signature {4A111440-E49F-11CF-9900-505144494600} as a file holds it.
inline Bytes Signature() {
    return {0x40, 0x14, 0x11, 0x4A, 0x9F, 0xE4, 0xCF, 0x11, 0x99, 0x00, 0x50, 0x51, 0x44, 0x49, 0x46, 0x00};
}

inline Bytes Header(const PQDIFGuid& type, std::int32_t headerSize, std::int32_t bodySize, std::int32_t nextLink,
                    std::uint32_t checksum = 0) {
    Bytes out = Concat({Signature(), GuidBytes(type), LE(headerSize), LE(bodySize), LE(nextLink), LE(checksum)});
    out.resize(64, 0);
    return out;
}

// A zlib stream (header and Adler-32 trailer) of the body.
inline Bytes Zlib(const Bytes& body, int level = 9) {
    uLongf size = compressBound(uLong(body.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, body.data(), uLong(body.size()), level) != Z_OK) return {};
    out.resize(size);
    return out;
}

// Records one behind the other, each header's next link at the following record and the last's 0.
struct FileImage {
    Bytes bytes;
    std::vector<std::int32_t> positions;

    FileImage& Record(const PQDIFGuid& type, const Bytes& stored) {
        const std::int32_t at = std::int32_t(bytes.size());
        if (!positions.empty()) SetNextLink(positions.size() - 1, at);
        positions.push_back(at);
        Append(bytes, Header(type, 64, std::int32_t(stored.size()), 0));
        Append(bytes, stored);
        return *this;
    }
    void SetNextLink(std::size_t record, std::int32_t link) { PutI32(bytes, std::size_t(positions[record]) + 40, link); }
    void SetBodySize(std::size_t record, std::int32_t size) { PutI32(bytes, std::size_t(positions[record]) + 36, size); }
    void SetHeaderSize(std::size_t record, std::int32_t size) { PutI32(bytes, std::size_t(positions[record]) + 32, size); }
};

}  // namespace pqdif_bytes
