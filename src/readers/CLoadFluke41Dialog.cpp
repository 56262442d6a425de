/*
 * Shows the row texts of a Fluke reader and runs the load that the record and curve readers share.
 * FillList passes the texts on for the list, OnOK turns the chosen rows into the indexes kept as
 * row data, and RunLoad marks those indexes in the caller's flags before `load` reads the file.
 */
#include "readers/CLoadFluke41Dialog.h"

#include <algorithm>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/FileNames.h"
#include "readers/BinaryInput.h"
#include "readers/Fluke41DataFile.h"
#include "res/StringIds.h"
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
    // Rebuilt on each OK, after the base has made its selection. The list is sorted, so row 0 may
    // carry index 5, and 5 is what is kept.
    m_indexes.clear();
    for (int row : Selection()) m_indexes.push_back(int(m_list.GetItemData(row)));
}

int CLoadFluke41Dialog::RunLoad(FrameServices* frame, CLoadFluke41Dialog& dialog, const DataFile& reader,
                                std::vector<std::uint32_t>& chosen, const Loader& load) {
    CWnd* owner = frame ? frame->GetFrameWindow() : nullptr;
    return RunLoadDialog(frame, dialog, [&](const std::vector<int>&, LoadBatch& batch, LoadProgress&) {
        // The callback's own row numbers are ignored: in a sorted list they are not record
        // indexes.
        const std::vector<int>& picked = dialog.ChosenIndexes();
        if (picked.empty()) return false;
        FilePtr file = OpenReadStream(reader.GetPath());
        if (!file) return false;
        // Flags from an earlier load are cleared first, and the vector keeps the size the caller
        // gave it. Picks 0 and 2 among 4 flags give 1, 0, 1, 0.
        std::fill(chosen.begin(), chosen.end(), 0u);
        for (int index : picked)
            if (index >= 0 && std::size_t(index) < chosen.size()) chosen[std::size_t(index)] = 1;
        BinaryInput input(file.get());
        if (load(input, batch)) return true;
        // Drops whatever `load` had put in the batch before it failed.
        batch.Clear();
        MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE,
                          FileTitle(reader.GetPath()).c_str());
        return false;
    });
}
