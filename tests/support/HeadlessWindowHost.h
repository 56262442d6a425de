// Document windows kept as records, for tests: created windows become active, closing one
// activates the newest left.
#pragma once

#include <string>
#include <vector>

#include "platform/WindowHost.h"

class HeadlessWindowHost : public WindowHost {
public:
    struct Window {
        int id;
        DocumentWindowRequest request;
    };
    int CreateDocumentWindow(const DocumentWindowRequest& request) override;
    void ActivateWindow(int windowId) override;
    void SetWindowTitle(int windowId, const std::string& title) override;
    void CloseWindow(int windowId) override;
    int ActiveWindow() const override { return active_; }
    std::vector<int> Windows() const override;
    const Window* Find(int windowId) const;

private:
    std::vector<Window> windows_;
    int nextId_ = 1;
    int active_ = 0;
};
