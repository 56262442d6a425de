// The counts that head the statistics of a statistical EMTP run, in the unit 9 file the run
// writes and in the merged ".sos" file alike, with the sizes of the parts they imply. Both files
// are outside input: nothing is allocated or read by these counts before Valid() and the sizes
// have been checked against the file.
//
// The name table has T = K1 + K2 + K4 + K5 entries (1-based), filled by groups: K1 names into
// entries 1 to K1, K2 names into the next K2, then K4 + 1 - K3 names from entry K1 + K2 + K3 (with
// K3 = 0 the first of them replaces entry K1 + K2), then K5 names into the last K5 entries.
#pragma once

#include <cstdint>
#include <span>

struct StatisticCounts {
    // The 13 words after the title, in file order: F, K2, K3, K4, K5, four not used, N1, N9, NB, NS.
    static constexpr std::size_t kWordCount = 13;
    // An entry of the switch part per switch: from, to, three doubles, an integer.
    static constexpr std::uint64_t kSwitchRecordBytes = 36;

    std::int32_t shotWord = 0;  // its size is the number of shots
    std::int32_t k1 = 0;
    std::int32_t flag = 0;      // F: 1 when the node index list is K1 - 1 integers
    std::int32_t k2 = 0, k3 = 0, k4 = 0, k5 = 0;
    std::int32_t n1 = 0;        // Type 1 variables (node voltages)
    std::int32_t n9 = 0;        // Type 9 variables: the last N9 branch outputs
    std::int32_t nb = 0;        // branch outputs
    std::int32_t ns = 0;        // statistical switches

    void SetWords(std::span<const std::int32_t, kWordCount> words);

    // No negative count, K3 0 or 1 (and with 0 an entry K1 + K2 to replace), N9 within NB, a shot
    // word whose size can be taken.
    bool Valid() const;
    // Every count but the shot word equal: runs of one study.
    bool SameStudy(const StatisticCounts& other) const;

    std::uint32_t Shots() const;
    // T, the entries of the name table.
    std::uint64_t NameEntries() const;
    // The names the file holds, in the groups' order.
    std::uint64_t NamesInFile() const;
    // The name table's 0-based entry that the k-th name read goes to.
    std::uint64_t NameEntryOf(std::uint64_t k) const;
    // The integers of the node index list: N1, or K1 - 1 when F = 1.
    std::uint64_t NodeListLength() const;
    std::uint64_t ValuesPerShot() const;  // N1 + NB

    // Bytes of the parts after the header (too large to be in any file saturates): the name table
    // and the three index lists; the values of every shot; the switch records, the word after
    // them and every shot's switch data.
    std::uint64_t TableBytes() const;
    std::uint64_t ValueBytes() const;
    std::uint64_t SwitchBytes() const;
};
