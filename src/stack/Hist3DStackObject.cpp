/*
 * Marks an item as a three-vector histogram, leaving its data untouched.
 */
#include "stack/Hist3DStackObject.h"

void Hist3DStackObject::Init() {
    kind = KIND_HST3;
    vectorCount = 3;
}
