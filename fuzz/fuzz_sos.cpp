// The statistics reader on one input, written as a ".sos" file: opened, and every variable loaded.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzChecks.h"
#include "fuzz/SosFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sos_fuzz::OpenAndLoad(WriteFuzzInput("case.sos", std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
