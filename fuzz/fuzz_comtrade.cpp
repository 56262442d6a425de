// The COMTRADE reader on one input that holds both files: the bytes before the first line
// "=DAT=" are the ".cfg", the bytes after it the ".dat". A ".cfg" that reads is loaded as a user
// would load it: every channel chosen, the short-file question answered by the input's last byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzLoad.h"
#include "readers/ComtradeDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSeparator = "\n=DAT=\n";
    const std::size_t cut = input.find(kSeparator);
    const std::string_view cfg = input.substr(0, cut);
    const std::string_view dat = cut == std::string_view::npos ? std::string_view() : input.substr(cut + kSeparator.size());
    const std::string cfgPath = WriteFuzzFile("x.cfg", cfg);
    WriteFuzzFile("x.dat", dat);

    FuzzFrame fuzz;
    ComtradeDataFile reader;
    if (OpenLikeTheFactory(reader, cfgPath)) {
        for (std::size_t c = 0; c < reader.ChannelCount(); ++c) (void)reader.GetChannelNames(c);
        fuzz.env.ui.QueueAnswer(size > 0 && (data[size - 1] & 1) ? IDYES : IDNO);
        fuzz.LoadEveryRow(reader, "CLoadComtradeDialog");
    }
    return 0;
}
