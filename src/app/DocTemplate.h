// The six kinds of document window, by the name through which every graph, table and text window
// is made. A kind KELM does not have yet (the harmonic and IEEE 519 tables) has no makers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKelm32Doc;
class CWnd;

struct DocTemplate {
    int resourceId = 0;
    std::string documentName;  // the key of CMainFrame::CreateNamedDocument
    std::string newFileName;
    std::string fileTypeId;
    std::string fileTypeName;
    std::function<std::unique_ptr<CKelm32Doc>()> createDocument;
    // The view's logic for a document of this kind; the window host shows it.
    std::function<std::unique_ptr<CWnd>(CKelm32Doc& document)> createView;
};

// The document names.
inline constexpr const char* kGraphDocument = "KelmGraph";
inline constexpr const char* kTableDocument = "KelmTable";
inline constexpr const char* kHarmonicTableDocument = "HarmTable";
inline constexpr const char* kStatTableDocument = "StatTable";
inline constexpr const char* k519TableDocument = "519Table";
inline constexpr const char* kFileViewerDocument = "FileViewer";

// The six templates in the order they are made (graph, simple, harmonic, statistics, 519 table,
// file viewer), without makers.
std::vector<DocTemplate> StandardDocTemplates();

// Whether a document name is one of the four table kinds.
bool IsTableDocumentName(const std::string& name);
