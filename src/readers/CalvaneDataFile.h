// The output of the Calvane harmonic simulation (".cvo"): for every source group (harmonic sources
// solved together) and every frequency of a table, the complex voltage of every bus and the complex
// current of every branch. Each chosen bus or branch becomes a spectrum ("SPEC"), or a frequency
// scan ("SCAN") when the file is one, of one source group or of the complex sum (SUM) or
// root-sum-square (RSS) of several.
//
// Layout (little-endian): 328 header bytes (u16 scan flag at 30; u16 name widths LB, LR, LD, LS and
// the unit US of a group's extra bytes from 40; u32 offsets of the bus and branch value blocks at
// 70 and 74; three title lines of 80 bytes from 78; u16 NF, NB, NR, ND, NS from 318), then NF f64
// frequencies (Hz), NB bus names, NR branch names ("from.to"), ND names of a fourth list, and per
// source group an i16 k, its name and k x US bytes. A value is an f64 real then imaginary part; the
// NF values of one bus or branch, group and fourth-list entry follow each other.
//
// The files are outside input: every list and both value blocks must lie in the file before
// anything is allocated or read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomList.h"
#include "readers/DataFile.h"
#include "stack/CopyOnWrite.h"
#include "stack/DataVector.h"

class PlotableStackObject;

struct CalvaneHeader {
    std::uint16_t scanFlag = 0;  // 0 harmonic spectra, else a frequency scan
    std::uint16_t busWidth = 0;  // LB
    std::uint16_t branchWidth = 0;  // LR
    std::uint16_t fourthWidth = 0;  // LD
    std::uint16_t groupWidth = 0;   // LS
    std::uint16_t groupUnit = 0;    // US
    std::uint32_t busBlock = 0;
    std::uint32_t branchBlock = 0;
    std::string titles[3];
    std::uint16_t frequencyCount = 0;  // NF
    std::uint16_t busCount = 0;        // NB
    std::uint16_t branchCount = 0;     // NR
    std::uint16_t fourthCount = 0;     // ND
    std::uint16_t groupCount = 0;      // NS
};

// What a load makes of the source groups and of the fundamental.
struct CalvaneLoadSettings {
    std::uint16_t loadMode = 0;         // CalvaneDataFile::kLoadIndividual, kLoadSum, kLoadRss
    std::uint16_t fundamentalMode = 0;  // kUseCalculated, kReplaceCalculated
    double userMagnitude = 1.0;
    double userAngle = 0.0;  // degrees
    double userFrequency = 60.0;  // Hz
};

// What the load dialog chose: indexes into the reader's lists.
struct CalvaneLoadRequest {
    std::vector<std::uint16_t> buses;
    std::vector<std::uint16_t> branches;
    std::vector<std::uint16_t> groups;
    std::uint16_t fourth = 0;
    CalvaneLoadSettings settings;
};

class CalvaneDataFile : public DataFile {
public:
    static constexpr std::size_t kHeaderBytes = 328;
    static constexpr std::size_t kTitleBytes = 80;
    static constexpr std::size_t kValueBytes = 16;
    enum NameList : int { kBusList = 0, kBranchList = 1, kGroupList = 2, kFourthList = 3 };
    enum : std::uint16_t { kLoadIndividual = 0, kLoadSum = 1, kLoadRss = 2 };
    enum : std::uint16_t { kUseCalculated = 0, kReplaceCalculated = 1 };

    // The header, the frequency table and the four lists. False when the header or a list is cut
    // short, a group's extra bytes run backwards or past the end, or a value block does not lie
    // in the file.
    bool ReadHeader(std::FILE* file) override;
    // The load dialog, then the chosen items; the dialog's result, 0 when the file cannot be
    // opened again or its values cannot be read (nothing is added then).
    int Load(FrameServices* frame) override;
    // "type name [group]": type 0 a bus voltage, 1 a branch current; the group by its name, the
    // first when it is absent or unknown. One individual item onto the frame's stack; always 0.
    int LoadNamed(FrameServices* frame, const std::string& spec) override;
    // Rereads the individual items of this file on the stack, in place; the number reread. When
    // the file cannot be read they stay as they were and 0 is returned.
    int Refresh(Stack* stack, std::set<StackObject*>* refreshed) override;

    // The item of bus or branch `index`, of groups[0] alone (individual) or of every group given,
    // filled from the open file; null when an index is outside its list or the values cannot be
    // read. baseFrequency is the preferences' (the X base and the fundamental unless replaced).
    std::unique_ptr<PlotableStackObject> LoadItem(std::FILE* file, std::uint16_t index, bool bus,
                                                  std::span<const std::uint16_t> groups, std::uint16_t fourth,
                                                  const CalvaneLoadSettings& settings, double baseFrequency);
    // Writes the item's NF points: X the frequencies, Y the magnitude, Y2 the phase (0 for RSS).
    // False when a read fails; the item is then as it was.
    bool ReadSpectrum(std::FILE* file, std::uint16_t index, bool bus, std::span<const std::uint16_t> groups,
                      std::uint16_t fourth, const CalvaneLoadSettings& settings, double baseFrequency,
                      PlotableStackObject& item) const;

    // Where value (frequency f, fourth-list entry d, group s, bus b or branch r) stands.
    std::uint64_t BusRecordOffset(std::uint32_t f, std::uint32_t d, std::uint32_t s, std::uint32_t b) const;
    std::uint64_t BranchRecordOffset(std::uint32_t f, std::uint32_t d, std::uint32_t s, std::uint32_t r) const;
    // The 1-based place of the name in a list (NameList), compared as atoms are; 0 when absent.
    std::uint32_t FindNameAtom(ATOM atom, int list) const;
    std::uint32_t FindName(std::string_view text, int list) const;
    // The first frequency equal to f0, else the last within 0.1 % of it; -1 when none is.
    int FundamentalIndex(double f0) const;

    const CalvaneHeader& Header() const { return header_; }
    const std::vector<double>& Frequencies() const { return frequencies_; }
    const AtomList& Names(int list) const;
    // "SPEC", or "SCAN" for a frequency scan.
    const char* KindTag() const;

    // The SUM/RSS counter lives for the process; tests start it again at 0.
    static void ResetCombinedCounterForTests();

private:
    // The values of one bus or branch for one group, as NF complex values (re, im, re, im, ...).
    bool ReadValues(std::FILE* file, std::uint16_t index, bool bus, std::uint16_t group, std::uint16_t fourth,
                    std::vector<double>& values) const;
    std::uint16_t AddressedFourthCount() const;

    CalvaneHeader header_;
    std::vector<double> frequencies_;
    AtomList lists_[4];
    // The frequencies as the items' X, shared by every item this reader makes.
    CopyOnWrite<DataVector> x_;
};
