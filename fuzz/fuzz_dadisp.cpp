// The DADisp ASCII reader on one input: a file whose header reads is loaded as a user would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzLoad.h"
#include "readers/DADispDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("x.dat", std::string_view(reinterpret_cast<const char*>(data), size));

    FuzzFrame f;
    DADispDataFile reader;
    if (OpenLikeTheFactory(reader, path)) {
        reader.Load(&f.frame);
        AbortOnUnusedCapacity(f.stack);
    }
    return 0;
}
