/*
 * Edits INI text line by line and works out where the program's settings, data and resources lie.
 * Reading, writing and deleting share one path: the whole file is read, SplitLines cuts it into
 * lines, and Locate finds the section and key through Parse. A write or delete then changes that
 * list in place, joins it and replaces the file, so untouched lines come back unchanged. Nothing
 * is cached between calls, so each one sees the file as it stands on disk.
 */
#include "platform/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomTable.h"  // AtomTextEquals: ASCII case folding
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/ReplacementFile.h"

namespace {

// ---- file access

enum class ReadStatus { Ok, Missing, Failed };

// Missing and Failed are kept apart because a writer may start a missing file from nothing but
// must not replace one it could not read. ENOTDIR counts as missing: a parent in the path is no
// folder. After a failed read, out may hold the bytes read so far.
ReadStatus ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st {};
    // Opening a folder for reading succeeds on Linux, so it has to be turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return ReadStatus::Failed;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

// Replaces the file by the text: a temporary file beside it, then a rename, so a reader never
// sees half a file and a failure leaves the old one.
bool ReplaceFile(const std::string& path, const std::string& data) {
    ReplacementFile file;
    return file.Open(path) && file.Write(data.data(), data.size()) && file.Commit();
}

// Makes each prefix in turn: "/a/b" gives "/a", then "/a/b". The search starts one past the last
// slash, so a leading one yields no empty prefix.
bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    std::string part;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        part = folder.substr(0, pos);
        if (part.empty()) continue;
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back for a plain file of that name, so only this check proves a folder is
    // there.
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- lines

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

struct Line {
    std::string text;  // without the line ending
    std::string eol;   // "\r\n", "\n", or "" for a last line without one
};

// "a\r\nb" gives {"a", CR LF} and {"b", ""}; a final line ending adds no empty line, so JoinLines
// restores the exact bytes.
std::vector<Line> SplitLines(const std::string& data) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t nl = data.find('\n', pos);
        if (nl == std::string::npos) {
            lines.push_back({data.substr(pos), ""});
            break;
        }
        std::size_t end = nl;
        std::string eol = "\n";
        // An empty line has end == pos, where the byte before belongs to the previous line or lies
        // outside the data.
        if (end > pos && data[end - 1] == '\r') {
            --end;
            eol = "\r\n";
        }
        lines.push_back({data.substr(pos, end - pos), std::move(eol)});
        pos = nl + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines) out += l.text + l.eol;
    return out;
}

std::string LineEnding(const std::vector<Line>& lines) {
    for (const Line& l : lines)
        if (!l.eol.empty()) return l.eol;
    return "\r\n";
}

enum class Kind { Other, Section, Key };

// The views point into the text given to Parse, so they die when that string is changed or
// destroyed.
struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;   // section name or key
    std::string_view value;  // key lines: trimmed
    std::size_t nameStart = 0;
};

Parsed Parse(const std::string& text) {
    Parsed p;
    std::string_view s(text);
    std::size_t lead = 0;
    while (lead < s.size() && IsBlank(s[lead])) ++lead;
    if (lead == s.size() || s[lead] == ';') return p;
    if (s[lead] == '[') {
        // The last ']' closes the name, so "[a]b]" names "a]b" and text after it is ignored.
        // Without one the line is tried as a key.
        std::size_t close = s.rfind(']');
        if (close != std::string_view::npos && close > lead) {
            p.kind = Kind::Section;
            p.name = Trim(s.substr(lead + 1, close - lead - 1));
            return p;
        }
    }
    std::size_t eq = s.find('=', lead);
    if (eq == std::string_view::npos) return p;
    p.kind = Kind::Key;
    p.nameStart = lead;
    p.name = Trim(s.substr(lead, eq - lead));
    p.value = Trim(s.substr(eq + 1));
    return p;
}

// Where a key lives in a file's lines.
struct Location {
    long section = -1;     // index of the section's header line, -1 when absent
    long sectionEnd = -1;  // one past the section's last line
    long key = -1;         // index of the key's line, -1 when absent
    long lastKey = -1;     // the section's last key line, -1 when it has none
};

// One pass: up to the header only section lines matter, then key lines are noted until the next
// header. For "[A]", "x=1", "", "[B]", looking up y in A gives section 0, sectionEnd 3, lastKey 1
// and key -1.
Location Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location loc;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Parsed p = Parse(lines[i].text);
        if (loc.section < 0) {
            if (p.kind == Kind::Section && AtomTextEquals(p.name, section)) loc.section = long(i);
            continue;
        }
        if (p.kind == Kind::Section) {
            loc.sectionEnd = long(i);
            return loc;
        }
        if (p.kind == Kind::Key) {
            loc.lastKey = long(i);
            if (loc.key < 0 && AtomTextEquals(p.name, key)) loc.key = long(i);
        }
    }
    if (loc.section >= 0) loc.sectionEnd = long(lines.size());
    return loc;
}

// The length test keeps a lone quote as it is. Blanks inside the quotes survive, since trimming
// came before.
std::string_view StripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool Writable(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || key.empty()) return false;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    // Parse could read such a line back as a shorter key, a section or a comment.
    if (key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';') return false;
    return true;
}

std::string ParentFolder(const std::string& path) {
    std::string folder = FolderOf(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // sysconf gives -1 when the system names no limit; 16384 bytes serve then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? std::size_t(size) : 16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    // A user without an entry gives return value 0 with a null result, so both are tested.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return "/tmp";
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path,
                                    std::size_t maxChars) {
    std::string result;
    std::string data;
    std::string_view sec = Trim(section), k = Trim(key);
    bool found = false;
    if (!sec.empty() && !k.empty() && ReadWholeFile(path, data) == ReadStatus::Ok) {
        std::vector<Line> lines = SplitLines(data);
        Location loc = Locate(lines, sec, k);
        if (loc.key >= 0) {
            result = std::string(StripQuotes(Parse(lines[std::size_t(loc.key)].text).value));
            found = true;
        }
    }
    if (!found) {
        result = def;
        while (!result.empty() && result.back() == ' ') result.pop_back();
    }
    // Bytes are counted, and the default is cut too: with maxChars 3, "green" becomes "gre".
    if (maxChars > 0 && result.size() > maxChars) result.resize(maxChars);
    return result;
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path) {
    // The empty default makes a missing key and an empty value look alike, so both give def. Text
    // such as "abc" is not empty and gives 0.
    std::string value = GetPrivateProfileString(section, key, "", path);
    if (value.empty()) return def;
    return ParseLeadingLong(value);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path) {
    std::string_view sec = Trim(section), k = Trim(key);
    if (!Writable(sec, k, value)) return false;
    std::string data;
    if (ReadWholeFile(path, data) == ReadStatus::Failed) return false;
    std::vector<Line> lines = SplitLines(data);
    const std::string eol = LineEnding(lines);
    Location loc = Locate(lines, sec, k);
    if (loc.key >= 0) {
        Line& line = lines[std::size_t(loc.key)];
        Parsed p = Parse(line.text);
        // With value "5", "  Name = x" becomes "  Name=5": indentation and the file's spelling of
        // the key stay, blanks around '=' go. The text is built apart because p.name points into
        // line.text.
        std::string text = line.text.substr(0, p.nameStart) + std::string(p.name) + "=" + value;
        if (text == line.text) return true;  // already so: the file stays untouched
        line.text = std::move(text);
    } else if (loc.section >= 0) {
        // Without keys the new line goes right under the header; otherwise comments and blank
        // lines after the last key stay below it.
        std::size_t after = std::size_t(loc.lastKey >= 0 ? loc.lastKey : loc.section);
        // A last line without an ending needs one now, or the new key would run on from it.
        if (lines[after].eol.empty()) lines[after].eol = eol;
        lines.insert(lines.begin() + long(after) + 1, Line{std::string(k) + "=" + value, eol});
    } else {
        if (!lines.empty()) {
            if (lines.back().eol.empty()) lines.back().eol = eol;
            // A file already ending in a blank line gets no second one. Adding y=2 in [B] to
            // "[A]\nx=1" gives "[A]\nx=1\n\n[B]\ny=2\n".
            if (!Trim(lines.back().text).empty()) lines.push_back({"", eol});
        }
        lines.push_back({"[" + std::string(sec) + "]", eol});
        lines.push_back({std::string(k) + "=" + value, eol});
    }
    return ReplaceFile(path, JoinLines(lines));
}

bool DeletePrivateProfileKey(const std::string& section, const std::string& key,
                             const std::string& path) {
    std::string_view sec = Trim(section), k = Trim(key);
    if (sec.empty() || k.empty()) return true;
    std::string data;
    switch (ReadWholeFile(path, data)) {
        case ReadStatus::Missing: return true;
        case ReadStatus::Failed: return false;
        case ReadStatus::Ok: break;
    }
    std::vector<Line> lines = SplitLines(data);
    Location loc = Locate(lines, sec, k);
    if (loc.key < 0) return true;
    lines.erase(lines.begin() + loc.key);
    return ReplaceFile(path, JoinLines(lines));
}

std::string ModuleFilePath() {
    std::vector<char> buf(256);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        // readlink cuts a long path silently, so a result that fills the buffer may be incomplete
        // and is read again at twice the size.
        if (std::size_t(n) < buf.size()) return std::string(buf.data(), std::size_t(n));
        buf.resize(buf.size() * 2);
    }
}

std::string DataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    return HomeFolder() + "/.local/share";
}

std::string ResourceFolder() {
    auto withSlash = [](std::string dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; };
    if (const char* env = std::getenv("KELM_RES_DIR"); env && *env) return withSlash(env);
#ifdef KELM_RES_DIR
    struct stat st {};
    if (::stat(KELM_RES_DIR, &st) == 0 && S_ISDIR(st.st_mode)) return withSlash(KELM_RES_DIR);
#endif
    return FolderOf(ModuleFilePath()) + "res/";
}

bool ReplaceFileContents(const std::string& path, const std::string& data) { return ReplaceFile(path, data); }

// Does not tell a missing file from a failed read; data may hold part of the file when false is
// returned.
bool ReadFileContents(const std::string& path, std::string& data) {
    return ReadWholeFile(path, data) == ReadStatus::Ok;
}

bool MakeFolderPath(const std::string& folder) { return MakeFolders(folder); }

std::string ConfigHome() {
    // The XDG rule: a relative value is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
    return HomeFolder() + "/.config";
}

std::string KelmIniPath() {
    if (const char* env = std::getenv("KELM_INI"); env && *env) return env;
    std::string program = ModuleFilePath();
    if (!program.empty()) {
        std::string folder = ParentFolder(program);
        // Replacing the file makes a temporary one beside it, which takes write and search rights
        // on the folder, whatever the file's own are.
        if (!folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0)
            return FolderOf(program) + "KELM.INI";
    }
    std::string folder = ConfigHome() + "/kelm";
    MakeFolders(folder);  // a failure shows later as a write that fails
    return folder + "/KELM.INI";
}

std::string ProfilePath() { return ConfigHome() + "/Brannock Applications/KELM.conf"; }

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def) {
    return GetPrivateProfileString(section, key, def, ProfilePath());
}

int GetProfileInt(const std::string& section, const std::string& key, int def) {
    return GetPrivateProfileInt(section, key, def, ProfilePath());
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value) {
    std::string path = ProfilePath();
    // ReplaceFile needs the folder to exist. The result is not tested, because the write below
    // fails if it is still absent.
    MakeFolders(ParentFolder(path));
    return WritePrivateProfileString(section, key, value, path);
}

bool WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return WriteProfileString(section, key, std::to_string(value));
}

bool DeleteProfileKey(const std::string& section, const std::string& key) {
    return DeletePrivateProfileKey(section, key, ProfilePath());
}
