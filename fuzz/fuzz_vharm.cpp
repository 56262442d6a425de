// The harmonic study reader on one input: opened, then every node and device loaded over every
// source, once in each way of combining them (each alone, SUM, RSS), as spectra or scans by turns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzLoad.h"
#include "readers/CLoadVHARMDialog.h"
#include "readers/VHARMDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("study.out", std::string_view(reinterpret_cast<const char*>(data), size));

    FuzzFrame fuzz;
    VHARMDataFile reader;
    if (!OpenLikeTheFactory(reader, path)) return 0;
    for (int mode : {CLoadVHARMDialog::IDC_LOAD_INDIVIDUAL, CLoadVHARMDialog::IDC_LOAD_SUM,
                     CLoadVHARMDialog::IDC_LOAD_RSS}) {
        fuzz.env.dialogs.Expect("CLoadVHARMDialog", [mode](ScriptedDialog& d) {
            d.Click(CLoadVHARMDialog::IDC_ALL);
            d.Click(mode);
            if (mode != CLoadVHARMDialog::IDC_LOAD_SUM) d.Click(CLoadVHARMDialog::IDC_HARMONIC_MODE);
            d.OK();
        });
        reader.Load(&fuzz.frame);
        AbortOnUnusedCapacity(fuzz.stack);
    }
    return 0;
}
