/*
 * Lists the nodes, devices and sources of a harmonic study and, once OK has ended the dialog,
 * copies the chosen rows and the option controls into members. The order of the lists in
 * VHARMLists() is also the list number given to the reader and the place in chosen_.
 */
#include "readers/CLoadVHARMDialog.h"

#include "common/KelmHelpers.h"
#include "readers/VHARMDataFile.h"

namespace {

std::vector<CLoadListsDialog::ListIds> VHARMLists() {
    return {{CLoadVHARMDialog::IDC_LIST_NODES, CLoadVHARMDialog::IDC_ALL_NODES, CLoadVHARMDialog::IDC_NONE_NODES},
            {CLoadVHARMDialog::IDC_LIST_DEVICES, CLoadVHARMDialog::IDC_ALL_DEVICES,
             CLoadVHARMDialog::IDC_NONE_DEVICES},
            {CLoadVHARMDialog::IDC_LIST_SOURCES, CLoadVHARMDialog::IDC_ALL_SOURCES,
             CLoadVHARMDialog::IDC_NONE_SOURCES}};
}

}  // namespace

CLoadVHARMDialog::CLoadVHARMDialog(FrameServices* frame, VHARMDataFile* reader)
    : CLoadListsDialog("CLoadVHARMDialog", frame, reader, VHARMLists()), m_pVHARM(reader) {
    // The check box is mirrored at each click, so OnOK does not read it. Setting the box from code
    // sends no click, which is why OnInitDialog sets the member as well.
    On(IDC_HARMONIC_MODE, BN_CLICKED, [this] { m_harmonicMode = IsDlgButtonChecked(IDC_HARMONIC_MODE) == BST_CHECKED; });
}

void CLoadVHARMDialog::FillLists() {
    for (std::size_t l = 0; l < ListCount(); ++l) {
        const std::vector<ATOM>* names = m_pVHARM ? &m_pVHARM->Names(static_cast<std::uint16_t>(l)) : nullptr;
        FillListFromAtoms(this, ListId(l), names ? names->data() : nullptr, names ? int(names->size()) : 0, false);
    }
}

bool CLoadVHARMDialog::OnInitDialog() {
    CLoadListsDialog::OnInitDialog();
    if (LbGetCount(IDC_LIST_SOURCES) > 0) LbSetSel(IDC_LIST_SOURCES, true, 0);
    CheckRadioButton(IDC_LOAD_INDIVIDUAL, IDC_LOAD_RSS, IDC_LOAD_INDIVIDUAL);
    m_harmonicMode = 0;
    CheckDlgButton(IDC_HARMONIC_MODE, BST_UNCHECKED);
    CheckRadioButton(IDC_FUNDAMENTAL_CALCULATED, IDC_FUNDAMENTAL_SPECIFY, IDC_FUNDAMENTAL_CALCULATED);
    for (int edit : {IDC_MAGNITUDE, IDC_ANGLE, IDC_FREQUENCY}) SetDlgItemText(edit, "");
    return true;
}

void CLoadVHARMDialog::OnOK() {
    // Done before the base handles OK, so that the source picked here is part of the selection
    // read back below.
    if (LbGetSelCount(IDC_LIST_SOURCES) <= 0 && LbGetCount(IDC_LIST_SOURCES) > 0) LbSetSel(IDC_LIST_SOURCES, true, 0);
    CLoadListsDialog::OnOK();
    if (!IsEnded()) return;
    for (std::size_t l = 0; l < ListCount(); ++l) {
        chosen_[l].clear();
        for (std::intptr_t index : SelectionData(l)) chosen_[l].push_back(static_cast<std::uint16_t>(index));
    }
    // A file whose sources all have empty names lists none: its first source is taken.
    if (chosen_[2].empty()) chosen_[2].push_back(0);
    // The radio buttons have consecutive ids, so the distance from the first is the mode: 1022 -
    // 1020 = 2 for root-sum-square. With no button checked the result is 0 and the mode falls back
    // to the first.
    const int mode = GetCheckedButton(this, IDC_LOAD_INDIVIDUAL, IDC_LOAD_RSS);
    m_loadMode = static_cast<std::uint16_t>(mode ? mode - IDC_LOAD_INDIVIDUAL : 0);
    const int fundamental = GetCheckedButton(this, IDC_FUNDAMENTAL_CALCULATED, IDC_FUNDAMENTAL_SPECIFY);
    m_fundamentalMode = static_cast<std::uint16_t>(fundamental ? fundamental - IDC_FUNDAMENTAL_CALCULATED : 0);
    m_magnitude = GetDlgItemDouble(this, IDC_MAGNITUDE);
    m_angle = GetDlgItemDouble(this, IDC_ANGLE);
    m_frequency = GetDlgItemDouble(this, IDC_FREQUENCY);
}
