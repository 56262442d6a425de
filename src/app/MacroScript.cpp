/*
 * Cuts a macro file into pieces and turns each into a MacroLine for the caller to carry out.
 * ReadMacroPiece is called until it returns false, and each piece goes to ParseMacroLine, which
 * draws its tokens in order from one tokenizer. A verb is set only once the arguments it requires
 * are found, so any verb but None comes with its fields filled.
 */
#include "app/MacroScript.h"

#include "platform/AtomTable.h"
#include "platform/Numbers.h"
#include "readers/InputHelpers.h"

namespace {

constexpr std::string_view kTokenDelimiters = " ,\t\r\n";
constexpr std::string_view kGraphDelimiters = " ,\t\r\n()";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::uint32_t kLastLayout = 4;

}  // namespace

bool ReadMacroPiece(std::FILE* file, std::string& piece) {
    piece.clear();
    // A line of 100 characters and its LF comes as pieces of 63 and 38; the second is parsed
    // afresh, its first token taken as a verb.
    while (piece.size() < MacroLine::kPieceChars) {
        int c = std::getc(file);
        if (c == EOF) break;
        if (c == '\r') {
            // CR LF counts as one of the 63 characters. A CR before anything else stays, and the
            // byte read ahead is put back.
            const int next = std::getc(file);
            if (next == '\n') c = '\n';
            else if (next != EOF) std::ungetc(next, file);
        }
        piece += static_cast<char>(c);
        if (c == '\n') break;
    }
    // A blank line gives a piece holding its LF, so it does not end the reading.
    return !piece.empty();
}

MacroLine ParseMacroLine(std::string_view piece) {
    MacroLine line;
    DelimitedTokenizer tokens(piece);
    const std::optional<std::string> verb = tokens.Next(kTokenDelimiters);
    if (!verb) return line;
    if (AtomTextEquals(*verb, "open")) {
        if (std::optional<std::string> path = tokens.Next(kTokenDelimiters)) {
            line.verb = MacroLine::Verb::Open;
            line.path = std::move(*path);
        }
    } else if (AtomTextEquals(*verb, "load")) {
        // Only a line end stops this token, so "load v1, v2" keeps "v1, v2" whole.
        if (std::optional<std::string> names = tokens.Next(kLineEnd)) {
            line.verb = MacroLine::Verb::Load;
            line.names = std::move(*names);
        }
    } else if (AtomTextEquals(*verb, "loadfiles")) {
        std::optional<std::string> pattern = tokens.Next(kTokenDelimiters);
        std::optional<std::string> names = pattern ? tokens.Next(kLineEnd) : std::nullopt;
        // Both are needed: without names there is nothing to load from the files.
        if (pattern && names) {
            line.verb = MacroLine::Verb::LoadFiles;
            line.path = std::move(*pattern);
            line.names = std::move(*names);
        }
    } else if (AtomTextEquals(*verb, "quickgraph")) {
        const std::optional<std::string> all = tokens.Next(kGraphDelimiters);
        if (all && AtomTextEquals(*all, "all")) {
            line.verb = MacroLine::Verb::QuickGraph;
            const std::optional<std::string> layout = tokens.Next(kGraphDelimiters);
            // "quickgraph all 4" gives 4; 5, -1 or no layout gives 0.
            const std::int32_t n = layout ? ParseLeadingLong(*layout) : 0;
            // A layout no graph has is the first one, as text that is no number.
            line.layout = n >= 0 && std::uint32_t(n) <= kLastLayout ? std::uint32_t(n) : 0;
        }
    }
    return line;
}
