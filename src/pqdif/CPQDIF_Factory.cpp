/*
 * Turns numeric kinds and algorithm codes into new objects behind their base class pointers. Each
 * method selects a concrete class and leaves construction to Make, which turns a failed allocation
 * into null. Callers thus test one result for both an unknown kind and a lack of memory.
 */
#include "pqdif/CPQDIF_Factory.h"

#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_PC_FlatFile.h"
#include "pqdif/CPQDIF_R_General.h"
#include "pqdif/CPQDIF_SP_Nothing.h"
#include "pqdif/CPQDIF_SP_ZLIB.h"
#include "pqdif/CPQDIF_S_Chunk.h"
#include "pqdif/CPQDIF_S_FlatFile.h"
#include "pqdif/PQDIFAlloc.h"
#include "pqdif/PQDIFIdentifiers.h"

const CPQDIF_Factory g_PQDIFFactory;

namespace {

template <typename Base, typename T, typename... Args>
std::unique_ptr<Base> Make(Args&&... args) {
    // Declared outside the lambda and assigned only once construction has succeeded, so it is
    // still null if allocation fails.
    std::unique_ptr<Base> made;
    TryAllocating([&] { made = std::make_unique<T>(std::forward<Args>(args)...); });
    return made;
}

}  // namespace

std::unique_ptr<CPQDIF_PersistController> CPQDIF_Factory::CreatePersistController(int kind) const {
    return kind == 0 ? Make<CPQDIF_PersistController, CPQDIF_PC_FlatFile>() : nullptr;
}

std::unique_ptr<CPQDIF_StreamIO> CPQDIF_Factory::CreateStreamIO(int kind) const {
    switch (kind) {
    case 0: return Make<CPQDIF_StreamIO, CPQDIF_S_FlatFile>();
    case 1: return Make<CPQDIF_StreamIO, CPQDIF_S_Chunk>();
    default: return nullptr;
    }
}

std::unique_ptr<CPQDIF_StreamProcessor> CPQDIF_Factory::CreateStreamProcessor(std::uint32_t algorithm) const {
    switch (algorithm) {
    case ID_COMP_ALG_NONE: return Make<CPQDIF_StreamProcessor, CPQDIF_SP_Nothing>();
    case ID_COMP_ALG_ZLIB: return Make<CPQDIF_StreamProcessor, CPQDIF_SP_ZLIB>();
    default: return nullptr;
    }
}

std::unique_ptr<CPQDIFRecord> CPQDIF_Factory::CreateRecord(int kind) const {
    // The position in the table is the kind, so the order matters and the bound below must follow
    // its length. It holds addresses, and a tag is read only when a record is made.
    static const PQDIFGuid* const kTypes[] = {&tagBlank, &tagContainer, &tagRecDataSource, &tagRecMonitorSettings,
                                              &tagRecObservation};
    if (kind < 0 || kind > 4) return nullptr;
    std::unique_ptr<CPQDIFRecord> record = Make<CPQDIFRecord, CPQDIF_R_General>();
    // The record may be null when memory runs out, so it is typed only if it exists.
    if (record) record->SetTypeTag(*kTypes[kind]);
    return record;
}

// The kinds equal the ID_ELEMENT_TYPE codes. Elements start with the default tag and type 0; set
// the tag before adding one to a collection, which sorts by it.
std::unique_ptr<CPQDIF_Element> CPQDIF_Factory::CreateElement(int kind) const {
    switch (kind) {
    case 1: return Make<CPQDIF_Element, CPQDIF_E_Collection>();
    case 2: return Make<CPQDIF_Element, CPQDIF_E_Scalar>();
    case 3: return Make<CPQDIF_Element, CPQDIF_E_Vector>();
    default: return nullptr;
    }
}
