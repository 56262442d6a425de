// The statistics merger on one input that holds a run's two files: the bytes before the first
// "=UNIT3=" line are the unit 9 file, those after it the unit 3 file. An odd first byte merges the
// run twice, as two runs of one study. A merged file is then opened and loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/StatisticsMerger.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/SosFuzz.h"
#include "support/ScriptedUi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sos_fuzz::Quiet();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSeparator = "\n=UNIT3=\n";
    const std::size_t cut = input.find(kSeparator);
    WriteFuzzInput("st9lg001.dat", input.substr(0, cut));
    const std::string_view unit3 = cut == std::string_view::npos ? std::string_view() : input.substr(cut + kSeparator.size());
    WriteFuzzInput("st3lg001.dat", unit3);
    const bool twice = size > 0 && (data[0] & 1) != 0;
    const std::vector<std::string> runs = twice ? std::vector<std::string>{"st9lg001.dat", "st1lg001.dat"}
                                                : std::vector<std::string>{"st9lg001.dat"};
    bool merged = false;
    {
        ScriptedEnvironment env;
        merged = BuildSosFile(FuzzInputFolder() + "/", runs, "out.sos");
    }
    if (merged) sos_fuzz::OpenAndLoad(FuzzInputFolder() + "/out.sos");
    return 0;
}
