/*
 * Turns a text export of disturbance recordings, read from memory or from an open file, into
 * waveform or trend items. ReadHeader has to run first: it picks the type row whose kind, tag and
 * unit steer the later steps, counts the channel lines and goes back to the first block.
 * CreateStackObjects then calls ReadChannel once per counted channel, and LoadToStack moves the
 * finished items to the stack. Between channels putBack_ carries a line read too far, and
 * linesLeft_ limits how much room a block's count can claim.
 */
#include "readers/RUSKCSVData.h"

#include <sys/types.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/AtomList.h"
#include "platform/AtomTable.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "readers/InputHelpers.h"
#include "stack/AxisDescriptor.h"
#include "stack/Stack.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"

namespace {

// The delimiter sets, which change from token to token as the export is laid out.
constexpr std::string_view kHeaderDelimiters = " ,\t\r\n";
// The blank is left out on purpose of matching: a line starting "CHANNEL 1," has the first field
// "CHANNEL 1" and so opens no block.
constexpr std::string_view kFirstFieldDelimiters = ",\t\r\n";
constexpr std::string_view kPhaseDelimiters = " \t\r\n";
constexpr std::string_view kDataDelimiters = ", \n\t";

// One recording type of the export. The header's type word is matched against text; kind decides
// between trend and waveform items, tag ends the channel names, and skippedLines counts the lines
// between a block's count line and its data.
struct TypeRow {
    const char* text;
    std::uint32_t code;
    std::uint32_t kind;
    const char* tag;
    std::uint16_t xUnit;
    int skippedLines;  // before the data
};

constexpr TypeRow kTypes[] = {
    {"WAVEFAULT", RUSKCSVData::WAVEFAULT, KIND_WAVE, "WF", UNIT_SECONDS, 3},
    {"WAVEFORM", RUSKCSVData::WAVEFORM, KIND_WAVE, "WV", UNIT_SECONDS, 9},
    {"TREND", RUSKCSVData::TREND, KIND_TRND, "TR", UNIT_TIME, 3},
    {"RMS_DEVIATION", RUSKCSVData::RMS_DEVIATION, KIND_WAVE, "RD", UNIT_SECONDS, 2},
    {"COLDLOAD", RUSKCSVData::COLDLOAD, KIND_TRND, "CL", UNIT_TIME, 4},
    {"IMPULSE", RUSKCSVData::IMPULSE, KIND_WAVE, "IM", UNIT_SECONDS, 4},
};

const TypeRow* FindType(std::uint32_t code) {
    for (const TypeRow& row : kTypes)
        if (row.code == code) return &row;
    return nullptr;
}

std::optional<std::string> FirstToken(const std::string& line, std::string_view delimiters) {
    return DelimitedTokenizer(line).Next(delimiters);
}

bool IsChannelLine(const std::string& line) { return FirstToken(line, kFirstFieldDelimiters) == "CHANNEL"; }

// The reading position of either source, to come back to.
struct Position {
    MemoryLineSource memory;
    off_t offset = -1;
};

Position Here(MemoryLineSource* source, std::FILE* file) {
    Position p;
    if (file) p.offset = ::ftello(file);
    else if (source) p.memory = *source;
    return p;
}

void GoBack(const Position& p, MemoryLineSource* source, std::FILE* file) {
    if (file) {
        // Counting runs to the end of the file, so the end and error marks are cleared before
        // reading again. An offset of -1 means the position could not be had, and the file then
        // stays where it is.
        std::clearerr(file);
        if (p.offset >= 0) ::fseeko(file, p.offset, SEEK_SET);
    } else if (source) {
        *source = p.memory;
    }
}

float Field(DelimitedTokenizer& tokens) {
    std::optional<std::string> t = tokens.Next(kDataDelimiters);
    // A missing field reads as 0, so a short line still yields a point.
    return t ? static_cast<float>(ParseLeadingDouble(*t)) : 0.0f;
}

// A count from the file; a negative one counts nothing.
std::uint32_t Count(const std::optional<std::string>& token) {
    return token ? static_cast<std::uint32_t>(std::max(ParseLeadingLong(*token), 0)) : 0u;
}

// The values the file gave a current channel are every other point: the points between are
// halfway, and the last is carried on from the two before it, when there are four points to take
// it from; with fewer the unfilled last point is dropped.
std::uint32_t FillHalfRatePoints(float* x, float* y, std::uint32_t filledLines) {
    const std::uint32_t n = 2 * filledLines;
    if (n < 4) return filledLines;
    // Three lines with x 0, 2, 4 and y 10, 20, 30 stand at points 0, 2, 4. The loop sets point 1
    // to (1, 15) and point 3 to (3, 25); the last, point 5, gets x = 2 * 4 - 3 = 5 and, with slope
    // 5, y = 30 + 5 * 1 = 35.
    for (std::uint32_t i = 1; i + 1 < n; i += 2) {
        x[i] = (x[i - 1] + x[i + 1]) / 2;
        y[i] = (y[i - 1] + y[i + 1]) / 2;
    }
    x[n - 1] = 2 * x[n - 2] - x[n - 3];
    const double run = double(x[n - 2]) - double(x[n - 4]);
    // Two equal times would divide by zero; the last value is then carried on flat.
    const double slope = run != 0.0 ? (double(y[n - 2]) - double(y[n - 4])) / run : 0.0;
    y[n - 1] = static_cast<float>(double(y[n - 2]) + slope * (double(x[n - 1]) - double(x[n - 2])));
    return n;
}

// Gives a vector back what it holds beyond its points.
void ShrinkTo(DataVector& v, std::uint32_t n) {
    if (v.values.size() <= n) return;
    v.values.resize(n);
    v.values.shrink_to_fit();
}

}  // namespace

// ---- lines

bool RUSKCSVData::NextLine(MemoryLineSource* source, std::FILE* file, std::string& line) {
    if (putBack_) {
        // This line was taken off linesLeft_ when it was first read, so it is not counted again.
        line = std::move(*putBack_);
        putBack_.reset();
        return true;
    }
    if (!ReadTextLine(&line, source, file)) return false;
    if (linesLeft_ > 0) --linesLeft_;
    return true;
}

// There is room for one line only: a second call before NextLine would replace the first.
void RUSKCSVData::PutBack(std::string line) { putBack_ = std::move(line); }

// Reads to the end and comes back, so a block's count can later be held against the lines that
// really follow. The source must stand at the first channel block, where ReadHeader leaves it.
void RUSKCSVData::CountLinesLeft(MemoryLineSource* source, std::FILE* file) {
    const Position start = Here(source, file);
    linesLeft_ = 0;
    while (ReadTextLine(nullptr, source, file)) ++linesLeft_;
    GoBack(start, source, file);
}

// ---- the header

bool RUSKCSVData::ReadHeader(MemoryLineSource* source, std::FILE* file) {
    // Cleared first, so that a header that fails leaves no channels to read.
    channelCount = 0;
    putBack_.reset();
    std::string line;
    if (!ReadTextLine(&line, source, file)) return false;
    {
        DelimitedTokenizer tokens(line);
        if (!tokens.Next(kHeaderDelimiters)) return false;
        std::optional<std::string> name = tokens.Next(kHeaderDelimiters);
        std::optional<std::string> type = name ? tokens.Next(kHeaderDelimiters) : std::nullopt;
        if (!type) return false;
        const TypeRow* row = nullptr;
        for (const TypeRow& candidate : kTypes)
            if (AtomTextEquals(*type, candidate.text)) row = &candidate;
        if (!row) {
            FrameServices* frame = GetFrameServices();
            GetUi().MessageBox(frame ? frame->GetFrameWindow() : nullptr, "", kUnsupportedType,
                               MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        recordingName = CutToBytes(*name, kFieldChars);
        dataType = row->code;
        kind = row->kind;
        typeTag = row->tag;
        xUnit = row->xUnit;
    }
    // A TREND export has one more line on each side of the line with the two header fields.
    if (dataType == TREND && !ReadTextLine(nullptr, source, file)) return false;
    if (!ReadTextLine(&line, source, file)) return false;
    {
        DelimitedTokenizer tokens(line);
        if (!tokens.Next(kHeaderDelimiters)) return false;
        std::optional<std::string> a = tokens.Next(kHeaderDelimiters);
        std::optional<std::string> b = a ? tokens.Next(kHeaderDelimiters) : std::nullopt;
        if (!b) return false;
        headerFieldA = CutToBytes(*a, kFieldChars);
        headerFieldB = CutToBytes(*b, kFieldChars);
    }
    if (dataType == TREND && !ReadTextLine(nullptr, source, file)) return false;
    if (!ReadTextLine(&line, source, file) || !FirstToken(line, kHeaderDelimiters)) return false;

    // The channel blocks start here; each begins with a line whose first field is CHANNEL.
    const Position blocks = Here(source, file);
    while (ReadTextLine(&line, source, file))
        if (IsChannelLine(line)) ++channelCount;
    GoBack(blocks, source, file);
    return true;
}

// ---- one channel block

int RUSKCSVData::ReadChannel(MemoryLineSource* source, std::FILE* file, PlotableStackObject& item) {
    // The item is emptied first, so an early return of 0 leaves it without points. A block that
    // ends during its data also gives 0, but keeps the points read until then.
    channelName.clear();
    item.pointCount = 0;
    item.x = DataVector(0u);
    item.y = DataVector(0u);
    item.FreeTimes();
    const TypeRow* type = FindType(dataType);
    if (!type) return 0;

    // A block starts at its channel line; lines before it belong to no block.
    std::string line;
    do {
        if (!NextLine(source, file, line)) return 0;
    } while (!IsChannelLine(line));

    DelimitedTokenizer tokens(line);
    tokens.Next(kFirstFieldDelimiters);
    std::optional<std::string> word = tokens.Next(kPhaseDelimiters);
    if (!word) return 0;
    // Without the word "Phase" the first letter stands for the phase: "Neutral" gives "N", while
    // "Phase A" gives "A".
    std::string phase = word->substr(0, 1);
    if (AtomTextEquals(*word, "Phase")) {
        std::optional<std::string> named = tokens.Next(kPhaseDelimiters);
        if (!named) return 0;
        phase = *named;
    }
    char prefix = 'M';
    item.axes[1].unitId = UNIT_MAGNITUDE;
    bool current = false;
    if (dataType != TREND) {
        std::optional<std::string> quantity = tokens.Next(kHeaderDelimiters);
        if (!quantity) return 0;
        if (AtomTextEquals(*quantity, "Current")) {
            prefix = 'I';
            item.axes[1].unitId = UNIT_AMPS;
            current = true;
        } else if (AtomTextEquals(*quantity, "Voltage")) {
            prefix = 'V';
            item.axes[1].unitId = UNIT_VOLTS;
        }
    }
    // In a WAVEFAULT recording "Phase A Current" becomes "IA_WF"; a TREND channel reads no
    // quantity and keeps the prefix M.
    channelName = CutToBytes(std::string(1, prefix) + phase + "_" + typeTag, kFieldChars);

    // The rest of the block; the next block's channel line ends it early.
    auto blockLine = [&](std::string& into) {
        // False means either the end of the text or the next channel line. The latter is put back,
        // because the next ReadChannel call has to find it.
        if (!NextLine(source, file, into)) return false;
        if (!IsChannelLine(into)) return true;
        PutBack(std::move(into));
        return false;
    };

    if (!blockLine(line)) return 0;
    std::uint32_t points = 0, dataLines = 0;
    {
        DelimitedTokenizer counts(line);
        if (!counts.Next(kHeaderDelimiters)) return 0;
        std::optional<std::string> second = counts.Next(kHeaderDelimiters);
        if (dataType == COLDLOAD) {
            const std::uint32_t a = Count(second);
            if (!counts.Next(kHeaderDelimiters)) return 0;
            points = Count(counts.Next(kHeaderDelimiters));
            // The larger count decides how many lines are read, points how many are stored: counts
            // of 10 and 8 read 10 lines and keep the first 8.
            dataLines = std::max(a, points);
        } else {
            points = dataLines = Count(second);
        }
    }

    int skipped = type->skippedLines;
    for (int i = 0; i < skipped; ++i) {
        if (!blockLine(line)) return 0;
        // The fourth skipped line of an IMPULSE block should start with "time"; when it does not,
        // one further line is skipped. The test on i keeps this to a single extension.
        if (dataType == IMPULSE && i == 3) {
            std::optional<std::string> first = FirstToken(line, kDataDelimiters);
            if (!first || !AtomTextEquals(*first, "time")) ++skipped;
        }
    }

    // A current of the waveform types is sampled at half the voltages' rate: its lines fill
    // every other point.
    const bool halfRate = current && (dataType == WAVEFAULT || dataType == WAVEFORM || dataType == IMPULSE);
    const std::uint32_t step = halfRate ? 2 : 1;
    // No more lines can be stored than the text has left.
    const auto left = static_cast<std::uint32_t>(std::min<std::uint64_t>(linesLeft_, UINT32_MAX / 2));
    std::uint32_t storable = halfRate ? dataLines : points;
    // A count of 1000 with 200 lines left makes room for 200 lines, so a wrong count in the text
    // cannot demand a huge allocation.
    storable = std::min(storable, left);
    // The cap of UINT32_MAX / 2 keeps this within 32 bits even at step 2: 2147483647 * 2 =
    // 4294967294.
    const std::uint32_t room = storable * step;
    DataVector xs = DataVector::Unwritten(room);
    DataVector ys = DataVector::Unwritten(room);
    // Only the TREND and COLDLOAD cases write stamps, and both have KIND_TRND in kTypes. Giving
    // either another kind there would make those writes run past an empty vector.
    std::vector<double> stamps(kind == KIND_TRND ? room : 0);
    float* x = xs.values.Overwrite();
    float* y = ys.values.Overwrite();

    int result = 1;
    std::uint32_t filled = 0;
    for (std::uint32_t i = 0; i < dataLines; ++i) {
        if (!blockLine(line)) {
            result = 0;
            break;
        }
        // Surplus lines are still read but not stored, so a block that ends before dataLines is
        // noticed.
        if (filled >= storable) continue;
        DelimitedTokenizer fields(line);
        const std::uint32_t at = filled * step;
        switch (dataType) {
        case TREND: {
            std::optional<std::string> date = fields.Next(kDataDelimiters);
            std::optional<std::string> time = fields.Next(kDataDelimiters);
            std::time_t stamp = 0;
            DateTimeToTime(date ? date->c_str() : nullptr, time ? time->c_str() : nullptr, &stamp);
            // X is just the line's number; the date and time go to stamps as a double, apart from
            // the float vectors.
            x[at] = static_cast<float>(i);
            y[at] = Field(fields);
            stamps[at] = static_cast<double>(stamp);
            break;
        }
        // Each call takes the next field, so the order matters: here x is field 1 and y field 3,
        // in COLDLOAD they are fields 3 and 5.
        case RMS_DEVIATION:
            x[at] = Field(fields);
            fields.Next(kDataDelimiters);
            y[at] = Field(fields);
            break;
        case COLDLOAD:
            fields.Next(kDataDelimiters);
            fields.Next(kDataDelimiters);
            x[at] = Field(fields);
            fields.Next(kDataDelimiters);
            y[at] = Field(fields);
            stamps[at] = 6000000.0 + i;
            break;
        default:
            x[at] = Field(fields);
            y[at] = Field(fields);
            break;
        }
        ++filled;
    }

    const std::uint32_t n = halfRate ? FillHalfRatePoints(x, y, filled) : filled;
    ShrinkTo(xs, n);
    ShrinkTo(ys, n);
    FinishDataVector(xs, n);
    FinishDataVector(ys, n);
    xs.displayScale = xUnit == UNIT_SECONDS ? 1000.0f : 1.0f;  // milliseconds
    ys.displayScale = 1.0f;
    // The item receives its count and vectors only now, so an allocation that fails earlier leaves
    // it empty.
    item.pointCount = n;
    item.x = std::move(xs);
    item.y = std::move(ys);
    if (kind == KIND_TRND) {
        stamps.resize(n);
        stamps.shrink_to_fit();
        item.times = std::move(stamps);
    }
    return result;
}

// ---- items

int RUSKCSVData::CreateStackObjects(MemoryLineSource* source, std::FILE* file, const std::string& fileText,
                                    const std::string& path, std::vector<std::unique_ptr<StackObject>>& items) {
    items.clear();
    putBack_.reset();
    CountLinesLeft(source, file);
    int result = 0;
    try {
        for (std::uint32_t c = 0; c < channelCount; ++c) {
            std::unique_ptr<PlotableStackObject> item;
            if (kind == KIND_TRND) item = std::make_unique<TrendStackObject>();
            else item = std::make_unique<WaveStackObject>();
            item->axes[0].unitId = xUnit;
            if (xUnit == UNIT_SECONDS) SetUnitPrefix(item->axes[0], PREFIX_MILLI);
            else ClearUnitPrefix(item->axes[0]);
            ClearUnitPrefix(item->axes[1]);
            for (PerUnitBase& base : item->bases) base = PerUnitBase();
            item->bases[0].labelId = IDS_BASE_X_AXIS;
            item->bases[1].labelId = IDS_BASE_Y_AXIS_MAG;
            item->vectorCount = 2;
            // The item is kept even when this gives 0, and the next channel's result replaces it:
            // the caller gets the last channel's result, or 0 without channels.
            result = ReadChannel(source, file, *item);
            // Has to follow ReadChannel, which sets channelName.
            item->SetIdentity(path, fileText, recordingName, channelName, headerFieldA, headerFieldB,
                              kind == KIND_TRND ? TAG_TRND : TAG_WAVE);
            const ATOM comment = AtomAdd("RUSK Disturbance");
            item->comments = std::make_unique<AtomList>(&comment, 1);
            AtomDelete(comment);
            items.push_back(std::move(item));
        }
    } catch (const std::bad_alloc&) {
        items.clear();  // nothing half made
        throw;
    }
    return result;
}

int RUSKCSVData::LoadToStack(MemoryLineSource* source, std::FILE* file, Stack& stack, const std::string& fileText,
                             const std::string& path, std::vector<StackObject*>* out) {
    std::vector<std::unique_ptr<StackObject>> items;
    // The items are built before the stack is touched, so a std::bad_alloc thrown there adds
    // nothing.
    const int result = CreateStackObjects(source, file, fileText, path, items);
    if (out) out->clear();
    for (std::unique_ptr<StackObject>& item : items) {
        // Looked up before AddItem, since item is moved away by that call. When kept stays null,
        // out receives the item that already had the name.
        StackObject* existing = stack.FindByName(item->GetStackNameAtom());
        StackObject* kept = nullptr;
        stack.AddItem(std::move(item), true, &kept);
        if (out) out->push_back(kept ? kept : existing);
    }
    return result;
}

int RUSKCSVData::LoadAll(MemoryLineSource* source, std::FILE* file, Stack& stack, const std::string& fileText,
                         const std::string& path) {
    return LoadToStack(source, file, stack, fileText, path, nullptr);
}
