/*
 * Reads an ASCII export made of blocks, each opened by an EVENT# line and closed by END_OF_BLOCK,
 * and groups neighbouring blocks with the same number into one event. ReadHeader walks the file
 * twice, first to count the events and then to fill the events list with channel details and data
 * offsets. Load opens the file again, seeks to those offsets for the waveforms, and builds the RMS
 * trends from the values already in memory. The walking functions share one LineInput, so each
 * must leave its position where the next one expects it.
 */
#include "readers/Dranetz65XASCIIDataFile.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "readers/CLoadDranetzDialog.h"
#include "readers/InputHelpers.h"
#include "readers/LineInput.h"
#include "readers/LoadDialog.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"

namespace {

constexpr std::string_view kEventMark = "EVENT#";
constexpr std::string_view kEndOfData = "END_OF_DATA";
constexpr std::string_view kEndOfBlock = "END_OF_BLOCK";
// Eight characters hold a whole punctuated date such as "01/02/03", or a time down to the seconds.
constexpr std::size_t kNameCut = 8;
constexpr char kPhases[] = {'A', 'B', 'C', 'D'};

// The standard tokenizer's rule over a view: delimiters before the token are skipped, the token
// runs to the next delimiter. Empty when nothing but delimiters is left.
std::string_view NextField(std::string_view& rest, std::string_view delimiters) {
    // rest is moved past what was read, so repeated calls walk along the line: ",12,7" gives "12"
    // and leaves "7". Neighbouring delimiters count as one, so an empty field is passed over and
    // the next filled one is returned.
    const std::size_t begin = rest.find_first_not_of(delimiters);
    if (begin == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(begin);
    const std::size_t end = rest.find_first_of(delimiters);
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
}

// The digits as they stand, with a separator after each of the given places that more digits
// follow: "010203" -> "01/02/03", and a short or long value keeps what it has.
std::string Punctuate(std::string_view digits, std::initializer_list<std::pair<std::size_t, char>> marks) {
    std::string out;
    out.reserve(digits.size() + marks.size());
    std::size_t from = 0;
    for (const auto& [place, mark] : marks) {
        // The mark is added only when digits follow it, so "0102" becomes "01/02" with no trailing
        // slash. With the time marks, "12345678" becomes "12:34:56.78".
        if (digits.size() <= place) break;
        out.append(digits.substr(from, place - from));
        out.push_back(mark);
        from = place;
    }
    out.append(digits.substr(std::min(from, digits.size())));
    return out;
}

void SetKey(DranetzChannel& record, std::string_view key, std::string_view value) {
    // Minimum and maximum come as separate keys in either order, so the middle is worked out again
    // after each. With 110 and 130 it ends at 120.
    auto middle = [&record] { record.rmsMiddle = (record.rmsMinimum + record.rmsMaximum) / 2.0f; };
    if (key == "DATE") {
        record.date = Punctuate(value, {{2, '/'}, {4, '/'}});
    } else if (key == "TIME") {
        record.time = Punctuate(value, {{2, ':'}, {4, ':'}, {6, '.'}});
    } else if (key == "RMS_MIN") {
        record.rmsMinimum = float(ParseLeadingDouble(value));
        middle();
    } else if (key == "RMS_MAX") {
        record.rmsMaximum = float(ParseLeadingDouble(value));
        middle();
    } else if (key == "TYPE") {
        record.typeText.assign(value);
        record.typeCode = DranetzChannel::TypeCodeOf(record.typeText);
    } else if (key == "VALUE") {
        // A single value stands for minimum, maximum and middle alike, so the trends can use
        // rmsMiddle whichever keys the block had.
        record.rmsMinimum = record.rmsMaximum = record.rmsMiddle = float(ParseLeadingDouble(value));
    } else if (key == "UNITS") {
        record.units.assign(value);
    } else if (key == "CHANNEL") {
        record.channel.assign(value);
    } else if (key == "SITE ID") {
        record.siteId.assign(value);
    }
}

bool Holds(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

CWnd* FrameWindow() {
    FrameServices* frame = GetFrameServices();
    return frame ? frame->GetFrameWindow() : nullptr;
}

// Index of the phase letter that begins the channel text, or -1.
int PhaseOf(const DranetzChannel& block) {
    if (block.channel.empty()) return -1;
    // Only the first character counts and case matters: "B1" gives 1, while "b1" gives -1.
    const char* at = std::find(std::begin(kPhases), std::end(kPhases), block.channel[0]);
    return at == std::end(kPhases) ? -1 : int(at - std::begin(kPhases));
}

// DateTimeToTime, remembering the last texts: the blocks of an event share them.
class StampCache {
public:
    double Of(const DranetzChannel& block) {
        // valid_ forces the first conversion, which a block with empty date and time would
        // otherwise skip because it equals the initial empty texts.
        if (!valid_ || block.date != date_ || block.time != time_) {
            date_ = block.date;
            time_ = block.time;
            // Starting from 0 gives a defined stamp even if the conversion leaves t unset.
            std::time_t t = 0;
            DateTimeToTime(date_.c_str(), time_.c_str(), &t);
            stamp_ = double(t);
            valid_ = true;
        }
        return stamp_;
    }

private:
    bool valid_ = false;
    std::string date_, time_;
    double stamp_ = 0.0;
};

}  // namespace

// The match is exact, including case. The result for an event's first block decides whether
// ReadEvent keeps the whole event.
std::uint32_t DranetzChannel::TypeCodeOf(const std::string& text) {
    if (text == "WAVE") return TYPE_WAVE;
    if (text == "IMPULSE") return TYPE_IMPULSE;
    if (text == "INITIAL_RMS") return TYPE_INITIAL_RMS;
    if (text == "PSEUDOPRIME") return TYPE_PSEUDOPRIME;
    if (text == "PSEUDO") return TYPE_PSEUDO;
    return TYPE_OTHER;
}

Dranetz65XASCIIDataFile::~Dranetz65XASCIIDataFile() = default;

// ---- the block walker

bool Dranetz65XASCIIDataFile::SkipToEndOfBlock(LineInput& input) { return input.SkipPast(kEndOfBlock); }

std::uint32_t Dranetz65XASCIIDataFile::CountDataLines(LineInput& input) {
    std::uint64_t lines = 0;
    input.SkipPast(kEndOfData, nullptr, nullptr, &lines);
    // The cap leaves room for the 1 that ReadChannelHeader adds for the line it has already read;
    // a full UINT32_MAX would wrap to 0.
    return std::uint32_t(std::min<std::uint64_t>(lines, UINT32_MAX - 1));
}

std::optional<std::uint32_t> Dranetz65XASCIIDataFile::FindNextEvent(LineInput& input, bool skipBlock) {
    std::string_view line;
    if (!input.SkipPast(kEventMark, &line)) return std::nullopt;
    // The first field is the mark itself and is dropped; the number is the second.
    NextField(line, ",\n\t");
    const std::uint32_t number = std::uint32_t(ParseLeadingLong(NextField(line, ",\n\t")));
    // Skipping the rest of the block keeps the search from stopping inside it and makes counting
    // cheap. Without skipBlock the position stays just after the EVENT# line, where the keys
    // begin.
    if (skipBlock) SkipToEndOfBlock(input);
    return number;
}

std::optional<std::uint32_t> Dranetz65XASCIIDataFile::ReadChannelHeader(LineInput& input, DranetzChannel* record) {
    const std::optional<std::uint32_t> number = FindNextEvent(input, false);
    if (!number) return std::nullopt;
    bool dataSeen = false;
    std::string_view line;
    // before is taken ahead of each NextLine, so it holds the start of the line just read, which
    // is what a later Seek needs.
    for (std::int64_t before = input.Tell(); input.NextLine(line); before = input.Tell()) {
        if (!line.empty() && line[0] == '"') {
            std::string_view rest = line;
            // A blank is not a delimiter here, so the key "SITE ID" and values with blanks stay
            // whole, while the quotes are stripped.
            const std::string_view key = NextField(rest, "\",\n\r\t");
            if (key == kEndOfBlock) return number;
            if (record) SetKey(*record, key, NextField(rest, "\",\n\r\t"));
        } else if (record && !dataSeen) {
            // Only the first unquoted line sets the offset and count. Counting runs past
            // END_OF_DATA, after which the loop goes on to the keys that follow the data.
            dataSeen = true;
            record->dataOffset = before;
            // A block without data lines: counting on would run into the next block's data.
            record->dataLineCount = Holds(line, kEndOfData) ? 0 : 1 + CountDataLines(input);
        }
    }
    // The file ended before END_OF_BLOCK; the block still counts, with whatever was read.
    return number;
}

std::optional<std::uint32_t> Dranetz65XASCIIDataFile::ReadChannelBlock(LineInput& input, DranetzEvent& event,
                                                                        bool countOnly) {
    const std::int64_t offset = input.Tell();
    DranetzChannel first;
    const std::optional<std::uint32_t> number = ReadChannelHeader(input, &first);
    if (!number) return std::nullopt;
    event.number = *number;
    event.offset = offset;
    // The first block's type alone decides; the types of the later blocks are not looked at.
    event.recognised = first.typeCode != DranetzChannel::TYPE_OTHER;

    const std::int64_t afterFirst = input.Tell();

    // The following blocks of the same number; the walk goes on at the first of another number.
    std::uint32_t count = 1;
    std::int64_t resume = afterFirst;
    // For blocks numbered 7, 7, 7, 8 the count ends at 3 and resume is the place just before the
    // 8, so the next call reads that block as its first. Only neighbouring blocks are joined: a 7
    // that comes after the 8 starts a new event.
    for (;;) {
        const std::int64_t before = input.Tell();
        const std::optional<std::uint32_t> next = FindNextEvent(input, true);
        if (!next) {
            resume = input.Tell();
            break;
        }
        if (*next != *number) {
            resume = before;
            break;
        }
        ++count;
    }
    event.channelCount = count;
    if (!countOnly) {
        event.channels.assign(count, DranetzChannel());
        event.channels[0] = std::move(first);
        // The loop above skipped over the later blocks, so the walk goes back to the end of the
        // first one and reads their headers in full.
        if (count > 1 && input.Seek(afterFirst))
            for (std::uint32_t c = 1; c < count; ++c) ReadChannelHeader(input, &event.channels[c]);
    }
    // Needed in both modes: counting stopped after the EVENT# line of the following event, and
    // without this step that event would be lost.
    input.Seek(resume);
    return number;
}

std::optional<std::uint32_t> Dranetz65XASCIIDataFile::ReadEvent(LineInput& input, DranetzEvent& event,
                                                                 bool countOnly) {
    // Events whose first block has an unknown type are passed over here, for counting and reading
    // alike, so both passes see the same events. number is tested first because event is not
    // updated at the end of the file.
    for (;;) {
        const std::optional<std::uint32_t> number = ReadChannelBlock(input, event, countOnly);
        if (!number || event.recognised) return number;
    }
}

std::uint32_t Dranetz65XASCIIDataFile::CountEvents(LineInput& input) {
    LoadProgress progress(FrameWindow(), "KELM - Counting Dranetz Events");
    progress.SetRange(16);
    progress.SetStatusText("Starting Count");
    DranetzEvent scratch;
    std::uint32_t count = 0;
    int position = 0;
    while (ReadEvent(input, scratch, true)) {
        ++count;
        progress.SetPos(position);
        // The total is unknown while counting, so the bar runs from 0 to 16 and starts over; the
        // text changes after every 17th event.
        if (++position > 16) {
            position = 0;
            progress.SetStatusText(StrPrintf("%u Events read so far.", count));
        }
    }
    return count;
}

bool Dranetz65XASCIIDataFile::ReadHeader(std::FILE* file) {
    events.clear();
    if (!file) return false;
    LineInput input(file);
    const std::uint32_t count = CountEvents(input);
    // A count cut short by a read failure is rejected, and the second pass must start from the
    // beginning of the file.
    if (count == 0 || input.Failed() || !input.Seek(0)) return false;

    LoadProgress progress(FrameWindow(), "KELM Progress Indicator");
    // The count is unsigned and the bar takes an int, so it is capped before the cast.
    progress.SetRange(int(std::min<std::uint32_t>(count, INT32_MAX)));
    progress.SetStatusText("Reading Dranetz Event Headers");
    events.reserve(count);
    for (std::uint32_t e = 0; e < count; ++e) {
        DranetzEvent event;
        if (!ReadEvent(input, event, false)) break;
        events.push_back(std::move(event));
        progress.SetPos(int(std::min<std::uint32_t>(e + 1, INT32_MAX)));
    }
    // After a read failure the last events may be incomplete, so none are kept and the header
    // fails.
    if (input.Failed()) events.clear();
    return !events.empty();
}

// ---- loading

DranetzNames Dranetz65XASCIIDataFile::WaveNames(const DranetzEvent& event, const DranetzChannel& block) {
    DranetzNames names;
    // Event number 12 with channel "A" gives "12_A", which tells apart the blocks of one event as
    // long as their channel texts differ.
    names.name1 = StrPrintf("%u_%s", event.number, block.channel.c_str());
    names.name2 = block.typeText;
    names.name3 = CutToBytes(block.date, kNameCut);
    names.name4 = CutToBytes(block.time, kNameCut);
    return names;
}

void Dranetz65XASCIIDataFile::BuildRmsTrends(LoadBatch& batch, LoadProgress* progress) const {
    // The first pass counts the points of each phase so that every trend is created at its final
    // size. The filling loop must use the same test, or it would write past the end or leave
    // points unset.
    std::array<std::uint32_t, 4> counts{};
    for (const DranetzEvent& event : events)
        for (const DranetzChannel& block : event.channels)
            if (const int p = PhaseOf(block); p >= 0 && block.HasRms()) ++counts[std::size_t(p)];

    // Each trend is labelled with the date and time of the file's first block, even if that block
    // belongs to another phase.
    const DranetzChannel* first = !events.empty() && !events[0].channels.empty() ? &events[0].channels[0] : nullptr;
    std::array<TrendStackObject*, 4> trends{};
    std::array<float*, 4> xs{}, ys{};
    std::array<double*, 4> stamps{};
    for (std::size_t p = 0; p < 4; ++p) {
        const std::uint32_t n = counts[p];
        if (n == 0) continue;
        TrendStackObject* trend = batch.Add(std::make_unique<TrendStackObject>(
            n, UNIT_TIME, UNIT_MAGNITUDE, DataVector::Unwritten(n), DataVector::Unwritten(n),
            std::make_unique<std::vector<double>>(n)));
        trend->SetIdentity(GetPath(), FileStem(GetPath()), StrPrintf("RMS_%c", kPhases[p]), "",
                           first ? first->date : std::string(), first ? first->time : std::string(), TAG_TRND);
        trend->comments = CommentLines({"Dranetz RMS Trend"});
        trends[p] = trend;
        // These pointers lead straight into the trend's vectors, so nothing may resize them before
        // the filling loop is done.
        xs[p] = trend->x.Mutable().values.Overwrite();
        ys[p] = trend->y.Mutable().values.Overwrite();
        stamps[p] = trend->times.Mutable().data();
    }

    std::array<std::uint32_t, 4> k{};
    StampCache stamp;
    int position = 0;
    for (const DranetzEvent& event : events) {
        for (const DranetzChannel& block : event.channels) {
            const int p = PhaseOf(block);
            if (p < 0 || !block.HasRms()) continue;
            std::uint32_t& i = k[std::size_t(p)];
            // x is the running index within the phase, starting at 0; the real time goes into the
            // separate stamps.
            xs[std::size_t(p)][i] = float(i);
            ys[std::size_t(p)][i] = block.rmsMiddle;
            stamps[std::size_t(p)][i] = stamp.Of(block);
            ++i;
        }
        if (progress) progress->SetPos(++position);
    }
    // The ranges depend on the values, so they are worked out only after the filling. Phases
    // without points have no trend.
    for (TrendStackObject* trend : trends)
        if (trend) trend->UpdateRanges();
}

std::uint32_t Dranetz65XASCIIDataFile::ReadWaveSamples(LineInput& input, const DranetzChannel& block,
                                                       WaveStackObject& item) {
    // The count from the header is capped at kMaxWavePoints, which bounds both the memory taken
    // and the lines read.
    const std::uint32_t wanted = std::min(block.dataLineCount, kMaxWavePoints);
    DataVector x = DataVector::Unwritten(wanted);
    DataVector y = DataVector::Unwritten(wanted);
    float* xv = x.values.Overwrite();
    float* yv = y.values.Overwrite();
    std::uint32_t read = 0;
    if (wanted > 0 && input.Seek(block.dataOffset)) {
        std::string_view line;
        // wanted is tested before NextLine, so no line is read beyond the space available. The
        // mark is tested again in case the data end sooner than counted.
        while (read < wanted && input.NextLine(line) && !Holds(line, kEndOfData)) {
            std::string_view rest = line;
            // The first field is scaled by 1e-6 in double before it is narrowed, so 250 becomes
            // 0.00025. The order of these two statements matters, as each NextField call moves
            // rest forward.
            xv[read] = float(ParseLeadingDouble(NextField(rest, ", \n\t")) * 1e-6);
            yv[read] = float(ParseLeadingDouble(NextField(rest, ", \n\t")));
            ++read;
        }
    }
    // The vectors start out unwritten, so the tail that received no line must be cut off before
    // the item is finished.
    if (read < wanted) {
        // The data ended early: the item holds the lines read.
        for (DataVector* v : {&x, &y}) {
            v->values.resize(read);
            v->values.shrink_to_fit();
        }
    }
    FinishDataVector(x, read);
    FinishDataVector(y, read);
    item.pointCount = read;
    item.x = std::move(x);
    item.y = std::move(y);
    return read;
}

void Dranetz65XASCIIDataFile::LoadWaveEvent(LineInput& input, LoadBatch& batch, std::size_t eventIndex) const {
    // Rows come from the dialog, so an index beyond the list is ignored.
    if (eventIndex >= events.size()) return;
    const DranetzEvent& event = events[eventIndex];
    for (const DranetzChannel& block : event.channels) {
        if (!block.IsWaveform()) continue;
        auto item = std::make_unique<WaveStackObject>();
        item->axes[1].unitId = UNIT_VOLTS;
        // A block without a data line gives nothing to show.
        if (ReadWaveSamples(input, block, *item) == 0) continue;
        const DranetzNames names = WaveNames(event, block);
        item->SetIdentity(GetPath(), FileStem(GetPath()), names.name1, names.name2, names.name3, names.name4, TAG_WAVE);
        item->comments = CommentLines({"Dranetz 65X Disturbance"});
        item->UpdateRanges();
        batch.Add(std::move(item));
    }
}

int Dranetz65XASCIIDataFile::Load(FrameServices* frame) {
    CLoadDranetzDialog dialog(frame, this);
    return RunLoadDialog(frame, dialog, [&](const std::vector<int>& rows, LoadBatch& batch, LoadProgress& progress) {
        if (rows.empty()) return false;
        // A file that cannot be opened again loads nothing, silently.
        FilePtr file = OpenReadStream(GetPath());
        if (!file) return false;
        LineInput input(file.get());
        progress.SetTitle("KELM Progress Indicator");
        // Row 0 stands for the RMS trends and row n for events[n - 1]. Looking only at the front
        // relies on the rows being in ascending order.
        const bool trends = rows.front() == 0;
        if (trends) {
            progress.SetStatusText("Reading Dranetz RMS Data");
            progress.SetRange(int(std::min<std::size_t>(events.size(), INT32_MAX)));
            BuildRmsTrends(batch, &progress);
        }
        // The trend row is left out of the range: rows 0, 3 and 5 give a range of 2 and load
        // events[2] and events[4].
        const std::size_t eventRows = rows.size() - (trends ? 1 : 0);
        if (eventRows > 0) {
            progress.SetStatusText("Reading Dranetz Event Data");
            progress.SetRange(int(eventRows));
            progress.SetPos(0);
            int position = 0;
            for (int row : rows) {
                // This passes over the trend row, for which row - 1 would be no valid index.
                if (row <= 0) continue;
                LoadWaveEvent(input, batch, std::size_t(row - 1));
                progress.SetPos(++position);
            }
        }
        return true;
    });
}
