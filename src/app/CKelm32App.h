// The application object: one instance per user, the profile with its recent files, the six
// document templates, the main frame, the automation service and the command line; the local open
// command, the recent-file commands, Help/About and the tip of the day.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/DocTemplate.h"
#include "common/RecentFileList.h"

class AppHost;
class CMainFrame;

class CKelm32App {
public:
    static constexpr const char* kAppTitle = "kelm32";
    static constexpr const char* kVersion = "2.0";

    explicit CKelm32App(AppHost& host);
    ~CKelm32App();
    CKelm32App(const CKelm32App&) = delete;
    CKelm32App& operator=(const CKelm32App&) = delete;

    // The start-up; false ends the program. args: the arguments after the program's name.
    bool InitInstance(const std::vector<std::string>& args);
    // The frame goes first, then the channel to other starts; the recent files are saved.
    int ExitInstance();
    // The local open command [open("path")]; false for any other form.
    bool OnDDECommand(const std::string& command);
    // True when no other instance runs; otherwise that one comes to the front.
    bool ActivatePreviousInstance();
    bool RegisterFrameClass();
    // Recent file entries 57616 to 57619; always handled.
    bool OnOpenRecentFile(int commandId);
    void OnAppAbout();
    void OnTipOfTheDay();
    // The commands the application handles (About, the tip, the recent files, print setup,
    // help); false for any other.
    bool OnCommand(int commandId);

    CMainFrame* MainFrame() const { return frame_.get(); }
    RecentFileList& RecentFiles() { return recentFiles_; }
    std::vector<DocTemplate>& Templates() { return templates_; }
    // Set once started by the bus: the command line was not acted on.
    bool StartedForAutomation() const { return automation_; }

    // The text of the D-Bus service file that lets the bus start the program.
    static std::string ServiceFileText(const std::string& program);

private:
    AppHost& host_;
    std::unique_ptr<CMainFrame> frame_;
    RecentFileList recentFiles_;
    std::vector<DocTemplate> templates_;
    bool frameClassRegistered_ = false;
    bool automation_ = false;
};
