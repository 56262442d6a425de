// The ASCII files DADisp exports: fourteen keyword lines, then the samples of every signal, one
// signal after the other, a sample a line. Every signal becomes one waveform item; there is no
// dialog.
//
// The file is outside input: the signals times the samples must fit in the bytes of the data
// part before anything is allocated.
#pragma once

#include <sys/types.h>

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

struct DADispSignal {
    ATOM name = 0;
    std::uint32_t unitCode = 0;  // DADispDataFile::UNITS_...
};

class DADispDataFile : public DataFile {
public:
    enum : std::uint32_t { UNITS_NONE = 0, UNITS_VOLTS = 1, UNITS_AMPS = 2, UNITS_SECONDS = 3 };
    static constexpr std::size_t kNameChars = 9;
    static constexpr const char* kLoadedText = "All signals loaded";
    static constexpr const char* kLoadedCaption = "Square D DaDisp";

    DADispDataFile() = default;
    ~DADispDataFile() override;  // releases the atoms

    // The keyword lines in their order; false at the first that departs from it, or when the
    // data part cannot hold the samples the header claims. Leaves the file to the caller.
    bool ReadHeader(std::FILE* file) override;
    // Every signal onto the stack, then "All signals loaded".
    int Load(FrameServices* frame) override;

    // The name parts of a signal's item: its name (at most 9 characters), its unit word, the
    // date and the time.
    void GetSignalNames(std::size_t signal, std::string& name1, std::string& name2, std::string& name3,
                        std::string& name4) const;
    // A new waveform item for the signal, named, with X and Y vectors of `points` values left for
    // ReadSignalSamples.
    std::unique_ptr<WaveStackObject> CreateWaveItem(std::size_t signal) const;
    // Fills the items (item s takes signal s) from the data part: sample i at i x interval, the
    // samples the data part lacks 0. The items share one X.
    void ReadSignalSamples(std::FILE* file, std::span<WaveStackObject* const> items) const;

    ATOM datasetName = 0;
    std::string date;
    std::string time;
    std::uint32_t signalCount = 0;       // NUM_SIGS
    std::uint32_t samplesPerSignal = 0;  // NUM_SAMPS
    std::vector<DADispSignal> signals;
    std::uint32_t horizontalUnits = 0;   // read, not used
    double interval = 0.0;               // seconds between samples
    ATOM comment = 0;
    off_t dataOffset = 0;                // just after the DATA line
    std::uint32_t points = 0;            // samples stored per signal

private:
    void Clear();
};
