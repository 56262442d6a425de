#pragma once

#include "pqdif/PQDIFGuid.h"
#include "pqdif/PQDIFVariant.h"

class CPQDIF_VariantHelper {
public:
    // An Int4Array of the GUID's 16 bytes in file order, each four read little-endian.
    static bool GuidToVariant(PQDIFVariant& out, const PQDIFGuid& guid);
};
