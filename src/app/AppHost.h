// What the application object and the main frame ask of the desktop around them: the channel to
// other starts of the program, the automation service on the session bus and the main window. The
// shell implements it; tests and headless runs use HeadlessAppHost.
#pragma once

#include <deque>
#include <string>
#include <vector>

class CMainFrame;

class AppHost {
public:
    virtual ~AppHost() = default;

    // Another start of the program.
    // Hands a message ("ACTIVATE" or "DDE <command>") to a running instance of this user; true
    // when one took it.
    virtual bool SendToRunningInstance(const std::string& message) = 0;
    // Starts answering later starts; false when another instance holds the channel.
    virtual bool ListenForInstances() = 0;
    virtual void StopListening() = 0;
    // From now on the local open command is carried out (earlier ones are refused).
    virtual void EnableShellOpen() = 0;

    // Automation. False would end the start; no session bus is not a failure, only no automation.
    virtual bool InitAutomation() = 0;
    // Puts the running object on the bus, when there is one.
    virtual void RegisterAutomationObjects() = 0;
    // The entry that lets the bus start the program, written and removed.
    virtual bool WriteServerRegistration() = 0;
    virtual bool RemoveServerRegistration() = 0;

    // The main window around the frame: menus, toolbar, status bar, the document area.
    virtual bool CreateMainWindow(CMainFrame& frame) = 0;
    virtual void ShowMainWindow() = 0;
    virtual void DestroyMainWindow() = 0;
    // Restores the window when minimised and brings it to the foreground.
    virtual void BringToFront() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Runs the command once the event loop is free (nothing modal open), as a posted message.
    virtual void PostCommand(int commandId) = 0;
    // The frame's flags changed: the toolbar asks the update handlers anew.
    virtual void CommandStatesChanged() = 0;
    // File/Exit: the main window closes.
    virtual void CloseMainWindow() = 0;
    // The toolbar (ID_VIEW_TOOLBAR) and the status bar (ID_VIEW_STATUS_BAR).
    virtual bool IsBarVisible(int barCommandId) = 0;
    virtual void ShowBar(int barCommandId, bool show) = 0;
    // Window/Cascade, Tile, Arrange Icons.
    virtual void ArrangeWindows(int commandId) = 0;
    // File/Print Setup; false when cancelled.
    virtual bool PrintSetup() = 0;
};

// Keeps what the logic asked for as records; posted commands wait for RunPostedCommands.
class HeadlessAppHost : public AppHost {
public:
    bool otherInstanceRunning = false;  // SendToRunningInstance finds one
    bool listenResult = true;
    bool automationResult = true;
    bool createWindowResult = true;
    std::vector<std::string> sent;      // messages handed to the other instance
    std::vector<std::string> calls;     // every call, in order, by name
    std::deque<int> posted;
    std::string title;
    bool listening = false;
    bool shellOpenEnabled = false;
    bool registered = false;            // the bus entry exists
    bool windowShown = false;
    bool windowClosed = false;
    bool toolbarVisible = true;
    bool statusBarVisible = true;
    int broughtToFront = 0;
    int stateChanges = 0;
    std::vector<int> arranged;
    CMainFrame* frame = nullptr;

    bool SendToRunningInstance(const std::string& message) override;
    bool ListenForInstances() override;
    void StopListening() override;
    void EnableShellOpen() override;
    bool InitAutomation() override;
    void RegisterAutomationObjects() override;
    bool WriteServerRegistration() override;
    bool RemoveServerRegistration() override;
    bool CreateMainWindow(CMainFrame& mainFrame) override;
    void ShowMainWindow() override;
    void DestroyMainWindow() override;
    void BringToFront() override;
    void SetTitle(const std::string& text) override;
    void PostCommand(int commandId) override;
    void CommandStatesChanged() override { ++stateChanges; }
    void CloseMainWindow() override;
    bool IsBarVisible(int barCommandId) override;
    void ShowBar(int barCommandId, bool show) override;
    void ArrangeWindows(int commandId) override { arranged.push_back(commandId); }
    bool PrintSetup() override;

    // Delivers the posted commands to the frame, in order, including those they post.
    void RunPostedCommands();
};
