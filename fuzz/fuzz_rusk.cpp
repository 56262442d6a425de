// The RUSK CSV reader on one input, read twice: as a ".csv" opened and loaded as a user would,
// and as text pasted from the clipboard.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzLoad.h"
#include "readers/RUSKCSVDataFile.h"
#include "stack/StackObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = WriteFuzzFile("x.csv", text);

    FuzzFrame f;
    {
        RUSKCSVDataFile reader;
        if (OpenLikeTheFactory(reader, path)) {
            reader.Load(&f.frame);
            AbortOnUnusedCapacity(f.stack);
        }
    }
    RUSKCSVDataFile pasted;
    pasted.SetClipboardText(text);
    std::vector<StackObject*> items;
    int count = 0;
    pasted.PasteFromBuffer(&f.frame, &items, &count);
    AbortOnUnusedCapacity(f.stack);
    return 0;
}
