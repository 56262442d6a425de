#include "readers/OstrelDataFile.h"

#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/AtomList.h"
#include "platform/FileNames.h"
#include "platform/Ui.h"
#include "readers/CLoadOstrelDialog.h"
#include "readers/InputHelpers.h"
#include "readers/LittleEndian.h"
#include "readers/LoadDialog.h"
#include "readers/NamePieces.h"
#include "readers/RecordBlocks.h"
#include "readers/WaveSweep.h"
#include "res/StringIds.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"

namespace {

constexpr std::size_t kLongHeaderBytes = 498;  // up to the names, with a 4-byte record count
constexpr std::size_t kTitleOffset = 98;       // with a 4-byte record count
// The records stream through a buffer of about this size: each block is taken while it is fresh
// in the cache.
constexpr std::size_t kBlockBytes = 256 * 1024;
// The progress window moves every this many records.
constexpr std::uint32_t kProgressStep = 4096;

// The data records from the stream's position on, in the machine's order.
class Records {
public:
    Records(std::FILE* file, std::size_t values) : blocks_(file, values + 1, kBlockBytes) {}

    std::size_t Stride() const { return blocks_.Stride(); }
    std::size_t BlockRecords() const { return blocks_.BlockRecords(); }

    // The next whole records, at most `most`, one after another in *records, valid until the next
    // call; 0 when the data end before a whole record.
    std::size_t Next(std::size_t most, const double** records) {
        double* first = nullptr;
        const std::size_t got = blocks_.Next(most, &first);
        if constexpr (std::endian::native == std::endian::big) {
            for (std::size_t i = 0; i < got * Stride(); ++i)
                first[i] = std::bit_cast<double>(__builtin_bswap64(std::bit_cast<std::uint64_t>(first[i])));
        }
        *records = first;
        return got;
    }

private:
    RecordBlocks<double> blocks_;
};

struct SweepResult {
    std::uint32_t records = 0;
    double firstTime = 0.0;
    double secondTime = 0.0;
};

// Up to n records from the stream's position into the items (item m takes the value at
// positions[m] after the time): ends at the end of the data and at a time below the one before
// (the first below 0). Every new vector is made before any item changes, so a failed allocation
// leaves them all as they were.
SweepResult Sweep(std::FILE* file, std::size_t values, std::uint32_t n, std::span<WaveStackObject* const> items,
                  std::span<const std::uint32_t> positions, LoadProgress* progress) {
    std::vector<WaveStackObject*> targets;
    std::vector<std::size_t> places;
    for (std::size_t m = 0; m < std::min(items.size(), positions.size()); ++m) {
        if (items[m] && positions[m] >= 1 && positions[m] <= values) {
            targets.push_back(items[m]);
            places.push_back(positions[m]);
        }
    }
    SweepResult result;
    if (targets.empty()) return result;
    FloatArray x = FloatArray::Unwritten(n);
    std::vector<FloatArray> ys;
    ys.reserve(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) ys.push_back(FloatArray::Unwritten(n));
    float* xs = x.data();

    Records records(file, values);
    // The progress bar counts in steps, so that any record count fits its range.
    if (progress) progress->SetRange(static_cast<int>(n / kProgressStep + 1));
    const std::size_t stride = records.Stride();
    const std::size_t block = records.BlockRecords();
    double previous = 0.0;
    std::uint32_t k = 0;
    for (const double* r = nullptr; k < n;) {
        const std::size_t got = records.Next(std::min<std::size_t>(block, n - k), &r);
        std::size_t ok = 0;
        for (; ok < got && !(r[ok * stride] < previous); ++ok) {
            previous = r[ok * stride];
            xs[k + ok] = static_cast<float>(previous);
            if (k + ok == 0) result.firstTime = previous;
            if (k + ok == 1) result.secondTime = previous;
        }
        for (std::size_t t = 0; t < targets.size(); ++t) {
            float* y = ys[t].data() + k;
            const double* v = r + places[t];
            for (std::size_t j = 0; j < ok; ++j) y[j] = static_cast<float>(v[j * stride]);
        }
        const std::uint32_t before = k;
        k += static_cast<std::uint32_t>(ok);
        if (progress && k / kProgressStep != before / kProgressStep) progress->SetPos(static_cast<int>(k / kProgressStep));
        if (ok < got || got == 0) break;
    }
    InstallSweep(targets, std::move(x), ys, k);
    result.records = k;
    return result;
}

// Whole records of `recordSize` bytes from the stream's position to its end.
std::uint64_t RecordsLeft(std::FILE* file, std::uint32_t recordSize) {
    const long long left = BytesLeft(file);
    return left > 0 ? std::uint64_t(left) / recordSize : 0;
}

bool SeekTo(std::FILE* file, std::uint64_t offset) {
    return offset <= std::uint64_t(std::numeric_limits<off_t>::max()) && ::fseeko(file, off_t(offset), SEEK_SET) == 0;
}

}  // namespace

void SplitBranchName(std::string_view text, std::string& name1, std::string& name2) {
    SplitNamePieces(text, " .", name1, name2);
}

void SplitBranchName(ATOM atom, std::string& name1, std::string& name2) {
    SplitBranchName(AtomGetName(atom), name1, name2);
}

OstrelDataFile::~OstrelDataFile() { ReleaseNames(); }

void OstrelDataFile::ReleaseNames() {
    for (std::vector<ATOM>* names : {&voltageNames_, &currentNames_}) {
        for (ATOM a : *names) AtomDelete(a);
        names->clear();
    }
}

const char* OstrelDataFile::ClassText(std::uint32_t channelClass) {
    return channelClass == kVoltage ? "Voltage" : "Current";
}

bool OstrelDataFile::ReadHeader(std::FILE* file) {
    ReleaseNames();
    range = RecordRange();
    if (!file) return false;
    unsigned char head[kLongHeaderBytes] = {};
    if (std::fread(head, 1, 2, file) != 2) return false;
    formatWord_ = U16At(head);
    // Any other format word has a 2-byte record count, and every later field moves up by 2.
    const std::size_t shift = formatWord_ == kLongCountFormat ? 0 : 2;
    const std::size_t headerBytes = kLongHeaderBytes - shift;
    if (std::fread(head + 2, 1, headerBytes - 2, file) != headerBytes - 2) return false;
    headerTimeStep_ = F64At(head + 62);
    headerRecordCount_ = shift == 0 ? U32At(head + 70) : U16At(head + 70);
    const unsigned char* counts = head + 74 - shift;
    const std::uint64_t nv = U16At(counts), ni = U16At(counts + 2);
    voltageWidth_ = U16At(counts + 4);
    currentWidth_ = U16At(counts + 6);
    for (std::size_t line = 0; line < kTitleLines; ++line) {
        const char* text = reinterpret_cast<const char*>(head + kTitleOffset - shift + line * kTitleBytes);
        titles_[line].assign(text, strnlen(text, kTitleBytes));
    }

    // The name tables must be in the file before they are read.
    const long long left = BytesLeft(file);
    if (left < 0 || nv * voltageWidth_ + ni * currentWidth_ > std::uint64_t(left)) return false;
    for (auto [names, count, width] : {std::tuple{&voltageNames_, nv, voltageWidth_},
                                       std::tuple{&currentNames_, ni, currentWidth_}}) {
        names->reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            bool ok = true;
            // A field without a NUL ends at its width.
            const std::string text = ReadFixedString(file, width, &ok);
            if (!ok) return false;
            names->push_back(AtomAdd(text));
        }
    }
    const off_t start = ::ftello(file);
    if (start < 0) return false;
    dataStart_ = start;
    recordSize_ = static_cast<std::uint32_t>(8 + 8 * (nv + ni));

    // Items are sized from the record count: it holds no more records than the file does.
    const std::uint32_t records =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(headerRecordCount_, RecordsLeft(file, recordSize_)));
    range.recordCount = records;
    range.rangeSize = records;
    range.startRecord = 0;
    range.endRecord = records > 0 ? records - 1 : 0;
    range.timeStep = headerTimeStep_;
    range.totalTime = records > 0 ? double(records - 1) * headerTimeStep_ : 0.0;
    return true;
}

std::uint32_t OstrelDataFile::FindNameAtom(ATOM name, std::uint32_t channelClass) const {
    if (name == 0) return 0;
    const std::vector<ATOM>& names = Names(channelClass);
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return 0;
    const auto index = static_cast<std::uint32_t>(it - names.begin());
    return channelClass == kVoltage ? index + 1 : static_cast<std::uint32_t>(voltageNames_.size()) + index + 1;
}

std::unique_ptr<WaveStackObject> OstrelDataFile::CreateItem(ATOM name, std::uint32_t channelClass,
                                                            std::uint32_t* position) const {
    const std::uint32_t place = FindNameAtom(name, channelClass);
    if (position) *position = place;
    if (place == 0) return nullptr;
    auto item = std::make_unique<WaveStackObject>();
    std::string name1, name2;
    SplitBranchName(name, name1, name2);
    const std::string& path = GetPath();
    item->SetIdentity(path, FileStem(path), name1, name2, ClassText(channelClass), "", TAG_WAVE);

    ATOM lines[kTitleLines];
    for (std::size_t i = 0; i < kTitleLines; ++i) lines[i] = AtomAdd(titles_[i]);
    item->comments = std::make_unique<AtomList>(lines, static_cast<std::uint32_t>(kTitleLines));
    for (ATOM a : lines) AtomDelete(a);

    item->axes[0].unitId = UNIT_SECONDS;
    if (range.totalTime < 0.001)
        SetUnitPrefix(item->axes[0], PREFIX_MICRO);
    else if (range.totalTime < 1.0)
        SetUnitPrefix(item->axes[0], PREFIX_MILLI);
    else
        ClearUnitPrefix(item->axes[0]);
    item->axes[1].unitId = channelClass == kVoltage ? UNIT_VOLTS : UNIT_AMPS;
    ClearUnitPrefix(item->axes[1]);
    return item;
}

int OstrelDataFile::ReadRecords(std::FILE* file, std::span<WaveStackObject* const> items,
                                std::span<const std::uint32_t> positions, LoadProgress* progress) {
    RecordRange& r = range;
    if (r.endRecord < r.startRecord) r.endRecord = r.startRecord;
    if (r.recordCount > 0 && r.endRecord > r.recordCount - 1) r.endRecord = r.recordCount - 1;
    std::uint32_t n = r.startRecord < r.recordCount ? r.endRecord - r.startRecord + 1 : 0;
    if (!SeekTo(file, std::uint64_t(dataStart_) + std::uint64_t(r.startRecord) * recordSize_)) n = 0;
    // The file may have changed since its header was read.
    n = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, RecordsLeft(file, recordSize_)));
    const SweepResult swept = Sweep(file, recordSize_ / 8 - 1, n, items, positions, progress);
    // Fewer than two records tell no step: the last one stays.
    if (swept.records >= 2) r.timeStep = swept.secondTime - swept.firstTime;
    r.rangeSize = swept.records;
    return 1;
}

int OstrelDataFile::Load(FrameServices* frame) {
    CWnd* owner = frame ? frame->GetFrameWindow() : nullptr;
    CLoadOstrelDialog dialog(frame, this);
    bool reopened = true;
    const auto build = [&](LoadBatch& batch, LoadProgress& progress) {
        if (dialog.ChosenVoltages().empty() && dialog.ChosenCurrents().empty()) return false;
        // Opened before any item is made: when it cannot be, nothing is.
        FilePtr file = OpenReadStream(GetPath());
        if (!file) {
            reopened = false;
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE,
                              FileTitle(GetPath()).c_str());
            return false;
        }
        std::vector<WaveStackObject*> items;
        std::vector<std::uint32_t> positions;
        try {
            for (std::uint32_t channelClass : {kVoltage, kCurrent}) {
                const std::vector<ATOM>& chosen =
                    channelClass == kVoltage ? dialog.ChosenVoltages() : dialog.ChosenCurrents();
                for (ATOM name : chosen) {
                    std::uint32_t position = 0;
                    std::unique_ptr<WaveStackObject> item = CreateItem(name, channelClass, &position);
                    if (!item) continue;
                    items.push_back(batch.Add(std::move(item)));
                    positions.push_back(position);
                }
            }
            ReadRecords(file.get(), items, positions, &progress);
        } catch (const std::bad_alloc&) {
            batch.Clear();
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
            return false;
        }
        return true;
    };
    // The sweep has built the summaries.
    const int result = RunLoadDialog(frame, dialog, build, false);
    return reopened ? result : 0;
}

int OstrelDataFile::Refresh(Stack* stack, std::set<StackObject*>* refreshed) {
    if (!stack) return 0;
    std::vector<WaveStackObject*> items;
    std::vector<std::uint32_t> positions;
    for (std::uint32_t channelClass : {kVoltage, kCurrent}) {
        for (ATOM name : Names(channelClass)) {
            std::string name1, name2;
            SplitBranchName(name, name1, name2);
            auto* item = dynamic_cast<WaveStackObject*>(
                stack->FindItemOfFile(GetPath(), name1, name2, ClassText(channelClass), "", TAG_WAVE));
            if (!item || std::find(items.begin(), items.end(), item) != items.end()) continue;
            items.push_back(item);
            positions.push_back(FindNameAtom(name, channelClass));
        }
    }
    if (items.empty()) return 0;

    WaitCursor wait;
    // Opened before anything changes: when it cannot be, the items stay as they were.
    FilePtr data = OpenReadStream(GetPath());
    if (!data || !SeekTo(data.get(), std::uint64_t(dataStart_))) return 0;
    const auto n =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(range.recordCount, RecordsLeft(data.get(), recordSize_)));
    try {
        LoadProgress progress;
        Sweep(data.get(), recordSize_ / 8 - 1, n, items, positions, &progress);
    } catch (const std::bad_alloc&) {
        MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
        return 0;
    }
    if (refreshed) refreshed->insert(items.begin(), items.end());
    return static_cast<int>(items.size());
}
