// The RUSK CSV reader as a data file: an export opened as a ".csv", or text pasted from the
// clipboard. Loading takes every channel; there is no dialog.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "readers/DataFile.h"
#include "readers/RUSKCSVData.h"

class RUSKCSVDataFile : public DataFile, public RUSKCSVData {
public:
    static constexpr const char* kClipboardFileText = "CLIP";

    RUSKCSVDataFile() = default;

    // The export's header; the channel blocks start where it ends.
    bool ReadHeader(std::FILE* file) override;
    // Every channel of the file at the path. A reader of pasted text has no file to read again:
    // it loads nothing.
    int Load(FrameServices* frame) override;

    // The pasted text, every byte of it, kept in a copy of the reader's own.
    void SetClipboardText(std::string text) { clipboardText_ = std::move(text); }
    bool HoldsClipboardText() const { return clipboardText_.has_value(); }
    // Loads the pasted text's channels onto the frame's stack: 1 when read; 0 when the text is
    // not a readable export. The items (those already on the stack for names that were taken)
    // and the channel count are handed back.
    int PasteFromBuffer(FrameServices* frame, std::vector<StackObject*>* items, int* count);

    off_t dataPosition = 0;

private:
    std::optional<std::string> clipboardText_;
};
