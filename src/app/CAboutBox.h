// Help/About: the program's name, version, build date, credits, the machine's memory and the free
// space where the program works, a button that starts a system information program when there is
// one, and a timer that closes the box after 9 seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/CDialog.h"

class CAboutBox : public CDialog {
public:
    enum {
        IDC_DISK_FREE = 115,
        IDC_PHYSICAL_MEMORY = 116,
        IDC_VERSION = 1070,
        IDC_BUILD_DATE = 1071,
        IDC_CREDITS = 1095,
        IDC_SYSTEM_INFO = 1060,
        IDC_PRODUCT = 1217,
        IDC_LONG_NAME = 1218,
        IDC_LEGAL = 1219,
    };
    static constexpr int kCloseTimer = 1;
    static constexpr unsigned kCloseAfterMs = 9000;

    explicit CAboutBox(CWnd* parent);

    bool OnInitDialog() override;
    void OnTimer(int timerId) override;
    void OnSystemInfo();

    // The system information programs tried, in order, on PATH.
    static const std::vector<std::string>& SystemInfoPrograms();
    // The machine's physical memory and the space free for the user on the file system of a
    // folder, in bytes; none when it cannot be read.
    static std::optional<std::uint64_t> PhysicalMemory();
    static std::optional<std::uint64_t> FreeSpace(const std::string& folder);
    // The folder where the file system holding the folder is mounted.
    static std::string MountPoint(const std::string& folder);

private:
    std::string systemInfo_;  // the program the button starts; "" hides it
};
