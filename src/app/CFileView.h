// The view of a text file viewer: reads its document's file once and hands the text to the
// window that shows it, read-only; Edit/Copy copies the window's selection. A file that cannot be
// read leaves the window empty after a message that says why.
#pragma once

#include <optional>
#include <string>

#include "app/CommandTarget.h"
#include "platform/Wnd.h"

class CFileDoc;

// The window showing the text.
class FileViewHost {
public:
    virtual ~FileViewHost() = default;
    virtual void ShowText(const std::string& text) = 0;
    virtual void CopySelection() = 0;
    // The view is going: the window lets go of it.
    virtual void ViewGone() = 0;
};

class CFileView : public CWnd, public CommandTarget {
public:
    explicit CFileView(CFileDoc* document) : document_(document) {}
    ~CFileView() override;
    CFileView(const CFileView&) = delete;
    CFileView& operator=(const CFileView&) = delete;

    void SetHost(FileViewHost* host);
    // Reads the document's file; on failure the message, and the text stays empty.
    void OnInitialUpdate();
    void OnEditCopy();
    const std::string& Text() const { return text_; }
    CFileDoc* GetDocument() const { return document_; }

    std::optional<CommandState> OnUpdateCommand(int commandId) override;
    bool OnCommand(int commandId) override;

    // The message of a file error cause (1 to 14; anything else is "No error occurred.").
    static const char* FileExceptionText(int cause);
    // Reads a text file: its lines, line ends removed (a CR before the LF too), each followed
    // by "\n". 0, or the cause of the failure.
    static int ReadTextFile(const std::string& path, std::string& text);

private:
    CFileDoc* document_;
    FileViewHost* host_ = nullptr;
    std::string text_;
};
