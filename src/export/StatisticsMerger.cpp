#include "export/StatisticsMerger.h"

#include <fcntl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "common/KelmHelpers.h"
#include "common/RawFile.h"
#include "common/RecordFile.h"
#include "common/StatisticCounts.h"
#include "platform/FileNames.h"
#include "platform/ReplacementFile.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "res/StringIds.h"

namespace {

constexpr std::size_t kUnit9TitleBytes = 16;
constexpr std::size_t kSosTitleBytes = 18;
constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kNameChars = 6;
// Values are copied in blocks of this many bytes.
constexpr std::size_t kCopyBlock = 1 << 20;
constexpr const char* kMissingUnit3Caption = "Missing the Unit 3 File";

void ReadError(const std::string& path) {
    MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE,
                      FileTitle(path).c_str());
}

// A run's file name with its third character replaced; nothing for a name too short to have one.
std::optional<std::string> UnitName(const std::string& name, char unit) {
    if (name.size() < 3) return std::nullopt;
    std::string out = name;
    out[2] = unit;
    return out;
}

// The file opened for the record layer in the framing its first byte gives; null when it cannot
// be opened or is empty.
std::unique_ptr<RecordFile> OpenRecords(const std::string& path) {
    std::unique_ptr<RawFile> raw = RawFile::OpenForRead(path);
    unsigned char first = 0;
    if (!raw || raw->Read(&first, 1) != 1) return nullptr;
    const bool segmented = first == 'K';
    if (!segmented && raw->Seek(0, SEEK_SET) != 0) return nullptr;
    auto file = std::make_unique<RecordFile>(segmented ? RecordFile::kSegmented : RecordFile::kLengthFramed);
    file->BeginRecordIo(std::move(raw));
    return file;
}

// Whether the data still to come can hold parts of these sizes (the framing only adds to a file's
// size, so a file that cannot is short). They are the rest of the current record and what follows
// it.
bool Holds(RecordFile& file, std::uint64_t part, std::uint64_t more = 0) {
    const std::int64_t here = file.TellRecordFile(), size = file.FileSize();
    if (here < 0 || size < here) return false;
    const std::uint64_t left = std::uint64_t(size - here) + file.PendingRecordBytes();
    return part <= left && more <= left - part;
}

// The next n data bytes, which the caller has found the file can hold.
bool ReadPart(RecordFile& in, std::string& into, std::uint64_t n) {
    into.resize(std::size_t(n));
    return in.ReadRecordBytes(into.data(), into.size()) == 1;
}

// What the runs of one merge share as it goes.
struct Merge {
    explicit Merge(RawFile& output) : out(output) {}
    // Whether a write to the output went well; a failure is remembered, so that it is not taken
    // for a fault of the input.
    bool Wrote(int rawResult) {
        if (rawResult != 0) writeFailed = true;
        return rawResult == 0;
    }

    RawFile& out;
    bool writeFailed = false;
    std::string switchPart;  // the switch records of the first run, then every run's shots
    StatisticCounts first;
    std::string firstPath;
    std::uint64_t shots = 0;
    std::vector<char> block;
};

// The next n data bytes, copied to the output when asked.
bool Copy(RecordFile& in, std::uint64_t n, Merge& m, bool write) {
    m.block.resize(std::size_t(std::min<std::uint64_t>(n, kCopyBlock)));
    for (std::uint64_t done = 0; done < n;) {
        const std::size_t take = std::size_t(std::min<std::uint64_t>(n - done, m.block.size()));
        if (in.ReadRecordBytes(m.block.data(), take) != 1) return false;
        std::size_t put = 0;
        if (write && !m.Wrote(RawWrite(m.out, m.block.data(), take, &put))) return false;
        done += take;
    }
    return true;
}

// The unit 9 part of a run after its counts: the first run's names and index lists go to the
// output, every run's shots. False on a short read or a failed write.
bool CopyUnit9Tables(RecordFile& in, const StatisticCounts& c, Merge& m, bool firstRun) {
    std::string names;
    if (!ReadPart(in, names, c.NamesInFile() * kNameBytes)) return false;
    std::vector<std::int32_t> nodes(std::size_t(c.NodeListLength()));
    if (!in.ReadRecordInts(nodes.data(), nodes.size())) return false;
    if (firstRun) {
        // Each name as its first 6 characters and NULs.
        std::string table;
        for (std::size_t at = 0; at < names.size(); at += kNameBytes) {
            std::string_view name(names.data() + at, kNameChars);
            name = name.substr(0, name.find('\0'));
            table.append(name).append(kNameBytes - name.size(), '\0');
        }
        std::size_t put = 0;
        if (!m.Wrote(RawWrite(m.out, table.data(), table.size(), &put))) return false;
        // With F = 1 the list is implicit: entries 2 to K1.
        if (c.flag == 1)
            for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = std::int32_t(i + 2);
        if (!m.Wrote(WriteRecordInts(m.out, nodes))) return false;
    }
    return Copy(in, 8 * std::uint64_t(c.nb), m, firstRun) && Copy(in, c.ValueBytes(), m, true);
}

enum class Unit9 { Merged, Unreadable, OtherStudy };

Unit9 MergeUnit9(const std::string& path, bool firstRun, StatisticCounts& c, Merge& m) {
    std::unique_ptr<RecordFile> in = OpenRecords(path);
    if (!in) return Unit9::Unreadable;
    std::int32_t words[StatisticCounts::kWordCount] = {};
    double unused = 0.0;
    std::string title;
    if (!in->ReadRecordInt(c.k1) || !in->ReadRecordInt(c.shotWord) || !in->ReadRecordDouble(unused) ||
        in->ReadRecordString(title, kUnit9TitleBytes) != 1 || !in->ReadRecordInts(words, std::size(words)))
        return Unit9::Unreadable;
    c.SetWords(words);
    if (!c.Valid() || !Holds(*in, c.TableBytes(), c.ValueBytes())) return Unit9::Unreadable;
    if (!firstRun && !c.SameStudy(m.first)) return Unit9::OtherStudy;
    if (firstRun) {
        m.first = c;
        m.firstPath = path;
        // The shot total is written once every run is in.
        if (!m.Wrote(WriteRecordInt(m.out, 0)) || !m.Wrote(WriteRecordInt(m.out, c.k1)) ||
            !m.Wrote(WriteRecordString(m.out, title, kSosTitleBytes)) || !m.Wrote(WriteRecordInts(m.out, words)))
            return Unit9::Unreadable;
    }
    return CopyUnit9Tables(*in, c, m, firstRun) && in->EndRecordIo() == 0 ? Unit9::Merged : Unit9::Unreadable;
}

bool MergeUnit3(const std::string& path, bool firstRun, const StatisticCounts& c, Merge& m) {
    std::unique_ptr<RecordFile> in = OpenRecords(path);
    if (!in || !Holds(*in, c.SwitchBytes())) return false;
    const std::uint64_t records = StatisticCounts::kSwitchRecordBytes * std::uint64_t(c.ns) + 4;
    std::string part;
    if (!ReadPart(*in, part, c.SwitchBytes())) return false;
    m.switchPart.append(part, firstRun ? 0 : std::size_t(records), std::string::npos);
    return in->EndRecordIo() == 0;
}

// One run: its unit 9 file (the name with '9' third) and its unit 3 file beside it.
bool MergeRun(const std::string& dir, const std::string& file, bool firstRun, Merge& m) {
    const std::optional<std::string> unit9 = UnitName(file, '9'), unit3 = UnitName(file, '3');
    if (!unit9 || !unit3) {
        ReadError(dir + file);
        return false;
    }
    // Beside one another: by the exact name first, else without regard to case.
    std::string path9 = FindSibling(dir + *unit9);
    if (path9.empty()) path9 = dir + *unit9;
    StatisticCounts c;
    switch (MergeUnit9(path9, firstRun, c, m)) {
    case Unit9::Merged: break;
    case Unit9::Unreadable:
        if (!m.writeFailed) ReadError(path9);
        return false;
    case Unit9::OtherStudy:
        MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_SOS_OTHER_STUDY,
                          FileTitle(path9).c_str(), FileTitle(m.firstPath).c_str());
        return false;
    }
    const std::string path3 = FindSibling(dir + *unit3);
    if (path3.empty()) {
        GetUi().MessageBox(nullptr, kMissingUnit3Caption, dir + *unit3, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!MergeUnit3(path3, firstRun, c, m)) {
        ReadError(path3);
        return false;
    }
    m.shots += c.Shots();
    return true;
}

}  // namespace

int LoadFilterString(int stringId, std::string& filter) {
    filter = LoadString(stringId);
    if (filter.empty()) return 0;
    std::replace(filter.begin(), filter.end(), filter.back(), '|');
    return int(filter.size());
}

int SelectStatisticsFiles(CWnd* owner, const std::string& initialDir, std::string& dirOut,
                          std::vector<std::string>& filesOut) {
    dirOut.clear();
    filesOut.clear();
    FileDialogRequest request;
    if (LoadFilterString(IDS_STATISTICS_FILTER, request.filter) == 0) return 0;
    request.initialDir = initialDir;
    request.allowMultiple = true;
    std::optional<FileDialogResult> chosen = GetUi().GetOpenFileName(owner, request);
    if (!chosen || chosen->paths.empty()) return 0;
    // The dialog lists the files of one folder.
    dirOut = FolderOf(chosen->paths.front());
    for (const std::string& path : chosen->paths) filesOut.push_back(FileTitle(path));
    return int(filesOut.size());
}

bool SelectSosFile(CWnd* owner, const std::string& initialDir, std::string& nameOut, std::string* chosenPath) {
    nameOut.clear();
    FileDialogRequest request;
    LoadFilterString(IDS_SOS_FILTER, request.filter);
    request.initialDir = initialDir;
    request.overwritePrompt = true;
    std::optional<FileDialogResult> chosen = GetUi().GetSaveFileName(owner, request);
    if (!chosen || chosen->paths.empty()) return false;
    if (chosenPath) *chosenPath = chosen->paths.front();
    nameOut = SplitExtension(FileTitle(chosen->paths.front())).base + ".sos";
    return true;
}

bool BuildSosFile(const std::string& dir, const std::vector<std::string>& files, const std::string& name) {
    WaitCursor wait;
    ReplacementFile output;
    if (files.empty() || !output.Open(dir + name)) return false;
    // The raw writes go through a descriptor of their own; the replacement file closes its own.
    RawFile out(::fcntl(output.Descriptor(), F_DUPFD_CLOEXEC, 0));
    if (!out.IsOpen()) return false;
    Merge m(out);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!MergeRun(dir, files[i], i == 0, m)) return false;
    // The total keeps the first run's sign; the readers take its size.
    if (m.shots > std::uint64_t(INT_MAX)) return false;
    const std::int32_t total = std::int32_t(m.first.shotWord < 0 ? -std::int64_t(m.shots) : std::int64_t(m.shots));
    std::size_t put = 0;
    if (RawWrite(out, m.switchPart.data(), m.switchPart.size(), &put) != 0 || RawSeek(out, 0, SEEK_SET, nullptr) != 0 ||
        WriteRecordInt(out, total) != 0 || RawClose(out) != 0)
        return false;
    return output.Commit();
}
