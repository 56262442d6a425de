/*
 * Lets the user choose quantities and observations of one PQDIF data source and hands the choice
 * to the reader on OK. A change of data source rebuilds the tree and the observation list from the
 * reader's descriptions; later clicks only change check marks and selections. m_leafData ties tree
 * items to indexes of channel descriptions, and m_checkedSeries follows every change of a check
 * mark so that the buttons can be updated without walking the tree. Handlers therefore change the
 * controls first and call one of the Update methods last.
 */
#include "pqdif/CPQDIFDialogT.h"

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFDataFile.h"
#include "res/StringIds.h"

namespace {

// The category bits of the list's filter.
int CategoryMask(bool trends, bool harmonics, bool events) {
    // A cleared box adds no bit, so with all three clear the mask is 0 and no observation passes
    // the filter.
    return (trends ? kPQDIFCategoryTrend : 0) | (harmonics ? kPQDIFCategoryHarmonic : 0) |
           (events ? kPQDIFCategoryEvent : 0);
}

}  // namespace

CPQDIFDialogT::CPQDIFDialogT(FrameServices* frame, PQDIFDataFile* reader)
    : CDialog("CPQDIFDialogT", frame ? frame->GetFrameWindow() : nullptr) {
    // Must come before the two assignments below, because it sets both pointers to null.
    Reset();
    m_pFrame = frame;
    m_pReader = reader;
    On(IDC_TREE_NONE, BN_CLICKED, [this] { OnTreeNone(); });
    On(IDC_OBSERVATIONS_NONE, BN_CLICKED, [this] { OnObservationsNone(); });
    On(IDC_OBSERVATIONS, LBN_SELCHANGE, [this] { OnObservationSelChange(); });
    for (int id : {IDC_TRENDS, IDC_HARMONICS, IDC_EVENTS}) On(id, BN_CLICKED, [this] { OnCategoryFilter(); });
    On(IDC_DATA_SOURCE, CBN_SELCHANGE, [this] { OnDataSourceChange(); });
    On(IDC_TREE_ALL, BN_CLICKED, [this] { OnTreeAll(); });
    On(IDC_OBSERVATIONS_ALL, BN_CLICKED, [this] { OnObservationsAll(); });
    On(IDC_TREE, TVN_SELCHANGED, [this] { OnTreeSelChanged(); });
    OnResult(IDC_TREE, NM_CLICK, [this] { return OnTreeClick(); });
}

CPQDIFDialogT::~CPQDIFDialogT() { FreeTreeData(); }

void CPQDIFDialogT::Reset() {
    m_pFrame = nullptr;
    m_pReader = nullptr;
    m_initialized = 0;
    m_leaves.clear();
    m_leafData.clear();
    m_checkedSeries = 0;
}

void CPQDIFDialogT::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TRENDS, m_trends);
    DDX_Control(dx, IDC_HARMONICS, m_harmonics);
    DDX_Control(dx, IDC_EVENTS, m_events);
    DDX_Control(dx, IDC_TREE, m_tree);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDC_DATA_SOURCE, m_dataSources);
    DDX_Control(dx, IDC_NAME, m_name);
    DDX_Control(dx, IDC_OBSERVATIONS, m_observations);
    DDX_Control(dx, IDC_TREE_NONE, m_treeNone);
    DDX_Control(dx, IDC_OBSERVATIONS_NONE, m_observationsNone);
    DDX_Control(dx, IDC_TREE_ALL, m_treeAll);
    DDX_Control(dx, IDC_OBSERVATIONS_ALL, m_observationsAll);
}

bool CPQDIFDialogT::OnInitDialog() {
    CDialog::OnInitDialog();
    m_observationsNone.EnableWindow(false);
    m_treeNone.EnableWindow(false);
    m_ok.EnableWindow(false);
    // While this is 0, OnDataSourceChange returns at once, so a selection change raised during the
    // filling below builds nothing.
    m_initialized = 0;

    if (m_pReader) m_pReader->FillDataSourceCombo(m_dataSources);
    CheckRadioButton(IDC_NORMALIZE_NONE, IDC_NORMALIZE_OBSERVATION, IDC_NORMALIZE_NONE);
    // The boxes are set before the first fill, since FillObservationList reads its mask from them.
    m_events.SetCheck(BST_CHECKED);
    m_trends.SetCheck(BST_CHECKED);
    m_initialized = 1;

    // The handler is called directly to build the tree and the list; m_initialized must be 1 by
    // now or it would do nothing.
    m_dataSources.SetCurSel(0);
    OnDataSourceChange();

    // One observation to choose from: everything is loaded from it without asking, when the data
    // source has anything to load.
    if (m_observations.GetCount() == 1) {
        // The count tested above is of rows that passed the category filter, so one trend and
        // three harmonic observations also count as one while the harmonics box is clear. The
        // quantities are checked first because m_checkedSeries decides below whether OK is
        // pressed; it stays 0 when the data source has no channel descriptions, and the dialog
        // then waits for the user.
        OnTreeAll();
        m_observations.SetSel(0);
        if (m_checkedSeries > 0) PostCommand(IDOK);
    }
    return true;
}

// With no row selected this gives CB_ERR, which is -1; the callers compare it with
// dataSourceRecord like any other index, so only records numbered -1 would match.
std::intptr_t CPQDIFDialogT::CurrentDataSource() const {
    const int row = m_dataSources.GetCurSel();
    return row >= 0 ? m_dataSources.GetItemData(row) : std::intptr_t(CB_ERR);
}

void CPQDIFDialogT::OnDataSourceChange() {
    if (m_initialized != 1 || !m_pReader) return;
    // The reader hears of the change before its descriptions and observations are read. After that
    // the order matters too: the entries must be set before the list is filled from them, and the
    // buttons come last because they depend on both counts.
    m_pReader->OnDataSourceChanged(m_dataSources, m_name);
    BuildChannelTree(m_pReader->GetChannelDescriptions());
    SetObservationEntries(m_pReader->GetObservations());
    FillObservationList();
    m_observations.SetSel(0);
    UpdateObservationButtons();
}

void CPQDIFDialogT::BuildChannelTree(const std::vector<PQDIFChannelDescription>& descriptions) {
    m_tree.DeleteAllItems();
    // The leaves, their descriptions and the count are cleared along with the tree, as the old
    // item handles mean nothing once the items are deleted.
    m_leaves.clear();
    m_leafData.clear();
    m_checkedSeries = 0;
    m_tree.InsertItem(LoadString(IDS_SERIES));
    const std::intptr_t source = CurrentDataSource();
    // The index passed on is the position in the reader's whole list, not among this source's
    // descriptions. With sources 0, 1, 1 and source 1 chosen, the indexes are 1 and 2.
    for (std::size_t i = 0; i < descriptions.size(); ++i)
        if (descriptions[i].dataSourceRecord == source) AddChannelPath(descriptions[i], int(i));
}

void CPQDIFDialogT::AddChannelPath(const PQDIFChannelDescription& d, int index) {
    const auto y = std::size_t(kAxisY);
    auto after = [](const char* name, const char* prefix) { return StripIdPrefix(name, prefix); };
    // One text for each level below the root, from the top down. The nominal value is printed with
    // %G, which keeps six significant digits, so 120 and 120.00001 both read "120" and end in the
    // same leaf.
    const std::string levels[] = {
        after(g_TagDictionary.GetGuidIdName(d.characteristic[y]), "ID_QC_") + " " +
            after(g_TagDictionary.GetGuidIdName(d.quantityType), "ID_QT_"),
        after(g_TagDictionary.GetIntIdName(tagQuantityMeasuredID, std::int32_t(d.quantityMeasured)), "ID_QM_"),
        after(g_TagDictionary.GetIntIdName(tagPhaseID, std::int32_t(d.phase)), "ID_PHASE_"),
        after(g_TagDictionary.GetGuidIdName(d.valueType[y]), "ID_SERIES_VALUE_TYPE_"),
        LoadString(d.unitTextId[y]),
        StrPrintf("%G", d.nominalQuantity[y]),
    };
    HTREEITEM node = m_tree.GetRootItem();
    m_tree.Expand(node);
    for (std::size_t level = 0; level < std::size(levels); ++level) {
        // An item that already carries the text is reused. Two descriptions that differ only in
        // phase share the first two levels and part at the third.
        HTREEITEM found = FindItem(node, levels[level]);
        if (!found) found = m_tree.InsertItem(levels[level], node, TVI_LAST);
        if (level == 0) m_tree.Expand(found);
        node = found;
    }
    // Descriptions of one path share its leaf.
    auto [leaf, made] = m_leafData.try_emplace(node);
    // Listed only when the map entry is new, so each leaf stands once in m_leaves and OnOK does
    // not gather its descriptions twice.
    if (made) m_leaves.push_back(node);
    leaf->second.push_back(index);
}

HTREEITEM CPQDIFDialogT::FindItem(HTREEITEM node, const std::string& text) const {
    if (AtomTextEquals(m_tree.GetItemText(node), text)) return node;
    for (HTREEITEM child : Children(node))
        if (const HTREEITEM found = FindItem(child, text)) return found;
    return 0;
}

// The result is a copy. It is empty for every item once OK or Cancel has cleared m_leafData.
std::vector<int> CPQDIFDialogT::LeafDescriptions(HTREEITEM item) const {
    const auto it = m_leafData.find(item);
    return it == m_leafData.end() ? std::vector<int>{} : it->second;
}

void CPQDIFDialogT::SetObservationEntries(const std::vector<PQDIFObservationInfo>& observations) {
    m_entries.clear();
    const std::intptr_t source = CurrentDataSource();
    // Each entry keeps its position in the reader's whole list, which stays right however many
    // rows the source and category filters leave out.
    for (std::size_t e = 0; e < observations.size(); ++e)
        if (observations[e].dataSourceRecord == source)
            m_entries.push_back({observations[e].label, int(e), observations[e].category});
}

void CPQDIFDialogT::FillObservationList() {
    // Emptying the list drops the selection as well, so after a category change nothing is
    // selected and OK is disabled until a row is picked.
    m_observations.ResetContent();
    const int mask = CategoryMask(m_trends.GetCheck() == BST_CHECKED, m_harmonics.GetCheck() == BST_CHECKED,
                                  m_events.GetCheck() == BST_CHECKED);
    // The row's data is the reader's entry, which the load is handed.
    for (const Entry& e : m_entries)
        if (e.category & mask) m_observations.SetItemData(m_observations.AddString(e.label), e.entry);
}

void CPQDIFDialogT::UpdateObservationButtons() {
    const int selected = m_observations.GetSelCount();
    m_observationsNone.EnableWindow(selected >= 1);
    // An empty list has 0 selected of 0, so both observation buttons are disabled.
    m_observationsAll.EnableWindow(selected < m_observations.GetCount());
    // Passes false because OK is updated just below with the selection count already at hand.
    UpdateTreeButtons(false);
    UpdateOkButton(m_checkedSeries, selected);
}

void CPQDIFDialogT::UpdateTreeButtons(bool updateOk) {
    m_treeNone.EnableWindow(m_checkedSeries >= 1);
    m_treeAll.EnableWindow(m_checkedSeries < int(m_leaves.size()));
    if (updateOk) UpdateOkButton(m_checkedSeries, m_observations.GetSelCount());
}

void CPQDIFDialogT::UpdateOkButton(int checked, int selected) { m_ok.EnableWindow(checked > 0 && selected > 0); }

// Call this once for each real change of a check mark, or the count drifts. A leaf with 3
// descriptions moves it by 3 up or down; an item without descriptions leaves it alone.
void CPQDIFDialogT::CountLeaf(HTREEITEM item, bool checked) {
    const auto it = m_leafData.find(item);
    if (it == m_leafData.end()) return;
    const int n = int(it->second.size());
    m_checkedSeries += checked ? n : -n;
}

// The reference points into the tree control's own state, so items must not be inserted or deleted
// while a caller loops over it. A missing control or item gives the shared empty list.
const std::vector<HTREEITEM>& CPQDIFDialogT::Children(HTREEITEM item) const {
    static const std::vector<HTREEITEM> none;
    const ControlState* tree = FindControl(IDC_TREE);
    if (!tree) return none;
    const auto it = tree->items.find(item);
    return it == tree->items.end() ? none : it->second.children;
}

// The item's own mark must be set, and counted, before this runs; only the items below it are
// counted here.
void CPQDIFDialogT::PropagateCheck(HTREEITEM item) {
    const bool checked = m_tree.GetCheck(item);
    for (HTREEITEM child : Children(item)) {
        // Only marks that differ are changed and counted, so repeating the call adds nothing. With
        // leaves of 1 and 2 descriptions and the first checked, checking all takes the count from
        // 1 to 3, and doing it again leaves 3.
        if (m_tree.GetCheck(child) != checked) {
            m_tree.SetCheck(child, checked);
            CountLeaf(child, checked);
        }
        // Goes down even when the child already agreed, because a click on a lower item does not
        // change the marks above it.
        PropagateCheck(child);
    }
}

void CPQDIFDialogT::OnTreeAll() {
    const HTREEITEM root = m_tree.GetRootItem();
    m_tree.SetCheck(root, true);
    PropagateCheck(root);
    UpdateTreeButtons(true);
}

void CPQDIFDialogT::OnTreeNone() {
    const HTREEITEM root = m_tree.GetRootItem();
    m_tree.SetCheck(root, false);
    PropagateCheck(root);
    UpdateTreeButtons(true);
}

std::intptr_t CPQDIFDialogT::OnTreeClick() {
    const TreeHit hit = TvLastClick();
    // Returning 0 leaves a click beside the check box to the tree's own handling, such as
    // selecting the item.
    if (!hit.item || !hit.onCheckBox) return 0;
    const bool checked = !m_tree.GetCheck(hit.item);
    m_tree.SetCheck(hit.item, checked);
    // The clicked item is counted here, since PropagateCheck leaves it out.
    CountLeaf(hit.item, checked);
    PropagateCheck(hit.item);
    UpdateTreeButtons(true);
    return 1;
}

void CPQDIFDialogT::OnTreeSelChanged() {
    // Selecting an item gives everything below it its own check state.
    if (const HTREEITEM selected = m_tree.GetSelectedItem()) PropagateCheck(selected);
    // This also refreshes the tree buttons and OK, whose count may just have changed.
    UpdateObservationButtons();
}

void CPQDIFDialogT::OnObservationsAll() {
    // Index -1 addresses every row of a multiple-selection list box.
    m_observations.SetSel(-1, true);
    UpdateObservationButtons();
}

void CPQDIFDialogT::OnObservationsNone() {
    m_observations.SetSel(-1, false);
    UpdateObservationButtons();
}

void CPQDIFDialogT::OnObservationSelChange() { UpdateObservationButtons(); }

// Refills from m_entries, so the reader is not asked again.
void CPQDIFDialogT::OnCategoryFilter() {
    FillObservationList();
    UpdateObservationButtons();
}

void CPQDIFDialogT::OnOK() {
    m_normalization = IsDlgButtonChecked(IDC_NORMALIZE_SERIES)        ? 1
                      : IsDlgButtonChecked(IDC_NORMALIZE_OBSERVATION) ? 2
                                                                      : 0;
    m_dataSourceName = m_name.GetWindowText();
    // Tested before anything goes to the reader: an empty name keeps the dialog open with its
    // marks and selections intact.
    if (m_dataSourceName.empty()) {
        GetUi().MessageBox(this, "Missing Data", "Please enter a non-blank data source name for KELM",
                           MB_OK | MB_ICONEXCLAMATION);
        m_name.SetFocus();
        return;
    }
    std::vector<int> channels;
    // Channels are grouped by leaf in the order the leaves were made, not sorted. A first leaf
    // with descriptions 0 and 2 and a second with 1 give 0, 2, 1.
    for (HTREEITEM leaf : m_leaves)
        if (m_tree.GetCheck(leaf)) {
            const std::vector<int>& descriptions = m_leafData[leaf];
            channels.insert(channels.end(), descriptions.begin(), descriptions.end());
        }
    if (m_pReader) {
        m_pReader->SetSelectedChannels(std::move(channels));
        m_pReader->SetSelectedObservations(m_observations);
    }
    // Comes after the gathering above, which needs m_leafData.
    FreeTreeData();
    EndDialog(IDOK);
}

// Closes without handing over the checked channels or the selected observations.
void CPQDIFDialogT::OnCancel() {
    FreeTreeData();
    EndDialog(IDCANCEL);
}

// May run twice, at OK or Cancel and again in the destructor. m_leaves and m_checkedSeries are
// kept, so their getters still answer after the dialog has closed.
void CPQDIFDialogT::FreeTreeData() { m_leafData.clear(); }
