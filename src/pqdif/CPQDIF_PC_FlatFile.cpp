/*
 * Reads a chain of records from a named file or from an image in memory. Open makes the stream,
 * reads the container with its body, takes the algorithm for the other bodies from it, then
 * follows the next links and appends one record per link. Headers and the container's body pass
 * through the container processor, later bodies through the record processor. Both share one
 * stream, so the matching processor has to be set before each read.
 */
#include "pqdif/CPQDIF_PC_FlatFile.h"

#include "pqdif/CPQDIF_Factory.h"
#include "pqdif/CPQDIF_R_General.h"
#include "pqdif/CPQDIF_S_Chunk.h"
#include "pqdif/CPQDIF_S_FlatFile.h"
#include "pqdif/CPQDIF_StreamIO.h"
#include "pqdif/CPQDIF_StreamProcessor.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFLayout.h"

CPQDIF_PC_FlatFile::CPQDIF_PC_FlatFile() = default;

CPQDIF_PC_FlatFile::~CPQDIF_PC_FlatFile() {
    // The stream first: it points at the processors.
    stream_.reset();
    containerProcessor_.reset();
    recordProcessor_.reset();
    DeleteRecords();
}

// Keeps the pointer and copies nothing. A null image sends the next Open back to the named file.
void CPQDIF_PC_FlatFile::SetMemoryImage(const std::uint8_t* image, std::size_t size) {
    image_ = image;
    imageSize_ = size;
}

bool CPQDIF_PC_FlatFile::Open() {
    stream_.reset();
    DeleteRecords();
    streamKind_ = image_ ? 1 : 0;
    stream_ = g_PQDIFFactory.CreateStreamIO(streamKind_);
    containerProcessor_ = g_PQDIFFactory.CreateStreamProcessor(ID_COMP_ALG_NONE);
    recordProcessor_ = g_PQDIFFactory.CreateStreamProcessor(ID_COMP_ALG_NONE);
    if (!stream_ || !containerProcessor_ || !recordProcessor_) return false;
    if (streamKind_ == 1) {
        static_cast<CPQDIF_S_Chunk&>(*stream_).SetSource(image_, std::int64_t(imageSize_));
    } else {
        // A file that does not open fails the first header's read.
        static_cast<CPQDIF_S_FlatFile&>(*stream_).Open(fileName_, true);
    }
    std::int64_t fileSize = 0;
    // With a size of 0 the range check below rejects each nonzero link, so only a file of one
    // record can open.
    if (!stream_->SeekEnd() || !stream_->GetPos(fileSize)) fileSize = 0;

    stream_->SetProcessor(containerProcessor_.get());
    std::unique_ptr<CPQDIFRecord> record = g_PQDIFFactory.CreateRecord(0);
    if (!record || !stream_->Seek(0) || !record->ReadHeader(*stream_) || !record->ReadBody(*stream_)) return false;

    std::uint32_t style = 0, algorithm = 0;
    auto* container = dynamic_cast<CPQDIF_R_General*>(record.get());
    if (container && container->GetCompressionInfo(style, algorithm)) {
        // The container has not been appended yet, so this return leaves the controller without
        // records.
        if (style == std::uint32_t(ID_COMP_STYLE_TOTALFILE)) return false;
        if (style == std::uint32_t(ID_COMP_STYLE_RECORDLEVEL)) {
            recordProcessor_ = g_PQDIFFactory.CreateStreamProcessor(algorithm);
            if (!recordProcessor_) return false;
        }
    }

    for (;;) {
        std::uint32_t position = 0;
        std::int32_t link = 0;
        // Position and link are taken before the move, which leaves record null.
        record->GetPosition(position);
        record->GetNextLink(link);
        if (!AppendRecord(std::move(record))) return false;
        // Zero ends the chain and must be tested before the range check, which would refuse it.
        // For a record at 100 with a 64-byte header, the least accepted link is 164.
        if (link == 0) break;
        // Each link must lead forward past its own header and stay inside the file, so the
        // chain ends.
        if (std::int64_t(link) < std::int64_t(position) + kPQDIFHeaderSize || link >= fileSize) return false;
        record = g_PQDIFFactory.CreateRecord(0);
        stream_->SetProcessor(containerProcessor_.get());
        if (!record || !stream_->Seek(link) || !record->ReadHeader(*stream_)) return false;
    }
    // Results are ignored: a body that cannot be reached does not fail Open.
    if (streamKind_ == 1)
        for (int i = 0; i < GetRecordCount(); ++i) GetRecordWithBody(i);
    return true;
}

CPQDIFRecord* CPQDIF_PC_FlatFile::GetRecordWithBody(int index) {
    CPQDIFRecord* record = GetRecord(index);
    if (!record || !stream_ || !recordProcessor_) return record;
    // Set on each call, so a changed limit applies to bodies not read yet; a body already read is
    // not decoded again.
    recordProcessor_->SetDecodeLimit(decodedBodyLimit_);
    stream_->SetProcessor(recordProcessor_.get());
    return record->ReadBody(*stream_) ? record : nullptr;
}
