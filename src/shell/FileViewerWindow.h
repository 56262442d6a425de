// The window of a text file viewer: a read-only plain-text view in a fixed-pitch font showing the
// text its CFileView read, as UTF-8 when it is valid, else as Latin-1.
#pragma once

#include <QPlainTextEdit>

#include "app/CFileView.h"

class MdiWindowHost;

class FileViewerWindow : public QPlainTextEdit, public FileViewHost {
public:
    explicit FileViewerWindow(CFileView& view, QWidget* parent = nullptr);
    ~FileViewerWindow() override;
    FileViewerWindow(const FileViewerWindow&) = delete;
    FileViewerWindow& operator=(const FileViewerWindow&) = delete;

    CFileView* View() const { return view_; }

    void ShowText(const std::string& text) override;
    void CopySelection() override { copy(); }
    void ViewGone() override { view_ = nullptr; }

private:
    CFileView* view_;
};

// File viewer documents ("FileViewer") show in a FileViewerWindow from now on.
void RegisterFileViewerWindows(MdiWindowHost& host);
