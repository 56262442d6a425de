// Names for the tags and identifiers of a PQDIF file, and the byte size of each physical type.
// One process-wide dictionary, g_TagDictionary, read-only once built; it builds its tables on
// the first lookup, so a lookup from any static initializer sees them whole.
#pragma once

#include <cstdint>
#include <vector>

#include "pqdif/PQDIFGuid.h"

// Physical type codes of values in a file.
inline constexpr std::uint32_t ID_PHYS_TYPE_BOOLEAN1 = 1;
inline constexpr std::uint32_t ID_PHYS_TYPE_BOOLEAN2 = 2;
inline constexpr std::uint32_t ID_PHYS_TYPE_BOOLEAN4 = 3;
inline constexpr std::uint32_t ID_PHYS_TYPE_CHAR1 = 10;
inline constexpr std::uint32_t ID_PHYS_TYPE_CHAR2 = 11;
inline constexpr std::uint32_t ID_PHYS_TYPE_INTEGER1 = 20;
inline constexpr std::uint32_t ID_PHYS_TYPE_INTEGER2 = 21;
inline constexpr std::uint32_t ID_PHYS_TYPE_INTEGER4 = 22;
inline constexpr std::uint32_t ID_PHYS_TYPE_UNS_INTEGER1 = 30;
inline constexpr std::uint32_t ID_PHYS_TYPE_UNS_INTEGER2 = 31;
inline constexpr std::uint32_t ID_PHYS_TYPE_UNS_INTEGER4 = 32;
inline constexpr std::uint32_t ID_PHYS_TYPE_REAL4 = 40;
inline constexpr std::uint32_t ID_PHYS_TYPE_REAL8 = 41;
inline constexpr std::uint32_t ID_PHYS_TYPE_COMPLEX8 = 42;
inline constexpr std::uint32_t ID_PHYS_TYPE_COMPLEX16 = 43;
inline constexpr std::uint32_t ID_PHYS_TYPE_TIMESTAMPPQDIF = 50;
inline constexpr std::uint32_t ID_PHYS_TYPE_GUID = 60;

// Byte size of one value of a physical type; 1 for every code not listed above.
int GetPhysicalTypeSize(std::int64_t code);

// Rows point at texts that live as long as the program; descriptions are empty.
struct PQDIFTagRow {
    const char* name;
    const char* description;
    PQDIFGuid tag;
};

struct PQDIFGuidIdRow {
    const char* name;
    const char* description;
    PQDIFGuid tag;  // the identifier's group
    PQDIFGuid value;
};

struct PQDIFIntIdRow {
    const char* name;
    const char* description;
    PQDIFGuid tag;  // the identifier's group
    std::int32_t value;
};

// The integer identifiers' order: group tag bytes, then the value as signed.
bool CompareIntIdRows(const PQDIFIntIdRow& a, const PQDIFIntIdRow& b);

class CPQDIF_TagDictionary {
public:
    constexpr CPQDIF_TagDictionary() = default;
    ~CPQDIF_TagDictionary();
    CPQDIF_TagDictionary(const CPQDIF_TagDictionary&) = delete;
    CPQDIF_TagDictionary& operator=(const CPQDIF_TagDictionary&) = delete;

    // A name, or "< Unrecognized >" (one shared text) when the key has no row.
    const char* GetTagName(const PQDIFGuid& tag) const;
    // By the value GUID alone: values are unique across the groups.
    const char* GetGuidIdName(const PQDIFGuid& value) const;
    const char* GetIntIdName(const PQDIFGuid& tag, std::int32_t value) const;

    const PQDIFTagRow* FindTag(const PQDIFGuid& tag) const;
    const PQDIFGuidIdRow* FindGuidId(const PQDIFGuid& value) const;
    const PQDIFIntIdRow* FindIntId(const PQDIFGuid& tag, std::int32_t value) const;

    // Releases the tables; a later lookup builds them again.
    void Clear();

private:
    void Build() const;

    // Built once on the user-interface thread, then only read.
    mutable bool built_ = false;
    mutable std::vector<PQDIFTagRow> tags_;
    mutable std::vector<PQDIFGuidIdRow> guidIds_;
    mutable std::vector<PQDIFIntIdRow> intIds_;
};

extern CPQDIF_TagDictionary g_TagDictionary;
