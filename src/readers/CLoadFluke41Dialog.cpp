#include "readers/CLoadFluke41Dialog.h"

#include "common/KelmHelpers.h"
#include "readers/Fluke41DataFile.h"
#include "stack/StackObject.h"  // LoadDialog.h's batch deletes items inline

CLoadFluke41Dialog::CLoadFluke41Dialog(FrameServices* frame, Fluke41DataFile* reader)
    : CLoadFluke41Dialog("CLoadFluke41Dialog", frame, reader, reader ? &reader->rowTexts : nullptr) {}

CLoadFluke41Dialog::CLoadFluke41Dialog(std::string className, FrameServices* frame, DataFile* reader,
                                       const std::vector<ATOM>* rows)
    : CLoadDialog(std::move(className), frame, reader), m_pRows(rows) {}

void CLoadFluke41Dialog::FillList() {
    if (!m_pRows) {
        m_list.ResetContent();
        return;
    }
    FillListFromAtoms(this, IDC_LIST, m_pRows->data(), int(m_pRows->size()), false);
}

void CLoadFluke41Dialog::OnOK() {
    CLoadDialog::OnOK();
    m_indexes.clear();
    for (int row : Selection()) m_indexes.push_back(int(m_list.GetItemData(row)));
}
