/*
 * Turns the program's arguments into start-up decisions without acting on them. ParseCommandLine
 * looks at the arguments one by one, while PlanStart and IsRegisterOnlyLine work on a joined line
 * such as RawCommandLine makes. IsSwitchArgument is the test shared by both ways, and takes its
 * file check from the caller. The last two functions take apart and build the local open command.
 */
#include "app/CommandLine.h"

#include <sys/stat.h>

#include "platform/AtomTable.h"

namespace {

bool SwitchWordIs(const std::string& argument, std::initializer_list<const char*> words) {
    if (argument.size() < 2) return false;
    const std::string word = argument.substr(1);
    for (const char* w : words)
        if (AtomTextEquals(word, w)) return true;
    return false;
}

}  // namespace

bool FileExistsOnDisk(const std::string& path) {
    struct stat st {};
    // Anything but a folder counts, so a pipe or device passes too; a stat that fails for whatever
    // reason reads as no file.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsSwitchArgument(const std::string& argument, const FileExists& exists) {
    if (argument.empty()) return false;
    if (argument[0] == '-') return true;
    if (argument[0] != '/') return false;
    if (argument.find('/', 1) != std::string::npos) return false;
    // With an empty `exists` a lone "/name" is a switch even when such a file is there.
    return !(exists && exists(argument));
}

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args, const FileExists& exists) {
    CommandLineInfo info;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!IsSwitchArgument(a, exists)) continue;
        if (SwitchWordIs(a, {"unregserver", "unregister"})) info.unregister = true;
        else if (SwitchWordIs(a, {"Automation", "Embedding"})) info.automation = true;
        else if (i == 0 && SwitchWordIs(a, {"dde"}) && args.size() > 1) {
            // Everything after the first argument is the path: "/dde", "/tmp/my", "file.pl4" gives
            // "/tmp/my file.pl4". The loop must stop here, or parts of that path could be taken
            // for switches.
            info.launch = true;
            std::vector<std::string> rest(args.begin() + 1, args.end());
            info.launchPath = RawCommandLine(rest);
            break;
        }
    }
    return info;
}

std::string RawCommandLine(const std::vector<std::string>& args) {
    std::string raw;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) raw += ' ';
        raw += args[i];
    }
    return raw;
}

bool IsRegisterOnlyLine(const std::string& raw) {
    if (raw.size() < 2 || (raw[0] != '/' && raw[0] != '-')) return false;
    const std::string word = raw.substr(1);
    return AtomTextEquals(word, "regserver") || AtomTextEquals(word, "register");
}

StartRequest PlanStart(const std::string& raw, const std::string& firstArgument, bool forcePath,
                       const FileExists& exists) {
    StartRequest r;
    if (raw.empty()) return r;
    // The raw line alone cannot tell "/n" from "/home/a.pl4"; the first argument's second "/"
    // makes the latter a path. With forcePath even "-x.pl4" is opened.
    if (!forcePath && (raw[0] == '/' || raw[0] == '-') && IsSwitchArgument(firstArgument, exists)) {
        // Only the second character counts, with case: "/nothing" acts as "/n".
        const char second = raw.size() > 1 ? raw[1] : '\0';
        if (second == 'n') {
            r.showAbout = false;
        } else if (second == 'r') {
            r.showAbout = false;
            r.kind = StartRequest::Kind::Paste;
        }
        return r;
    }
    // The whole line, quotes and blanks included.
    r.kind = StartRequest::Kind::OpenPath;
    r.showAbout = false;
    r.path = raw;
    return r;
}

bool ParseDdeOpenCommand(const std::string& command, std::string& path) {
    static const std::string kStart = "[open(\"";
    if (command.compare(0, kStart.size(), kStart) != 0) return false;
    // For [open("a.pl4")] the rest is a.pl4")] and its quote stands at 5, which gives a.pl4.
    // `path` is written only on success.
    const std::string rest = command.substr(kStart.size());
    const std::size_t quote = rest.find('"');
    if (quote == std::string::npos) return false;
    path = rest.substr(0, quote);
    return true;
}

bool MakeDdeOpenCommand(const std::string& path, std::string& command) {
    if (path.find('"') != std::string::npos) return false;
    command = "[open(\"" + path + "\")]";
    return true;
}
