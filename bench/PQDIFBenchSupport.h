// What the PQDIF benchmarks share: the bodies of a written file as stored, and zlib alone inflating
// them, the yardstick the reader is held to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <zlib.h>

#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_PC_FlatFile.h"

namespace pqdif_bench {

// The records' bodies after the container, as the file stores them, and what each decodes to.
struct StoredBodies {
    std::vector<std::vector<std::uint8_t>> bodies;
    std::vector<std::size_t> decodedSizes;
    std::size_t largest = 0;
    std::size_t decodedTotal = 0;

    bool Read(const std::string& path) {
        CPQDIF_PC_FlatFile controller;
        controller.SetFileName(path);
        if (!controller.Open()) return false;
        std::FILE* in = std::fopen(path.c_str(), "rb");
        for (int i = 1; in && i < controller.GetRecordCount(); ++i) {
            std::uint32_t position = 0;
            std::int32_t headerSize = 0, bodySize = 0;
            controller.GetRecord(i)->GetPosition(position);
            controller.GetRecord(i)->GetSizes(headerSize, bodySize);
            std::vector<std::uint8_t> body(static_cast<std::size_t>(bodySize));
            std::fseek(in, long(position) + headerSize, SEEK_SET);
            if (std::fread(body.data(), 1, body.size(), in) != body.size()) break;
            bodies.push_back(std::move(body));
            decodedSizes.push_back(DecodedSize(bodies.back()));
            largest = std::max(largest, decodedSizes.back());
            decodedTotal += decodedSizes.back();
        }
        if (in) std::fclose(in);
        return !bodies.empty();
    }

    // Inflates every body into the buffer, which holds the largest.
    void InflateAll(std::vector<std::uint8_t>& out) const {
        for (const auto& body : bodies) {
            uLongf decoded = out.size();
            uncompress(out.data(), &decoded, body.data(), uLong(body.size()));
        }
    }

private:
    static std::size_t DecodedSize(const std::vector<std::uint8_t>& body) {
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return 0;
        std::vector<std::uint8_t> chunk(1 << 20);
        z.next_in = const_cast<Bytef*>(body.data());
        z.avail_in = uInt(body.size());
        int result = Z_OK;
        while (result == Z_OK) {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            result = inflate(&z, Z_NO_FLUSH);
        }
        const std::size_t size = z.total_out;
        inflateEnd(&z);
        return size;
    }
};

}  // namespace pqdif_bench
