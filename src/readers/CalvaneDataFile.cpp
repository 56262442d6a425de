/*
 * Reads a binary file of complex network results and makes stack items from it, as spectra or
 * frequency scans. ReadHeader checks the counts against the file's size and keeps the frequencies,
 * names and block offsets by which the other methods address values, so it has to succeed first.
 * Load works from the dialog's choices and LoadNamed from a text specification; both build through
 * LoadItem, which has ReadSpectrum fetch and combine the values of one bus or branch. Refresh
 * calls ReadSpectrum directly to replace the data of items already on the stack.
 */
#include "readers/CalvaneDataFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <utility>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "common/Preferences.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "readers/CLoadCalvaneDialog.h"
#include "readers/InputHelpers.h"
#include "readers/LoadDialog.h"
#include "res/StringIds.h"
#include "stack/FloatKernels.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Stack.h"

namespace {

// The words of a macro's specification.
constexpr const char* kWordDelimiters = " ,\t\r\n";

// One counter for the whole process, shared by sums and root-sum-squares of every file: a SUM0 is
// followed by RSS1, not RSS0.
int& CombinedCounter() {
    static int counter = 0;
    return counter;
}

// The low byte comes first: 0x34 0x12 gives 0x1234.
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32(const unsigned char* p) {
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted by 24 as an int
    // would run into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// n fields of `width` bytes, each text up to its first NUL; false when the file ends first.
bool ReadNames(std::FILE* file, std::uint32_t n, std::uint16_t width, AtomList& list) {
    std::vector<ATOM> atoms;
    atoms.reserve(n);
    bool ok = true;
    for (std::uint32_t i = 0; i < n && ok; ++i) atoms.push_back(AtomAdd(ReadFixedString(file, width, &ok)));
    if (ok) list = AtomList(atoms);
    // The references taken while reading are dropped on success and on failure alike; the finished
    // list keeps its names by its own. A short read leaves the caller's list untouched.
    for (ATOM a : atoms) AtomDelete(a);
    return ok;
}

// A branch is named "from.to": split at the first full stop; the second part ends at a line feed.
void SplitBranchName(const std::string& name, std::string& from, std::string& to) {
    // "A.B.C" gives "A" and "B.C". Without a full stop the whole name is the first part and the
    // second is empty, a case Refresh has to allow for.
    const std::size_t dot = name.find('.');
    from = name.substr(0, dot);
    to = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    to = to.substr(0, to.find('\n'));
}

// The preferences' base frequency, as they have it before anything is set.
constexpr double kDefaultBaseFrequency = 60.0;

double BaseFrequencyOf(FrameServices* frame) {
    const Preferences* preferences = frame ? frame->GetPreferences() : nullptr;
    return preferences ? preferences->BaseFrequency : kDefaultBaseFrequency;
}

CWnd* Owner(FrameServices* frame) { return frame ? frame->GetFrameWindow() : nullptr; }

// The magnitudes and phases of one item's NF points, before they are given to it.
struct SpectrumPoints {
    FloatArray y;
    FloatArray y2;
};

// Reuses the item's vector or creates one. Going through Mutable() keeps the write away from other
// holders of a shared vector, and FinishDataVector has to follow the new values.
void Install(CopyOnWrite<DataVector>& vector, FloatArray values, std::uint32_t n) {
    DataVector& v = vector ? vector.Mutable() : vector.emplace();
    v.values = std::move(values);
    FinishDataVector(v, n);
}

}  // namespace

void CalvaneDataFile::ResetCombinedCounterForTests() { CombinedCounter() = 0; }

// A list number out of range gives an empty list, so the searches below find nothing instead of
// reading past lists_.
const AtomList& CalvaneDataFile::Names(int list) const {
    static const AtomList none;
    return list >= kBusList && list <= kFourthList ? lists_[list] : none;
}

// LoadItem chooses the item's type by the same flag; the two tests must agree, because Refresh
// recognises items by this tag.
const char* CalvaneDataFile::KindTag() const { return header_.scanFlag == 0 ? TAG_SPEC : TAG_SCAN; }

// A file with no fourth list still stores one set of values, so the count used in offsets is at
// least 1. With 0 the groups would all fall on the same records.
std::uint16_t CalvaneDataFile::AddressedFourthCount() const { return std::max<std::uint16_t>(header_.fourthCount, 1); }

// Everything is cleared first and the members are set again only after the last check, so a failed
// read leaves an empty object and never a mixture of two files.
bool CalvaneDataFile::ReadHeader(std::FILE* file) {
    header_ = CalvaneHeader();
    frequencies_.clear();
    for (AtomList& list : lists_) list = AtomList();
    x_.reset();
    if (!file || std::fseek(file, 0, SEEK_SET) != 0) return false;
    const long long size = BytesLeft(file);
    unsigned char h[kHeaderBytes];
    if (size < static_cast<long long>(kHeaderBytes) || std::fread(h, 1, kHeaderBytes, file) != kHeaderBytes)
        return false;

    CalvaneHeader hd;
    hd.scanFlag = U16(h + 30);
    hd.busWidth = U16(h + 40);
    hd.branchWidth = U16(h + 42);
    hd.fourthWidth = U16(h + 44);
    hd.groupWidth = U16(h + 46);
    hd.groupUnit = U16(h + 48);
    hd.busBlock = U32(h + 70);
    hd.branchBlock = U32(h + 74);
    for (int t = 0; t < 3; ++t) {
        // Read at its width and cut at the first NUL, so a line without one ends at 80 bytes.
        const std::string_view line(reinterpret_cast<const char*>(h + 78 + kTitleBytes * t), kTitleBytes);
        // The three titles take 3 * 80 = 240 bytes from offset 78, which ends them at 318, where
        // the counts begin.
        hd.titles[t] = std::string(line.substr(0, line.find('\0')));
    }
    hd.frequencyCount = U16(h + 318);
    hd.busCount = U16(h + 320);
    hd.branchCount = U16(h + 322);
    hd.fourthCount = U16(h + 324);
    hd.groupCount = U16(h + 326);

    // Every list lies in the file before any of it is allocated.
    const std::uint64_t lists = 8ull * hd.frequencyCount + std::uint64_t(hd.busWidth) * hd.busCount +
                                std::uint64_t(hd.branchWidth) * hd.branchCount +
                                std::uint64_t(hd.fourthWidth) * hd.fourthCount +
                                std::uint64_t(2 + hd.groupWidth) * hd.groupCount;
    // The sum is made in 64 bits, where these 16-bit counts and widths cannot overflow it. The
    // extra bytes that may follow a group's name are not in it; the loop below checks them group
    // by group.
    if (kHeaderBytes + lists > std::uint64_t(size)) return false;
    std::vector<double> frequencies = ReadDoubleArray(file, std::int64_t(hd.frequencyCount));
    if (frequencies.size() != hd.frequencyCount) return false;
    AtomList lists_read[4];
    if (!ReadNames(file, hd.busCount, hd.busWidth, lists_read[kBusList]) ||
        !ReadNames(file, hd.branchCount, hd.branchWidth, lists_read[kBranchList]) ||
        !ReadNames(file, hd.fourthCount, hd.fourthWidth, lists_read[kFourthList]))
        return false;
    std::vector<ATOM> groups;
    bool ok = true;
    for (std::uint32_t s = 0; s < hd.groupCount && ok; ++s) {
        unsigned char k[2];
        ok = std::fread(k, 1, 2, file) == 2;
        const auto extra = static_cast<std::int16_t>(U16(k));
        if (ok) groups.push_back(AtomAdd(ReadFixedString(file, hd.groupWidth, &ok)));
        // A negative count would step back into what was read.
        ok = ok && extra >= 0;
        // A group is a 2-byte count, its name, then that many units to pass over: a count of 3
        // with a unit of 4 skips 12 bytes. The skip is compared with the bytes left because
        // seeking past the end of a file succeeds.
        const long long skip = static_cast<long long>(extra) * hd.groupUnit;
        ok = ok && skip <= BytesLeft(file) && ::fseeko(file, off_t(skip), SEEK_CUR) == 0;
    }
    if (ok) lists_read[kGroupList] = AtomList(groups);
    for (ATOM a : groups) AtomDelete(a);
    if (!ok) return false;

    // Both value blocks lie in the file: 16 bytes for every frequency, element, fourth-list entry
    // and group. The product can pass 64 bits.
    const auto blockFits = [&](std::uint32_t offset, std::uint16_t elements) {
        unsigned __int128 bytes = kValueBytes;
        bytes *= hd.groupCount;
        bytes *= std::max<std::uint16_t>(hd.fourthCount, 1);
        bytes *= elements;
        bytes *= hd.frequencyCount;
        // A block with no values needs no place in the file, so its offset is not checked.
        return bytes == 0 || offset + bytes <= static_cast<unsigned __int128>(size);
    };
    if (!blockFits(hd.busBlock, hd.busCount) || !blockFits(hd.branchBlock, hd.branchCount)) return false;

    header_ = std::move(hd);
    frequencies_ = std::move(frequencies);
    for (int l = 0; l < 4; ++l) lists_[l] = std::move(lists_read[l]);
    const std::uint32_t n = header_.frequencyCount;
    // The X values are made once here, narrowed to float, and ReadSpectrum gives them to each item
    // it fills. frequencies_ keeps the doubles for finding the fundamental.
    DataVector& x = x_.emplace(DataVector::Unwritten(n));
    float* xs = x.Values();
    for (std::uint32_t i = 0; i < n; ++i) xs[i] = static_cast<float>(frequencies_[i]);
    FinishDataVector(x, n);
    return true;
}

// Frequency runs fastest, then bus, fourth-list entry and group, so one bus's points in one group
// lie side by side. With 50 frequencies, 2 buses and one fourth entry, f = 3, b = 1, s = 1 is
// record ((1 * 1 + 0) * 2 + 1) * 50 + 3 = 153, which is 2448 bytes into the block.
std::uint64_t CalvaneDataFile::BusRecordOffset(std::uint32_t f, std::uint32_t d, std::uint32_t s, std::uint32_t b) const {
    const std::uint64_t record = ((std::uint64_t(s) * AddressedFourthCount() + d) * header_.busCount + b) *
                                     header_.frequencyCount + f;
    return header_.busBlock + kValueBytes * record;
}

// The same layout as for buses, with the branch count as the stride and the branch block as the
// start.
std::uint64_t CalvaneDataFile::BranchRecordOffset(std::uint32_t f, std::uint32_t d, std::uint32_t s,
                                                  std::uint32_t r) const {
    const std::uint64_t record = ((std::uint64_t(s) * AddressedFourthCount() + d) * header_.branchCount + r) *
                                     header_.frequencyCount + f;
    return header_.branchBlock + kValueBytes * record;
}

// The result is a 1-based place, so that 0 can mean not found; callers subtract 1 before using it
// as an index. Of equal names the first is found.
std::uint32_t CalvaneDataFile::FindNameAtom(ATOM atom, int list) const {
    if (atom == 0) return 0;
    const AtomList& names = Names(list);
    for (std::uint32_t i = 0; i < names.Count(); ++i)
        if (names.At(i) == atom) return i + 1;
    return 0;
}

// Compares text instead of atoms, for names that come from outside the file. The result is 1-based
// as in FindNameAtom.
std::uint32_t CalvaneDataFile::FindName(std::string_view text, int list) const {
    const AtomList& names = Names(list);
    for (std::uint32_t i = 0; i < names.Count(); ++i)
        if (names.At(i) != 0 && AtomTextEquals(names.GetName(i), text)) return i + 1;
    return 0;
}

int CalvaneDataFile::FundamentalIndex(double f0) const {
    for (std::size_t i = 0; i < frequencies_.size(); ++i)
        if (frequencies_[i] == f0) return int(i);
    int last = -1;
    for (std::size_t i = 0; i < frequencies_.size(); ++i)
        if (frequencies_[i] >= 0.999 * f0 && frequencies_[i] <= 1.001 * f0) last = int(i);
    return last;
}

// Reads one element's whole run of points for one group as pairs of doubles, real part then
// imaginary part. The range checks come before the offset is computed, since an index too large
// would land in another element's values.
bool CalvaneDataFile::ReadValues(std::FILE* file, std::uint16_t index, bool bus, std::uint16_t group,
                                 std::uint16_t fourth, std::vector<double>& values) const {
    const std::uint16_t count = bus ? header_.busCount : header_.branchCount;
    if (!file || index >= count || group >= header_.groupCount || fourth >= AddressedFourthCount()) return false;
    const std::uint64_t at = bus ? BusRecordOffset(0, fourth, group, index) : BranchRecordOffset(0, fourth, group, index);
    values.resize(2 * frequencies_.size());
    // A short read counts as failure, so a true result means the buffer is full.
    return ::fseeko(file, off_t(at), SEEK_SET) == 0 && ReadDoubleArray(file, std::span<double>(values)) == values.size();
}

namespace {

// The points of an item from the values of its groups: the sum (one group: its values), or for RSS
// the mean fundamental magnitude and elsewhere the root of the summed squares, with phase 0.
class SpectrumAccumulator {
public:
    SpectrumAccumulator(std::size_t n, bool rss, int fundamental) : sums_(n), rss_(rss), fundamental_(fundamental) {}
    void Add(const std::vector<double>& values, const Complex* replacement) {
        for (std::size_t i = 0; i < sums_.size(); ++i) {
            Complex v{values[2 * i], values[2 * i + 1]};
            const bool atFundamental = int(i) == fundamental_;
            // The replacement takes the place of the group's own value before any combining. In
            // RSS mode the mean of equal replacements is then the replacement's own magnitude.
            if (atFundamental && replacement) v = *replacement;
            if (!rss_) {
                sums_[i].re += v.re;
                sums_[i].im += v.im;
            } else {
                const double squared = ComplexMagnitudeSquared(v);
                // At the fundamental magnitudes are added, elsewhere their squares: groups of 3
                // and 4 give sqrt(9 + 16) = 5 at a harmonic but (3 + 4) / 2 = 3.5 at the
                // fundamental. Points() undoes each case by the same test.
                sums_[i].re += atFundamental ? std::sqrt(squared) : squared;
            }
        }
        ++groups_;
    }
    SpectrumPoints Points() const {
        const std::size_t n = sums_.size();
        SpectrumPoints p{FloatArray::Unwritten(n), FloatArray::Unwritten(n)};
        float* y = p.y.data();
        float* y2 = p.y2.data();
        for (std::size_t i = 0; i < n; ++i) {
            const Complex& s = sums_[i];
            if (rss_) {
                // At least one group must have been added before this division; ReadSpectrum sees
                // to it by refusing an empty group list.
                y[i] = float(int(i) == fundamental_ ? s.re / double(groups_) : std::sqrt(s.re));
                y2[i] = 0.0f;
            } else {
                y[i] = float(std::sqrt(ComplexMagnitudeSquared(s)));
                y2[i] = float(ComplexPhase(s));
            }
        }
        return p;
    }

private:
    std::vector<Complex> sums_;
    bool rss_;
    int fundamental_;
    std::size_t groups_ = 0;
};

}  // namespace

bool CalvaneDataFile::ReadSpectrum(std::FILE* file, std::uint16_t index, bool bus, std::span<const std::uint16_t> groups,
                                   std::uint16_t fourth, const CalvaneLoadSettings& settings, double baseFrequency,
                                   PlotableStackObject& item) const {
    if (groups.empty()) return false;
    const bool replace = settings.fundamentalMode != kUseCalculated;
    // A replacement is placed at the user's frequency, not at the base frequency. When the file
    // has no frequency near it, no point is replaced.
    const int fundamental = FundamentalIndex(replace ? settings.userFrequency : baseFrequency);
    Complex user;
    ComplexFromPolarDegrees(user, settings.userMagnitude, settings.userAngle);
    const bool combined = settings.loadMode == kLoadSum || settings.loadMode == kLoadRss;
    SpectrumAccumulator sums(frequencies_.size(), settings.loadMode == kLoadRss, fundamental);
    std::vector<double> values;
    // Unless the groups are combined, the first one is read and the others are ignored; Load
    // therefore passes one group at a time.
    for (std::size_t g = 0; g < (combined ? groups.size() : 1); ++g) {
        if (!ReadValues(file, index, bus, groups[g], fourth, values)) return false;
        sums.Add(values, replace ? &user : nullptr);
    }
    SpectrumPoints points = sums.Points();
    const std::uint32_t n = header_.frequencyCount;
    // The item is first touched here, after the last read that can fail.
    item.pointCount = n;
    item.x = x_;
    Install(item.y, std::move(points.y), n);
    Install(item.y2, std::move(points.y2), n);
    return true;
}

std::unique_ptr<PlotableStackObject> CalvaneDataFile::LoadItem(std::FILE* file, std::uint16_t index, bool bus,
                                                               std::span<const std::uint16_t> groups,
                                                               std::uint16_t fourth, const CalvaneLoadSettings& settings,
                                                               double baseFrequency) {
    // These checks come before the names are looked up and before a SUM or RSS number is used. The
    // fourth-list entry is checked later, in ReadValues.
    if (index >= (bus ? header_.busCount : header_.branchCount) || groups.empty()) return nullptr;
    if (std::any_of(groups.begin(), groups.end(), [&](std::uint16_t g) { return g >= header_.groupCount; }))
        return nullptr;
    std::string name1 = lists_[bus ? kBusList : kBranchList].GetName(index), name2;
    // The name is passed as a copy because name1 is also the output for the first part and would
    // be overwritten before the second part is cut out.
    if (!bus) SplitBranchName(std::string(name1), name1, name2);

    std::unique_ptr<PlotableStackObject> item;
    if (header_.scanFlag == 0) item = std::make_unique<SpectrumStackObject>();
    else item = std::make_unique<ScanStackObject>();
    std::string name3;
    // The number is used up even if reading the values fails further down.
    if (settings.loadMode == kLoadSum) name3 = StrPrintf("SUM%d", CombinedCounter()++);
    else if (settings.loadMode == kLoadRss) name3 = StrPrintf("RSS%d", CombinedCounter()++);
    else name3 = lists_[kGroupList].GetName(groups[0]);
    item->SetIdentity(GetPath(), FileStem(GetPath()), name1, name2, name3, "", KindTag());
    ATOM titles[3];
    for (int t = 0; t < 3; ++t) titles[t] = AtomAdd(header_.titles[t]);
    item->comments = std::make_unique<AtomList>(titles, 3);
    // The item's comment list keeps the titles by its own references, so the ones taken here are
    // released.
    for (ATOM t : titles) AtomDelete(t);

    // X shows harmonic numbers: the frequencies per unit of the fundamental.
    ClearUnitPrefix(item->axes[0]);
    item->axes[0].unitId = UNIT_HARMONIC;
    ClearUnitPrefix(item->axes[1]);
    item->axes[1].unitId = bus ? UNIT_VOLTS : UNIT_AMPS;
    PerUnitBase& xBase = item->bases[0];
    xBase.perUnitize = 1;
    // The user's frequency is the base only when it replaces the fundamental and is positive,
    // since X is divided by it. With a base of 60 a point at 180 shows as 3.
    xBase.base = settings.fundamentalMode != kUseCalculated && settings.userFrequency > 0.0 ? settings.userFrequency
                                                                                          : baseFrequency;
    xBase.multiplierChoice = PU_MULT_ONE;
    xBase.labelId = IDS_BASE_X_AXIS;
    item->bases[1] = PerUnitBase();
    item->bases[1].labelId = IDS_BASE_Y_AXIS_MAG;
    item->bases[2] = PerUnitBase();
    item->bases[2].labelId = IDS_BASE_Y_AXIS_ANG;

    if (!ReadSpectrum(file, index, bus, groups, fourth, settings, baseFrequency, *item)) return nullptr;
    item->UpdateRanges();
    return item;
}

int CalvaneDataFile::Load(FrameServices* frame) {
    CLoadCalvaneDialog dialog(frame, this);
    const double baseFrequency = BaseFrequencyOf(frame);
    // Tells a failed build from what the dialog run returns, so that Load answers 0 when nothing
    // was made.
    bool built = true;
    const auto build = [&](LoadBatch& batch, LoadProgress& progress) {
        // Opened again before anything is made; when it cannot be, the load just ends.
        FilePtr file = OpenReadStream(GetPath());
        if (!file) return built = false;
        const CalvaneLoadRequest& r = dialog.Request();
        std::vector<std::pair<std::uint16_t, bool>> elements;
        for (std::uint16_t b : r.buses) elements.emplace_back(b, true);
        for (std::uint16_t b : r.branches) elements.emplace_back(b, false);
        const bool combined = r.settings.loadMode == kLoadSum || r.settings.loadMode == kLoadRss;
        // Combining gives one item per element; otherwise there is one per element and group, so 3
        // elements and 2 groups make 6. The count is capped because the progress range is an int.
        const std::size_t total = combined ? elements.size() : elements.size() * r.groups.size();
        progress.SetRange(int(std::min<std::size_t>(total, 0x7FFFFFFF)));
        std::size_t done = 0;
        const auto make = [&](std::uint16_t index, bool bus, std::span<const std::uint16_t> groups) {
            std::unique_ptr<PlotableStackObject> item =
                LoadItem(file.get(), index, bus, groups, r.fourth, r.settings, baseFrequency);
            if (!item) return false;
            batch.Add(std::move(item));
            progress.SetPos(int(std::min<std::size_t>(++done, 0x7FFFFFFF)));
            return true;
        };
        try {
            bool ok = true;
            if (combined) {
                for (std::size_t e = 0; e < elements.size() && ok; ++e)
                    ok = make(elements[e].first, elements[e].second, r.groups);
            } else {
                // The groups are the outer loop, so the items of one group come together, its
                // buses before its branches.
                for (std::size_t g = 0; g < r.groups.size() && ok; ++g)
                    for (std::size_t e = 0; e < elements.size() && ok; ++e)
                        ok = make(elements[e].first, elements[e].second, std::span(&r.groups[g], 1));
            }
            if (!ok) {
                // One failure drops the items already made too: a load adds the full choice or
                // nothing.
                batch.Clear();
                MessageBoxFromIds(Owner(frame), BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION,
                                  IDS_ERROR_READING_FILE, FileTitle(GetPath()).c_str());
                return built = false;
            }
        } catch (const std::bad_alloc&) {
            batch.Clear();
            MessageBoxFromIds(Owner(frame), BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
            return built = false;
        }
        return true;
    };
    // Each item's summary was built with its ranges.
    const int result = RunLoadDialog(frame, dialog, build, false);
    return built ? result : 0;
}

// The specification is a kind, a name and an optional group name, so "0 BUS1 SRC" asks for the
// voltage of BUS1 in group SRC. The item goes straight to the stack without a dialog, and the
// result is 0 whether or not one was added.
int CalvaneDataFile::LoadNamed(FrameServices* frame, const std::string& spec) {
    Stack* stack = frame ? frame->GetStack() : nullptr;
    if (!stack) return 0;
    DelimitedTokenizer words(spec);
    const std::optional<std::string> type = words.Next(kWordDelimiters);
    const std::optional<std::string> name = words.Next(kWordDelimiters);
    if (!type || !name) return 0;
    // 0 a bus voltage, 1 a branch current; no other quantity is kept in the file.
    const std::int32_t kind = ParseLeadingLong(*type);
    if (kind != 0 && kind != 1) return 0;
    const bool bus = kind == 0;
    const std::uint32_t place = FindName(*name, bus ? kBusList : kBranchList);
    if (place == 0) return 0;
    // The first group stands when no group is named or the name is not in the file.
    std::uint16_t group = 0;
    if (const std::optional<std::string> groupName = words.Next(kWordDelimiters))
        if (const std::uint32_t g = FindName(*groupName, kGroupList)) group = std::uint16_t(g - 1);

    WaitCursor wait;
    FilePtr file = OpenReadStream(GetPath());
    if (!file) return 0;
    const CalvaneLoadSettings individual;
    std::unique_ptr<PlotableStackObject> item = LoadItem(file.get(), std::uint16_t(place - 1), bus,
                                                         std::span(&group, 1), 0, individual, BaseFrequencyOf(frame));
    if (!item) {
        MessageBoxFromIds(Owner(frame), BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION,
                          IDS_ERROR_READING_FILE, FileTitle(GetPath()).c_str());
        return 0;
    }
    stack->AddItem(std::move(item), false);
    return 0;
}

int CalvaneDataFile::Refresh(Stack* stack, std::set<StackObject*>* refreshed) {
    if (!stack) return 0;
    const std::string file = FileStem(GetPath());
    const std::string tag = KindTag();
    // This file's names as the stack compares them, each to its first place in its list: one walk
    // of the stack then finds every item of this file, however large the network.
    std::unordered_map<std::string, std::uint16_t> buses, branches, groups;
    // The NUL between the parts keeps "AB" with "C" apart from "A" with "BC".
    const auto key = [](std::string_view a, std::string_view b) { return AtomFoldText(a) + '\0' + AtomFoldText(b); };
    for (std::uint32_t i = 0; i < lists_[kBusList].Count(); ++i)
        buses.emplace(AtomFoldText(lists_[kBusList].GetName(i)), std::uint16_t(i));
    for (std::uint32_t i = 0; i < lists_[kBranchList].Count(); ++i) {
        std::string from, to;
        SplitBranchName(lists_[kBranchList].GetName(i), from, to);
        branches.emplace(key(from, to), std::uint16_t(i));
    }
    for (std::uint32_t i = 0; i < lists_[kGroupList].Count(); ++i)
        groups.emplace(AtomFoldText(lists_[kGroupList].GetName(i)), std::uint16_t(i));

    struct Noted {
        PlotableStackObject* item;
        std::uint16_t index;
        bool bus;
        std::uint16_t group;
    };
    std::vector<Noted> noted;
    stack->ForEach([&](StackObject* s) {
        auto* item = dynamic_cast<PlotableStackObject*>(s);
        // The tag and file name must match by the stack's text comparison and the path exactly, so
        // a file of the same name in another folder does not refresh these items.
        if (!item || !AtomTextEquals(item->GetKindTag(), tag) || !AtomTextEquals(item->GetFile(), file) ||
            !item->GetName4().empty() || item->GetName1().empty() || item->GetPath() != GetPath())
            return;
        // SUM and RSS items name no group: they are not reread.
        const auto group = groups.find(AtomFoldText(item->GetName3()));
        if (group == groups.end()) return;
        // An empty second name means a bus or a branch whose name has no full stop. The buses are
        // tried first; without a match there the branch lookup follows.
        if (item->GetName2().empty()) {
            if (const auto b = buses.find(AtomFoldText(item->GetName1())); b != buses.end()) {
                noted.push_back({item, b->second, true, group->second});
                return;
            }
        }
        if (const auto r = branches.find(key(item->GetName1(), item->GetName2())); r != branches.end())
            noted.push_back({item, r->second, false, group->second});
    });
    if (noted.empty()) return 0;

    // Every item's values are read before any item changes: a file that cannot be read leaves
    // them all as they were.
    WaitCursor wait;
    FilePtr opened = OpenReadStream(GetPath());
    if (!opened) return 0;
    std::vector<std::unique_ptr<ScanStackObject>> read;
    const CalvaneLoadSettings individual;
    for (const Noted& n : noted) {
        // A scan item serves as a plain holder for the points, whatever the type of the item on
        // the stack; its vectors and point count are taken over below.
        read.push_back(std::make_unique<ScanStackObject>());
        // The base frequency passed here has no effect on the values: with one group loaded as
        // calculated, the fundamental is handled like any other point.
        if (!ReadSpectrum(opened.get(), n.index, n.bus, std::span(&n.group, 1), 0, individual,
                          kDefaultBaseFrequency, *read.back()))
            return 0;
    }
    // Nothing from here on returns early, so the noted items change together. Names, units and
    // bases stay as they are; the size, points and ranges are renewed.
    for (std::size_t i = 0; i < noted.size(); ++i) {
        PlotableStackObject& item = *noted[i].item;
        item.SetSize(header_.frequencyCount);
        item.pointCount = read[i]->pointCount;
        item.x = read[i]->x;
        item.y = read[i]->y;
        item.y2 = read[i]->y2;
        // The fundamental's line is found again in the lines read.
        if (auto* spectrum = dynamic_cast<SpectrumStackObject*>(&item)) spectrum->fundamentalIndex = -1;
        item.UpdateRanges();
        if (refreshed) refreshed->insert(&item);
    }
    return int(noted.size());
}
