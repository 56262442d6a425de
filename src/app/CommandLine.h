// The command line: the switches the start-up looks for, what the line asks for, and the local
// open command's form.
//
// On Linux the line as typed is the program's arguments joined by single blanks. An argument that
// begins with "-" is a switch; one that begins with "/" is a switch unless it names an existing
// file or holds a second "/" (so "/n" and "/regserver" are switches and "/home/user/a.pl4" is a
// path). Switch words compare without regard to case.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Whether a path names an existing file that is not a folder; the real test unless replaced.
using FileExists = std::function<bool(const std::string& path)>;
bool FileExistsOnDisk(const std::string& path);

bool IsSwitchArgument(const std::string& argument, const FileExists& exists = FileExistsOnDisk);

// What the framework's parser finds among the arguments (each switch a whole argument).
struct CommandLineInfo {
    bool unregister = false;  // "unregserver" or "unregister"
    bool automation = false;  // "Automation" or "Embedding": started by the bus
    bool launch = false;      // "dde" followed by a path: the launcher of a file association
    std::string launchPath;   // the arguments after it, joined by blanks
};
CommandLineInfo ParseCommandLine(const std::vector<std::string>& args, const FileExists& exists = FileExistsOnDisk);

// The arguments joined by single blanks.
std::string RawCommandLine(const std::vector<std::string>& args);

// Whether the raw line is "/" or "-" and then "regserver" or "register" and nothing else, in any
// case: the start ends after writing the automation entry.
bool IsRegisterOnlyLine(const std::string& raw);

// What the start does with the line as typed.
struct StartRequest {
    enum class Kind {
        Nothing,   // an empty line, or a switch: nothing is opened
        Paste,     // "/r...": Edit Paste is posted
        OpenPath,  // any other text: the whole line is a path (a macro file or a data file)
    };
    Kind kind = Kind::Nothing;
    bool showAbout = true;
    std::string path;
};
// firstArgument decides whether the line starts with a switch; forcePath takes the whole line as
// a path whatever it begins with (the launcher's file).
StartRequest PlanStart(const std::string& raw, const std::string& firstArgument, bool forcePath = false,
                       const FileExists& exists = FileExistsOnDisk);

// The path of a local open command [open("path")]; false for any other form. The command's start
// compares with case; the path ends at the first double quote after it.
bool ParseDdeOpenCommand(const std::string& command, std::string& path);
// The command that opens a path; false when the path holds a double quote, which the command
// cannot carry.
bool MakeDdeOpenCommand(const std::string& path, std::string& command);
