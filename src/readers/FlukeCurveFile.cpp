/*
 * Lists and loads the curves of a Fluke ".cur" file by following offsets: header to directory,
 * entry to record, record to block list, block to samples. ReadHeader reads the directory and
 * keeps the curves that IsAcceptable passes, adding to `curves`, `rowTexts` and `chosen` in step
 * so one index serves all three. Load shows the dialog, then LoadCurve reads each chosen curve's
 * record and blocks again and turns its data blocks into wave items. Axis blocks carry the count
 * and interval for the data blocks after them, so block order matters.
 */
#include "readers/FlukeCurveFile.h"

#include <algorithm>
#include <cstring>

#include "common/KelmHelpers.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "readers/BinaryInput.h"
#include "readers/CLoadFlukeCurveDialog.h"
#include "readers/LittleEndian.h"
#include "readers/LoadDialog.h"
#include "stack/WaveStackObject.h"

namespace {

// Bytes of the name shown in the row and the item, which keeps the %8s column aligned; the
// directory entry keeps up to 12.
constexpr std::size_t kNameCut = 8;

// Three two-character fields of a record header in the order given, joined by the mark, as a text
// would hold them: up to the first NUL.
std::string Fields(const unsigned char* bytes, int a, int b, int c, char mark) {
    // The eight characters fill the array with no terminator, so the length must be bounded by its
    // size. "14", "05" and "30" with ':' give "14:05:30".
    const char text[8] = {char(bytes[a]), char(bytes[a + 1]), mark, char(bytes[b]), char(bytes[b + 1]),
                          mark, char(bytes[c]), char(bytes[c + 1])};
    return std::string(text, ::strnlen(text, sizeof text));
}

// a x b, held to the most.
std::uint64_t TimesAtMost(std::uint64_t a, std::uint64_t b, std::uint64_t most) {
    // Also keeps the division below from dividing by zero.
    if (a == 0 || b == 0) return 0;
    // Compares by division before multiplying, so the product cannot overflow: with a most of
    // 1000, 300 x 4 is caught by 300 > 250 and gives 1000.
    return a > most / b ? most : std::min(a * b, most);
}

}  // namespace

FlukeCurveFile::~FlukeCurveFile() { ClearCurves(); }

// The atoms are released while their handles are still in the vector. ReadHeader starts with this,
// so a failed read leaves no curves from an earlier one.
void FlukeCurveFile::ClearCurves() {
    for (ATOM atom : rowTexts) AtomDelete(atom);
    rowTexts.clear();
    chosen.clear();
    curves.clear();
    directory.clear();
    curveCount = 0;
}

int FlukeCurveFile::Validate(std::FILE* file) {
    unsigned char bytes[kHeaderBytes];
    if (!file || std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return 1;
    return std::memcmp(bytes, "CUR_", 4) == 0 ? 0 : 1;
}

bool FlukeCurveFile::ReadRecord(BinaryInput& input, const FlukeCurveEntry& entry, FlukeCurveRecord& record) {
    // Reset first, so a failed read does not leave an earlier curve's date or blocks in a reused
    // record.
    record = FlukeCurveRecord();
    unsigned char r[kRecordBytes];
    if (!input.ReadAt(entry.offset, r, sizeof r)) return false;
    record.time = Fields(r, 8, 10, 12, ':');
    record.date = Fields(r, 18, 20, 16, '/');  // YYMMDD as MM/DD/YY
    const std::uint32_t list = U32At(r + 42);
    // A list offset of 0 means there is no block list to follow.
    record.headerValid = U32At(r) == 1 && U16At(r + 30) == 1 && U16At(r + 32) == 0 && list != 0;
    // True here only means the bytes could be read: callers must look at headerValid. The block
    // list stays empty.
    if (!record.headerValid) return true;
    unsigned char count[2];
    if (!input.ReadAt(list, count, 2)) return false;
    const std::uint16_t n = U16At(count);
    // Checked before the buffer is sized. The count is a u16, so the list is at most 65535 x 4 =
    // 262140 bytes.
    if (!input.Holds(input.Tell(), 4ull * n)) return false;
    std::vector<unsigned char> offsets(4u * n);
    if (!input.Read(offsets.data(), offsets.size())) return false;
    record.blocks.resize(n);
    for (std::uint16_t b = 0; b < n; ++b) record.blocks[b] = U32At(offsets.data() + 4 * b);
    return true;
}

bool FlukeCurveFile::ReadBlock(BinaryInput& input, std::uint32_t offset, FlukeCurveBlock& block) {
    unsigned char b[kBlockBytes];
    // On failure the block is left as the caller passed it.
    if (!input.ReadAt(offset, b, sizeof b)) return false;
    block.countFactor = U32At(b);
    block.samplesOffset = U32At(b + 4);
    block.scale = F64At(b + 24);
    block.offset = F64At(b + 32);
    return true;
}

bool FlukeCurveFile::IsAcceptable(BinaryInput& input, const FlukeCurveRecord& record) {
    // A third block is allowed but not looked into here; LoadCurve handles it by its kind.
    if (!record.headerValid || record.blocks.size() < 2 || record.blocks.size() > 3) return false;
    FlukeCurveBlock axis, data;
    return ReadBlock(input, record.blocks[0], axis) && axis.IsAxis() && ReadBlock(input, record.blocks[1], data) &&
           !data.IsAxis();
}

bool FlukeCurveFile::ReadHeader(std::FILE* file) {
    ClearCurves();
    if (!file) return false;
    BinaryInput input(file);
    if (!input.ReadAt(0, header, sizeof header)) return false;
    const std::uint32_t at = U32At(header + 20);
    unsigned char count[2];
    // A zero offset is refused, since it would point back at the header itself.
    if (at == 0 || !input.ReadAt(at, count, 2)) return false;
    // No more entries than the file holds.
    const std::uint64_t room = std::uint64_t(input.Size() - input.Tell()) / kEntryBytes;
    // With 100 bytes left, 5 entries of 18 fit, so a stored count of 8 becomes 5.
    const std::size_t n = std::size_t(std::min<std::uint64_t>(U16At(count), room));
    if (n == 0) return false;
    std::vector<unsigned char> bytes(n * kEntryBytes);
    if (!input.Read(bytes.data(), bytes.size())) return false;
    directory.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* e = bytes.data() + i * kEntryBytes;
        FlukeCurveEntry& entry = directory[i];
        // A name may fill all 12 bytes without a NUL, so the search is bounded.
        entry.name.assign(reinterpret_cast<const char*>(e), ::strnlen(reinterpret_cast<const char*>(e), kNameBytes));
        entry.number = U16At(e + kNameBytes);
        entry.offset = U32At(e + kNameBytes + 2);
    }

    for (const FlukeCurveEntry& entry : directory) {
        FlukeCurveRecord record;
        // A curve that cannot be read or accepted is left out without failing the file.
        if (!ReadRecord(input, entry, record) || !IsAcceptable(input, record)) continue;
        curves.push_back(entry);
        rowTexts.push_back(AtomAdd(StrPrintf("%8s %3u %8s %8s", CutToBytes(entry.name, kNameCut).c_str(),
                                             unsigned(entry.number), record.date.c_str(), record.time.c_str())));
        chosen.push_back(0);
    }
    curveCount = std::int32_t(curves.size());
    return curveCount > 0;
}

std::unique_ptr<WaveStackObject> FlukeCurveFile::CreateWaveItem(const FlukeCurveEntry& entry,
                                                                const FlukeCurveRecord& record,
                                                                const FlukeCurveBlock& block,
                                                                const std::vector<std::int16_t>& samples,
                                                                double interval) const {
    // The guard for an empty vector matters because size() - 1 would wrap. Five samples give four
    // points; the last sample is not plotted.
    const std::uint32_t n = samples.empty() ? 0 : std::uint32_t(samples.size() - 1);
    auto item = std::make_unique<WaveStackObject>();
    item->axes[1].unitId = UNIT_VOLTS;
    item->pointCount = n;
    DataVector x = DataVector::Unwritten(n);
    DataVector y = DataVector::Unwritten(n);
    float* xv = x.values.Overwrite();
    float* yv = y.values.Overwrite();
    for (std::uint32_t i = 0; i < n; ++i) {
        xv[i] = float(i * interval);
        // A sample of 100 with scale 0.5 and offset -10 gives 40.
        yv[i] = float(samples[i] * block.scale + block.offset);
    }
    item->x = std::move(x);
    item->y = std::move(y);
    item->SetIdentity(GetPath(), FileStem(GetPath()), CutToBytes(entry.name, kNameCut), StrPrintf("%u", unsigned(entry.number)),
                      record.date, record.time, TAG_WAVE);
    item->comments = CommentLines({"Fluke Waveform"});
    // Follows the moves of X and Y, as the ranges are taken from them.
    item->UpdateRanges();
    return item;
}

bool FlukeCurveFile::LoadCurve(BinaryInput& input, LoadBatch& batch) const {
    for (std::size_t c = 0; c < curves.size() && c < chosen.size(); ++c) {
        if (!chosen[c]) continue;
        FlukeCurveRecord record;
        // Read again from the file, since ReadHeader keeps only the entry. A record whose header
        // is no longer valid has no blocks and adds nothing.
        if (!ReadRecord(input, curves[c], record)) return false;
        // Every count is held to what the file could hold, so the product of the factors never
        // wraps and nothing is sized beyond the file.
        const std::uint64_t most = std::uint64_t(input.Size());
        std::uint64_t count = 0;
        bool counted = false;
        double interval = 0.0;
        for (std::uint32_t offset : record.blocks) {
            FlukeCurveBlock block;
            if (!ReadBlock(input, offset, block)) return false;
            if (block.IsAxis()) {
                // The first axis block sets the count and each further one multiplies it: factors
                // 4 and 256 give 1024. `counted` tells a count of 0 from no axis yet, so a zero
                // factor keeps the count at 0.
                count = counted ? TimesAtMost(count, block.countFactor, most) : std::min<std::uint64_t>(block.countFactor, most);
                counted = true;
                // The latest axis block's interval applies to the data blocks that follow.
                interval = block.scale;
                continue;
            }
            // Summed in 64 bits, because an offset near the top of the u32 range would wrap when 8
            // is added.
            const std::int64_t first = std::int64_t(block.samplesOffset) + 8;  // 8 bytes before the samples
            // Two samples are needed for one point. The range is tested before the buffer is
            // sized, and a data block that fails is skipped while the rest go on.
            if (count < 2 || !input.Holds(first, 2 * count)) continue;
            std::vector<unsigned char> bytes(std::size_t(2 * count));
            if (!input.ReadAt(first, bytes.data(), bytes.size())) return false;
            std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = I16At(bytes.data() + 2 * i);
            batch.Add(CreateWaveItem(curves[c], record, block, samples, interval));
        }
    }
    return true;
}

int FlukeCurveFile::Load(FrameServices* frame) {
    CLoadFlukeCurveDialog dialog(frame, this);
    // Borrows the other dialog class's static RunLoad, which receives this dialog and the `chosen`
    // flags that LoadCurve reads.
    return CLoadFluke41Dialog::RunLoad(frame, dialog, *this, chosen,
                                       [&](BinaryInput& input, LoadBatch& batch) { return LoadCurve(input, batch); });
}
