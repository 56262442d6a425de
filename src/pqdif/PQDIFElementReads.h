// Typed reads of one element of a collection for the record views: each tells an element that is
// not there from one that is there with another type, since the views treat the two differently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pqdif/PQDIFGuid.h"

class CPQDIF_E_Collection;
struct PQDIFTimeStamp;

enum class PQDIFRead {
    Absent,    // no element with the tag (or no collection)
    Mistyped,  // the first element with the tag is of another element or physical type
    Read,      // the output holds its value
};

// Scalars of UNS_INTEGER4, BOOLEAN4, REAL8, GUID and TIMESTAMPPQDIF.
PQDIFRead ReadUInt4(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, std::uint32_t& out);
PQDIFRead ReadBool4(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, bool& out);
PQDIFRead ReadReal8(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, double& out);
PQDIFRead ReadGuid(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, PQDIFGuid& out);
PQDIFRead ReadTimestamp(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, PQDIFTimeStamp& out);
// A CHAR1 or CHAR2 vector.
PQDIFRead ReadText(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, std::string& out);
// A REAL8 vector, copied whole.
PQDIFRead ReadReal8Vector(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, std::vector<double>& out);

// Children of a collection; 0 for none.
int ChildCount(const CPQDIF_E_Collection* collection);
// Child index of an array collection when it is a collection carrying the item's tag, else null.
CPQDIF_E_Collection* ArrayItem(const CPQDIF_E_Collection* array, int index, const PQDIFGuid& itemTag);

class CPQDIF_E_Scalar;

// A scalar of any integer or real type as a double; false for the others (booleans, texts,
// complex values, timestamps, GUIDs).
bool ScalarAsNumber(const CPQDIF_E_Scalar& scalar, double& out);
