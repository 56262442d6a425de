// What the lower parts of the program use of the main frame. CMainFrame implements it; tests use
// TestFrameServices (tests/support). Reached through GetFrameServices(), null until a frame exists.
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
    // A table view gained (1) or lost (0) the focus.
    virtual void SetTableActive(std::uint32_t flag) { (void)flag; }
};

FrameServices* GetFrameServices();
void SetFrameServices(FrameServices* frame);
