// The load dialogs of the harmonic load-flow program's files: Load Veldro Waveform Data (the load
// current waveshapes) and Load Veldro Spectrums (the bus voltages and load currents). Their lists
// hold what the readers list, which is nothing yet.
#pragma once

#include <cstdint>
#include <vector>

#include "readers/CLoadListsDialog.h"

class VeldroDataFile;

// Fills each list from the reader's names and keeps the chosen rows' indexes in them.
class CLoadVeldroDialog : public CLoadListsDialog {
public:
    // After OK: list l's chosen rows as 0-based indexes in the reader's list, in row order.
    const std::vector<std::uint32_t>& Chosen(std::size_t list) const { return chosen_[list]; }

    void OnOK() override;

protected:
    CLoadVeldroDialog(std::string className, FrameServices* frame, VeldroDataFile* reader, std::vector<ListIds> lists);
    void FillLists() override;

private:
    VeldroDataFile* m_pVeldro;
    std::vector<std::vector<std::uint32_t>> chosen_;
};

class CLoadVeldroWaveDialog : public CLoadVeldroDialog {
public:
    enum { IDD = 164, IDC_LIST_WAVESHAPES = 1010, IDC_ALL_WAVESHAPES = 1060, IDC_NONE_WAVESHAPES = 1061 };
    CLoadVeldroWaveDialog(FrameServices* frame, VeldroDataFile* reader);
};

class CLoadVeldroSpecDialog : public CLoadVeldroDialog {
public:
    enum {
        IDD = 165,
        IDC_LIST_VOLTAGES = 1010,
        IDC_LIST_CURRENTS = 1011,
        IDC_ALL_VOLTAGES = 1060,
        IDC_ALL_CURRENTS = 1061,
        IDC_NONE_VOLTAGES = 1062,
        IDC_NONE_CURRENTS = 1063,
    };
    CLoadVeldroSpecDialog(FrameServices* frame, VeldroDataFile* reader);
};
