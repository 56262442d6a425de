/*
 * Stands in for the desktop with plain members: requests leave records, and the answers to the
 * steps that can fail come from flags set beforehand. A successful CreateMainWindow stores the
 * frame, DestroyMainWindow lets it go. Posted commands gather in a queue and reach that frame only
 * through RunPostedCommands, so nothing runs inside PostCommand itself.
 */
#include "app/AppHost.h"

#include "app/CMainFrame.h"
#include "res/StringIds.h"

bool HeadlessAppHost::SendToRunningInstance(const std::string& message) {
    calls.push_back("SendToRunningInstance");
    // The attempt is in the log either way; the message is kept only when an instance takes it.
    if (!otherInstanceRunning) return false;
    sent.push_back(message);
    return true;
}

bool HeadlessAppHost::ListenForInstances() {
    calls.push_back("ListenForInstances");
    listening = listenResult;
    return listenResult;
}

void HeadlessAppHost::StopListening() {
    calls.push_back("StopListening");
    listening = false;
}

void HeadlessAppHost::EnableShellOpen() {
    calls.push_back("EnableShellOpen");
    shellOpenEnabled = true;
}

bool HeadlessAppHost::InitAutomation() {
    calls.push_back("InitAutomation");
    return automationResult;
}

void HeadlessAppHost::RegisterAutomationObjects() { calls.push_back("RegisterAutomationObjects"); }

bool HeadlessAppHost::WriteServerRegistration() {
    calls.push_back("WriteServerRegistration");
    registered = true;
    return true;
}

bool HeadlessAppHost::RemoveServerRegistration() {
    calls.push_back("RemoveServerRegistration");
    registered = false;
    return true;
}

bool HeadlessAppHost::CreateMainWindow(CMainFrame& mainFrame) {
    calls.push_back("CreateMainWindow");
    // The pointer is borrowed, so the frame must live until DestroyMainWindow clears it.
    if (createWindowResult) frame = &mainFrame;
    return createWindowResult;
}

void HeadlessAppHost::ShowMainWindow() {
    calls.push_back("ShowMainWindow");
    windowShown = true;
}

void HeadlessAppHost::DestroyMainWindow() {
    calls.push_back("DestroyMainWindow");
    frame = nullptr;
    // Waiting commands go with the window, so a later window doesn't receive them.
    posted.clear();
}

void HeadlessAppHost::BringToFront() { ++broughtToFront; }

void HeadlessAppHost::SetTitle(const std::string& text) { title = text; }

void HeadlessAppHost::PostCommand(int commandId) { posted.push_back(commandId); }

void HeadlessAppHost::CloseMainWindow() { windowClosed = true; }

bool HeadlessAppHost::IsBarVisible(int barCommandId) {
    // Every id other than ID_VIEW_TOOLBAR means the status bar.
    return barCommandId == ID_VIEW_TOOLBAR ? toolbarVisible : statusBarVisible;
}

void HeadlessAppHost::ShowBar(int barCommandId, bool show) {
    (barCommandId == ID_VIEW_TOOLBAR ? toolbarVisible : statusBarVisible) = show;
}

bool HeadlessAppHost::PrintSetup() {
    calls.push_back("PrintSetup");
    return true;
}

void HeadlessAppHost::RunPostedCommands() {
    // The frame is tested again each round, as a command may destroy the main window.
    while (!posted.empty() && frame) {
        const int id = posted.front();
        // Removed before it runs: the command may post others or empty the queue, and a pop
        // afterwards would then hit an empty queue.
        posted.pop_front();
        frame->OnCommand(id);
    }
}
