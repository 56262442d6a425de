/*
 * Offers the voltages and currents of an Ostrel run in two lists and keeps the chosen names as
 * atoms. FillLists shows the reader's names, and the row texts then serve both the stack lookup
 * and the final choice. OnOK adds the atoms in chosen_ and ReleaseChosen deletes them, before the
 * next OK or on destruction, so a caller must use them while the dialog exists.
 */
#include "readers/CLoadOstrelDialog.h"

#include "readers/OstrelDataFile.h"

namespace {

// Voltages must stay first: FillLists, ClassOf and the accessors of chosen_ all take list 0 as the
// voltages.
std::vector<CLoadListsDialog::ListIds> OstrelLists() {
    return {{CLoadOstrelDialog::IDC_LIST_VOLTAGES, CLoadOstrelDialog::IDC_ALL_VOLTAGES,
             CLoadOstrelDialog::IDC_NONE_VOLTAGES},
            {CLoadOstrelDialog::IDC_LIST_CURRENTS, CLoadOstrelDialog::IDC_ALL_CURRENTS,
             CLoadOstrelDialog::IDC_NONE_CURRENTS}};
}

// List 0 holds the voltages, list 1 the currents: the list is the channel class.
std::uint32_t ClassOf(std::size_t list) { return static_cast<std::uint32_t>(list); }

}  // namespace

CLoadOstrelDialog::CLoadOstrelDialog(FrameServices* frame, OstrelDataFile* reader)
    : CLoadListsDialog("CLoadOstrelDialog", frame, reader, OstrelLists(), reader ? &reader->range : nullptr),
      m_pOstrel(reader) {
    m_bAllSelectsGrey = false;
    m_bCollectGrey = false;
    m_bTimesFollowEdits = false;
}

CLoadOstrelDialog::~CLoadOstrelDialog() { ReleaseChosen(); }

void CLoadOstrelDialog::ReleaseChosen() {
    for (std::vector<ATOM>& names : chosen_) {
        for (ATOM a : names) AtomDelete(a);
        names.clear();
    }
}

void CLoadOstrelDialog::FillLists() {
    for (std::size_t l = 0; l < ListCount(); ++l) {
        LbResetContent(ListId(l));
        if (!m_pOstrel) continue;
        const std::vector<ATOM>& names = l == 0 ? m_pOstrel->VoltageNames() : m_pOstrel->CurrentNames();
        // An empty name names no channel a row could load.
        for (ATOM name : names)
            if (name != 0) LbAddString(ListId(l), AtomGetName(name));
    }
}

// Works from the row's text because a row number need not be the index of the reader's name: with
// names A, empty, B, row 1 shows B, which is index 2.
bool CLoadOstrelDialog::GetRowNames(std::size_t list, int row, StackNameParts& parts) {
    if (list >= ListCount()) return false;
    SplitBranchName(LbGetText(ListId(list), row), parts.name1, parts.name2);
    parts.file = ReaderFileText();
    parts.name3 = OstrelDataFile::ClassText(ClassOf(list));
    parts.name4.clear();
    parts.kindTag = TAG_WAVE;
    return true;
}

void CLoadOstrelDialog::OnOK() {
    // A refused OK builds the choice again: the last one's atoms go first.
    ReleaseChosen();
    CLoadListsDialog::OnOK();
    // After a refused range the dialog is still open, and chosen_ stays empty until an OK
    // succeeds.
    if (!IsEnded()) return;
    for (std::size_t l = 0; l < ListCount(); ++l)
        for (int row : Selection(l)) chosen_[l].push_back(AtomAdd(LbGetText(ListId(l), row)));
}
