// Bytes as the image of a PQDIF file, loaded as the reader's target loads it (every quantity of
// every observation); every loaded item is then exported as PQDIF and as a text-to-PQDIF
// configuration, and the PQDIF file is walked by the tests' independent reading of the layout.
// A writer that fails or a file the walk finds fault with aborts. Seeds: those of
// fuzz_pqdif_reader (pqdif_fuzz_seeds DIR writes DIR/reader).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzLoad.h"
#include "fuzz/PQDIFFuzzLoad.h"
#include "pqdif/PQDIFConfigWriter.h"
#include "pqdif/PQDIFWriter.h"
#include "support/PQDIFWalker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFrame fuzz;
    {
        PQDIFDataFile reader;
        if (!OpenPQDIFImage(reader, data, size)) return 0;
        fuzz.env.dialogs.Expect("CPQDIFDialogT", ChooseEverything);
        reader.Load(&fuzz.frame);
    }
    std::vector<StackObject*> items = fuzz.stack.GetAllItems();
    std::vector<PlotableStackObject*> plotted;
    for (StackObject* item : items)
        if (auto* p = dynamic_cast<PlotableStackObject*>(item)) plotted.push_back(p);

    static const std::string pqdif = FuzzFolder() + "/export.pqd", config = FuzzFolder() + "/export.cfg";
    if (WritePQDIFFile(pqdif, plotted, nullptr) != 1 || WritePQDIFConfig(config, items, nullptr) != 1) {
        std::fprintf(stderr, "an export of %zu items failed\n", items.size());
        std::abort();
    }
    if (!plotted.empty()) {
        const pqdif_walk::Walk walk = pqdif_walk::WalkPQDIFFile(pqdif);
        if (!walk.faults.empty()) {
            std::fprintf(stderr, "%s", walk.Faults().c_str());
            std::abort();
        }
    }
    StackObject::ResetNameMemoryForTests();
    return 0;
}
