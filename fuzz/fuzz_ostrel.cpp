// The transient-output reader on one input: the file is the input after its first byte, whose low
// bit writes the long-count format word (498) over the file's first two, so both header forms are
// reached. Opened, every channel loaded, then refreshed by a second reader as the stack's refresh
// makes it.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/FuzzLoad.h"
#include "readers/OstrelDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) && bytes.size() >= 2) {
        bytes[0] = static_cast<char>(OstrelDataFile::kLongCountFormat & 0xFF);
        bytes[1] = static_cast<char>(OstrelDataFile::kLongCountFormat >> 8);
    }
    const std::string path = WriteFuzzFile("run.oso", bytes);

    FuzzFrame fuzz;
    OstrelDataFile reader;
    if (!OpenLikeTheFactory(reader, path)) return 0;
    fuzz.LoadEveryRow(reader, "CLoadOstrelDialog");
    OstrelDataFile again;
    if (OpenLikeTheFactory(again, path)) {
        std::set<StackObject*> refreshed;
        again.Refresh(&fuzz.stack, &refreshed);
        AbortOnUnusedCapacity(fuzz.stack);
    }
    return 0;
}
