// Waveforms of sine samples 0.1 ms apart, made once for the benchmarks that read them, with a
// scratch folder for what they write.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stack/WaveStackObject.h"

// Builds every waveform in the constructor and keeps two parallel lists: `owned` holds the
// objects, and `items` holds plain pointers to them in the same order, valid only while this
// struct lives.
struct BenchWaves {
    std::vector<std::unique_ptr<WaveStackObject>> owned;
    std::vector<StackObject*> items;
    std::filesystem::path dir;

    BenchWaves(int count, std::uint32_t points, const std::string& folder) {
        dir = std::filesystem::temp_directory_path() / folder;
        std::filesystem::create_directories(dir);
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<WaveStackObject>(points, UNIT_VOLTS);
            item->SetIdentity("/bench/fault.cfg", "fault", "V" + std::to_string(i), "", "", "", "WAVE");
            float* x = item->x.Mutable().Values();
            float* y = item->y.Mutable().Values();
            for (std::uint32_t k = 0; k < points; ++k) {
                x[k] = float(k) * 1e-4f;
                // One cycle takes about 200 points, or 20 ms, and i shifts the phase in radians:
                // at k = 0 item 0 starts at 0 and item 1 at about 841.
                y[k] = float(1000.0 * std::sin(0.0314 * k + i));
            }
            item->UpdateRanges();
            // The pointer is taken before the move, which leaves `item` null.
            items.push_back(item.get());
            owned.push_back(std::move(item));
        }
    }
    ~BenchWaves() { std::filesystem::remove_all(dir); }
};
