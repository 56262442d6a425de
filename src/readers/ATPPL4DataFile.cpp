/*
 * Turns a PL4 byte stream into a variable table and a record range, and later serves its records
 * to the shared loading code. ReadHeader comes first: it fills the name and index tables, finds
 * where the records start and sets the record size, time step and range. BuildVariableTable then
 * resolves pairs of index entries to names through GetVarName. OpenRecords and the range methods
 * build on those results, so they are of use once a header has been read. Load and Refresh hand
 * over to LoadPl4 and RefreshPl4.
 */
#include "readers/ATPPL4DataFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include "readers/CLoadATPPL4Dialog.h"
#include "readers/InputHelpers.h"
#include "readers/RecordBlocks.h"
#include "stack/StackObject.h"
#include "stack/WaveStackObject.h"

namespace {

// The records stream through a buffer of a block's size: each block is taken while it is fresh
// in the cache.
constexpr std::size_t kReadBuffer = Pl4Records::kBlockBytes;

// A negative count from the file becomes 0, so the table sizes can be worked out in unsigned
// 64-bit arithmetic without wrapping.
std::uint64_t Positive(std::int32_t count) { return count > 0 ? static_cast<std::uint64_t>(count) : 0; }

// The data records from the stream's position on, read in large blocks of whole records.
class AtpRecords : public Pl4Records {
public:
    AtpRecords(std::FILE* file, std::size_t values, FilePtr owned = nullptr)
        : Pl4Records(values), owned_(std::move(owned)), blocks_(file, values + 1, kReadBuffer) {}

    std::size_t Next(std::size_t most, const float** records) override {
        float* first = nullptr;
        const std::size_t got = blocks_.Next(most, &first);
        ToNative(first, got * Stride());
        *records = first;
        return got;
    }

private:
    // Declared before blocks_, so it is destroyed after it and the stream outlives the reader
    // using it. It stays null when the caller keeps the file, as in ScanRecords.
    FilePtr owned_;
    RecordBlocks<float> blocks_;
};

// Whether the next n bytes of the stream are there and all zero.
bool ZerosFollow(std::FILE* file, std::uint64_t n) {
    // Reads rather than seeks, so the stream ends up past the tested bytes, or part way through
    // them on false; the caller has to seek afterwards.
    unsigned char block[4096];
    while (n > 0) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof block));
        if (std::fread(block, 1, take, file) != take) return false;
        if (std::any_of(block, block + take, [](unsigned char b) { return b != 0; })) return false;
        n -= take;
    }
    return true;
}

}  // namespace

ATPPL4DataFile::ATPPL4DataFile(std::uint16_t layoutCode) : layoutCode_(layoutCode) {}

ATPPL4DataFile::~ATPPL4DataFile() = default;

void ATPPL4DataFile::Clear() {
    heading_.clear();
    std::fill(std::begin(counts_), std::end(counts_), 0);
    headerDouble_ = 0.0;
    secondNames_.clear();
    nodeNames_.clear();
    secondIndex_.clear();
    index_.clear();
    variables_.clear();
    dataStart_ = 0;
    recordSize_ = 4;
    timeStep_ = totalTime_ = 0.0f;
    range = RecordRange();
}

bool ATPPL4DataFile::ScanRecords(std::FILE* file, std::size_t values, float* timeStep, std::uint32_t* count) {
    AtpRecords records(file, values);
    const float* r = nullptr;
    const std::size_t got = records.Next(2, &r);
    if (got == 0) return false;
    const float t0 = r[0];
    const float t1 = got == 2 ? r[records.Stride()] : 0.0f;
    *timeStep = t1 - t0;
    // Written as a negation so that a NaN step is refused as well.
    if (!(*timeStep > 0.0f)) return false;
    *count = static_cast<std::uint32_t>(got);
    if (got < 2) return true;
    // Kept as a value so that the comparison carries over from one block to the next. Equal times
    // pass; a smaller one stops the scan with *count at the records before it.
    float previous = t1;
    for (std::size_t n; *count < std::numeric_limits<std::uint32_t>::max();) {
        // Asks for no more than the counter can still take, so *count stops at its maximum instead
        // of wrapping to 0.
        if ((n = records.Next(std::numeric_limits<std::uint32_t>::max() - *count, &r)) == 0) return true;
        for (std::size_t i = 0; i < n; ++i, ++*count) {
            if (r[i * records.Stride()] < previous) return false;
            previous = r[i * records.Stride()];
        }
    }
    return true;
}

bool ATPPL4DataFile::ReadHeader(std::FILE* file) {
    Clear();
    if (!file) return false;
    heading_.resize(kHeadingBytes);
    if (std::fread(heading_.data(), 1, kHeadingBytes, file) != kHeadingBytes) return false;
    bool ok = true;
    for (std::int32_t& count : counts_) {
        count = ReadInt32(file, &ok);
        if (!ok) return false;
    }
    headerDouble_ = ReadDouble(file, &ok);
    if (!ok) return false;

    // The tables must be in the file before they are allocated.
    const std::uint64_t a = Positive(counts_[0]), c = Positive(counts_[2]), d = Positive(counts_[3]),
                        e = Positive(counts_[4]);
    const std::uint64_t tables = kNameBytes * (d + a) + 4 * (e + c);
    const long long left = BytesLeft(file);
    if (left < 0 || tables > static_cast<std::uint64_t>(left)) return false;
    secondNames_.resize(kNameBytes * d);
    nodeNames_.resize(kNameBytes * a);
    if (std::fread(secondNames_.data(), 1, secondNames_.size(), file) != secondNames_.size() ||
        std::fread(nodeNames_.data(), 1, nodeNames_.size(), file) != nodeNames_.size())
        return false;
    secondIndex_.resize(e);
    index_.resize(c);
    if (ReadInt32Array(file, std::span<std::int32_t>(secondIndex_)) != secondIndex_.size() ||
        ReadInt32Array(file, std::span<std::int32_t>(index_)) != index_.size())
        return false;

    // Two index entries make one variable, so C = 4 gives 2 values and a 12-byte record. The size
    // is at least 4, which keeps the remainder below from dividing by zero.
    const std::size_t values = index_.size() / 2;
    recordSize_ = 4 + 4 * values;
    const off_t tablesEnd = ::ftello(file);
    if (tablesEnd < 0) return false;
    std::uint32_t records = 0;
    bool packed = false;
    // Zero bytes up to the next multiple of the record size, then records, are the packed layout.
    if (const std::uint64_t rest = std::uint64_t(tablesEnd) % recordSize_; rest != 0) {
        // With the tables ending at 87 and 12-byte records, rest is 3, so 9 zero bytes must follow
        // and the records start at 96. Zeros alone do not settle it: the scan from there must
        // succeed too, otherwise the plain layout is tried. A remainder of 0 skips the test, as
        // both layouts then start at the same byte.
        const std::uint64_t padded = std::uint64_t(tablesEnd) + (recordSize_ - rest);
        if (ZerosFollow(file, recordSize_ - rest) && ::fseeko(file, off_t(padded), SEEK_SET) == 0 &&
            ScanRecords(file, values, &timeStep_, &records)) {
            packed = true;
            dataStart_ = std::int64_t(padded);
            layoutCode_ = kPackedLayout;
        }
    }
    if (!packed) {
        // The packed attempt may have moved the stream, so the scan starts again from the end of
        // the tables.
        if (::fseeko(file, tablesEnd, SEEK_SET) != 0) return false;
        ScanRecords(file, values, &timeStep_, &records);  // its step and count, whatever the end
        dataStart_ = tablesEnd;
    }

    // Counts intervals, not records: 101 records with a step of 0.5 span 50. The test for 0 keeps
    // the unsigned subtraction from wrapping.
    totalTime_ = records > 0 ? float(records - 1) * timeStep_ : 0.0f;
    range.recordCount = records;
    range.startRecord = 0;
    range.endRecord = records;
    range.rangeSize = records;
    range.timeStep = timeStep_;
    range.totalTime = totalTime_;
    BuildVariableTable();
    return timeStep_ > 0.0f;
}

void ATPPL4DataFile::GetVarName(std::size_t i, std::string& name, std::uint32_t& outputClass) const {
    name.clear();
    outputClass = PL4_NO_CLASS;
    if (i >= index_.size()) return;
    // Entries count from 1 and run on through the tables. With A = 3 and D = 2, entry 3 is the
    // last node name, at offset 12, entry 4 is the first second name, and entry 6 goes through
    // secondIndex_[0], which holds a place, again from 1, in the second names.
    const std::int64_t entry = index_[i];
    const std::int64_t a = counts_[0], b = counts_[1], d = counts_[3];
    if (entry <= 0) return;
    if (entry <= a) {
        name = NodeName(std::string_view(nodeNames_).substr(std::size_t(entry - 1) * kNameBytes, kNameBytes));
        outputClass = std::int64_t(i) < b ? PL4_NODE_VOLTAGE : PL4_BRANCH;
        return;
    }
    // Set before the name is looked up, so an entry above A that leads nowhere keeps this class
    // with an empty name.
    outputClass = PL4_OTHER;
    std::int64_t k = entry - a;
    if (k > d) {
        // Through the second index table; an entry outside it names nothing.
        const std::int64_t j = k - d - 1;
        k = j < std::int64_t(secondIndex_.size()) ? secondIndex_[std::size_t(j)] : 0;
    }
    if (k >= 1 && k <= d)
        name = NodeName(std::string_view(secondNames_).substr(std::size_t(k - 1) * kNameBytes, kNameBytes));
}

void ATPPL4DataFile::BuildVariableTable() {
    const std::size_t count = index_.size() / 2;
    variables_.clear();
    variables_.reserve(count);
    for (std::size_t j = 0; j < count; ++j) {
        std::string first, second;
        std::uint32_t firstClass = 0, secondClass = 0;
        GetVarName(2 * j, first, firstClass);
        GetVarName(2 * j + 1, second, secondClass);
        Pl4Variable v;
        v.outputClass = firstClass;
        if (firstClass == PL4_NO_CLASS) {
            // A branch from an unnamed node is named by its other node.
            v.outputClass = secondClass;
            SwapNames(first, second);
        }
        v.name = MakePairName(first, second);
        v.sequence = static_cast<std::uint32_t>(j);
        variables_.push_back(std::move(v));
    }
}

const char* ATPPL4DataFile::ClassText(std::uint32_t outputClass) const {
    switch (outputClass) {
    case PL4_NODE_VOLTAGE: return "Type 4";
    case PL4_BRANCH: return "Type 8";
    case PL4_OTHER: return "Type 9";
    default: return "";
    }
}

std::uint16_t ATPPL4DataFile::YUnit(std::uint32_t outputClass) const {
    switch (outputClass) {
    case PL4_NODE_VOLTAGE: return UNIT_VOLTS;
    case PL4_OTHER: return UNIT_AMPS;
    default: return UNIT_MAGNITUDE;
    }
}

std::unique_ptr<Pl4Records> ATPPL4DataFile::OpenRecords(std::uint32_t first) {
    FilePtr file = OpenReadStream(GetPath());
    if (!file) return nullptr;
    // Widened before multiplying: with data at 96 and 12-byte records, first = 10 seeks to 216. A
    // position that off_t cannot hold gives null.
    const std::uint64_t at = std::uint64_t(dataStart_) + std::uint64_t(first) * recordSize_;
    if (at > std::uint64_t(std::numeric_limits<off_t>::max()) || ::fseeko(file.get(), off_t(at), SEEK_SET) != 0)
        return nullptr;
    std::FILE* raw = file.get();
    return std::make_unique<AtpRecords>(raw, VariableCount(), std::move(file));
}

std::uint32_t ATPPL4DataFile::LoadRecordCount() {
    RecordRange& r = range;
    if (r.endRecord < r.startRecord) r.endRecord = r.startRecord;
    if (r.recordCount > 0 && r.endRecord > r.recordCount - 1) r.endRecord = r.recordCount - 1;
    return r.endRecord > r.startRecord ? r.endRecord - r.startRecord : 0;
}

std::uint32_t ATPPL4DataFile::RecordsTheDataCanHold(std::uint32_t startRecord) const {
    // Compared first because the unsigned difference would wrap for a start past the end.
    return range.recordCount > startRecord ? range.recordCount - startRecord : 0;
}

int ATPPL4DataFile::Load(FrameServices* frame) {
    CLoadATPPL4Dialog dialog(frame, this);
    return LoadPl4(frame, dialog);
}

int ATPPL4DataFile::Refresh(Stack* stack, std::set<StackObject*>* refreshed) { return RefreshPl4(stack, refreshed); }
