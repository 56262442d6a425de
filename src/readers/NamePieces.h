// Names whose file form joins two node names: the first two pieces between delimiters.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Runs of delimiters count as one and leading ones are passed by; a piece that is not there is
// "", and pieces after the second are dropped.
inline void SplitNamePieces(std::string_view text, std::string_view delimiters, std::string& first,
                            std::string& second) {
    first.clear();
    second.clear();
    std::string* pieces[] = {&first, &second};
    std::size_t at = 0;
    for (std::string* piece : pieces) {
        at = text.find_first_not_of(delimiters, at);
        if (at == std::string_view::npos) return;
        const std::size_t end = std::min(text.find_first_of(delimiters, at), text.size());
        piece->assign(text.substr(at, end - at));
        at = end;
    }
}
