/*
 * Fills the box once, in OnInitDialog, from the string table and a few system calls, then waits
 * for the button or the timer. The static queries don't touch the dialog and return no value when
 * the system gives none, which the box shows as 0 memory or as a text for the disk. The program
 * path found at the start decides both whether the button shows and what OnSystemInfo starts.
 */
#include "app/CAboutBox.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "app/CKelm32App.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

namespace {

constexpr const char* kCredits[] = {
    "Development", "===========", "  Hanna Ostervold", "  Tomasz Wielgus", "  Amara Quaye", "",
    "Support",     "=========",   "  Ilse Brandvik",
};

}  // namespace

CAboutBox::CAboutBox(CWnd* parent) : CDialog("CAboutBox", parent) {
    On(IDC_SYSTEM_INFO, BN_CLICKED, [this] { OnSystemInfo(); });
}

const std::vector<std::string>& CAboutBox::SystemInfoPrograms() {
    static const std::vector<std::string> programs = {"hardinfo", "gnome-system-monitor", "plasma-systemmonitor",
                                                      "ksysguard", "mate-system-monitor", "xfce4-taskmanager"};
    return programs;
}

std::optional<std::uint64_t> CAboutBox::PhysicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for an unknown value, which the unsigned cast below would turn into a huge
    // number.
    if (pages <= 0 || pageSize <= 0) return std::nullopt;
    // Both factors are widened first, so a 32-bit long can't overflow: 2097152 pages of 4096 bytes
    // make 8589934592.
    return std::uint64_t(pages) * std::uint64_t(pageSize);
}

std::optional<std::uint64_t> CAboutBox::FreeSpace(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
    // f_bavail leaves out the blocks reserved for root and is counted in units of f_frsize, not
    // f_bsize.
    return std::uint64_t(fs.f_bavail) * std::uint64_t(fs.f_frsize);
}

// Climbs until the device number changes. With a file system mounted at /home, /home/u/work passes
// /home/u and /home, finds another device at / and gives /home.
std::string CAboutBox::MountPoint(const std::string& folder) {
    std::error_code ec;
    // Links are resolved first; otherwise the climb would follow the folders around the link, not
    // those around its target.
    std::filesystem::path path = std::filesystem::canonical(folder, ec);
    if (ec) return folder;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return path.string();
    const dev_t device = st.st_dev;
    // Up the tree while the parent is on the same file system.
    while (path.has_relative_path()) {
        const std::filesystem::path parent = path.parent_path();
        if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
        path = parent;
    }
    return path.string();
}

bool CAboutBox::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PRODUCT, LoadString(IDS_SHORT_NAME));
    SetDlgItemText(IDC_LONG_NAME, LoadString(IDS_LONG_NAME) + "\n" + LoadString(IDS_ABOUT_SUBTITLE));
    const std::string maker = LoadString(IDS_MAKER);
    // The string table's text is the printf format itself, so an edited string must keep
    // placeholders that fit the arguments passed here and in the calls below.
    SetDlgItemText(IDC_LEGAL, StrPrintf(LoadString(IDS_LEGAL_NOTICE).c_str(), maker.c_str()));
    LbResetContent(IDC_CREDITS);
    for (const char* line : kCredits) LbAddString(IDC_CREDITS, line);

    const std::string release = LoadString(IDS_RELEASE_NAME);
    SetDlgItemText(IDC_VERSION,
                   StrPrintf(LoadString(IDS_ABOUT_VERSION).c_str(), release.c_str(), CKelm32App::kVersion));
    SetDlgItemText(IDC_BUILD_DATE, __DATE__);

    const unsigned long long memoryKb = PhysicalMemory().value_or(0) / 1024;
    SetDlgItemText(IDC_PHYSICAL_MEMORY, StrPrintf(LoadString(IDS_PHYSICAL_MEMORY).c_str(), memoryKb));
    // Where the program works, as the current drive was.
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    // Without a current folder, for instance when it was deleted, there is no path to ask about.
    const std::optional<std::uint64_t> free = ec ? std::nullopt : FreeSpace(here);
    if (free) {
        const std::string mount = MountPoint(here);
        SetDlgItemText(IDC_DISK_FREE, StrPrintf(LoadString(IDS_DISK_FREE).c_str(),
                                                static_cast<unsigned long long>(*free / 1024), mount.c_str()));
    } else {
        SetDlgItemText(IDC_DISK_FREE, LoadString(IDS_DISK_FREE_UNAVAILABLE));
    }

    systemInfo_ = FindProgramOnPath(SystemInfoPrograms());
    if (systemInfo_.empty()) ShowDlgItem(IDC_SYSTEM_INFO, false);
    SetTimer(kCloseTimer, kCloseAfterMs);
    return true;
}

void CAboutBox::OnTimer(int timerId) {
    // The timeout sends IDOK instead of ending the dialog here; other timer ids are ignored.
    if (timerId == kCloseTimer) PostCommand(IDOK);
}

void CAboutBox::OnSystemInfo() {
    if (!systemInfo_.empty()) GetUi().StartProgram(systemInfo_, {});
}
