// The calculator ("Kelm Calc"): pick a first stack item, an operation, a second item or a
// constant, and the result's four names; "&Do" runs the operation through the first item's slot
// and adds the result to the stack as a "DERIVED" item. The dialog stays open for more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/CDialog.h"
#include "stack/AxisDescriptor.h"
#include "stack/CStackListBox.h"

class Stack;
class StackObject;

// The operations, by the ids of their names in the string table (list order).
enum CalcOperationId : int {
    CALC_ADD = 2150,
    CALC_SUBTRACT,
    CALC_MULTIPLY,
    CALC_DIVIDE,
    CALC_NEGATE,
    CALC_INVERT,
    CALC_FFT,
    CALC_DFT,
    CALC_IDFT,
    CALC_POWER,
    CALC_ENERGY,
    CALC_I_SQUARED_T,
    CALC_XY_COMBINE,
    CALC_SQUARE,
    CALC_SQUARE_ROOT,
    CALC_ABS_VALUE,
    CALC_VI_DB_RATIO,
    CALC_PWR_DB_RATIO,
    CALC_INTEGRATE,
    CALC_CUM_PROB,
    CALC_PROB_DIST,
    CALC_FILTER,
    CALC_TIME_SHIFT,
    CALC_SAMPLING,
    CALC_WINDOW_FUNCTION,
    CALC_AUTO_CORRELATION,
    CALC_CROSS_CORRELATION,
    CALC_TRANSFER_FUNCTION,
    CALC_COHERENCE_FUNCTION,
    CALC_FIRST = CALC_ADD,
    CALC_LAST = CALC_COHERENCE_FUNCTION,
};
constexpr int kCalcOperationCount = CALC_LAST - CALC_FIRST + 1;

struct CalcOperationRow {
    std::uint16_t accepted[KIND_COLUMNS];  // 1: takes a first item of kind KIND_FIRST + column
    std::uint16_t needsSecond;             // takes a second argument
    std::uint16_t constantAllowed;         // which may be a constant
    std::uint16_t hasOptions;              // has a parameter dialog
    std::uint16_t nameId;
};

// The rows in the order of their name ids.
extern const CalcOperationRow CalcOperationTable[kCalcOperationCount];

// The tag a result gets: fixed for the operations that make another kind, else the first item's.
// fftType is the FFT record's type (sliding gives a trend).
std::string CalcResultTag(int nameId, const std::string& firstTag, int fftType);

class CKelmCalcDialog : public CDialog {
public:
    enum {
        IDC_ARGUMENT1 = 1084,
        IDC_ARGUMENT2 = 1085,
        IDC_OPERATIONS = 1086,
        IDC_CONSTANT = 1020,
        IDC_CURVE = 1021,
        IDC_CONSTANT_VALUE = 1049,
        IDC_NAME1 = 1050,
        IDC_NAME2 = 1051,
        IDC_NAME3 = 1052,
        IDC_NAME4 = 1053,
        IDC_RESULT_TAG = 1083,
        IDC_DO = 1060,
        IDC_OPTIONS = 1061,
        IDC_HELP_BUTTON = 1162,
    };

    // parent is the main frame's window; the stack is the frame's.
    CKelmCalcDialog(CWnd* parent, Stack& stack);

    bool OnInitDialog() override;
    // "&Exit": asks first when no operation has produced an item.
    void OnOK() override;

    void OnOperationSelChange();
    void OnOperationDblClk();
    void OnArgumentChange();
    void OnOperationChange();
    void OnConstant();
    void OnCurve();
    void OnDo();
    void OnOptions();

    // Index of the row with this name id; -1 when there is none.
    static int FindOperation(int nameId);

    // The parameter dialogs of "&Options..". The FFT, DFT and IDFT dialogs edit a copy that is
    // copied back on OK; the others write their records themselves.
    void EditFftParams();
    void EditDftParams();
    void EditIdftParams();
    void EditFilter();
    void EditBinSize();
    void EditSampling();
    void EditTimeShift();

    std::uint16_t Mode() const { return mode_; }
    int Row() const { return row_; }
    bool Done() const { return done_ != 0; }

private:
    struct ResultName {
        std::string name[4];
        std::string tag;
    };
    // False (after its message) when the names are empty or already name a stack item.
    bool CheckResultName(ResultName& out);
    // False (after its message) when a second item is needed and none is chosen.
    bool GetArguments(StackObject*& first, StackObject*& other, float& constant);
    // Runs the operation's slot; null when it refused (it said why).
    std::unique_ptr<StackObject> Execute(int nameId, const StackObject& first, const StackObject* other,
                                         float constant);
    StackObject* FirstItem() const;
    void FillSecondList();
    void UpperCaseTyped(int id);

    std::uint16_t mode_ = 0;  // 0 constant, 1 second item
    int row_ = 0;
    int done_ = 0;
    Stack& stack_;
    CStackListBox first_;
    CStackListBox second_;
    bool settingNames_ = false;
};

// The Stack menu's calculator: runs the dialog over the frame's stack; its modal result.
int RunCalculator(CWnd* parent, Stack& stack);
