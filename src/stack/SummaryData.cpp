/*
 * Fills and reads the label and value table of a summary. Writers address a cell by its index,
 * while FormatRow searches by the row number stored in the cell, so the order of cells does not
 * affect what a row prints. SampleSummaryTable shows the usual layout: first the labels, then the
 * values in the same row order.
 */
#include "stack/SummaryData.h"

#include <cstdarg>
#include <cstdio>

SummaryTable::SummaryTable(std::uint32_t cellCount, std::uint32_t rows, std::uint32_t number)
    : cells(cellCount), rowCount(rows), tableNumber(number) {}

std::string SummaryTable::FormatRow(std::uint32_t row) const {
    const std::string* label = nullptr;
    const std::string* value = nullptr;
    for (const SummaryCell& cell : cells) {
        if (cell.row != row) continue;
        (cell.isLabel ? label : value) = &cell.text;
    }
    // The separator comes on top of any blank in the value text: "Min    :" with " 5" reads "Min
    // :  5".
    std::string out = label ? *label : std::string();
    out += ' ';
    if (value) out += *value;
    return out;
}

void SetSummaryCell(SummaryTable& table, std::uint32_t index, std::uint32_t row, std::uint32_t layout1,
                    std::uint32_t layout2, std::uint32_t isLabel, const char* format, ...) {
    if (index >= table.cells.size()) return;
    char text[SummaryTable::kCellTextMax + 1];
    va_list args;
    va_start(args, format);
    // The return value is the length before cutting, so it serves only as an error test; the text
    // itself ends at the terminator.
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SummaryCell& cell = table.cells[index];
    cell.row = row;
    cell.layout1 = layout1;
    cell.layout2 = layout2;
    cell.isLabel = isLabel;
    cell.text = n < 0 ? std::string() : std::string(text);
}

std::unique_ptr<SummaryTable> SampleSummaryTable(const std::string& samplesText, const SampleStatistics& s) {
    static constexpr const char* labels[9] = {"Samples:", "Min    :", "Max    :", "Range  :", "Mean   :",
                                              "Std Dev:", "Var    :", "Std Err:", "Mode   :"};
    // The order must follow the labels from "Min" on, since row r shows values[r - 1].
    const double values[8] = {s.minimum,   s.maximum,  s.range,         s.mean,
                              s.deviation, s.variance, s.standardError, s.median};
    auto table = std::make_unique<SummaryTable>(18, 9, 9);
    for (std::uint32_t r = 0; r < 9; ++r) SetSummaryCell(*table, r, r, 4, 4, 1, "%s", labels[r]);
    // Labels fill cells 0 to 8 and values cells 9 to 17, so the mean in row 4 is in cell 13.
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    SetSummaryCell(*table, 9, 0, 4, 6, 0, "%s", samplesText.c_str());
    for (std::uint32_t r = 1; r < 9; ++r) SetSummaryCell(*table, 9 + r, r, 4, 6, 0, " %lg", values[r - 1]);
    return table;
}
