// The file types the File Open dialog offers, in groups, and the filter list built from them. The
// order of the groups and their entries is the dialog's filter order, which the [General]
// FILTER/SUBTYPE pair in the INI file refers to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Group ids. 1009 and 1010 name no type.
enum : std::uint32_t {
    kGroupAsciiText = 1000,
    kGroupCalvane = 1001,
    kGroupVHarm = 1002,
    kGroupVeldro = 1003,
    kGroupEmtp = 1004,
    kGroupOstrel = 1005,
    kGroupComtrade = 1006,
    kGroupRuskCsv = 1007,
    kGroupFluke = 1008,
    kGroupDranetz = 1011,
    kGroupDADisp = 1012,
    kGroupMacro = 1013,
    kGroupLightning = 2011,
    kGroupPqdif = 2012,
    kGroupEmtdc = 2013,
    kGroupByExtension = 65535,  // CreateDataFile: choose by the file's extension
};

// Sub-type ids. 1 marks the only type of a group.
enum : std::uint32_t {
    kSubTypeOnly = 1,
    kSubVeldroWave = 2001,
    kSubVeldroSpec = 2002,
    kSubVeldroImpedance = 2003,
    kSubVeldroText = 2004,
    kSubPl4 = 2005,        // PL4, ATP layout code 103
    kSubSos = 2007,
    kSubFluke41 = 2008,
    kSubFluke2009 = 2009,  // no reader
    kSubFlukeCurve = 2010,
    kSubPl4Layout104 = 2015,  // PL4, ATP layout code 104; no Open-dialog entry
};

struct FileTypeEntry {
    std::string pattern;      // "*.PL4"
    std::string description;  // "EMTP / ATP PL4 Files"
    std::uint32_t subType = 0;
    std::uint32_t viewAsText = 0;  // 1: the Open dialog shows the file in the text viewer
};

class FileTypeGroup {
public:
    FileTypeGroup(std::uint32_t groupId, std::uint32_t entryCount);

    // Fills entry `index`; an index beyond the count is ignored.
    void SetEntry(std::uint32_t index, std::string pattern, std::string description, std::uint32_t subType,
                  std::uint32_t viewAsText);
    // The index of the entry with that sub-type, or -1.
    int FindEntry(std::uint32_t subType) const;

    std::uint32_t GroupId() const { return groupId_; }
    std::uint32_t EntryCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    const FileTypeEntry& Entry(std::uint32_t index) const { return entries_.at(index); }

private:
    std::uint32_t groupId_;
    std::vector<FileTypeEntry> entries_;
};

struct FileTypePair {
    std::uint32_t group = 0;
    std::uint32_t subType = 0;
    bool operator==(const FileTypePair&) const = default;
};

class FileTypeTable {
public:
    static constexpr std::uint32_t kGroupCount = 15;

    // The 15 groups with their 20 entries.
    FileTypeTable();

    // Builds the filter list: for every entry in table order its description, a NUL, its pattern
    // and a NUL, then one more NUL (the list form of the Open dialog), into buffer and into the
    // table; rebuilds the pair list. Returns the filter count.
    std::uint32_t BuildFilter(std::string& buffer);
    // Index of the group, or -1.
    int FindGroup(std::uint32_t groupId) const;
    // 0-based filter index of the pair in the pair list, or -1 (also before BuildFilter).
    int FindFilterIndex(std::uint32_t groupId, std::uint32_t subType) const;
    // The entry's view-as-text flag; 0 for an unknown group or sub-type.
    std::uint32_t IsTextViewType(std::uint32_t groupId, std::uint32_t subType) const;

    std::uint32_t GroupCount() const { return static_cast<std::uint32_t>(groups_.size()); }
    const FileTypeGroup& Group(std::uint32_t index) const { return *groups_.at(index); }
    // As the last BuildFilter left them.
    std::uint32_t FilterCount() const { return filterCount_; }
    const std::vector<FileTypePair>& Pairs() const { return pairs_; }
    const std::string& FilterText() const { return filterText_; }

private:
    std::vector<std::unique_ptr<FileTypeGroup>> groups_;
    std::uint32_t filterCount_ = 0;
    std::vector<FileTypePair> pairs_;
    std::string filterText_;
};
