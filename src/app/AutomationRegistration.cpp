/*
 * Writes and removes one D-Bus service file in the user's data folder. New text goes to a
 * temporary file beside it and is renamed over the old one, so a reader finds either the old entry
 * or the new one.
 */
#include "app/AutomationRegistration.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/CKelm32App.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

std::string AutomationServiceFilePath() {
    return DataHome() + "/dbus-1/services/" + kAutomationBusName + ".service";
}

bool WriteAutomationServiceFile(const std::string& program) {
    const fs::path path = AutomationServiceFilePath();
    std::error_code ec;
    // A failure here is not tested, as it shows when the temporary file can't be opened.
    fs::create_directories(path.parent_path(), ec);
    const std::string text = CKelm32App::ServiceFileText(program);
    // Unchanged files are left alone: every start writes the entry.
    {
        std::ifstream in(path, std::ios::binary);
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in && old == text) return true;
    }
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    fs::rename(temp, path, ec);
    if (!ec) return true;
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
}

bool RemoveAutomationServiceFile() {
    std::error_code ec;
    fs::remove(AutomationServiceFilePath(), ec);
    // Judged by the file's absence, so one that never existed counts as removed.
    return !fs::exists(AutomationServiceFilePath(), ec);
}
