// The program's INI files with the Windows private-profile rules (DESIGN.md section 2), and the
// profile that replaces the registry key "Brannock Applications". Not QSettings: that would
// rename a "General" section, compare keys with case and quote values.
//
// Rules, read side:
// - sections and keys compare without regard to ASCII case; the arguments are trimmed;
// - the first section of the name counts (a repeated section is not searched), and in it the
//   first line of the key;
// - a section line is "[name]" (the name trimmed, up to the line's last ']'); a key line is
//   "key=value" with both sides trimmed; lines starting with ';' are comments; lines before the
//   first section belong to none;
// - one pair of matching surrounding quotes (" or ', as Windows) is stripped from the value;
// - a missing file, section or key (or a key line without '=') gives the default, whose trailing
//   blanks are dropped as Windows does;
// - both CR LF and LF files are read.
// Rules, write side:
// - the file, section and key are created as needed; every other line is kept byte for byte;
//   a changed key line keeps its indentation and key text; a new key goes after the section's
//   last key line; a new section goes at the end after a blank line;
// - the file's own line ending is used (the first one it has); a new file gets CR LF;
// - each call goes to disk at once: a temporary file beside it, then a rename (a symbolic link
//   is followed, the file's permissions kept);
// - CR or LF in a section, key or value, '=' in a key or a key starting with '[' or ';' cannot
//   be written and give false.
#pragma once

#include <cstddef>
#include <string>

// The value, or def when there is none. maxChars > 0 cuts the result to that many bytes.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path,
                                    std::size_t maxChars = 0);
// The value's leading decimal number (clamped to 32 bits; text that is no number gives 0);
// def when the key is missing or its value empty.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path);
// Sets the key; false when the file cannot be read or written.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path);
// Removes the key's line (the first of the section). True when the key is not in the file
// afterwards (also when it was never there, or the file does not exist; nothing is created);
// false when the file cannot be read or written.
bool DeletePrivateProfileKey(const std::string& section, const std::string& key,
                             const std::string& path);

// KELM.INI: $KELM_INI when set; else beside the program when that folder is writable; else
// $XDG_CONFIG_HOME/kelm/KELM.INI (default ~/.config), creating the folder.
std::string KelmIniPath();
// $XDG_CONFIG_HOME/Brannock Applications/KELM.conf (default ~/.config). Not created here.
std::string ProfilePath();
// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else ~/.config.
std::string ConfigHome();
// The program file's full path (from /proc/self/exe); "" when it cannot be read.
std::string ModuleFilePath();
// The user's data folder: $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string DataHome();
// The program's resources (dialog templates, icons, tips), ending with "/": $KELM_RES_DIR, else
// the source tree's res/ the build came from, else res/ beside the program.
std::string ResourceFolder();

// Whole files, written as the INI layer writes its own: a temporary file beside the target,
// renamed over it only when everything was written (the old file's permissions kept).
bool ReplaceFileContents(const std::string& path, const std::string& data);
// The file's bytes; false when it is missing, a folder or cannot be read.
bool ReadFileContents(const std::string& path, std::string& data);
// Creates the folder and its parents (mode 0700); true when it exists afterwards.
bool MakeFolderPath(const std::string& folder);

// The profile (the registry's replacement) on ProfilePath(); writes create its folder.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def);
int GetProfileInt(const std::string& section, const std::string& key, int def);
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value);
bool WriteProfileInt(const std::string& section, const std::string& key, int value);
bool DeleteProfileKey(const std::string& section, const std::string& key);
