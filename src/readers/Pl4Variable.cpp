/*
 * Joins two node names into one variable name, takes such a name apart again, and cuts node names
 * out of fixed-width table entries.
 */
#include "readers/Pl4Variable.h"

#include <utility>

std::string MakePairName(std::string_view name1, std::string_view name2) {
    if (name2.empty()) return std::string(name1);
    std::string pair;
    pair.reserve(name1.size() + name2.size() + 4);
    pair.append("(").append(name1).append(")(").append(name2).append(")");
    return pair;
}

void SplitPairName(std::string_view name, std::string& first, std::string& second) {
    const std::size_t middle = name.find(")(");
    if (name.size() >= 4 && name.front() == '(' && name.back() == ')' && middle != std::string_view::npos &&
        middle + 2 < name.size()) {
        // For "(A)(BC)" the size is 7 and middle is 2: first takes 1 character from index 1, "A",
        // and second takes 7 - 2 - 3 = 2 from index 4, "BC".
        first.assign(name.substr(1, middle - 1));
        second.assign(name.substr(middle + 2, name.size() - middle - 3));
        // An empty second name would have given the first alone: it is one name after all.
        if (!second.empty()) return;
    }
    first.assign(name);
    second.clear();
}

void SwapNames(std::string& a, std::string& b) { std::swap(a, b); }

std::string NodeName(std::string_view entry) {
    entry = entry.substr(0, 6);
    return std::string(entry.substr(0, entry.find('\0')));
}
