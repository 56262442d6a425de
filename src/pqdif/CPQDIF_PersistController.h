// The records of one PQDIF file in file order, the container first. The controller owns them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pqdif/CPQDIFRecord.h"

struct PQDIFTimeStamp;

class CPQDIF_PersistController {
public:
    CPQDIF_PersistController() = default;
    virtual ~CPQDIF_PersistController();
    CPQDIF_PersistController(const CPQDIF_PersistController&) = delete;
    CPQDIF_PersistController& operator=(const CPQDIF_PersistController&) = delete;

    virtual int GetRecordCount() const { return int(records_.size()); }
    // Null outside [0, count).
    virtual CPQDIFRecord* GetRecord(int index) const;
    // The record with its body read, or null when the body cannot be read.
    virtual CPQDIFRecord* GetRecordWithBody(int index) = 0;
    // Takes the record only when 0 <= index <= count; otherwise the caller keeps it.
    virtual bool InsertRecord(std::unique_ptr<CPQDIFRecord>&& record, int index);
    // The record taken out, or null outside [0, count).
    virtual std::unique_ptr<CPQDIFRecord> RemoveRecord(int index);
    // A new container record 0 (in place of any record 0) naming the file, its creation and the
    // four version numbers.
    virtual void SetContainer(const char* fileName, const PQDIFTimeStamp& creation,
                              const std::array<std::uint32_t, 4>& version);
    // A new container record 0 with one text per given text, in this order: language, title,
    // subject, author, keywords, comments, last saved by, application, security, owner,
    // copyright, trademarks, notes. A null text adds nothing.
    virtual void SetContainerSummary(const std::array<const char*, 13>& texts);

protected:
    void DeleteRecords() { records_.clear(); }
    // Appends; false when no memory can be had (the record is then deleted).
    bool AppendRecord(std::unique_ptr<CPQDIFRecord> record);

private:
    void PutContainer(std::unique_ptr<CPQDIFRecord> container);

    std::vector<std::unique_ptr<CPQDIFRecord>> records_;
};
