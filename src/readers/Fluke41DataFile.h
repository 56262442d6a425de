// FlukeView 41 files (".f41"): a 22-byte header, then records of an 8-byte head and a body.
// STORED records hold 1024 samples of voltage and current; CALCULATED records one period of
// voltage, current and power as 128 floats, and their 32 harmonics. Every value is little-endian.
// Each record is followed by a trailer of length-prefixed texts that nothing reads but the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/DataFile.h"

class BinaryInput;
class LoadBatch;
class PlotableStackObject;

class Fluke41DataFile : public DataFile {
public:
    enum : int { RECORD_END = 0, RECORD_STORED = 2, RECORD_CALCULATED = 3 };
    static constexpr std::size_t kHeaderBytes = 22;
    static constexpr std::size_t kHeadBytes = 8;
    static constexpr std::size_t kStoredBytes = 4160;
    static constexpr std::size_t kCalculatedBytes = 2648;
    static constexpr std::uint32_t kStoredPoints = 1024;
    static constexpr std::uint32_t kCalculatedPoints = 128;
    static constexpr std::uint32_t kHarmonics = 32;
    // The sample interval of a STORED record: its rate selector 0 or 1, any other value.
    static constexpr double kLongInterval = 0.00039698294;
    static constexpr double kShortInterval = 0.00019849147;

    Fluke41DataFile() = default;
    ~Fluke41DataFile() override;  // releases the row texts

    // 0 when the file starts with the 22-byte header (u16 22, "FLUKE41"); else 1.
    int Validate(std::FILE* file) override;
    // Walks the records from the start of the file: one row per STORED or CALCULATED record.
    // False when a record's head or body is broken, or a trailer runs past the file.
    bool ReadHeader(std::FILE* file) override;
    // The load dialog, then the chosen records' items.
    int Load(FrameServices* frame) override;

    // One record the walk met: its number (from 1), its type and its body.
    using RecordVisitor = std::function<bool(int number, int type, const std::vector<unsigned char>& body)>;
    // Walks the records from the start, handing each to the visitor, which may stop the walk by
    // returning false. False when the walk met a broken record (the end of the file between
    // records is a good end).
    static bool WalkRecords(BinaryInput& input, const RecordVisitor& visit);
    // A body's text: the u16 length at the offset, the text after it in its 8-byte slot (the
    // length held to the slot, the text ending at a NUL).
    static std::string BodyText(const std::vector<unsigned char>& body, std::size_t offset);

    // The chosen records' items into the batch, in file order; the base frequency sets the
    // spectra's per-unit X. False when a read failed (the file changed since it was opened).
    bool LoadRecord(BinaryInput& input, LoadBatch& batch, double baseFrequency) const;
    // VOLTAGE and CURRENT of a STORED record, sharing their times.
    void BuildStoredWaves(LoadBatch& batch, int number, const std::vector<unsigned char>& body) const;
    // VOLTAGE, CURRENT and POWER of a CALCULATED record over one period of its fundamental.
    void BuildCalculatedWaves(LoadBatch& batch, int number, const std::vector<unsigned char>& body) const;
    // Their harmonic spectra: magnitudes and phases in radians (none for POWER), X per unit of the
    // base frequency.
    void BuildSpectra(LoadBatch& batch, int number, const std::vector<unsigned char>& body,
                      double baseFrequency) const;

    std::int32_t storedCount = 0;
    std::int32_t calculatedCount = 0;
    std::int32_t recordCount = 0;
    // One row text per record, in file order, and whether the record is chosen.
    std::vector<ATOM> rowTexts;
    std::vector<std::uint32_t> chosen;

private:
    void ClearRows();
    // The identity, comment and ranges every item of a record gets.
    void Finish(PlotableStackObject& item, int number, const std::vector<unsigned char>& body,
                const char* quantity, const char* kindTag) const;
};
