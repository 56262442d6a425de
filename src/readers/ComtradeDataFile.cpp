#include "readers/ComtradeDataFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/AtomList.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "readers/CLoadComtradeDialog.h"
#include "readers/InputHelpers.h"
#include "readers/LoadDialog.h"
#include "res/StringIds.h"
#include "stack/WaveStackObject.h"

namespace {

constexpr std::size_t kDateTimeChars = 11;
constexpr std::size_t kNameChars = 63;

// A ".cfg" line is read whole, however long: a fixed buffer would split a long line and shift
// every line after it. Past this many characters the rest of the line is skipped, not kept.
constexpr std::size_t kMaxCfgLine = 64 * 1024;
// The ".dat" streams through a buffer of this size.
constexpr std::size_t kReadBuffer = 4u << 20;
// Binary records are decoded in blocks small enough to stay in the cache while every chosen
// channel takes its column from them.
constexpr std::size_t kDecodeRecords = 2048;

// The read buffer: kReadBuffer, or less for a smaller file, and at least one record.
std::size_t BufferSize(std::FILE* data, std::size_t record);

enum class LineRead { Line, End, Error };

LineRead ReadCfgLine(std::FILE* file, std::string& line) {
    line.clear();
    bool any = false;
    for (int c; (c = std::getc(file)) != EOF;) {
        any = true;
        if (line.size() < kMaxCfgLine) line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (std::ferror(file)) return LineRead::Error;
    return any ? LineRead::Line : LineRead::End;
}

std::size_t BufferSize(std::FILE* data, std::size_t record) {
    const long long left = BytesLeft(data);
    std::size_t size = kReadBuffer;
    if (left >= 0 && static_cast<unsigned long long>(left) < size) size = static_cast<std::size_t>(left) + 1;
    return std::max(size, record);
}

// The rows of ASCII data from the stream's position on, as the row scanner sees them: every line
// end, and a last line without one; at most `most`. The position is kept; `most` when it cannot
// be restored.
std::uint32_t CountAsciiRows(std::FILE* data, std::uint32_t most) {
    const off_t here = ::ftello(data);
    if (here < 0 || most == 0) return most;
    std::vector<char> buffer(BufferSize(data, 1));
    std::uint32_t rows = 0;
    bool open = false;  // bytes after the last line end
    for (std::size_t got; rows < most && (got = std::fread(buffer.data(), 1, buffer.size(), data)) > 0;) {
        const char* p = buffer.data();
        const char* end = p + got;
        while (rows < most) {
            const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (!newline) break;
            ++rows;
            p = static_cast<const char*>(newline) + 1;
        }
        open = p != end;
    }
    if (open && rows < most) ++rows;
    std::clearerr(data);
    return ::fseeko(data, here, SEEK_SET) == 0 ? rows : most;
}

// The stack-name form "(name1)(name2)(name3)(name4)(file)(kind)" with every part at most eight
// characters, as the program's own COMTRADE writer stores it as the channel id.
bool IsStackNameForm(const std::string& id) {
    if (id.size() != 56) return false;
    for (std::size_t open : {0, 10, 20, 30, 40, 50})
        if (id[open] != '(') return false;
    for (std::size_t close : {9, 19, 29, 39, 49, 55})
        if (id[close] != ')') return false;
    return true;
}

std::int16_t Int16At(const unsigned char* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
std::uint16_t Word16At(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int32_t Int32At(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// The times of the rows, in microseconds. Each rate, when entered, sets the interval (a rate of 0
// keeps the previous one) and covers the rows up to its end sample; with an interval the time
// runs on from the previous row, without one it is the row's own time stamp times the time
// multiplier (which scales the stamps only).
class TimeBase {
public:
    TimeBase(const std::vector<double>& rates, const std::vector<std::uint32_t>& ends, std::uint32_t limit,
             double multiplier)
        : rates_(rates), ends_(ends), limit_(limit), multiplier_(multiplier) {}

    // Whether another row is to be read.
    bool More() {
        const std::size_t count = std::min(rates_.size(), ends_.size());
        while (rate_ < count) {
            if (rows_ >= limit_) return false;
            if (!entered_) {
                entered_ = true;
                if (rates_[rate_] > 0.0) interval_ = 1000000.0 / rates_[rate_];
            }
            if (rows_ < ends_[rate_]) return true;
            ++rate_;
            entered_ = false;
        }
        return false;
    }
    // The time of the row just read.
    double Next(std::int32_t stamp) {
        ++rows_;
        t_ = interval_ > 0.0 ? t_ + interval_ : static_cast<double>(stamp) * multiplier_;
        return t_;
    }
    std::uint32_t Rows() const { return rows_; }

private:
    const std::vector<double>& rates_;
    const std::vector<std::uint32_t>& ends_;
    std::uint32_t limit_;
    double multiplier_;
    std::size_t rate_ = 0;
    bool entered_ = false;
    std::uint32_t rows_ = 0;
    double interval_ = 0.0;
    double t_ = 0.0;
};

// Where one chosen channel's samples go. Only the first channel of each skew writes X (x null for
// the others): they share its time axis.
struct Target {
    WaveStackObject* item;
    float* x;
    float* y;
    std::size_t channel;
    double skew;
    float a;
    float b;
};

// For each item, the first item whose channel has the same skew, and so the same times: the one
// whose X it shares (itself for the first). An item without a usable channel owns its X.
std::vector<std::size_t> TimeAxisOwners(const ComtradeDataFile& reader, std::span<WaveStackObject* const> items,
                                        std::span<const int> channels) {
    const std::size_t count = std::min(items.size(), channels.size());
    auto skewOf = [&](std::size_t m, double& skew) {
        const int c = channels[m];
        if (!items[m] || c < 0 || static_cast<std::size_t>(c) >= reader.channels.size()) return false;
        skew = reader.channels[static_cast<std::size_t>(c)].skew;
        return true;
    };
    std::vector<std::size_t> owners(count);
    for (std::size_t m = 0; m < count; ++m) {
        owners[m] = m;
        double skew = 0.0, other = 0.0;
        if (!skewOf(m, skew)) continue;
        for (std::size_t k = 0; k < m; ++k) {
            if (owners[k] == k && skewOf(k, other) && other == skew) {
                owners[m] = k;
                break;
            }
        }
    }
    return owners;
}

// The targets of the items, and the most rows all of them can take (0 when an item or a channel
// index is unusable).
std::vector<Target> MakeTargets(const ComtradeDataFile& reader, std::span<WaveStackObject* const> items,
                                std::span<const int> channels, std::uint32_t& limit) {
    std::vector<Target> targets;
    limit = reader.totalSamples;
    const std::size_t count = std::min(items.size(), channels.size());
    const std::vector<std::size_t> owners = TimeAxisOwners(reader, items, channels);
    targets.reserve(count);
    for (std::size_t m = 0; m < count; ++m) {
        WaveStackObject* item = items[m];
        const int c = channels[m];
        if (!item || !item->x || !item->y || c < 0 || static_cast<std::size_t>(c) >= reader.channels.size()) {
            limit = 0;
            return {};
        }
        const std::size_t room = std::min(item->x->Size(), item->y->Size());
        if (room < limit) limit = static_cast<std::uint32_t>(room);
        const ComtradeChannel& ch = reader.channels[static_cast<std::size_t>(c)];
        float* x = owners[m] == m ? item->x.Mutable().values.Overwrite() : nullptr;
        targets.push_back({item, x, item->y.Mutable().values.Overwrite(), static_cast<std::size_t>(c), ch.skew,
                           static_cast<float>(ch.a), static_cast<float>(ch.b)});
    }
    return targets;
}

// The fields of ASCII rows as they stream past, so that a row of any length costs no memory. A
// field's number is read as atoi reads it (leading blanks, a sign, digits, clamped to 32 bits); a
// CR ends the field's text and a NUL the line's, as the comma tokenizer has them. Fields past
// the last one wanted are skipped.
class AsciiRowScanner {
public:
    // values[0] is the time stamp (field 2), values[1 + c] channel c (field 3 + c).
    explicit AsciiRowScanner(std::size_t valueCount) : values_(valueCount, 0), fieldLimit_(valueCount + 1) {}

    const std::vector<std::int32_t>& Values() const { return values_; }

    // Calls onRow() at the end of each row; stops, returning false, when it answers false.
    template <class OnRow>
    bool Feed(const char* p, const char* end, OnRow& onRow) {
        while (p < end) {
            begun_ = true;
            if (lineDead_) {
                const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
                if (!newline) return true;
                p = static_cast<const char*>(newline);
            }
            const char c = *p++;
            if (c == '\n') {
                EndField();
                if (!onRow()) return false;
                ResetRow();
                continue;
            }
            if (c == '\0') {
                EndField();
                lineDead_ = true;
                continue;
            }
            if (c == ',') {
                EndField();
                ++field_;
                state_ = kLead;
                negative_ = false;
                number_ = 0;
                if (field_ >= fieldLimit_) lineDead_ = true;
                continue;
            }
            const unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
            switch (state_) {
            case kLead:
                if (digit < 10) {
                    number_ = digit;
                    state_ = kDigits;
                } else if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    state_ = kSign;
                } else if (c != ' ' && c != '\t' && c != '\v' && c != '\f') {
                    state_ = kDone;
                }
                break;
            case kSign:
                if (digit < 10) {
                    number_ = digit;
                    state_ = kDigits;
                } else {
                    state_ = kDone;
                }
                break;
            case kDigits:
                if (digit < 10) {
                    if (number_ <= kSaturate) number_ = number_ * 10 + digit;
                } else {
                    state_ = kDone;
                }
                break;
            case kDone:
                break;
            }
        }
        return true;
    }

    // End of file: a row begun and not ended still counts.
    template <class OnRow>
    bool Finish(OnRow& onRow) {
        if (!begun_) return true;
        EndField();
        const bool more = onRow();
        ResetRow();
        return more;
    }

private:
    enum State : unsigned char { kLead, kSign, kDigits, kDone };
    static constexpr std::int64_t kSaturate = std::int64_t(1) << 40;

    void EndField() {
        if (field_ < 1 || field_ > values_.size()) return;
        std::int64_t v = negative_ ? -number_ : number_;
        v = std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
        values_[field_ - 1] = static_cast<std::int32_t>(v);
    }
    void ResetRow() {
        std::fill(values_.begin(), values_.end(), 0);
        field_ = 0;
        state_ = kLead;
        negative_ = false;
        number_ = 0;
        lineDead_ = false;
        begun_ = false;
    }

    std::vector<std::int32_t> values_;
    std::size_t fieldLimit_;
    std::size_t field_ = 0;
    State state_ = kLead;
    bool negative_ = false;
    std::int64_t number_ = 0;
    bool lineDead_ = false;
    bool begun_ = false;
};

}  // namespace

// ---- the configuration

ComtradeDataFile::~ComtradeDataFile() { Clear(); }

void ComtradeDataFile::Clear() {
    for (ComtradeChannel& ch : channels) {
        AtomDelete(ch.id);
        AtomDelete(ch.component);
        AtomDelete(ch.units);
    }
    channels.clear();
    AtomDelete(stationName);
    stationName = 0;
    deviceId = 0;
    revisionYear = 0;
    layout1999 = false;
    lineFrequency = 0.0;
    fileType = FILE_ASCII;
    channelCount = analogCount = digitalCount = 0;
    rateCount = 0;
    sampleRates.clear();
    endSamples.clear();
    timeMultiplier = 1.0;
    startDate.clear();
    startTime.clear();
    triggerDate.clear();
    triggerTime.clear();
    totalSamples = 0;
}

int ComtradeDataFile::Validate(std::FILE* file) {
    if (!file) return -1;
    return std::ferror(file) ? kStreamError : 0;
}

bool ComtradeDataFile::ReadHeader(std::FILE* file) {
    Clear();
    SetFormNotRead(false);
    if (!file) return false;
    std::string line;

    // station_name,rec_dev_id,rev_year
    if (ReadCfgLine(file, line) != LineRead::Line) return false;
    // The single-file form (".cff"), whose sections each begin with a line like this one, is not
    // read: as a ".cfg" its lines would all be off by one.
    constexpr std::string_view kSingleFileForm = "--- file type: CFG ---";
    if (AtomTextEquals(std::string_view(line).substr(0, kSingleFileForm.size()), kSingleFileForm)) return false;
    {
        CommaFieldTokenizer fields(line);
        if (auto f = fields.Next()) stationName = AtomAdd(*f);
        if (auto f = fields.Next()) deviceId = ParseLeadingLong(*f);
        if (auto f = fields.Next()) {
            revisionYear = ParseLeadingLong(*f);
            layout1999 = revisionYear >= 1992 && revisionYear <= 1999;
        }
    }

    // TT,##A,##D: the letter after each number says which count it is, in either order. Every
    // count must be one the rest of the ".cfg" can hold: a channel line per channel.
    if (ReadCfgLine(file, line) != LineRead::Line) return false;
    {
        CommaFieldTokenizer fields(line);
        auto total = fields.Next();
        if (!total) return false;
        const std::int32_t tt = ParseLeadingLong(*total);
        double counts[2] = {0.0, 0.0};  // A, D
        for (int i = 0; i < 2; ++i) {
            auto f = fields.Next();
            if (!f) return false;
            std::size_t used = 0;
            const double value = ParseLeadingDouble(*f, &used);
            const char letter = used < f->size() ? (*f)[used] : '\0';
            if (letter == 'A') counts[0] = value;
            if (letter == 'D') counts[1] = value;
        }
        const long long left = BytesLeft(file);
        const double most = double(std::numeric_limits<std::uint32_t>::max());
        const double room = left >= 0 ? std::min(static_cast<double>(left), most) : most;
        // A recording without a channel has nothing to load.
        if (tt <= 0 || !(counts[0] >= 0.0 && counts[0] <= room) || !(counts[1] >= 0.0 && counts[1] <= room))
            return false;
        analogCount = static_cast<std::uint32_t>(counts[0]);
        digitalCount = static_cast<std::uint32_t>(counts[1]);
        channelCount = static_cast<std::uint32_t>(tt);
        // TT is the number of channel lines; any other A and D leave records without a line, or
        // lines without a record.
        const std::uint64_t described = std::uint64_t(analogCount) + digitalCount;
        if (described != channelCount || (left >= 0 && described > static_cast<std::uint64_t>(left))) return false;
        channels.reserve(described);
    }

    // An,ch_id,ph,ccbm,uu,a,b,skew,min,max[,primary,secondary,PS]; a missing field keeps the
    // default.
    for (std::uint32_t i = 0; i < analogCount; ++i) {
        if (ReadCfgLine(file, line) != LineRead::Line) return false;
        ComtradeChannel& ch = channels.emplace_back();
        CommaFieldTokenizer fields(line);
        auto f = fields.Next();
        if (!f) continue;
        ch.number = static_cast<std::uint32_t>(ParseLeadingLong(*f));
        if (!(f = fields.Next())) continue;
        ch.id = AtomAdd(*f);
        if (!(f = fields.Next())) continue;
        if (!f->empty()) ch.phase = (*f)[0];
        if (!(f = fields.Next())) continue;
        ch.component = AtomAdd(*f);
        if (!(f = fields.Next())) continue;
        ch.units = AtomAdd(*f);
        if (!(f = fields.Next())) continue;
        ch.a = ParseLeadingDouble(*f);
        if (!(f = fields.Next())) continue;
        ch.b = ParseLeadingDouble(*f);
        if (!(f = fields.Next())) continue;
        ch.skew = ParseLeadingDouble(*f);
        if (!(f = fields.Next())) continue;
        ch.minimum = ParseLeadingLong(*f);
        if (!(f = fields.Next())) continue;
        ch.maximum = ParseLeadingLong(*f);
        if (!layout1999) continue;
        if (!(f = fields.Next())) continue;
        ch.primary = ParseLeadingDouble(*f);
        if (!(f = fields.Next())) continue;
        ch.secondary = ParseLeadingDouble(*f);
        if (!(f = fields.Next())) continue;
        if (!f->empty()) ch.primarySecondary = (*f)[0];
    }

    // Dn,ch_id,y
    for (std::uint32_t i = 0; i < digitalCount; ++i) {
        if (ReadCfgLine(file, line) != LineRead::Line) return false;
        ComtradeChannel& ch = channels.emplace_back();
        ch.a = 1.0;
        CommaFieldTokenizer fields(line);
        auto f = fields.Next();
        if (!f) continue;
        ch.number = static_cast<std::uint32_t>(ParseLeadingLong(*f));
        if (!(f = fields.Next())) continue;
        ch.id = AtomAdd(*f);
        if (!(f = fields.Next())) continue;
        ch.normalState = ParseLeadingLong(*f);
    }

    if (ReadCfgLine(file, line) != LineRead::Line) return false;
    lineFrequency = ParseLeadingDouble(line);

    if (ReadCfgLine(file, line) != LineRead::Line) return false;
    const std::int32_t rates = ParseLeadingLong(line);
    if (rates < 0) return false;
    rateCount = std::min(static_cast<std::uint32_t>(rates), kMaxRates);
    if (const long long left = BytesLeft(file); left >= 0 && rateCount > static_cast<unsigned long long>(left))
        return false;

    if (rateCount >= 1) {
        sampleRates.reserve(rateCount);
        endSamples.reserve(rateCount);
        for (std::uint32_t r = 0; r < rateCount; ++r) {
            if (ReadCfgLine(file, line) != LineRead::Line) return false;
            CommaFieldTokenizer fields(line);
            double rate = 0.0;
            std::int32_t end = 0;
            if (auto f = fields.Next()) {
                rate = ParseLeadingDouble(*f);
                if (auto g = fields.Next()) end = ParseLeadingLong(*g);
            }
            if (end < 0) return false;
            sampleRates.push_back(rate);
            endSamples.push_back(static_cast<std::uint32_t>(end));
        }
        totalSamples = endSamples.back();
    } else {
        // No rate: the line's second field is the number of samples, timed by their stamps.
        if (ReadCfgLine(file, line) != LineRead::Line) return false;
        CommaFieldTokenizer fields(line);
        std::int32_t total = 0;
        if (fields.Next()) {
            if (auto f = fields.Next()) total = ParseLeadingLong(*f);
        }
        if (total < 0) return false;
        totalSamples = static_cast<std::uint32_t>(total);
        sampleRates.assign(1, 0.0);
        endSamples.assign(1, totalSamples);
    }

    // The start and trigger lines, date,time.
    std::string* dateTimes[2][2] = {{&startDate, &startTime}, {&triggerDate, &triggerTime}};
    for (auto& pair : dateTimes) {
        if (ReadCfgLine(file, line) != LineRead::Line) return false;
        CommaFieldTokenizer fields(line);
        auto date = fields.Next();
        auto time = date ? fields.Next() : std::nullopt;
        *pair[0] = date ? CutToBytes(*date, kDateTimeChars) : LoadString(IDS_INVALID_DATE);
        *pair[1] = time ? CutToBytes(*time, kDateTimeChars) : LoadString(IDS_INVALID_TIME);
    }

    // The file type; the 32-bit forms of the 2013 revision are not read (as ASCII they would
    // give nonsense).
    switch (ReadCfgLine(file, line)) {
    case LineRead::Error: return false;
    case LineRead::End: return true;
    case LineRead::Line: {
        CommaFieldTokenizer fields(line);
        if (auto f = fields.Next()) {
            if (AtomTextEquals(*f, "BINARY32") || AtomTextEquals(*f, "FLOAT32")) {
                SetFormNotRead(true);
                return false;
            }
            fileType = AtomTextEquals(*f, "binary") ? FILE_BINARY : FILE_ASCII;
        }
        break;
    }
    }

    // The optional time multiplier.
    if (ReadCfgLine(file, line) == LineRead::Line) {
        CommaFieldTokenizer fields(line);
        auto f = fields.Next();
        const double multiplier = f ? ParseLeadingDouble(*f) : 0.0;
        timeMultiplier = multiplier > 0.0 ? multiplier : 1.0;
    }
    return true;
}

// ---- names and items

ComtradeNames ComtradeDataFile::GetChannelNames(std::size_t channel) const {
    ComtradeNames names;
    names.file = FileStem(GetPath());
    names.kindTag = "WAVE";
    if (channel >= channels.size()) return names;
    const ComtradeChannel& ch = channels[channel];
    const std::string id = AtomGetName(ch.id);
    const auto number = static_cast<std::int32_t>(ch.number);
    if (!IsAnalog(channel)) {
        names.name1 = StrPrintf("%d", number);
        names.name2 = CutToBytes(id, kNameChars);
    } else if (IsStackNameForm(id)) {
        // Written by our own writer: the name parts come back as they stand, padding included.
        names.name1 = id.substr(1, 8);
        names.name2 = id.substr(11, 8);
        names.name3 = id.substr(21, 8);
        names.name4 = id.substr(31, 8);
        names.file = "COMTRADE";
        names.kindTag = id.substr(51, 4);
    } else {
        names.name1 = StrPrintf("%d_%c", number, ch.phase);
        names.name2 = CutToBytes(id, kNameChars);
        names.name3 = CutToBytes(AtomGetName(ch.component), kNameChars);
        names.name4 = CutToBytes(AtomGetName(ch.units), kNameChars);
    }
    return names;
}

std::unique_ptr<WaveStackObject> ComtradeDataFile::CreateWaveItem(std::size_t channel, std::uint32_t samples) const {
    auto item = std::make_unique<WaveStackObject>();
    const ComtradeNames names = GetChannelNames(channel);
    item->SetIdentity(GetPath(), names.file, names.name1, names.name2, names.name3, names.name4, names.kindTag);

    const ATOM lines[3] = {
        stationName,
        AtomAdd(StrPrintf("  Start Time:%s %s", startDate.c_str(), startTime.c_str())),
        AtomAdd(StrPrintf("Trigger Time: %s %s", triggerDate.c_str(), triggerTime.c_str())),
    };
    item->comments = std::make_unique<AtomList>(lines, 3);
    AtomDelete(lines[1]);
    AtomDelete(lines[2]);

    item->pointCount = samples;
    item->x = DataVector::Unwritten(samples);
    item->y = DataVector::Unwritten(samples);
    return item;
}

// ---- the data

std::string ComtradeDataFile::FindDataFile() const { return FindSibling(SplitExtension(GetPath()).base + ".dat"); }

std::string ComtradeDataFile::FindHeaderFile() const { return FindSibling(SplitExtension(GetPath()).base + ".HDR"); }

std::string ComtradeDataFile::DataFileTitle() const {
    const std::string found = FindDataFile();
    return FileTitle(found.empty() ? SplitExtension(GetPath()).base + ".dat" : found);
}

std::size_t ComtradeDataFile::BinaryRecordSize() const {
    return 8 + 2 * std::size_t(analogCount) + 2 * ((std::size_t(digitalCount) + 15) / 16);
}

std::uint32_t ComtradeDataFile::SamplesTheDataCanHold(std::FILE* data) const {
    if (!data) return 0;
    const long long bytes = BytesLeft(data);
    if (bytes < 0) return totalSamples;  // cannot tell: the reading stops at the end anyway
    if (fileType == FILE_BINARY)
        return static_cast<std::uint32_t>(
            std::min<unsigned long long>(static_cast<unsigned long long>(bytes) / BinaryRecordSize(), totalSamples));
    // A row can be a single byte, so a byte bound would let a lying count cost a value per byte
    // of every chosen channel: the rows are counted instead.
    return CountAsciiRows(data, totalSamples);
}

std::uint32_t ComtradeDataFile::ReadData(std::FILE* data, std::span<WaveStackObject* const> items,
                                         std::span<const int> channelIndexes) {
    std::uint32_t rows = 0;
    if (data) {
        rows = fileType == FILE_BINARY ? ReadBinaryData(data, items, channelIndexes)
                                       : ReadAsciiData(data, items, channelIndexes);
    }
    const std::vector<std::size_t> owners = TimeAxisOwners(*this, items, channelIndexes);
    for (std::size_t m = 0; m < items.size(); ++m) {
        WaveStackObject* item = items[m];
        if (!item) continue;
        item->pointCount = rows;
        const WaveStackObject* owner = m < owners.size() && owners[m] != m ? items[owners[m]] : nullptr;
        if (owner && owner->x) {
            item->x = owner->x;
        } else if (item->x) {
            DataVector& x = item->x.Mutable();
            if (x.values.size() > rows) {
                x.values.resize(rows);
                x.values.shrink_to_fit();  // a short file's vectors give back what they do not hold
            }
            FinishDataVector(x, rows);
            x.displayScale = 1000.0f;  // seconds shown in milliseconds
        }
        if (item->y) {
            DataVector& y = item->y.Mutable();
            if (y.values.size() > rows) {
                y.values.resize(rows);
                y.values.shrink_to_fit();
            }
            // The summary's sums, in the pass that finishes Y.
            SumVector(y, rows);
            FinishDataVector(y, rows);
            y.displayScale = 1.0f;
        }
    }
    return rows;
}

std::uint32_t ComtradeDataFile::ReadAsciiData(std::FILE* data, std::span<WaveStackObject* const> items,
                                              std::span<const int> channelIndexes) {
    std::uint32_t limit = 0;
    std::vector<Target> targets = MakeTargets(*this, items, channelIndexes, limit);
    for (const Target& target : targets) {
        const ComtradeChannel& ch = channels[target.channel];
        target.item->primaryRatio = ch.primary;
        target.item->secondaryRatio = ch.secondary;
        target.item->primarySecondary = ch.primarySecondary;
    }
    TimeBase time(sampleRates, endSamples, limit, timeMultiplier);
    if (!data || !time.More()) return 0;

    std::size_t lastChannel = 0;
    for (const Target& target : targets) lastChannel = std::max(lastChannel, target.channel);
    AsciiRowScanner scanner(targets.empty() ? 1 : lastChannel + 2);
    const std::vector<std::int32_t>& values = scanner.Values();
    auto onRow = [&]() -> bool {
        const std::size_t n = time.Rows();
        const double t = time.Next(values[0]);
        for (const Target& target : targets) {
            if (target.x) target.x[n] = static_cast<float>((t + target.skew) * 1e-6);
            target.y[n] = static_cast<float>(values[1 + target.channel]) * target.a + target.b;
        }
        return time.More();
    };

    std::vector<char> buffer(BufferSize(data, 1));
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), data);
        if (got == 0) {
            // A read error ends the reading where it is; the end of the file ends the last row.
            if (!std::ferror(data)) scanner.Finish(onRow);
            break;
        }
        if (!scanner.Feed(buffer.data(), buffer.data() + got, onRow)) break;
    }
    return time.Rows();
}

std::uint32_t ComtradeDataFile::ReadBinaryData(std::FILE* data, std::span<WaveStackObject* const> items,
                                               std::span<const int> channelIndexes) {
    std::uint32_t limit = 0;
    std::vector<Target> targets = MakeTargets(*this, items, channelIndexes, limit);
    TimeBase time(sampleRates, endSamples, limit, timeMultiplier);
    if (!data || !time.More()) return 0;

    const std::size_t record = BinaryRecordSize();
    const std::size_t analogBytes = 2 * std::size_t(analogCount);
    const std::size_t perBuffer = std::max<std::size_t>(1, BufferSize(data, record) / record);
    std::vector<unsigned char> buffer(perBuffer * record);
    std::vector<double> times(std::min(perBuffer, kDecodeRecords));
    std::size_t have = 0;
    bool more = true;
    while (more) {
        const std::size_t got = std::fread(buffer.data() + have, 1, buffer.size() - have, data);
        have += got;
        const std::size_t whole = have / record;
        std::size_t done = 0;
        while (done < whole && more) {
            // A block of records: their times first (each follows the one before), then every
            // chosen channel's column.
            const unsigned char* block = buffer.data() + done * record;
            const std::size_t first = time.Rows();
            std::size_t k = 0;
            for (const std::size_t n = std::min(times.size(), whole - done); k < n && more; ++k) {
                times[k] = time.Next(Int32At(block + k * record + 4));
                more = time.More();
            }
            for (const Target& target : targets) {
                if (float* x = target.x ? target.x + first : nullptr)
                    for (std::size_t j = 0; j < k; ++j)
                        x[j] = static_cast<float>((times[j] + target.skew) * 1e-6);
                float* y = target.y + first;
                if (target.channel < analogCount) {
                    const unsigned char* p = block + 8 + 2 * target.channel;
                    for (std::size_t j = 0; j < k; ++j, p += record)
                        y[j] = static_cast<float>(Int16At(p)) * target.a + target.b;
                } else {
                    const std::size_t bit = target.channel - analogCount;
                    const unsigned char* p = block + 8 + analogBytes + 2 * (bit / 16);
                    const unsigned shift = static_cast<unsigned>(bit % 16);
                    for (std::size_t j = 0; j < k; ++j, p += record)
                        y[j] = static_cast<float>((Word16At(p) >> shift) & 1u) * target.a + target.b;
                }
            }
            done += k;
        }
        if (got == 0 || !more) break;
        // A record the read cut in two waits for the rest.
        const std::size_t used = done * record;
        std::memmove(buffer.data(), buffer.data() + used, have - used);
        have -= used;
    }
    return time.Rows();
}

// ---- loading

int ComtradeDataFile::Load(FrameServices* frame) {
    CLoadComtradeDialog dialog(frame, this);
    CWnd* owner = frame ? frame->GetFrameWindow() : nullptr;
    return RunLoadDialog(frame, dialog, [&](const std::vector<int>& rows, LoadBatch& batch, LoadProgress&) {
        if (rows.empty()) return false;
        const std::string path = FindDataFile();
        FilePtr data = path.empty() ? nullptr : OpenReadStream(path);
        if (!data) {
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE,
                              DataFileTitle().c_str());
            return false;
        }
        std::vector<WaveStackObject*> items;
        std::vector<int> indexes;
        try {
            const std::uint32_t samples = SamplesTheDataCanHold(data.get());
            for (int row : rows) {
                if (row < 0 || static_cast<std::size_t>(row) >= channels.size()) continue;
                items.push_back(batch.Add(CreateWaveItem(static_cast<std::size_t>(row), samples)));
                indexes.push_back(row);
            }
        } catch (const std::bad_alloc&) {
            batch.Clear();
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
            return false;
        }
        const std::uint32_t read = ReadData(data.get(), items, indexes);
        if (read != totalSamples &&
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_YESNO | MB_ICONEXCLAMATION,
                              IDS_SHORT_DATA_FILE) != IDYES) {
            batch.Clear();
            return false;
        }
        return true;
    });
}
