// The Fortran-record PL4 reader on one input: an odd first byte makes the rest a segmented file
// (written after its 'K'), an even one a length-framed file; opened as the factory opens it (the
// segmented file standing behind its 'K'), loaded and refreshed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/RecordFile.h"
#include "fuzz/Pl4Fuzz.h"
#include "readers/NAVOPL4DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool segmented = (data[0] & 1) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = WriteFuzzInput("navo.pl4", segmented ? "K" + std::string(rest) : std::string(rest));
    const std::uint32_t mode = segmented ? RecordFile::kSegmented : RecordFile::kLengthFramed;
    pl4_fuzz::LoadAndRefresh<NAVOPL4DataFile>("CLoadNAVOPL4Dialog", path, [&]() -> std::unique_ptr<NAVOPL4DataFile> {
        auto reader = std::make_unique<NAVOPL4DataFile>(mode);
        std::unique_ptr<RawFile> file = RawFile::OpenForRead(path);
        char k = 0;
        if (!file || (segmented && file->Read(&k, 1) != 1)) return nullptr;
        if (reader->ValidateHandle(*file) != 0 || !reader->ReadHeaderHandle(file)) return nullptr;
        return reader;
    });
    return 0;
}
