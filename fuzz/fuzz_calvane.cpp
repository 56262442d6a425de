// The Calvane reader on one input, the whole file: opened as the factory opens it, every row
// loaded through the dialog in each load mode (RSS with the fundamental replaced), a quantity of
// each list loaded by name, then the items refreshed by a second reader of the same file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/FuzzLoad.h"
#include "readers/CLoadCalvaneDialog.h"
#include "readers/CalvaneDataFile.h"

namespace {

// Rows times groups beyond this are not loaded through the dialog: an input may name thousands of
// empty items, each cheap, all of them slow.
constexpr std::size_t kMostItems = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("case.cvo", std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzFrame fuzz;
    CalvaneDataFile reader;
    if (!OpenLikeTheFactory(reader, path)) return 0;
    const CalvaneHeader& h = reader.Header();
    const std::size_t rows = std::size_t(h.busCount) + h.branchCount;
    if (rows * std::max<std::size_t>(h.groupCount, 1) <= kMostItems) {
        for (int mode :
             {CLoadCalvaneDialog::IDC_LOAD_INDIVIDUAL, CLoadCalvaneDialog::IDC_LOAD_SUM, CLoadCalvaneDialog::IDC_LOAD_RSS}) {
            fuzz.env.dialogs.Expect("CLoadCalvaneDialog", [mode](ScriptedDialog& d) {
                d.Click(CLoadCalvaneDialog::IDC_ALL);
                d.Click(mode);
                if (mode == CLoadCalvaneDialog::IDC_LOAD_RSS) d.Click(CLoadCalvaneDialog::IDC_REPLACE_CALCULATED);
                d.OK();
                if (!d.Ended()) d.Cancel();
            });
            reader.Load(&fuzz.frame);
        }
    }
    const std::string group = reader.Names(CalvaneDataFile::kGroupList).GetName(0);
    reader.LoadNamed(&fuzz.frame, "0 " + reader.Names(CalvaneDataFile::kBusList).GetName(0) + " " + group);
    reader.LoadNamed(&fuzz.frame, "1," + reader.Names(CalvaneDataFile::kBranchList).GetName(0) + ",NOSUCH");
    AbortOnUnusedCapacity(fuzz.stack);
    CalvaneDataFile again;
    if (OpenLikeTheFactory(again, path)) {
        std::set<StackObject*> refreshed;
        again.Refresh(&fuzz.stack, &refreshed);
        AbortOnUnusedCapacity(fuzz.stack);
    }
    return 0;
}
