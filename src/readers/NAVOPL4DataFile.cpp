/*
 * Reads plot files of time-stepped records whose header gives the sizes of its own tables.
 * ReadHeaderHandle has to succeed first: it fills the name and index tables, the data start and
 * the record range, and builds the variable table from them. OpenRecords later opens the file
 * again by its path and relies on that stored data start and on the variable count for the length
 * of a record. NavoRecords delivers the records both to the header pass, which needs one for the
 * time step, and to the readers that OpenRecords hands out.
 */
#include "readers/NAVOPL4DataFile.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#include "common/RecordFile.h"
#include "readers/CLoadNAVOPL4Dialog.h"
#include "stack/StackObject.h"
#include "stack/WaveStackObject.h"

namespace {

// A negative count from the file becomes 0; cast directly to unsigned, -1 would turn into a huge
// table size.
std::uint64_t Positive(std::int32_t count) { return count > 0 ? static_cast<std::uint64_t>(count) : 0; }

// The data records through the record layer: each the time and the values, read as one run of
// floats wherever the framing cuts them.
class NavoRecords : public Pl4Records {
public:
    NavoRecords(RecordFile& file, std::size_t values, std::unique_ptr<RecordFile> owned = nullptr)
        : Pl4Records(values), file_(file), owned_(std::move(owned)) {}

    // The pointer handed out holds until the next call, which overwrites the block and may
    // reallocate it. A record cut short by the end of the data is not counted, so the result can
    // be less than `most`, down to 0.
    std::size_t Next(std::size_t most, const float** records) override {
        most = std::min(most, BlockRecords());
        if (block_.size() < most * Stride()) block_.resize(most * Stride());
        std::size_t got = 0;
        for (; got < most; ++got) {
            float* record = block_.data() + got * Stride();
            if (file_.ReadRecordBytes(record, Stride() * sizeof(float)) != 1) break;
            ToNative(record, Stride());
        }
        *records = block_.data();
        return got;
    }

private:
    RecordFile& file_;
    std::unique_ptr<RecordFile> owned_;
    std::vector<float> block_;
};

// Allocates n entries before reading, so the caller must have bounded n by the file size.
bool ReadInts(RecordFile& file, std::vector<std::int32_t>& into, std::uint64_t n) {
    into.resize(n);
    return file.ReadRecordInts(into.data(), into.size());
}

}  // namespace

NAVOPL4DataFile::NAVOPL4DataFile(std::uint32_t recordMode) : recordMode_(recordMode) {}

NAVOPL4DataFile::~NAVOPL4DataFile() = default;

// Runs before the null check in ReadHeaderHandle, so a failed read leaves nothing of an earlier
// header behind.
void NAVOPL4DataFile::Clear() {
    heading_.clear();
    std::fill(std::begin(counts_), std::end(counts_), 0);
    nodeNames_.clear();
    nodeIndex_.clear();
    from_.clear();
    to_.clear();
    variables_.clear();
    dataStart_ = 0;
    dataBytes_ = 0;
    timeStep_ = 0.0f;
    range = RecordRange();
}

bool NAVOPL4DataFile::ReadHeaderHandle(std::unique_ptr<RawFile>& file) {
    Clear();
    if (!file) return false;
    // The record layer takes the file and closes it when it is done, on every path.
    RecordFile records(static_cast<std::uint16_t>(recordMode_));
    records.BeginRecordIo(std::move(file));
    if (records.ReadRecordString(heading_, kHeadingBytes) != 1) return false;
    for (std::int32_t& count : counts_)
        if (!records.ReadRecordInt(count)) return false;

    // The tables must be in the file before they are allocated.
    const std::uint64_t n1 = Positive(counts_[0]), n2 = Positive(counts_[1]), n4 = Positive(counts_[3]);
    // N1 = 3, N2 = 2 and N4 = 2 need 24 + 8 + 16 = 48 bytes; N4 counts twice, for the from and to
    // tables. N3 only splits the branches and has no table. The sum is 64-bit, so the largest
    // counts cannot overflow it. The bytes left also include the framing, so the reads below still
    // check their own results.
    const std::uint64_t tables = kNameBytes * n1 + 4 * n2 + 8 * n4;
    const std::int64_t here = records.TellRecordFile();
    const std::int64_t size = records.FileSize();
    if (here < 0 || size < here || tables > std::uint64_t(size - here)) return false;
    if (records.ReadRecordString(nodeNames_, kNameBytes * n1) != 1 || !ReadInts(records, nodeIndex_, n2) ||
        !ReadInts(records, from_, n4) || !ReadInts(records, to_, n4))
        return false;

    dataStart_ = records.TellRecordFile();
    if (dataStart_ < 0) return false;
    const std::int64_t fileSize = records.FileSize();
    dataBytes_ = fileSize > dataStart_ ? std::uint64_t(fileSize - dataStart_) : 0;
    const std::uint32_t count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(records.CountRecords(), std::numeric_limits<std::uint32_t>::max()));
    const std::size_t values = std::size_t(n2 + n4);
    // Back to the first record, because the time step is read from there after the count.
    if (!records.SeekRecordFile(dataStart_)) return false;
    // The time step from the first two times; 0 when the data hold fewer.
    NavoRecords data(records, values);
    // Next consumes the whole first record, so the following four bytes are the second record's
    // time. Times 0.0 and 0.5 give a step of 0.5.
    if (const float* first = nullptr; data.Next(1, &first) == 1) {
        const float t0 = first[0];
        std::int32_t bits = 0;
        if (records.ReadRecordInt(bits)) timeStep_ = std::bit_cast<float>(bits) - t0;
    }
    records.EndRecordIo();

    range.recordCount = count;
    range.rangeSize = count;
    range.startRecord = 0;
    // The last index, inclusive: 5 records give 4. The test keeps an empty file from wrapping to
    // the largest unsigned value.
    range.endRecord = count > 0 ? count - 1 : 0;
    range.timeStep = timeStep_;
    range.totalTime = float(count) * timeStep_;
    BuildVariableTable();
    return true;
}

// Index 2 is the name at byte 8. When `a` names nothing the two are swapped, so (1, 3) puts node
// 3's name first.
std::string NAVOPL4DataFile::GetVarName(std::int32_t a, std::int32_t b) const {
    const std::int64_t names = std::int64_t(nodeNames_.size() / kNameBytes);
    auto node = [&](std::int32_t index) -> std::string {
        if (index <= 1 || index > names) return {};
        return NodeName(std::string_view(nodeNames_).substr(std::size_t(index - 1) * kNameBytes, kNameBytes));
    };
    std::string first = node(a), second = node(b);
    if (a <= 1) SwapNames(first, second);
    return MakePairName(first, second);
}

void NAVOPL4DataFile::BuildVariableTable() {
    const std::size_t n2 = nodeIndex_.size(), n4 = from_.size();
    // Clamped to 0..N4 so that n4 - n3 below cannot wrap. With N4 = 5 and N3 = 2, branches 0 to 2
    // are PL4_BRANCH and 3 and 4 are PL4_OTHER.
    const std::size_t n3 = static_cast<std::size_t>(std::clamp<std::int64_t>(counts_[2], 0, std::int64_t(n4)));
    variables_.clear();
    variables_.reserve(n2 + n4);
    for (std::size_t i = 0; i < n2; ++i)
        variables_.push_back({GetVarName(nodeIndex_[i], 1), static_cast<std::uint32_t>(i), PL4_NODE_VOLTAGE});
    // Branch values follow the N2 voltages in each record, hence the offset n2 + j.
    for (std::size_t j = 0; j < n4; ++j)
        variables_.push_back({GetVarName(from_[j], to_[j]), static_cast<std::uint32_t>(n2 + j),
                              j < n4 - n3 ? PL4_BRANCH : PL4_OTHER});
}

const char* NAVOPL4DataFile::ClassText(std::uint32_t outputClass) const {
    switch (outputClass) {
    case PL4_NODE_VOLTAGE: return "Type 1";
    case PL4_BRANCH: return "Type 8";
    case PL4_OTHER: return "Type 9";
    default: return "";
    }
}

std::uint16_t NAVOPL4DataFile::YUnit(std::uint32_t outputClass) const {
    switch (outputClass) {
    case PL4_NODE_VOLTAGE:
    case PL4_BRANCH: return UNIT_VOLTS;
    case PL4_OTHER: return UNIT_AMPS;
    default: return UNIT_MAGNITUDE;
    }
}

std::unique_ptr<Pl4Records> NAVOPL4DataFile::OpenRecords(std::uint32_t first) {
    std::unique_ptr<RawFile> raw = RawFile::OpenForRead(GetPath());
    if (!raw) return nullptr;
    auto file = std::make_unique<RecordFile>(static_cast<std::uint16_t>(recordMode_));
    file->BeginRecordIo(std::move(raw));
    if (!file->SeekRecordFile(dataStart_)) return nullptr;
    // The RecordFile stays at its heap address when its owner moves into the NavoRecords, so this
    // reference remains valid as long as that object lives.
    RecordFile& records = *file;
    auto data = std::make_unique<NavoRecords>(records, VariableCount(), std::move(file));
    // Record positions are not known in segmented files: the first records are read past.
    data->Skip(first);
    return data;
}

std::uint32_t NAVOPL4DataFile::LoadRecordCount() {
    return range.endRecord > range.startRecord ? range.endRecord - range.startRecord : 0;
}

std::uint32_t NAVOPL4DataFile::RecordsTheDataCanHold(std::uint32_t startRecord) const {
    // A step takes four bytes for the time and four per variable: with 4 variables, 1000 bytes
    // hold 50 steps, and 40 remain from record 10. Framing bytes are counted as data, so this is
    // an upper bound.
    const std::uint64_t steps = dataBytes_ / (4 * (std::uint64_t(VariableCount()) + 1));
    return steps > startRecord ? static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                     steps - startRecord, std::numeric_limits<std::uint32_t>::max()))
                               : 0;
}

int NAVOPL4DataFile::Load(FrameServices* frame) {
    CLoadNAVOPL4Dialog dialog(frame, this);
    return LoadPl4(frame, dialog);
}

int NAVOPL4DataFile::Refresh(Stack* stack, std::set<StackObject*>* refreshed) { return RefreshPl4(stack, refreshed); }
