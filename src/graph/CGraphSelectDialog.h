// Graph/New Graph: pick stack items, the quantity on each axis, the layout of several items and
// the axis scale types. The frame then makes one graph of the chosen items (one per item for
// Auto-Create Windows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CDialog.h"
#include "stack/CStackListBox.h"

class Stack;
class StackObject;

// The quantity of a combo text: 1 when it contains "Magnitude", else 2 "Phase", 3 "Real",
// 4 "Imaginary", else 0.
std::uint32_t QuantityChoiceFromText(const std::string& text);
// The combo text of a choice; "Baseline" for any but 1 to 4.
const char* QuantityChoiceText(std::uint32_t choice);

class CGraphSelectDialog : public CDialog {
public:
    enum {
        IDC_ALL = 1006,
        IDC_NONE = 1007,
        IDC_STACK_LIST = 1009,
        IDC_SUPERIMPOSE = 1020,
        IDC_STACKED_GRAPHS = 1021,
        IDC_STACKED_AXES = 1022,
        IDC_LEFT_RIGHT = 1023,
        IDC_AUTO_WINDOWS = 1024,
        IDC_POLAR_GRID = 1089,
        IDC_X_QUANTITY = 1090,
        IDC_Y_QUANTITY = 1091,
        IDC_X_LABEL = 1149,
        IDC_Y_LABEL = 1150,
        IDC_HELP_BUTTON = 1162,
        IDC_X_LINEAR = 1206,
        IDC_X_LOG = 1207,
        IDC_X_PROB = 1208,
        IDC_Y_LINEAR = 1209,
        IDC_Y_LOG = 1210,
    };
    static constexpr int kStackedGraphsMaxItems = 6;

    explicit CGraphSelectDialog(CWnd* parent = nullptr);

    // Set by the caller before the dialog runs: the stack, and the scale types to start from.
    Stack* m_pStack = nullptr;
    std::uint32_t layout = 0;   // LAYOUT_...
    std::uint32_t xChoice = 0;  // CHOICE_...
    std::uint32_t yChoice = 1;
    std::uint32_t xLog = 0;
    std::uint32_t xProbability = 0;
    std::uint32_t yLog = 0;
    std::uint32_t polar = 0;
    // After OK: the items of the selected rows, in list order; empty when nothing was selected
    // (the caller then makes no graph).
    const std::vector<StackObject*>& Chosen() const { return chosen_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnSelectAll();
    void OnSelectNone();
    void OnSelChangeXQuantity();
    void OnSelChangeYQuantity();
    void OnLayoutRadio();
    void OnScaleRadio();
    void OnPolarGrid();

private:
    void ApplyLayoutRules();
    void ApplyPolarRules();
    void ReadScaleOptions();
    void ShowScaleOptions();
    void ShowLayout();
    void ShowAxisLabels();

    CStackListBox list_;
    std::vector<StackObject*> chosen_;
};
