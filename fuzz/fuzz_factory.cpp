// The factory's choice of reader on one input: the first byte picks a file type of the Open
// dialog's table (or none), the second whether the file is opened by its extension (in upper or
// lower case) or by the type itself; the rest is the file.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/FrameServices.h"
#include "fuzz/FuzzFiles.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "readers/FileTypeTable.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FileTypeTable table;
    static const bool ready = [] {
        SetTestFailureHandler([](const std::string&) {});
        std::string filter;
        table.BuildFilter(filter);
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;

    const std::size_t pick = data[0] % (table.Pairs().size() + 1);
    const bool byExtension = (data[1] & 1) != 0;
    const bool upper = (data[1] & 2) != 0;
    std::string extension = ".bin";
    FileTypePair pair{data[1], 0};  // beyond the table: a group the factory does not know
    if (pick < table.Pairs().size()) {
        pair = table.Pairs()[pick];
        for (std::uint32_t g = 0, i = 0; g < table.GroupCount(); ++g) {
            const FileTypeGroup& group = table.Group(g);
            for (std::uint32_t e = 0; e < group.EntryCount(); ++e, ++i)
                if (i == pick) extension = group.Entry(e).pattern.substr(1);
        }
    }
    for (char& c : extension) c = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    const std::string path =
        WriteFuzzFile("input" + extension, std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

    ScriptedEnvironment env;
    TestFrameServices frame;
    frame.iniPath = FuzzFolder() + "/KELM.INI";
    SetFrameServices(&frame);
    int error = 0;
    std::unique_ptr<DataFile> reader =
        byExtension ? CreateDataFile(path, kGroupByExtension, 0, &table, &error)
                    : CreateDataFile(path, pair.group, static_cast<std::int32_t>(pair.subType), &table, &error);
    reader.reset();
    SetFrameServices(nullptr);
    std::remove(path.c_str());
    return 0;
}
