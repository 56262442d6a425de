// File/Associations: makes KELM the desktop's opener of six data-file extensions. An association
// is a MIME type of our own for the extension (in our shared-mime-info package), our desktop entry
// kelm32.desktop that hands the file to the running KELM ("-dde %f"), and the type's default
// application in mimeapps.list naming that entry, all under $XDG_DATA_HOME.
#pragma once

#include <array>
#include <string>

#include "platform/CDialog.h"

class CFileAssocDlg : public CDialog {
public:
    enum {
        IDC_PL4 = 101,
        IDC_PQD = 102,
        IDC_NLT = 103,
        IDC_CVO = 104,
        IDC_OSO = 105,
        IDC_INF = 106,
    };
    struct Extension {
        int box;
        const char* extension;  // without the dot
        const char* description;
    };
    static constexpr std::size_t kExtensionCount = 6;
    // In the order of the dialog's states.
    static const std::array<Extension, kExtensionCount>& Extensions();

    explicit CFileAssocDlg(CWnd* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

    // True when the extension's type is in our package, its default application is our desktop
    // entry, and that entry starts this program.
    static bool IsAssociated(const std::string& extension, const std::string& program);
    // On: the type joins our package and our desktop entry and becomes the entry's default. Off:
    // the default goes only while it still names our entry, the type leaves the package, and our
    // files go when they hold no type. Failures are silent.
    static void RegisterExtension(const std::string& extension, const std::string& description, bool on,
                                  const std::string& program);
    // Lets the desktop see changed packages (update-mime-database, when installed).
    static void RefreshMimeDatabase();

    // The pieces, for tests.
    static constexpr const char* kDesktopFile = "kelm32.desktop";
    static std::string DesktopEntryPath();
    static std::string MimePackagePath();
    static std::string MimeAppsPath();
    static std::string MimeTypeOf(const std::string& extension);
    // The Exec value of the desktop entry: the program quoted as the Desktop Entry rules say,
    // then "-dde %f".
    static std::string DesktopExecLine(const std::string& program);

    std::array<int, kExtensionCount> states{};

private:
    // The states found when the dialog last opened.
    static std::array<int, kExtensionCount> remembered_;
    std::string program_;
};
