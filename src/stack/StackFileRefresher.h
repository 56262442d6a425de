// Stack Refresh from Disk reaches the readers, which live above the stack, through this: the
// stack finds the files its items came from, and a refresher rereads each file's items.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

class Stack;
class StackObject;

class StackFileRefresher {
public:
    virtual ~StackFileRefresher() = default;
    // Rereads in place the stack's items that came from the file at path, with a reader of the
    // type (group, sub-type) RefreshFilterForExtension gave, and puts each into the set. Returns
    // how many were reread; a file that cannot be read changes nothing.
    virtual int RefreshFile(const std::string& path, std::uint32_t group, std::int32_t subType, Stack& stack,
                            std::set<StackObject*>& refreshed) = 0;
};

// Whether files of the extension (with its dot, letter case ignored) can be refreshed: non-zero,
// with the reader type the factory expects; else 0, with both 0.
int RefreshFilterForExtension(std::string_view extension, std::uint32_t* group, std::int32_t* subType);
