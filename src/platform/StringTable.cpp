/*
 * Looks up string ids in the resource table and turns null into an empty string.
 */
#include "platform/StringTable.h"

#include "res/ResourceTables.h"

std::string LoadString(int id) {
    const char* text = res::FindString(id);
    return text ? std::string(text) : std::string();
}

bool HasString(int id) {
    const char* text = res::FindString(id);
    return text && *text;
}
