// A FlukeView 41 file: opened, then every row loaded.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzLoad.h"
#include "readers/Fluke41DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OpenAndLoadEveryRow<Fluke41DataFile>("meter.f41", "CLoadFluke41Dialog", data, size);
    return 0;
}
