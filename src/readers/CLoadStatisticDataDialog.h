// Load EMTP Statistics: the variables of a merged statistics file in three lists by class, toggled
// row by row. Rows already on the stack are grey; &All selects them too, and OK keeps them, so a
// variable can be loaded again. Each row carries its variable's index.
#pragma once

#include <cstdint>
#include <vector>

#include "readers/CLoadListsDialog.h"

class StatisticDataFile;

class CLoadStatisticDataDialog : public CLoadListsDialog {
public:
    enum {
        IDD = 136,
        IDC_LIST_TYPE1 = 1011,
        IDC_LIST_TYPE8 = 1012,
        IDC_LIST_TYPE9 = 1013,
        IDC_ALL_TYPE1 = 1000,
        IDC_NONE_TYPE1 = 1001,
        IDC_ALL_TYPE8 = 1003,
        IDC_NONE_TYPE8 = 1002,
        IDC_ALL_TYPE9 = 1005,
        IDC_NONE_TYPE9 = 1004,
    };

    CLoadStatisticDataDialog(FrameServices* frame, StatisticDataFile* reader);

    // After OK: the chosen 0-based variable indexes of list 0 (Type 1), 1 (Type 8) or 2 (Type 9),
    // in the lists' row order.
    const std::vector<std::uint32_t>& Chosen(std::size_t list) const { return chosen_[list]; }

    void OnOK() override;

protected:
    void FillLists() override;
    // The row's name split at its parentheses, the list's class text, "STAT".
    bool GetRowNames(std::size_t list, int row, StackNameParts& parts) override;

private:
    // The row's variable index; false for a row without one.
    bool RowIndex(std::size_t list, int row, std::uint32_t& index) const;

    StatisticDataFile* m_pStatistic;
    std::vector<std::uint32_t> chosen_[3];
};
