// Document windows: the frame asks the host to create, activate, title and close them. The shell
// implements it on QMdiArea; tests keep windows as records (HeadlessWindowHost).
#pragma once

#include <string>
#include <vector>

class CWnd;

// What a document window shows; the shell picks its view class by the kind.
struct DocumentWindowRequest {
    std::string kind;   // the document template's name: "KelmGraph", "KelmTable", ...
    std::string title;
    CWnd* view = nullptr;  // the view's logic, owned by the caller
};

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Creates and shows a window for the view; returns its id (> 0), or 0 on failure.
    virtual int CreateDocumentWindow(const DocumentWindowRequest& request) = 0;
    virtual void ActivateWindow(int windowId) = 0;
    virtual void SetWindowTitle(int windowId, const std::string& title) = 0;
    // Closes at once: when it returns, the window has let go of its view.
    virtual void CloseWindow(int windowId) = 0;
    virtual int ActiveWindow() const = 0;  // 0 when none
    virtual std::vector<int> Windows() const = 0;  // in creation order
};

WindowHost* GetWindowHost();
void SetWindowHost(WindowHost* host);
