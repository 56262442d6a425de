// The harmonic load-flow program's waveform (".vdw") and spectra (".vds") files. Their layouts are
// not known to KELM: any such file opens, its load dialog lists nothing, and nothing is loaded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/DataFile.h"

class CDialog;

// Reads nothing: every file of these types is accepted.
bool VeldroReadHeader(std::FILE* file);

// What both readers share: the header read, the name lists' lookups and the load around their
// dialogs.
class VeldroDataFile : public DataFile {
public:
    ~VeldroDataFile() override;  // releases the name atoms

    bool ReadHeader(std::FILE* file) override { return VeldroReadHeader(file); }

    const std::vector<ATOM>& Names(std::size_t list) const { return names_[list]; }

protected:
    // The 1-based index of the name in the list, 0 when absent.
    std::uint32_t FindIn(std::size_t list, ATOM name) const;
    // Runs the dialog; unless it could not be shown, opens the file and closes it again. The
    // dialog's result, 0 when the file cannot be opened.
    int LoadWith(CDialog& dialog) const;

private:
    std::vector<ATOM> names_[2];
};

class VeldroWaveDataFile : public VeldroDataFile {
public:
    int Load(FrameServices* frame) override;
    std::uint32_t FindNameAtom(ATOM name) const { return FindIn(0, name); }
    std::uint32_t FindName(std::string_view text) const { return FindNameAtom(AtomFind(text)); }
};

// List 0 holds the bus voltages, list 1 the load currents.
class VeldroSpecDataFile : public VeldroDataFile {
public:
    int Load(FrameServices* frame) override;
    std::uint32_t FindNameAtom(ATOM name, std::size_t list) const { return list < 2 ? FindIn(list, name) : 0; }
    std::uint32_t FindName(std::string_view text, std::size_t list) const { return FindNameAtom(AtomFind(text), list); }
};
