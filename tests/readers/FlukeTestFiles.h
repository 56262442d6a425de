// FlukeView 41 and Fluke curve files built from their layouts, little-endian, every byte the
// layouts leave open 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fluke_test {

// Writes at a fixed offset and grows the string with zeros if the write ends past it. Inside a
// string already at full size the length stays as it is, so fields can be put in any order.
inline void Put(std::string& bytes, std::size_t at, const void* value, std::size_t n) {
    if (bytes.size() < at + n) bytes.resize(at + n, '\0');
    std::memcpy(bytes.data() + at, value, n);
}
// T sets the number of bytes written, so callers name it: a plain 22 would take four bytes as an
// int, but two as std::uint16_t.
template <class T>
void PutValue(std::string& bytes, std::size_t at, T value) {
    Put(bytes, at, &value, sizeof value);  // the machine is little-endian, as the files
}
inline void PutText(std::string& bytes, std::size_t at, const std::string& text) { Put(bytes, at, text.data(), text.size()); }

// ---- FlukeView 41

inline std::string Fluke41Header() {
    std::string h(22, '\0');
    // The first word holds the header's own size, 22.
    PutValue<std::uint16_t>(h, 0, 22);
    PutText(h, 2, "FLUKE41");
    return h;
}

// A record's head: u16 1 and the type.
inline std::string Fluke41Head(std::int16_t type, std::uint16_t first = 1) {
    // Passing another value for the first word gives a record whose head differs from the usual 1.
    std::string h(8, '\0');
    PutValue<std::uint16_t>(h, 0, first);
    PutValue<std::int16_t>(h, 6, type);
    return h;
}

// A trailer of empty texts, its first text replaced by the one given.
inline std::string Fluke41Trailer(std::size_t bytes, const std::string& firstText = {}) {
    // The text is inserted after its length word, not laid over the zeros, so the trailer grows
    // with it: 84 bytes and a text of 3 give 87. The size must be at least 2, or the subtraction
    // wraps.
    std::string t(2, '\0');
    PutValue<std::uint16_t>(t, 0, std::uint16_t(firstText.size()));
    return t + firstText + std::string(bytes - 2, '\0');
}

struct Fluke41Texts {
    std::string text1 = "VOLTS";
    std::string text2 = "AMPS";
    // Setting one makes the stored length disagree with the text that is there.
    std::optional<std::uint16_t> length1, length2;  // as stored; the texts' sizes by default
    std::int16_t shown = 1;
    std::string trailerText;
};

// Each text has a length word and 8 bytes. A longer text is cut but its full length is still
// stored: 10 characters give a length of 10 and 8 bytes of text.
inline void PutTexts(std::string& body, const Fluke41Texts& t) {
    PutValue<std::uint16_t>(body, 0, t.length1.value_or(std::uint16_t(t.text1.size())));
    PutText(body, 2, t.text1.substr(0, 8));
    PutValue<std::uint16_t>(body, 10, t.length2.value_or(std::uint16_t(t.text2.size())));
    PutText(body, 12, t.text2.substr(0, 8));
}

struct Fluke41Stored : Fluke41Texts {
    std::int16_t rate = 1;
    float voltScale = 0.5f;
    float ampScale = 0.25f;
    // Runs from -512 to 511 over the 1024 samples, while the other channel runs from 0 to 2046, so
    // swapped channels are noticed.
    std::function<std::int16_t(int)> volts = [](int i) { return std::int16_t(i - 512); };
    std::function<std::int16_t(int)> amps = [](int i) { return std::int16_t(2 * i); };
};

inline std::string Fluke41StoredRecord(const Fluke41Stored& s) {
    // Offsets count from the end of the 8-byte head. The body is created at full size, so the
    // fields below never change its length.
    std::string body(4160, '\0');
    PutTexts(body, s);
    PutValue<std::int16_t>(body, 20, s.shown);
    // The first array fills bytes 22 to 2069 and the second 2072 to 4119, with two unused bytes
    // between them.
    for (int i = 0; i < 1024; ++i) {
        PutValue<std::int16_t>(body, 22 + 2 * i, s.volts(i));
        PutValue<std::int16_t>(body, 2072 + 2 * i, s.amps(i));
    }
    PutValue<std::int16_t>(body, 4122, s.rate);
    PutValue<float>(body, 4126, s.voltScale);
    PutValue<float>(body, 4132, s.ampScale);
    return Fluke41Head(2) + body + Fluke41Trailer(84, s.trailerText);
}

struct Fluke41Calculated : Fluke41Texts {
    float fundamental = 60.0f;
    // Value i of each of the six 32-value arrays and of the three 128-value waveforms.
    std::function<float(int)> wave = [](int i) { return float(i); };
    // Odd entries are negative (0, -1, 2, -3), so the sign matters in the values read back.
    std::function<float(int)> magnitude = [](int i) { return float(i % 2 ? -i : i); };
    std::function<float(int)> phase = [](int i) { return float(10 * i); };
};

inline std::string Fluke41CalculatedRecord(const Fluke41Calculated& c) {
    std::string body(2648, '\0');
    PutTexts(body, c);
    // At 22 here, but at 20 in the stored record.
    PutValue<std::int16_t>(body, 22, c.shown);
    // Each waveform takes 512 bytes and is followed by 4 left at zero, hence the step of 516.
    // Adding 1000 per waveform tells them apart: value 5 is 5, 1005 and 2005 by default.
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 128; ++i) PutValue<float>(body, 24 + 516 * w + 4 * i, c.wave(i) + 1000.0f * w);
    for (int i = 0; i < 32; ++i) {
        // Multiples of the fundamental starting at zero: 0, 60, 120 and so on by default.
        PutValue<float>(body, 1572 + 4 * i, c.fundamental * float(i));
        // The 32-value arrays lie 132 bytes apart, 128 of data and 4 unused. Those at 1704, 1968
        // and 2232 get the same magnitudes, the two between them the phases.
        for (std::size_t at : {1704u, 1968u, 2232u}) PutValue<float>(body, at + 4 * i, c.magnitude(i));
        for (std::size_t at : {1836u, 2100u}) PutValue<float>(body, at + 4 * i, c.phase(i));
    }
    return Fluke41Head(3) + body + Fluke41Trailer(254, c.trailerText);
}

// ---- Fluke curves

struct CurveBlock {
    std::uint32_t factor = 1;
    // When false, the block gets no samples and its samples offset stays 0.
    bool data = true;
    double scale = 0.01;
    double offset = 0.0;
    std::vector<std::int16_t> samples;
    std::optional<std::uint32_t> samplesAt;  // where the block says its samples are
};

// An axis block has no samples: its factor field carries the number of points and its scale the
// interval between them.
inline CurveBlock AxisBlock(std::uint32_t count, double interval) {
    CurveBlock b;
    b.factor = count;
    b.data = false;
    b.scale = interval;
    return b;
}
inline CurveBlock DataBlock(std::vector<std::int16_t> samples, double scale = 0.01, double offset = 0.0) {
    CurveBlock b;
    b.samples = std::move(samples);
    b.scale = scale;
    b.offset = offset;
    return b;
}

struct CurveFixture {
    std::string name = "CURVE1";  // up to 12 bytes
    std::uint16_t number = 1;
    std::string time = "123456";
    std::string date = "990102";
    std::uint32_t first = 1;     // u32 at 0 of the record header
    std::uint16_t at30 = 1;
    std::uint16_t at32 = 0;
    // Only the offset is left out; the list and its blocks are still written.
    bool noBlockList = false;    // the header's block-list offset 0
    std::vector<CurveBlock> blocks = {AxisBlock(5, 0.001), DataBlock({100, 200, 300, 400, 500}, 0.01, 0.5)};
};

// Header, directory, then each curve's record header, block list, blocks and samples.
inline std::string CurveFile(const std::vector<CurveFixture>& curves) {
    std::string f(44, '\0');
    PutText(f, 0, "CUR_");
    PutValue<std::uint32_t>(f, 20, 44);
    PutValue<std::uint16_t>(f, 44, std::uint16_t(curves.size()));
    // Room for all 18-byte entries is made first, because the records are appended behind them and
    // their offsets filled in later.
    f.resize(46 + 18 * curves.size(), '\0');
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const CurveFixture& s = curves[c];
        const std::size_t entry = 46 + 18 * c;
        PutText(f, entry, s.name.substr(0, 12));
        PutValue<std::uint16_t>(f, entry + 12, s.number);
        const std::size_t record = f.size();
        PutValue<std::uint32_t>(f, entry + 14, std::uint32_t(record));
        f.resize(record + 50, '\0');
        PutValue<std::uint32_t>(f, record, s.first);
        PutText(f, record + 8, s.time);
        PutText(f, record + 16, s.date);
        PutValue<std::uint16_t>(f, record + 30, s.at30);
        PutValue<std::uint16_t>(f, record + 32, s.at32);
        const std::size_t list = f.size();
        if (!s.noBlockList) PutValue<std::uint32_t>(f, record + 42, std::uint32_t(list));
        PutValue<std::uint16_t>(f, list, std::uint16_t(s.blocks.size()));
        f.resize(list + 2 + 4 * s.blocks.size(), '\0');
        std::vector<std::size_t> blockAt;
        for (std::size_t b = 0; b < s.blocks.size(); ++b) {
            blockAt.push_back(f.size());
            PutValue<std::uint32_t>(f, list + 2 + 4 * b, std::uint32_t(blockAt.back()));
            f.resize(blockAt.back() + 52, '\0');
            PutValue<std::uint32_t>(f, blockAt.back(), s.blocks[b].factor);
            PutValue<double>(f, blockAt.back() + 24, s.blocks[b].scale);
            PutValue<double>(f, blockAt.back() + 32, s.blocks[b].offset);
        }
        // A second pass, so that all blocks of a curve lie together before its first samples.
        for (std::size_t b = 0; b < s.blocks.size(); ++b) {
            if (!s.blocks[b].data) continue;
            const std::size_t samples = f.size();
            // The offset leads to the 8 zero bytes before the samples, not to the first sample. An
            // override changes only this field; the samples stay where they are.
            PutValue<std::uint32_t>(f, blockAt[b] + 4, s.blocks[b].samplesAt.value_or(std::uint32_t(samples)));
            f.resize(samples + 8, '\0');
            for (std::int16_t v : s.blocks[b].samples) PutValue<std::int16_t>(f, f.size(), v);
        }
    }
    return f;
}

}  // namespace fluke_test
