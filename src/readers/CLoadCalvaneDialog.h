// Load Calvane Data: the buses (voltages), branches (currents) and source groups of a Calvane file,
// whether each source group makes its own items or the groups' SUM or RSS makes one, and whether
// the calculated fundamental is kept or replaced by the user's.
#pragma once

#include "readers/CLoadListsDialog.h"
#include "readers/CalvaneDataFile.h"

class CLoadCalvaneDialog : public CLoadListsDialog {
public:
    enum {
        IDD = 130,
        IDC_BUS_LIST = 1010,
        IDC_BRANCH_LIST = 1011,
        IDC_GROUP_LIST = 1012,
        IDC_ALL_BUSES = 1000,
        IDC_NO_BUSES = 1001,
        IDC_ALL_BRANCHES = 1003,
        IDC_NO_BRANCHES = 1002,
        IDC_ALL_GROUPS = 1005,
        IDC_BASE_GROUP = 1004,
        IDC_LOAD_INDIVIDUAL = 1020,
        IDC_LOAD_SUM = 1021,
        IDC_LOAD_RSS = 1022,
        IDC_USE_CALCULATED = 1023,
        IDC_REPLACE_CALCULATED = 1024,
        IDC_MAGNITUDE = 1050,
        IDC_ANGLE = 1051,
        IDC_FREQUENCY = 1052,
    };
    static constexpr const char* kMagnitudeText = "User-specified fundamental magnitude must be greater than zero.";
    static constexpr const char* kAngleText = "User-specified fundamental angle must lie between -360 and 360 degrees.";
    static constexpr const char* kFrequencyText = "User-specified fundamental frequency must be greater than zero.";

    CLoadCalvaneDialog(FrameServices* frame, CalvaneDataFile* reader);

    // The lists, the first source group selected, individual items, the calculated fundamental, and
    // magnitude 1, angle 0 and the base frequency in the edits.
    bool OnInitDialog() override;
    // A replaced fundamental's magnitude, angle and frequency are checked first; then the chosen
    // rows become list indexes, the first source group standing in for none.
    void OnOK() override;

    // Base: the first source group of the list alone.
    void OnBaseGroup();

    // After OK.
    const CalvaneLoadRequest& Request() const { return request_; }

protected:
    void FillLists() override;

private:
    CalvaneDataFile* m_pCalvane;
    CalvaneLoadRequest request_;
};
