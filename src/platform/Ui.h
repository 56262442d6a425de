// The desktop services the logic asks for: message boxes, beeps, the wait cursor, help, files,
// colours, the clipboard and text measuring. The shell installs the Qt implementation; tests
// install ScriptedUi.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CWnd;

// Message box styles and results, with Win32's values so callers compare as they always did.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_APPLMODAL = 0x0,
    MB_TYPEMASK = 0xF,
    MB_ICONMASK = 0xF0,
};
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDCLOSE = 8,
    IDHELP = 9,
};
// Beep types of MessageBeep; -1 means no beep.
enum : int { BEEP_NONE = -1, BEEP_DEFAULT = 0 };

// A colour as Win32 keeps it: 0x00BBGGRR.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

struct FileDialogRequest {
    std::string title;        // empty: the dialog's own
    std::string filter;       // Win32 form: "Text (*.txt)|*.txt|All (*.*)|*.*"
    int filterIndex = 1;      // 1-based, as Win32
    std::string initialDir;
    std::string fileName;     // initial file name
    std::string defaultExt;   // without the dot
    bool allowMultiple = false;
    bool overwritePrompt = true;  // save dialogs
};
struct FileDialogResult {
    std::vector<std::string> paths;  // at least one
    int filterIndex = 1;
};

// One representation of clipboard data.
struct ClipboardItem {
    std::string format;  // MIME type, or a registered name such as "Csv"
    std::string data;
};

class Ui {
public:
    virtual ~Ui() = default;

    // Shows a message box; the caption "" means the system's default caption ("Error").
    virtual int MessageBox(CWnd* owner, const std::string& caption, const std::string& text,
                           unsigned style) = 0;
    virtual void Beep(int type) = 0;
    // Wait cursor on/off; counted, so nested uses balance.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void ShowHelp(int context) = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
    // Starts a program with arguments (no shell); false when it could not be started.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
    virtual std::optional<FileDialogResult> GetOpenFileName(CWnd* owner, const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogResult> GetSaveFileName(CWnd* owner, const FileDialogRequest& request) = 0;
    virtual std::optional<COLORREF> ChooseColor(CWnd* owner, COLORREF initial) = 0;
    // Replaces the clipboard's contents by these representations.
    virtual void SetClipboard(const std::vector<ClipboardItem>& items) = 0;
    // The clipboard's data in one format, if it has it.
    virtual std::optional<std::string> GetClipboard(const std::string& format) = 0;
    // Width in pixels of a text in the dialog font; a tab advances to the next stop (pixels).
    virtual int TextExtent(const std::string& text, const std::vector<int>& tabStops = {}) = 0;
    // Dialog base units of the dialog font: horizontal and vertical, in pixels.
    virtual int DialogBaseUnitX() = 0;
    virtual int DialogBaseUnitY() = 0;
};

// The installed services; tests and the shell install theirs before anything runs.
Ui& GetUi();
void SetUi(Ui* ui);

// Wait cursor for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { GetUi().BeginWaitCursor(); }
    ~WaitCursor() { GetUi().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
