// An item's summary: a few characteristic numbers (in each kind's subclass) and a small table of
// label and value texts that the graph's data block prints row by row. Every change of an item's
// data, units or bases replaces the summary whole, so readers keep no pointers into it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stack/Statistics.h"

struct SummaryCell {
    std::uint32_t row = 0;
    std::uint32_t layout1 = 0;  // set by the builder; nobody reads them
    std::uint32_t layout2 = 0;
    std::uint32_t isLabel = 0;  // 1 for the row's label cell, 0 for its value cell
    std::string text;           // at most kCellTextMax characters
};

class SummaryTable {
public:
    static constexpr std::size_t kCellTextMax = 79;  // the cells' 80-character texts

    // cellCount cells, all empty; the builder fills them.
    SummaryTable(std::uint32_t cellCount, std::uint32_t rowCount, std::uint32_t tableNumber);

    std::uint32_t CellCount() const { return std::uint32_t(cells.size()); }
    std::uint32_t RowCount() const { return rowCount; }

    // "label value" of a row: the last label cell and the last value cell of that row; a missing
    // one gives an empty text (a row beyond the table reads " ").
    std::string FormatRow(std::uint32_t row) const;

    std::vector<SummaryCell> cells;
    std::uint32_t rowCount = 0;
    std::uint32_t tableNumber = 0;  // 8, 9 or 10 by builder; nobody reads it
};

// printf into a cell, cut to the cell's 79 characters, and sets its numbers. An index beyond the
// table is ignored.
void SetSummaryCell(SummaryTable& table, std::uint32_t index, std::uint32_t row, std::uint32_t layout1,
                    std::uint32_t layout2, std::uint32_t isLabel, const char* format, ...)
    __attribute__((format(printf, 7, 8)));

class SummaryData {
public:
    virtual ~SummaryData() = default;
    const SummaryTable* GetTable() const { return table.get(); }

    std::unique_ptr<SummaryTable> table;
};

// The summaries of the statistical kinds: how many samples, then the statistics of their values.
template <class Count>
class SampleSummaryData : public SummaryData {
public:
    Count samples = 0;
    SampleStatistics statistics;
};
class ProbabilitySummaryData : public SampleSummaryData<std::uint32_t> {};
class HistogramSummaryData : public SampleSummaryData<std::uint32_t> {};
class StatisticSummaryData : public SampleSummaryData<double> {};

// Their table of nine rows: "Samples:" with the count as given, then Min, Max, Range, Mean, Std
// Dev, Var, Std Err and, under "Mode   :", the median, each " %lg".
std::unique_ptr<SummaryTable> SampleSummaryTable(const std::string& samplesText, const SampleStatistics& statistics);

// The waveform's summary, fields in their order.
class WaveSummaryData : public SummaryData {
public:
    double min = 0.0;
    double max = 0.0;
    double abs = 0.0;
    double avg = 0.0;  // mean of the absolute values
    double rms = 0.0;
    double cf = 0.0;  // crest factor, abs / rms
    double ff = 0.0;  // form factor, rms / avg
};
