// The PL4 plot files that an EMTP writes as Fortran unformatted sequential files, read through the
// record layer in either framing (100 length-framed, 101 segmented). The values, in the order they
// were written (record boundaries do not matter): 16 heading bytes; i32 N1 (node names), N2 (node
// voltages), N3 (branch outputs of the third class, the last N3 of them), N4 (branch outputs); N1
// node names of 8 bytes (6 used); N2 node indexes; N4 from-node and N4 to-node indexes (1-based,
// 1 and below name nothing); then one record per time step: the time and N2 + N4 values, floats.
//
// The files are outside input: the header's tables must fit in the file before they are
// allocated, indexes outside the node names name nothing, and items are sized from what the data
// hold.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "readers/DataFile.h"
#include "readers/Pl4Reader.h"

class NAVOPL4DataFile : public HandleOpenedDataFile, public Pl4Reader {
public:
    static constexpr std::size_t kHeadingBytes = 16;
    static constexpr std::size_t kNameBytes = 8;

    // recordMode: 100 length-framed, 101 segmented.
    explicit NAVOPL4DataFile(std::uint32_t recordMode);
    ~NAVOPL4DataFile() override;

    // Reads the header through the record layer and closes the file; the data start, the records
    // after it and the time step; builds the variable table. False when the file is shorter than
    // its header or its tables do not fit in it.
    bool ReadHeaderHandle(std::unique_ptr<RawFile>& file) override;
    int Load(FrameServices* frame) override;
    int Refresh(Stack* stack, std::set<StackObject*>* refreshed) override;

    // The name of a node pair (node indexes, 1-based).
    std::string GetVarName(std::int32_t a, std::int32_t b) const;

    std::uint32_t RecordMode() const { return recordMode_; }
    const std::string& Heading() const { return heading_; }
    std::int64_t DataStart() const { return dataStart_; }
    float TimeStep() const { return timeStep_; }

    const char* ClassText(std::uint32_t outputClass) const override;

protected:
    const std::string& Pl4Path() const override { return GetPath(); }
    std::uint16_t YUnit(std::uint32_t outputClass) const override;
    std::unique_ptr<Pl4Records> OpenRecords(std::uint32_t first) override;
    std::uint32_t LoadRecordCount() override;
    void EndLoadSweep(std::uint32_t k) override { range.rangeSize = k; }
    std::uint32_t RecordsTheDataCanHold(std::uint32_t startRecord) const override;

private:
    void Clear();
    void BuildVariableTable();

    std::uint32_t recordMode_;
    std::string heading_;
    std::int32_t counts_[4] = {};  // N1, N2, N3, N4
    std::string nodeNames_;        // N1 names of 8 bytes
    std::vector<std::int32_t> nodeIndex_, from_, to_;
    std::int64_t dataStart_ = 0;
    std::uint64_t dataBytes_ = 0;  // the file's bytes from the data start on
    float timeStep_ = 0.0f;
};
