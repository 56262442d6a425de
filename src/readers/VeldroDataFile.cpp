/*
 * Accepts any file without reading it; a load runs the dialog and then checks that the file still
 * opens.
 */
#include "readers/VeldroDataFile.h"

#include <algorithm>

#include "platform/Ui.h"
#include "readers/CLoadVeldroDialogs.h"

bool VeldroReadHeader(std::FILE*) { return true; }

VeldroDataFile::~VeldroDataFile() {
    for (std::vector<ATOM>& names : names_)
        for (ATOM a : names) AtomDelete(a);
}

std::uint32_t VeldroDataFile::FindIn(std::size_t list, ATOM name) const {
    const std::vector<ATOM>& names = names_[list];
    // Atom 0 stands for no name and is never searched for.
    const auto it = name ? std::find(names.begin(), names.end(), name) : names.end();
    return it == names.end() ? 0 : static_cast<std::uint32_t>(it - names.begin() + 1);
}

int VeldroDataFile::LoadWith(CDialog& dialog) const {
    const int result = dialog.DoModal();
    // A dialog that could not be shown returns before the file is touched.
    if (result == -1) return result;
    WaitCursor wait;
    // The stream is a temporary, closed again at once.
    if (!OpenReadStream(GetPath())) return 0;
    return result;
}

int VeldroWaveDataFile::Load(FrameServices* frame) {
    CLoadVeldroWaveDialog dialog(frame, this);
    return LoadWith(dialog);
}

int VeldroSpecDataFile::Load(FrameServices* frame) {
    CLoadVeldroSpecDialog dialog(frame, this);
    return LoadWith(dialog);
}
