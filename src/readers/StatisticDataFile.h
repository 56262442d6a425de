// Merged EMTP statistics files (".sos", written by Build SOS File): the peak of every monitored
// variable in every shot of a statistical switching study, with the study's switches and their
// closing times per shot. The layout, unframed, little-endian (i32 integers, f64 doubles):
//   i32 shot word (its size is the shot count S), i32 K1, 18 title bytes, i32 F, K2, K3, K4, K5,
//   16 bytes not used, i32 N1, N9, NB, NS (StatisticCounts);
//   the name table (8-byte names, the first 6 characters used), by the groups' rule;
//   the node index list (N1 integers, or K1 - 1 when F = 1), NB from-node and NB to-node indexes
//   (1-based entries of the name table; 1 and below name nothing);
//   per shot the N1 node voltages and the NB branch outputs;
//   NS switch records of 36 bytes (i32 from, i32 to, 28 bytes), an i32;
//   per shot a double, the NS closing times, NS + 1 doubles.
// Each chosen variable becomes a StatisticStackObject. The file is outside input: the counts are
// checked, and the parts they imply measured against the file, before anything is allocated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/StatisticCounts.h"
#include "platform/AtomList.h"
#include "readers/DataFile.h"
#include "stack/StatisticStackObject.h"

class LoadProgress;

class StatisticDataFile : public DataFile {
public:
    // The variables' classes, as their list and class text name them.
    enum : int { TYPE_1 = 1, TYPE_8 = 8, TYPE_9 = 9 };
    static constexpr std::size_t kTitleBytes = 18;
    static constexpr std::size_t kNameBytes = 8;
    static constexpr std::uint32_t kNoPosition = 0xFFFFFFFFu;
    static constexpr const char* kCorruptCaption = "Corrupt Input File";
    static constexpr const char* kCorruptText = "Can't complete this operation.";

    StatisticDataFile();
    ~StatisticDataFile() override;

    // Indexes the file: the counts, the names of the variables and switches, the switch times. A
    // count that describes no file, or a node index outside the name table, says so
    // ("Corrupt Input File"); a file shorter than its counts fails without a message of its own.
    bool ReadHeader(std::FILE* file) override;
    // The dialog, then one item per chosen variable (Type 1, then Type 8, then Type 9), filled and
    // then appended to the stack without the name test: a variable on the stack that is chosen
    // again is loaded again. The dialog's result, 0 when the file cannot be read again.
    int Load(FrameServices* frame) override;

    // A variable's name from two entries of a name table (1-based; 1 and below, or beyond the
    // table, name nothing): the first node alone, or "(first)(second)".
    static std::string MakeVarName(std::span<const std::string> nameTable, std::int32_t a, std::int32_t b);

    // The 1-based place of the first variable of the name in list 0 (Type 1), 1 (Type 8) or 2
    // (Type 9); 0 when none has it. Names compare as atoms do.
    std::uint32_t FindNameAtom(ATOM name, int list) const;
    std::uint32_t FindName(std::string_view name, int list) const;
    // A variable's two node names and its place in a shot's values; kNoPosition for a class or
    // index the file does not have.
    std::uint32_t SplitVarName(int typeClass, std::uint32_t index, std::string& first, std::string& second) const;
    // The item of a variable with the study's switches and shots, its values still zeros; null
    // for a class or index the file does not have.
    std::unique_ptr<StatisticStackObject> CreateItem(int typeClass, std::uint32_t index, std::uint32_t* position) const;
    // Reads every shot's values into the items (item m takes the value at positions[m]) and gives
    // each the shots of its three largest sizes. 1; 0 when the file holds fewer shots than it said.
    int ReadShotValues(std::FILE* file, std::span<StatisticStackObject* const> items,
                       std::span<const std::uint32_t> positions, LoadProgress* progress = nullptr) const;

    const StatisticCounts& Counts() const { return counts_; }
    const std::string& Title() const { return title_; }
    std::uint32_t ShotCount() const { return counts_.Shots(); }
    // The names of a class in file order ("" for a variable that has none).
    const AtomList& Names(int typeClass) const;
    const AtomList& SwitchNames() const { return switchNames_; }
    std::span<const double> SwitchTimes(std::uint32_t shot) const;
    static const char* ClassText(int typeClass);

    // The three largest sizes' shots, largest first; a tie keeps the earlier shot, and with fewer
    // than three shots the places left are shot 0.
    static void FindHighestShots(std::span<const double> values, std::uint32_t highest[3]);

private:
    void Clear();
    // "Corrupt Input File", and false for ReadHeader to return.
    static bool Corrupt();

    StatisticCounts counts_;
    std::string title_;
    AtomList type1_, type8_, type9_;
    AtomList switchNames_;
    StatisticStackObject::SwitchTimeTable switchTimes_;  // shot after shot, NS a shot
    std::int64_t dataStart_ = 0;
};
