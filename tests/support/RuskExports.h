// RUSK CSV export texts laid out as the monitor writes them: a recording line, a header line, a
// column line, then a block per channel (its channel line, its count line, the lines before the
// data and the data lines).
#pragma once

#include <string>
#include <vector>

namespace rusk_test {

// "RUSK <recording> <type>" and "HDR <a> <b>"; a trend has a line after each.
inline std::string Header(const std::string& type, const std::string& recording = "REC1",
                          const std::string& a = "SITEA", const std::string& b = "EVT01") {
    const bool trend = type == "TREND" || type == "trend";
    std::string text = "RUSK " + recording + " " + type + "\n";
    if (trend) text += "Trend Recording\n";
    text += "HDR " + a + " " + b + "\n";
    if (trend) text += "Interval 1 min\n";
    return text + "Columns\n";
}

// One block: "CHANNEL,<what>", the count line, `skipped` lines of filler, then the data lines.
inline std::string Block(const std::string& what, const std::string& count, int skipped,
                         const std::vector<std::string>& data) {
    std::string text = "CHANNEL," + what + "\n" + count + "\n";
    for (int i = 0; i < skipped; ++i) text += "h" + std::to_string(i + 1) + " filler\n";
    for (const std::string& line : data) text += line + "\n";
    return text;
}

// `n` waveform rows "t,v" from 0 every `step` seconds, v = first + k x slope.
inline std::vector<std::string> Rows(int n, double step, double first, double slope) {
    std::vector<std::string> rows;
    for (int k = 0; k < n; ++k) rows.push_back(std::to_string(k * step) + "," + std::to_string(first + k * slope));
    return rows;
}

// A WAVEFORM export of phase A and B voltages (four rows each) and the phase A current (two rows,
// at half the rate).
inline std::string WaveformExport() {
    return Header("WAVEFORM") + Block("Phase A Voltage", "Points,4", 9, Rows(4, 0.001, 1.0, 1.0)) +
           Block("Phase B Voltage", "Points,4", 9, Rows(4, 0.001, -1.0, -1.0)) +
           Block("Phase A Current", "Points,2", 9, {"0.000,0.5", "0.002,0.7"});
}

}  // namespace rusk_test
