// The CSV export of the RUSK monitoring system: one recording of one data type, with a block per
// channel. The header state of one export and the reading of its channel blocks, from a file or
// from text held in memory (the clipboard), into waveform or trend items.
//
// The text is outside input: a point count is bounded by the lines left before anything is
// allocated, and every item is built and filled before any is added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MemoryLineSource;
class PlotableStackObject;
class Stack;
class StackObject;

class RUSKCSVData {
public:
    enum DataType : std::uint32_t {
        WAVEFAULT = 1,
        WAVEFORM = 2,
        TREND = 3,
        RMS_DEVIATION = 4,
        COLDLOAD = 5,
        IMPULSE = 6,
    };
    // The export's short texts are kept to this many characters.
    static constexpr std::size_t kFieldChars = 15;
    static constexpr const char* kUnsupportedType = "Sorry, unsupported RUSK Data Type.";

    // The three header lines (five for a trend) and the line before the first block; then counts
    // the channel blocks and returns to where they start. With a file the memory source is not
    // used. False when a line or token is missing or the data type is unknown (which says so).
    bool ReadHeader(MemoryLineSource* source, std::FILE* file);
    // Reads the next channel block into the item: its Y unit, X and Y (and time stamps for a
    // trend). 1 when the block was read whole; 0 when it ended early or was malformed, the item
    // then holding the points it filled.
    int ReadChannel(MemoryLineSource* source, std::FILE* file, PlotableStackObject& item);
    // One item per channel block, in file order, each named and filled. The result of the last
    // ReadChannel (0 with no channel). Nothing is made when memory runs out (std::bad_alloc).
    int CreateStackObjects(MemoryLineSource* source, std::FILE* file, const std::string& fileText,
                           const std::string& path, std::vector<std::unique_ptr<StackObject>>& items);
    // Makes the items, then adds each to the stack. Where the stack refused one (its name was
    // taken), the array gets the item already on the stack by that name.
    int LoadToStack(MemoryLineSource* source, std::FILE* file, Stack& stack, const std::string& fileText,
                    const std::string& path, std::vector<StackObject*>* items);
    int LoadAll(MemoryLineSource* source, std::FILE* file, Stack& stack, const std::string& fileText,
                const std::string& path);

    std::string channelName;  // of the block being read: "%s%s_%s" (prefix, phase, type tag)
    std::uint32_t kind = 0;   // KIND_WAVE or KIND_TRND
    std::uint32_t dataType = 0;
    std::string typeTag;      // WF, WV, TR, RD, CL, IM
    std::string headerFieldB;
    std::uint16_t xUnit = 0;  // UNIT_SECONDS or UNIT_TIME
    std::string headerFieldA;
    std::string recordingName;
    std::uint32_t channelCount = 0;

private:
    // The next line of the blocks: a line handed back first, else from the file or the source.
    bool NextLine(MemoryLineSource* source, std::FILE* file, std::string& line);
    // Hands a line back, to be read again by the next block.
    void PutBack(std::string line);
    // Counts the lines from here to the end and returns to here.
    void CountLinesLeft(MemoryLineSource* source, std::FILE* file);

    // Lines the blocks have left to read, which bounds every point count.
    std::uint64_t linesLeft_ = 0;
    // A channel line that ended the block before; the next block starts at it.
    std::optional<std::string> putBack_;
};
