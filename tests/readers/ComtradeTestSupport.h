// What the COMTRADE tests share: a folder of their own, files written into it, readers opened as
// the factory opens them, and binary records built from the layout.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "readers/ComtradeDataFile.h"
#include "readers/DataFile.h"
#include "stack/WaveStackObject.h"
#include "support/TempFolder.h"

namespace comtrade_test {

inline std::string Fixture(const std::string& name) { return std::string(KELM_TEST_DATA) + "/comtrade/" + name; }

using ::TempFolder;

// Opens the ".cfg" as the factory does (Validate, then ReadHeader) and gives it its path; null
// when the header fails.
inline std::unique_ptr<ComtradeDataFile> OpenCfg(const std::string& path) {
    auto reader = std::make_unique<ComtradeDataFile>();
    FilePtr file = OpenReadStream(path);
    if (!file || reader->Validate(file.get()) != 0 || !reader->ReadHeader(file.get())) return nullptr;
    reader->SetPath(path);
    return reader;
}

// Items of the chosen channels filled from the ".dat" beside the reader's ".cfg".
struct Loaded {
    std::vector<std::unique_ptr<WaveStackObject>> items;
    std::uint32_t rows = 0;
    WaveStackObject& operator[](std::size_t i) { return *items.at(i); }
};

inline Loaded ReadChannels(ComtradeDataFile& reader, std::vector<int> channels = {}) {
    if (channels.empty())
        for (std::size_t c = 0; c < reader.ChannelCount(); ++c) channels.push_back(int(c));
    Loaded out;
    FilePtr data = OpenReadStream(reader.FindDataFile());
    EXPECT_TRUE(data) << "no data file beside " << reader.GetPath();
    if (!data) return out;
    const std::uint32_t samples = reader.SamplesTheDataCanHold(data.get());
    std::vector<WaveStackObject*> raw;
    for (int c : channels) {
        out.items.push_back(reader.CreateWaveItem(std::size_t(c), samples));
        raw.push_back(out.items.back().get());
    }
    out.rows = reader.ReadData(data.get(), raw, channels);
    return out;
}

// One binary record: int32 sample number, int32 time stamp, the analog int16 values, then the
// 16-bit words of digital states, all little-endian.
inline std::string Record(std::int32_t sample, std::int32_t stamp, const std::vector<std::int16_t>& analog,
                          const std::vector<std::uint16_t>& words) {
    std::string out;
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    put(std::uint32_t(sample), 4);
    put(std::uint32_t(stamp), 4);
    for (std::int16_t a : analog) put(std::uint16_t(a), 2);
    for (std::uint16_t w : words) put(w, 2);
    return out;
}

}  // namespace comtrade_test
