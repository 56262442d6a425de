/*
 * Packs a GUID into a variant.
 */
#include "pqdif/CPQDIF_VariantHelper.h"

#include "pqdif/PQDIFBytes.h"

bool CPQDIF_VariantHelper::GuidToVariant(PQDIFVariant& out, const PQDIFGuid& guid) {
    out.Clear();
    out.type = PQDIFVariantType::Int4Array;
    // Bytes 0 to 3 fill element 0, bytes 12 to 15 element 3.
    for (int i = 0; i < 4; ++i) out.int4Array[i] = LoadLE<std::int32_t>(guid.bytes.data() + 4 * i);
    return true;
}
