/*
 * Loads chosen node voltages and device currents from a harmonic study's binary file as spectrum
 * or scan items. ReadHeader measures the tables and value area against the file, then keeps the
 * frequencies, the names as atoms and the data offset, which the other methods depend on. Load
 * runs the dialog, opens the file again and calls LoadItem for the chosen elements; LoadItem
 * builds an item, hands it to the batch and has ReadSpectrum seek to the values and combine the
 * sources. The atoms in names_ belong to the object until ReleaseNames gives them back.
 */
#include "readers/VHARMDataFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/AtomList.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "readers/CLoadVHARMDialog.h"
#include "readers/InputHelpers.h"
#include "readers/LittleEndian.h"
#include "readers/LoadDialog.h"
#include "readers/NamePieces.h"
#include "res/StringIds.h"
#include "stack/FloatKernels.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"

namespace {

constexpr std::size_t kHeaderBytes = 84;  // up to the frequency table
// The length byte is at 13, so the characters start at 14, and 60 of them end at 74, where the
// counts begin.
constexpr std::size_t kTitleLengthAt = 13;
// Five u16 values at 74, 76, 78, 80 and 82 fill the header up to byte 84.
constexpr std::size_t kCountsAt = 74;
// Name fields: a length byte and the characters.
constexpr std::size_t kNodeField = 10;
constexpr std::size_t kDeviceField = 12;
constexpr std::size_t kSourceField = 10;

// The numbers of the SUM and RSS items, for the whole run: each names its item apart.
std::uint32_t g_sumCount = 0;
// Counts apart from g_sumCount, so making a SUM item does not move the RSS numbers.
std::uint32_t g_rssCount = 0;

// count names in fields of `field` bytes from p; a length beyond the field is cut to it.
std::vector<ATOM> ReadNames(const unsigned char* p, std::size_t count, std::size_t field) {
    // The caller must have made sure that count * field bytes can be read from p. Each atom added
    // here is given back by ReleaseNames.
    std::vector<ATOM> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i, p += field) {
        // A length byte of 200 in a 12-byte device field is cut to 11, so the characters read stay
        // inside the field.
        const std::size_t length = std::min<std::size_t>(p[0], field - 1);
        names.push_back(AtomAdd(std::string_view(reinterpret_cast<const char*>(p + 1), length)));
    }
    return names;
}

double Magnitude(double re, double im) { return std::sqrt(re * re + im * im); }

}  // namespace

VHARMDataFile::~VHARMDataFile() { ReleaseNames(); }

// Run by the destructor and at the start of ReadHeader, so reading a second header does not keep
// the first one's atoms.
void VHARMDataFile::ReleaseNames() {
    for (std::vector<ATOM>& names : names_) {
        for (ATOM a : names) AtomDelete(a);
        names.clear();
    }
}

void VHARMDataFile::ResetCountersForTests() { g_sumCount = g_rssCount = 0; }

// The old state is dropped before the first test, so a failed read leaves empty lists, and
// LoadItem then refuses every index.
bool VHARMDataFile::ReadHeader(std::FILE* file) {
    ReleaseNames();
    frequencies_.clear();
    title_.clear();
    nodeCount_ = deviceCount_ = 0;
    dataOffset_ = 0;
    if (!file) return false;
    // Taken before the first fread, because the header's own 84 bytes count in the comparison
    // below.
    const long long size = BytesLeft(file);
    unsigned char head[kHeaderBytes];
    if (size < 0 || std::fread(head, 1, kHeaderBytes, file) != kHeaderBytes) return false;
    const std::size_t titleLength = std::min<std::size_t>(head[kTitleLengthAt], kTitleChars);
    const std::uint32_t dataOffset = U16At(head + kCountsAt);
    // Held in 64 bits so that the products below cannot wrap: with every count at 65535 the value
    // area comes to about 4.5e15 bytes.
    const std::uint64_t ns = U16At(head + kCountsAt + 2), nf = U16At(head + kCountsAt + 4),
                        nn = U16At(head + kCountsAt + 6), nd = U16At(head + kCountsAt + 8);

    // Every table and the value area lie in the file, or it is not one of these.
    const std::uint64_t tables = 4 * nf + kNodeField * nn + kDeviceField * nd + kSourceField * ns;
    // A value is 8 bytes, a real and an imaginary f32. NS = 0 still means one source: 50
    // frequencies, 10 nodes and 5 devices need 8 * 50 * 15 * 1 = 6000 bytes.
    const std::uint64_t values = 8 * nf * (nn + nd) * std::max<std::uint64_t>(ns, 1);
    // Tested before the allocation, so counts that the file cannot hold do not decide how much
    // memory is asked for.
    if (kHeaderBytes + tables > std::uint64_t(size) || dataOffset + values > std::uint64_t(size)) return false;
    std::vector<unsigned char> bytes(tables);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;

    // The members are filled from here on, after the last return of false.
    title_.assign(reinterpret_cast<const char*>(head + kTitleLengthAt + 1), titleLength);
    dataOffset_ = dataOffset;
    nodeCount_ = static_cast<std::uint16_t>(nn);
    deviceCount_ = static_cast<std::uint16_t>(nd);
    frequencies_.resize(nf);
    const unsigned char* p = bytes.data();
    for (float& f : frequencies_) {
        f = F32At(p);
        p += 4;
    }
    names_[kNodes] = ReadNames(p, nn, kNodeField);
    p += kNodeField * nn;
    names_[kDevices] = ReadNames(p, nd, kDeviceField);
    p += kDeviceField * nd;
    names_[kSources] = ReadNames(p, ns, kSourceField);
    // Keeps SourceCount() at 1 or more after a successful read, so source 0 can be chosen and
    // matches the single source counted in the value area.
    if (ns == 0) names_[kSources].push_back(AtomAdd(kDefaultSource));
    return true;
}

// Equal names share an atom, so comparing numbers is enough. The first match wins, and the third
// name gives 3, which leaves 0 free for "absent".
std::uint16_t VHARMDataFile::FindNameAtom(ATOM name, std::uint16_t list) const {
    if (name == 0 || list > kSources) return 0;
    const std::vector<ATOM>& names = names_[list];
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? 0 : static_cast<std::uint16_t>(it - names.begin() + 1);
}

std::uint16_t VHARMDataFile::FindName(std::string_view text, std::uint16_t list) const {
    const ATOM name = AtomFind(text);
    return FindNameAtom(name, list);
}

// The item's x, y and y2 must already hold NF points, as LoadItem sets them up. Sums over the
// sources are kept in double and written to the item once the last source has been read, so a
// failed read writes no values.
int VHARMDataFile::ReadSpectrum(std::FILE* file, std::uint16_t index, bool node, std::span<const std::uint16_t> sources,
                                std::uint16_t loadMode, PlotableStackObject& item) const {
    const std::size_t nf = frequencies_.size();
    const std::uint64_t elements = std::uint64_t(nodeCount_) + deviceCount_;
    // Devices follow the nodes in a source's block: with 10 nodes, device 2 is element 12.
    const std::uint64_t element = node ? index : std::uint64_t(nodeCount_) + index;
    if (element >= elements || sources.empty()) return 0;
    if (loadMode == kLoadIndividual) sources = sources.first(1);

    std::vector<Complex> sum(nf);
    std::vector<double> squares(nf, 0.0);
    std::vector<float> parts(2 * nf);
    for (std::uint16_t s : sources) {
        if (s >= SourceCount()) return 0;
        // With 50 frequencies and 15 elements, element 12 of source 1 starts 8 * 50 * (1 * 15 +
        // 12) = 10800 bytes after the data offset.
        const std::uint64_t at = dataOffset_ + 8 * std::uint64_t(nf) * (s * elements + element);
        if (at > std::uint64_t(std::numeric_limits<off_t>::max()) || ::fseeko(file, off_t(at), SEEK_SET) != 0 ||
            ReadFloatArray(file, std::span<float>(parts)) != parts.size())
            return 0;
        for (std::size_t i = 0; i < nf; ++i) {
            const double re = parts[2 * i], im = parts[2 * i + 1];
            sum[i].re += re;
            sum[i].im += im;
            squares[i] += re * re + im * im;
        }
    }

    float* x = item.x.Mutable().Values();
    float* y = item.y.Mutable().Values();
    float* phase = item.y2.Mutable().Values();
    for (std::size_t i = 0; i < nf; ++i) {
        x[i] = frequencies_[i];
        // Two sources of 3+4i and 3-4i give SUM |6+0i| = 6 but RSS sqrt(25 + 25) = 7.07. RSS has
        // no phase, yet zeros must be written because the vector was made unwritten.
        if (loadMode == kLoadRss) {
            y[i] = static_cast<float>(std::sqrt(squares[i]));
            phase[i] = 0.0f;
        } else {
            y[i] = static_cast<float>(Magnitude(sum[i].re, sum[i].im));
            phase[i] = static_cast<float>(ComplexPhase(sum[i]));
        }
    }
    item.UpdateRanges();
    return 1;
}

// The item enters the batch before its values are read, so after a 0 the batch may hold an
// unfilled item and the caller has to clear it, as Load does.
int VHARMDataFile::LoadItem(std::FILE* file, std::uint16_t index, bool node, bool harmonicMode,
                            std::span<const std::uint16_t> sources, std::uint16_t loadMode, LoadBatch& batch) const {
    const std::vector<ATOM>& list = names_[node ? kNodes : kDevices];
    if (index >= list.size() || sources.empty() || sources.front() >= SourceCount()) return 0;
    std::string name1, name2, name3, name4;
    if (node)
        name1 = AtomGetName(list[index]);
    else
        SplitNamePieces(AtomGetName(list[index]), ".", name1, name2);
    // The number is taken before the read, so a load that fails leaves a gap in the numbering. An
    // individual item leaves name3 empty and carries its source's name in name4.
    switch (loadMode) {
    case kLoadSum:
        name3 = "SUM";
        name4 = StrPrintf("%u", g_sumCount++);
        break;
    case kLoadRss:
        name3 = "RSS";
        name4 = StrPrintf("%u", g_rssCount++);
        break;
    default: name4 = AtomGetName(names_[kSources][sources.front()]); break;
    }

    std::unique_ptr<PlotableStackObject> item;
    if (harmonicMode)
        item = std::make_unique<SpectrumStackObject>();
    else
        item = std::make_unique<ScanStackObject>();
    const std::string& path = GetPath();
    item->SetIdentity(path, FileStem(path), name1, name2, name3, name4, harmonicMode ? TAG_SPEC : TAG_SCAN);
    const ATOM title = AtomAdd(title_);
    item->comments = std::make_unique<AtomList>(&title, 1);
    AtomDelete(title);
    item->axes[1].unitId = node ? UNIT_VOLTS : UNIT_AMPS;

    const auto nf = static_cast<std::uint32_t>(frequencies_.size());
    item->pointCount = nf;
    // ReadSpectrum writes all nf elements of the three vectors before it updates the ranges.
    item->x = DataVector::Unwritten(nf);
    item->y = DataVector::Unwritten(nf);
    item->y2 = DataVector::Unwritten(nf);
    PlotableStackObject* filled = batch.Add(std::move(item));
    return ReadSpectrum(file, index, node, sources, loadMode, *filled);
}

// The flag reopened tells a file that could not be opened, which turns the result into 0, from the
// other failures, which leave the dialog's result as it is.
int VHARMDataFile::Load(FrameServices* frame) {
    CWnd* owner = frame ? frame->GetFrameWindow() : nullptr;
    CLoadVHARMDialog dialog(frame, this);
    bool reopened = true;
    const auto build = [&](LoadBatch& batch, LoadProgress&) {
        const std::vector<std::uint16_t>& nodes = dialog.ChosenNodes();
        const std::vector<std::uint16_t>& devices = dialog.ChosenDevices();
        const std::vector<std::uint16_t>& sources = dialog.ChosenSources();
        if ((nodes.empty() && devices.empty()) || sources.empty()) return false;
        // Opened before any item is made: when it cannot be, nothing is.
        FilePtr file = OpenReadStream(GetPath());
        // A failed open also clears read, so the loops below load nothing and the read error
        // message is shown.
        if (!file) reopened = false;
        bool read = reopened;
        // Every chosen node, then every chosen device, over the sources given.
        const auto loadElements = [&](std::span<const std::uint16_t> over) {
            // The && chain skips the remaining elements after the first failure.
            for (std::uint16_t n : nodes)
                read = read && LoadItem(file.get(), n, true, dialog.HarmonicMode(), over, dialog.LoadMode(), batch);
            for (std::uint16_t d : devices)
                read = read && LoadItem(file.get(), d, false, dialog.HarmonicMode(), over, dialog.LoadMode(), batch);
        };
        try {
            if (dialog.LoadMode() == kLoadIndividual) {
                // Each source gets items of its own: 2 nodes and 3 sources make 6 items, in source
                // order, where SUM or RSS makes 2.
                for (const std::uint16_t& s : sources) loadElements(std::span<const std::uint16_t>(&s, 1));
            } else {
                loadElements(sources);
            }
        } catch (const std::bad_alloc&) {
            // Emptied so that a load cut short does not leave some of its items behind.
            batch.Clear();
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
            return false;
        }
        if (!read) {
            batch.Clear();
            MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_ERROR_READING_FILE,
                              FileTitle(GetPath()).c_str());
            return false;
        }
        return true;
    };
    // Each item's ranges built its summary.
    const int result = RunLoadDialog(frame, dialog, build, false);
    return reopened ? result : 0;
}
