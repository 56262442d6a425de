// The desktop services on Qt: message boxes, beeps, the wait cursor, help, file and colour
// dialogs, the clipboard and measuring in the dialog font.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/Ui.h"

class QWidget;

class QtUi : public Ui {
public:
    int MessageBox(CWnd* owner, const std::string& caption, const std::string& text,
                   unsigned style) override;
    void Beep(int type) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowHelp(int context) override;
    bool OpenUrl(const std::string& url) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
    std::optional<FileDialogResult> GetOpenFileName(CWnd* owner, const FileDialogRequest& request) override;
    std::optional<FileDialogResult> GetSaveFileName(CWnd* owner, const FileDialogRequest& request) override;
    std::optional<COLORREF> ChooseColor(CWnd* owner, COLORREF initial) override;
    void SetClipboard(const std::vector<ClipboardItem>& items) override;
    std::optional<std::string> GetClipboard(const std::string& format) override;
    int TextExtent(const std::string& text, const std::vector<int>& tabStops = {}) override;
    int DialogBaseUnitX() override;
    int DialogBaseUnitY() override;

    // The help page opened for a context: res/help/kelm.html#<context>.
    static QString HelpUrl(int context);
    // Qt name filters of a filter in the Win32 form "Text (*.txt)|*.txt|All (*.*)|*.*".
    static QStringList NameFilters(const std::string& filter);
    // The MIME type that carries a clipboard format: registered names get our own type.
    static QString MimeType(const std::string& format);
    // The widget that owns boxes and dialogs of a window of the logic, or the active window.
    static QWidget* OwnerWidget(CWnd* owner);

private:
    std::optional<FileDialogResult> RunFileDialog(CWnd* owner, const FileDialogRequest& request, bool save);
    QFont DialogFont() const;

    int waitDepth_ = 0;
};
