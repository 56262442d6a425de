// The dictionary's rows as generated from pqdif-identifiers.tsv, unsorted.
#pragma once

#include <cstddef>

#include "pqdif/CPQDIF_TagDictionary.h"

extern const PQDIFTagRow kPQDIFTagRows[];
extern const std::size_t kPQDIFTagRowCount;
extern const PQDIFGuidIdRow kPQDIFGuidIdRows[];
extern const std::size_t kPQDIFGuidIdRowCount;
extern const PQDIFIntIdRow kPQDIFIntIdRows[];
extern const std::size_t kPQDIFIntIdRowCount;
