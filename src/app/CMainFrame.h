// The main frame: it owns the stack, the current reader, the file-type table and the preferences,
// keeps the working directory and [General] PATH, opens data files, makes documents by name, keeps
// the four flags that enable the commands, and handles the commands of the one menu. The shell's
// main window hosts it and hands it every command; AppHost is what it asks of the window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CommandTarget.h"
#include "app/DocTemplate.h"
#include "common/FrameServices.h"
#include "graph/GraphCommands.h"
#include "platform/Wnd.h"

class AppHost;
class CKelm32App;
class CTableSimpleDoc;
class CTableStatDoc;
class DataFile;
class FileTypeTable;
class Preferences;
class Stack;
class StackObject;

class CMainFrame : public CWnd, public FrameServices {
public:
    // The Edit Paste reader: builds a reader of the clipboard text (every byte of it), makes it
    // current through `reader` and loads the text's channels, handing back the items made.
    // 1 when the text was read. The RUSK CSV reader unless replaced.
    using PasteLoader = std::function<int(CMainFrame& frame, const std::string& text,
                                          std::unique_ptr<DataFile>& reader, std::vector<StackObject*>& items)>;
    // Stack Refresh: rereads the refreshable items into the set; 1 when any was reread.
    using StackRefresher = std::function<int(Stack& stack, std::set<StackObject*>& refreshed)>;

    // The application gives the templates and the recent files; both outlive the frame.
    CMainFrame(CKelm32App* app, AppHost& host);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The window's creation: the INI path and working directory, the preferences, the flags.
    bool OnCreate();
    // Reads [General] PATH (default the working directory), changes to it (the working directory
    // when that fails), writes it back ending in "/"; returns it.
    std::string InitIniPath();

    // File opening.
    DataFile* OpenDataFileDialog();
    // Without a dialog, the type chosen by the extension. `error` gets the factory's code; it is
    // not written when the file cannot be read.
    DataFile* OpenDataFileByPath(const std::string& path, int* error);
    // After an open by path failed with the factory's code: that the file's data are in a form not
    // read, or else that the file type is wrong.
    void ShowOpenByPathFailure(const std::string& path, int error);
    void AfterDataFileOpened(DataFile* reader);
    void OpenFileViewer(const std::string& path);
    // The automation method and the local open command: 1 opened (or the macro ran), else 0.
    int OpenFile(const std::string& path);
    bool OnDdeOpen(const std::string& path) { return OpenFile(path) > 0; }
    int RunScriptFile(const std::string& path);
    void SetDataFilePath(const std::string& path);
    std::string GetDataFilePath() override;
    std::string GetDataFileTitle() const { return fileTitle_; }
    std::string GetCurrentDir() const { return currentDir_; }
    DataFile* GetDataFile() const { return reader_.get(); }

    // Documents.
    CKelm32Doc* CreateNamedDocument(const std::string& name, const std::string& path, const std::string& title);
    CKelm32Doc* CreateGraphDocument(const std::string& path, const std::string& title) {
        return CreateNamedDocument(kGraphDocument, path, title);
    }
    // Tables of types 2200 to 2203 and 2205; null when none could be made.
    CTableSimpleDoc* CreateTableDocument(const std::string& path, const std::string& title);
    CTableStatDoc* CreateStatTableDocument(const std::string& path, const std::string& title);
    int NewGraph() override;
    // Which items go to which graphs, with X choice 0, Y choice 1 and plain axes: the items with
    // the layout (4 makes one graph per item); with the split, the items in volts with layout 0,
    // then those in amperes.
    static std::vector<GraphRequest> PlanQuickGraphs(const std::vector<StackObject*>& items, std::uint32_t layout,
                                                     bool splitByVoltageAndCurrent);
    // Graphs without a dialog (Edit Paste, the macro verb): titled and placed as New Graph's.
    // Returns 1.
    int QuickGraph(const std::vector<StackObject*>& items, std::uint32_t layout, bool splitByVoltageAndCurrent);
    // The document of the active window, and its kind; null / "" when none.
    CKelm32Doc* ActiveDocument() const;
    std::string ActiveDocumentName() const;
    // The document window was activated (0: none is left); the title names it.
    void OnActivateWindow(int windowId);
    // The user closed a document window.
    void OnCloseWindowRequest(int windowId);

    // Flags.
    void UpdateCommandFlags();
    void SetGraphActive(std::uint32_t flag) override;
    void SetTableActive(std::uint32_t flag) override;
    std::uint32_t DataFileOpen() const { return dataFileOpen_; }
    std::uint32_t StackNotEmpty() const { return stackNotEmpty_; }
    std::uint32_t GraphActive() const { return graphActive_; }
    std::uint32_t TableActive() const { return tableActive_; }
    bool OnUpdateStackLoad() const { return dataFileOpen_ != 0; }
    bool OnUpdateNeedStack() const { return stackNotEmpty_ != 0; }
    bool OnUpdateGraphCommand() const { return graphActive_ != 0; }
    bool OnUpdateFileExport() const { return graphActive_ != 0 || tableActive_ != 0; }

    // Commands: the state of any command id (unknown ids are disabled), and running one (false when
    // nothing handles it).
    CommandState QueryCommand(int commandId) const;
    bool OnCommand(int commandId);

    void OnFileOpen();
    void OnFileExport();
    // Build SOS File: the unit 9 files of the runs, the merged file's name, the merge.
    void OnFileBuildSosFile();
    void OnFileCalculator();
    void OnFileAssociations();
    void OnEditPreferences();
    void OnEditGlobalScale();
    void OnEditGlobalGrid();
    void OnEditPaste();
    void OnStackLoad();
    void OnStackDiscard();
    void OnStackRefresh();
    void OnStackUnits();
    void OnStackBaseQuantities();
    // Table/Select: the selection dialog, then a table of the chosen type and items.
    void OnTableSelect();
    void OnWindowCloseAll();
    void BrowseUrl(const std::string& address);
    // The address a web-page command opens: [Web Pages] in the INI file, else the built-in one.
    std::string WebAddress(int commandId) const;
    // A command of what KELM does not do yet (README): it says so.
    void NotAvailable(int commandId);
    void ShowNotAvailable(const std::string& what);

    void SetPasteLoader(PasteLoader loader) { pasteLoader_ = std::move(loader); }
    void SetStackRefresher(StackRefresher refresher) { refresher_ = std::move(refresher); }
    // The programs File Calculator tries, in order, on PATH.
    static const std::vector<std::string>& CalculatorPrograms();
    // The first of those found on PATH; "" when none is.
    static std::string FindCalculatorProgram();
    // The export's file name: the chosen name less its own extension, with the type's.
    static std::string ExportFileName(const std::string& chosen, const std::string& extension);

    // FrameServices.
    std::vector<CKelm32Doc*> OpenDocuments() override;
    void CloseDocument(CKelm32Doc* doc) override;
    Stack* GetStack() override { return stack_.get(); }
    Preferences* GetPreferences() override { return preferences_.get(); }
    CWnd* GetFrameWindow() override { return this; }
    RecentFileList* GetRecentFileList() override;
    std::string GetIniPath() override { return iniPath_; }

    FileTypeTable& FileTypes() { return *fileTypes_; }
    AppHost& Host() { return host_; }
    CKelm32App* App() const { return app_; }
    static constexpr const char* kClipboardFormat = "Csv";
    static constexpr const char* kTitlePrefix = "KELM - ";

private:
    struct OpenDoc {
        std::size_t templateIndex;
        std::unique_ptr<CKelm32Doc> document;
        std::unique_ptr<CWnd> view;
        int windowId = 0;
    };
    const std::vector<DocTemplate>& Templates() const;
    OpenDoc* FindDoc(const CKelm32Doc* doc);
    const OpenDoc* DocOfWindow(int windowId) const;
    // The read check of an open by path: false after its message.
    bool CheckReadable(const std::string& path);
    void ReplaceReader(std::unique_ptr<DataFile> reader, const std::string& path, const std::string& currentDir);
    void UpdateFrameTitle();
    void StatesChanged();
    CommandTarget* ActiveViewTarget() const;
    void RunGraphCommand(int commandId);
    // Graph documents with their windows, for the graph commands.
    GraphDocumentFactory GraphDocuments();

    CKelm32App* app_;
    AppHost& host_;
    std::unique_ptr<Stack> stack_;
    std::unique_ptr<DataFile> reader_;
    std::string fileTitle_;
    std::string currentDir_;
    std::uint32_t dataFileOpen_ = 0;
    std::uint32_t stackNotEmpty_ = 0;
    std::uint32_t graphActive_ = 0;
    std::uint32_t tableActive_ = 0;
    std::unique_ptr<FileTypeTable> fileTypes_;
    std::unique_ptr<Preferences> preferences_;
    std::string iniPath_;
    std::string openFilter_;
    std::vector<OpenDoc> documents_;  // creation order
    PasteLoader pasteLoader_;
    StackRefresher refresher_;
};
