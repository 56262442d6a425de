// Load Fluke 41 Data: one row per record of a FlukeView 41 file, in a sorted list. The Fluke curve
// dialog is this dialog on another template, with the curves as rows. Each row keeps the index of
// its record (or curve), so a row chosen from the sorted list loads what it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/LoadDialog.h"

class BinaryInput;
class Fluke41DataFile;

class CLoadFluke41Dialog : public CLoadDialog {
public:
    CLoadFluke41Dialog(FrameServices* frame, Fluke41DataFile* reader);

    // After OK: the chosen rows' record (or curve) indexes, in the list's row order.
    const std::vector<int>& ChosenIndexes() const { return m_indexes; }

    // CollectSelection, then each row mapped to its record.
    void OnOK() override;
    // Nothing is refused here: the stack refuses a name it holds when the items are added.
    bool IsOnStack(int) override { return false; }

    // The Load of both Fluke readers: the dialog; on OK the reader's file opened again (when it
    // cannot be, nothing is loaded and nothing said), the chosen flags set from the chosen rows and
    // `load` run on the file. A read that fails there loads nothing and says so.
    using Loader = std::function<bool(BinaryInput& input, LoadBatch& batch)>;
    static int RunLoad(FrameServices* frame, CLoadFluke41Dialog& dialog, const DataFile& reader,
                       std::vector<std::uint32_t>& chosen, const Loader& load);

protected:
    CLoadFluke41Dialog(std::string className, FrameServices* frame, DataFile* reader, const std::vector<ATOM>* rows);
    // One row per row text, its data the text's index.
    void FillList() override;

private:
    const std::vector<ATOM>* m_pRows;
    std::vector<int> m_indexes;
};
