/*
 * Keeps the windows in creation order in one vector and numbers them from 1 without reusing an id,
 * so 0 can mean that no window is active. Calls with an unknown id change nothing.
 */
#include "support/HeadlessWindowHost.h"

#include <algorithm>

int HeadlessWindowHost::CreateDocumentWindow(const DocumentWindowRequest& request) {
    windows_.push_back({nextId_, request});
    active_ = nextId_;
    return nextId_++;
}

void HeadlessWindowHost::ActivateWindow(int windowId) {
    if (Find(windowId)) active_ = windowId;
}

void HeadlessWindowHost::SetWindowTitle(int windowId, const std::string& title) {
    for (auto& w : windows_)
        if (w.id == windowId) w.request.title = title;
}

void HeadlessWindowHost::CloseWindow(int windowId) {
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [&](const Window& w) { return w.id == windowId; }),
                   windows_.end());
    if (active_ == windowId) active_ = windows_.empty() ? 0 : windows_.back().id;
}

std::vector<int> HeadlessWindowHost::Windows() const {
    std::vector<int> ids;
    for (const auto& w : windows_) ids.push_back(w.id);
    return ids;
}

// The pointer leads into windows_, so creating or closing a window can invalidate it; look the id
// up again afterwards.
const HeadlessWindowHost::Window* HeadlessWindowHost::Find(int windowId) const {
    for (const auto& w : windows_)
        if (w.id == windowId) return &w;
    return nullptr;
}
