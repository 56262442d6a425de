// A Dranetz 65X ASCII export: opened, then every row loaded.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzLoad.h"
#include "readers/Dranetz65XASCIIDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OpenAndLoadEveryRow<Dranetz65XASCIIDataFile>("site.drz", "CLoadDranetzDialog", data, size);
    return 0;
}
