/*
 * Offers three lists, buses, branches and source groups, and turns the choices into request_.
 * FillLists loads the names from the reader, OnInitDialog sets the defaults, and OnOK reads the
 * settings, checks them, lets the base class finish and then stores the chosen indexes. The first
 * group is the fallback: it is selected at the start, by Base and by None, and used when no group
 * is chosen.
 */
#include "readers/CLoadCalvaneDialog.h"

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "common/Preferences.h"
#include "platform/Ui.h"

namespace {

// The source groups have Base where the other lists have None.
std::vector<CLoadListsDialog::ListIds> CalvaneLists() {
    return {{CLoadCalvaneDialog::IDC_BUS_LIST, CLoadCalvaneDialog::IDC_ALL_BUSES, CLoadCalvaneDialog::IDC_NO_BUSES},
            {CLoadCalvaneDialog::IDC_BRANCH_LIST, CLoadCalvaneDialog::IDC_ALL_BRANCHES,
             CLoadCalvaneDialog::IDC_NO_BRANCHES},
            {CLoadCalvaneDialog::IDC_GROUP_LIST, CLoadCalvaneDialog::IDC_ALL_GROUPS, 0}};
}

// These follow the order of CalvaneLists and of the array in FillLists; changing one order means
// changing all three.
constexpr std::size_t kBuses = 0, kBranches = 1, kGroups = 2;

}  // namespace

CLoadCalvaneDialog::CLoadCalvaneDialog(FrameServices* frame, CalvaneDataFile* reader)
    : CLoadListsDialog("CLoadCalvaneDialog", frame, reader, CalvaneLists()), m_pCalvane(reader) {
    On(IDC_BASE_GROUP, BN_CLICKED, [this] { OnBaseGroup(); });
    // &None leaves the first source group chosen.
    On(IDC_NONE, BN_CLICKED, [this] {
        for (std::size_t l = 0; l < ListCount(); ++l) SelectNone(l);
        OnBaseGroup();
    });
}

void CLoadCalvaneDialog::FillLists() {
    // Cleared before the reader is tested, so without one the lists are left empty.
    for (std::size_t l = 0; l < ListCount(); ++l) LbResetContent(ListId(l));
    if (!m_pCalvane) return;
    const int lists[] = {CalvaneDataFile::kBusList, CalvaneDataFile::kBranchList, CalvaneDataFile::kGroupList};
    for (std::size_t l = 0; l < ListCount(); ++l) {
        const std::vector<ATOM>& atoms = m_pCalvane->Names(lists[l]).Atoms();
        FillListFromAtoms(this, ListId(l), atoms.data(), int(atoms.size()), false);
    }
}

bool CLoadCalvaneDialog::OnInitDialog() {
    CLoadListsDialog::OnInitDialog();
    if (LbGetCount(IDC_GROUP_LIST) > 0) LbSetSel(IDC_GROUP_LIST, true, 0);
    CheckRadioButton(IDC_LOAD_INDIVIDUAL, IDC_LOAD_RSS, IDC_LOAD_INDIVIDUAL);
    CheckRadioButton(IDC_USE_CALCULATED, IDC_REPLACE_CALCULATED, IDC_USE_CALCULATED);
    const Preferences* preferences = m_pFrame ? m_pFrame->GetPreferences() : nullptr;
    SetDlgItemDouble(this, IDC_MAGNITUDE, 1.0);
    SetDlgItemDouble(this, IDC_ANGLE, 0.0);
    SetDlgItemDouble(this, IDC_FREQUENCY, preferences ? preferences->BaseFrequency : request_.settings.userFrequency);
    return true;
}

void CLoadCalvaneDialog::OnBaseGroup() {
    SelectNone(kGroups);
    if (LbGetCount(IDC_GROUP_LIST) > 0) LbSetSel(IDC_GROUP_LIST, true, 0);
}

void CLoadCalvaneDialog::OnOK() {
    CalvaneLoadSettings& s = request_.settings;
    s.userMagnitude = GetDlgItemDouble(this, IDC_MAGNITUDE);
    s.userAngle = GetDlgItemDouble(this, IDC_ANGLE);
    s.userFrequency = GetDlgItemDouble(this, IDC_FREQUENCY);
    const int load = GetCheckedButton(this, IDC_LOAD_INDIVIDUAL, IDC_LOAD_RSS);
    // The mode is the button's distance from the first of its group, so the radio ids must stay
    // consecutive and in mode order; no checked button gives 0.
    s.loadMode = std::uint16_t(load ? load - IDC_LOAD_INDIVIDUAL : 0);
    const int fundamental = GetCheckedButton(this, IDC_USE_CALCULATED, IDC_REPLACE_CALCULATED);
    s.fundamentalMode = std::uint16_t(fundamental ? fundamental - IDC_USE_CALCULATED : 0);
    // Only this mode checks the user's values, and a refusal leaves the dialog open with the
    // settings already stored in request_. The negated tests also refuse NaN.
    if (s.fundamentalMode == CalvaneDataFile::kReplaceCalculated) {
        const char* refusal = nullptr;
        if (!(s.userMagnitude > 0.0)) refusal = kMagnitudeText;
        else if (s.userAngle < -360.0 || s.userAngle > 360.0) refusal = kAngleText;
        else if (!(s.userFrequency > 0.0)) refusal = kFrequencyText;
        if (refusal) {
            GetUi().MessageBox(this, "", refusal, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    CLoadListsDialog::OnOK();
    // The base class can keep the dialog open, and then the earlier lists in request_ stay as they
    // were.
    if (!IsEnded()) return;
    // Each row holds its place in the reader's list: no text is looked up again.
    const auto indexes = [this](std::size_t list) {
        std::vector<std::uint16_t> out;
        for (int row : Selection(list)) {
            const std::intptr_t index = LbGetItemData(ListId(list), row);
            // A cast would wrap larger values, 65536 to 0, and pick the wrong name, so they are
            // left out.
            if (index >= 0 && index <= 0xFFFF) out.push_back(std::uint16_t(index));
        }
        return out;
    };
    request_.buses = indexes(kBuses);
    request_.branches = indexes(kBranches);
    request_.groups = indexes(kGroups);
    if (request_.groups.empty()) request_.groups.push_back(0);
    request_.fourth = 0;
}
