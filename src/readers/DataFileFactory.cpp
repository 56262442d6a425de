/*
 * Opens a data file and hands back a reader only once its checks and header reading have
 * succeeded. CreateDataFile settles the group and sub-type, Dispatch turns them into a ReaderKind,
 * and one of the Open functions opens the file as a stream, a handle or a path. Makers come from
 * FindDataFileMaker, which looks at the registered overrides before the built-in table, so a
 * registration must come before the file it is meant for. Errors travel back through one int
 * reference, which CreateDataFile sets to 0 before dispatching.
 */
#include "readers/DataFileFactory.h"

#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/Ui.h"
#include "readers/ATPPL4DataFile.h"
#include "readers/ComtradeDataFile.h"
#include "readers/DADispDataFile.h"
#include "readers/Dranetz65XASCIIDataFile.h"
#include "readers/EMTDCDataFile.h"
#include "readers/Fluke41DataFile.h"
#include "readers/FlukeCurveFile.h"
#include "readers/NAVOPL4DataFile.h"
#include "readers/RUSKCSVDataFile.h"
#include "readers/StatisticDataFile.h"

namespace {

constexpr std::size_t kKindCount = static_cast<std::size_t>(ReaderKind::Count);
constexpr int kErrorUnknownType = 2;
constexpr int kErrorCannotRead = 3;
// The sub-type chooses between these two codes, and the maker passes the code to the ATP reader's
// constructor. OpenPl4 uses it only when the file turns out to have the byte-stream layout.
constexpr int kAtpLayoutPl4 = 103;
constexpr int kAtpLayout104 = 104;
// Unlike the ATP codes, these are chosen from the file's first bytes, not from the sub-type.
constexpr int kNavoFramed = 100;
constexpr int kNavoSegmented = 101;

using MakeFunction = std::unique_ptr<DataFile> (*)(int code);

// A reader handed the open stream.
template <class T>
std::unique_ptr<DataFile> Stream(int) {
    // A handle or path reader inherits a stream ReadHeader that just returns false, so made
    // through this template it would compile but fail at run time. The assertion turns that into a
    // build error.
    static_assert(std::is_base_of_v<DataFile, T> && !std::is_base_of_v<HandleOpenedDataFile, T> &&
                      !std::is_base_of_v<PathOpenedDataFile, T>,
                  "this reader is handed a stream");
    return std::make_unique<T>();
}
// The ATP reader, told its layout.
template <class T>
std::unique_ptr<DataFile> StreamWithLayout(int layoutCode) {
    static_assert(std::is_base_of_v<DataFile, T> && !std::is_base_of_v<HandleOpenedDataFile, T>,
                  "this reader is handed a stream");
    return std::make_unique<T>(layoutCode);
}
// The Fortran-record reader, told its record mode; it takes the open handle.
template <class T>
std::unique_ptr<DataFile> Handle(int recordMode) {
    // OpenWithHandle casts the made reader to HandleOpenedDataFile and answers error 2 when the
    // cast fails, so a class with another base is stopped here at build time.
    static_assert(std::is_base_of_v<HandleOpenedDataFile, T>, "the Fortran-record reader takes a handle");
    return std::make_unique<T>(recordMode);
}

// Lookups go by position in the table; kind is there for the order check, without which a
// misplaced entry would silently build the wrong reader.
struct BuiltInReader {
    ReaderKind kind;
    MakeFunction make;  // null: no reader of KELM handles the kind yet
};

// The reader of each kind, in ReaderKind order. PQDIF's reader lives above this library: the
// program registers it.
constexpr BuiltInReader kBuiltInReaders[] = {
    {ReaderKind::Calvane, nullptr},
    {ReaderKind::VHarm, nullptr},
    {ReaderKind::VeldroWave, nullptr},
    {ReaderKind::VeldroSpec, nullptr},
    {ReaderKind::ATPPL4, StreamWithLayout<ATPPL4DataFile>},
    {ReaderKind::NAVOPL4, Handle<NAVOPL4DataFile>},
    {ReaderKind::Statistic, Stream<StatisticDataFile>},
    {ReaderKind::Ostrel, nullptr},
    {ReaderKind::Comtrade, Stream<ComtradeDataFile>},
    {ReaderKind::RUSKCSV, Stream<RUSKCSVDataFile>},
    {ReaderKind::Fluke41, Stream<Fluke41DataFile>},
    {ReaderKind::FlukeCurve, Stream<FlukeCurveFile>},
    {ReaderKind::Dranetz65XASCII, Stream<Dranetz65XASCIIDataFile>},
    {ReaderKind::DADisp, Stream<DADispDataFile>},
    {ReaderKind::PQDIF, nullptr},
    {ReaderKind::EMTDC, Stream<EMTDCDataFile>},
};

constexpr bool TableInKindOrder() {
    // The size is compared first, so the loop cannot index past a table that is too short.
    if (std::size(kBuiltInReaders) != kKindCount) return false;
    for (std::size_t i = 0; i < kKindCount; ++i)
        if (kBuiltInReaders[i].kind != static_cast<ReaderKind>(i)) return false;
    return true;
}
static_assert(TableInKindOrder(), "one entry per ReaderKind, in its order");

// A function-local static is built on first use, so a maker can be registered even during static
// initialisation. An empty optional means that the built-in table applies; an optional holding a
// null maker means that the kind is deliberately unbuilt.
std::array<std::optional<DataFileMaker>, kKindCount>& Overrides() {
    static std::array<std::optional<DataFileMaker>, kKindCount> overrides;
    return overrides;
}

// A negative enum value becomes a huge index here, so the callers' single test against kKindCount
// catches both ends of the range.
std::size_t IndexOf(ReaderKind kind) { return static_cast<std::size_t>(kind); }

// The filter whose pattern, less its leading '*', is the extension; walked as the filter text.
std::optional<FileTypePair> MatchExtension(const FileTypeTable& table, const std::string& extension) {
    // The text alternates descriptions and patterns, each closed by a null character, and the i-th
    // couple belongs to Pairs()[i]. With "ABC files" and "*.abc", the first null is at 9 and the
    // second at 15, the pattern is the 5 characters from 10, and the next description starts at
    // 16.
    const std::string& text = table.FilterText();
    std::size_t pos = 0;
    for (std::uint32_t i = 0; i < table.FilterCount() && i < table.Pairs().size(); ++i) {
        std::size_t descriptionEnd = text.find('\0', pos);
        if (descriptionEnd == std::string::npos) break;
        std::size_t patternEnd = text.find('\0', descriptionEnd + 1);
        if (patternEnd == std::string::npos) break;
        std::string_view pattern(text.data() + descriptionEnd + 1, patternEnd - descriptionEnd - 1);
        // substr(1) throws on an empty view, so the emptiness test must come first. What is left
        // is compared as plain text: "*.*" becomes ".*" and matches no ordinary extension.
        if (!pattern.empty() && AtomTextEquals(extension, pattern.substr(1))) return table.Pairs()[i];
        pos = patternEnd + 1;
    }
    return std::nullopt;
}

// The factory can run without a frame, and then the INI path comes from KelmIniPath.
std::string IniPathNow() {
    if (FrameServices* frame = GetFrameServices()) return frame->GetIniPath();
    return KelmIniPath();
}

// Why a reader's header failed: a form of data it does not read, or any other fault.
int HeaderError(const DataFile& reader) { return reader.FormNotRead() ? kErrorFormNotRead : kErrorCannotRead; }

// Validate, then ReadHeader, on the stream; only a reader that passes both is returned. The
// caller closes the stream.
std::unique_ptr<DataFile> CheckWithStream(std::unique_ptr<DataFile> reader, std::FILE* file, int& error) {
    if (!reader) {
        error = kErrorUnknownType;
        return nullptr;
    }
    // Validate's own nonzero value goes to the caller unchanged, so a reader can report codes
    // beyond those defined here.
    if (int code = reader->Validate(file); code != 0) {
        error = code;
        return nullptr;
    }
    // Nothing rewinds the stream between the two calls: ReadHeader starts wherever Validate left
    // it.
    if (!reader->ReadHeader(file)) {
        error = HeaderError(*reader);
        return nullptr;
    }
    return reader;
}

std::unique_ptr<DataFile> OpenWithStream(ReaderKind kind, int code, const std::string& path, int& error) {
    // The maker is looked up before the file is touched, so an unbuilt kind gives error 2 even
    // when the file is missing too.
    DataFileMaker make = FindDataFileMaker(kind);
    if (!make) {
        error = kErrorUnknownType;
        return nullptr;
    }
    FilePtr file = OpenReadStream(path);
    if (!file) {
        error = kErrorCannotRead;
        return nullptr;
    }
    // The stream closes when this function returns, so a reader must not keep the pointer for its
    // later Load.
    return CheckWithStream(make(code), file.get(), error);
}

// The handle stays with the reader when it took it over in ReadHeaderHandle; whatever is left here
// closes when this returns, so a failed reader's handle is closed exactly once.
std::unique_ptr<DataFile> OpenWithHandle(ReaderKind kind, int code, std::unique_ptr<RawFile> handle, int& error) {
    DataFileMaker make = FindDataFileMaker(kind);
    std::unique_ptr<DataFile> made = make ? make(code) : nullptr;
    // The cast of a null pointer is null, so a missing maker, a maker that returned nothing and a
    // reader of the wrong base all end in the same error 2. reader only borrows; made stays the
    // owner.
    auto* reader = dynamic_cast<HandleOpenedDataFile*>(made.get());
    if (!reader) {
        error = kErrorUnknownType;
        return nullptr;
    }
    // The handle is dereferenced without a test, so callers must pass an open one, as OpenPl4
    // does.
    if (int result = reader->ValidateHandle(*handle); result != 0) {
        error = result;
        return nullptr;
    }
    if (!reader->ReadHeaderHandle(handle)) {
        error = HeaderError(*reader);
        return nullptr;
    }
    return made;
}

std::unique_ptr<DataFile> OpenByPath(ReaderKind kind, const std::string& path, int& error) {
    DataFileMaker make = FindDataFileMaker(kind);
    if (!make) {
        error = kErrorUnknownType;
        return nullptr;
    }
    // A folder or an unreadable file fails as a missing one does, whatever the reader would make
    // of it.
    if (!IsReadableFile(path)) {
        error = kErrorCannotRead;
        return nullptr;
    }
    // Path readers take no layout code or record mode, hence the 0.
    std::unique_ptr<DataFile> made = make(0);
    auto* reader = dynamic_cast<PathOpenedDataFile*>(made.get());
    if (!reader) {
        error = kErrorUnknownType;
        return nullptr;
    }
    if (!reader->ReadHeaders(path)) {
        error = HeaderError(*reader);
        return nullptr;
    }
    return made;
}

// The PL4 files: byte 0 'K' is a segmented Fortran-record file, 0xFC an old form no reader takes;
// otherwise blanks at bytes 9 and 10 mark the ATP byte-stream layout, anything else a
// length-framed Fortran-record file.
std::unique_ptr<DataFile> OpenPl4(int layoutCode, const std::string& path, int& error) {
    std::unique_ptr<RawFile> handle = RawFile::OpenForRead(path);
    unsigned char first = 0;
    // An empty file opens but yields no first byte, so it counts as unreadable.
    if (!handle || handle->Read(&first, 1) != 1) {
        error = kErrorCannotRead;
        return nullptr;
    }
    // The handle is passed on without a rewind, one byte into the file.
    if (first == 'K') return OpenWithHandle(ReaderKind::NAVOPL4, kNavoSegmented, std::move(handle), error);
    if (first == 0xFC) {
        error = kErrorUnknownType;
        return nullptr;
    }
    unsigned char next[10] = {};  // file bytes 1 to 10
    if (handle->Read(next, sizeof next) != static_cast<long long>(sizeof next)) {
        error = kErrorCannotRead;  // too short to tell the layouts apart
        return nullptr;
    }
    // next starts at file byte 1, so indexes 8 and 9 are file bytes 9 and 10.
    if (next[8] == ' ' && next[9] == ' ') {
        // The stream route opens the path again by itself, so the handle is closed first.
        handle.reset();
        return OpenWithStream(ReaderKind::ATPPL4, layoutCode, path, error);
    }
    // Eleven bytes have been read by now; the framed reader is given the file from its start.
    if (handle->Seek(0, SEEK_SET) != 0) {
        error = kErrorCannotRead;
        return nullptr;
    }
    return OpenWithHandle(ReaderKind::NAVOPL4, kNavoFramed, std::move(handle), error);
}

// Null with error 0 is a type that no reader handles.
std::unique_ptr<DataFile> Dispatch(const std::string& path, std::uint32_t group, std::uint32_t subType, int& error) {
    // A bare return of null leaves error at the 0 set by CreateDataFile, which tells callers that
    // the type is known but has no reader. A new case must set error itself if it means a failure.
    switch (group) {
    case kGroupCalvane: return OpenWithStream(ReaderKind::Calvane, 0, path, error);
    case kGroupVHarm: return OpenWithStream(ReaderKind::VHarm, 0, path, error);
    case kGroupVeldro:
        switch (subType) {
        case kSubVeldroWave: return OpenWithStream(ReaderKind::VeldroWave, 0, path, error);
        case kSubVeldroSpec: return OpenWithStream(ReaderKind::VeldroSpec, 0, path, error);
        case kSubVeldroImpedance:
        case kSubVeldroText: return nullptr;
        default: error = kErrorUnknownType; return nullptr;
        }
    case kGroupEmtp:
        switch (subType) {
        case kSubPl4: return OpenPl4(kAtpLayoutPl4, path, error);
        case kSubPl4Layout104: return OpenPl4(kAtpLayout104, path, error);
        case kSubSos: return OpenWithStream(ReaderKind::Statistic, 0, path, error);
        default: error = kErrorUnknownType; return nullptr;
        }
    case kGroupOstrel: return OpenWithStream(ReaderKind::Ostrel, 0, path, error);
    case kGroupComtrade: return OpenWithStream(ReaderKind::Comtrade, 0, path, error);
    case kGroupRuskCsv: return OpenWithStream(ReaderKind::RUSKCSV, 0, path, error);
    case kGroupFluke:
        switch (subType) {
        case kSubFluke41: return OpenWithStream(ReaderKind::Fluke41, 0, path, error);
        case kSubFlukeCurve: return OpenWithStream(ReaderKind::FlukeCurve, 0, path, error);
        case kSubFluke2009: error = kErrorUnknownType; return nullptr;
        default: return nullptr;
        }
    case kGroupDranetz: return OpenWithStream(ReaderKind::Dranetz65XASCII, 0, path, error);
    case kGroupDADisp: return OpenWithStream(ReaderKind::DADisp, 0, path, error);
    case kGroupMacro: return nullptr;  // the callers run the macro file instead
    case kGroupLightning: return OpenWithStream(ReaderKind::Ostrel, 0, path, error);
    // A path reader's stream ReadHeader returns false by default, so this kind cannot go through
    // OpenWithStream.
    case kGroupPqdif: return OpenByPath(ReaderKind::PQDIF, path, error);
    case kGroupEmtdc: return OpenWithStream(ReaderKind::EMTDC, 0, path, error);
    default: error = kErrorUnknownType; return nullptr;
    }
}

}  // namespace

void RegisterDataFileMaker(ReaderKind kind, DataFileMaker maker) {
    if (IndexOf(kind) >= kKindCount) return;
    // A null maker is stored as well, and the filled optional then hides the built-in entry.
    Overrides()[IndexOf(kind)] = std::move(maker);
}

void ResetDataFileMakers() {
    for (auto& o : Overrides()) o.reset();
}

DataFileMaker FindDataFileMaker(ReaderKind kind) {
    std::size_t i = IndexOf(kind);
    if (i >= kKindCount) return {};
    // The test is whether an override exists, not whether it can be called, so a registered null
    // maker comes back as null instead of falling through to the table.
    if (Overrides()[i]) return *Overrides()[i];
    if (MakeFunction make = kBuiltInReaders[i].make) return make;
    return {};
}

std::unique_ptr<DataFile> CreateDataFile(const std::string& path, std::uint32_t group, std::int32_t subType,
                                         FileTypeTable* table, int* error) {
    int unused = 0;
    // A caller may pass no error pointer; the local then takes the writes.
    if (!error) error = &unused;
    // The conversion wraps a negative sub-type: -1 becomes 4294967295. A match by extension
    // replaces the value.
    std::uint32_t sub = static_cast<std::uint32_t>(subType);
    if (group == kGroupByExtension) {
        std::optional<FileTypePair> match;
        if (table) match = MatchExtension(*table, SplitExtension(path).extension);
        if (!match) return nullptr;
        group = match->group;
        sub = match->subType;
        // The Open dialog starts on this type next time.
        const std::string ini = IniPathNow();
        // Both values are saved before the file is opened, so the choice is remembered even when
        // opening fails.
        WritePrivateProfileString("General", "FILTER", std::to_string(group), ini);
        WritePrivateProfileString("General", "SUBTYPE", std::to_string(sub), ini);
    }
    std::unique_ptr<DataFile> reader;
    {
        // The inner block ends the wait cursor's life before the recent-file list is updated.
        WaitCursor wait;
        *error = 0;
        reader = Dispatch(path, group, sub, *error);
    }
    if (FrameServices* frame = GetFrameServices()) frame->AddRecentFile(path);
    // The reader does not know its path yet: the caller must call SetPath before using anything
    // that relies on GetPath.
    return reader;
}

bool IsMacroFile(const std::string& path) { return AtomTextEquals(SplitExtension(path).extension, ".km"); }
