// Stack Base Quantities: the per-unit base of each axis of several items of one kind at once.
// The first selected item's bases are loaded for editing; Apply gives them to every selected item
// of its kind, rescales the items and tells the documents that show them.
#pragma once

#include <cstdint>

#include "platform/CDialog.h"
#include "stack/AxisDescriptor.h"
#include "stack/CStackListBox.h"

class Stack;
class StackObject;

class CPerUnitDialog : public CDialog {
public:
    enum {
        IDC_STACK_LIST = 1009,
        IDC_AXES = 1010,
        IDC_MULT_ONE = 1020,  // + multiplier choice: 1.0, sqrt(2), sqrt(2)/sqrt(3)
        IDC_MULT_SQRT2 = 1021,
        IDC_MULT_SQRT2_3 = 1022,
        IDC_PER_UNITIZE = 1030,
        IDC_BASE = 1049,
        IDC_APPLY = 1081,
        IDC_HELP_BUTTON = 1162,
    };

    // parent is the main frame's window; the stack is the frame's.
    CPerUnitDialog(CWnd* parent, Stack& stack);

    bool OnInitDialog() override;
    void OnStackSelChange();
    // Typing a base value per-unitises the axis.
    void OnBaseChange();
    void OnAxisSelChange();
    void OnApply();

    // The working copy of the loaded item's bases.
    const PerUnitBase& WorkingBase(int axis) const { return bases_[axis]; }
    std::uint32_t AxisCount() const { return axisCount_; }
    int CurrentAxis() const { return currentAxis_; }

private:
    void ClearControls();
    void EnableControls(bool enable);
    void LoadItemBases(const StackObject& item);
    void ShowAxisBase();
    // The shown flag, base and choice into the current working record.
    void StoreShownBase();

    Stack& stack_;
    PerUnitBase bases_[3];
    std::uint32_t axisCount_ = 0;
    int currentAxis_ = 1;
    CStackListBox list_;
};
