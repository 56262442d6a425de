/*
 * Turns the channel list of a ".inf" file into waveform items, or rereads items that already
 * exist. ReadHeader fills `channels` and must run before the rest, which looks channels up there.
 * Load and Refresh both settle which numbers are in `chosen` and then go through ReadChannels,
 * where a null stack means a refresh. For each data file ReadChannels counts the rows, allocates,
 * then fills the vectors, so CountOutRows and ReadOutRows must accept the same lines; both use
 * RowTokens and RisingTime for that. New items gather in a batch and reach the stack only at the
 * end.
 */
#include "readers/EMTDCDataFile.h"

#include <sys/types.h>

#include <algorithm>
#include <limits>
#include <new>
#include <string_view>

#include "common/CHorzListBox.h"
#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/BusyGate.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "readers/BlockLineReader.h"
#include "readers/CEMTDCDialog.h"
#include "readers/InputHelpers.h"
#include "readers/LoadDialog.h"
#include "res/StringIds.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"

namespace {

// The time column plus ten channels, 11 in all. It sizes the token array in ReadOutRows, which
// limits its columns to it.
constexpr std::size_t kMostColumns = EMTDCDataFile::kChannelsPerFile + 1;

bool IsRowDelimiter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

// The first `wanted` tokens of a data line; returns how many it has.
std::size_t RowTokens(std::string_view line, std::string_view* out, std::size_t wanted) {
    // A run of delimiters counts as one, so "0.1, 5" gives two tokens and a blank line gives none.
    // The tokens are views into the line and must be used before its text changes.
    std::size_t found = 0;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (found < wanted) {
        while (i < n && IsRowDelimiter(line[i])) ++i;
        if (i >= n) break;
        const std::size_t start = i;
        while (i < n && !IsRowDelimiter(line[i])) ++i;
        out[found++] = line.substr(start, i - start);
    }
    return found;
}

// Which lines are rows: those whose time rises above the last row's, compared as read (a float
// would drop the rows of long runs with small steps); the first always counts.
class RisingTime {
public:
    bool Counts(double t) {
        // The first time is taken whatever its value, so a run may start below zero. A repeated or
        // falling time is refused and leaves `last_` alone: 1, 2, 2, 1.5, 3 counts 1, 2 and 3.
        if (any_ && !(t > last_)) return false;
        any_ = true;
        last_ = t;
        return true;
    }

private:
    bool any_ = false;
    double last_ = 0.0;
};

// The texts inside the double quotes of a run of text, at most `most` of them.
std::vector<std::string> QuotedTexts(std::string_view text, std::size_t most) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (out.size() < most) {
        const std::size_t open = text.find('"', pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('"', open + 1);
        // An opening quote without a partner takes the rest of the text and ends the search. Empty
        // quotes still give an empty text, so later groups keep their places.
        out.emplace_back(text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
        if (close == std::string_view::npos) break;
        pos = close + 1;
    }
    return out;
}

// One line of the ".inf": PGB(n) ... Desc="text" ... Group="a" "b"  Max=...
bool ParseChannelLine(std::string_view line, EMTDCChannel& ch) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const std::size_t pgb = line.find("PGB(");
    if (pgb == std::string_view::npos) return false;
    const std::int32_t number = ParseLeadingLong(line.substr(pgb + 4));
    // DataFileOf subtracts 1 from the unsigned number, so a 0 let through here would wrap to a
    // huge file number.
    if (number <= 0) return false;
    const std::size_t desc = line.find("Desc=", pgb);
    if (desc == std::string_view::npos) return false;
    // The text inside the quotes, less the quotes and colons it starts with: Desc="" is empty,
    // not the text up to the next quote after it.
    std::size_t start = desc + 5;
    if (start < line.size() && line[start] == '"') ++start;
    const std::size_t end = line.find('"', start);
    std::string_view text = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!text.empty() && (text.front() == '"' || text.front() == ':')) text.remove_prefix(1);
    // A channel without a description is dropped from the list. Until this point `ch` has not been
    // touched, so a refused line leaves the caller's record as it was.
    if (text.empty()) return false;
    ch = EMTDCChannel{};
    ch.number = static_cast<std::uint32_t>(number);
    ch.description = std::string(text);
    if (end == std::string_view::npos) return true;
    // The search starts after the description's closing quote, so a "Group=" written inside the
    // description is not taken for the field.
    const std::size_t group = line.find("Group=", end + 1);
    if (group == std::string_view::npos) return true;
    // The groups end where the quote before "  Max=" closes the last of them.
    std::string_view groups = line.substr(group + 6);
    // The cut keeps the closing quote: `"Main" "Bus"  Max=2` becomes `"Main" "Bus"`. Without the
    // marker the whole rest of the line is searched, still for three texts at most.
    if (const std::size_t max = groups.find("\"  Max="); max != std::string_view::npos) groups = groups.substr(0, max + 1);
    const std::vector<std::string> texts = QuotedTexts(groups, 3);
    std::string* into[3] = {&ch.group1, &ch.group2, &ch.group3};
    for (std::size_t i = 0; i < texts.size(); ++i) *into[i] = texts[i];
    return true;
}

// CreateWaveItem names items with these cut texts and Refresh searches with them. Both must cut
// alike, or a long description would no longer find its item.
std::string NamePart(const std::string& text) { return CutToBytes(text, EMTDCDataFile::kNameChars); }

}  // namespace

// ---- the information file

int EMTDCDataFile::Validate(std::FILE* file) {
    std::string line;
    if (!file || !ReadFileLine(file, &line)) return 1;
    const bool looks = line.find("PGB") != std::string::npos && line.find("Output") != std::string::npos &&
                       line.find("Desc") != std::string::npos;
    return looks ? 0 : 1;
}

bool EMTDCDataFile::ReadHeader(std::FILE* file) {
    // Both lists are emptied before the file is tried, so a failed read leaves no channels or
    // choices of an earlier one.
    channels.clear();
    chosen.clear();
    if (!file || ::fseeko(file, 0, SEEK_SET) != 0) return false;
    std::string line;
    while (ReadFileLine(file, &line)) {
        EMTDCChannel ch;
        if (ParseChannelLine(line, ch)) channels.push_back(std::move(ch));
    }
    return !channels.empty();
}

std::string EMTDCDataFile::FindDataFile(std::uint32_t g) const {
    const std::string base = SplitExtension(GetPath()).base;
    std::uint32_t highest = 0;
    for (const EMTDCChannel& ch : channels) highest = std::max(highest, ch.number);
    // The number decides, not how many channels are listed: a dropped line must not move the
    // channels after it into another file.
    if (highest > kChannelsPerFile) return FindSibling(base + StrPrintf("_%02u.out", g));
    // No number is above 10 here, so DataFileOf gives 1 for each channel and `g` need not be
    // looked at.
    std::string path = FindSibling(base + "_01.out");
    return path.empty() ? FindSibling(base + ".out") : path;
}

// ---- the dialog's rows

void EMTDCDataFile::FillChannelList(CHorzListBox& list) const {
    list.ResetContent();
    for (const EMTDCChannel& ch : channels) {
        std::string text = ch.description;
        for (const std::string* g : {&ch.group1, &ch.group2, &ch.group3})
            if (!g->empty()) text += "\t" + *g;
        const int row = list.AddString(text);
        // The number is tied to the row AddString returned, and CollectSelection reads it back
        // from there, so a choice does not depend on row order matching `channels`.
        if (row >= 0) list.SetItemData(row, static_cast<std::intptr_t>(ch.number));
    }
    list.RecalcExtent();
}

void EMTDCDataFile::CollectSelection(const CListBox& list) {
    chosen.clear();
    // The set sorts the numbers and drops duplicates. ReadChannels relies on that order to find
    // the channels of one data file next to each other.
    for (int row : list.GetSelItems()) chosen.insert(static_cast<int>(list.GetItemData(row)));
}

// ---- the data files

std::uint32_t EMTDCDataFile::CountOutRows(std::FILE* file) {
    // Reading starts at the stream's current position, so the file must be freshly opened or
    // rewound. ReadOutRows rewinds it again after this count.
    BlockLineReader lines(file);
    std::string_view line;
    if (!lines.Next(line)) return 0;  // the header
    std::uint64_t rows = 0;
    RisingTime rising;
    std::string_view time;
    while (lines.Next(line))
        if (RowTokens(line, &time, 1) == 1 && rising.Counts(ParseLeadingDouble(time))) ++rows;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, std::numeric_limits<std::uint32_t>::max()));
}

void EMTDCDataFile::ReadOutRows(std::FILE* file, std::uint32_t rows, const std::vector<std::uint32_t>& columns,
                                float* times, const std::vector<float*>& values, LoadProgress* progress) {
    std::uint32_t r = 0;
    std::size_t wanted = 1;
    // Tokens are split only as far as the highest column asked for: columns 3 and 7 need 8 tokens,
    // the time being token 0. The limit keeps RowTokens inside the array.
    for (std::uint32_t c : columns) wanted = std::max<std::size_t>(wanted, std::min<std::size_t>(c, kMostColumns - 1) + 1);
    const std::uint32_t step = std::max<std::uint32_t>(1, rows / 100);
    if (file && ::fseeko(file, 0, SEEK_SET) == 0) {
        BlockLineReader lines(file);
        std::string_view line;
        std::string_view tokens[kMostColumns];
        RisingTime rising;
        if (lines.Next(line)) {  // the header
            while (r < rows && lines.Next(line)) {
                const std::size_t found = RowTokens(line, tokens, wanted);
                if (found == 0) continue;
                const double t = ParseLeadingDouble(tokens[0]);
                if (!rising.Counts(t)) continue;
                // The rise was checked in double, but the stored time is a float, so neighbours
                // can come out equal: 100.000001 and 100.000002 both become 100.
                times[r] = static_cast<float>(t);
                for (std::size_t k = 0; k < columns.size(); ++k) {
                    const std::uint32_t c = columns[k];
                    // `found` is the number of tokens on this line, so a short row gives 0 for its
                    // missing columns and never picks up a token left from the line before.
                    values[k][r] = c < found ? static_cast<float>(ParseLeadingDouble(tokens[c])) : 0.0f;
                }
                ++r;
                if (progress && r % step == 0) progress->SetPos(static_cast<int>(r / step));
            }
        }
    }
    // The file lost rows since they were counted.
    const float last = r > 0 ? times[r - 1] : 0.0f;
    // With 5 rows counted and 3 read, the last two times repeat the third, so the times never
    // fall. If nothing could be read, every time and value is 0.
    std::fill(times + r, times + rows, last);
    for (float* v : values) std::fill(v + r, v + rows, 0.0f);
}

PlotableStackObject* EMTDCDataFile::FindChannelItem(std::uint32_t number) const {
    // An entry with the right number but no item is passed over, so a later entry with the same
    // number can still answer.
    for (const EMTDCChannel& ch : channels)
        if (ch.number == number && ch.item) return ch.item;
    return nullptr;
}

std::unique_ptr<WaveStackObject> EMTDCDataFile::CreateWaveItem(const EMTDCChannel& ch, std::uint32_t rows,
                                                               CopyOnWrite<DataVector> times, DataVector values) const {
    auto item = std::make_unique<WaveStackObject>();
    item->SetIdentity(GetPath(), FileStem(GetPath()), NamePart(ch.description), NamePart(ch.group1),
                      NamePart(ch.group2), NamePart(ch.group3), TAG_WAVE);
    // Read before `times` is moved into the item below. Missing or too short times count as 0 and
    // so give the micro prefix; a last time of 0.02 gives milli, and 2.5 gives none.
    const double last = rows > 0 && times && times->Size() >= rows ? double(times->Values()[rows - 1]) : 0.0;
    item->axes[0].unitId = UNIT_SECONDS;
    if (last < 0.001) SetUnitPrefix(item->axes[0], PREFIX_MICRO);
    else if (last < 1.0) SetUnitPrefix(item->axes[0], PREFIX_MILLI);
    else ClearUnitPrefix(item->axes[0]);
    item->axes[1].unitId = UNIT_MAGNITUDE;
    ClearUnitPrefix(item->axes[1]);
    item->pointCount = rows;
    item->x = std::move(times);
    item->y = std::move(values);
    item->UpdateRanges();
    return item;
}

int EMTDCDataFile::ReadChannels(Stack* stack, std::set<StackObject*>* refreshed, CWnd* owner) {
    const bool refreshing = stack == nullptr;
    // The channels in increasing number order; a refresh rereads only those it found items for.
    std::vector<const EMTDCChannel*> wanted;
    // The outer loop follows the sorted set, not file order, which makes the channels of one data
    // file adjacent. A chosen number that is no longer listed adds nothing.
    for (int number : chosen)
        for (const EMTDCChannel& ch : channels)
            if (ch.number == static_cast<std::uint32_t>(number) && (!refreshing || ch.item)) wanted.push_back(&ch);
    if (wanted.empty()) return 0;

    WaitCursor wait;
    LoadProgress progress(owner, kProgressTitle);
    progress.SetRange(100);
    LoadBatch batch;
    int done = 0;
    for (std::size_t first = 0, next = 0; first < wanted.size(); first = next) {
        // A run: the channels of one data file.
        const std::uint32_t g = DataFileOf(wanted[first]->number);
        // Channels 3, 9 and 12 make two runs, 3 and 9 from file 1, then 12 from file 2. `next`
        // passes at least the run's first channel, so the `continue`s below still move on.
        next = first;
        while (next < wanted.size() && DataFileOf(wanted[next]->number) == g) ++next;

        const std::string path = FindDataFile(g);
        FilePtr file = path.empty() ? nullptr : OpenReadStream(path);
        if (!file) continue;
        const std::string title = FileTitle(path);
        progress.SetStatusText(StrPrintf("Opening %s", title.c_str()));
        progress.SetPos(0);
        const std::uint32_t rows = CountOutRows(file.get());
        if (rows == 0) continue;
        progress.SetStatusText(StrPrintf("Reading %ld points from %s", static_cast<long>(rows), title.c_str()));

        // Everything the run needs is allocated before any item changes.
        DataVector times = DataVector::Unwritten(rows);
        std::vector<DataVector> values;
        std::vector<float*> columnsOut;
        std::vector<std::uint32_t> columns;
        values.reserve(next - first);
        for (std::size_t k = first; k < next; ++k) {
            values.push_back(DataVector::Unwritten(rows));
            columns.push_back(ColumnOf(wanted[k]->number));
        }
        for (DataVector& v : values) columnsOut.push_back(v.values.Overwrite());
        ReadOutRows(file.get(), rows, columns, times.values.Overwrite(), columnsOut, &progress);

        // The run's items share its times.
        CopyOnWrite<DataVector> x(std::move(times));
        for (std::size_t k = first; k < next; ++k) {
            DataVector& y = values[k - first];
            if (!refreshing) {
                // `x` is moved into the item and taken back from it on the next line, so the
                // following channel of the run gets the same times.
                std::unique_ptr<WaveStackObject> item = CreateWaveItem(*wanted[k], rows, std::move(x), std::move(y));
                x = item->x;
                batch.Add(std::move(item));
            } else {
                PlotableStackObject* item = wanted[k]->item;
                // The item is changed in place, so pointers to it stay good. The values come
                // straight from the file, so the ratios go back to 1.
                item->pointCount = rows;
                item->x = std::move(x);
                item->y = std::move(y);
                item->primaryRatio = item->secondaryRatio = 1.0;
                item->primarySecondary = 'P';
                item->UpdateRanges();
                x = item->x;
                if (refreshed) refreshed->insert(item);
            }
            ++done;
        }
    }
    if (!refreshing) batch.AddTo(*stack);
    return done;
}

// ---- loading and refreshing

int EMTDCDataFile::Load(FrameServices* frame) {
    Stack* stack = frame ? frame->GetStack() : nullptr;
    CWnd* owner = frame ? frame->GetFrameWindow() : nullptr;
    CEMTDCDialog dialog(frame, this);
    const int result = dialog.DoModal();
    // The dialog runs even without a stack, but nothing is read then. On success and on lack of
    // memory alike, the caller gets the dialog's result.
    if (result != IDOK || !stack) return result;
    BusyScope busy;
    try {
        ReadChannels(stack, nullptr, owner);
    } catch (const std::bad_alloc&) {
        MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
    }
    return result;
}

int EMTDCDataFile::Refresh(Stack* stack, std::set<StackObject*>* refreshed) {
    if (!stack) return 0;
    for (EMTDCChannel& ch : channels) {
        // The pointer is not owned and the item may have left the stack since the last refresh, so
        // it is looked up anew each time.
        ch.item = nullptr;
        ch.item = dynamic_cast<PlotableStackObject*>(stack->FindItemOfFile(
            GetPath(), NamePart(ch.description), NamePart(ch.group1), NamePart(ch.group2), NamePart(ch.group3), TAG_WAVE));
        // ReadChannels walks `chosen`, so a found item's number must be in it. Numbers chosen
        // earlier whose channel has no item are filtered out there.
        if (ch.item) chosen.insert(static_cast<int>(ch.number));
    }
    // Only what was reread counts: a data file that is gone changes nothing.
    std::set<StackObject*> reread;
    try {
        ReadChannels(nullptr, &reread);
    } catch (const std::bad_alloc&) {
        MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
    }
    // Items finished before memory ran out are in `reread` and still reported. Being a set, it
    // counts an item once even if two channels with equal names found it.
    if (refreshed) refreshed->insert(reread.begin(), reread.end());
    return static_cast<int>(reread.size());
}
