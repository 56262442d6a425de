#include "common/FrameServices.h"

#include <algorithm>

#include "common/CKelm32Doc.h"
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

void TestFrameServices::CloseDocument(CKelm32Doc* doc) {
    auto it = std::find(documents.begin(), documents.end(), doc);
    if (it == documents.end()) return;
    documents.erase(it);
    doc->ReleaseItems();
    closed.push_back(doc);
    if (deleteOnClose) delete doc;
}
