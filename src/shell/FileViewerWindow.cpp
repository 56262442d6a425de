/*
 * Shows a CFileView's text in a read-only editor. Window and view point at each other: the
 * constructor and destructor set and clear the view's host, and ViewGone() drops the window's own
 * pointer.
 */
#include "shell/FileViewerWindow.h"

#include <QFontDatabase>

#include "app/DocTemplate.h"
#include "shell/MdiWindowHost.h"
#include "shell/ShellSupport.h"

FileViewerWindow::FileViewerWindow(CFileView& view, QWidget* parent) : QPlainTextEdit(parent), view_(&view) {
    setObjectName(QStringLiteral("fileViewer"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->SetHost(this);
}

FileViewerWindow::~FileViewerWindow() {
    // view_ is null once ViewGone() has run, and then there is no view left to tell.
    if (view_) view_->SetHost(nullptr);
}

void FileViewerWindow::ShowText(const std::string& text) {
    QString shown = shell::ToQString(text);
    // A NUL would end the text for some of Qt's drawing; it shows as the replacement character.
    shown.replace(QChar(0), QChar::ReplacementCharacter);
    setPlainText(shown);
    document()->setModified(false);
}

void RegisterFileViewerWindows(MdiWindowHost& host) {
    host.RegisterViewFactory(kFileViewerDocument, [](const DocumentWindowRequest& request) -> QWidget* {
        auto* view = dynamic_cast<CFileView*>(request.view);
        // Null when the request's view is of another type.
        return view ? new FileViewerWindow(*view) : nullptr;
    });
}
