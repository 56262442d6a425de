// Bytes as the image of a PQDIF file: opened, and every record's body read, with a decoded-body
// limit that keeps a bomb cheap. Seeds: pqdif_fuzz_seeds DIR writes DIR/file.
#include <cstddef>
#include <cstdint>

#include "pqdif/CPQDIF_PC_FlatFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CPQDIF_PC_FlatFile controller;
    controller.SetMemoryImage(data, size);
    controller.SetDecodedBodyLimit(std::int64_t(1) << 22);
    controller.Open();
    for (int i = 0; i < controller.GetRecordCount(); ++i) controller.GetRecordWithBody(i);
    return 0;
}
