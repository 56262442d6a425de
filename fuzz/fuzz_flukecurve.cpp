// A Fluke curve file: opened, then every row loaded.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzLoad.h"
#include "readers/FlukeCurveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OpenAndLoadEveryRow<FlukeCurveFile>("scope.cur", "CLoadFlukeCurveDialog", data, size);
    return 0;
}
