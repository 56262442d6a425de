// Calvane output files built from their layout: the 328-byte header, the frequency table, the
// name lists, the source groups, then the bus and branch value blocks (16 bytes a complex value,
// group-major, then fourth-list entry, element and frequency).
#pragma once

#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace calvane_test {

using Value = std::complex<double>;

inline void PutU16(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = char(v & 0xFF);
    out[at + 1] = char(v >> 8);
}
inline void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline void AppendF64(std::string& out, double v) {
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}
// The text in a field of `width` bytes, NUL-padded; a text of the field's width has no NUL.
inline void AppendField(std::string& out, const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}

struct CalvaneFile {
    struct Group {
        std::string name;
        std::int16_t k = 0;  // units of extra bytes after the name
    };

    std::uint16_t scanFlag = 0;
    std::uint16_t busWidth = 8, branchWidth = 12, fourthWidth = 4, groupWidth = 8, groupUnit = 1;
    std::string titles[3] = {"Case 7 harmonics", "Feeder A", "Run of 3 May"};
    std::vector<double> frequencies = {60, 180, 300};
    std::vector<std::string> buses = {"BUS1", "BUS2"};
    std::vector<std::string> branches = {"BUS1.BUS2"};
    std::vector<std::string> fourth = {"D0"};
    std::vector<Group> groups = {{"BASE"}, {"G2"}};
    // The value of (group s, fourth-list entry d, element e, frequency f) of a bus or a branch.
    std::function<Value(int s, int d, int e, int f, bool bus)> value = [](int s, int d, int e, int f, bool bus) {
        return Expected(s, d, e, f, bus);
    };
    // Written in place of the real ones when set.
    std::int64_t busBlock = -1, branchBlock = -1;
    int fourthCountWritten = -1;  // the value blocks are still laid out for max(entries, 1)

    // Distinct for every (group, entry, element, frequency): a bus's value is real, a branch's
    // imaginary.
    static Value Expected(int s, int d, int e, int f, bool bus) {
        const double m = 1000.0 * s + 100.0 * d + 10.0 * e + f + 1.0;
        return bus ? Value(m, 0.0) : Value(0.0, m);
    }

    std::size_t FourthAddressed() const { return fourth.empty() ? 1 : fourth.size(); }

    std::string Bytes() const {
        std::string out(328, '\0');
        PutU16(out, 30, scanFlag);
        PutU16(out, 40, busWidth);
        PutU16(out, 42, branchWidth);
        PutU16(out, 44, fourthWidth);
        PutU16(out, 46, groupWidth);
        PutU16(out, 48, groupUnit);
        for (int t = 0; t < 3; ++t) {
            std::string line = titles[t].substr(0, 80);
            std::memcpy(&out[78 + 80 * t], line.data(), line.size());
        }
        PutU16(out, 318, std::uint16_t(frequencies.size()));
        PutU16(out, 320, std::uint16_t(buses.size()));
        PutU16(out, 322, std::uint16_t(branches.size()));
        PutU16(out, 324, std::uint16_t(fourthCountWritten >= 0 ? fourthCountWritten : int(fourth.size())));
        PutU16(out, 326, std::uint16_t(groups.size()));
        for (double f : frequencies) AppendF64(out, f);
        for (const std::string& b : buses) AppendField(out, b, busWidth);
        for (const std::string& r : branches) AppendField(out, r, branchWidth);
        for (const std::string& d : fourth) AppendField(out, d, fourthWidth);
        for (const Group& g : groups) {
            out += char(std::uint16_t(g.k) & 0xFF);
            out += char(std::uint16_t(g.k) >> 8);
            AppendField(out, g.name, groupWidth);
            if (g.k > 0) out.append(std::size_t(g.k) * groupUnit, '\x55');
        }
        const auto block = [&](std::size_t elements, bool bus) {
            std::string b;
            for (std::size_t s = 0; s < groups.size(); ++s)
                for (std::size_t d = 0; d < FourthAddressed(); ++d)
                    for (std::size_t e = 0; e < elements; ++e)
                        for (std::size_t f = 0; f < frequencies.size(); ++f) {
                            const Value v = value(int(s), int(d), int(e), int(f), bus);
                            AppendF64(b, v.real());
                            AppendF64(b, v.imag());
                        }
            return b;
        };
        const std::string busValues = block(buses.size(), true);
        const std::string branchValues = block(branches.size(), false);
        PutU32(out, 70, std::uint32_t(busBlock >= 0 ? busBlock : std::int64_t(out.size())));
        PutU32(out, 74, std::uint32_t(branchBlock >= 0 ? branchBlock : std::int64_t(out.size() + busValues.size())));
        return out + busValues + branchValues;
    }
};

}  // namespace calvane_test
