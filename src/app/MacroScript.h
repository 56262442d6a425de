// Macro files (".km"): text read in pieces of at most 63 characters, each piece a line of its own
// whose first token is a verb: "open" path, "load" names, "loadfiles" pattern
// names, "quickgraph" all layout. Tokens end at blanks, commas, TABs, CRs and LFs (the
// arguments of "quickgraph" also at parentheses); the names are the rest of the line after
// the one character that ended the token before it. Any other first token, and an empty line, is
// nothing. The main frame carries the lines out (CMainFrame::RunScriptFile).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct MacroLine {
    enum class Verb { None, Open, Load, LoadFiles, QuickGraph };
    static constexpr std::size_t kPieceChars = 63;

    Verb verb = Verb::None;
    std::string path;  // open: the file; loadfiles: the pattern
    std::string names;  // load, loadfiles: what to load, as LoadNamed takes it
    std::uint32_t layout = 0;   // quickgraph: 0 to 4
};

// The next piece of the file as a text-mode read gives it: up to and with the next LF, at most 63
// characters, a CR before an LF dropped first. False at the end of the file.
bool ReadMacroPiece(std::FILE* file, std::string& piece);

// What a piece asks for; Verb::None when its verb is unknown or an argument it needs is missing.
MacroLine ParseMacroLine(std::string_view piece);
