/*
 * Reads a file of statistical simulation shots in two passes and turns chosen variables into stack
 * items. The header pass checks the counts against the file size, builds the variable and switch
 * names, keeps the switch closing times in memory and only notes where the much larger block of
 * shot values starts. Loading then shows the dialog, makes an empty item for each choice, and
 * fills them together in one run through that block. A variable's class and list index give its
 * column within a shot, which ties the name lists to the values, so the header must have been read
 * before anything is loaded.
 */
#include "readers/StatisticDataFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/BusyGate.h"
#include "platform/FileNames.h"
#include "platform/Ui.h"
#include "readers/CLoadStatisticDataDialog.h"
#include "readers/InputHelpers.h"
#include "readers/LoadDialog.h"
#include "readers/Pl4Variable.h"
#include "res/StringIds.h"
#include "stack/Stack.h"

namespace {

// Shots are read in blocks of about this many bytes, each shot's values then spread to the items
// while the block is in the cache.
constexpr std::size_t kBlockBytes = 256 * 1024;
// The progress window moves every this many shots.
constexpr std::uint32_t kProgressStep = 256;

// Atoms of the texts, in a list that holds its own references.
AtomList AtomListOf(const std::vector<std::string>& texts) {
    // AtomAdd takes a reference for each text. These are dropped only once the list holds its own,
    // so no atom can vanish in between.
    std::vector<ATOM> atoms;
    atoms.reserve(texts.size());
    for (const std::string& t : texts) atoms.push_back(AtomAdd(t));
    AtomList list(atoms);
    for (ATOM a : atoms) AtomDelete(a);
    return list;
}

// Sizes the buffer before reading, so the caller must already have checked n against the bytes
// left in the file.
bool ReadBytes(std::FILE* file, std::string& into, std::uint64_t n) {
    into.resize(n);
    return n == 0 || std::fread(into.data(), 1, n, file) == n;
}

// Little-endian, whatever the host: bytes 01 02 00 00 give 513. The caller guarantees four bytes
// from the given offset.
std::int32_t Int32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return static_cast<std::int32_t>(v);
}

}  // namespace

StatisticDataFile::StatisticDataFile() = default;

StatisticDataFile::~StatisticDataFile() = default;

void StatisticDataFile::Clear() {
    counts_ = StatisticCounts();
    title_.clear();
    type1_ = type8_ = type9_ = switchNames_ = AtomList();
    switchTimes_.reset();
    dataStart_ = 0;
}

// Returns false so that a caller can report and fail in one statement. It is for contents that
// contradict themselves; a file that merely ends early fails without a message.
bool StatisticDataFile::Corrupt() {
    GetUi().MessageBox(nullptr, kCorruptCaption, kCorruptText, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Parts are read strictly in file order, since each starts where the one before ended. The counts
// and title are already replaced when a later part fails, while the name lists are assigned only
// after everything has been read.
bool StatisticDataFile::ReadHeader(std::FILE* file) {
    Clear();
    if (!file) return false;
    bool shotOk = false, k1Ok = false, titleOk = false;
    counts_.shotWord = ReadInt32(file, &shotOk);
    counts_.k1 = ReadInt32(file, &k1Ok);
    title_ = ReadFixedString(file, kTitleBytes, &titleOk);
    std::int32_t words[StatisticCounts::kWordCount] = {};
    if (!shotOk || !k1Ok || !titleOk || ReadInt32Array(file, words) != std::size(words)) return false;
    counts_.SetWords(words);
    if (!counts_.Valid()) return Corrupt();

    // Every part the counts imply must be in the file before anything is sized by them.
    const long long left = BytesLeft(file);
    const std::uint64_t tables = counts_.TableBytes(), values = counts_.ValueBytes(), switches = counts_.SwitchBytes();
    // Each size is compared with what the earlier parts leave, because a plain sum could wrap
    // round. With 1000 bytes left, tables of 600 and values of 300 leave room for at most 100
    // bytes of switches.
    if (left < 0 || tables > std::uint64_t(left) || values > std::uint64_t(left) - tables ||
        switches > std::uint64_t(left) - tables - values)
        return false;

    const std::uint64_t entries = counts_.NameEntries();
    std::string names;
    if (!ReadBytes(file, names, counts_.NamesInFile() * kNameBytes)) return false;
    // The file may hold fewer names than the table has entries; NameEntryOf places each one, and
    // entries without a name stay empty.
    std::vector<std::string> table(entries);
    for (std::uint64_t k = 0; k < counts_.NamesInFile(); ++k)
        table[counts_.NameEntryOf(k)] = names.substr(k * kNameBytes, kNameBytes);

    const std::vector<std::int32_t> nodes = ReadInt32Array(file, std::int64_t(counts_.NodeListLength()));
    const std::vector<std::int32_t> from = ReadInt32Array(file, counts_.nb);
    const std::vector<std::int32_t> to = ReadInt32Array(file, counts_.nb);
    if (nodes.size() != counts_.NodeListLength() || from.size() != std::size_t(counts_.nb) ||
        to.size() != std::size_t(counts_.nb))
        return false;
    // Node numbers count from one, so the upper bound is inclusive: number 5 is table[4]. Zero is
    // accepted too and gives an empty name.
    const auto inTable = [&](std::int32_t index) { return index >= 0 && std::uint64_t(index) <= entries; };
    for (const std::vector<std::int32_t>* list : {&nodes, &from, &to})
        if (!std::all_of(list->begin(), list->end(), inTable)) return Corrupt();

    const off_t dataStart = ::ftello(file);
    // The values are stepped over here and read on loading, when it is known which variables are
    // wanted.
    if (dataStart < 0 || ::fseeko(file, off_t(values), SEEK_CUR) != 0) return false;
    dataStart_ = dataStart;

    const std::size_t ns = std::size_t(counts_.ns);
    std::string records;
    if (!ReadBytes(file, records, StatisticCounts::kSwitchRecordBytes * ns)) return false;
    std::vector<std::string> switchNames(ns);
    for (std::size_t k = 0; k < ns; ++k) {
        const std::size_t at = k * StatisticCounts::kSwitchRecordBytes;
        // A switch is named from the two node numbers that open its record.
        const std::int32_t a = Int32At(records, at), b = Int32At(records, at + 4);
        if (!inTable(a) || !inTable(b)) return Corrupt();
        switchNames[k] = MakeVarName(table, a, b);
    }

    // Per shot: a double, the closing times, NS + 1 doubles.
    const std::uint32_t shots = ShotCount();
    // Stored shot after shot, one time per switch. The table is shared, so every item made from
    // this file refers to the same one. Without switches it is empty but still present.
    auto times = std::make_shared<std::vector<double>>(std::size_t(shots) * ns);
    if (ns > 0) {
        bool wordOk = false;
        // One word precedes the switch data; its value is not used, but it must be passed for the
        // doubles to line up.
        ReadInt32(file, &wordOk);
        // With three switches a shot has 1 + 3 + 4 = 8 doubles, of which elements 1 to 3 are kept.
        std::vector<double> shot(2 * ns + 2);
        for (std::uint32_t s = 0; wordOk && s < shots; ++s) {
            if (ReadDoubleArray(file, shot) != shot.size()) return false;
            std::copy_n(shot.begin() + 1, ns, times->begin() + std::ptrdiff_t(std::size_t(s) * ns));
        }
        if (!wordOk) return false;
    }
    switchTimes_ = std::move(times);

    // Variables past a node list shorter than N1 (F = 1) have no name: they are never listed.
    const std::size_t n1 = std::min<std::size_t>(std::size_t(counts_.n1), nodes.size());
    // Type 9 variables are the last n9 branches. With nb = 10 and n9 = 4, branches 0 to 5 are type
    // 8 and 6 to 9 are type 9.
    const std::size_t n8 = std::size_t(counts_.nb - counts_.n9);
    std::vector<std::string> type1(n1), type8(n8), type9(std::size_t(counts_.n9));
    for (std::size_t i = 0; i < n1; ++i) type1[i] = MakeVarName(table, nodes[i], 1);
    for (std::size_t i = 0; i < n8; ++i) type8[i] = MakeVarName(table, from[i], to[i]);
    for (std::size_t i = 0; i < type9.size(); ++i) type9[i] = MakeVarName(table, from[n8 + i], to[n8 + i]);
    type1_ = AtomListOf(type1);
    type8_ = AtomListOf(type8);
    type9_ = AtomListOf(type9);
    switchNames_ = AtomListOf(switchNames);
    return true;
}

// Node numbers 0 and 1 have an empty name. When the first end is one of these the ends are
// exchanged, so that a named node leads: a = 1 and b = 5 give the name in table[4] followed by an
// empty one.
std::string StatisticDataFile::MakeVarName(std::span<const std::string> nameTable, std::int32_t a, std::int32_t b) {
    const auto node = [&](std::int32_t index) -> std::string {
        if (index <= 1 || std::size_t(index) > nameTable.size()) return {};
        return NodeName(nameTable[std::size_t(index) - 1]);
    };
    std::string first = node(a), second = node(b);
    if (a <= 1) SwapNames(first, second);
    return MakePairName(first, second);
}

const AtomList& StatisticDataFile::Names(int typeClass) const {
    // Static, so the reference returned for an unknown class stays valid; its count of zero makes
    // index checks fail.
    static const AtomList none;
    switch (typeClass) {
    case TYPE_1: return type1_;
    case TYPE_8: return type8_;
    case TYPE_9: return type9_;
    default: return none;
    }
}

const char* StatisticDataFile::ClassText(int typeClass) {
    switch (typeClass) {
    case TYPE_1: return "Type 1";
    case TYPE_8: return "Type 8";
    case TYPE_9: return "Type 9";
    default: return "";
    }
}

// The row width comes from the switch name list, so that list and the time table must stem from
// the same header. With three switches, shot 2 is elements 6 to 8. The span points into the table
// and must not outlive it.
std::span<const double> StatisticDataFile::SwitchTimes(std::uint32_t shot) const {
    const std::size_t ns = switchNames_.Count();
    if (!switchTimes_ || shot >= ShotCount()) return {};
    return std::span<const double>(*switchTimes_).subspan(std::size_t(shot) * ns, ns);
}

// The result counts from one, leaving 0 to mean not found. When a name occurs twice, the first
// place wins.
std::uint32_t StatisticDataFile::FindNameAtom(ATOM name, int list) const {
    static constexpr int kClasses[] = {TYPE_1, TYPE_8, TYPE_9};
    if (name == 0 || list < 0 || list > 2) return 0;
    const std::vector<ATOM>& atoms = Names(kClasses[list]).Atoms();
    const auto it = std::find(atoms.begin(), atoms.end(), name);
    return it == atoms.end() ? 0 : std::uint32_t(it - atoms.begin()) + 1;
}

std::uint32_t StatisticDataFile::FindName(std::string_view name, int list) const {
    return FindNameAtom(AtomFind(name), list);
}

// Gives the variable's column within a shot: type 1 first, then type 8, then type 9. With n1 = 5,
// nb = 10 and n9 = 4, type 8 index 2 is column 7 and type 9 index 0 is column 11. An index past
// the list gives kNoPosition and empty names.
std::uint32_t StatisticDataFile::SplitVarName(int typeClass, std::uint32_t index, std::string& first,
                                              std::string& second) const {
    first.clear();
    second.clear();
    const AtomList& names = Names(typeClass);
    if (index >= names.Count()) return kNoPosition;
    SplitPairName(names.GetName(index), first, second);
    // The offset uses the count n1, not the length of the type 1 list: that list can be shorter,
    // yet the unnamed variables still take up columns.
    const std::uint32_t n1 = std::uint32_t(counts_.n1), n8 = std::uint32_t(counts_.nb - counts_.n9);
    switch (typeClass) {
    case TYPE_1: return index;
    case TYPE_8: return n1 + index;
    default: return n1 + n8 + index;
    }
}

// The item has its names, unit and shared switch times but no values yet; ReadShotValues fills it
// using the position handed back here.
std::unique_ptr<StatisticStackObject> StatisticDataFile::CreateItem(int typeClass, std::uint32_t index,
                                                                    std::uint32_t* position) const {
    std::string first, second;
    const std::uint32_t place = SplitVarName(typeClass, index, first, second);
    if (position) *position = place;
    if (place == kNoPosition) return nullptr;
    auto item = std::make_unique<StatisticStackObject>(switchNames_.Atoms(), switchTimes_, ShotCount());
    item->SetIdentity(GetPath(), FileStem(GetPath()), first, second, ClassText(typeClass), "", TAG_STAT);
    item->axes[0].unitId = typeClass == TYPE_9 ? UNIT_AMPS : UNIT_VOLTS;
    return item;
}

// Ranks shots by magnitude, so sign does not matter: values 3, -7, 5 give shots 1, 2, 0. On a tie
// the earlier shot keeps the higher rank.
void StatisticDataFile::FindHighestShots(std::span<const double> values, std::uint32_t highest[3]) {
    // Every rank starts empty, so later shots fill the ranks a large first shot leaves; a value that
    // is not a number ranks nowhere.
    double m[3] = {-1.0, -1.0, -1.0};
    // With fewer than three rankable values, the ranks left over stay at shot 0.
    std::uint32_t at[3] = {0, 0, 0};
    for (std::size_t s = 0; s < values.size(); ++s) {
        const double a = std::fabs(values[s]);
        int rank = 0;
        while (rank < 3 && !(a > m[rank])) ++rank;
        if (rank == 3) continue;
        // Moves lower ranks down from the bottom up, so none is overwritten before it has been
        // copied.
        for (int r = 2; r > rank; --r) {
            m[r] = m[r - 1];
            at[r] = at[r - 1];
        }
        m[rank] = a;
        at[rank] = std::uint32_t(s);
    }
    std::copy_n(at, 3, highest);
}

// Fills all items in one sequential pass, however many were chosen. Returns 0 on a mismatch or
// short read, when items may be partly filled and must be discarded. With no shots nothing is read
// and the result is 1.
int StatisticDataFile::ReadShotValues(std::FILE* file, std::span<StatisticStackObject* const> items,
                                      std::span<const std::uint32_t> positions, LoadProgress* progress) const {
    const std::size_t perShot = std::size_t(counts_.ValuesPerShot());
    const std::uint32_t shots = ShotCount();
    const std::size_t count = std::min(items.size(), positions.size());
    // Checked before any read, because the copying below indexes by shot and column without
    // further tests.
    for (std::size_t m = 0; m < count; ++m)
        if (items[m]->ShotCount() != shots || positions[m] >= perShot) return 0;
    if (shots > 0 && perShot > 0 && count > 0) {
        if (!file || ::fseeko(file, off_t(dataStart_), SEEK_SET) != 0) return 0;
        // At least one shot, even if a single shot exceeds the block size. At 100 values per shot
        // a block is 262144 / 800 = 327 shots.
        const std::size_t block = std::max<std::size_t>(1, kBlockBytes / (sizeof(double) * perShot));
        std::vector<double> buffer(std::min<std::size_t>(block, shots) * perShot);
        if (progress) progress->SetRange(int(shots / kProgressStep + 1));
        for (std::uint32_t s = 0; s < shots;) {
            const std::size_t n = std::min<std::size_t>(block, shots - s);
            const std::span<double> read(buffer.data(), n * perShot);
            if (ReadDoubleArray(file, read) != read.size()) return 0;
            for (std::size_t m = 0; m < count; ++m) {
                double* v = items[m]->Values().data() + s;
                // The buffer holds whole shots, so one variable's values lie perShot apart: with
                // four values per shot and position 2, elements 2, 6, 10 and so on.
                const double* from = buffer.data() + positions[m];
                for (std::size_t j = 0; j < n; ++j) v[j] = from[j * perShot];
            }
            const std::uint32_t before = s;
            s += std::uint32_t(n);
            // A block need not be a multiple of the step, so the window moves when a step boundary
            // has been crossed: going from 0 to 327 shots moves it to 1.
            if (progress && s / kProgressStep != before / kProgressStep) progress->SetPos(int(s / kProgressStep));
        }
    }
    for (std::size_t m = 0; m < count; ++m) FindHighestShots(items[m]->Values(), items[m]->highestShots);
    return 1;
}

// Hands back the dialog's own result when it was not confirmed, 0 on a failed read or lack of
// memory, and otherwise IDOK, even if nothing was chosen.
int StatisticDataFile::Load(FrameServices* frame) {
    CLoadStatisticDataDialog dialog(frame, this);
    const int result = dialog.DoModal();
    if (result != IDOK) return result;
    CWnd* owner = frame ? frame->GetFrameWindow() : nullptr;
    BusyScope busy;
    WaitCursor wait;
    const auto unreadable = [&] {
        MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE,
                          FileTitle(GetPath()).c_str());
        return 0;
    };
    FilePtr file = OpenReadStream(GetPath());
    if (!file) return unreadable();

    std::vector<std::unique_ptr<StatisticStackObject>> items;
    try {
        // Borrowed pointers, parallel to positions. They stay valid while items grows, since
        // moving a unique_ptr leaves its object in place.
        std::vector<StatisticStackObject*> filled;
        std::vector<std::uint32_t> positions;
        static constexpr int kClasses[] = {TYPE_1, TYPE_8, TYPE_9};
        for (std::size_t list = 0; list < std::size(kClasses); ++list) {
            for (std::uint32_t index : dialog.Chosen(list)) {
                std::uint32_t position = kNoPosition;
                std::unique_ptr<StatisticStackObject> item = CreateItem(kClasses[list], index, &position);
                if (!item) continue;
                filled.push_back(item.get());
                positions.push_back(position);
                items.push_back(std::move(item));
            }
        }
        if (items.empty()) return result;
        LoadProgress progress(owner);
        if (!ReadShotValues(file.get(), filled, positions, &progress)) return unreadable();
        // The summaries wait until the values and highest shots of every item are in.
        for (StatisticStackObject* item : filled) item->BuildSummaryData();
    } catch (const std::bad_alloc&) {
        MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
        return 0;
    }
    // Every item is whole before the first goes on the stack.
    if (Stack* stack = frame ? frame->GetStack() : nullptr)
        for (std::unique_ptr<StatisticStackObject>& item : items) stack->AppendUnchecked(std::move(item));
    return result;
}
