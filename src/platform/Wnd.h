// The base of everything that can own a message box or a dialog: frames, views, dialogs.
#pragma once

class CWnd {
public:
    virtual ~CWnd() = default;

    // The shell's window for this object (a QWidget*), or null when it has none (tests).
    void* HostHandle() const { return hostHandle_; }
    void SetHostHandle(void* handle) { hostHandle_ = handle; }

private:
    void* hostHandle_ = nullptr;
};
