// The RUSK CSV reader on one input, read twice: as a ".csv" opened and loaded as a user would,
// and as text pasted from the clipboard.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "readers/RUSKCSVDataFile.h"
#include "stack/StackObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        SetTestFailureHandler([](const std::string&) {});
        return FuzzFolder("rusk") + "/x.csv";
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    WriteFuzzFile(path, text);

    FuzzFrame f;
    {
        RUSKCSVDataFile reader;
        if (OpenAsTheFactoryWould(reader, path)) {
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
