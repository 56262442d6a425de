// The PL4 plot files written as a plain byte stream: a header naming the nodes and output
// variables, then one record of 32-bit floats per time step (the time, then a value per variable).
// In the C-like layout (103) the records follow the header at once; in the packed one (104) zero
// bytes pad the header up to a multiple of the record size.
//
// Header (little-endian): 19 heading bytes; i32 A (node names), B (index entries of node
// voltages), C (index entries, two per variable), D (second names), E (second index entries); an
// f64; D names of 6 bytes; A node names of 6 bytes; E i32 second index; C i32 index.
//
// The files are outside input: the tables must fit in the file before anything is allocated, and
// index entries outside their tables name nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "readers/DataFile.h"
#include "readers/Pl4Reader.h"

class ATPPL4DataFile : public DataFile, public Pl4Reader {
public:
    static constexpr std::uint16_t kCLikeLayout = 103;
    static constexpr std::uint16_t kPackedLayout = 104;
    static constexpr std::size_t kHeadingBytes = 19;
    static constexpr std::size_t kNameBytes = 6;

    explicit ATPPL4DataFile(std::uint16_t layoutCode = kCLikeLayout);
    ~ATPPL4DataFile() override;

    // Reads the header and tables, finds the layout, the data start, the time step and the
    // records, and builds the variable table. False when the header is short, the tables do not
    // fit in the file, or the time step is not above 0. The file is left open.
    bool ReadHeader(std::FILE* file) override;
    // The load dialog, then one item per chosen variable from one sweep. The dialog's result.
    int Load(FrameServices* frame) override;
    // Rereads this file's items on the stack; the number found.
    int Refresh(Stack* stack, std::set<StackObject*>* refreshed) override;

    // The time step and record count from a scan of the records from the stream's position
    // (stepping by records of `values` values after the time): false when the file has no whole
    // first record, when the step is not above 0, or when a time falls below the one before.
    // *count is the whole records up to where the scan stopped (left as it was when the step is
    // not above 0).
    static bool ScanRecords(std::FILE* file, std::size_t values, float* timeStep, std::uint32_t* count);

    // The name and class of index entry i (PL4_NO_CLASS when it names nothing).
    void GetVarName(std::size_t i, std::string& name, std::uint32_t& outputClass) const;

    std::uint16_t LayoutCode() const { return layoutCode_; }
    const std::string& Heading() const { return heading_; }
    std::int64_t DataStart() const { return dataStart_; }
    std::size_t RecordSize() const { return recordSize_; }
    float TimeStep() const { return timeStep_; }

    const char* ClassText(std::uint32_t outputClass) const override;

protected:
    const std::string& Pl4Path() const override { return GetPath(); }
    std::uint16_t YUnit(std::uint32_t outputClass) const override;
    std::unique_ptr<Pl4Records> OpenRecords(std::uint32_t first) override;
    std::uint32_t LoadRecordCount() override;
    std::uint32_t RecordsTheDataCanHold(std::uint32_t startRecord) const override;

private:
    void Clear();
    void BuildVariableTable();

    std::uint16_t layoutCode_;
    std::string heading_;
    std::int32_t counts_[5] = {};  // A, B, C, D, E
    double headerDouble_ = 0.0;
    std::string secondNames_;  // D names of 6 bytes
    std::string nodeNames_;    // A names of 6 bytes
    std::vector<std::int32_t> secondIndex_;
    std::vector<std::int32_t> index_;
    std::int64_t dataStart_ = 0;
    std::size_t recordSize_ = 4;
    float timeStep_ = 0.0f;
    float totalTime_ = 0.0f;
};
