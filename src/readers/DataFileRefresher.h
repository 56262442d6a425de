// Stack Refresh from Disk's reread of one file: the factory makes a temporary reader of the file's
// type, which rewrites that file's items on the stack in place, and is deleted again.
#pragma once

#include "stack/StackFileRefresher.h"

class DataFileRefresher : public StackFileRefresher {
public:
    // A type no reader here reads is passed over without a word; a file that has gone or no longer
    // reads is said ("Error reading file %s.") and its items stay as they were.
    int RefreshFile(const std::string& path, std::uint32_t group, std::int32_t subType, Stack& stack,
                    std::set<StackObject*>& refreshed) override;
};
