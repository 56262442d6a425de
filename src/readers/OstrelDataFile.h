// The transient program's binary output (".oso") and the lightning-transients files (".nlt"),
// which share one layout: a header with the time step, the record count and the channel counts,
// five title lines, the names of the monitored node voltages and branch currents, then one record
// per time step of 64-bit floats: the time, the voltages, the currents.
//
// Header (little-endian), when the format word is 498: u16 format word; 60 bytes not used; f64
// time step at 62; u32 record count at 70; u16 NV, NI, LV, LI (channel counts and name widths)
// at 74; 16 bytes not used; five title lines of 80 bytes at 98; the NV voltage names of LV bytes
// at 498, then the NI current names of LI bytes. With any other format word the record count is a
// u16 and every field after it lies 2 bytes earlier.
//
// The files are outside input: the name tables must fit in the file, and the record count is
// held to the records the file holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/CLoadListsDialog.h"
#include "readers/DataFile.h"

class LoadProgress;
class WaveStackObject;

// A current's name in the file holds its from-node and to-node separated by blanks or full stops:
// the first piece is name1, the second name2 ("" when there is none). A voltage's name is split
// the same way.
void SplitBranchName(std::string_view text, std::string& name1, std::string& name2);
void SplitBranchName(ATOM atom, std::string& name1, std::string& name2);

class OstrelDataFile : public DataFile {
public:
    enum : std::uint32_t { kVoltage = 0, kCurrent = 1 };
    static constexpr std::uint16_t kLongCountFormat = 498;
    static constexpr std::size_t kTitleLines = 5;
    static constexpr std::size_t kTitleBytes = 80;

    OstrelDataFile() = default;
    ~OstrelDataFile() override;  // releases the name atoms

    // Reads the header and the name tables; false when the file ends within them. The record
    // count is lowered to the whole records the file holds after the names.
    bool ReadHeader(std::FILE* file) override;
    // The load dialog, then one waveform per chosen channel, all filled by one sweep over the
    // chosen records before any is added. The dialog's result; 0 when the file cannot be opened
    // again (the user is told, nothing is added).
    int Load(FrameServices* frame) override;
    // Rereads every record into this file's items on the stack; the number refreshed. When the
    // file cannot be opened the items stay as they were, none goes into the set, and 0 is
    // returned.
    int Refresh(Stack* stack, std::set<StackObject*>* refreshed) override;

    // The channel's 1-based position over both lists (voltage i at i + 1, current j at NV + j + 1),
    // which is its value's place in a record after the time; 0 when absent.
    std::uint32_t FindNameAtom(ATOM name, std::uint32_t channelClass) const;
    // A waveform of the named channel with its identity, comments and axes, its position in
    // *position; null when the name is not in the class's list. The sweep gives it its values.
    std::unique_ptr<WaveStackObject> CreateItem(ATOM name, std::uint32_t channelClass, std::uint32_t* position) const;
    // Fills the items from the range's records of the open file (item m taking the value at
    // positions[m]): the end is held to the start and to the last record, both ends are read. Ends
    // at the end of the data and at a time below the one before. The range size becomes the
    // records read and, after two or more, the time step the difference of the first two times.
    // Returns 1.
    int ReadRecords(std::FILE* file, std::span<WaveStackObject* const> items, std::span<const std::uint32_t> positions,
                    LoadProgress* progress = nullptr);

    // "Voltage" or "Current", the third name of the class's items.
    static const char* ClassText(std::uint32_t channelClass);

    std::uint16_t FormatWord() const { return formatWord_; }
    std::uint16_t VoltageCount() const { return static_cast<std::uint16_t>(voltageNames_.size()); }
    std::uint16_t CurrentCount() const { return static_cast<std::uint16_t>(currentNames_.size()); }
    const std::vector<ATOM>& VoltageNames() const { return voltageNames_; }
    const std::vector<ATOM>& CurrentNames() const { return currentNames_; }
    const std::string& Title(std::size_t line) const { return titles_[line]; }
    std::int64_t DataStart() const { return dataStart_; }
    std::uint32_t RecordSize() const { return recordSize_; }
    // The header's time step and record count as read.
    double HeaderTimeStep() const { return headerTimeStep_; }
    std::uint32_t HeaderRecordCount() const { return headerRecordCount_; }

    // The dialog's range, kept between loads: record count (held to the file), start and end
    // record, range size, time step (replaced by each sweep) and total time.
    RecordRange range;

private:
    void ReleaseNames();
    // The name list of the class.
    std::vector<ATOM>& Names(std::uint32_t channelClass) {
        return channelClass == kVoltage ? voltageNames_ : currentNames_;
    }
    const std::vector<ATOM>& Names(std::uint32_t channelClass) const {
        return channelClass == kVoltage ? voltageNames_ : currentNames_;
    }

    std::uint16_t formatWord_ = 0;
    double headerTimeStep_ = 0.0;
    std::uint32_t headerRecordCount_ = 0;
    std::uint16_t voltageWidth_ = 0;  // LV
    std::uint16_t currentWidth_ = 0;  // LI
    std::string titles_[kTitleLines];
    std::vector<ATOM> voltageNames_;
    std::vector<ATOM> currentNames_;
    std::int64_t dataStart_ = 0;
    std::uint32_t recordSize_ = 8;
};
