// Stack Units: the unit and metric prefix of each axis of several items of one kind at once.
// The first selected item's units are loaded for editing; Apply gives them to every selected item
// of its kind, rescales the items and tells the documents that show them.
#pragma once

#include <cstdint>

#include "platform/CDialog.h"
#include "stack/AxisDescriptor.h"
#include "stack/CStackListBox.h"

class Stack;
class StackObject;

class CUnitsDialog : public CDialog {
public:
    enum {
        IDC_STACK_LIST = 1010,
        IDC_UNITS = 1011,
        IDC_AXES = 1012,
        IDC_PREFIX_BASE = 1020,  // + prefix index: the radios pico (1022) to giga (1029)
        IDC_PICO = 1022,
        IDC_NO_PREFIX = 1026,
        IDC_KILO = 1027,
        IDC_GIGA = 1029,
        IDC_SAMPLE_LABEL = 1070,
        IDC_MULTIPLIER = 1071,
        IDC_APPLY = 1081,
        IDC_EXIT = 1082,
        IDC_HELP_BUTTON = 1162,
    };

    // parent is the main frame's window; the stack is the frame's.
    CUnitsDialog(CWnd* parent, Stack& stack);

    bool OnInitDialog() override;
    void OnStackSelChange();
    void OnUnitSelChange();
    void OnAxisSelChange();
    // A prefix radio: its index (id - 1020) with the table's letter and multiplier.
    void SetPrefix(int radioId);
    void OnApply();

    // The working copy of the loaded item's axes.
    const AxisDescriptor& WorkingAxis(int axis) const { return axes_[axis]; }
    std::uint32_t AxisCount() const { return axisCount_; }
    int CurrentAxis() const { return currentAxis_; }

private:
    void ClearControls();
    void EnableControls(bool enable);
    void LoadItemUnits(const StackObject& item);
    void ShowAxisUnit();

    Stack& stack_;
    AxisDescriptor axes_[3];
    std::uint32_t axisCount_ = 0;
    int currentAxis_ = 0;
    CStackListBox list_;
};

// The axes an item's units and bases are edited for: its vector count, at most three.
std::uint32_t EditedAxisCount(const StackObject& item);
// Fills an axis list with the names of the string ids from firstLabelId on, one per axis, and
// selects the current one.
void FillAxisNames(CDialog* dialog, int listId, std::uint16_t firstLabelId, std::uint32_t count, int current);
// After a change of an item's units or per-unit bases: a plotted item rescales (which rebuilds
// its summary), then every open document that shows it is told.
void RescaleAndNotify(StackObject& item);
