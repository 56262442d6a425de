// The desktop around the application object and the main frame: the main window with its MDI
// area, the channel to later starts, the automation object on the bus, and the queue that holds
// their open requests while anything modal runs.
#pragma once

#include <QPointer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/AppHost.h"
#include "shell/MainWindow.h"

class AutomationService;
class CKelm32App;
class InstanceChannel;
class MdiWindowHost;
class OutsideRequests;

class QtAppHost : public AppHost {
public:
    QtAppHost();
    ~QtAppHost() override;
    QtAppHost(const QtAppHost&) = delete;
    QtAppHost& operator=(const QtAppHost&) = delete;

    // The application that the local open command goes to.
    void SetApplication(CKelm32App* app) { app_ = app; }

    bool SendToRunningInstance(const std::string& message) override;
    bool ListenForInstances() override;
    void StopListening() override;
    void EnableShellOpen() override { shellOpen_ = true; }
    bool InitAutomation() override { return true; }
    void RegisterAutomationObjects() override;
    bool WriteServerRegistration() override;
    bool RemoveServerRegistration() override;
    bool CreateMainWindow(CMainFrame& frame) override;
    void ShowMainWindow() override;
    void DestroyMainWindow() override;
    void BringToFront() override;
    void SetTitle(const std::string& title) override;
    void PostCommand(int commandId) override;
    void CommandStatesChanged() override;
    void CloseMainWindow() override;
    bool IsBarVisible(int barCommandId) override;
    void ShowBar(int barCommandId, bool show) override;
    void ArrangeWindows(int commandId) override;
    bool PrintSetup() override;

    MainWindow* Window() const { return window_; }
    MdiWindowHost* Windows() const { return windows_.get(); }
    InstanceChannel& Channel() { return *channel_; }
    AutomationService& Automation() { return *automation_; }
    // Outside requests waiting for the program to be free.
    std::size_t PendingRequests() const;

    // A message from a later start; true answers "OK".
    bool OnInstanceMessage(const std::string& message);

private:
    // Queues work from outside; it runs once nothing modal is open, after any posted commands.
    void Submit(std::function<void()> task);
    void RunTicket(const std::string& ticket);
    void SchedulePosted(int delayMs);
    void DeliverPosted();

    CKelm32App* app_ = nullptr;
    CMainFrame* frame_ = nullptr;
    QPointer<MainWindow> window_;
    std::unique_ptr<MdiWindowHost> windows_;
    std::unique_ptr<InstanceChannel> channel_;
    std::unique_ptr<AutomationService> automation_;
    std::unique_ptr<OutsideRequests> requests_;
    std::map<int, std::function<void()>> tasks_;
    int nextTicket_ = 1;
    std::deque<int> posted_;
    bool postedScheduled_ = false;
    bool shellOpen_ = false;
};
