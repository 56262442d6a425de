/*
 * Fills three lists with the variable names of a statistics file and turns the rows chosen at OK
 * into variable indexes. A list's position is the shared key: it picks the class, the controls and
 * the set of chosen indexes. Item data carries the index from filling to OK.
 */
#include "readers/CLoadStatisticDataDialog.h"

#include "common/KelmHelpers.h"
#include "readers/Pl4Variable.h"
#include "readers/StatisticDataFile.h"

namespace {

// Same order as StatisticLists() and chosen_: position 1 is Type 8 in all three, so they must be
// reordered together.
constexpr int kClasses[] = {StatisticDataFile::TYPE_1, StatisticDataFile::TYPE_8, StatisticDataFile::TYPE_9};

std::vector<CLoadListsDialog::ListIds> StatisticLists() {
    using D = CLoadStatisticDataDialog;
    return {{D::IDC_LIST_TYPE1, D::IDC_ALL_TYPE1, D::IDC_NONE_TYPE1},
            {D::IDC_LIST_TYPE8, D::IDC_ALL_TYPE8, D::IDC_NONE_TYPE8},
            {D::IDC_LIST_TYPE9, D::IDC_ALL_TYPE9, D::IDC_NONE_TYPE9}};
}

}  // namespace

CLoadStatisticDataDialog::CLoadStatisticDataDialog(FrameServices* frame, StatisticDataFile* reader)
    : CLoadListsDialog("CLoadStatisticDataDialog", frame, reader, StatisticLists()), m_pStatistic(reader) {
    m_bAllSelectsGrey = true;
    m_bCollectGrey = true;
}

void CLoadStatisticDataDialog::FillLists() {
    for (std::size_t l = 0; l < ListCount(); ++l) {
        if (!m_pStatistic) {
            LbResetContent(ListId(l));
            continue;
        }
        const std::vector<ATOM>& names = m_pStatistic->Names(kClasses[l]).Atoms();
        FillListFromAtoms(this, ListId(l), names.data(), int(names.size()), false);
    }
}

bool CLoadStatisticDataDialog::RowIndex(std::size_t list, int row, std::uint32_t& index) const {
    if (!m_pStatistic || list >= ListCount()) return false;
    // The index comes from the item data, not from the row number. A negative value, such as a
    // list box error, or one past the class's names is refused, so callers can index Names() with
    // the result.
    const std::intptr_t data = LbGetItemData(ListId(list), row);
    if (data < 0 || std::uint64_t(data) >= m_pStatistic->Names(kClasses[list]).Count()) return false;
    index = std::uint32_t(data);
    return true;
}

bool CLoadStatisticDataDialog::GetRowNames(std::size_t list, int row, StackNameParts& parts) {
    std::uint32_t index = 0;
    if (!RowIndex(list, row, index)) return false;
    SplitPairName(m_pStatistic->Names(kClasses[list]).GetName(index), parts.name1, parts.name2);
    parts.file = ReaderFileText();
    parts.name3 = StatisticDataFile::ClassText(kClasses[list]);
    parts.name4.clear();
    parts.kindTag = TAG_STAT;
    return true;
}

void CLoadStatisticDataDialog::OnOK() {
    CLoadListsDialog::OnOK();
    // The base can leave the dialog open; the earlier choice then stays as it was.
    if (!IsEnded()) return;
    for (std::size_t l = 0; l < ListCount(); ++l) {
        chosen_[l].clear();
        for (int row : Selection(l))
            if (std::uint32_t index = 0; RowIndex(l, row, index)) chosen_[l].push_back(index);
    }
}
