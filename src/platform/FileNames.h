// Path texts (DESIGN.md section 3): std::string with "/", no length limit, ":" an ordinary
// character. The split follows the runtime's path splitter (_splitpath):
// folder with its trailing "/", name, extension from the name's last '.' with its dot; but an
// extension is looked for within the file name only, never in a folder.
#pragma once

#include <string>
#include <vector>

struct SplitPath {
    std::string base;       // the path less its extension (folder and name)
    std::string extension;  // from the name's last '.', with the dot; "" when the name has none
};

// "/data/rec.cfg" -> {"/data/rec", ".cfg"}; "/data.d/rec" -> {"/data.d/rec", ""};
// ".km" -> {"", ".km"}, as the runtime's splitter.
SplitPath SplitExtension(const std::string& path);
// The file name without its folder: "/data/rec.cfg" -> "rec.cfg".
std::string FileTitle(const std::string& path);
// The file name without folder and extension: "/data/rec.cfg" -> "rec".
std::string FileStem(const std::string& path);
// The folder with its trailing "/", so FolderOf(p) + name names a sibling: "/data/rec.cfg" ->
// "/data/", "/rec.cfg" -> "/", "rec.cfg" -> "".
std::string FolderOf(const std::string& path);
// The path of an existing regular file (not a folder): the path itself when it names one, else the
// entry of its folder whose name matches without regard to ASCII case (the first in byte
// order when several do); "" when none.
std::string FindSibling(const std::string& path);
// True for an existing regular file (not a folder, device or pipe) that can be read.
bool IsReadableFile(const std::string& path);
// The first of the programs found on $PATH as an executable file, with its folder; "" when none is.
std::string FindProgramOnPath(const std::vector<std::string>& programs);
