// Dranetz 65X ASCII Data Loader: the row "RMS Trends", then one row per event. Only waveform and
// impulse events can be chosen; the RMS and pseudo events feed the trends.
#pragma once

#include "readers/LoadDialog.h"

class Dranetz65XASCIIDataFile;
struct DranetzEvent;

class CLoadDranetzDialog : public CLoadDialog {
public:
    static constexpr const char* kRefusalText =
        "Only WAVE and IMPULSE events may be selected.  RMS and PSEUDO entries are used by the RMS Trends Item.";

    CLoadDranetzDialog(FrameServices* frame, Dranetz65XASCIIDataFile* reader);

    // At most one refusal message for the rows collected.
    void OnOK() override;
    // Row 0 always; an event row unless its first block is an RMS or pseudo block.
    bool IsSelectableEvent(int row) const;
    // The caret row, when selected: an RMS or pseudo event is refused with the message, any other
    // type but WAVE and IMPULSE silently; then a row on the stack beeps and is deselected.
    void OnSelChangeList1009();

protected:
    // "RMS Trends", then "%4u %8s %11s %8s %s": number, date, time, type and site of the first
    // block.
    void FillList() override;
    // Row 0 is never on the stack; an event row is when its first block's item is.
    bool GetRowNames(int row, StackNameParts& parts) override;
    // A row that cannot be selected is deselected; the first of a collection beeps and says why.
    bool CanLoadRow(int row) override;

private:
    const DranetzEvent* EventOfRow(int row) const;
    void Refuse();

    Dranetz65XASCIIDataFile* m_pDranetz;
    bool m_bRefusalShown = false;
};
