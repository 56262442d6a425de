// The ASCII event export of the Dranetz 65X power-quality monitor (".drz"): channel blocks, each
// tagged with an event number, consecutive blocks of one number forming an event. The load dialog
// offers "RMS Trends" (one trend per phase from the RMS values of every block) and each event;
// a waveform or impulse event gives one waveform item per channel.
//
// A block:
//   EVENT#,7
//   "DATE","010203"            (and "TIME", "RMS_MIN", "RMS_MAX", "TYPE", "VALUE", "UNITS",
//   ...                         "CHANNEL", "SITE ID"; other keys are ignored)
//   0,10.0                     (data lines: microseconds, value)
//   END_OF_DATA
//   "END_OF_BLOCK",""
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "readers/DataFile.h"

class LineInput;
class LoadBatch;
class LoadProgress;
class TrendStackObject;
class WaveStackObject;

// One channel block. Every record starts from these values.
struct DranetzChannel {
    enum : std::uint32_t { TYPE_OTHER = 0, TYPE_WAVE = 1, TYPE_IMPULSE = 2, TYPE_INITIAL_RMS = 3,
                           TYPE_PSEUDOPRIME = 4, TYPE_PSEUDO = 5 };

    std::string date;      // DATE's digits as MM/DD/YY
    std::string time;      // TIME's digits as HH:MM:SS.hh
    std::string typeText;  // TYPE as written
    std::string units;     // UNITS, kept but not used
    std::string channel;   // CHANNEL; its first letter A to D is the phase
    std::string siteId;    // SITE ID
    std::uint32_t typeCode = TYPE_OTHER;
    std::int64_t dataOffset = 0;  // the first data line
    std::uint32_t dataLineCount = 0;
    float rmsMinimum = 0.0f;
    float rmsMaximum = 0.0f;
    float rmsMiddle = 0.0f;  // (minimum + maximum) / 2

    // The type code of a TYPE text (exact, case matters).
    static std::uint32_t TypeCodeOf(const std::string& text);
    // Whether the block gives a waveform item: WAVE or IMPULSE.
    bool IsWaveform() const { return typeCode == TYPE_WAVE || typeCode == TYPE_IMPULSE; }
    // Whether the block counts in the RMS trends: any type but "other".
    bool HasRms() const { return typeCode >= TYPE_WAVE && typeCode <= TYPE_PSEUDO; }
};

// Consecutive blocks of one event number.
struct DranetzEvent {
    std::uint32_t number = 0;
    std::uint32_t recognised = 0;  // the first block's type code is not 0
    std::uint32_t channelCount = 0;
    std::int64_t offset = 0;       // where the event begins
    std::vector<DranetzChannel> channels;
};

// The texts of a waveform item's stack name.
struct DranetzNames {
    std::string name1, name2, name3, name4;
};

class Dranetz65XASCIIDataFile : public DataFile {
public:
    // Waveform items hold at most this many points.
    static constexpr std::uint32_t kMaxWavePoints = 8100;

    Dranetz65XASCIIDataFile() = default;
    ~Dranetz65XASCIIDataFile() override;

    // Counts the events, then reads every block's header; false when no recognised event is found.
    bool ReadHeader(std::FILE* file) override;
    // The load dialog; then the RMS trends and the chosen events' waveforms.
    int Load(FrameServices* frame) override;

    // ---- the block walker. Lines are read whole; positions are the input's.

    // Lines up to one that holds "END_OF_BLOCK"; false at the end of the file.
    static bool SkipToEndOfBlock(LineInput& input);
    // The lines before the first that holds "END_OF_DATA" (that line is read too).
    static std::uint32_t CountDataLines(LineInput& input);
    // The number of the next block (its "EVENT#" line read), optionally skipping to that block's
    // end; none at the end of the file. A number that does not parse is 0, an event like any
    // other.
    static std::optional<std::uint32_t> FindNextEvent(LineInput& input, bool skipBlock);
    // Reads one block, filling the record when one is given: the block's event number; none when
    // no block is left.
    static std::optional<std::uint32_t> ReadChannelHeader(LineInput& input, DranetzChannel* record);
    // One event from the input's position: its number, offset and whether it is recognised, and
    // its channel count; unless countOnly, every block read into its channels. The input ends at
    // the first block of the next number. None when no block is left.
    static std::optional<std::uint32_t> ReadChannelBlock(LineInput& input, DranetzEvent& event, bool countOnly);
    // The next recognised event (unrecognised ones are skipped); none at the end of the file.
    static std::optional<std::uint32_t> ReadEvent(LineInput& input, DranetzEvent& event, bool countOnly);
    // The recognised events from the input's position to the end, with the counting window.
    std::uint32_t CountEvents(LineInput& input);

    // ---- loading

    // The stack-name texts of the waveform item of an event's block.
    static DranetzNames WaveNames(const DranetzEvent& event, const DranetzChannel& block);
    // One trend per phase A to D that has blocks, from every block's RMS middle, into the batch.
    void BuildRmsTrends(LoadBatch& batch, LoadProgress* progress) const;
    // One waveform item per WAVE or IMPULSE block of the event that has data lines, into the batch.
    void LoadWaveEvent(LineInput& input, LoadBatch& batch, std::size_t eventIndex) const;
    // The block's data lines into the item: at most kMaxWavePoints points, fewer when the data
    // end early (the item then holds the lines read). Returns the points read; the vectors'
    // headers are finished.
    static std::uint32_t ReadWaveSamples(LineInput& input, const DranetzChannel& block, WaveStackObject& item);

    std::uint32_t EventCount() const { return std::uint32_t(events.size()); }
    std::vector<DranetzEvent> events;
};
