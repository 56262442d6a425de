// What the two PL4 readers share: the table of output variables, the range of time steps the
// load dialog edits, the waveform items they make, and the one sweep over the data records that
// fills every chosen item (a load) or every item of the file on the stack (a refresh).
//
// A data record is one time step: the time, then one value per variable, all 32-bit floats. The
// variables of one file share one time axis, so the items of one sweep share one X.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "readers/CLoadListsDialog.h"
#include "readers/Pl4Variable.h"

class CLoadPl4Dialog;
class FrameServices;
class LoadProgress;
class Stack;
class StackObject;
class WaveStackObject;

// The data records of a file, read in order, a block at a time.
class Pl4Records {
public:
    // Records are taken in blocks of about this many bytes: each item's values of a block are
    // then written in one run, while the block stays in the cache.
    static constexpr std::size_t kBlockBytes = 256 * 1024;

    explicit Pl4Records(std::size_t values) : values_(values) {}
    virtual ~Pl4Records() = default;
    // The values of a record after its time; a record is 1 + Values() floats.
    std::size_t Values() const { return values_; }
    std::size_t Stride() const { return values_ + 1; }
    // The records of a block: at least 1.
    std::size_t BlockRecords() const { return std::max<std::size_t>(1, kBlockBytes / (4 * Stride())); }
    // The next whole records, at most `most` (at least 1) of them, one after another in *records,
    // valid until the next call; 0 when the data end before a whole record.
    virtual std::size_t Next(std::size_t most, const float** records) = 0;
    // Passes over n records; false when the data end first.
    bool Skip(std::uint64_t n);

protected:
    // The file's little-endian floats in the machine's order.
    static void ToNative(float* values, std::size_t n);

private:
    std::size_t values_;
};

class Pl4Reader {
public:
    virtual ~Pl4Reader();

    // The variable names, classes and stack names of this reader's items.
    const std::vector<Pl4Variable>& Variables() const { return variables_; }
    std::size_t VariableCount() const { return variables_.size(); }
    // "Type 4" or "Type 1" (node voltages), "Type 8", "Type 9"; "" for no class.
    virtual const char* ClassText(std::uint32_t outputClass) const = 0;
    // The 1-based place of the first variable of the name and class; 0 when there is none.
    std::uint32_t FindVariable(std::string_view name, std::uint32_t outputClass) const;

    // The range of the load dialog, kept between loads.
    RecordRange range;

    // A waveform item of the variable (the pair name of the two names, in the class) with X and Y
    // of `points` values left unwritten, and its 1-based place in *position; null (position 0)
    // when there is no such variable or the kind is not a waveform.
    std::unique_ptr<WaveStackObject> CreateWaveItem(std::string_view name1, std::string_view name2,
                                                    std::uint32_t outputClass, std::uint32_t kind,
                                                    std::uint32_t* position, std::uint32_t points) const;

protected:
    // The file this reader reads.
    virtual const std::string& Pl4Path() const = 0;
    virtual std::uint16_t YUnit(std::uint32_t outputClass) const = 0;
    // The data opened anew, standing at record `first` (or at the end of the data when the file
    // holds fewer); null when the file cannot be opened.
    virtual std::unique_ptr<Pl4Records> OpenRecords(std::uint32_t first) = 0;
    // Before a load: makes the range one the reader reads and gives how many records to read at
    // most from its start record on.
    virtual std::uint32_t LoadRecordCount() = 0;
    // After a load's sweep of k records.
    virtual void EndLoadSweep(std::uint32_t /*k*/) {}
    // At most how many records from the start record on the file can hold: items are sized from
    // what the data hold, never from a count alone.
    virtual std::uint32_t RecordsTheDataCanHold(std::uint32_t startRecord) const = 0;

    // The load: the dialog, then one item per chosen row, filled by one sweep, then added to the
    // stack. The file is opened before any item is made; when it cannot be, the user is told and
    // nothing is added. Returns the dialog's result.
    int LoadPl4(FrameServices* frame, CLoadPl4Dialog& dialog);
    // The refresh: the items of this file on the stack (stack names from the variables, the file's
    // name and the class texts, loaded from this path) reread from the first record, record count
    // - 1 of them. When the file cannot be opened they are left as they were, the user is told and
    // 0 is returned.
    int RefreshPl4(Stack* stack, std::set<StackObject*>* refreshed);

    // The load's sweep: the range's records from `records` (opened at its start by OpenRecords
    // before the items were made) into the items, item m taking the value at places[m] - 1. 1, or
    // 0 with no records.
    int ReadWaveData(Pl4Records* records, std::span<WaveStackObject* const> items,
                     std::span<const std::uint32_t> places, LoadProgress* progress = nullptr);

    // Fills up to n records into the items (item m takes the value at places[m] - 1): X of the
    // first item is written and shared by all, Y of each; stops at the end of the data and at a
    // time below the one before (the first below 0). Sets each item's point count to the records
    // read, cuts its vectors to them and updates its ranges. Returns the records read.
    static std::uint32_t Sweep(Pl4Records& records, std::uint32_t n, std::span<WaveStackObject* const> items,
                               std::span<const std::uint32_t> places, LoadProgress* progress);

    std::vector<Pl4Variable> variables_;
};
