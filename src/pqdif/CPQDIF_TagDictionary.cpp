/*
 * Answers name lookups from sorted copies of the static tables. A Get method asks its Find method
 * for a row; the Find method calls Build, which does its work once until Clear, and a binary
 * search then gives the row or null. The order used for sorting must be the one the search
 * compares by.
 */
#include "pqdif/CPQDIF_TagDictionary.h"

#include <algorithm>

#include "pqdif/PQDIFTagTables.h"

namespace {

const char kUnrecognized[] = "< Unrecognized >";

bool TagLess(const PQDIFTagRow& a, const PQDIFTagRow& b) { return a.tag < b.tag; }
bool GuidIdLess(const PQDIFGuidIdRow& a, const PQDIFGuidIdRow& b) { return a.value < b.value; }

}  // namespace

// constinit rejects a constructor that would have to run at start-up, so the object is usable
// before other static initializers run.
constinit CPQDIF_TagDictionary g_TagDictionary;

int GetPhysicalTypeSize(std::int64_t code) {
    // Indexed by the code; codes without a type take one byte.
    static constexpr std::uint8_t kSizes[70] = {
        1, 1, 2, 4, 1, 1, 1, 1, 1, 1,    // 0-9: BOOLEAN1, BOOLEAN2, BOOLEAN4
        1, 2, 1, 1, 1, 1, 1, 1, 1, 1,    // 10-19: CHAR1, CHAR2
        1, 2, 4, 1, 1, 1, 1, 1, 1, 1,    // 20-29: INTEGER1, 2, 4
        1, 2, 4, 1, 1, 1, 1, 1, 1, 1,    // 30-39: UNS_INTEGER1, 2, 4
        4, 8, 8, 16, 1, 1, 1, 1, 1, 1,   // 40-49: REAL4, REAL8, COMPLEX8, COMPLEX16
        12, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 50-59: TIMESTAMPPQDIF
        16, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 60-69: GUID
    };
    // Code 43 gives 16 and code 44 gives 1. The range test comes first, so a negative or large
    // code, such as 70, gives 1 without reading outside the table.
    return code >= 0 && code < 70 ? kSizes[code] : 1;
}

bool CompareIntIdRows(const PQDIFIntIdRow& a, const PQDIFIntIdRow& b) {
    if (a.tag != b.tag) return a.tag < b.tag;
    return a.value < b.value;
}

CPQDIF_TagDictionary::~CPQDIF_TagDictionary() { Clear(); }

void CPQDIF_TagDictionary::Build() const {
    if (built_) return;
    tags_.assign(kPQDIFTagRows, kPQDIFTagRows + kPQDIFTagRowCount);
    guidIds_.assign(kPQDIFGuidIdRows, kPQDIFGuidIdRows + kPQDIFGuidIdRowCount);
    intIds_.assign(kPQDIFIntIdRows, kPQDIFIntIdRows + kPQDIFIntIdRowCount);
    std::sort(tags_.begin(), tags_.end(), TagLess);
    std::sort(guidIds_.begin(), guidIds_.end(), GuidIdLess);
    std::sort(intIds_.begin(), intIds_.end(), CompareIntIdRows);
    // Set last: should a copy fail to allocate, the flag stays false and the next lookup starts
    // over, assign replacing what was there.
    built_ = true;
}

// Row pointers given out by the Find methods dangle after this; the names stay valid.
void CPQDIF_TagDictionary::Clear() {
    tags_ = {};
    guidIds_ = {};
    intIds_ = {};
    built_ = false;
}

const PQDIFTagRow* CPQDIF_TagDictionary::FindTag(const PQDIFGuid& tag) const {
    Build();
    auto it = std::lower_bound(tags_.begin(), tags_.end(), tag,
                               [](const PQDIFTagRow& row, const PQDIFGuid& key) { return row.tag < key; });
    // lower_bound gives the first row not below the key, so a missing tag lands on its successor
    // or on the end; hence both tests.
    return it != tags_.end() && it->tag == tag ? &*it : nullptr;
}

const PQDIFGuidIdRow* CPQDIF_TagDictionary::FindGuidId(const PQDIFGuid& value) const {
    Build();
    auto it = std::lower_bound(guidIds_.begin(), guidIds_.end(), value,
                               [](const PQDIFGuidIdRow& row, const PQDIFGuid& key) { return row.value < key; });
    return it != guidIds_.end() && it->value == value ? &*it : nullptr;
}

const PQDIFIntIdRow* CPQDIF_TagDictionary::FindIntId(const PQDIFGuid& tag, std::int32_t value) const {
    Build();
    // The null texts don't matter: CompareIntIdRows looks at tag and value alone.
    const PQDIFIntIdRow key{nullptr, nullptr, tag, value};
    auto it = std::lower_bound(intIds_.begin(), intIds_.end(), key, CompareIntIdRows);
    return it != intIds_.end() && it->tag == tag && it->value == value ? &*it : nullptr;
}

const char* CPQDIF_TagDictionary::GetTagName(const PQDIFGuid& tag) const {
    const PQDIFTagRow* row = FindTag(tag);
    return row ? row->name : kUnrecognized;
}

const char* CPQDIF_TagDictionary::GetGuidIdName(const PQDIFGuid& value) const {
    const PQDIFGuidIdRow* row = FindGuidId(value);
    return row ? row->name : kUnrecognized;
}

const char* CPQDIF_TagDictionary::GetIntIdName(const PQDIFGuid& tag, std::int32_t value) const {
    const PQDIFIntIdRow* row = FindIntId(tag, value);
    return row ? row->name : kUnrecognized;
}
