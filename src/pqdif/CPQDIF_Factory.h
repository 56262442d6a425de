// Makes the library's objects by kind; stateless. The caller owns what it returns, and gets
// null for a kind without an object or when no memory can be had.
#pragma once

#include <cstdint>
#include <memory>

class CPQDIF_Element;
class CPQDIF_PersistController;
class CPQDIF_StreamIO;
class CPQDIF_StreamProcessor;
class CPQDIFRecord;

class CPQDIF_Factory {
public:
    // 0: CPQDIF_PC_FlatFile.
    std::unique_ptr<CPQDIF_PersistController> CreatePersistController(int kind) const;
    // 0: CPQDIF_S_FlatFile; 1: CPQDIF_S_Chunk.
    std::unique_ptr<CPQDIF_StreamIO> CreateStreamIO(int kind) const;
    // By compression algorithm: ID_COMP_ALG_NONE copies, ID_COMP_ALG_ZLIB inflates; nothing
    // else (ID_COMP_ALG_PKZIPCL included) has a processor.
    std::unique_ptr<CPQDIF_StreamProcessor> CreateStreamProcessor(std::uint32_t algorithm) const;
    // A CPQDIF_R_General typed 0 blank, 1 container, 2 data source, 3 monitor settings,
    // 4 observation.
    std::unique_ptr<CPQDIFRecord> CreateRecord(int kind) const;
    // 1 collection, 2 scalar, 3 vector.
    std::unique_ptr<CPQDIF_Element> CreateElement(int kind) const;
};

extern const CPQDIF_Factory g_PQDIFFactory;
