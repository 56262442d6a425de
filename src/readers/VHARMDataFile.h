// The harmonic analysis program's binary output (".out"): for every harmonic source and every
// frequency of a table, the complex voltage of every node and the complex current of every
// device. An item holds one node or device for one source, or the complex sum (SUM) or the
// root-sum-square (RSS) of several sources, as a spectrum or as a frequency scan.
//
// Layout (little-endian): 13 bytes not used; the title (a length byte and 60 characters); u16
// data offset, NS (sources; 0 is one source, "Default"), NF (frequencies), NN (nodes), ND
// (devices) at 74; NF f32 frequencies in Hz; NN node names in fields of 10 bytes, ND device names
// ("from.to") in fields of 12, NS source names in fields of 10, each a length byte and the
// characters. From the data offset, per source, per element (the nodes, then the devices), per
// frequency: an f32 real and an f32 imaginary part.
//
// The files are outside input, and other programs write ".out" files too: the tables and the
// value area must fit in the file, or it is not taken for one of these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/DataFile.h"

class LoadBatch;
class PlotableStackObject;

class VHARMDataFile : public DataFile {
public:
    // The name lists.
    enum : std::uint16_t { kNodes = 0, kDevices = 1, kSources = 2 };
    // How an item combines its sources.
    enum : std::uint16_t { kLoadIndividual = 0, kLoadSum = 1, kLoadRss = 2 };
    static constexpr std::size_t kTitleChars = 60;
    static constexpr const char* kDefaultSource = "Default";

    VHARMDataFile() = default;
    ~VHARMDataFile() override;  // releases the name atoms

    // Reads the header, the frequencies and the names; false when the tables or the value area
    // do not fit in the file. A title or name longer than its field is cut to it.
    bool ReadHeader(std::FILE* file) override;
    // The load dialog, then one item per chosen node and device: for each chosen source in turn,
    // or over all of them (SUM, RSS). Every item is built and filled before any is added. The
    // dialog's result; 0 when the file cannot be opened again (the user is told).
    int Load(FrameServices* frame) override;

    // One item of the node or device (index in its list) over the sources, into the batch: a
    // spectrum ("SPEC") in harmonic mode, else a frequency scan ("SCAN"). ReadSpectrum's result.
    int LoadItem(std::FILE* file, std::uint16_t index, bool node, bool harmonicMode,
                 std::span<const std::uint16_t> sources, std::uint16_t loadMode, LoadBatch& batch) const;
    // The element's values for the sources, combined by the load mode, as X (Hz), Y (magnitude)
    // and Y2 (phase in radians; 0 for RSS) of the item's NF points. 1; 0 when the file holds
    // fewer values than its header says (it changed since).
    int ReadSpectrum(std::FILE* file, std::uint16_t index, bool node, std::span<const std::uint16_t> sources,
                     std::uint16_t loadMode, PlotableStackObject& item) const;

    // The 1-based index of the name in the list, 0 when absent.
    std::uint16_t FindNameAtom(ATOM name, std::uint16_t list) const;
    std::uint16_t FindName(std::string_view text, std::uint16_t list) const;

    const std::vector<ATOM>& Names(std::uint16_t list) const { return names_[list]; }
    const std::vector<float>& Frequencies() const { return frequencies_; }
    const std::string& Title() const { return title_; }
    std::uint32_t DataOffset() const { return dataOffset_; }
    // NS after a file without sources got its one.
    std::uint16_t SourceCount() const { return static_cast<std::uint16_t>(names_[kSources].size()); }

    // The SUM and RSS items' numbers start again at 0.
    static void ResetCountersForTests();

private:
    void ReleaseNames();

    std::uint16_t nodeCount_ = 0;
    std::uint16_t deviceCount_ = 0;
    std::vector<ATOM> names_[3];
    std::vector<float> frequencies_;
    std::uint32_t dataOffset_ = 0;
    std::string title_;
};
