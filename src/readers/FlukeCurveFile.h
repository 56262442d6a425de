// Fluke curve files (".cur"): a 44-byte header pointing at a directory of named curves. A curve's
// record points at a list of blocks: an axis block (the sample count and interval), then data
// blocks (the samples' place, scale and offset), each data block one waveform. Every value is
// little-endian; offsets and counts are checked against the file before they are followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/DataFile.h"

class BinaryInput;
class LoadBatch;
class WaveStackObject;

// One directory entry, 18 bytes in the file.
struct FlukeCurveEntry {
    std::string name;  // the 12-byte name, up to its first NUL
    std::uint16_t number = 0;
    std::uint32_t offset = 0;  // the curve's record header
};

// What a curve's record header and block list say.
struct FlukeCurveRecord {
    std::string date;  // MM/DD/YY
    std::string time;  // HH:MM:SS
    bool headerValid = false;  // the header's fixed fields are as they must be
    std::vector<std::uint32_t> blocks;  // the block list's offsets
};

// One 52-byte block.
struct FlukeCurveBlock {
    std::uint32_t countFactor = 0;
    std::uint32_t samplesOffset = 0;  // 0 for an axis block
    double scale = 0.0;   // the interval in seconds (axis), volts per count (data)
    double offset = 0.0;  // data blocks
    bool IsAxis() const { return samplesOffset == 0; }
};

class FlukeCurveFile : public DataFile {
public:
    static constexpr std::size_t kHeaderBytes = 44;
    static constexpr std::size_t kEntryBytes = 18;
    static constexpr std::size_t kRecordBytes = 50;
    static constexpr std::size_t kBlockBytes = 52;
    static constexpr std::size_t kNameBytes = 12;

    FlukeCurveFile() = default;
    ~FlukeCurveFile() override;  // releases the row texts

    // 0 when 44 bytes can be read and begin with "CUR_"; else 1.
    int Validate(std::FILE* file) override;
    // The directory; a curve is listed when its record, block list and first two blocks are as
    // they must be. False when no curve is.
    bool ReadHeader(std::FILE* file) override;
    // The load dialog, then the chosen curves' items.
    int Load(FrameServices* frame) override;

    // The record header and block list at the entry's offset; false when they cannot be read.
    static bool ReadRecord(BinaryInput& input, const FlukeCurveEntry& entry, FlukeCurveRecord& record);
    static bool ReadBlock(BinaryInput& input, std::uint32_t offset, FlukeCurveBlock& block);
    // Whether the curve is one to list: a valid header, 2 or 3 blocks, the first an axis block
    // and the second a data block.
    static bool IsAcceptable(BinaryInput& input, const FlukeCurveRecord& record);

    // One waveform item per data block of each chosen curve, into the batch. A data block whose
    // count is below 2 or whose samples lie outside the file is skipped. False when a read
    // failed (the file changed since it was opened).
    bool LoadCurve(BinaryInput& input, LoadBatch& batch) const;
    // count - 1 points: Y = sample x scale + offset, X = i x interval.
    std::unique_ptr<WaveStackObject> CreateWaveItem(const FlukeCurveEntry& entry, const FlukeCurveRecord& record,
                                                    const FlukeCurveBlock& block, const std::vector<std::int16_t>& samples,
                                                    double interval) const;

    unsigned char header[kHeaderBytes] = {};
    std::vector<FlukeCurveEntry> directory;  // as read
    std::int32_t curveCount = 0;
    std::vector<FlukeCurveEntry> curves;     // the accepted ones
    std::vector<ATOM> rowTexts;              // one per accepted curve
    std::vector<std::uint32_t> chosen;

private:
    void ClearCurves();
};
