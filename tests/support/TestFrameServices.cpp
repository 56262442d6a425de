/*
 * Closes a registered document at once: unlisted, items released, recorded, then deleted if
 * deleteOnClose; unregistered pointers are ignored.
 */
#include "support/TestFrameServices.h"

#include <algorithm>

void TestFrameServices::CloseDocument(CKelm32Doc* doc) {
    auto it = std::find(documents.begin(), documents.end(), doc);
    if (it == documents.end()) return;
    documents.erase(it);
    doc->ReleaseItems();
    closed.push_back(doc);
    if (deleteOnClose) delete doc;
}
