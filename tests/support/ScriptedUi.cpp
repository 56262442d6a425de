/*
 * Stands in for the user in tests, feeding prepared answers and scripts to code that opens message
 * boxes, file and colour dialogs or whole dialogs. ScriptedEnvironment installs the doubles; while
 * it lives, calls are recorded and take the next entry of the matching queue. Message boxes and
 * dialogs without an entry fail the test, while file and colour dialogs then count as cancelled.
 * Its destructor reports leftover message-box answers and dialog scripts, so these have to match
 * what the code opened.
 */
#include "support/ScriptedUi.h"

#include "platform/Diagnostics.h"

// One channel: a broken expectation of a double and a programming error of the code both fail
// the test.
void SetTestFailureHandler(std::function<void(const std::string&)> handler) {
    SetProgrammingErrorHandler(std::move(handler));
}

void ReportTestFailure(const std::string& message) { ReportProgrammingError(message); }

int ScriptedUi::MessageBox(CWnd* owner, const std::string& caption, const std::string& text, unsigned style) {
    messages.push_back({owner, caption.empty() ? "Error" : caption, text, style});
    // The box is recorded before this check, so an unexpected one still appears in messages.
    if (answers_.empty()) {
        ReportTestFailure("unexpected message box \"" + messages.back().caption + "\": " + text);
        return IDOK;
    }
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<FileDialogResult> ScriptedUi::GetOpenFileName(CWnd*, const FileDialogRequest& request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<FileDialogResult> ScriptedUi::GetSaveFileName(CWnd* owner, const FileDialogRequest& request) {
    // Open and save share one queue and one request list, so a test queues file answers in the
    // order the dialogs appear, whichever kind they are.
    return GetOpenFileName(owner, request);
}

std::optional<COLORREF> ScriptedUi::ChooseColor(CWnd*, COLORREF) {
    if (colourAnswers.empty()) return std::nullopt;
    auto answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedUi::GetClipboard(const std::string& format) {
    for (const auto& item : clipboard)
        if (item.format == format) return item.data;
    return std::nullopt;
}

int ScriptedUi::TextExtent(const std::string& text, const std::vector<int>& tabStops) {
    int x = 0;
    std::size_t stop = 0;
    for (char ch : text) {
        if (ch != '\t') {
            x += charWidth;
            continue;
        }
        while (stop < tabStops.size() && tabStops[stop] <= x) ++stop;
        if (stop < tabStops.size()) {
            // With 7 pixels a character and stops at 20 and 50, "ab" ends at 14, the tab moves to
            // 20 and a following "c" ends at 27. The stop is used up, so the next tab looks
            // further on.
            x = tabStops[stop++];
        } else {
            // Past the last stop, tabs advance by the last interval (or 8 characters).
            int step = tabStops.size() >= 2 ? tabStops.back() - tabStops[tabStops.size() - 2]
                       : tabStops.size() == 1 ? tabStops.back() : 8 * charWidth;
            // Equal or falling last stops would give a step of zero or less, which the division
            // below cannot take.
            if (step <= 0) step = 8 * charWidth;
            // Moves on even from an exact multiple: with a step of 30, both 50 and 30 go to 60.
            x = (x / step + 1) * step;
        }
    }
    return x;
}

void ScriptedUi::ExpectAllAnswersUsed() {
    if (!answers_.empty())
        ReportTestFailure(std::to_string(answers_.size()) + " queued message-box answers were not used");
}

int ScriptedDialogHost::RunModal(CDialog& dialog) {
    shown.push_back(dialog.ClassName());
    auto it = scripts_.find(dialog.ClassName());
    if (it == scripts_.end() || it->second.empty()) {
        ReportTestFailure("no script for dialog " + dialog.ClassName());
        return IDCANCEL;
    }
    // Taken off the queue before it runs, so a script that opens another dialog of the same class
    // gets the next script and not itself.
    Script script = std::move(it->second.front());
    it->second.pop_front();
    dialog.BeginShow(nullptr, true);
    // Posted work runs before the script, as it would before a user could act. A dialog that ends
    // itself by then has used up its script without running it.
    if (!dialog.IsEnded()) dialog.RunPostedWork();
    if (!dialog.IsEnded()) {
        ScriptedDialog sd(dialog);
        script(sd);
    }
    if (!dialog.IsEnded()) {
        ReportTestFailure("dialog " + dialog.ClassName() + " was left open by its script");
        // Ended by force after the report, so that EndShow and the result follow the usual path.
        dialog.EndDialog(IDCANCEL);
    }
    dialog.EndShow();
    return dialog.Result();
}

bool ScriptedDialogHost::CreateModeless(CDialog& dialog) {
    shown.push_back(dialog.ClassName());
    modeless.push_back(&dialog);
    dialog.BeginShow(nullptr, false);
    return true;
}

void ScriptedDialogHost::DestroyModeless(CDialog& dialog) {
    // The list holds borrowed pointers, so a dialog must be taken out here before it is destroyed.
    std::erase(modeless, &dialog);
    dialog.EndShow();
}

void ScriptedDialogHost::ExpectAllScriptsUsed() {
    for (const auto& [cls, queue] : scripts_)
        if (!queue.empty()) ReportTestFailure(std::to_string(queue.size()) + " scripts for " + cls + " were not used");
}

ScriptedEnvironment::ScriptedEnvironment() {
    // The hosts get the addresses of members, so this object has to stay in place for the whole
    // test.
    SetUi(&ui);
    SetDialogHost(&dialogs);
    SetWindowHost(&windows);
}

ScriptedEnvironment::~ScriptedEnvironment() {
    ui.ExpectAllAnswersUsed();
    dialogs.ExpectAllScriptsUsed();
    // Uninstalled before the members are destroyed, so no pointer to them is left behind.
    SetUi(nullptr);
    SetDialogHost(nullptr);
    SetWindowHost(nullptr);
}
