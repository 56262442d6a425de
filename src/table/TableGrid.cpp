/*
 * Keeps the table as a list of blocks: dense ones own their cells, runs work out a cell from a
 * series at each read. Alloc and AllocSeries first drop the old content, then AppendSeriesRows
 * adds runs at the end, so blocks stay sorted by first row without gaps, which the search in Find
 * depends on. Readers and writers go through Find and then turn the row into an index inside its
 * block; writers pass over runs. Find notes its last hit in a mutable member, so even const reads
 * change state and must not run at the same time on two threads.
 */
#include "table/TableGrid.h"

#include <algorithm>
#include <utility>

namespace {
// RowName and ColumnName return references, so their "no name" answer needs a string that outlives
// the call.
const std::string kNoName;
}

TableSeries TableSeries::OfFloats(const FloatArray& values, double scale) {
    TableSeries s;
    s.floats = values;
    s.scale = scale;
    return s;
}

TableSeries TableSeries::OfDoubles(const CopyOnWrite<std::vector<double>>& values, double scale) {
    TableSeries s;
    s.doubles = values;
    s.scale = scale;
    return s;
}

void TableGrid::Alloc(std::uint32_t rows, std::uint32_t columns, int nameColumns, bool columnNames) {
    AllocSeries(columns, nameColumns, columnNames);
    rows = std::min(rows, kMaxRows);
    // A table without rows keeps the columns and names set above but gets no block.
    if (rows == 0) return;
    Block block;
    block.count = rows;
    block.dense = true;
    // Widened before multiplying: 70,000 rows of 70,000 columns are 4.9e9 cells, more than 32 bits
    // hold.
    block.values.assign(std::size_t(rows) * columns, 0.0);
    for (int n = 0; n < nameColumns_; ++n) block.names[n].assign(rows, std::string());
    blocks_.push_back(std::move(block));
    rows_ = rows;
}

void TableGrid::AllocSeries(std::uint32_t columns, int nameColumns, bool columnNames) {
    // Must come first, since it clears the very members set below.
    Free();
    columns_ = columns;
    nameColumns_ = std::clamp(nameColumns, 0, 2);
    hasColumnNames_ = columnNames;
    if (columnNames) columnNames_.assign(columns, std::string());
}

void TableGrid::AppendSeriesRows(std::uint32_t count, const std::string& name, std::vector<TableSeries> series) {
    // rows_ never passes kMaxRows, so the subtraction cannot wrap. With room for 10 rows, a count
    // of 25 adds 10.
    count = std::min(count, kMaxRows - rows_);
    if (count == 0) return;
    Block block;
    block.first = rows_;
    block.count = count;
    block.series = std::move(series);
    // Extra series are dropped and lacking ones become default series, so readers can index by
    // column without a check.
    block.series.resize(columns_);
    block.name = name;
    blocks_.push_back(std::move(block));
    rows_ += count;
}

void TableGrid::Free() {
    blocks_.clear();
    columnNames_.clear();
    rows_ = columns_ = 0;
    nameColumns_ = 0;
    hasColumnNames_ = false;
    lastBlock_ = 0;
}

const TableGrid::Block* TableGrid::Find(std::uint32_t row) const {
    if (row >= rows_) return nullptr;
    if (lastBlock_ < blocks_.size()) {
        const Block& b = blocks_[lastBlock_];
        if (row >= b.first && row - b.first < b.count) return &b;
        // The next block, for rows read in order.
        if (lastBlock_ + 1 < blocks_.size()) {
            const Block& n = blocks_[lastBlock_ + 1];
            if (row >= n.first && row - n.first < n.count) return &blocks_[++lastBlock_];
        }
    }
    // Finds the first block that starts after the row; the one before it holds the row. With
    // blocks starting at 0, 4 and 9, row 5 stops at 9 and steps back to 4.
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                               [](std::uint32_t r, const Block& b) { return r < b.first; });
    if (it == blocks_.begin()) return nullptr;
    --it;
    lastBlock_ = std::size_t(it - blocks_.begin());
    return &*it;
}

double TableGrid::Value(std::uint32_t row, std::uint32_t column) const {
    const Block* b = column < columns_ ? Find(row) : nullptr;
    if (!b) return 0.0;
    const std::size_t i = row - b->first;
    if (!b->dense) return b->series[column].At(i);
    const std::size_t cell = i * columns_ + column;
    // The flags exist only after a first SetEmpty; without them no cell is empty.
    if (!b->empty.empty() && b->empty[cell]) return 0.0;
    return b->values[cell];
}

bool TableGrid::Cell(std::uint32_t row, std::uint32_t column, double& value) const {
    const Block* b = column < columns_ ? Find(row) : nullptr;
    if (!b) return false;
    const std::size_t i = row - b->first;
    if (!b->dense) {
        // A run has no empty cells: a point beyond its series still counts as a number, 0.
        value = b->series[column].At(i);
        return true;
    }
    const std::size_t cell = i * columns_ + column;
    if (!b->empty.empty() && b->empty[cell]) return false;
    value = b->values[cell];
    return true;
}

bool TableGrid::IsEmpty(std::uint32_t row, std::uint32_t column) const {
    const Block* b = column < columns_ ? Find(row) : nullptr;
    if (!b || !b->dense || b->empty.empty()) return false;
    return b->empty[(row - b->first) * std::size_t(columns_) + column] != 0;
}

void TableGrid::SetValue(std::uint32_t row, std::uint32_t column, double value) {
    Block* b = column < columns_ ? Find(row) : nullptr;
    if (!b || !b->dense) return;
    const std::size_t cell = (row - b->first) * std::size_t(columns_) + column;
    b->values[cell] = value;
    if (!b->empty.empty()) b->empty[cell] = 0;
}

void TableGrid::SetEmpty(std::uint32_t row, std::uint32_t column) {
    Block* b = column < columns_ ? Find(row) : nullptr;
    if (!b || !b->dense) return;
    // Sized like values, so one cell index serves both.
    if (b->empty.empty()) b->empty.assign(b->values.size(), 0);
    const std::size_t cell = (row - b->first) * std::size_t(columns_) + column;
    b->empty[cell] = 1;
    b->values[cell] = 0.0;
}

const std::string& TableGrid::RowName(std::uint32_t row, int nameColumn) const {
    if (nameColumn < 0 || nameColumn >= nameColumns_) return kNoName;
    const Block* b = Find(row);
    if (!b) return kNoName;
    if (!b->dense) return nameColumn == 0 ? b->name : kNoName;
    return b->names[nameColumn][row - b->first];
}

void TableGrid::SetRowName(std::uint32_t row, std::string name, int nameColumn) {
    if (nameColumn < 0 || nameColumn >= nameColumns_) return;
    Block* b = Find(row);
    if (b && b->dense) b->names[nameColumn][row - b->first] = std::move(name);
}

const std::string& TableGrid::ColumnName(std::uint32_t column) const {
    // The vector stays empty when no column names were asked for, so this check covers that case
    // too.
    return column < columnNames_.size() ? columnNames_[column] : kNoName;
}

void TableGrid::SetColumnName(std::uint32_t column, std::string name) {
    if (column < columnNames_.size()) columnNames_[column] = std::move(name);
}
