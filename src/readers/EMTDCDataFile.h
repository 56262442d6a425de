// The output of the EMTDC/PSCAD simulation program: an information file ".inf" describing the
// output channels, and text data files ".out" beside it holding a time column and up to ten
// channels each. Every chosen channel becomes one waveform item; the items are reread in place
// after the simulation ran again.
//
// The files are outside input: the rows are counted in the data file before anything is
// allocated, and every item of a load is built and filled before any is added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "readers/DataFile.h"
#include "stack/CopyOnWrite.h"
#include "stack/DataVector.h"

class CHorzListBox;
class CListBox;
class CWnd;
class LoadProgress;
class PlotableStackObject;
class WaveStackObject;

struct EMTDCChannel {
    std::uint32_t number = 0;  // PGB
    std::string description;
    std::string group1, group2, group3;
    // The item a refresh rereads for this channel.
    PlotableStackObject* item = nullptr;
};

class EMTDCDataFile : public DataFile {
public:
    static constexpr std::uint32_t kChannelsPerFile = 10;
    static constexpr std::size_t kNameChars = 63;
    static constexpr const char* kProgressTitle = "KELM - Reading EMTDC Data";

    EMTDCDataFile() = default;

    // 0 when the first line holds "PGB", "Output" and "Desc"; otherwise 1.
    int Validate(std::FILE* file) override;
    // Every channel line of the ".inf"; false when there is none.
    bool ReadHeader(std::FILE* file) override;
    // The channel dialog, then the chosen channels onto the stack.
    int Load(FrameServices* frame) override;
    // Rereads the items on the stack that came from this ".inf"; each one reread goes into the
    // set. Returns how many were reread.
    int Refresh(Stack* stack, std::set<StackObject*>* refreshed) override;

    // One row per channel: the description, then a TAB and each group that is not empty; the
    // row's data is the PGB number.
    void FillChannelList(CHorzListBox& list) const;
    // The chosen numbers become those of the selected rows.
    void CollectSelection(const CListBox& list);

    // Reads the chosen channels, a data file at a time. With a stack: new items, added once all
    // are read. Without one (a refresh): into the channels' known items, each then put into the
    // set. Returns the number of items made or reread. A data file that is missing or has no rows
    // skips its channels; std::bad_alloc leaves the stack as it was.
    int ReadChannels(Stack* stack, std::set<StackObject*>* refreshed = nullptr, CWnd* owner = nullptr);

    // The data file a channel is in (from 1), and its column there (1 to 10; 0 is the time).
    static std::uint32_t DataFileOf(std::uint32_t number) { return (number - 1) / kChannelsPerFile + 1; }
    static std::uint32_t ColumnOf(std::uint32_t number) {
        return number % kChannelsPerFile == 0 ? kChannelsPerFile : number % kChannelsPerFile;
    }
    // The path of data file g beside the ".inf", by exact name first, else without regard to
    // case: "base_NN.out" when a channel number is above 10, else "base_01.out", or "base.out"
    // when that is missing. "" when there is none.
    std::string FindDataFile(std::uint32_t g) const;

    // The rows of a data file from its start: the lines after the header whose time is above
    // the last row's (the first always counts).
    static std::uint32_t CountOutRows(std::FILE* file);
    // Reads up to `rows` rows from the file's start: each row's time, and for each column asked
    // for its value (0 where the row has none). Rows the file no longer has get the last time and
    // 0. Every vector given holds `rows` values.
    static void ReadOutRows(std::FILE* file, std::uint32_t rows, const std::vector<std::uint32_t>& columns,
                            float* times, const std::vector<float*>& values, LoadProgress* progress);
    // The item a refresh found for the channel number; null when none.
    PlotableStackObject* FindChannelItem(std::uint32_t number) const;
    // A new item of the channel holding the times and values (rows of each), ranged and scaled;
    // X in micro-, milliseconds or seconds by the last time.
    std::unique_ptr<WaveStackObject> CreateWaveItem(const EMTDCChannel& channel, std::uint32_t rows,
                                                    CopyOnWrite<DataVector> times, DataVector values) const;

    std::vector<EMTDCChannel> channels;  // in file order
    std::set<int> chosen;                // PGB numbers
};
