// The statistics table, 2205 "Magnitude vs Switch Operation": for each statistics variable a row
// with its three highest values, then a row per switch with its closing times in those three
// shots. Its two name columns hold the node names and the switch names; it has three value
// columns and fixed headers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table/CTableDoc.h"
#include "table/TableGrid.h"

class CTableStatDoc : public CTableDoc {
public:
    static constexpr std::uint32_t kValueColumns = 3;
    static constexpr std::size_t kSwitchNameChars = 255;

    CTableStatDoc();
    ~CTableStatDoc() override;

    // 2205; 0 for any other type.
    int BuildTable() override;
    // Both header rows, then each row: node name, switch name and the three numbers "%G" (an
    // empty cell as nothing), each line ending in CR LF.
    int ExportText(const std::string& path, std::string_view separator) override;
    void FreeTable() override;
    void ClearTable() override;

    // FreeTable, then rows of three cells of 0 and empty node and switch names.
    void AllocTable(std::uint32_t rows);
    // The sum over the items of their switch count + 1.
    std::uint64_t CountRows() const;
    // Header row 0 or 1, column 0 to 4: "Node Name", "", "Highest", "Second Highest", "Third
    // Highest" over "", "Switch", "Time Closed 1", "Time Closed 2", "Time Closed 3".
    static std::string GetHeaderText(int row, int column);

    const TableGrid& Grid() const { return grid_; }

private:
    TableGrid grid_;
};
