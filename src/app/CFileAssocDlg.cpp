/*
 * Ties file extensions to the program through three files in the user's data folder: a MIME
 * package declaring one type per extension, a desktop entry with the command line and those types,
 * and the list of default applications. The package doubles as the record of what is registered:
 * RegisterExtension reads it, changes the list and writes package and desktop entry from the
 * result. The dialog reads the states when it opens, and OnOK registers only the boxes that differ
 * from them. The MIME database is refreshed once, after the last change.
 */
#include "app/CFileAssocDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

namespace {

constexpr const char* kDefaults = "Default Applications";
constexpr const char* kDesktopGroup = "Desktop Entry";
constexpr const char* kTypePrefix = "application/x-kelm-";

// A type of our package with its description.
struct MimeEntry {
    std::string extension;
    std::string description;
};

// Each character of the input is looked at once, so the "&" of an entity just added is not escaped
// again.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Reverses XmlEscaped in one pass that steps over each entity, so its result is not read again:
// "&amp;lt;" gives "&lt;", not "<".
std::string XmlUnescaped(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            const std::size_t n = std::char_traits<char>::length(entity);
            if (text.compare(i, n, entity) == 0) {
                out += c;
                i += n;
                replaced = true;
                break;
            }
        }
        // An "&" that starts none of the four entities is copied as it is.
        if (!replaced) out += text[i++];
    }
    return out;
}

// The types of our package, read back from the form WritePackage gives it.
std::vector<MimeEntry> ReadPackage() {
    std::vector<MimeEntry> entries;
    std::string text;
    // An unreadable or absent package gives the same empty list as one without types.
    if (!ReadFileContents(CFileAssocDlg::MimePackagePath(), text)) return entries;
    // With the prefix in the search text, only the extension is left before the closing quote:
    // "application/x-kelm-nlt" gives "nlt".
    const std::string open = std::string("<mime-type type=\"") + kTypePrefix;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t quote = text.find('"', at);
        const std::size_t close = text.find("</mime-type>", at);
        // An element cut short ends the reading; the entries before it are kept.
        if (quote == std::string::npos || close == std::string::npos) break;
        MimeEntry entry{text.substr(at, quote - at), {}};
        const std::size_t comment = text.find("<comment>", quote);
        const std::size_t commentEnd = text.find("</comment>", quote);
        // A missing tag gives npos, the largest value, and a comment of a later type lies beyond
        // close, so both fail these tests and the description stays empty. The 9 below is the
        // length of "<comment>".
        if (comment < close && commentEnd < close && comment < commentEnd)
            entry.description = XmlUnescaped(text.substr(comment + 9, commentEnd - comment - 9));
        entries.push_back(std::move(entry));
        at = close;
    }
    return entries;
}

bool WritePackage(const std::vector<MimeEntry>& entries) {
    const std::string path = CFileAssocDlg::MimePackagePath();
    // With no types left the file is deleted, and one already absent counts as success.
    if (entries.empty()) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const MimeEntry& e : entries) {
        // Above the shared database's weight, so the user's choice wins over other types of the
        // same extension.
        text += "  <mime-type type=\"" + XmlEscaped(CFileAssocDlg::MimeTypeOf(e.extension)) + "\">\n";
        text += "    <comment>" + XmlEscaped(e.description) + "</comment>\n";
        text += "    <glob pattern=\"*." + XmlEscaped(e.extension) + "\" weight=\"60\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    return MakeFolderPath(FolderOf(path)) && ReplaceFileContents(path, text);
}

// A string value of a desktop entry, with the escapes its reader takes away.
std::string DesktopString(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

bool WriteDesktopEntry(const std::string& program, const std::vector<MimeEntry>& entries) {
    const std::string path = CFileAssocDlg::DesktopEntryPath();
    // The entry disappears with the last type, just as the package does.
    if (entries.empty()) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    std::string types;
    // Every type ends in ";", the last one too, as lists in desktop files do.
    for (const MimeEntry& e : entries) types += CFileAssocDlg::MimeTypeOf(e.extension) + ";";
    const std::string text = std::string("[") + kDesktopGroup + "]\n" +
                             "Type=Application\n"
                             "Name=" + LoadString(IDS_SHORT_NAME) + "\n" +
                             "Comment=" + LoadString(IDS_SHORT_NAME) + " " + LoadString(IDS_ABOUT_SUBTITLE) + "\n" +
                             "Exec=" + CFileAssocDlg::DesktopExecLine(program) + "\n" +
                             "Icon=" + DesktopString(ResourceFolder() + "kelm32.svg") + "\n" +
                             "Terminal=false\n"
                             "NoDisplay=true\n"
                             "MimeType=" + types + "\n";
    return MakeFolderPath(FolderOf(path)) && ReplaceFileContents(path, text);
}

std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        // Empty items are dropped, so the closing ";" adds none: "a;;b;" gives "a" and "b".
        if (end > start) out.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += item + ";";
    return out;
}

// The default application of a type: the user's configuration first, as the desktop reads it.
std::string DefaultApplication(const std::string& type) {
    const std::string configured = GetPrivateProfileString(kDefaults, type, "", ConfigHome() + "/mimeapps.list");
    if (!configured.empty()) return configured;
    return GetPrivateProfileString(kDefaults, type, "", CFileAssocDlg::MimeAppsPath());
}

// Our entry first among the type's defaults.
void SetDefault(const std::string& type) {
    // The default goes into the data folder's list. DefaultApplication asks the configuration
    // folder's list first, so a choice recorded there still wins over this one.
    const std::string path = CFileAssocDlg::MimeAppsPath();
    // A new list gets the line ends every desktop writes.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) {
        if (!MakeFolderPath(FolderOf(path)) || !ReplaceFileContents(path, std::string("[") + kDefaults + "]\n"))
            return;
    }
    std::vector<std::string> apps = SplitList(GetPrivateProfileString(kDefaults, type, "", path));
    // Erased before it is inserted, so our entry stands in the list once and the others keep their
    // order behind it.
    std::erase(apps, CFileAssocDlg::kDesktopFile);
    apps.insert(apps.begin(), CFileAssocDlg::kDesktopFile);
    WritePrivateProfileString(kDefaults, type, JoinList(apps), path);
}

// Another program's default stays as it is.
void RemoveDefault(const std::string& type) {
    const std::string path = CFileAssocDlg::MimeAppsPath();
    std::vector<std::string> apps = SplitList(GetPrivateProfileString(kDefaults, type, "", path));
    // Where our entry was not listed, the file is not written at all.
    if (std::erase(apps, CFileAssocDlg::kDesktopFile) == 0) return;
    // The key goes with its last application, so no empty value is left behind.
    if (apps.empty()) DeletePrivateProfileKey(kDefaults, type, path);
    else WritePrivateProfileString(kDefaults, type, JoinList(apps), path);
}

}  // namespace

// The states found when the dialog opened, which OnOK compares with the boxes. Being static, it is
// one copy for all dialogs of this class, and OnInitDialog overwrites it each time.
std::array<int, CFileAssocDlg::kExtensionCount> CFileAssocDlg::remembered_{};

const std::array<CFileAssocDlg::Extension, CFileAssocDlg::kExtensionCount>& CFileAssocDlg::Extensions() {
    // The position in this table is also the index into states and remembered_, so the three must
    // keep the same order and length.
    static const std::array<Extension, kExtensionCount> table = {{
        {IDC_NLT, "nlt", "Lightning Transients Output"},
        {IDC_INF, "inf", "EMTDC Plot File"},
        {IDC_PL4, "pl4", "EMTP/ATP Plot File"},
        {IDC_PQD, "pqd", "Power Quality Data"},
        {IDC_CVO, "cvo", "Calvane Output File"},
        {IDC_OSO, "oso", "Ostrel Output File"},
    }};
    return table;
}

CFileAssocDlg::CFileAssocDlg(CWnd* parent) : CDialog("CFileAssocDlg", parent) {}

std::string CFileAssocDlg::DesktopEntryPath() { return DataHome() + "/applications/" + kDesktopFile; }

std::string CFileAssocDlg::MimePackagePath() { return DataHome() + "/mime/packages/kelm32.xml"; }

std::string CFileAssocDlg::MimeAppsPath() { return DataHome() + "/applications/mimeapps.list"; }

std::string CFileAssocDlg::MimeTypeOf(const std::string& extension) {
    // Lower case makes "PL4" and "pl4" the same type. The cast matters because tolower is
    // undefined for negative char values.
    std::string type = kTypePrefix;
    for (char c : extension) type += char(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

// Escapes the path twice, once for the command line and once for the desktop file: /opt/a$b%c
// becomes "/opt/a\\$b%%c" -dde %f. IsAssociated compares the stored line with this result, so
// changing the form makes existing entries count as not associated until they are registered
// again.
std::string CFileAssocDlg::DesktopExecLine(const std::string& program) {
    // The argument quoted, with the four characters that stay special inside quotes escaped; a
    // literal "%" doubled so it is no field code.
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += "\"";
    // Then the value's own escapes, which its reader takes away first.
    return DesktopString(quoted) + " -dde %f";
}

// Three things must hold: the package declares the type, our entry is the first default, and the
// entry's command line is the one for this program. A program moved to another folder therefore
// reads as not associated.
bool CFileAssocDlg::IsAssociated(const std::string& extension, const std::string& program) {
    const std::string type = MimeTypeOf(extension);
    const std::vector<MimeEntry> entries = ReadPackage();
    const bool declared = std::any_of(entries.begin(), entries.end(),
                                      [&](const MimeEntry& e) { return MimeTypeOf(e.extension) == type; });
    if (!declared) return false;
    const std::vector<std::string> apps = SplitList(DefaultApplication(type));
    if (apps.empty() || apps.front() != kDesktopFile) return false;
    return GetPrivateProfileString(kDesktopGroup, "Exec", "", DesktopEntryPath()) == DesktopExecLine(program);
}

void CFileAssocDlg::RegisterExtension(const std::string& extension, const std::string& description, bool on,
                                      const std::string& program) {
    const std::string type = MimeTypeOf(extension);
    std::vector<MimeEntry> entries = ReadPackage();
    // The old entry of the type is dropped in both cases, so registering again replaces the
    // description instead of adding a second declaration. Comparing types rather than extensions
    // ignores letter case.
    std::erase_if(entries, [&](const MimeEntry& e) { return MimeTypeOf(e.extension) == type; });
    if (on) {
        entries.push_back({extension, description});
        WritePackage(entries);
        // One desktop entry with one command line serves all registered types, so registering a
        // single extension points the others at this program too.
        WriteDesktopEntry(program, entries);
        // Set last, when the declaration and the desktop entry it relies on have had their turn.
        SetDefault(type);
    } else {
        // Taken back first, so the type no longer defaults to our entry when that entry loses the
        // type or is deleted.
        RemoveDefault(type);
        WritePackage(entries);
        WriteDesktopEntry(program, entries);
    }
}

void CFileAssocDlg::RefreshMimeDatabase() {
    const std::string tool = FindProgramOnPath({"update-mime-database"});
    // Without the tool the files stay as written and only the refresh is left out.
    if (!tool.empty()) GetUi().StartProgram(tool, {DataHome() + "/mime"});
}

void CFileAssocDlg::DoDataExchange(CDataExchange& dx) {
    for (std::size_t i = 0; i < kExtensionCount; ++i) DDX_Check(dx, Extensions()[i].box, states[i]);
}

bool CFileAssocDlg::OnInitDialog() {
    program_ = ModuleFilePath();
    for (std::size_t i = 0; i < kExtensionCount; ++i) states[i] = IsAssociated(Extensions()[i].extension, program_);
    // Both arrays start equal, so a box the user leaves alone is not registered again.
    remembered_ = states;
    return CDialog::OnInitDialog();
}

void CFileAssocDlg::OnOK() {
    // When the boxes can't be read, the dialog stays open and no file is touched.
    if (!UpdateData(true)) return;
    // This doesn't leave the method: the loop below still reads states and program_, so the object
    // must outlive the call.
    EndDialog(IDOK);
    bool changed = false;
    for (std::size_t i = 0; i < kExtensionCount; ++i) {
        if (states[i] == remembered_[i]) continue;
        const Extension& e = Extensions()[i];
        RegisterExtension(e.extension, e.description, states[i] != 0, program_);
        changed = true;
    }
    // A single refresh covers all changed extensions, and an OK without changes starts no program.
    if (changed) RefreshMimeDatabase();
}
