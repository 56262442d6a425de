// What the two PL4 load dialogs share: a list per output class (1011 node voltages, 1012 branch
// outputs, 1013 the others), sorted and toggled row by row, the range of time steps, and the
// chosen rows as Pl4Selection records.
#pragma once

#include <vector>

#include "readers/CLoadListsDialog.h"
#include "readers/Pl4Variable.h"

class Pl4Reader;

class CLoadPl4Dialog : public CLoadListsDialog {
public:
    enum {
        IDC_LIST_CLASS1 = 1011,
        IDC_LIST_CLASS2 = 1012,
        IDC_LIST_CLASS3 = 1013,
        IDC_ALL_CLASS1 = 1000,
        IDC_NONE_CLASS1 = 1001,
        IDC_ALL_CLASS2 = 1003,
        IDC_NONE_CLASS2 = 1002,
        IDC_ALL_CLASS3 = 1005,
        IDC_NONE_CLASS3 = 1004,
    };

    CLoadPl4Dialog(std::string className, FrameServices* frame, DataFile* reader, Pl4Reader* pl4);
    ~CLoadPl4Dialog() override;  // releases the selection's atoms

    // After OK: the chosen rows not on the stack, lists 1011, 1012, 1013 in turn, each in row
    // order.
    const std::vector<Pl4Selection>& Selections() const { return selections_; }

    void OnOK() override;

protected:
    // Each variable of a class in the list of its class.
    void FillLists() override;
    // The row's text split into its two node names, the list's class text, "WAVE".
    bool GetRowNames(std::size_t list, int row, StackNameParts& parts) override;

    Pl4Reader* m_pPl4;

private:
    void ReleaseSelections();

    std::vector<Pl4Selection> selections_;
};
