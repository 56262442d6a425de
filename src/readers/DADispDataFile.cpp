/*
 * Turns an exported text file's keyword header and its column of samples into waveform items.
 * ReadHeader has to succeed first: it fills the signal table, the point count, the interval and
 * the data offset, which the later methods only read. Load then opens the path anew, makes one
 * item per signal, has ReadSignalSamples seek to the data offset and fill them, and puts the whole
 * batch on the stack.
 */
#include "readers/DADispDataFile.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <string_view>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/AtomList.h"
#include "platform/BusyGate.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "readers/BlockLineReader.h"
#include "readers/InputHelpers.h"
#include "readers/LoadDialog.h"
#include "res/StringIds.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
// Commas separate words only on the SIGNAL and VERT_UNITS lines; elsewhere a comma stays part of
// its token.
constexpr std::string_view kLists = " ,\t\r\n";

// The match is exact and case-sensitive: "Volts" or an empty word gives UNITS_NONE.
std::uint32_t UnitCode(std::string_view word) {
    if (word == "VOLTS") return DADispDataFile::UNITS_VOLTS;
    if (word == "AMPS") return DADispDataFile::UNITS_AMPS;
    if (word == "Sec") return DADispDataFile::UNITS_SECONDS;
    return DADispDataFile::UNITS_NONE;
}

// One keyword line: its tokens after the keyword, which must stand first, exactly.
class KeywordLine {
public:
    bool Read(std::FILE* file, const char* keyword, std::string_view delimiters) {
        delimiters_ = delimiters;
        std::string line;
        if (!ReadFileLine(file, &line)) return false;
        tokens_.Start(line);
        // A line without tokens yields an empty optional, which equals no keyword, so it fails
        // just as a wrong keyword does.
        return tokens_.Next(delimiters_) == keyword;
    }
    std::optional<std::string> Next() { return tokens_.Next(delimiters_); }
    // The rest of the line up to its newline, leading blanks kept (and a CR before the newline
    // dropped, as the comment is shown).
    std::optional<std::string> Rest() {
        std::optional<std::string> rest = tokens_.Next("\n");
        if (rest && !rest->empty() && rest->back() == '\r') rest->pop_back();
        return rest;
    }

private:
    DelimitedTokenizer tokens_;
    std::string_view delimiters_;
};

// A count of the header, which must be above 0.
bool PositiveCount(const std::optional<std::string>& token, std::uint32_t& out) {
    // A missing token counts as 0 and is refused; on failure out keeps its old value.
    const std::int32_t n = token ? ParseLeadingLong(*token) : 0;
    if (n <= 0) return false;
    out = static_cast<std::uint32_t>(n);
    return true;
}

// A sample line is at least one byte (an empty line is a sample of 0), so a part of `bytes`
// bytes holds at most that many samples.
bool FitsIn(std::uint32_t signals, std::uint32_t samples, long long bytes) {
    // The product is taken in 64 bits: 65536 signals of 65536 samples would wrap to 0 in 32 bits
    // and seem to fit. A negative byte count is refused before the cast would make it huge.
    return bytes >= 0 && std::uint64_t(signals) * samples <= static_cast<unsigned long long>(bytes);
}

}  // namespace

DADispDataFile::~DADispDataFile() { Clear(); }

void DADispDataFile::Clear() {
    for (DADispSignal& s : signals) AtomDelete(s.name);
    signals.clear();
    AtomDelete(datasetName);
    AtomDelete(comment);
    // Zeroed so that the next Clear, from another ReadHeader or the destructor, doesn't release
    // the same atoms twice.
    datasetName = comment = 0;
    date.clear();
    time.clear();
    signalCount = samplesPerSignal = points = horizontalUnits = 0;
    interval = 0.0;
    dataOffset = 0;
}

bool DADispDataFile::ReadHeader(std::FILE* file) {
    Clear();
    if (!file) return false;
    KeywordLine line;

    if (!line.Read(file, "FILE_TYPE", kBlanks) || line.Next() != "ASCII") return false;
    if (!line.Read(file, "DATASET", kBlanks)) return false;
    std::optional<std::string> dataset = line.Next();
    if (!dataset) return false;
    // Stored in the member at once, so a return further down leaves the atom for the next Clear to
    // release.
    datasetName = AtomAdd(*dataset);
    if (!line.Read(file, "VERSION", kBlanks) || line.Next() != "Nxt") return false;
    if (!line.Read(file, "DATE", kBlanks)) return false;
    // The keyword is required but its value isn't: a bare DATE line leaves the text empty. Only
    // the first word is kept, and the same holds for TIME.
    date = line.Next().value_or("");
    if (!line.Read(file, "TIME", kBlanks)) return false;
    time = line.Next().value_or("");
    if (!line.Read(file, "NUM_SIGS", kBlanks) || !PositiveCount(line.Next(), signalCount)) return false;
    if (!line.Read(file, "STORAGE_MODE", kBlanks) || line.Next() != "SEQUENTIAL") return false;
    if (!line.Read(file, "NUM_SAMPS", kBlanks) || !PositiveCount(line.Next(), samplesPerSignal)) return false;
    // What the rest of the file could hold, before the signal table is made.
    if (!FitsIn(signalCount, samplesPerSignal, BytesLeft(file))) return false;
    signals.resize(signalCount);

    if (!line.Read(file, "SIGNAL", kLists)) return false;
    // A list shorter than the signal count leaves the remaining signals at their defaults; surplus
    // words are ignored.
    for (DADispSignal& s : signals) {
        std::optional<std::string> name = line.Next();
        if (!name) break;
        s.name = AtomAdd(*name);
    }
    if (!line.Read(file, "VERT_UNITS", kLists)) return false;
    for (DADispSignal& s : signals) {
        std::optional<std::string> unit = line.Next();
        if (!unit) break;
        s.unitCode = UnitCode(*unit);
    }
    if (!line.Read(file, "HORZ_UNITS", kBlanks)) return false;
    horizontalUnits = UnitCode(line.Next().value_or(""));
    if (!line.Read(file, "INTERVAL", kBlanks)) return false;
    interval = ParseLeadingDouble(line.Next().value_or(""));
    if (!line.Read(file, "COMMENT", kBlanks)) return false;
    std::optional<std::string> text = line.Rest();
    if (!text) return false;
    comment = AtomAdd(*text);
    if (!line.Read(file, "DATA", kBlanks)) return false;

    dataOffset = ::ftello(file);
    // Stricter than the first check, which still counted the bytes of the keyword lines after
    // NUM_SAMPS. Since points is set only after this, it stays 0 when the header fails.
    if (dataOffset < 0 || !FitsIn(signalCount, samplesPerSignal, BytesLeft(file))) return false;
    points = samplesPerSignal;
    return true;
}

void DADispDataFile::GetSignalNames(std::size_t signal, std::string& name1, std::string& name2, std::string& name3,
                                    std::string& name4) const {
    // An index past the table gets a default signal, whose unit word is MAG.
    const DADispSignal s = signal < signals.size() ? signals[signal] : DADispSignal{};
    name1 = CutToBytes(AtomGetName(s.name), kNameChars);
    switch (s.unitCode) {
    case UNITS_VOLTS: name2 = "VOLTS"; break;
    case UNITS_AMPS: name2 = "AMPS"; break;
    case UNITS_SECONDS: name2 = "SEC"; break;
    default: name2 = "MAG"; break;
    }
    name3 = date;
    name4 = time;
}

std::unique_ptr<WaveStackObject> DADispDataFile::CreateWaveItem(std::size_t signal) const {
    auto item = std::make_unique<WaveStackObject>();
    std::string name1, name2, name3, name4;
    GetSignalNames(signal, name1, name2, name3, name4);
    item->SetIdentity(GetPath(), FileStem(GetPath()), name1, name2, name3, name4, TAG_WAVE);

    const ATOM lines[3] = {AtomAdd("Square D DADisp Exported Data"), datasetName, comment};
    item->comments = std::make_unique<AtomList>(lines, 3);
    // Only this atom was added here, so only it is released; the other two belong to this object
    // until Clear.
    AtomDelete(lines[0]);

    item->axes[0].unitId = UNIT_SECONDS;
    SetUnitPrefix(item->axes[0], PREFIX_MILLI);
    const std::uint32_t code = signal < signals.size() ? signals[signal].unitCode : UNITS_NONE;
    // Indexed by the UNITS_ codes, so the order must follow that enum: code 2 gives UNIT_AMPS.
    constexpr std::uint16_t kYUnits[] = {UNIT_MAGNITUDE, UNIT_VOLTS, UNIT_AMPS, UNIT_SECONDS};
    item->axes[1].unitId = code < std::size(kYUnits) ? kYUnits[code] : UNIT_MAGNITUDE;
    ClearUnitPrefix(item->axes[1]);

    item->pointCount = points;
    item->x = DataVector::Unwritten(points);
    item->y = DataVector::Unwritten(points);
    return item;
}

void DADispDataFile::ReadSignalSamples(std::FILE* file, std::span<WaveStackObject* const> items) const {
    if (items.empty() || !items[0]) return;
    // Every signal has the same times: the first item's X is everyone's.
    WaveStackObject& first = *items[0];
    if (first.x && first.x->Size() >= points) {
        DataVector& x = first.x.Mutable();
        float* xs = x.values.Overwrite();
        // Each time is multiplied out in double rather than summed, so rounding doesn't build up:
        // sample 250 at an interval of 0.001 is 0.25 s, shown as 250 ms.
        for (std::uint32_t i = 0; i < points; ++i) xs[i] = static_cast<float>(i * interval);
        FinishDataVector(x, points);
        x.displayScale = 1000.0f;  // seconds shown in milliseconds
    }

    // Without a file or after a failed seek, more starts false and the Y values become 0, while X
    // still gets its times.
    const bool positioned = file && ::fseeko(file, dataOffset, SEEK_SET) == 0;
    BlockLineReader lines(positioned ? file : nullptr);
    bool more = positioned;
    std::string_view line;
    for (std::size_t s = 0; s < std::min<std::size_t>(items.size(), signalCount); ++s) {
        WaveStackObject* item = items[s];
        if (!item) continue;
        if (s > 0) item->x = first.x;
        if (!item->y || item->y->Size() < points) continue;
        DataVector& y = item->y.Mutable();
        float* ys = y.values.Overwrite();
        std::uint32_t i = 0;
        // Once the lines run out, more stays false for the later signals too. With 5 points and 3
        // lines left, the pass at i = 3 writes 0 and leaves i at 4, and the fill below writes the
        // last value.
        for (; i < points && more; ++i) {
            more = lines.Next(line);
            ys[i] = more ? static_cast<float>(ParseLeadingDouble(line)) : 0.0f;
        }
        std::fill(ys + i, ys + points, 0.0f);
        // The summary's sums, in the pass that finishes Y.
        SumVector(y, points);
        FinishDataVector(y, points);
        y.displayScale = 1.0f;
    }
}

int DADispDataFile::Load(FrameServices* frame) {
    Stack* stack = frame ? frame->GetStack() : nullptr;
    if (!stack) return 0;
    CWnd* owner = frame->GetFrameWindow();
    {
        BusyScope busy;
        WaitCursor wait;
        FilePtr file = OpenReadStream(GetPath());
        if (!file) return 0;
        // Items stay in the batch until all are filled, so running out of memory midway adds
        // nothing to the stack.
        LoadBatch batch;
        try {
            std::vector<WaveStackObject*> items;
            for (std::size_t s = 0; s < signals.size(); ++s) items.push_back(batch.Add(CreateWaveItem(s)));
            ReadSignalSamples(file.get(), items);
        } catch (const std::bad_alloc&) {
            batch.Clear();
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
            return 0;
        }
        batch.AddTo(*stack);
    }
    // Shown after the block has ended, so the busy scope and wait cursor are gone while the box
    // waits.
    GetUi().MessageBox(owner, kLoadedCaption, kLoadedText, MB_OK);
    return 1;
}
