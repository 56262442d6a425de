/*
 * Rereads one file by making a short-lived reader through CreateDataFile and letting its Refresh
 * update the stack. It returns the number of items refreshed, or 0 when no reader could be made.
 */
#include "readers/DataFileRefresher.h"

#include <memory>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/Ui.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "res/StringIds.h"

namespace {
constexpr int kErrorNoReader = 2;  // CreateDataFile: a type no reader here reads
}  // namespace

int DataFileRefresher::RefreshFile(const std::string& path, std::uint32_t group, std::int32_t subType, Stack& stack,
                                   std::set<StackObject*>& refreshed) {
    int error = 0;
    std::unique_ptr<DataFile> reader = CreateDataFile(path, group, subType, nullptr, &error);
    if (!reader) {
        if (error != 0 && error != kErrorNoReader) {
            FrameServices* frame = GetFrameServices();
            MessageBoxFromIds(frame ? frame->GetFrameWindow() : nullptr, BEEP_DEFAULT, IDS_LONG_NAME,
                              MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE, path.c_str());
        }
        return 0;
    }
    // Refresh comes after SetPath because the factory returns a reader without a path, and a
    // reader's items are found by its file.
    reader->SetPath(path);
    return reader->Refresh(&stack, &refreshed);
}
