// The entry that lets the session bus start KELM for a client of KELM2000.Main: a D-Bus service
// file under $XDG_DATA_HOME/dbus-1/services (default ~/.local/share).
#pragma once

#include <string>

inline constexpr const char* kAutomationBusName = "KELM2000.Main";
inline constexpr const char* kAutomationObjectPath = "/Main";
inline constexpr const char* kAutomationInterface = "KELM2000.Main";

std::string AutomationServiceFilePath();
// Writes the file naming this program; false when it cannot be written.
bool WriteAutomationServiceFile(const std::string& program);
// True when the file is gone afterwards.
bool RemoveAutomationServiceFile();
