// An independent reading of the PQDIF files KELM writes, from IEEE 1159.3's physical layout: its
// own header, entry and zlib code and the tag GUIDs of the dictionary's data file, nothing of
// KELM's PQDIF reader. It checks the layout (records in order and linked, body sizes, checksums,
// blocks in bounds, 4-aligned and laid one after the other, entry types) and the elements each of
// the four records must carry, and gives the trees for tests to look into.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pqdif_walk {

using GuidBytes = std::array<std::uint8_t, 16>;

struct Element {
    std::string tag;  // the dictionary's name, else the GUID's text
    int elementType = 0;  // 1 collection, 2 scalar, 3 vector
    int physicalType = 0;
    bool embedded = false;
    std::uint32_t count = 0;          // of a vector
    std::vector<std::uint8_t> value;  // a scalar's value, a vector's values
    std::vector<Element> children;

    // The first child of the tag; null when there is none.
    const Element* Child(const std::string& name) const;
    std::uint32_t UInt4() const;
    double Real8() const;
    GuidBytes Guid() const;
    std::uint32_t Day() const;  // of a timestamp
    double Seconds() const;
    std::string Text() const;  // a CHAR1 vector without its NUL
    std::vector<double> Reals() const;
    std::vector<std::uint32_t> UInts() const;
};

struct Record {
    std::string type;  // the record type's tag name
    std::uint32_t position = 0;
    std::uint32_t bodySize = 0;
    std::uint32_t nextLink = 0;
    std::uint32_t checksum = 0;
    Element root;
};

struct Walk {
    std::vector<Record> records;
    std::vector<std::string> faults;  // empty when the file is as it must be
    std::string Faults() const;
    // The record of the type; null when there is none.
    const Record* Find(const std::string& type) const;
};

// Reads and checks the file.
Walk WalkPQDIFFile(const std::string& path);
Walk WalkPQDIFBytes(const std::vector<std::uint8_t>& file);

// Inflates exactly `size` stored bytes as one zlib stream, its header and Adler-32 checked; false
// when the stream is broken, ends early or leaves bytes over.
bool Inflate(const std::uint8_t* data, std::uint32_t size, std::vector<std::uint8_t>& out);

// The GUID of a dictionary name (a tag or an identifier); all zero when it has none.
GuidBytes DictionaryGuid(const std::string& name);

}  // namespace pqdif_walk
