// Bytes as the image of a PQDIF file given to the reader: its catalogue read (every message
// answered OK), every series of every observation record read as numbers through the records its
// entry names, then a load of every quantity from every observation through the load dialog, the
// stack emptied afterwards. Seeds: pqdif_fuzz_seeds DIR writes DIR/reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzLoad.h"
#include "fuzz/PQDIFFuzzLoad.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_R_Observation.h"
#include "pqdif/PQDIFDataFile.h"
#include "pqdif/PQDIFElementReads.h"
#include "stack/StackObject.h"

namespace {

void ReadEverySeries(PQDIFDataFile& reader) {
    const std::vector<PQDIFObservationInfo> entries = reader.GetObservations();
    for (std::size_t e = 0; e < entries.size(); ++e) {
        // Harmonic entries of one record read the same series.
        if (e > 0 && entries[e].observationRecord == entries[e - 1].observationRecord) continue;
        const CPQDIF_R_Observation* view = reader.OpenObservation(int(e));
        if (!view) continue;
        for (int i = 0; i < view->GetChannelInstanceCount(); ++i) {
            const int series = ChildCount(FindCollection(view->GetChannelInstance(i), tagSeriesInstances));
            for (int j = 0; j < series; ++j) {
                int count = 0;
                view->GetSeriesValues(i, j, count);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        FuzzFrame fuzz;
        PQDIFDataFile reader;
        if (OpenPQDIFImage(reader, data, size)) {
            ReadEverySeries(reader);
            fuzz.env.dialogs.Expect("CPQDIFDialogT", ChooseEverything);
            reader.Load(&fuzz.frame);
            AbortOnUnusedCapacity(fuzz.stack);
        }
    }
    StackObject::ResetNameMemoryForTests();
    return 0;
}
