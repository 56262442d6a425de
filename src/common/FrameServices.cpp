/*
 * Keeps a borrowed pointer to the current frame, which nothing here deletes, and passes recent
 * files on only when a list exists.
 */
#include "common/FrameServices.h"

#include "platform/IniFile.h"

namespace {
FrameServices* g_frame = nullptr;
}

FrameServices* GetFrameServices() { return g_frame; }
void SetFrameServices(FrameServices* frame) { g_frame = frame; }

void FrameServices::AddRecentFile(const std::string& path) {
    if (RecentFileList* list = GetRecentFileList()) list->Add(path);
}

std::string FrameServices::GetIniPath() { return KelmIniPath(); }
