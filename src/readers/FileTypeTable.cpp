/*
 * Holds the fixed list of readable file types and answers lookups by group and subtype. The
 * constructor copies the static rows into groups. BuildFilter flattens them into the file dialog's
 * filter text and records, in the same order, the group and subtype of each filter line.
 * FindFilterIndex depends on that record, so BuildFilter has to run first; IsTextViewType reads
 * the groups directly.
 */
#include "readers/FileTypeTable.h"

#include <algorithm>

// The number of entries is fixed here; SetEntry fills existing places and does not add any.
FileTypeGroup::FileTypeGroup(std::uint32_t groupId, std::uint32_t entryCount)
    : groupId_(groupId), entries_(entryCount) {}

void FileTypeGroup::SetEntry(std::uint32_t index, std::string pattern, std::string description,
                             std::uint32_t subType, std::uint32_t viewAsText) {
    // An index past the end is ignored without notice, so the group must be created with its full
    // entry count.
    if (index >= entries_.size()) return;
    FileTypeEntry& e = entries_[index];
    e.pattern = std::move(pattern);
    e.description = std::move(description);
    e.subType = subType;
    e.viewAsText = viewAsText;
}

int FileTypeGroup::FindEntry(std::uint32_t subType) const {
    // The first entry with the subtype wins, so a subtype should occur once within a group.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].subType == subType) return static_cast<int>(i);
    return -1;
}

namespace {

struct EntryRow {
    const char* pattern;
    const char* description;
    std::uint32_t subType;
    std::uint32_t viewAsText;
};

struct GroupRow {
    std::uint32_t groupId;
    std::vector<EntryRow> entries;
};

// The dialog's filter order.
const std::vector<GroupRow>& TableRows() {
    // Built once, at the first call. The order of the rows sets the order of the groups and so the
    // filter positions: moving a row shifts the index of every type after it.
    static const std::vector<GroupRow> rows = {
        {kGroupAsciiText, {{"*.*", "ASCII Text", kSubTypeOnly, 1}}},
        {kGroupDranetz, {{"*.drz", "Dranetz 65x", kSubTypeOnly, 0}}},
        {kGroupEmtdc, {{"*.inf", "EMTDC/PSCAD v3 & v4", kSubTypeOnly, 0}}},
        {kGroupEmtp,
         {{"*.PL4", "EMTP / ATP PL4 Files", kSubPl4, 0}, {"*.SOS", "EMTP / ATP SOS Files", kSubSos, 0}}},
        {kGroupLightning, {{"*.NLT", "NAVO Lightning Transients", kSubTypeOnly, 0}}},
        {kGroupFluke,
         {{"*.f41", "FlukeView 41", kSubFluke41, 0}, {"*.cur", "Fluke Curve", kSubFlukeCurve, 0}}},
        {kGroupVeldro,
         {{"*.vdw", "Veldro Waveforms", kSubVeldroWave, 0},
          {"*.vds", "Veldro Spectra", kSubVeldroSpec, 0},
          {"*.vdz", "Veldro Impedance", kSubVeldroImpedance, 0},
          {"*.vdo", "Veldro Text Output", kSubVeldroText, 1}}},
        {kGroupComtrade, {{"*.cfg", "IEEE COMTRADE", kSubTypeOnly, 0}}},
        {kGroupPqdif, {{"*.pqd", "PQDIF", kSubTypeOnly, 0}}},
        {kGroupRuskCsv, {{"*.csv", "Marlo (RUSK CSV)", kSubTypeOnly, 0}}},
        {kGroupDADisp, {{"*.DAT", "Square D DADisp", kSubTypeOnly, 0}}},
        {kGroupCalvane, {{"*.CVO", "Calvane Output", kSubTypeOnly, 0}}},
        {kGroupOstrel, {{"*.OSO", "Ostrel Output", kSubTypeOnly, 0}}},
        {kGroupMacro, {{"*.KM", "KELM Macro for Calvane", kSubTypeOnly, 0}}},
        {kGroupVHarm, {{"*.out", "VHarm Output", kSubTypeOnly, 0}}},
    };
    return rows;
}

}  // namespace

FileTypeTable::FileTypeTable() {
    for (const GroupRow& g : TableRows()) {
        auto group = std::make_unique<FileTypeGroup>(g.groupId, static_cast<std::uint32_t>(g.entries.size()));
        for (std::size_t i = 0; i < g.entries.size(); ++i) {
            const EntryRow& e = g.entries[i];
            group->SetEntry(static_cast<std::uint32_t>(i), e.pattern, e.description, e.subType, e.viewAsText);
        }
        groups_.push_back(std::move(group));
    }
}

std::uint32_t FileTypeTable::BuildFilter(std::string& buffer) {
    std::uint32_t count = 0;
    for (const auto& g : groups_) count += g->EntryCount();
    // Cleared first, so a second call does not double the pairs and shift the positions.
    pairs_.clear();
    pairs_.reserve(count);
    std::string text;
    for (const auto& g : groups_) {
        for (std::uint32_t i = 0; i < g->EntryCount(); ++i) {
            const FileTypeEntry& e = g->Entry(i);
            text += e.description;
            // Each text ends in its own NUL, appended as a character because appending the literal
            // "\0" as a C string would add nothing.
            text += '\0';
            text += e.pattern;
            text += '\0';
            // One pair per filter line, pushed in the same pass as the text, so a pair's position
            // is its line's position.
            pairs_.push_back({g->GroupId(), e.subType});
        }
    }
    // The extra NUL makes an empty string after the last pattern, which marks the end of the list
    // for the dialog.
    text += '\0';
    filterCount_ = count;
    filterText_ = text;
    buffer = std::move(text);
    return count;
}

int FileTypeTable::FindGroup(std::uint32_t groupId) const {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->GroupId() == groupId) return static_cast<int>(i);
    return -1;
}

int FileTypeTable::FindFilterIndex(std::uint32_t groupId, std::uint32_t subType) const {
    // Counts from 0: the EMTP SOS entry comes after ASCII Text, Dranetz, EMTDC and PL4, so it
    // gives 4. Both parts are compared because many groups share kSubTypeOnly. Before BuildFilter
    // has run the result is -1.
    auto it = std::find(pairs_.begin(), pairs_.end(), FileTypePair{groupId, subType});
    return it == pairs_.end() ? -1 : static_cast<int>(it - pairs_.begin());
}

std::uint32_t FileTypeTable::IsTextViewType(std::uint32_t groupId, std::uint32_t subType) const {
    int g = FindGroup(groupId);
    // An unknown group or subtype counts as not viewable as text, which also keeps -1 from being
    // used as an index.
    if (g < 0) return 0;
    int e = groups_[g]->FindEntry(subType);
    return e < 0 ? 0 : groups_[g]->Entry(static_cast<std::uint32_t>(e)).viewAsText;
}
