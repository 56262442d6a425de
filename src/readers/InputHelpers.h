// Small helpers the readers share: text lines from a FILE or from a block of text in memory,
// two tokenizers, month/day/year dates, little-endian binary values and the wildcard listing
// of the macro verb "loadfiles".
//
// Everything here takes outside input: no helper reads past its text, block or buffer, and no
// count read from a file makes memory grow beyond the data the file really holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- strings

// The number of characters before the NUL; 0 for a null text.
std::size_t StrLen(const char* text);
// Exactly n bytes: the text's first characters (up to its NUL, at most n), then NULs. The text
// is read no further than n bytes, so it need not be terminated when it is that long.
std::string CopyPaddedWithNul(const char* text, std::size_t n);
// The number of characters before the first one that is in the delimiter set, else the text's
// length; 0 for a null text; the text's length for a null set.
std::size_t SpanToDelimiter(const char* text, const char* delimiters);

// ---- lines

// A read cursor over a block of text that belongs to the caller: [begin, end), the text ending
// early at a NUL. Copy it to save a position and assign it back to return there.
struct MemoryLineSource {
    const char* begin = nullptr;
    const char* position = nullptr;
    const char* end = nullptr;

    MemoryLineSource() = default;
    MemoryLineSource(const char* data, std::size_t size)
        : begin(data), position(data), end(data ? data + size : nullptr) {}
};

// The next line of the block, without its CR or LF; runs of CR and LF (empty lines) are skipped,
// and a NUL inside the block also ends a line. False at the end of the block, at a NUL where a
// line would start, or with a null or broken source. With a null line the line is skipped.
// The block is never written.
bool NextMemoryLine(std::string* line, MemoryLineSource* source);
// One line of the file as it stands, newline included (an empty line is "\n"), however long.
// False at end of file with nothing read, or on a read error.
bool ReadFileLine(std::FILE* file, std::string* line);
// From the file when one is given (ReadFileLine), else from the memory source (NextMemoryLine);
// false with neither. The line is emptied when none is read; a null line skips it.
bool ReadTextLine(std::string* line, MemoryLineSource* source, std::FILE* file);
// Bytes from the stream's position to its end (the position is kept); -1 when it cannot tell.
long long BytesLeft(std::FILE* file);

// ---- tokenizers

// The comma fields of one line. The line is taken up to its first NUL and without the CR and LF
// that end it. A field runs to the next comma; a CR or LF inside it ends its text; its trailing
// blanks are removed, its leading blanks kept. Two adjacent commas give an empty field, a
// trailing comma no empty last field, a line without commas one field, an empty line none.
class CommaFieldTokenizer {
public:
    CommaFieldTokenizer() = default;
    explicit CommaFieldTokenizer(std::string_view text) { Start(text); }
    void Start(std::string_view text);
    std::optional<std::string> Next();
    void Reset() { Start({}); }

private:
    std::string text_;
    std::size_t position_ = 0;
};

// The standard tokenizer's rules on its own copy of the text (up to its first NUL): delimiters
// before a token are skipped, the token runs to the next delimiter; none when only delimiters
// or nothing are left. The set may change from call to call.
class DelimitedTokenizer {
public:
    DelimitedTokenizer() = default;
    explicit DelimitedTokenizer(std::string_view text) { Start(text); }
    void Start(std::string_view text);
    std::optional<std::string> Next(std::string_view delimiters);
    void Reset() { Start({}); }

private:
    std::string text_;
    std::size_t position_ = 0;
};

// The process-wide forms: a text starts a walk, a null text goes on with the last one. One walk
// of each kind at a time; readers that nest use the classes above.
std::optional<std::string> NextCommaField(const char* text);
std::optional<std::string> NextCommaField(std::string_view text);
void ResetNextCommaField();
std::optional<std::string> NextToken(const char* text, std::string_view delimiters);
std::optional<std::string> NextToken(std::string_view text, std::string_view delimiters);
void ResetNextToken();

// ---- dates

// "month/day/year" and "hour:minute:second" (either may be null) into *out, every other field 0.
// Each text counts to 31 characters; numbers are the leading ones of their tokens, a missing one
// is 0, fractions are dropped. A year below 38 is 20xx, and a year above 1899 is made relative to
// 1900, so 98, 1998 both give 98 and 05 gives 105. No range is enforced. Does not touch the
// process-wide NextToken walk.
void ParseDateTime(const char* date, const char* time, std::tm* out);
// ParseDateTime taken as local standard time (daylight saving off) into seconds since 1970;
// -1 for a time before 1970 or one that cannot be represented. Returns 0.
int DateTimeToTime(const char* date, const char* time, std::time_t* out);

// ---- little-endian binary values

// One value; 0 when the file ends first (*ok then false).
std::int32_t ReadInt32(std::FILE* file, bool* ok = nullptr);
double ReadDouble(std::FILE* file, bool* ok = nullptr);

// Fill the caller's buffer; the result is the number of whole values read. On a short read the
// rest of the buffer is left as it was, even the value that was read only in part.
std::size_t ReadInt32Array(std::FILE* file, std::span<std::int32_t> buffer);
std::size_t ReadDoubleArray(std::FILE* file, std::span<double> buffer);
// Four-byte values: floats, or int32 where the format keeps integers in a float array.
std::size_t ReadFloatArray(std::FILE* file, std::span<float> buffer);
std::size_t ReadFloatArray(std::FILE* file, std::span<std::int32_t> buffer);

// Up to n values (n straight from a file header: below 0 reads nothing). The vector holds the
// values read, so its size says how many there were; empty when not even one was read. Memory
// grows with the data read, never with n alone.
std::vector<std::int32_t> ReadInt32Array(std::FILE* file, std::int64_t n);
std::vector<double> ReadDoubleArray(std::FILE* file, std::int64_t n);
std::vector<float> ReadFloatArray(std::FILE* file, std::int64_t n);

// Reads n bytes and gives them as text, up to the first NUL among them. *ok is false when the
// file ended first (the text then holds what was read).
std::string ReadFixedString(std::FILE* file, std::int64_t n, bool* ok = nullptr);

// ---- file listing

// The regular files (or links to them) of one folder whose names match the pattern's last part:
// "*" any run of characters, "?" one character, any other character itself without regard to
// ASCII case; "*.*" is "*". The folder part is taken literally ("" the current folder). Names
// alone, without the folder, sorted without regard to case (then by bytes).
std::vector<std::string> ListFiles(const std::string& pattern);
std::size_t CountFiles(const std::string& pattern);
// The wildcard match that ListFiles uses.
bool WildcardMatch(std::string_view pattern, std::string_view name);
