// The output variables of a PL4 plot file, as both PL4 readers list and load them: a variable is
// named by its node or by its pair of nodes, and its class says which list it goes to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/AtomTable.h"
#include "stack/AxisDescriptor.h"

enum : std::uint32_t {
    PL4_NO_CLASS = 0,      // in no list
    PL4_NODE_VOLTAGE = 1,  // list 1011
    PL4_BRANCH = 2,        // list 1012
    PL4_OTHER = 3,         // list 1013
};

struct Pl4Variable {
    std::string name;               // a node name alone, or "(name1)(name2)" (MakePairName)
    std::uint32_t sequence = 0;     // its place in the table, and of its value in a data record
    std::uint32_t outputClass = PL4_NO_CLASS;
};

// One chosen list row. The dialog that made it releases the atoms.
struct Pl4Selection {
    ATOM name1 = 0;
    ATOM name2 = 0;  // 0 for none
    std::uint16_t outputClass = 0;  // the list's id less 1010
    std::uint16_t kind = static_cast<std::uint16_t>(KIND_WAVE);
};

// "(" name1 ")(" name2 ")", or name1 alone when name2 is empty.
std::string MakePairName(std::string_view name1, std::string_view name2);
// The two node names back from a variable's name, as MakePairName built it: a name of the form
// "(...)(...)" gives both, any other name is the first alone.
void SplitPairName(std::string_view name, std::string& first, std::string& second);
void SwapNames(std::string& a, std::string& b);
// A node name from a fixed-width table entry: its first 6 characters, cut at a NUL.
std::string NodeName(std::string_view entry);
