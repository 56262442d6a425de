// The IEEE COMTRADE reader (revisions 1991 and 1999): the configuration ".cfg" that the factory
// opens, the data ".dat" beside it in ASCII or binary form, and the header ".hdr" whose text the
// load dialog shows. Every chosen channel becomes one waveform item.
//
// The files are outside input: the counts of the ".cfg" must fit in the ".cfg", the rows in the
// ".dat", before anything is allocated, and the ".dat" is streamed through a buffer of a few MB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/DataFile.h"

class WaveStackObject;

// One channel of the ".cfg"; analog channels come first, then digital ones. Every record starts
// from these defaults before its line is read.
struct ComtradeChannel {
    std::uint32_t number = 0;      // An or Dn
    ATOM id = 0;                   // ch_id
    char phase = '?';              // first character of ph (analog)
    ATOM component = 0;            // ccbm (analog)
    ATOM units = 0;                // uu (analog)
    double a = 0.0;                // multiplier; 1.0 for digital channels
    double b = 0.0;                // offset; 0.0 for digital channels
    double skew = 0.0;             // microseconds; 0.0 for digital channels
    std::int32_t minimum = 0;      // analog
    std::int32_t maximum = 0;      // analog
    std::int32_t normalState = 0;  // digital
    double primary = 1.0;          // 1999 layout only
    double secondary = 1.0;        // 1999 layout only
    char primarySecondary = 'P';   // 1999 layout only
};

// The texts a channel's item gets for its identity and stack name.
struct ComtradeNames {
    std::string name1, name2, name3, name4;
    std::string file;     // the ".cfg" name without folder and extension, or "COMTRADE"
    std::string kindTag;  // "WAVE", or the tag inside an id in stack-name form
};

class ComtradeDataFile : public DataFile {
public:
    enum : std::uint32_t { FILE_BINARY = 0, FILE_ASCII = 1 };
    static constexpr std::uint32_t kMaxRates = 999;
    // The stream's error bit, as Validate reports it.
    static constexpr int kStreamError = 32;

    ComtradeDataFile() = default;
    ~ComtradeDataFile() override;  // releases the atoms

    // The stream's error flag (32) or 0; -1 for a null file.
    int Validate(std::FILE* file) override;
    // Parses the ".cfg"; false when a required line is missing, a count cannot be true, there is
    // no channel, the file is of the single-file form or its file type is one of the 32-bit forms
    // this reader does not read (then FormNotRead says so). Does not close the file.
    bool ReadHeader(std::FILE* file) override;
    // The load dialog, then one item per chosen channel from the ".dat".
    int Load(FrameServices* frame) override;

    // Whether the channel index names an analog channel (else a digital one).
    bool IsAnalog(std::size_t channel) const { return channel < analogCount; }
    std::size_t ChannelCount() const { return channels.size(); }
    ComtradeNames GetChannelNames(std::size_t channel) const;
    // A new waveform item for the channel: identity, comments, and X and Y vectors of `samples`
    // values (no Y2), left for ReadData to write. Load passes the total samples bounded by what the
    // ".dat" can hold.
    std::unique_ptr<WaveStackObject> CreateWaveItem(std::size_t channel, std::uint32_t samples) const;

    // The data file beside the ".cfg" (".dat"), and the header file (".HDR"): by exact name first,
    // else without regard to case; "" when there is no such regular file.
    std::string FindDataFile() const;
    std::string FindHeaderFile() const;
    // The name and extension of the ".dat", for messages.
    std::string DataFileTitle() const;

    // At most how many rows the open data file can hold, and so how many samples are worth
    // allocating: the total samples, cut to the whole records of a binary file or to the rows
    // (line ends) of an ASCII one. The file's position is kept.
    std::uint32_t SamplesTheDataCanHold(std::FILE* data) const;
    // Reads the rows into the items (item m takes channel channels[m]), at most as many as the
    // smallest item holds; then sets every item's point count to the rows read and finishes its
    // vectors (X shown in milliseconds). Channels of one skew share one X.
    // Returns the rows read.
    std::uint32_t ReadData(std::FILE* data, std::span<WaveStackObject* const> items, std::span<const int> channels);
    std::uint32_t ReadAsciiData(std::FILE* data, std::span<WaveStackObject* const> items,
                                std::span<const int> channels);
    std::uint32_t ReadBinaryData(std::FILE* data, std::span<WaveStackObject* const> items,
                                 std::span<const int> channels);
    // Bytes of one binary record: two int32, A int16 and ceil(D / 16) 16-bit words.
    std::size_t BinaryRecordSize() const;

    // From the ".cfg".
    ATOM stationName = 0;
    std::int32_t deviceId = 0;
    int revisionYear = 0;       // 0 when line 1 has none
    bool layout1999 = false;    // a revision year from 1992 to 1999
    double lineFrequency = 0.0;
    std::uint32_t fileType = FILE_ASCII;
    std::uint32_t channelCount = 0;  // TT
    std::uint32_t analogCount = 0;   // A
    std::uint32_t digitalCount = 0;  // D
    std::vector<ComtradeChannel> channels;
    std::uint32_t rateCount = 0;           // as the ".cfg" gives it (at most 999)
    std::vector<double> sampleRates;       // Hz; one rate of 0 Hz when the rate count is 0
    std::vector<std::uint32_t> endSamples; // last sample number of each rate, from 1
    double timeMultiplier = 1.0;
    std::string startDate, startTime, triggerDate, triggerTime;  // at most 11 characters each
    std::uint32_t totalSamples = 0;

private:
    void Clear();
};
