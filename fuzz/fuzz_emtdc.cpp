// The EMTDC/PSCAD reader on one input that holds the ".inf" and its data files: the bytes before
// the first line "=OUT=" are the ".inf", each part after such a line the next data file, written
// as x_01.out, x_02.out, ... (the first also as x.out). An ".inf" that reads has every channel
// loaded as a user would, then refreshed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/FuzzLoad.h"
#include "platform/Numbers.h"
#include "readers/CEMTDCDialog.h"
#include "readers/EMTDCDataFile.h"
#include "stack/StackObject.h"

namespace {

constexpr int kMostOutFiles = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = FuzzFolder();
    constexpr std::string_view kSeparator = "\n=OUT=\n";
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t cut = input.find(kSeparator);
    const std::string infPath = WriteFuzzFile("x.inf", input.substr(0, cut));
    std::remove((folder + "/x.out").c_str());
    for (int g = 1; g <= kMostOutFiles; ++g) {
        const std::string name = StrPrintf("x_%02d.out", g);
        std::remove((folder + "/" + name).c_str());
        if (cut == std::string_view::npos) continue;
        input.remove_prefix(cut + kSeparator.size());
        cut = input.find(kSeparator);
        WriteFuzzFile(name, input.substr(0, cut));
        if (g == 1) WriteFuzzFile("x.out", input.substr(0, cut));
    }

    FuzzFrame f;
    EMTDCDataFile reader;
    if (OpenLikeTheFactory(reader, infPath)) {
        f.env.dialogs.Expect("CEMTDCDialog", [](ScriptedDialog& d) {
            d.Click(CEMTDCDialog::IDC_ALL);
            d.OK();
        });
        reader.Load(&f.frame);
        AbortOnUnusedCapacity(f.stack);
        std::set<StackObject*> refreshed;
        reader.Refresh(&f.stack, &refreshed);
        AbortOnUnusedCapacity(f.stack);
    }
    return 0;
}
