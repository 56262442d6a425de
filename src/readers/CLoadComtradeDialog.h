// Load COMTRADE Data: the channels of a ".cfg" to load, with the station, the start and trigger
// times and the text of the ".hdr" beside it.
#pragma once

#include <cstddef>

#include "readers/LoadDialog.h"

class ComtradeDataFile;

class CLoadComtradeDialog : public CLoadDialog {
public:
    enum { IDC_HEADER_TEXT = 1049, IDC_STATION = 1070, IDC_START_TIME = 1071, IDC_TRIGGER_TIME = 1072 };
    // The header file shows this many bytes at most.
    static constexpr std::size_t kHeaderBytes = 2047;

    CLoadComtradeDialog(FrameServices* frame, ComtradeDataFile* reader);

    // The rows, the station and times, and the header text.
    bool OnInitDialog() override;

protected:
    // One row per channel in channel order: analog "number phase id", digital "number id".
    void FillList() override;
    bool GetRowNames(int row, StackNameParts& parts) override;

private:
    ComtradeDataFile* m_pComtrade;
};
