/*
 * Makes waveform items for the variables of a PL4 file and gives them their values in one pass
 * over the data records. A load opens the data, makes an item for each chosen row that has a
 * waveform variable, and sweeps; a refresh looks up the file's items already on the stack and
 * sweeps from record 0. Both end in Sweep, which fills new vectors and hands them over only once
 * reading is done. Places are 1-based because the time stands at index 0 of a record.
 */
#include "readers/Pl4Reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/FileNames.h"
#include "platform/Ui.h"
#include "readers/CLoadPl4Dialog.h"
#include "readers/LoadDialog.h"
#include "readers/WaveSweep.h"
#include "res/StringIds.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"

namespace {

// The progress window moves every this many records.
constexpr std::uint32_t kProgressStep = 4096;

}  // namespace

// The swap goes through memcpy, so the bytes are not loaded as a float while out of order. File
// bytes 00 00 80 3F read as 0x0000803F on a big-endian machine and become 0x3F800000, which is
// 1.0; on a little-endian one nothing is done.
void Pl4Records::ToNative(float* values, std::size_t n) {
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t w;
            std::memcpy(&w, values + i, 4);
            w = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
            std::memcpy(values + i, &w, 4);
        }
    }
}

// Works in steps of at most one block, and n above 0 means Next is asked for at least 1 record; an
// n of 0 succeeds without reading. On false the records before the end have already been passed.
bool Pl4Records::Skip(std::uint64_t n) {
    const float* records = nullptr;
    while (n > 0) {
        const std::size_t got = Next(static_cast<std::size_t>(std::min<std::uint64_t>(n, BlockRecords())), &records);
        if (got == 0) return false;
        n -= got;
    }
    return true;
}

Pl4Reader::~Pl4Reader() = default;

std::uint32_t Pl4Reader::FindVariable(std::string_view name, std::uint32_t outputClass) const {
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (variables_[i].outputClass == outputClass && variables_[i].name == name)
            return static_cast<std::uint32_t>(i + 1);
    return 0;
}

std::unique_ptr<WaveStackObject> Pl4Reader::CreateWaveItem(std::string_view name1, std::string_view name2,
                                                           std::uint32_t outputClass, std::uint32_t kind,
                                                           std::uint32_t* position, std::uint32_t points) const {
    const std::uint32_t place = FindVariable(MakePairName(name1, name2), outputClass);
    if (position) *position = place;
    if (place == 0 || kind != KIND_WAVE) return nullptr;
    auto item = std::make_unique<WaveStackObject>();
    const std::string& path = Pl4Path();
    item->SetIdentity(path, FileStem(path), name1, name2, ClassText(outputClass), "", TAG_WAVE);
    SetUnitPrefix(item->axes[0], range.totalTime >= 0.001 ? PREFIX_MILLI : PREFIX_MICRO);
    item->axes[0].unitId = UNIT_SECONDS;
    SetUnitPrefix(item->axes[1], PREFIX_NONE);
    item->axes[1].unitId = YUnit(outputClass);
    item->pointCount = points;
    item->x = DataVector::Unwritten(points);
    item->y = DataVector::Unwritten(points);
    return item;
}

std::uint32_t Pl4Reader::Sweep(Pl4Records& records, std::uint32_t n, std::span<WaveStackObject* const> items,
                               std::span<const std::uint32_t> places, LoadProgress* progress) {
    struct Target {
        WaveStackObject* item;
        std::size_t value;  // in the record, after the time
        FloatArray y;
    };
    std::vector<Target> targets;
    // A null item or a place outside 1 to Values() is dropped here, which keeps the reads below
    // inside each record.
    for (std::size_t m = 0; m < std::min(items.size(), places.size()); ++m)
        if (items[m] && places[m] >= 1 && places[m] <= records.Values())
            targets.push_back({items[m], places[m], {}});
    if (targets.empty()) return 0;
    // Every new vector is made before any item changes, so a failed allocation leaves them all
    // as they were. The first item's X is the one the others share.
    FloatArray x = FloatArray::Unwritten(n);
    for (Target& t : targets) t.y = FloatArray::Unwritten(n);
    float* xs = x.data();

    // The progress bar counts in steps, so that any record count fits its range.
    if (progress) progress->SetRange(static_cast<int>(n / kProgressStep + 1));
    const std::size_t stride = records.Stride();
    const std::size_t block = records.BlockRecords();
    double previous = 0.0;
    std::uint32_t k = 0;
    for (const float* r = nullptr; k < n;) {
        // k is below n here, so at least 1 record is asked for, as Next requires, and no more than
        // the vectors still have room for.
        const std::size_t got = records.Next(std::min<std::size_t>(block, n - k), &r);
        // The times first: one below the one before ends the sweep there.
        std::size_t ok = 0;
        // An equal time passes. Since previous starts at 0, a negative first time ends the sweep
        // with a count of 0.
        for (; ok < got && !(r[ok * stride] < previous); ++ok) {
            previous = r[ok * stride];
            xs[k + ok] = r[ok * stride];
        }
        // With 3 values a record the stride is 4, and an item at place 2 takes r[2], r[6], r[10]
        // and so on. Only the ok records whose times passed are copied, so X and Y stay the same
        // length.
        for (Target& t : targets) {
            float* y = t.y.data() + k;
            const float* v = r + t.value;
            for (std::size_t j = 0; j < ok; ++j) y[j] = v[j * stride];
        }
        const std::uint32_t before = k;
        k += static_cast<std::uint32_t>(ok);
        // Steps are compared, not records, so the bar moves only when a step is crossed: k going
        // from 4000 to 8300 sets position 2.
        if (progress && k / kProgressStep != before / kProgressStep) progress->SetPos(static_cast<int>(k / kProgressStep));
        // A short but non-empty block does not by itself end the loop; a time going back or no
        // record at all does.
        if (ok < got || got == 0) break;
    }

    std::vector<WaveStackObject*> filled;
    std::vector<FloatArray> ys;
    for (Target& t : targets) {
        filled.push_back(t.item);
        ys.push_back(std::move(t.y));
    }
    InstallSweep(filled, std::move(x), ys, k);
    return k;
}

int Pl4Reader::ReadWaveData(Pl4Records* records, std::span<WaveStackObject* const> items,
                            std::span<const std::uint32_t> places, LoadProgress* progress) {
    if (!records) return 0;
    const std::uint32_t n = std::min(LoadRecordCount(), RecordsTheDataCanHold(range.startRecord));
    // EndLoadSweep gets the count really read, which may be below n, or 0.
    EndLoadSweep(Sweep(*records, n, items, places, progress));
    return 1;
}

int Pl4Reader::LoadPl4(FrameServices* frame, CLoadPl4Dialog& dialog) {
    CWnd* owner = frame ? frame->GetFrameWindow() : nullptr;
    const auto build = [&](LoadBatch& batch, LoadProgress& progress) {
        const std::vector<Pl4Selection>& chosen = dialog.Selections();
        if (chosen.empty()) return false;
        // Opened before any item is made: when it cannot be, nothing is.
        std::unique_ptr<Pl4Records> records = OpenRecords(range.startRecord);
        if (!records) {
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE,
                              FileTitle(Pl4Path()).c_str());
            return false;
        }
        std::vector<WaveStackObject*> items;
        std::vector<std::uint32_t> places;
        try {
            for (const Pl4Selection& s : chosen) {
                std::uint32_t place = 0;
                // The sweep gives the items their values.
                std::unique_ptr<WaveStackObject> item = CreateWaveItem(AtomGetName(s.name1), AtomGetName(s.name2),
                                                                       s.outputClass, s.kind, &place, 0);
                // A row without a matching waveform variable is left out of both lists, so
                // items[m] and places[m] keep belonging together.
                if (!item) continue;
                // The batch owns the item from here; items holds plain pointers, which are not
                // used after batch.Clear().
                items.push_back(batch.Add(std::move(item)));
                places.push_back(place);
            }
            ReadWaveData(records.get(), items, places, &progress);
        } catch (const std::bad_alloc&) {
            batch.Clear();
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
            return false;
        }
        return true;
    };
    // The sweep has built the summaries.
    return RunLoadDialog(frame, dialog, build, false);
}

int Pl4Reader::RefreshPl4(Stack* stack, std::set<StackObject*>* refreshed) {
    if (!stack) return 0;
    std::vector<WaveStackObject*> items;
    std::vector<std::uint32_t> places;
    for (const Pl4Variable& v : variables_) {
        if (v.outputClass == PL4_NO_CLASS) continue;
        std::string first, second;
        SplitPairName(v.name, first, second);
        auto* item = dynamic_cast<WaveStackObject*>(
            stack->FindItemOfFile(Pl4Path(), first, second, ClassText(v.outputClass), "", TAG_WAVE));
        // Two variables of the same name and class find the same item, and the first one's place
        // is kept. An item of another type gives null from the cast and is passed over.
        if (!item || std::find(items.begin(), items.end(), item) != items.end()) continue;
        items.push_back(item);
        places.push_back(v.sequence + 1);
    }
    if (items.empty()) return 0;

    WaitCursor wait;
    // Opened before anything changes: when it cannot be, the items stay as they were.
    std::unique_ptr<Pl4Records> records = OpenRecords(0);
    if (!records) {
        MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE,
                          Pl4Path().c_str());
        return 0;
    }
    // A record count of 0 is tested before the subtraction, which would otherwise wrap to
    // 4294967295.
    const std::uint32_t n = std::min(range.recordCount > 0 ? range.recordCount - 1 : 0, RecordsTheDataCanHold(0));
    try {
        LoadProgress progress;
        Sweep(*records, n, items, places, &progress);
    } catch (const std::bad_alloc&) {
        MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
        return 0;
    }
    // Reached only after the sweep, so a failed open or allocation reports no item as refreshed.
    if (refreshed) refreshed->insert(items.begin(), items.end());
    return static_cast<int>(items.size());
}
