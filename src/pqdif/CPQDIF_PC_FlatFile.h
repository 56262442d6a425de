// A PQDIF file opened by name, or its image in memory. Open reads the container with its body
// and every other record's header; bodies are read and decoded on demand, through the processor
// that the container's compression settings choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pqdif/CPQDIF_PersistController.h"
#include "pqdif/PQDIFLimits.h"

class CPQDIF_StreamIO;
class CPQDIF_StreamProcessor;

class CPQDIF_PC_FlatFile : public CPQDIF_PersistController {
public:
    CPQDIF_PC_FlatFile();
    ~CPQDIF_PC_FlatFile() override;

    void SetFileName(const std::string& path) { fileName_ = path; }
    const std::string& GetFileName() const { return fileName_; }
    // Open reads this image instead of the named file; the caller keeps it alive as long as the
    // controller.
    void SetMemoryImage(const std::uint8_t* image, std::size_t size);
    // No body decodes to more bytes than this (at most kPQDIFMaxDecodedBody).
    void SetDecodedBodyLimit(std::int64_t bytes) { decodedBodyLimit_ = bytes; }

    // Replaces whatever an earlier Open read. False with no records for a file that does not
    // open, a first record that does not read, or compression this library cannot decode; false
    // with the records before it kept for a record in the chain that does not read, or a next
    // link that does not lead forward inside the file. A memory image has every body read too.
    bool Open();
    CPQDIFRecord* GetRecordWithBody(int index) override;

private:
    const std::uint8_t* image_ = nullptr;
    std::size_t imageSize_ = 0;
    std::string fileName_;
    int streamKind_ = 0;  // 0 file, 1 memory image
    std::unique_ptr<CPQDIF_StreamIO> stream_;
    std::unique_ptr<CPQDIF_StreamProcessor> containerProcessor_;
    std::unique_ptr<CPQDIF_StreamProcessor> recordProcessor_;
    std::int64_t decodedBodyLimit_ = kPQDIFMaxDecodedBody;
};
