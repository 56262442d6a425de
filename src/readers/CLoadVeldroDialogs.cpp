/*
 * Fills any number of lists from a reader's names and, after an OK that ends the dialog, keeps the
 * chosen item data as indexes. The two derived dialogs supply just their controls.
 */
#include "readers/CLoadVeldroDialogs.h"

#include "common/KelmHelpers.h"
#include "readers/VeldroDataFile.h"

// chosen_ is sized from ListCount(), which the base already knows, because the lists argument has
// been moved from by then.
CLoadVeldroDialog::CLoadVeldroDialog(std::string className, FrameServices* frame, VeldroDataFile* reader,
                                     std::vector<ListIds> lists)
    : CLoadListsDialog(std::move(className), frame, reader, std::move(lists)),
      m_pVeldro(reader),
      chosen_(ListCount()) {}

void CLoadVeldroDialog::FillLists() {
    for (std::size_t l = 0; l < ListCount(); ++l) {
        const std::vector<ATOM>* names = m_pVeldro ? &m_pVeldro->Names(l) : nullptr;
        FillListFromAtoms(this, ListId(l), names ? names->data() : nullptr, names ? int(names->size()) : 0, false);
    }
}

void CLoadVeldroDialog::OnOK() {
    CLoadListsDialog::OnOK();
    if (!IsEnded()) return;
    for (std::size_t l = 0; l < ListCount(); ++l) {
        chosen_[l].clear();
        for (std::intptr_t index : SelectionData(l)) chosen_[l].push_back(static_cast<std::uint32_t>(index));
    }
}

CLoadVeldroWaveDialog::CLoadVeldroWaveDialog(FrameServices* frame, VeldroDataFile* reader)
    : CLoadVeldroDialog("CLoadVeldroWaveDialog", frame, reader,
                        {{IDC_LIST_WAVESHAPES, IDC_ALL_WAVESHAPES, IDC_NONE_WAVESHAPES}}) {}

// The order here fixes the list numbers for Names() and Chosen(): 0 voltages, 1 currents.
CLoadVeldroSpecDialog::CLoadVeldroSpecDialog(FrameServices* frame, VeldroDataFile* reader)
    : CLoadVeldroDialog("CLoadVeldroSpecDialog", frame, reader,
                        {{IDC_LIST_VOLTAGES, IDC_ALL_VOLTAGES, IDC_NONE_VOLTAGES},
                         {IDC_LIST_CURRENTS, IDC_ALL_CURRENTS, IDC_NONE_CURRENTS}}) {}
