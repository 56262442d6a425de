/*
 * Converts raw values of any physical type to a variant or a double, and passes changes on to the
 * owning record. The two static switches do the decoding; the member overloads only supply the
 * element's own type code. Both read little-endian bytes through LoadLE and rely on the caller for
 * enough of them. The switches differ on purpose-built cases: the variant form keeps complex
 * values and GUIDs, while the double form has no number for them.
 */
#include "pqdif/CPQDIF_Element.h"

#include "platform/Numbers.h"
#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/CPQDIF_VariantHelper.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFTimeStamp.h"

void CPQDIF_Element::SetPhysicalType(std::uint32_t code) {
    physicalType_ = code;
    MarkModified();
}

void CPQDIF_Element::MarkModified() {
    // An element without an owner, such as one not yet placed in a record, changes silently.
    if (owner_) owner_->SetModified(true);
}

int CPQDIF_Element::GetValueSize() const { return GetPhysicalTypeSize(physicalType_); }

bool CPQDIF_Element::ValueToVariant(const std::uint8_t* value, PQDIFVariant& out) const {
    return ValueToVariant(physicalType_, value, out);
}

bool CPQDIF_Element::ValueToDouble(const std::uint8_t* value, double& out) const {
    return ValueToDouble(physicalType_, value, out);
}

namespace {

double TimestampDays(const std::uint8_t* value) {
    const PQDIFTimeStamp t = PQDIFTimeStamp::FromBytes(value);
    // Whole days plus the fraction of a day: day 2 with 43200 seconds gives 2.5.
    return double(t.day) + t.seconds / 86400.0;
}

}  // namespace

bool CPQDIF_Element::ValueToVariant(std::uint32_t type, const std::uint8_t* value, PQDIFVariant& out) {
    // Cleared first, so an unknown type leaves an empty variant behind its false result.
    out.Clear();
    switch (type) {
    case ID_PHYS_TYPE_BOOLEAN1:
        out.type = PQDIFVariantType::Bool;
        out.boolValue = LoadLE<std::int8_t>(value);
        return true;
    case ID_PHYS_TYPE_BOOLEAN2:
        out.type = PQDIFVariantType::Bool;
        out.boolValue = LoadLE<std::int16_t>(value);
        return true;
    case ID_PHYS_TYPE_BOOLEAN4:
        out.type = PQDIFVariantType::Bool;
        // Only the low 16 bits are kept, read as signed: FFFFFFFF becomes -1, and 1 stays 1.
        out.boolValue = std::int16_t(LoadLE<std::uint32_t>(value) & 0xFFFF);
        return true;
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_INTEGER1:
    case ID_PHYS_TYPE_UNS_INTEGER1:
        out.type = PQDIFVariantType::I1;
        // Signed and unsigned bytes share one signed field with the bits unchanged, so an
        // UNS_INTEGER1 of 255 arrives as -1. The 2-byte and 4-byte cases work alike; ValueToDouble
        // is the one that keeps unsigned values positive.
        out.i1 = LoadLE<std::int8_t>(value);
        return true;
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_UNS_INTEGER2:
        out.type = PQDIFVariantType::I2;
        out.i2 = LoadLE<std::int16_t>(value);
        return true;
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_UNS_INTEGER4:
        out.type = PQDIFVariantType::I4;
        out.i4 = LoadLE<std::int32_t>(value);
        return true;
    case ID_PHYS_TYPE_REAL4:
        out.type = PQDIFVariantType::R4;
        out.r4 = LoadLE<float>(value);
        return true;
    case ID_PHYS_TYPE_REAL8:
        out.type = PQDIFVariantType::R8;
        out.r8 = LoadLE<double>(value);
        return true;
    case ID_PHYS_TYPE_COMPLEX8:
        out.type = PQDIFVariantType::Text;
        // The two floats become one text separated by a space: 1.5 and -2 give "1.5 -2". The
        // second float starts 4 bytes in.
        out.text = StrPrintf("%.8g %.8g", double(LoadLE<float>(value)), double(LoadLE<float>(value + 4)));
        return true;
    case ID_PHYS_TYPE_COMPLEX16:
        out.type = PQDIFVariantType::Text;
        out.text = StrPrintf("%.16g %.16g", LoadLE<double>(value), LoadLE<double>(value + 8));
        return true;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF:
        out.type = PQDIFVariantType::Date;
        out.days = TimestampDays(value);
        return true;
    case ID_PHYS_TYPE_GUID:
        return CPQDIF_VariantHelper::GuidToVariant(out, PQDIFGuid::FromBytes(value));
    default:
        return false;
    }
}

bool CPQDIF_Element::ValueToDouble(std::uint32_t type, const std::uint8_t* value, double& out) {
    // Set before the switch, so the output is defined on every path, including the false one.
    out = 0.0;
    switch (type) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_INTEGER1: out = LoadLE<std::int8_t>(value); return true;
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2: out = LoadLE<std::int16_t>(value); return true;
    // BOOLEAN4 is read as a signed number here, so FFFFFFFF gives -1.0 rather than 1.0.
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4: out = LoadLE<std::int32_t>(value); return true;
    case ID_PHYS_TYPE_UNS_INTEGER1: out = LoadLE<std::uint8_t>(value); return true;
    case ID_PHYS_TYPE_UNS_INTEGER2: out = LoadLE<std::uint16_t>(value); return true;
    case ID_PHYS_TYPE_UNS_INTEGER4: out = LoadLE<std::uint32_t>(value); return true;
    case ID_PHYS_TYPE_REAL4: out = LoadLE<float>(value); return true;
    case ID_PHYS_TYPE_REAL8: out = LoadLE<double>(value); return true;
    case ID_PHYS_TYPE_TIMESTAMPPQDIF: out = TimestampDays(value); return true;
    case ID_PHYS_TYPE_COMPLEX8:
    case ID_PHYS_TYPE_COMPLEX16:
    // These succeed with the 0.0 set above; only a type code without a case fails.
    case ID_PHYS_TYPE_GUID: return true;
    default: return false;
    }
}
