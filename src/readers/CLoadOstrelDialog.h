// Load Ostrel Data: the node voltages and branch currents of a transient run, and the time steps
// to load. Rows already on the stack are grey; the All buttons pass them by, and OK leaves them
// out. The times of the first and last step are those of the range the dialog opened with.
#pragma once

#include <vector>

#include "platform/AtomTable.h"
#include "readers/CLoadListsDialog.h"

class OstrelDataFile;

class CLoadOstrelDialog : public CLoadListsDialog {
public:
    enum {
        IDD = 133,
        IDC_LIST_VOLTAGES = 1011,
        IDC_LIST_CURRENTS = 1012,
        IDC_ALL_VOLTAGES = 1000,
        IDC_NONE_VOLTAGES = 1001,
        IDC_ALL_CURRENTS = 1003,
        IDC_NONE_CURRENTS = 1002,
    };

    CLoadOstrelDialog(FrameServices* frame, OstrelDataFile* reader);
    ~CLoadOstrelDialog() override;  // releases the chosen names' atoms

    // After OK: the chosen rows not on the stack, as atoms of their texts, each list in row order.
    const std::vector<ATOM>& ChosenVoltages() const { return chosen_[0]; }
    const std::vector<ATOM>& ChosenCurrents() const { return chosen_[1]; }

    void OnOK() override;

protected:
    void FillLists() override;
    // The row's text split at blanks and full stops, "Voltage" or "Current", "WAVE".
    bool GetRowNames(std::size_t list, int row, StackNameParts& parts) override;

private:
    void ReleaseChosen();

    OstrelDataFile* m_pOstrel;
    std::vector<ATOM> chosen_[2];
};
