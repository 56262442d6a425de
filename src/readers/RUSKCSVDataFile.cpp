/*
 * Turns a RUSK CSV export into stack items, either from a file in two separate steps or from held
 * text in one. For a file, the header pass notes where the channel blocks begin; the later load
 * opens the path again and seeks there, so it relies on the header state left by that pass. Held
 * text goes through a single memory source, header first and blocks straight after.
 */
#include "readers/RUSKCSVDataFile.h"

#include <new>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/BusyGate.h"
#include "platform/FileNames.h"
#include "platform/Ui.h"
#include "readers/InputHelpers.h"
#include "res/StringIds.h"
#include "stack/Stack.h"

namespace {

CWnd* Owner(FrameServices* frame) { return frame ? frame->GetFrameWindow() : nullptr; }

void ShowNotEnoughMemory(FrameServices* frame) {
    MessageBoxFromIds(Owner(frame), BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
}

}  // namespace

bool RUSKCSVDataFile::ReadHeader(std::FILE* file) {
    if (!file || !RUSKCSVData::ReadHeader(nullptr, file)) return false;
    dataPosition = ::ftello(file);
    return dataPosition >= 0;
}

int RUSKCSVDataFile::Load(FrameServices* frame) {
    Stack* stack = frame ? frame->GetStack() : nullptr;
    if (!stack || clipboardText_) return 0;
    BusyScope busy;
    WaitCursor wait;
    FilePtr file = OpenReadStream(GetPath());
    if (!file || ::fseeko(file.get(), dataPosition, SEEK_SET) != 0) return 0;
    try {
        return LoadAll(nullptr, file.get(), *stack, FileStem(GetPath()), GetPath());
    } catch (const std::bad_alloc&) {
        ShowNotEnoughMemory(frame);
        return 0;
    }
}

int RUSKCSVDataFile::PasteFromBuffer(FrameServices* frame, std::vector<StackObject*>* items, int* count) {
    // Both outputs are reset before the first early return, so a failed paste leaves no items or
    // count from an earlier one.
    if (items) items->clear();
    if (count) *count = 0;
    Stack* stack = frame ? frame->GetStack() : nullptr;
    if (!stack || !clipboardText_) return 0;
    BusyScope busy;
    WaitCursor wait;
    // The text is read where it is kept; its last byte is data like any other.
    MemoryLineSource source(clipboardText_->data(), clipboardText_->size());
    if (!RUSKCSVData::ReadHeader(&source, nullptr)) return 0;
    int result = 0;
    try {
        result = LoadToStack(&source, nullptr, *stack, kClipboardFileText, "", items);
    } catch (const std::bad_alloc&) {
        ShowNotEnoughMemory(frame);
        return 0;
    }
    // Set even when the result is 0, as after a block that ended early; running out of memory
    // leaves it at 0.
    if (count) *count = static_cast<int>(channelCount);
    return result;
}
