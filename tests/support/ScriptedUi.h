// Test doubles of the desktop: every message box is recorded and answered from a queue; dialogs
// run scripts. Failures (an unexpected box, a dialog without a script) go to the failure handler,
// which the test main points at the test framework; the program's own programming errors
// (platform/Diagnostics.h) go there too.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/CDialog.h"
#include "platform/Ui.h"
#include "support/HeadlessWindowHost.h"

// Where a test double reports a broken expectation, and where programming errors go.
void SetTestFailureHandler(std::function<void(const std::string&)> handler);
void ReportTestFailure(const std::string& message);

struct RecordedMessage {
    CWnd* owner;
    std::string caption;  // as shown: "" became "Error"
    std::string text;
    unsigned style;
};

class ScriptedUi : public Ui {
public:
    // Answers for the next message boxes, in order. An empty queue fails the test and answers IDOK.
    void QueueAnswer(int answer) { answers_.push_back(answer); }
    std::vector<RecordedMessage> messages;
    std::vector<int> beeps;
    std::vector<int> helpContexts;
    std::vector<std::string> urls;
    std::vector<std::pair<std::string, std::vector<std::string>>> programs;
    std::vector<FileDialogRequest> fileRequests;
    int waitCursorDepth = 0;
    int waitCursorUses = 0;
    std::vector<ClipboardItem> clipboard;
    bool startProgramResult = true;
    // Answers for file and colour dialogs; an empty queue answers Cancel.
    std::deque<std::optional<FileDialogResult>> fileAnswers;
    std::deque<std::optional<COLORREF>> colourAnswers;
    int charWidth = 7;  // every byte measures this many pixels

    int MessageBox(CWnd* owner, const std::string& caption, const std::string& text, unsigned style) override;
    void Beep(int type) override { beeps.push_back(type); }
    void BeginWaitCursor() override { ++waitCursorDepth; ++waitCursorUses; }
    void EndWaitCursor() override { --waitCursorDepth; }
    void ShowHelp(int context) override { helpContexts.push_back(context); }
    bool OpenUrl(const std::string& url) override { urls.push_back(url); return true; }
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
        programs.emplace_back(program, args);
        return startProgramResult;
    }
    std::optional<FileDialogResult> GetOpenFileName(CWnd*, const FileDialogRequest& request) override;
    std::optional<FileDialogResult> GetSaveFileName(CWnd*, const FileDialogRequest& request) override;
    std::optional<COLORREF> ChooseColor(CWnd*, COLORREF initial) override;
    void SetClipboard(const std::vector<ClipboardItem>& items) override { clipboard = items; }
    std::optional<std::string> GetClipboard(const std::string& format) override;
    int TextExtent(const std::string& text, const std::vector<int>& tabStops = {}) override;
    int DialogBaseUnitX() override { return charWidth; }
    int DialogBaseUnitY() override { return 16; }

    // Fails the test when queued answers were not used.
    void ExpectAllAnswersUsed();

private:
    std::deque<int> answers_;
};

// A dialog under script: what a test does to a shown dialog, as a user would.
class ScriptedDialog {
public:
    explicit ScriptedDialog(CDialog& dialog) : dlg_(dialog) {}
    CDialog& dialog() { return dlg_; }
    template <class T> T& as() { return dynamic_cast<T&>(dlg_); }

    void Type(int id, const std::string& text) { dlg_.UserSetText(id, text); Settle(); }
    void Click(int id) { dlg_.UserClick(id); Settle(); }
    void ClickRow(int id, int row, ClickModifier mod = ClickModifier::None) { dlg_.UserClickRow(id, row, mod); Settle(); }
    void SelectRows(int id, const std::vector<int>& rows) { dlg_.UserSetSelection(id, rows); Settle(); }
    void DoubleClickRow(int id, int row) { dlg_.UserDoubleClickRow(id, row); Settle(); }
    std::intptr_t ClickTreeItem(int id, HTREEITEM item, bool onCheckBox) {
        auto r = dlg_.UserClickTreeItem(id, item, onCheckBox); Settle(); return r;
    }
    void SelectTreeItem(int id, HTREEITEM item) { dlg_.UserSelectTreeItem(id, item); Settle(); }
    void Focus(int id) { dlg_.UserFocus(id); Settle(); }
    void FireTimer(int timerId) { dlg_.UserTimer(timerId); Settle(); }
    void OK() { Click(IDOK); }
    void Cancel() { dlg_.UserClose(); Settle(); }

    std::string Text(int id) const { return dlg_.GetDlgItemText(id); }
    bool Enabled(int id) const { return dlg_.IsDlgItemEnabled(id); }
    bool Ended() const { return dlg_.IsEnded(); }

private:
    void Settle() { if (!dlg_.IsEnded()) dlg_.RunPostedWork(); }
    CDialog& dlg_;
};

class ScriptedDialogHost : public DialogHost {
public:
    using Script = std::function<void(ScriptedDialog&)>;
    // Scripts for the next dialogs of a class, in order.
    void Expect(const std::string& className, Script script) { scripts_[className].push_back(std::move(script)); }
    // Class names of the dialogs that ran, in order (modeless ones too).
    std::vector<std::string> shown;
    // Modeless dialogs now shown.
    std::vector<CDialog*> modeless;

    int RunModal(CDialog& dialog) override;
    bool CreateModeless(CDialog& dialog) override;
    void DestroyModeless(CDialog& dialog) override;
    // Fails the test when scripts were left unused.
    void ExpectAllScriptsUsed();

private:
    std::map<std::string, std::deque<Script>> scripts_;
};

// Installs a fresh ScriptedUi and ScriptedDialogHost (and a headless window host) for a test.
class ScriptedEnvironment {
public:
    ScriptedEnvironment();
    ~ScriptedEnvironment();
    ScriptedUi ui;
    ScriptedDialogHost dialogs;
    HeadlessWindowHost windows;
};
