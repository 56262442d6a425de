/*
 * Lists and loads the records of a FlukeView 41 file with a single walker, WalkRecords, which
 * steps over heads, bodies and trailers and hands each body to a visitor. ReadHeader walks the
 * file once to add a row text and a zero flag in `chosen` per record. Load shows the dialog, then
 * LoadRecord walks the file again and builds wave and spectrum items for the flagged records. The
 * two passes are tied together by position: record number k is row k - 1 and flag k - 1, so both
 * must count records the same way.
 */
#include "readers/Fluke41DataFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "readers/BinaryInput.h"
#include "readers/CLoadFluke41Dialog.h"
#include "readers/LittleEndian.h"
#include "readers/LoadDialog.h"
#include "stack/SpectrumStackObject.h"
#include "stack/WaveStackObject.h"

namespace {

// Size of a text's slot without its u16 length. With the length it takes 10 bytes, which is why a
// body's two texts are read at offsets 0 and 10.
constexpr std::size_t kTextSlot = 8;
constexpr const char* kComment = "Fluke Waveform";

// ---- the trailers: read whole to reach the next record; nothing in them is used.

// A u16 length, then that many bytes, skipped within the file.
bool Fluke41ReadString(BinaryInput& input) {
    // The read moves past the two length bytes, so the skip counts from the text's first byte: a
    // length of 5 moves the file 7 bytes in all.
    unsigned char length[2];
    return input.Read(length, 2) && input.Skip(U16At(length));
}

bool ReadStrings(BinaryInput& input, int count) {
    for (int i = 0; i < count; ++i)
        if (!Fluke41ReadString(input)) return false;
    return true;
}

struct Fluke41StringTriplet {
    // Three strings, then a 32-byte block.
    static bool Read(BinaryInput& input) { return ReadStrings(input, 3) && input.Skip(32); }
};

struct Fluke41ExtendedRecord {
    // Three strings, three u16, a 32-byte block.
    static bool Read(BinaryInput& input) { return ReadStrings(input, 3) && input.Skip(6 + 32); }
};

struct Fluke41StoredInfo {
    // Two triplets, a u16, three strings: 0, or -1 when the file ends inside.
    static int Read(BinaryInput& input) {
        // The && chain runs left to right and each part starts where the previous one ended, so
        // the order is the file layout; the first failure stops the rest.
        const bool whole = Fluke41StringTriplet::Read(input) && Fluke41StringTriplet::Read(input) && input.Skip(2) &&
                           ReadStrings(input, 3);
        return whole ? 0 : -1;
    }
};

struct Fluke41CalculatedInfo {
    // Three triplets, three extended records, a u16, three strings: 0, or -1.
    static int Read(BinaryInput& input) {
        // The triplets must come before the extended records: an extended record is 6 bytes
        // longer, so swapping the loops would put every later read at the wrong place.
        for (int i = 0; i < 3; ++i)
            if (!Fluke41StringTriplet::Read(input)) return -1;
        for (int i = 0; i < 3; ++i)
            if (!Fluke41ExtendedRecord::Read(input)) return -1;
        return input.Skip(2) && ReadStrings(input, 3) ? 0 : -1;
    }
};

// The record number shown in the list: the i16 at 20 (STORED) or 22 (CALCULATED).
int ShownNumber(int type, const std::vector<unsigned char>& body) {
    // In a STORED body the number follows the second text directly (10 + 2 + 8 = 20) and the
    // samples start at 22; in a CALCULATED body it sits at 22, just before the values at 24.
    return I16At(body.data() + (type == Fluke41DataFile::RECORD_STORED ? 20 : 22));
}

// Does no bounds check: offset + 4 x n must lie within the body, and `out` must have room for n
// floats. The furthest use here is POWER's magnitudes, 2232 + 4 x 32 = 2360 of 2648 bytes.
const float* Floats(const std::vector<unsigned char>& body, std::size_t offset, std::uint32_t n, float* out) {
    for (std::uint32_t i = 0; i < n; ++i) out[i] = F32At(body.data() + offset + 4 * i);
    return out;
}

// A waveform of n points in the unit: the times of `first` when given (they are the same), else
// i x step; Y as `fill` writes it.
template <class Fill>
std::unique_ptr<WaveStackObject> NewWave(std::uint16_t unit, std::uint32_t n, const WaveStackObject* first, double step,
                                         Fill fill) {
    auto item = std::make_unique<WaveStackObject>();
    item->axes[1].unitId = unit;
    item->pointCount = n;
    if (first) {
        // With `first` given, `step` is not used. The earlier item must have the same number of
        // points, or X and Y would differ in length.
        item->x = first->x;
    } else {
        DataVector x = DataVector::Unwritten(n);
        float* xv = x.values.Overwrite();
        // Each time is multiplied out in double and narrowed once, so rounding does not add up
        // along the wave. At the long interval the last of 1024 points is 1023 x 0.00039698294,
        // about 0.4061 s.
        for (std::uint32_t i = 0; i < n; ++i) xv[i] = float(i * step);
        item->x = std::move(x);
    }
    DataVector y = DataVector::Unwritten(n);
    // The callback has to write all n values, since nothing else here sets them.
    fill(y.values.Overwrite());
    item->y = std::move(y);
    return item;
}

}  // namespace

Fluke41DataFile::~Fluke41DataFile() { ClearRows(); }

// Releases the atoms before dropping their handles, as the vector alone would not free them.
// ReadHeader calls this first, so that reading again does not append to the old rows.
void Fluke41DataFile::ClearRows() {
    for (ATOM atom : rowTexts) AtomDelete(atom);
    rowTexts.clear();
    chosen.clear();
    storedCount = calculatedCount = recordCount = 0;
}

int Fluke41DataFile::Validate(std::FILE* file) {
    unsigned char header[kHeaderBytes];
    if (!file || std::fread(header, 1, sizeof header, file) != sizeof header) return 1;
    // The conditional covers both tests: the length field and the seven letters must match to give
    // 0. The remaining header bytes are not compared.
    return U16At(header) == kHeaderBytes && std::memcmp(header + 2, "FLUKE41", 7) == 0 ? 0 : 1;
}

std::string Fluke41DataFile::BodyText(const std::vector<unsigned char>& body, std::size_t offset) {
    // The whole 10-byte slot must lie in the body, even for a short text; otherwise the text is
    // empty.
    if (offset + 2 + kTextSlot > body.size()) return {};
    // A stored length of 300 is held to 8, so the text cannot run into the field behind its slot.
    const std::size_t length = std::min<std::size_t>(U16At(body.data() + offset), kTextSlot);
    const char* text = reinterpret_cast<const char*>(body.data() + offset + 2);
    return std::string(text, ::strnlen(text, length));
}

bool Fluke41DataFile::WalkRecords(BinaryInput& input, const RecordVisitor& visit) {
    // The header is read again from the start: Validate has moved the file past it.
    unsigned char header[kHeaderBytes];
    if (!input.ReadAt(0, header, sizeof header)) return false;
    std::vector<unsigned char> body;
    // The number rises by one for STORED and CALCULATED records alike, which keeps number - 1
    // equal to the row index.
    for (int number = 1;; ++number) {
        unsigned char head[kHeadBytes];
        // Fewer than 8 bytes left also counts as a good end, as no further head fits.
        if (!input.Holds(input.Tell(), kHeadBytes)) return true;  // the file ends between records
        if (!input.Read(head, sizeof head)) return false;
        const int type = I16At(head + 6);
        // Tested before the u16 at 0, so an end record with a zero there still ends the walk well.
        if (type == RECORD_END) return true;
        // The type decides the body size and the trailer's layout, so the walk cannot step over a
        // record of another type.
        if (U16At(head) == 0 || (type != RECORD_STORED && type != RECORD_CALCULATED)) return false;
        const bool stored = type == RECORD_STORED;
        // One buffer serves all records: a visitor must copy what it wants to keep. The size set
        // here also matters later, as Finish tells the type from it.
        body.resize(stored ? kStoredBytes : kCalculatedBytes);
        if (!input.Read(body.data(), body.size())) return false;
        // The trailer is read before the visit, so a record whose trailer is cut off never reaches
        // the visitor.
        if ((stored ? Fluke41StoredInfo::Read(input) : Fluke41CalculatedInfo::Read(input)) != 0) return false;
        if (!visit(number, type, body)) return true;
    }
}

// When a record is broken the result is false, but the rows added before it stay until the next
// ClearRows.
bool Fluke41DataFile::ReadHeader(std::FILE* file) {
    ClearRows();
    if (!file) return false;
    BinaryInput input(file);
    return WalkRecords(input, [this](int number, int type, const std::vector<unsigned char>& body) {
        const std::string text2 = BodyText(body, 10), text1 = BodyText(body, 0);
        const bool stored = type == RECORD_STORED;
        // BodyText gives at most 8 bytes, so the %8s columns line up. The text at 10 is shown
        // ahead of the text at 0.
        rowTexts.push_back(AtomAdd(StrPrintf("%3d %8s %8s %3d %s", number, text2.c_str(), text1.c_str(),
                                             ShownNumber(type, body), stored ? "STORED" : "CALCULATED")));
        // Must be pushed together with the row text: LoadRecord looks up the flag by the same
        // index.
        chosen.push_back(0);
        ++(stored ? storedCount : calculatedCount);
        ++recordCount;
        return true;
    });
}

// ---- items

void Fluke41DataFile::Finish(PlotableStackObject& item, int number, const std::vector<unsigned char>& body,
                             const char* quantity, const char* kindTag) const {
    // Relies on the two body sizes being different, 4160 and 2648, and on WalkRecords having set
    // them.
    const int type = body.size() == kStoredBytes ? RECORD_STORED : RECORD_CALCULATED;
    // The pair joins the record's place and its shown number: record 3 showing 7 becomes "3-7".
    item.SetIdentity(GetPath(), FileStem(GetPath()), StrPrintf("%d-%d", number, ShownNumber(type, body)), quantity,
                     BodyText(body, 10), BodyText(body, 0), kindTag);
    item.comments = CommentLines({kComment});
    // Comes last because the ranges need X and Y, so callers must fill both before calling Finish.
    item.UpdateRanges();
}

void Fluke41DataFile::BuildStoredWaves(LoadBatch& batch, int number, const std::vector<unsigned char>& body) const {
    const unsigned char* b = body.data();
    const int selector = I16At(b + 4122);
    // The long interval is twice the short one: 1024 samples span about 0.41 s or 0.20 s.
    const double interval = selector == 0 || selector == 1 ? kLongInterval : kShortInterval;
    struct Wave {
        const char* quantity;
        std::uint16_t unit;
        std::size_t samples;
        std::size_t scale;
    };
    // Each channel is 1024 i16 values, 2048 bytes: voltage fills 22 to 2069 and current 2072 to
    // 4119, ahead of the selector at 4122 and the two scales.
    constexpr Wave waves[] = {{"VOLTAGE", UNIT_VOLTS, 22, 4126}, {"CURRENT", UNIT_AMPS, 2072, 4132}};
    const WaveStackObject* first = nullptr;
    for (const Wave& w : waves) {
        const float scale = F32At(b + w.scale);
        auto item = NewWave(w.unit, kStoredPoints, first, interval, [&](float* y) {
            for (std::uint32_t i = 0; i < kStoredPoints; ++i) y[i] = float(I16At(b + w.samples + 2 * i)) * scale;
        });
        Finish(*item, number, body, w.quantity, TAG_WAVE);
        // The batch takes the item over, and the returned pointer lets the next wave use its
        // times. It must stay valid until then.
        first = batch.Add(std::move(item));
    }
}

void Fluke41DataFile::BuildCalculatedWaves(LoadBatch& batch, int number, const std::vector<unsigned char>& body) const {
    // 1576 is 1572 + 4, so this is entry 1 of the frequency list that BuildSpectra uses as X.
    const float f = F32At(body.data() + 1576);
    // One period is split into 128 steps: 50 Hz gives 0.02 / 128 = 0.00015625 s. A zero, negative
    // or NaN frequency gives a step of 1, so X is then the point index.
    const double dt = f > 0.0f ? (1.0 / f) / kCalculatedPoints : 1.0;
    struct Wave {
        const char* quantity;
        std::uint16_t unit;
        std::size_t values;
    };
    constexpr Wave waves[] = {{"VOLTAGE", UNIT_VOLTS, 24}, {"CURRENT", UNIT_AMPS, 540}, {"POWER", UNIT_WATTS, 1056}};
    const WaveStackObject* first = nullptr;
    for (const Wave& w : waves) {
        auto item = NewWave(w.unit, kCalculatedPoints, first, dt,
                            [&](float* y) { Floats(body, w.values, kCalculatedPoints, y); });
        Finish(*item, number, body, w.quantity, TAG_WAVE);
        first = batch.Add(std::move(item));
    }
}

void Fluke41DataFile::BuildSpectra(LoadBatch& batch, int number, const std::vector<unsigned char>& body,
                                   double baseFrequency) const {
    struct Spectrum {
        const char* quantity;
        std::uint16_t unit;
        std::size_t magnitudes;
        std::size_t phases;  // 0: none
    };
    // Offset 0 can stand for no phases because a body starts with its first text there.
    constexpr Spectrum spectra[] = {
        {"VOLTAGE", UNIT_VOLTS, 1704, 1836}, {"CURRENT", UNIT_AMPS, 1968, 2100}, {"POWER", UNIT_WATTS, 2232, 0}};
    const SpectrumStackObject* first = nullptr;
    for (const Spectrum& s : spectra) {
        // Only the first spectrum reads the frequencies; later ones start with an empty X that is
        // filled in after construction.
        DataVector x = first ? DataVector() : DataVector::Unwritten(kHarmonics);
        if (!first) Floats(body, 1572, kHarmonics, x.values.Overwrite());
        DataVector y = DataVector::Unwritten(kHarmonics);
        float* yv = y.values.Overwrite();
        Floats(body, s.magnitudes, kHarmonics, yv);
        // Drops the sign, so a POWER harmonic of -12 is stored as 12.
        for (std::uint32_t i = 0; i < kHarmonics; ++i) yv[i] = std::fabs(yv[i]);
        DataVector phase = DataVector::Unwritten(kHarmonics);
        float* pv = phase.values.Overwrite();
        if (s.phases) {
            Floats(body, s.phases, kHarmonics, pv);
            // Degrees to radians: 90 becomes about 1.5708.
            for (std::uint32_t i = 0; i < kHarmonics; ++i) pv[i] = float(pv[i] * std::numbers::pi / 180.0);
        } else {
            std::fill(pv, pv + kHarmonics, 0.0f);
        }
        auto item = std::make_unique<SpectrumStackObject>(kHarmonics, s.unit, std::move(x), std::move(y), std::move(phase));
        // Has to happen before Finish, which computes the ranges from X.
        if (first) item->x = first->x;  // the same frequencies
        item->axes[0].unitId = UNIT_HARMONIC;
        item->bases[0].perUnitize = 1;
        // With a base of 50, a frequency of 150 corresponds to harmonic 3.
        item->bases[0].base = baseFrequency;
        Finish(*item, number, body, s.quantity, TAG_SPEC);
        first = batch.Add(std::move(item));
    }
}

bool Fluke41DataFile::LoadRecord(BinaryInput& input, LoadBatch& batch, double baseFrequency) const {
    // Counted up front so the walk can stop at the last chosen record and a missing one can be
    // noticed at the end.
    const std::size_t wanted = std::size_t(std::count_if(chosen.begin(), chosen.end(), [](std::uint32_t c) { return c != 0; }));
    std::size_t done = 0;
    bool whole = WalkRecords(input, [&](int number, int type, const std::vector<unsigned char>& body) {
        const std::size_t index = std::size_t(number - 1);
        // The file may now hold more records than were listed, hence the bounds test; returning
        // true just moves on to the next record.
        if (index >= chosen.size() || !chosen[index]) return true;
        if (type == RECORD_STORED) {
            BuildStoredWaves(batch, number, body);
        } else {
            BuildCalculatedWaves(batch, number, body);
            BuildSpectra(batch, number, body, baseFrequency);
        }
        // With two records chosen, the first returns true (1 < 2) and the second false, so damage
        // after the last chosen record does not fail the load.
        return ++done < wanted;
    });
    // A walk that ends well but short of a chosen record has lost it too.
    return whole && done == wanted;
}

int Fluke41DataFile::Load(FrameServices* frame) {
    CLoadFluke41Dialog dialog(frame, this);
    // Stands in when there is no frame or it has no preferences, so the base frequency can be read
    // either way.
    static const Preferences defaults{std::string()};
    const Preferences* preferences = frame && frame->GetPreferences() ? frame->GetPreferences() : &defaults;
    // The lambda refers to locals of this call, so it must not be kept beyond it.
    return CLoadFluke41Dialog::RunLoad(frame, dialog, *this, chosen, [&](BinaryInput& input, LoadBatch& batch) {
        return LoadRecord(input, batch, preferences->BaseFrequency);
    });
}
