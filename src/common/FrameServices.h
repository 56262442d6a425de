// What the lower parts of the program use of the main frame. CMainFrame implements it; tests use
// their own. Reached through GetFrameServices(), null until a frame exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/RecentFileList.h"

class CKelm32Doc;
class CWnd;
class Stack;
class Preferences;

class FrameServices {
public:
    virtual ~FrameServices() = default;

    // The open documents, in the order they were opened.
    virtual std::vector<CKelm32Doc*> OpenDocuments() = 0;
    // Closes a document and its windows at once: when it returns the document has released its
    // items and is gone.
    virtual void CloseDocument(CKelm32Doc* doc) = 0;

    virtual Stack* GetStack() { return nullptr; }
    virtual Preferences* GetPreferences() { return nullptr; }
    virtual std::string GetDataFilePath() { return {}; }
    // Adds to the recent-file list, when the frame has one.
    virtual void AddRecentFile(const std::string& path);

    // The frame's window: owner of the load dialogs and of the readers' messages.
    virtual CWnd* GetFrameWindow() { return nullptr; }
    // Graph/New Graph: the selection dialog, then the graphs; its modal result.
    virtual int NewGraph() { return 0; }
    // The recent-file list of the File menu; null when there is none.
    virtual RecentFileList* GetRecentFileList() { return nullptr; }
    // The INI file every private-profile read and write uses.
    virtual std::string GetIniPath();
    // A graph view gained (1) or lost (0) the focus, or was clicked (1); nothing without a frame
    // that keeps the flag.
    virtual void SetGraphActive(std::uint32_t flag) { (void)flag; }
};

FrameServices* GetFrameServices();
void SetFrameServices(FrameServices* frame);

// A frame for tests and headless use: documents are registered by the test and closed at once.
class TestFrameServices : public FrameServices {
public:
    std::vector<CKelm32Doc*> documents;
    std::vector<CKelm32Doc*> closed;  // in closing order
    bool deleteOnClose = false;       // documents created with new, deleted when closed

    std::vector<CKelm32Doc*> OpenDocuments() override { return documents; }
    void CloseDocument(CKelm32Doc* doc) override;
    Stack* GetStack() override { return stack; }
    Stack* stack = nullptr;

    Preferences* GetPreferences() override { return preferences; }
    Preferences* preferences = nullptr;
    std::string GetDataFilePath() override { return dataFilePath; }
    std::string dataFilePath;
    CWnd* GetFrameWindow() override { return window; }
    CWnd* window = nullptr;
    int NewGraph() override { ++newGraphs; return newGraphResult; }
    int newGraphs = 0;
    int newGraphResult = 0;
    // In memory only, so tests never touch the user's profile.
    RecentFileList* GetRecentFileList() override { return &recentFiles; }
    RecentFileList recentFiles;
    // KelmIniPath() unless set.
    std::string GetIniPath() override { return iniPath.empty() ? FrameServices::GetIniPath() : iniPath; }
    std::string iniPath;
};
