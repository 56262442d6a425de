#include "app/CKelm32App.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "app/AppHost.h"
#include "app/CAboutBox.h"
#include "app/CFileDoc.h"
#include "app/CFileView.h"
#include "app/CTipDlg.h"
#include "app/CMainFrame.h"
#include "app/CommandLine.h"
#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "graph/CGraphDoc.h"
#include "graph/CGraphView.h"
#include "platform/IniFile.h"
#include "platform/Ui.h"
#include "pqdif/PQDIFDataFile.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "res/StringIds.h"
#include "table/CTableSimpleDoc.h"
#include "table/CTableStatDoc.h"
#include "table/CTableStatView.h"
#include "table/CTableView.h"

namespace {

constexpr int kMruCount = 4;

std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

// A path for a service file's Exec line: quoted, with the characters the bus unquotes escaped.
std::string QuotedForExec(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A graph document as File Export sees it.
struct GraphDocument final : CGraphDoc, GraphExportTarget {
    int Export(const std::string& path, int typeId) override { return CGraphDoc::Export(path, typeId); }
};

// The graph view's logic with the commands it routes ahead of the frame (copy, print, preview).
struct GraphViewTarget final : CGraphView, CommandTarget {
    using CGraphView::CGraphView;
    std::optional<CommandState> OnUpdateCommand(int id) override {
        const std::optional<bool> enabled = OnUpdateViewCommand(id);
        if (!enabled) return {};
        CommandState s;
        s.enabled = *enabled;
        return s;
    }
    bool OnCommand(int id) override { return OnViewCommand(id); }
};

void AddGraphMakers(std::vector<DocTemplate>& templates) {
    for (DocTemplate& t : templates) {
        if (t.documentName != kGraphDocument) continue;
        t.createDocument = [] { return std::unique_ptr<CKelm32Doc>(std::make_unique<GraphDocument>()); };
        t.createView = [](CKelm32Doc& doc) -> std::unique_ptr<CWnd> {
            auto* graph = dynamic_cast<CGraphDoc*>(&doc);
            if (!graph) return nullptr;
            return std::make_unique<GraphViewTarget>(graph);
        };
    }
}

// A table document as File Export sees it.
template <class Doc>
struct TableDocument final : Doc, TableExportTarget {
    int ExportTabbed(const std::string& path) override { return Doc::ExportTabbed(path); }
    int ExportComma(const std::string& path) override { return Doc::ExportComma(path); }
};

// A table view's logic with the commands it routes ahead of the frame (copy, print, preview).
template <class View>
struct TableViewTarget final : View, CommandTarget {
    using View::View;
    std::optional<CommandState> OnUpdateCommand(int id) override {
        const std::optional<bool> enabled = View::OnUpdateViewCommand(id);
        if (!enabled) return {};
        CommandState s;
        s.enabled = *enabled;
        return s;
    }
    bool OnCommand(int id) override { return View::OnViewCommand(id); }
};

template <class Doc, class View>
void AddTableMakers(std::vector<DocTemplate>& templates, const char* name) {
    for (DocTemplate& t : templates) {
        if (t.documentName != name) continue;
        t.createDocument = [] { return std::unique_ptr<CKelm32Doc>(std::make_unique<TableDocument<Doc>>()); };
        t.createView = [](CKelm32Doc& doc) -> std::unique_ptr<CWnd> {
            auto* table = dynamic_cast<Doc*>(&doc);
            if (!table) return nullptr;
            return std::make_unique<TableViewTarget<View>>(table);
        };
    }
}

void AddFileViewerMakers(std::vector<DocTemplate>& templates) {
    for (DocTemplate& t : templates) {
        if (t.documentName != kFileViewerDocument) continue;
        t.createDocument = [] { return std::unique_ptr<CKelm32Doc>(std::make_unique<CFileDoc>()); };
        t.createView = [](CKelm32Doc& doc) -> std::unique_ptr<CWnd> {
            auto* file = dynamic_cast<CFileDoc*>(&doc);
            if (!file) return nullptr;
            return std::make_unique<CFileView>(file);
        };
    }
}

}  // namespace

CKelm32App::CKelm32App(AppHost& host) : host_(host), templates_(StandardDocTemplates()) {
    // The readers above the factory's own library.
    RegisterPQDIFReader();
    AddGraphMakers(templates_);
    AddTableMakers<CTableSimpleDoc, CTableView>(templates_, kTableDocument);
    AddTableMakers<CTableStatDoc, CTableStatView>(templates_, kStatTableDocument);
    AddFileViewerMakers(templates_);
}

CKelm32App::~CKelm32App() {
    if (frame_) {
        frame_->OnWindowCloseAll();
        host_.DestroyMainWindow();
        if (GetFrameServices() == frame_.get()) SetFrameServices(nullptr);
        frame_.reset();
    }
}

std::string CKelm32App::ServiceFileText(const std::string& program) {
    return "[D-BUS Service]\nName=KELM2000.Main\nExec=" + QuotedForExec(program) + " -Automation\n";
}

bool CKelm32App::ActivatePreviousInstance() { return !host_.SendToRunningInstance("ACTIVATE"); }

bool CKelm32App::RegisterFrameClass() {
    if (!host_.ListenForInstances()) return false;
    frameClassRegistered_ = true;
    return true;
}

bool CKelm32App::InitInstance(const std::vector<std::string>& args) {
    std::string raw = RawCommandLine(args);
    std::string firstArgument = args.empty() ? std::string() : args.front();
    const CommandLineInfo info = ParseCommandLine(args);
    bool forcePath = false;

    // The launcher of a file association hands its file to the running instance, or becomes the
    // instance that opens it.
    if (info.launch) {
        const std::string path = Absolute(info.launchPath);
        std::string command;
        if (!MakeDdeOpenCommand(path, command)) {
            if (host_.SendToRunningInstance("PING")) {
                MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION,
                                  IDS_PATH_HAS_QUOTE, path.c_str());
                return false;
            }
        } else if (host_.SendToRunningInstance("DDE " + command)) {
            return false;
        }
        raw = path;
        firstArgument = path;
        forcePath = true;
    }

    // 1-2. One instance per user: a later start brings the first forward and ends.
    if (!ActivatePreviousInstance()) return false;
    if (!RegisterFrameClass()) return false;
    // 3. Sockets need no start-up here; 4. the bus may be missing, which only turns automation off.
    if (!host_.InitAutomation()) {
        MessageBoxFromIds(nullptr, BEEP_NONE, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION, IDP_OLE_INIT_FAILED);
        return false;
    }
    // 6. The profile with its four recent files; 7. its start directory.
    recentFiles_.ReadList();
    const std::string startDir = GetProfileString("Settings", "Directory", "");
    if (!startDir.empty() && ::chdir(startDir.c_str()) != 0) {
        // ignored, as the start always did
    }
    // 8. The templates were made with the object; 9. the running object goes on the bus.
    host_.RegisterAutomationObjects();
    // 11. The frame, its window and its creation.
    frame_ = std::make_unique<CMainFrame>(this, host_);
    SetFrameServices(frame_.get());
    if (!host_.CreateMainWindow(*frame_) || !frame_->OnCreate()) {
        SetFrameServices(nullptr);
        frame_.reset();
        return false;
    }
    // 12. The local open command is carried out from now on.
    host_.EnableShellOpen();
    // 13. Started by the bus: the command line is not acted on.
    automation_ = info.automation;
    if (automation_) host_.RegisterAutomationObjects();
    // 14. Unregistration removes the bus entry and ends.
    if (info.unregister) {
        host_.RemoveServerRegistration();
        return false;
    }
    // 15. The entry is written on every start; 16. "/regserver" ends right after it.
    host_.WriteServerRegistration();
    if (IsRegisterOnlyLine(raw)) return false;
    // 18.
    host_.ShowMainWindow();
    // 19. The line as typed.
    bool showAbout = !automation_;
    if (!automation_) {
        const StartRequest request = PlanStart(raw, firstArgument, forcePath);
        showAbout = request.showAbout;
        if (request.kind == StartRequest::Kind::Paste) {
            host_.PostCommand(ID_EDIT_PASTE_RUSK);
        } else if (request.kind == StartRequest::Kind::OpenPath) {
            if (IsMacroFile(request.path)) {
                frame_->RunScriptFile(request.path);
            } else {
                int error = 0;
                if (DataFile* reader = frame_->OpenDataFileByPath(request.path, &error)) {
                    frame_->AfterDataFileOpened(reader);
                } else {
                    frame_->ShowOpenByPathFailure(request.path, error);
                }
            }
        }
    }
    // 20.
    if (showAbout) OnAppAbout();
    return true;
}

int CKelm32App::ExitInstance() {
    if (frame_) {
        frame_->OnWindowCloseAll();  // views go while their windows still exist
        host_.DestroyMainWindow();
        SetFrameServices(nullptr);
        frame_.reset();
    }
    if (frameClassRegistered_) {
        host_.StopListening();
        frameClassRegistered_ = false;
    }
    if (recentFiles_.IsBound()) recentFiles_.WriteList();
    return 0;
}

bool CKelm32App::OnDDECommand(const std::string& command) {
    std::string path;
    if (!ParseDdeOpenCommand(command, path)) return false;
    host_.BringToFront();
    return frame_ ? frame_->OnDdeOpen(path) : false;
}

bool CKelm32App::OnOpenRecentFile(int commandId) {
    const std::size_t index = static_cast<std::size_t>(commandId - ID_FILE_MRU_FILE1);
    if (!frame_) return true;
    const std::string entry = recentFiles_.At(index);
    if (entry.empty()) return true;
    if (IsMacroFile(entry)) {
        frame_->RunScriptFile(entry);
        return true;
    }
    int error = 0;
    if (DataFile* reader = frame_->OpenDataFileByPath(entry, &error)) {
        frame_->AfterDataFileOpened(reader);
    } else {
        // By its path: the failed open may already have moved the entry to the top.
        recentFiles_.Remove(entry);
    }
    return true;
}

void CKelm32App::OnAppAbout() {
    CAboutBox about(frame_.get());
    about.DoModal();
}

void CKelm32App::OnTipOfTheDay() {
    CTipDlg tip(frame_.get(), ResourceFolder() + "tips.txt");
    tip.DoModal();
}

bool CKelm32App::OnCommand(int commandId) {
    if (commandId >= ID_FILE_MRU_FILE1 && commandId < ID_FILE_MRU_FILE1 + kMruCount)
        return OnOpenRecentFile(commandId);
    switch (commandId) {
        case ID_APP_ABOUT: OnAppAbout(); return true;
        case ID_TIP_OF_THE_DAY: OnTipOfTheDay(); return true;
        case ID_FILE_PRINT_SETUP: host_.PrintSetup(); return true;
        case ID_HELP_FINDER: GetUi().ShowHelp(0); return true;
        default: return false;
    }
}
