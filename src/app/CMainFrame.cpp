/*
 * Runs the main window's commands and owns what they work on: the stack of loaded items, the
 * current reader, and the open documents with their views. Opening a data file makes its reader
 * current through ReplaceReader; loading its items into the stack is a separate step, which
 * AfterDataFileOpened requests as a command. Graphs and tables are documents made by
 * CreateNamedDocument, and they must release their stack items before the stack is deleted.
 * Queries and commands go to the active view first, then to the frame's own cases.
 * UpdateCommandFlags has to follow changes to the reader or the stack, because its flags are
 * copies.
 */
#include "app/CMainFrame.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/CExpressionDlg.h"
#include "analysis/CKelmCalcDialog.h"
#include "app/AppHost.h"
#include "app/CFileAssocDlg.h"
#include "app/CFileView.h"
#include "app/CKelm32App.h"
#include "app/MacroScript.h"
#include "common/CGridDialog.h"
#include "common/CKelm32Doc.h"
#include "common/CScaleDialog.h"
#include "common/KelmHelpers.h"
#include "common/Preferences.h"
#include "export/StatisticsMerger.h"
#include "graph/CGraphDoc.h"
#include "graph/CTextDialog.h"
#include "graph/GraphCommands.h"
#include "platform/BusyGate.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "platform/WindowHost.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "readers/DataFileRefresher.h"
#include "readers/FileTypeTable.h"
#include "readers/InputHelpers.h"
#include "readers/RUSKCSVDataFile.h"
#include "res/StringIds.h"
#include "stack/CPerUnitDialog.h"
#include "stack/CUnitsDialog.h"
#include "stack/AxisDescriptor.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "table/CTable519Doc.h"
#include "table/CTableHarmonicDoc.h"
#include "table/CTableSelectDialog.h"
#include "table/CTableSimpleDoc.h"
#include "table/CTableStatDoc.h"
#include "table/TableTypes.h"

namespace {

constexpr const char* kGeneral = "General";
constexpr int kMruCount = 4;

// Uses the error_code form, so a working directory that no longer exists gives an empty string
// instead of an exception.
std::string WorkingDirectory() {
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    return ec ? std::string() : dir;
}

// "/data" becomes "/data/", while "/" and "/data/" stay as they are. An empty string becomes "/".
std::string EndWithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool ChangeDirectory(const std::string& dir) { return !dir.empty() && ::chdir(dir.c_str()) == 0; }

// Edit Paste's reader: the clipboard's text as a RUSK CSV export.
int PasteRuskCsv(CMainFrame& frame, const std::string& text, std::unique_ptr<DataFile>& reader,
                 std::vector<StackObject*>& items) {
    auto rusk = std::make_unique<RUSKCSVDataFile>();
    rusk->SetClipboardText(text);
    RUSKCSVDataFile* pasted = rusk.get();
    // Ownership passes to the caller before the paste runs, so the caller holds the reader
    // whatever the result. The plain pointer taken above stays valid, because the move changes the
    // owner and not the object.
    reader = std::move(rusk);
    int count = 0;
    return pasted->PasteFromBuffer(&frame, &items, &count);
}

// Shared by QueryCommand and OnCommand. An id added here also needs a case in RunGraphCommand,
// which silently ignores ids it does not know.
bool IsGraphCommand(int id) {
    switch (id) {
        case ID_GRAPH_RESELECT:
        case ID_GRAPH_SCALE:
        case ID_GRAPH_AUTOSCALE:
        case ID_GRAPH_GRID:
        case ID_GRAPH_EDIT_CHART_PROPERTIES:
        case ID_GRAPH_TEXT:
        case ID_GRAPH_CROSSHAIR: return true;
        default: return false;
    }
}

// An id added here also needs a row in the table of WebAddress; without one the browser would be
// given an empty address.
bool IsWebPageCommand(int id) {
    switch (id) {
        case ID_HELP_KELM_HOME_PAGE:
        case ID_HELP_KELM_SUPPORT_FAQ:
        case ID_HELP_DOVENTA_HOME_PAGE:
        case ID_HELP_SELVET_NETWORK:
        case ID_HELP_MONITORING_PAGE:
        case ID_HELP_CONFERENCE_PAGE:
        case ID_HELP_MAKER_HOME_PAGE: return true;
        default: return false;
    }
}

// Escapes "&" so a path shows literally in a menu entry.
std::string MenuLiteral(const std::string& text) {
    std::string out;
    for (char c : text) {
        // "A&B" becomes "A&&B"; a single "&" would be taken as the mark of the menu entry's access
        // key.
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

}  // namespace

CMainFrame::CMainFrame(CKelm32App* app, AppHost& host)
    : app_(app),
      host_(host),
      stack_(std::make_unique<Stack>()),
      fileTypes_(std::make_unique<FileTypeTable>()),
      pasteLoader_(PasteRuskCsv) {
    // The filter list comes from fileTypes_, so the table must exist by now. Neither step needs
    // the INI file, whose path is set later, in OnCreate.
    fileTypes_->BuildFilter(openFilter_);
    refresher_ = [](Stack& stack, std::set<StackObject*>& refreshed) {
        DataFileRefresher files;
        return stack.RefreshFromDisk(&refreshed, files);
    };
}

// CloseDocument erases the entry it is given, so taking the last one each time empties the list
// and ends the loop.
CMainFrame::~CMainFrame() {
    // Documents let go of their items before the stack deletes them.
    while (!documents_.empty()) CloseDocument(documents_.back().document.get());
    // Cleared only when it still points here, so that another frame registered in the meantime
    // keeps its place.
    if (GetFrameServices() == this) SetFrameServices(nullptr);
    stack_.reset();
    reader_.reset();
    fileTypes_.reset();
    preferences_.reset();
}

// Without an application the list is empty, and CreateNamedDocument then returns null. The empty
// vector is static because a reference to it is returned.
const std::vector<DocTemplate>& CMainFrame::Templates() const {
    static const std::vector<DocTemplate> none;
    return app_ ? app_->Templates() : none;
}

RecentFileList* CMainFrame::GetRecentFileList() { return app_ ? &app_->RecentFiles() : nullptr; }

bool CMainFrame::OnCreate() {
    // Comes first because it sets iniPath_, which the preferences are built with. The folder it
    // returns ends in "/", as currentDir_ does wherever this class sets it.
    const std::string dir = InitIniPath();
    preferences_ = std::make_unique<Preferences>(iniPath_);
    currentDir_ = dir;
    UpdateCommandFlags();
    return true;
}

// Enters the saved data folder and writes back the one really in use. With PATH=/data/ the slash
// is dropped, the folder entered, and "/data/" stored again. If it cannot be entered, the present
// working directory takes its place, in the profile as well, so the next start no longer tries the
// old one.
std::string CMainFrame::InitIniPath() {
    iniPath_ = KelmIniPath();
    std::string dir = GetPrivateProfileString(kGeneral, "PATH", WorkingDirectory(), iniPath_);
    // One trailing "/" goes, but never the root's only one.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!ChangeDirectory(dir)) dir = WorkingDirectory();
    dir = EndWithSlash(dir);
    WritePrivateProfileString(kGeneral, "PATH", dir, iniPath_);
    return dir;
}

// ---- file opening ----

bool CMainFrame::CheckReadable(const std::string& path) {
    struct stat st {};
    errno = 0;
    // A folder fails as a missing file does.
    bool ok = !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
    if (ok) return true;
    // errno was cleared above, so an empty path or a folder, for which no system call fails,
    // counts as not found. Only a refusal by the system changes the caption to "No Access
    // Permission".
    const bool refused = errno == EACCES || errno == EPERM;
    GetUi().MessageBox(this, refused ? "No Access Permission" : "File Not Found", path, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CMainFrame::ReplaceReader(std::unique_ptr<DataFile> reader, const std::string& path,
                               const std::string& currentDir) {
    // The assignment destroys the previous reader, and it has to come before SetDataFilePath,
    // which writes the path into reader_. Both callers pass a reader they have tested for null and
    // a folder ending in "/".
    reader_ = std::move(reader);
    currentDir_ = currentDir;
    SetDataFilePath(path);
    fileTitle_ = FileTitle(path);
}

// Returns the reader that became current. Null does not have to mean failure: it also stands for a
// cancelled dialog and for a macro or a viewed text file, both of which are dealt with completely
// in here. The caller must therefore show no error of its own.
DataFile* CMainFrame::OpenDataFileDialog() {
    FileDialogRequest request;
    request.initialDir = currentDir_.empty() ? WorkingDirectory() : currentDir_;
    fileTypes_->BuildFilter(openFilter_);
    const int group = GetPrivateProfileInt(kGeneral, "FILTER", 0, iniPath_);
    const int subType = GetPrivateProfileInt(kGeneral, "SUBTYPE", 0, iniPath_);
    int index = fileTypes_->FindFilterIndex(static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(subType));
    // A stored pair that the table does not contain selects the first filter.
    if (index < 0) index = 0;
    // The dialog takes the list with "|" between its fields and counts filters from 1.
    std::string filter = openFilter_;
    while (!filter.empty() && filter.back() == '\0') filter.pop_back();
    // The trailing NULs are stripped first, as each would otherwise turn into an extra empty
    // field. The fields "A" and "*.a", each ended by a NUL and the list by one more, become
    // "A|*.a|" with the bar added below.
    std::replace(filter.begin(), filter.end(), '\0', '|');
    request.filter = filter + "|";
    request.filterIndex = index + 1;
    std::optional<FileDialogResult> chosen = GetUi().GetOpenFileName(this, request);
    if (!chosen || chosen->paths.empty()) return nullptr;
    const std::string path = chosen->paths.front();

    // The dialog moves the working directory to the chosen file's folder, as the system's did.
    ChangeDirectory(FolderOf(path));
    const std::string dirAfter = EndWithSlash(WorkingDirectory());

    const std::vector<FileTypePair>& pairs = fileTypes_->Pairs();
    const int filterIndex = chosen->filterIndex;
    // The answer counts from 1 too, so index 1 is pairs[0]. An index outside the list ends here,
    // before the choice is stored or a reader made.
    if (filterIndex < 1 || static_cast<std::size_t>(filterIndex) > pairs.size()) return nullptr;
    const FileTypePair pair = pairs[static_cast<std::size_t>(filterIndex - 1)];
    WritePrivateProfileString(kGeneral, "FILTER", std::to_string(pair.group), iniPath_);
    WritePrivateProfileString(kGeneral, "SUBTYPE", std::to_string(pair.subType), iniPath_);

    // The filter the user chose decides what is done with the file, not its extension.
    // OpenDataFileByPath works the other way and goes by the extension.
    if (pair.group == kGroupMacro) {
        RunScriptFile(path);
        return nullptr;
    }
    if (fileTypes_->IsTextViewType(pair.group, pair.subType)) {
        OpenFileViewer(path);
        return nullptr;
    }
    int error = 0;
    std::unique_ptr<DataFile> reader =
        CreateDataFile(path, pair.group, static_cast<std::int32_t>(pair.subType), fileTypes_.get(), &error);
    // The current reader is replaced only once the new one exists; if creation fails, the earlier
    // file stays current.
    if (reader) {
        ReplaceReader(std::move(reader), path, dirAfter);
        return reader_.get();
    }
    if (error == kErrorFormNotRead) {
        ShowOpenByPathFailure(path, error);
    } else if (error == 2) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_ICONEXCLAMATION, IDS_WRONG_FILE_TYPE);
    } else if (error != 0) {
        const std::string title = FileTitle(path);
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE, title.c_str());
    }
    return nullptr;
}

DataFile* CMainFrame::OpenDataFileByPath(const std::string& path, int* error) {
    // A failure here has already been shown to the user, and *error is left as the caller set it.
    if (!CheckReadable(path)) return nullptr;
    // No drives here: a bare name is looked up in the working directory, which does not change.
    const std::string cwd = EndWithSlash(WorkingDirectory());
    std::string full = path;
    // With the working directory /data, "run.pl4" becomes "/data/run.pl4". The reader and the
    // recent files thus get a path that still holds after the working directory changes.
    if (!full.empty() && full[0] != '/') full = cwd + full;
    int unused = 0;
    // Macro lines pass null because they report nothing; CreateDataFile is still given a place to
    // write its code.
    if (!error) error = &unused;
    std::unique_ptr<DataFile> reader = CreateDataFile(full, kGroupByExtension, 0, fileTypes_.get(), error);
    if (!reader) return nullptr;
    ReplaceReader(std::move(reader), full, cwd);
    return reader_.get();
}

void CMainFrame::ShowOpenByPathFailure(const std::string& path, int error) {
    if (error == kErrorFormNotRead) {
        const std::string title = FileTitle(path);
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_ICONEXCLAMATION, IDS_DATA_FORM_NOT_READ, title.c_str());
    } else {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_ICONEXCLAMATION, IDS_WRONG_FILE_TYPE);
    }
}

// The argument is not used: title, folder and path are taken from the members, so ReplaceReader
// must have run before. The load is requested through the host and comes back as ID_STACK_LOAD,
// which runs OnStackLoad.
void CMainFrame::AfterDataFileOpened(DataFile*) {
    UpdateCommandFlags();
    host_.PostCommand(ID_STACK_LOAD);
    WritePrivateProfileString(kGeneral, "PATH", currentDir_, iniPath_);
    host_.SetTitle(kTitlePrefix + fileTitle_);
    AddRecentFile(GetDataFilePath());
}

void CMainFrame::OpenFileViewer(const std::string& path) {
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).string();
    // When the path cannot be made absolute, it is used as it was given.
    const std::string shown = ec ? path : full;
    CKelm32Doc* doc = CreateNamedDocument(kFileViewerDocument, shown, "File Viewer: " + shown);
    const OpenDoc* d = doc ? FindDoc(doc) : nullptr;
    // The view reads its path from the document, so this call has to wait until
    // CreateNamedDocument has set it. The current data reader is not touched by viewing a text.
    if (auto* view = d ? dynamic_cast<CFileView*>(d->view.get()) : nullptr) view->OnInitialUpdate();
}

// Runs the macro's pieces in file order. The result is 0 also when the file cannot be opened, so a
// caller cannot learn about a failure from it.
int CMainFrame::RunScriptFile(const std::string& path) {
    // Outside open requests wait until the macro has run, so none replaces a reader it is using.
    BusyScope busy;
    if (FilePtr file = OpenReadStream(path)) {
        std::string piece;
        while (ReadMacroPiece(file.get(), piece)) RunMacroLine(ParseMacroLine(piece));
    }
    // The macro verbs do not update the flags themselves; this one call covers all that the lines
    // opened and loaded.
    UpdateCommandFlags();
    // After the data files the macro opened, so the macro heads the list.
    AddRecentFile(path);
    return 0;
}

void CMainFrame::RunMacroLine(const MacroLine& line) {
    switch (line.verb) {
        case MacroLine::Verb::Open:
            if (OpenDataFileByPath(line.path, nullptr)) AfterMacroOpen();
            return;
        case MacroLine::Verb::Load:
            // A load before any file was opened is skipped without a message.
            if (reader_) {
                // In this class ResetWarning comes before each load: here, in LoadFiles, in Edit
                // Paste and in Stack Load. A new way of loading should keep to that.
                stack_->ResetWarning();
                reader_->LoadNamed(this, line.names);
            }
            return;
        case MacroLine::Verb::LoadFiles: {
            // Each name is looked up in the working directory, whatever folder the pattern named.
            bool lastOpened = false;
            for (const std::string& name : ListFiles(line.path)) {
                lastOpened = OpenDataFileByPath(name, nullptr) != nullptr;
                if (!lastOpened) continue;
                // reader_ is now the file just opened. Its items have to be loaded here, since the
                // next name in the list replaces the reader.
                stack_->ResetWarning();
                reader_->LoadNamed(this, line.names);
            }
            if (lastOpened) AfterMacroOpen();
            return;
        }
        case MacroLine::Verb::QuickGraph: {
            // Takes the whole stack, not just what this macro loaded, and asks for one graph of it
            // with the line's layout.
            const std::vector<StackObject*> items = stack_->GetAllItems();
            if (!items.empty()) QuickGraph(items, line.layout, false);
            return;
        }
        case MacroLine::Verb::None: return;
    }
}

// A macro's open makes the reader current only: no Stack Load follows.
void CMainFrame::AfterMacroOpen() {
    WritePrivateProfileString(kGeneral, "PATH", currentDir_, iniPath_);
    host_.SetTitle(kTitlePrefix + fileTitle_);
}

int CMainFrame::OpenFile(const std::string& path) {
    host_.BringToFront();
    // Checked ahead of the open so that an unreadable file ends with this one message; otherwise
    // ShowOpenByPathFailure would add that the file type is wrong.
    if (!CheckReadable(path)) return 0;
    if (IsMacroFile(path)) {
        RunScriptFile(path);
        return 1;
    }
    int error = 0;
    if (DataFile* reader = OpenDataFileByPath(path, &error)) {
        AfterDataFileOpened(reader);
        return 1;
    }
    ShowOpenByPathFailure(path, error);
    return 0;
}

void CMainFrame::SetDataFilePath(const std::string& path) {
    if (reader_) reader_->SetPath(path);
}

std::string CMainFrame::GetDataFilePath() {
    // "." means that there is no file. CreateNamedDocument replaces it with the working directory,
    // so documents can be made without a reader.
    if (!reader_ || reader_->GetPath().empty()) return ".";
    return reader_->GetPath();
}

// ---- documents ----

CKelm32Doc* CMainFrame::CreateNamedDocument(const std::string& name, const std::string& path,
                                            const std::string& title) {
    // Makes the document, its view and its window in that order and lists them only when all three
    // exist. On an early return the local pointers destroy the view before the document it refers
    // to, because locals go in reverse order.
    const std::vector<DocTemplate>& templates = Templates();
    std::size_t index = 0;
    while (index < templates.size() && templates[index].documentName != name) ++index;
    // An unknown name returns null without a message. A known template that lacks a maker, or
    // whose maker returns null, does get the message below.
    if (index == templates.size()) return nullptr;
    const DocTemplate& t = templates[index];
    std::unique_ptr<CKelm32Doc> doc = t.createDocument ? t.createDocument() : nullptr;
    std::unique_ptr<CWnd> view = doc && t.createView ? t.createView(*doc) : nullptr;
    WindowHost* windows = GetWindowHost();
    if (!doc || !view || !windows) {
        MessageBoxFromIds(this, BEEP_NONE, IDS_SHORT_NAME, MB_ICONEXCLAMATION, AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // "." stands for the working directory; the path enters the recent files, as the framework
    // does for every document path.
    const std::string docPath = path == "." ? WorkingDirectory() : path;
    doc->SetPathName(docPath);
    AddRecentFile(docPath);
    doc->SetTitle(title);
    // The window service receives a plain pointer to the view. The frame stays the owner and must
    // close the window before it deletes the view, as CloseDocument does.
    const int windowId = windows->CreateDocumentWindow({name, title, view.get()});
    if (windowId <= 0) {
        MessageBoxFromIds(this, BEEP_NONE, IDS_SHORT_NAME, MB_ICONEXCLAMATION, AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The template is remembered by its index, which also gives the closing order in
    // OnWindowCloseAll.
    documents_.push_back({index, std::move(doc), std::move(view), windowId});
    CKelm32Doc* made = documents_.back().document.get();
    UpdateFrameTitle();
    return made;
}

GraphDocumentFactory CMainFrame::GraphDocuments() {
    // The function captures this, so it must not outlive the frame. The data file path is read
    // when a graph is made, not when the factory is handed out.
    return [this](const std::string& title) {
        return dynamic_cast<CGraphDoc*>(CreateGraphDocument(GetDataFilePath(), title));
    };
}

int CMainFrame::NewGraph() { return NewGraphFromSelection(this, GraphDocuments()); }

CTableSimpleDoc* CMainFrame::CreateTableDocument(const std::string& path, const std::string& title) {
    // Null when no document was made and also when the template makes one of another class. The
    // three methods below behave alike, and their callers have to test the result.
    return dynamic_cast<CTableSimpleDoc*>(CreateNamedDocument(kTableDocument, path, title));
}

CTableHarmonicDoc* CMainFrame::CreateHarmonicTableDocument(const std::string& path, const std::string& title) {
    return dynamic_cast<CTableHarmonicDoc*>(CreateNamedDocument(kHarmonicTableDocument, path, title));
}

CTableStatDoc* CMainFrame::CreateStatTableDocument(const std::string& path, const std::string& title) {
    return dynamic_cast<CTableStatDoc*>(CreateNamedDocument(kStatTableDocument, path, title));
}

CTable519Doc* CMainFrame::Create519TableDocument(const std::string& path, const std::string& title) {
    return dynamic_cast<CTable519Doc*>(CreateNamedDocument(k519TableDocument, path, title));
}

void CMainFrame::OnTableSelect() {
    CTableSelectDialog dialog(this);
    if (dialog.DoModal() != IDOK) return;
    const std::uint32_t type = dialog.tableType;
    // The table type doubles as the string table id of the title, so each TABLE_ value needs a
    // string under the same number.
    const std::string title = LoadString(int(type));
    CTableDoc* doc = nullptr;
    switch (type) {
        case TABLE_CURVE_MIN_MAX:
        case TABLE_WAVEFORM_SUMMARY:
        case TABLE_TIME_POINTS:
        case TABLE_FREQUENCY_POINTS: doc = CreateTableDocument(GetDataFilePath(), title); break;
        case TABLE_HARMONIC_SUMMARY: doc = CreateHarmonicTableDocument(GetDataFilePath(), title); break;
        case TABLE_SWITCH_STATISTICS: doc = CreateStatTableDocument(GetDataFilePath(), title); break;
        case TABLE_IEEE519_LIMITS: doc = Create519TableDocument(GetDataFilePath(), title); break;
        default:
            MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NOT_SUPPORTED_RELEASE);
            return;
    }
    // The document was opened without content; this gives it its type and items. With a null doc
    // there is nothing to fill.
    if (doc) doc->SetTableItems(type, dialog.items);
}

std::vector<GraphRequest> CMainFrame::PlanQuickGraphs(const std::vector<StackObject*>& items, std::uint32_t layout,
                                                      bool split) {
    // Only plans the graphs and creates none. With split, three items in volts, two in amperes and
    // one in another unit give two requests, the volts first, and the sixth item is left out.
    // Without split all the items go into one request.
    std::vector<GraphRequest> plans;
    auto plan = [&](std::vector<StackObject*> chosen, std::uint32_t graphLayout) {
        // An empty group makes no request, so a paste that holds only voltages opens no empty
        // graph of currents.
        if (chosen.empty()) return;
        GraphRequest request;  // X choice 0, Y choice 1, no log, probability or polar axes
        request.layout = graphLayout;
        request.items = std::move(chosen);
        plans.push_back(std::move(request));
    };
    if (split) {
        // By the Y unit: a pasted channel's third name part is its recording's, not V or I.
        std::vector<StackObject*> voltages, currents;
        for (StackObject* item : items) {
            if (!item) continue;
            if (item->GetYUnitId() == UNIT_VOLTS) voltages.push_back(item);
            else if (item->GetYUnitId() == UNIT_AMPS) currents.push_back(item);
        }
        // When splitting, both graphs use layout 0 and the layout argument is ignored.
        plan(std::move(voltages), 0);
        plan(std::move(currents), 0);
    } else {
        plan(items, layout);
    }
    return plans;
}

int CMainFrame::QuickGraph(const std::vector<StackObject*>& items, std::uint32_t layout, bool split) {
    const GraphDocumentFactory create = GraphDocuments();
    // Nothing to plot means no graph, yet the result is still 1.
    for (const GraphRequest& request : PlanQuickGraphs(items, layout, split)) CreateGraphs(create, request);
    return 1;
}

// The result points into documents_ and becomes invalid as soon as a document is added or closed.
CMainFrame::OpenDoc* CMainFrame::FindDoc(const CKelm32Doc* doc) {
    for (OpenDoc& d : documents_)
        if (d.document.get() == doc) return &d;
    return nullptr;
}

const CMainFrame::OpenDoc* CMainFrame::DocOfWindow(int windowId) const {
    // CreateNamedDocument refuses ids of 0 and below, so no listed document can have one.
    if (windowId <= 0) return nullptr;
    for (const OpenDoc& d : documents_)
        if (d.windowId == windowId) return &d;
    return nullptr;
}

CKelm32Doc* CMainFrame::ActiveDocument() const {
    WindowHost* windows = GetWindowHost();
    const OpenDoc* d = windows ? DocOfWindow(windows->ActiveWindow()) : nullptr;
    return d ? d->document.get() : nullptr;
}

std::string CMainFrame::ActiveDocumentName() const {
    WindowHost* windows = GetWindowHost();
    const OpenDoc* d = windows ? DocOfWindow(windows->ActiveWindow()) : nullptr;
    // The index dates from the document's creation, and Templates() can be changed through the
    // application; the bound test guards against a list that has become shorter.
    return d && d->templateIndex < Templates().size() ? Templates()[d->templateIndex].documentName : std::string();
}

CommandTarget* CMainFrame::ActiveViewTarget() const {
    WindowHost* windows = GetWindowHost();
    const OpenDoc* d = windows ? DocOfWindow(windows->ActiveWindow()) : nullptr;
    // A view that does not take commands gives null here, and the frame then answers alone.
    return d ? dynamic_cast<CommandTarget*>(d->view.get()) : nullptr;
}

std::vector<CKelm32Doc*> CMainFrame::OpenDocuments() {
    std::vector<CKelm32Doc*> out;
    for (OpenDoc& d : documents_) out.push_back(d.document.get());
    return out;
}

void CMainFrame::CloseDocument(CKelm32Doc* doc) {
    auto it = std::find_if(documents_.begin(), documents_.end(),
                           [&](const OpenDoc& d) { return d.document.get() == doc; });
    // A document not in the list is ignored. Until it is found, doc is only compared and not
    // dereferenced, so a pointer to a document already closed does no harm.
    if (it == documents_.end()) return;
    // The first step, while the stack items still exist and the document is whole.
    doc->ReleaseItems();
    const int windowId = it->windowId;
    // The entry leaves the list before the window closes, so a call back into the frame during the
    // closing no longer finds this document. The local copy keeps the view and the document alive
    // until the window is gone.
    OpenDoc gone = std::move(*it);
    documents_.erase(it);
    if (WindowHost* windows = GetWindowHost()) windows->CloseWindow(windowId);
    // The view goes before the document, because it was made from that document and may still
    // refer to it.
    gone.view.reset();
    gone.document.reset();
    UpdateFrameTitle();
    StatesChanged();
}

void CMainFrame::OnActivateWindow(int) {
    // The window id is not needed: the title is built from the window that the window service
    // reports as active.
    UpdateFrameTitle();
    StatesChanged();
}

void CMainFrame::OnCloseWindowRequest(int windowId) {
    // A window without a listed document has nothing to release and is closed directly.
    const OpenDoc* d = DocOfWindow(windowId);
    if (d) CloseDocument(d->document.get());
    else if (WindowHost* windows = GetWindowHost()) windows->CloseWindow(windowId);
}

// The framework names the active document after the program's title; "KELM - file" from an open
// stays until then.
void CMainFrame::UpdateFrameTitle() {
    const std::string base = LoadString(IDR_MAINFRAME);
    const CKelm32Doc* doc = ActiveDocument();
    host_.SetTitle(doc ? base + " - " + doc->GetTitle() : base);
}

// ---- flags ----

void CMainFrame::StatesChanged() { host_.CommandStatesChanged(); }

void CMainFrame::UpdateCommandFlags() {
    // Copies of the state at this moment, not live values. Whatever changes reader_ or the item
    // count has to call this again, or the commands keep their old state.
    dataFileOpen_ = reader_ ? 1 : 0;
    stackNotEmpty_ = stack_ && stack_->Count() > 0 ? 1 : 0;
    StatesChanged();
}

void CMainFrame::SetGraphActive(std::uint32_t flag) {
    // Setting one flag clears the other, but clearing one leaves the other alone. When a table
    // becomes active before the graph reports that it no longer is, the calls (table 1, graph 0)
    // still end with the table active.
    graphActive_ = flag;
    if (flag) tableActive_ = 0;
    StatesChanged();
}

void CMainFrame::SetTableActive(std::uint32_t flag) {
    tableActive_ = flag;
    if (flag) graphActive_ = 0;
    StatesChanged();
}

CommandState CMainFrame::QueryCommand(int id) const {
    // The view's answer wins when it gives one; an empty optional passes the question on. That is
    // how Copy and Print become enabled, although the frame's own answer for them is disabled.
    if (CommandTarget* view = ActiveViewTarget())
        if (std::optional<CommandState> state = view->OnUpdateCommand(id)) return *state;
    CommandState s;
    switch (id) {
        // Always enabled.
        case ID_FILE_OPEN:
        case ID_FILE_BUILD_SOS_FILE:
        case ID_FILE_CALCULATOR:
        case ID_FILE_ASSOCIATIONS:
        case ID_EDIT_PASTE_RUSK:
        case ID_EDIT_PREFERENCES:
        case ID_EDIT_GLOBAL_SCALE:
        case ID_EDIT_GLOBAL_GRID:
        case ID_STACK_EXPRESSION:
        case ID_WINDOW_CLOSE_ALL:
        case ID_APP_ABOUT:
        case ID_TIP_OF_THE_DAY:
        case ID_FILE_PRINT_SETUP:
        case ID_APP_EXIT:
        case ID_HELP_FINDER: return s;
        case ID_FILE_EXPORT: s.enabled = OnUpdateFileExport(); return s;
        case ID_STACK_LOAD: s.enabled = OnUpdateStackLoad(); return s;
        case ID_STACK_DISCARD:
        case ID_STACK_REFRESH:
        case ID_STACK_UNITS:
        case ID_STACK_BASE_QUANTITIES:
        case ID_STACK_CALC:
        case ID_GRAPH_NEW_GRAPH:
        case ID_TABLE_SELECT: s.enabled = OnUpdateNeedStack(); return s;
        case ID_VIEW_TOOLBAR:
        case ID_VIEW_STATUS_BAR: s.checked = host_.IsBarVisible(id); return s;
        case ID_WINDOW_CASCADE:
        case ID_WINDOW_TILE_HORZ:
        case ID_WINDOW_ARRANGE: s.enabled = !documents_.empty(); return s;
        // Only a view that prints or copies enables these (it answered above).
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_PREVIEW:
        case ID_EDIT_COPY: s.enabled = false; return s;
        default: break;
    }
    if (IsGraphCommand(id)) {
        s.enabled = OnUpdateGraphCommand();
        return s;
    }
    if (IsWebPageCommand(id)) return s;
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kMruCount) {
        const std::size_t index = static_cast<std::size_t>(id - ID_FILE_MRU_FILE1);
        const std::vector<std::string> none;
        // Without an application an empty list stands in, which shows the placeholder and hides
        // the other three entries.
        const std::vector<std::string>& entries = app_ ? app_->RecentFiles().Entries() : none;
        if (index < entries.size()) {
            // The second entry "/d/a&b.pl4" is shown as "&2 /d/a&&b.pl4": the number is the access
            // key and the path's own "&" stays visible.
            s.text = "&" + std::to_string(index + 1) + " " + MenuLiteral(entries[index]);
        } else if (index == 0) {
            s.enabled = false;  // the placeholder of an empty list
        } else {
            s.visible = false;
        }
        return s;
    }
    // Keys bound to commands nothing handles (context help, panes, cut and paste) do nothing.
    s.enabled = false;
    return s;
}

bool CMainFrame::OnCommand(int id) {
    // The view comes first, as in QueryCommand, so that the one that answers for a command's state
    // is also the one that carries it out.
    if (CommandTarget* view = ActiveViewTarget())
        if (view->OnCommand(id)) return true;
    // The enabled state is not tested again here. Handlers such as OnStackLoad, OnFileExport and
    // RunGraphCommand check for themselves whether there is something to act on.
    switch (id) {
        case ID_FILE_OPEN: OnFileOpen(); return true;
        case ID_FILE_EXPORT: OnFileExport(); return true;
        case ID_FILE_BUILD_SOS_FILE: OnFileBuildSosFile(); return true;
        case ID_FILE_CALCULATOR: OnFileCalculator(); return true;
        case ID_FILE_ASSOCIATIONS: OnFileAssociations(); return true;
        case ID_APP_EXIT: host_.CloseMainWindow(); return true;
        case ID_EDIT_PASTE_RUSK: OnEditPaste(); return true;
        case ID_EDIT_PREFERENCES: OnEditPreferences(); return true;
        case ID_EDIT_GLOBAL_SCALE: OnEditGlobalScale(); return true;
        case ID_EDIT_GLOBAL_GRID: OnEditGlobalGrid(); return true;
        case ID_VIEW_TOOLBAR:
        case ID_VIEW_STATUS_BAR: host_.ShowBar(id, !host_.IsBarVisible(id)); return true;
        case ID_STACK_LOAD: OnStackLoad(); return true;
        case ID_STACK_DISCARD: OnStackDiscard(); return true;
        case ID_STACK_REFRESH: OnStackRefresh(); return true;
        case ID_STACK_UNITS: OnStackUnits(); return true;
        case ID_STACK_BASE_QUANTITIES: OnStackBaseQuantities(); return true;
        case ID_STACK_CALC: RunCalculator(this, *stack_); return true;
        case ID_STACK_EXPRESSION: OnStackExpression(); return true;
        case ID_GRAPH_NEW_GRAPH: NewGraph(); return true;
        case ID_TABLE_SELECT: OnTableSelect(); return true;
        case ID_WINDOW_CASCADE:
        case ID_WINDOW_TILE_HORZ:
        case ID_WINDOW_ARRANGE: host_.ArrangeWindows(id); return true;
        case ID_WINDOW_CLOSE_ALL: OnWindowCloseAll(); return true;
        default: break;
    }
    if (IsGraphCommand(id)) {
        RunGraphCommand(id);
        return true;
    }
    if (IsWebPageCommand(id)) {
        BrowseUrl(WebAddress(id));
        return true;
    }
    // The last stop: the recent files, About, the tip, print setup and help belong to the
    // application. False tells the caller that nobody took the command.
    return app_ && app_->OnCommand(id);
}

// The graph commands act on the active window's document only when it is a graph.
void CMainFrame::RunGraphCommand(int commandId) {
    // The flag alone is not enough, since it is set from outside and may differ from the window
    // that is active now. Without a graph in front the command ends silently.
    if (!graphActive_ || ActiveDocumentName() != kGraphDocument) return;
    auto* doc = dynamic_cast<CGraphDoc*>(ActiveDocument());
    if (!doc) return;
    switch (commandId) {
        case ID_GRAPH_RESELECT: ReselectGraph(this, doc); return;
        case ID_GRAPH_AUTOSCALE: doc->OnAutoscale(); return;
        case ID_GRAPH_CROSSHAIR: doc->OnCrosshairMode(); return;
        case ID_GRAPH_EDIT_CHART_PROPERTIES: doc->OnEditChartProperties(); return;
        case ID_GRAPH_SCALE: {
            CScaleDialog dialog(this, doc);
            if (dialog.DoModal() == IDOK) doc->OnScaleChanged();
            return;
        }
        case ID_GRAPH_GRID: {
            CGridDialog dialog(this, doc);
            if (dialog.DoModal() == IDOK) doc->OnGridChanged();
            return;
        }
        case ID_GRAPH_TEXT: {
            CTextDialog dialog(this, doc);
            if (dialog.DoModal() == IDOK) doc->OnTextChanged();
            return;
        }
        default: return;
    }
}

void CMainFrame::OnFileAssociations() {
    CFileAssocDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnEditPreferences() {
    // The preferences exist from OnCreate on; before that, this command and the two below do
    // nothing.
    if (preferences_) preferences_->EditPreferences(this);
}

void CMainFrame::OnEditGlobalScale() {
    if (preferences_) preferences_->EditScale(this);
}

void CMainFrame::OnEditGlobalGrid() {
    if (preferences_) preferences_->EditGrid(this);
}

// ---- the frame's commands ----

void CMainFrame::OnFileOpen() {
    if (DataFile* reader = OpenDataFileDialog()) {
        UpdateCommandFlags();
        AfterDataFileOpened(reader);
    }
}

std::string CMainFrame::ExportFileName(const std::string& chosen, const std::string& extension) {
    // The extension follows the chosen type, not what was typed: "run.txt" with ".csv" gives
    // "run.csv".
    return SplitExtension(chosen).base + extension;
}

void CMainFrame::OnFileExport() {
    const bool graph = graphActive_ != 0;
    // Acts on the active window's document only when it is of the kind the flag says.
    CKelm32Doc* doc = ActiveDocument();
    const std::string kind = ActiveDocumentName();
    auto* graphDoc = graph && kind == kGraphDocument ? dynamic_cast<GraphExportTarget*>(doc) : nullptr;
    auto* tableDoc = !graph && IsTableDocumentName(kind) ? dynamic_cast<TableExportTarget*>(doc) : nullptr;
    // The two casts exclude each other, as one needs the graph flag set and the other needs it
    // clear. From here on, exactly one of the pointers is valid, which the export step below
    // relies on.
    if (!graphDoc && !tableDoc) return;

    const char* typeKey = graph ? "SaveGraphType" : "SaveTableType";
    const std::string caption = graph ? "Export Graph" : "Export Table";
    // Must equal the length of the matching type table below, because an index up to this count is
    // used to address it. The filter string has to list its types in the same order.
    const int filterCount = graph ? 6 : 2;
    std::string filter = LoadString(graph ? IDS_EXPORT_GRAPH_FILTER : IDS_EXPORT_TABLE_FILTER);
    FileDialogRequest request;
    request.initialDir = currentDir_.empty() ? WorkingDirectory() : currentDir_;
    request.filter = filter;
    request.title = caption;
    request.overwritePrompt = true;
    int saved = GetPrivateProfileInt(kGeneral, typeKey, 1, iniPath_);
    if (saved < 1 || saved > filterCount) saved = 1;  // an index no filter has selects the first
    request.filterIndex = saved;
    std::optional<FileDialogResult> chosen = GetUi().GetSaveFileName(this, request);
    if (!chosen || chosen->paths.empty()) return;
    const int index = chosen->filterIndex;
    // Stored even when it is out of range; the test on reading brings such a value back to 1 the
    // next time.
    if (index != 0) WritePrivateProfileString(kGeneral, typeKey, std::to_string(index), iniPath_);

    struct Type {
        const char* extension;
        int typeId;
    };
    // The type id chooses the format, because ".cfg" stands for two of them. Index 3 picks the
    // third row, ".csv" with EXPORT_COMMA_SEPARATED.
    static const Type kGraphTypes[] = {{".wmf", EXPORT_METAFILE},  {".txt", EXPORT_TABBED_TEXT},
                                       {".csv", EXPORT_COMMA_SEPARATED}, {".cfg", EXPORT_COMTRADE},
                                       {".pqd", EXPORT_PQDIF},     {".cfg", EXPORT_PQDIF_CONFIG}};
    static const Type kTableTypes[] = {{".txt", 0}, {".csv", 1}};
    if (index < 1 || index > filterCount) {
        GetUi().MessageBox(this, "", "Wrong file type", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const Type& type = graph ? kGraphTypes[index - 1] : kTableTypes[index - 1];
    const std::string path = ExportFileName(chosen->paths.front(), type.extension);
    // The dialog asked about the name it was given; a renamed file that exists is asked about here.
    if (path != chosen->paths.front() && PathExists(path)) {
        const std::string question = StrPrintf(LoadString(IDS_EXPORT_REPLACE).c_str(), path.c_str());
        if (GetUi().MessageBox(this, caption, question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    }
    int result = 0;
    {
        // A large PQDIF export takes minutes.
        WaitCursor wait;
        if (graphDoc) result = graphDoc->Export(path, type.typeId);
        else result = type.typeId == 0 ? tableDoc->ExportTabbed(path) : tableDoc->ExportComma(path);
    }
    // For the export methods 0 means failure.
    if (result == 0)
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_ICONEXCLAMATION, IDS_ERROR_OPENING_FILE, path.c_str());
}

void CMainFrame::OnFileBuildSosFile() {
    const auto refuse = [this](int textId, const std::string& argument = {}) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, textId, argument.c_str());
    };
    std::string dir;
    std::vector<std::string> files;
    // Fills dir and files and returns their count; below 1 there is nothing to merge.
    if (SelectStatisticsFiles(this, currentDir_.empty() ? WorkingDirectory() : currentDir_, dir, files) < 1) {
        refuse(IDS_NO_FILES_SELECTED);
        return;
    }
    // The merged file goes beside the runs: the Save dialog starts there.
    std::string name, chosen;
    if (!SelectSosFile(this, dir, name, &chosen)) {
        refuse(IDS_NO_FILE_SELECTED);
        return;
    }
    // Joined without a separator, so dir must already end in "/".
    const std::string target = dir + name;
    // The dialog asked only about the path it gave.
    if (target != chosen && PathExists(target)) {
        const std::string question = StrPrintf(LoadString(IDS_EXPORT_REPLACE).c_str(), target.c_str());
        if (GetUi().MessageBox(this, LoadString(IDS_LONG_NAME), question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    if (!BuildSosFile(dir, files, name)) refuse(IDS_CANNOT_CREATE, target);
}

const std::vector<std::string>& CMainFrame::CalculatorPrograms() {
    // The search and the message about a missing calculator both use this list, so the message
    // names just the programs that were looked for.
    static const std::vector<std::string> programs = {"gnome-calculator", "kcalc", "galculator",
                                                      "qalculate-gtk", "mate-calc", "xcalc"};
    return programs;
}

std::string CMainFrame::FindCalculatorProgram() { return FindProgramOnPath(CalculatorPrograms()); }

void CMainFrame::OnFileCalculator() {
    const std::string program = FindCalculatorProgram();
    if (program.empty()) {
        std::string names;
        for (const std::string& p : CalculatorPrograms()) names += (names.empty() ? "" : ", ") + p;
        MessageBoxFromIds(this, BEEP_NONE, IDS_SHORT_NAME, MB_OK | MB_ICONINFORMATION, IDS_NO_CALCULATOR,
                          names.c_str());
        return;
    }
    GetUi().StartProgram(program, {});
}

void CMainFrame::OnEditPaste() {
    Ui& ui = GetUi();
    // The program's own format is preferred; plain text is the fallback for data copied elsewhere.
    std::optional<std::string> text = ui.GetClipboard(kClipboardFormat);
    if (!text) text = ui.GetClipboard("text/plain");
    // Leaving here keeps the current reader. Past this point it is dropped, even if the paste then
    // fails.
    if (!text || !pasteLoader_) return;
    // The reader gets the text whole, with its size: its last byte is data, not room for a NUL.
    std::vector<StackObject*> items;
    stack_->ResetWarning();
    reader_.reset();
    const int result = pasteLoader_(*this, *text, reader_, items);
    // Set before any graph is made, because the graph documents take their path from
    // GetDataFilePath, which would otherwise return ".".
    if (reader_) reader_->SetPath("Clipboard");
    // Whatever the result, the reader is new and the stack may hold more: the commands follow.
    UpdateCommandFlags();
    if (result == 1) {
        // Split by unit: voltages and currents get a graph each.
        if (!items.empty()) QuickGraph(items, 0, true);
    } else {
        ui.Beep(BEEP_DEFAULT);
        ui.MessageBox(this, "",
                      "Bad clipboard format. Cannot paste to stack.  Try exporting to CSV in other app and then "
                      "opening in KELM.",
                      MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainFrame::OnStackLoad() {
    // The command also arrives by way of the host after a file was opened, so the reader is tested
    // here and not taken for granted.
    if (!reader_) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_ICONEXCLAMATION, IDS_NO_CURRENT_FILE);
    } else {
        stack_->ResetWarning();
        reader_->Load(this);
    }
    UpdateCommandFlags();
}

void CMainFrame::OnStackDiscard() {
    stack_->DiscardDialog(this);
    UpdateCommandFlags();
}

void CMainFrame::OnStackUnits() {
    CUnitsDialog dialog(this, *stack_);
    dialog.DoModal();
}

void CMainFrame::OnStackBaseQuantities() {
    CPerUnitDialog dialog(this, *stack_);
    dialog.DoModal();
}

void CMainFrame::OnStackExpression() {
    RunExpressionDialog(this, *stack_);
    // The dialog works on the stack itself, so the item count is taken again however it ended.
    UpdateCommandFlags();
}

void CMainFrame::OnStackRefresh() {
    std::set<StackObject*> refreshed;
    const int any = refresher_(*stack_, refreshed);
    std::vector<CKelm32Doc*> affected;
    if (any) {
        for (const OpenDoc& d : documents_)
            for (StackObject* item : refreshed)
                if (d.document->ContainsStackObject(item)) {
                    // The break ends the search at the first refreshed item found, so a document
                    // that shows several of them is listed, and rebuilt, just once.
                    affected.push_back(d.document.get());
                    break;
                }
        for (CKelm32Doc* doc : affected) doc->RebuildScales();
    }
    // The user gets a message when nothing was refreshed or when no open document shows the new
    // data. If a document was rebuilt, the change is visible and no message appears.
    if (!any) {
        GetUi().MessageBox(this, "Stack Refresh",
                           "No data was refreshed.\nThis function is only implemented for:\n\n\tEMTP / ATP files "
                           "(*.pl4)\n\tEMTPDC files (*.inf)\n\tCalvane files (*.cvo)\n\tOstrel files (*.oso, *.nlt)",
                           MB_OK | MB_ICONEXCLAMATION);
    } else if (affected.empty()) {
        GetUi().MessageBox(this, "Stack Refresh",
                           "Data was refreshed from disk,\nbut no graphs or tables needed to be refreshed.",
                           MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainFrame::OnWindowCloseAll() {
    // Template order, then creation order, over a snapshot: closing changes the list.
    std::vector<CKelm32Doc*> order;
    // Three documents with template indexes 1, 0 and 1 close in the order second, first, third.
    for (std::size_t t = 0; t < Templates().size(); ++t)
        for (const OpenDoc& d : documents_)
            if (d.templateIndex == t) order.push_back(d.document.get());
    for (CKelm32Doc* doc : order) CloseDocument(doc);
}

std::string CMainFrame::WebAddress(int commandId) const {
    struct Page {
        int id;
        const char* key;
        const char* address;
    };
    // Settings: [Web Pages] in the INI file replaces any of these.
    static const Page kPages[] = {
        {ID_HELP_KELM_HOME_PAGE, "KelmHomePage", "https://kelm.example.org/"},
        {ID_HELP_KELM_SUPPORT_FAQ, "KelmSupportFaq", "https://kelm.example.org/faq.html"},
        {ID_HELP_DOVENTA_HOME_PAGE, "DoventaHomePage", "https://doventa.example.org/"},
        {ID_HELP_SELVET_NETWORK, "SelvetNetwork", "https://selvet.example.net/"},
        {ID_HELP_MONITORING_PAGE, "MonitoringPage", "https://pq-monitoring.example.org/"},
        {ID_HELP_CONFERENCE_PAGE, "ConferencePage", "https://ipst.example.org/"},
        {ID_HELP_MAKER_HOME_PAGE, "MakerHomePage", "https://brannock.example.com/"},
    };
    // The address in the table is the default for a key the INI file does not have. An id without
    // a row gives an empty string.
    for (const Page& p : kPages)
        if (p.id == commandId) return GetPrivateProfileString("Web Pages", p.key, p.address, iniPath_);
    return {};
}

void CMainFrame::BrowseUrl(const std::string& address) {
    // OpenUrl returns true on success, which ends the command without a message.
    if (GetUi().OpenUrl(address)) return;
    // The desktop tells only whether it worked: no browser is the one failure it can name.
    GetUi().MessageBox(nullptr, "Can't Browse to URL", "No default browser found on this machine",
                       MB_OK | MB_ICONEXCLAMATION);
}
