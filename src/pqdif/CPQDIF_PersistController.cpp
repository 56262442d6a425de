/*
 * Holds the records in file order and builds new containers for slot 0. Both container setters
 * work the same way: NewContainer makes a record with an empty root, the setter fills that root,
 * and PutContainer installs the finished record. The list owns its records, so a pointer from
 * GetRecord is good only until that record is replaced or deleted.
 */
#include "pqdif/CPQDIF_PersistController.h"

#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_Factory.h"
#include "pqdif/PQDIFAlloc.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFTimeStamp.h"

CPQDIF_PersistController::~CPQDIF_PersistController() = default;

CPQDIFRecord* CPQDIF_PersistController::GetRecord(int index) const {
    return index >= 0 && index < GetRecordCount() ? records_[std::size_t(index)].get() : nullptr;
}

bool CPQDIF_PersistController::InsertRecord(std::unique_ptr<CPQDIFRecord>&& record, int index) {
    // An index equal to the count appends: with 3 records, 3 is accepted and 4 is refused.
    if (!record || index < 0 || index > GetRecordCount()) return false;
    return TryAllocating([&] { records_.insert(records_.begin() + index, std::move(record)); });
}

std::unique_ptr<CPQDIFRecord> CPQDIF_PersistController::RemoveRecord(int index) {
    if (index < 0 || index >= GetRecordCount()) return nullptr;
    // Ownership leaves the slot before the erase, which would otherwise delete the record. Later
    // records move down by one index.
    std::unique_ptr<CPQDIFRecord> record = std::move(records_[std::size_t(index)]);
    records_.erase(records_.begin() + index);
    return record;
}

bool CPQDIF_PersistController::AppendRecord(std::unique_ptr<CPQDIFRecord> record) {
    return TryAllocating([&] { records_.push_back(std::move(record)); });
}

void CPQDIF_PersistController::PutContainer(std::unique_ptr<CPQDIFRecord> container) {
    if (records_.empty()) {
        AppendRecord(std::move(container));
    } else {
        // Deletes the old container; the other records keep their indexes.
        records_[0] = std::move(container);
    }
}

namespace {

// A container record with an empty root of its own, or null.
std::unique_ptr<CPQDIFRecord> NewContainer(CPQDIF_E_Collection*& root) {
    std::unique_ptr<CPQDIFRecord> record = g_PQDIFFactory.CreateRecord(1);
    std::unique_ptr<CPQDIF_E_Collection> tree;
    if (!record || !TryAllocating([&] { tree = std::make_unique<CPQDIF_E_Collection>(tagContainer); })) return nullptr;
    // The raw pointer is taken before the move empties tree. It stays usable because the record
    // then owns the root.
    root = tree.get();
    record->SetCollection(std::move(tree));
    return record;
}

}  // namespace

void CPQDIF_PersistController::SetContainer(const char* fileName, const PQDIFTimeStamp& creation,
                                            const std::array<std::uint32_t, 4>& version) {
    CPQDIF_E_Collection* root = nullptr;
    std::unique_ptr<CPQDIFRecord> container = NewContainer(root);
    // Without memory the present container stays as it was, since nothing is installed until the
    // new one is filled.
    if (!container) return;
    root->AddString(tagFileName, fileName, true);
    root->AddTimestamp(tagCreation, creation.day, creation.seconds, true);
    root->AddUInt4Array(tagVersionInfo, version.data(), int(version.size()), true);
    // The new root carries over nothing from the old container, so a later SetContainerSummary
    // replaces these elements along with the record.
    PutContainer(std::move(container));
}

void CPQDIF_PersistController::SetContainerSummary(const std::array<const char*, 13>& texts) {
    // The order must match that of the texts, because the two are paired by index: texts[1] is
    // stored under tagTitle, texts[12] under tagNotes.
    static const PQDIFGuid* const kTags[13] = {&tagLanguage, &tagTitle,       &tagSubject,     &tagAuthor,
                                               &tagKeywords, &tagComments,    &tagLastSavedBy, &tagApplication,
                                               &tagSecurity, &tagOwner,       &tagCopyright,   &tagTrademarks,
                                               &tagNotes};
    CPQDIF_E_Collection* root = nullptr;
    std::unique_ptr<CPQDIFRecord> container = NewContainer(root);
    if (!container) return;
    for (std::size_t i = 0; i < texts.size(); ++i) root->AddString(*kTags[i], texts[i], true);
    PutContainer(std::move(container));
}
