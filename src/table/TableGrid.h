// The cells of a table document: rows of numbers, one or two columns of row names and the column
// names. Rows come in blocks: rows written one by one (a summary row per item), or a run of rows
// whose numbers are read from an item's series when asked for (every point of an item), so a
// table of millions of points holds no copy of them. Cells no builder writes read 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "stack/CopyOnWrite.h"
#include "stack/FloatArray.h"

// One column of a run of rows: value i is the series' value i times the scale, 0 beyond the
// series. The series is shared with the item it came from, which may change or go meanwhile.
struct TableSeries {
    FloatArray floats;
    CopyOnWrite<std::vector<double>> doubles;  // used instead of floats when set
    double scale = 1.0;

    static TableSeries OfFloats(const FloatArray& values, double scale);
    static TableSeries OfDoubles(const CopyOnWrite<std::vector<double>>& values, double scale);
    double At(std::size_t i) const {
        if (doubles) return i < doubles->size() ? (*doubles)[i] * scale : 0.0;
        return i < floats.size() ? double(floats[i]) * scale : 0.0;
    }
};

class TableGrid {
public:
    // The most rows a table holds: the grid that shows it counts its rows in an int, with three
    // rows of its own.
    static constexpr std::uint32_t kMaxRows = 0x7FFFFFFFu - 3;

    // Frees, then rows x columns cells of 0, nameColumns (0 to 2) columns of empty row names and,
    // when asked, empty column names.
    void Alloc(std::uint32_t rows, std::uint32_t columns, int nameColumns, bool columnNames);
    // Frees, then the columns and names as Alloc, without rows: AppendSeriesRows adds them.
    void AllocSeries(std::uint32_t columns, int nameColumns, bool columnNames);
    // Appends count rows whose first name is name and whose column c reads series[c] (0 for a
    // column without one). Rows past kMaxRows are not added.
    void AppendSeriesRows(std::uint32_t count, const std::string& name, std::vector<TableSeries> series);
    // No rows, columns or names.
    void Free();

    std::uint32_t RowCount() const { return rows_; }
    std::uint32_t ColumnCount() const { return columns_; }
    int NameColumns() const { return nameColumns_; }
    bool HasRowNames() const { return nameColumns_ > 0; }
    bool HasColumnNames() const { return hasColumnNames_; }

    // 0 outside the table and for an empty cell.
    double Value(std::uint32_t row, std::uint32_t column) const;
    // A cell left without a number: shown and exported as nothing.
    bool IsEmpty(std::uint32_t row, std::uint32_t column) const;
    // The cell's number; false (value untouched) for an empty cell and outside the table.
    bool Cell(std::uint32_t row, std::uint32_t column, double& value) const;
    // Rows written one by one only; nothing outside them.
    void SetValue(std::uint32_t row, std::uint32_t column, double value);
    void SetEmpty(std::uint32_t row, std::uint32_t column);

    // "" outside the table and for a name column it does not have.
    const std::string& RowName(std::uint32_t row, int nameColumn = 0) const;
    void SetRowName(std::uint32_t row, std::string name, int nameColumn = 0);
    const std::string& ColumnName(std::uint32_t column) const;
    void SetColumnName(std::uint32_t column, std::string name);

private:
    struct Block {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool dense = false;
        std::vector<double> values;         // dense: count x columns, row by row
        std::vector<std::uint8_t> empty;    // dense: per cell, once a cell was emptied
        std::vector<std::string> names[2];  // dense: per row
        std::vector<TableSeries> series;    // a run: per column
        std::string name;                   // a run: every row's first name
    };
    // The block holding the row, or null. Rows are mostly read in order: the last block found is
    // tried first.
    const Block* Find(std::uint32_t row) const;
    Block* Find(std::uint32_t row) { return const_cast<Block*>(std::as_const(*this).Find(row)); }

    std::vector<Block> blocks_;
    std::vector<std::string> columnNames_;
    std::uint32_t rows_ = 0;
    std::uint32_t columns_ = 0;
    int nameColumns_ = 0;
    bool hasColumnNames_ = false;
    mutable std::size_t lastBlock_ = 0;
};
