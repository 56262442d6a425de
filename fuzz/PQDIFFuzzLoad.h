// What the PQDIF targets that load share: the bytes given to the reader as its file's image with a
// bound on decoded bodies, and the user of the load dialog who takes everything there is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pqdif/CPQDIFDialogT.h"
#include "pqdif/PQDIFDataFile.h"
#include "support/ScriptedUi.h"

inline void ChooseEverything(ScriptedDialog& d) {
    using D = CPQDIFDialogT;
    if (!d.dialog().IsDlgButtonChecked(D::IDC_HARMONICS)) d.Click(D::IDC_HARMONICS);
    d.Click(D::IDC_TREE_ALL);
    d.Click(D::IDC_OBSERVATIONS_ALL);
    if (d.Enabled(IDOK)) d.OK();
    else d.Cancel();
}

// The reader's catalogue of the image; false when it refused the file.
inline bool OpenPQDIFImage(PQDIFDataFile& reader, const std::uint8_t* data, std::size_t size) {
    reader.SetMemoryImage(data, size);
    reader.SetDecodedBodyLimit(std::int64_t(1) << 22);
    return reader.ReadHeaders("fuzz.pqd");
}
