// The expression evaluator: a new stack item from typed formulas. The user writes an expression in
// x (and, for the complex kinds, a second one for the phase or the imaginary part), an x range
// with a step or a number of points, a kind and a name; "&Do" evaluates the formulas at every x
// and adds the item to the stack under the file "EXPRESSION". The dialog stays open for more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/CDialog.h"

class PlotableStackObject;
class Stack;

// What the dialog keeps between uses (never saved).
struct ExpressionDefaults {
    std::string name = "expr";
    std::string expression = "sin(377 * x)";
    std::string second = "0";
    std::string xMin = "0";
    std::string xMax = "100";
    std::string step = "1";
    std::string points = "101";
    std::uint32_t kind = 0x5000;  // KIND_WAVE
    int complexForm = 1;          // 1 magnitude and phase, 0 real and imaginary
    int angleUnit = 1;            // 1 degrees, 0 radians
    int byStep = 1;               // 1 by step, 0 by number of points
    int secondInUse = 0;
};

ExpressionDefaults& GetExpressionDefaults();
void ResetExpressionDefaultsForTests();

class CExpressionDlg : public CDialog {
public:
    enum {
        IDC_DO = 1,
        IDC_EXIT = 2,
        IDC_NAME = 1175,
        IDC_EXPRESSION = 1176,
        IDC_SECOND_LABEL = 1177,
        IDC_SECOND = 1178,
        IDC_WAVE = 1179,
        IDC_SPECTRUM = 1180,
        IDC_SCAN = 1181,
        IDC_XY = 1182,
        IDC_PROBABILITY = 1183,
        IDC_HISTOGRAM = 1184,
        IDC_X_MIN = 1185,
        IDC_X_MAX = 1186,
        IDC_BY_STEP = 1187,
        IDC_BY_POINTS = 1188,
        IDC_STEP = 1189,
        IDC_POINTS = 1190,
        IDC_MAG_PHASE = 1191,
        IDC_REAL_IMAG = 1192,
        IDC_DEGREES = 1193,
        IDC_RADIANS = 1194,
        IDC_FIRST_LABEL = 1195,
        IDC_HELP_BUTTON = 1162,
    };
    CExpressionDlg(CWnd* parent, Stack& stack);

    bool OnInitDialog() override;
    // "&Do": validates, parses and builds one item; the dialog stays open.
    void OnOK() override;

    void OnKind(std::uint32_t kind);
    void EnableSecondExpression(bool on);
    void SetStepMode(int byStep);
    void SetComplexForm(int form);

    // Each failed check shows its message (caption "Error", stop icon); false when one failed.
    bool ValidateName();
    bool ValidateRange();
    // LF, TAB and CR become blanks.
    static std::string BlankControlChars(std::string text);
    // The item of the chosen kind, evaluated at every x; null when none can be made (more than
    // kMaxDerivedPoints points, or too little memory).
    std::unique_ptr<PlotableStackObject> BuildStackObject(int xVariable, int first, int second);

    // As last validated.
    float XMin() const { return xMin_; }
    float XMax() const { return xMax_; }
    float Step() const { return step_; }
    long Points() const { return points_; }

private:
    void ShowError(const std::string& text);

    Stack& stack_;
    float xMin_ = 0.0f;
    float xMax_ = 0.0f;
    float step_ = 0.0f;
    long points_ = 0;
};

// The Stack menu's Expression command: the dialog over the frame's stack; its modal result.
int RunExpressionDialog(CWnd* parent, Stack& stack);
