// The byte-stream PL4 reader on one input, the whole file: opened as the factory opens it (the
// layout code by the input's length, so both are tried), loaded and refreshed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/Pl4Fuzz.h"
#include "readers/ATPPL4DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzInput("atp.pl4", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::uint16_t layout = size % 2 ? ATPPL4DataFile::kPackedLayout : ATPPL4DataFile::kCLikeLayout;
    pl4_fuzz::LoadAndRefresh<ATPPL4DataFile>("CLoadATPPL4Dialog", path, [&]() -> std::unique_ptr<ATPPL4DataFile> {
        auto reader = std::make_unique<ATPPL4DataFile>(layout);
        FilePtr file = OpenReadStream(path);
        if (!file || !reader->ReadHeader(file.get())) return nullptr;
        return reader;
    });
    return 0;
}
