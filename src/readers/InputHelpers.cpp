/*
 * Turns files and text in memory into lines, fields, dates, binary values and sorted file names.
 * The array readers share two templates: ReadValues fills memory that already exists, and
 * ReadValueVector grows a vector step by step around it, so the overloads near the end only choose
 * the type. Both tokenizers work on a private copy of their text plus a position, which lets the
 * caller's text go away between calls. The free NextCommaField and NextToken functions share one
 * process-wide tokenizer of each kind, so any call that passes a text drops the walk in progress.
 */
#include "readers/InputHelpers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileNames.h"
#include "platform/Numbers.h"

// The formats are little-endian and values are copied straight from the bytes.
static_assert(std::endian::native == std::endian::little, "the binary readers assume a little-endian machine");

namespace {

// The result is a view into the same bytes, so it lives no longer than the text passed in.
std::string_view UpToNul(std::string_view text) {
    std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Narrows by saturating: a parsed number too large for an int becomes the largest int instead of
// wrapping to an unrelated value.
int ClampToInt(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Reading in slices keeps a partly read value out of the caller's buffer and bounds what a
// count from a header can make us allocate.
constexpr std::size_t kSliceBytes = 64 * 1024;

// Copies raw bytes into T, so T must be trivially copyable and laid out in memory as it is in the
// file.
template <typename T>
std::size_t ReadValues(std::FILE* file, T* out, std::size_t n) {
    if (!file || !out) return 0;
    alignas(T) unsigned char slice[kSliceBytes];
    constexpr std::size_t perSlice = kSliceBytes / sizeof(T);
    std::size_t done = 0;
    while (done < n) {
        std::size_t want = std::min(n - done, perSlice);
        // An item size of 1 makes fread report bytes, which shows where a short read stopped. With
        // 10 bytes left and 4-byte values, got is 10 and whole is 2: 8 bytes are copied, and the 2
        // odd bytes are consumed from the stream but never reach the caller.
        std::size_t got = std::fread(slice, 1, want * sizeof(T), file);
        std::size_t whole = got / sizeof(T);
        std::memcpy(out + done, slice, whole * sizeof(T));
        done += whole;
        if (got < want * sizeof(T)) break;
    }
    return done;
}

template <typename T>
std::vector<T> ReadValueVector(std::FILE* file, std::int64_t n) {
    std::vector<T> values;
    if (!file || n <= 0) return values;
    const std::uint64_t total = std::uint64_t(n);
    constexpr std::size_t perSlice = kSliceBytes / sizeof(T);
    while (values.size() < total) {
        // Each step asks for at most as much as was already read (or one slice), so memory
        // stays within twice the data really there.
        std::uint64_t left = total - values.size();
        // For 4-byte values one slice holds 16384 of them, so a count of 1000000 is asked for as
        // 16384, 16384, 32768, 65536 and so on. A false count in a short file therefore stops
        // after the first step that comes back incomplete.
        std::size_t step = std::size_t(std::min<std::uint64_t>(left, std::max(values.size(), perSlice)));
        std::size_t old = values.size();
        values.resize(old + step);
        std::size_t got = ReadValues(file, values.data() + old, step);
        // Drops the zeros that the resize above added but the file did not fill, so the size is
        // the true count.
        values.resize(old + got);
        if (got < step) break;
    }
    values.shrink_to_fit();
    return values;
}

template <typename T>
T ReadScalar(std::FILE* file, bool* ok) {
    T value{};
    bool read = file && std::fread(&value, sizeof value, 1, file) == 1;
    // A short read may already have put some bytes into the value; this restores the promised 0.
    if (!read) value = T{};
    if (ok) *ok = read;
    return value;
}

// Lets unique_ptr close the directory on every way out of ListFiles.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = (unsigned char)FoldAscii(a[i]), y = (unsigned char)FoldAscii(b[i]);
        // The comparison is on unsigned bytes, so characters above 127 sort after ASCII whether or
        // not plain char is signed.
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names equal but for case still need a fixed order, because std::sort is not stable and
    // readdir promises no order. "Data.txt" comes before "data.txt", as 'D' is the smaller byte.
    return a < b;
}

}  // namespace

// ---- strings

std::size_t StrLen(const char* text) { return text ? std::strlen(text) : 0; }

std::string CopyPaddedWithNul(const char* text, std::size_t n) {
    std::string out(n, '\0');
    // strnlen stops at n, so neither the read nor the copy goes beyond n bytes, and the NULs
    // already in the string provide the padding.
    if (text) std::memcpy(out.data(), text, ::strnlen(text, n));
    return out;
}

std::size_t SpanToDelimiter(const char* text, const char* delimiters) {
    if (!text) return 0;
    if (!delimiters) return std::strlen(text);
    return std::strcspn(text, delimiters);
}

// ---- lines

bool NextMemoryLine(std::string* line, MemoryLineSource* source) {
    if (line) line->clear();
    if (!source || !source->begin || !source->position || !source->end) return false;
    const char* p = source->position;
    const char* end = source->end;
    // A position moved outside the block is refused here, before anything is read through it.
    if (p < source->begin || p >= end || *p == '\0') return false;
    while (p < end && IsLineBreak(*p)) ++p;  // empty lines
    if (p >= end || *p == '\0') return false;
    const char* stop = p;
    while (stop < end && !IsLineBreak(*stop) && *stop != '\0') ++stop;
    if (line) line->assign(p, std::size_t(stop - p));
    // Steps over one character only. For "ab\r\ncd" the position is left on the LF, and the next
    // call skips it as if it were an empty line.
    source->position = stop < end ? stop + 1 : end;
    return true;
}

bool ReadFileLine(std::FILE* file, std::string* line) {
    if (line) line->clear();
    if (!file) return false;
    bool any = false;
    ::flockfile(file);
    // The result must stay an int until it is compared with EOF; as a char, the byte 0xFF could
    // look like the end of the file. The unlocked read is allowed because the stream is locked
    // around the whole loop, which also keeps a line in one piece when threads share the file.
    for (int c; (c = ::getc_unlocked(file)) != EOF;) {
        any = true;
        if (line) line->push_back(char(c));
        if (c == '\n') break;
    }
    // The error flag is sticky: one set by an earlier read and not cleared makes this line fail
    // too, even if its characters arrived.
    const bool failed = std::ferror(file) != 0;
    ::funlockfile(file);
    if (failed || !any) {
        if (line) line->clear();
        return false;
    }
    return true;
}

bool ReadTextLine(std::string* line, MemoryLineSource* source, std::FILE* file) {
    if (file) return ReadFileLine(file, line);
    if (source) return NextMemoryLine(line, source);
    if (line) line->clear();
    return false;
}

long long BytesLeft(std::FILE* file) {
    if (!file) return -1;
    const off_t here = ::ftello(file);
    if (here < 0) return -1;
    long long end = -1;
    struct stat st {};
    const int fd = ::fileno(file);
    // A regular file gives its size without moving the stream. Anything else has to be measured by
    // seeking to the end and back, and if the way back fails the result is -1, since the position
    // is then lost.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        end = static_cast<long long>(st.st_size);
    } else if (::fseeko(file, 0, SEEK_END) == 0) {
        end = static_cast<long long>(::ftello(file));
        if (::fseeko(file, here, SEEK_SET) != 0) return -1;
    }
    // A position beyond the end, such as 100 in a file of 80 bytes, gives -1 and not a negative
    // difference.
    return end >= here ? end - here : -1;
}

// ---- tokenizers

void CommaFieldTokenizer::Start(std::string_view text) {
    text = UpToNul(text);
    while (!text.empty() && IsLineBreak(text.back())) text.remove_suffix(1);
    text_.assign(text);
    position_ = 0;
}

// "a, b ,,c," gives "a", " b", "" and "c". The last comma moves the position to the end of the
// text, so the next call returns nothing instead of one more empty field.
std::optional<std::string> CommaFieldTokenizer::Next() {
    if (position_ >= text_.size()) return std::nullopt;
    std::string_view rest = std::string_view(text_).substr(position_);
    std::size_t comma = rest.find(',');
    // Without a comma find gives npos, and substr then takes the whole rest.
    std::string_view field = rest.substr(0, comma);
    position_ = comma == std::string_view::npos ? text_.size() : position_ + comma + 1;
    std::size_t cut = field.find_first_of("\r\n");
    if (cut != std::string_view::npos) field = field.substr(0, cut);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return std::string(field);
}

void DelimitedTokenizer::Start(std::string_view text) {
    text_.assign(UpToNul(text));
    position_ = 0;
}

std::optional<std::string> DelimitedTokenizer::Next(std::string_view delimiters) {
    std::size_t first = text_.find_first_not_of(delimiters, position_);
    if (first == std::string::npos) {
        position_ = text_.size();
        return std::nullopt;
    }
    std::size_t stop = text_.find_first_of(delimiters, first);
    if (stop == std::string::npos) stop = text_.size();
    // The delimiter that ended the token is consumed now, so a later call with another set does
    // not see it: "a=b;c" read with "=" and then ";" gives "a" and "b". The min keeps the position
    // inside the text when the token was the last one.
    position_ = std::min(stop + 1, text_.size());
    return text_.substr(first, stop - first);
}

namespace {
CommaFieldTokenizer g_commaFields;
DelimitedTokenizer g_tokens;
}  // namespace

std::optional<std::string> NextCommaField(const char* text) {
    if (text) g_commaFields.Start(text);
    return g_commaFields.Next();
}

// Unlike the pointer form, a view cannot say "go on": even an empty one starts a new walk.
std::optional<std::string> NextCommaField(std::string_view text) {
    g_commaFields.Start(text);
    return g_commaFields.Next();
}

void ResetNextCommaField() { g_commaFields.Reset(); }

std::optional<std::string> NextToken(const char* text, std::string_view delimiters) {
    if (text) g_tokens.Start(text);
    return g_tokens.Next(delimiters);
}

std::optional<std::string> NextToken(std::string_view text, std::string_view delimiters) {
    g_tokens.Start(text);
    return g_tokens.Next(delimiters);
}

void ResetNextToken() { g_tokens.Reset(); }

// ---- dates

namespace {

constexpr std::size_t kDateTextChars = 31;

// The first three numbers of the text split at the delimiter; missing ones are 0.
void ThreeNumbers(const char* text, std::string_view delimiter, std::int64_t out[3]) {
    // strnlen keeps the view within the text's NUL and the limit, and the local tokenizer leaves
    // g_tokens untouched.
    DelimitedTokenizer tokens(std::string_view(text, ::strnlen(text, kDateTextChars)));
    for (int i = 0; i < 3; ++i) {
        std::optional<std::string> token = tokens.Next(delimiter);
        out[i] = token ? ParseLeadingLong(*token) : 0;
    }
}

}  // namespace

void ParseDateTime(const char* date, const char* time, std::tm* out) {
    if (!out) return;
    *out = std::tm{};
    if (date) {
        std::int64_t mdy[3];
        ThreeNumbers(date, "/", mdy);
        std::int64_t year = mdy[2];
        // The order of the two steps matters: 37 becomes 2037 and then 137, while 38 passes both
        // tests unchanged and means 1938.
        if (year < 38) year += 2000;
        if (year > 1899) year -= 1900;
        out->tm_mday = ClampToInt(mdy[1]);
        // tm counts months from 0, so "12/31/98" is stored as month 11, day 31, year 98. A missing
        // month gives -1.
        out->tm_mon = ClampToInt(mdy[0] - 1);
        out->tm_year = ClampToInt(year);
    }
    if (time) {
        std::int64_t hms[3];
        ThreeNumbers(time, ":", hms);
        out->tm_hour = ClampToInt(hms[0]);
        out->tm_min = ClampToInt(hms[1]);
        out->tm_sec = ClampToInt(hms[2]);
    }
}

int DateTimeToTime(const char* date, const char* time, std::time_t* out) {
    std::tm parts{};
    ParseDateTime(date, time, &parts);
    parts.tm_isdst = 0;
    // mktime brings fields that are out of range into range, so "2/30/99" is taken as March 2. A
    // null date leaves day 0 of January 1900, which ends up as -1 below.
    std::time_t t = std::mktime(&parts);
    if (t < 0) t = -1;  // as the runtime the files come from: nothing before 1970
    if (out) *out = t;
    return 0;
}

// ---- binary values

std::int32_t ReadInt32(std::FILE* file, bool* ok) { return ReadScalar<std::int32_t>(file, ok); }
double ReadDouble(std::FILE* file, bool* ok) { return ReadScalar<double>(file, ok); }

std::size_t ReadInt32Array(std::FILE* file, std::span<std::int32_t> buffer) {
    return ReadValues(file, buffer.data(), buffer.size());
}
std::size_t ReadDoubleArray(std::FILE* file, std::span<double> buffer) {
    return ReadValues(file, buffer.data(), buffer.size());
}
std::size_t ReadFloatArray(std::FILE* file, std::span<float> buffer) {
    return ReadValues(file, buffer.data(), buffer.size());
}
// The four bytes are taken as an integer bit for bit; nothing is converted from float.
std::size_t ReadFloatArray(std::FILE* file, std::span<std::int32_t> buffer) {
    return ReadValues(file, buffer.data(), buffer.size());
}

std::vector<std::int32_t> ReadInt32Array(std::FILE* file, std::int64_t n) {
    return ReadValueVector<std::int32_t>(file, n);
}
std::vector<double> ReadDoubleArray(std::FILE* file, std::int64_t n) { return ReadValueVector<double>(file, n); }
std::vector<float> ReadFloatArray(std::FILE* file, std::int64_t n) { return ReadValueVector<float>(file, n); }

std::string ReadFixedString(std::FILE* file, std::int64_t n, bool* ok) {
    std::vector<char> bytes = ReadValueVector<char>(file, n);
    // The size is compared before the text is cut at its NUL, so padding counts as read. n = 0
    // succeeds with an empty string, a negative n fails, and testing the sign first keeps the cast
    // exact.
    if (ok) *ok = file && n >= 0 && bytes.size() == std::uint64_t(n);
    return std::string(UpToNul(std::string_view(bytes.data(), bytes.size())));
}

// ---- file listing

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // Applies only when it is the whole pattern, so that names without a dot match as well.
    if (pattern == "*.*") pattern = "*";
    // Greedy match that goes back only to the last star: linear in practice, never exponential.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and lets it match nothing at first; resume is where the name goes
            // on after it.
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts behind
            // it. For "*.txt" and "a.b.txt" the first dot matches but 'b' is not 't', so the star
            // grows until it covers "a.b" and the rest fits.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Whatever is left besides stars still needs a character: "ab?" does not match "ab".
    return p == pattern.size();
}

std::vector<std::string> ListFiles(const std::string& pattern) {
    std::vector<std::string> names;
    const std::string folder = FolderOf(pattern);
    // Cuts by length, which relies on FolderOf returning a leading part of the pattern, unchanged.
    const std::string namePattern = pattern.substr(folder.size());
    if (namePattern.empty()) return names;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    // A folder that cannot be opened gives the same empty list as one without matches.
    if (!dir) return names;
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !WildcardMatch(namePattern, name)) continue;
        struct stat st {};
        // The lookup is relative to the open directory, so no path has to be joined. Flag 0
        // follows links: a link to a regular file is listed, a dangling one fails and is skipped.
        if (::fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        names.emplace_back(name);
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

std::size_t CountFiles(const std::string& pattern) { return ListFiles(pattern).size(); }
