/*
 * Builds the fixed list of document templates and tests names against the table kinds;
 * createDocument and createView stay empty, so they must be set or checked before a call, as an
 * empty std::function throws.
 */
#include "app/DocTemplate.h"

std::vector<DocTemplate> StandardDocTemplates() {
    std::vector<DocTemplate> out;
    auto add = [&](int id, const char* name, const char* typeId, const char* typeName) {
        DocTemplate t;
        t.resourceId = id;
        t.documentName = name;
        t.newFileName = name;
        t.fileTypeId = typeId;
        t.fileTypeName = typeName;
        out.push_back(std::move(t));
    };
    // The order goes by position and not by resource id: 133 comes before 132.
    add(129, kGraphDocument, "KelmGraph.Document", "Kelm32 Graph");
    add(130, kTableDocument, "Kelm32.Table", "Kelm32 Table");
    add(131, kHarmonicTableDocument, "Kelm32.HarmTable", "Kelm32 HarmTable");
    add(133, kStatTableDocument, "Kelm32.StatTable", "Kelm32 StatTable");
    add(132, k519TableDocument, "Kelm32.519Table", "Kelm32 519Table");
    add(134, kFileViewerDocument, "Kelm32.FileViewer", "Kelm32 File Viewer");
    return out;
}

bool IsTableDocumentName(const std::string& name) {
    // Compares the text, with case: "kelmtable" is no table.
    return name == kTableDocument || name == kHarmonicTableDocument || name == kStatTableDocument ||
           name == k519TableDocument;
}
