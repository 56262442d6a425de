/*
 * Sorts a PL4 file's variables into three lists by output class and returns the chosen ones as
 * Pl4Selection entries. List l stands for class PL4_NODE_VOLTAGE + l, a mapping that FillLists,
 * GetRowNames and OnOK share. SplitPairName takes a row's text apart for both the stack lookup and
 * the selection, so the two agree on the names. The atoms in selections_ last until the next OK or
 * the dialog's destruction.
 */
#include "readers/CLoadPl4Dialog.h"

#include "readers/Pl4Reader.h"

namespace {

// The order carries meaning, since ClassOf derives the output class from a list's position here.
std::vector<CLoadListsDialog::ListIds> Pl4Lists() {
    return {{CLoadPl4Dialog::IDC_LIST_CLASS1, CLoadPl4Dialog::IDC_ALL_CLASS1, CLoadPl4Dialog::IDC_NONE_CLASS1},
            {CLoadPl4Dialog::IDC_LIST_CLASS2, CLoadPl4Dialog::IDC_ALL_CLASS2, CLoadPl4Dialog::IDC_NONE_CLASS2},
            {CLoadPl4Dialog::IDC_LIST_CLASS3, CLoadPl4Dialog::IDC_ALL_CLASS3, CLoadPl4Dialog::IDC_NONE_CLASS3}};
}

// The output class of list l.
std::uint32_t ClassOf(std::size_t list) { return static_cast<std::uint32_t>(list) + PL4_NODE_VOLTAGE; }

}  // namespace

// The range comes from pl4, so a null pl4 leaves the dialog without its range part as well as
// without rows.
CLoadPl4Dialog::CLoadPl4Dialog(std::string className, FrameServices* frame, DataFile* reader, Pl4Reader* pl4)
    : CLoadListsDialog(std::move(className), frame, reader, Pl4Lists(), pl4 ? &pl4->range : nullptr), m_pPl4(pl4) {}

CLoadPl4Dialog::~CLoadPl4Dialog() { ReleaseSelections(); }

void CLoadPl4Dialog::ReleaseSelections() {
    for (const Pl4Selection& s : selections_) {
        AtomDelete(s.name1);
        AtomDelete(s.name2);
    }
    selections_.clear();
}

void CLoadPl4Dialog::FillLists() {
    for (std::size_t l = 0; l < ListCount(); ++l) LbResetContent(ListId(l));
    if (!m_pPl4) return;
    // The class is checked before it becomes a list index, as one outside the range would point
    // past the lists. Class PL4_NODE_VOLTAGE + 1 goes to the second list.
    for (const Pl4Variable& v : m_pPl4->Variables())
        if (v.outputClass >= PL4_NODE_VOLTAGE && v.outputClass <= PL4_OTHER)
            LbAddString(ListId(v.outputClass - PL4_NODE_VOLTAGE), v.name);
}

bool CLoadPl4Dialog::GetRowNames(std::size_t list, int row, StackNameParts& parts) {
    if (!m_pPl4 || list >= ListCount()) return false;
    SplitPairName(LbGetText(ListId(list), row), parts.name1, parts.name2);
    parts.file = ReaderFileText();
    parts.name3 = m_pPl4->ClassText(ClassOf(list));
    parts.name4.clear();
    parts.kindTag = TAG_WAVE;
    return true;
}

void CLoadPl4Dialog::OnOK() {
    // A refused OK builds the selection again: the last one's atoms go first.
    ReleaseSelections();
    CLoadListsDialog::OnOK();
    // A refused range leaves the dialog open with no selections, the earlier ones having been
    // released above.
    if (!IsEnded()) return;
    for (std::size_t l = 0; l < ListCount(); ++l) {
        for (int row : Selection(l)) {
            std::string first, second;
            SplitPairName(LbGetText(ListId(l), row), first, second);
            Pl4Selection s;
            s.name1 = AtomAdd(first);
            // A row with a single name gets 0 as its second name, with no atom added for the empty
            // text.
            s.name2 = second.empty() ? 0 : AtomAdd(second);
            s.outputClass = static_cast<std::uint16_t>(ClassOf(l));
            selections_.push_back(s);
        }
    }
}
