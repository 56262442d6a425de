// A frame for tests: documents are registered by the test and closed at once; the stack, the
// preferences, the data-file path and the frame window are what the test sets.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "common/CKelm32Doc.h"
#include "common/FrameServices.h"
#include "common/RecentFileList.h"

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

// A document that shows the items given and records the items it is told changed.
class RecordingDocument : public CKelm32Doc {
public:
    explicit RecordingDocument(std::vector<StackObject*> shownItems = {}) : shown(std::move(shownItems)) {}
    bool ContainsStackObject(StackObject* item) override {
        return std::find(shown.begin(), shown.end(), item) != shown.end();
    }
    bool StackObjectChanged(StackObject* item) override {
        changed.push_back(item);
        return true;
    }
    bool PlotObjectChanged(PlotableStackObject*) override { return true; }
    void RebuildAll() override {}
    void RebuildScales() override {}
    void ReleaseItems() override { shown.clear(); }

    std::vector<StackObject*> shown;
    std::vector<StackObject*> changed;
};
