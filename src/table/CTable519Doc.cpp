/*
 * Checks the harmonic currents of spectra against percentage limits and writes the outcome as
 * text. A build sizes the row vectors, derives Isc, IL and the limits row from the parameters,
 * then fills both tables; their harmonic and TDD flags come from the same test, ExceedsLimit, so
 * they agree. That test reads il_ and limitsRow_, so ComputeLimitRow has to run before it.
 * SetParameters stores new numbers and asks for a rebuild, while ExportText prints what the last
 * build left.
 */
#include "table/CTable519Doc.h"

#include <cmath>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "export/ExportFile.h"
#include "platform/IniFile.h"
#include "stack/SpectrumStackObject.h"
#include "table/TableTypes.h"

// IEEE Std 519-1992, "IEEE Recommended Practices and Requirements for Harmonic Control in
// Electrical Power Systems": rows 0 to 4 are Table 10.3 (120 V to 69 kV) for Isc/IL < 20, 20 to 50,
// 50 to 100, 100 to 1000 and > 1000; rows 5 to 9 Table 10.4 (69 kV to 161 kV), half of each value
// of Table 10.3, in the same order; rows 10 and 11 Table 10.5 (above 161 kV) for Isc/IL < 50 and
// >= 50. Even harmonics are limited to 25 % of these.
const double kIeee519Limits[kIeee519LimitRows][kIeee519LimitColumns] = {
    {4.0, 2.0, 1.5, 0.6, 0.3, 5.0},       // 10.3, < 20
    {7.0, 3.5, 2.5, 1.0, 0.5, 8.0},       // 10.3, 20 to 50
    {10.0, 4.5, 4.0, 1.5, 0.7, 12.0},     // 10.3, 50 to 100
    {12.0, 5.5, 5.0, 2.0, 1.0, 15.0},     // 10.3, 100 to 1000
    {15.0, 7.0, 6.0, 2.5, 1.4, 20.0},     // 10.3, > 1000
    {2.0, 1.0, 0.75, 0.3, 0.15, 2.5},     // 10.4, < 20
    {3.5, 1.75, 1.25, 0.5, 0.25, 4.0},    // 10.4, 20 to 50
    {5.0, 2.25, 2.0, 0.75, 0.35, 6.0},    // 10.4, 50 to 100
    {6.0, 2.75, 2.5, 1.0, 0.5, 7.5},      // 10.4, 100 to 1000
    {7.5, 3.5, 3.0, 1.25, 0.7, 10.0},     // 10.4, > 1000
    {2.0, 1.0, 0.75, 0.3, 0.15, 2.5},     // 10.5, < 50
    {3.0, 1.5, 1.15, 0.45, 0.22, 3.75},   // 10.5, >= 50
};

namespace {

constexpr double kEvenHarmonicShare = 0.25;
constexpr int kFirstGroupOrder[6] = {2, 11, 17, 23, 35, 129};  // group g: orders [g, g + 1)

const char* const kSummaryNames[CTable519Doc::kSummaryColumns] = {"h<11",     "11<=h<17", "17<=h<23", "23<=h<35",
                                                                  "h>=35",    "TDD",      "Summary"};
const char* const kDetailNames[CTable519Doc::kDetailColumns] = {"I*T", "TDD", "H3",  "H5",  "H7",  "H9",  "H11",
                                                                "H13", "H17", "H19", "H23", "H25", "H29", "H31"};

std::string FrameIniPath() {
    FrameServices* frame = GetFrameServices();
    return frame ? frame->GetIniPath() : KelmIniPath();
}

// The magnitude starts at 0, so an order for which FindHarmonic stores nothing counts as no
// current.
double HarmonicMagnitude(const SpectrumStackObject& spectrum, int harmonic) {
    double magnitude = 0.0;
    spectrum.FindHarmonic(harmonic, &magnitude);
    return magnitude;
}

}  // namespace

// The path is fixed here once, so the destructor writes to the same file that was read and need
// not ask the frame again.
CTable519Doc::CTable519Doc() : iniPath_(FrameIniPath()) {
    volts_ = GetIniDouble(kIniSection, "PCCVolts", 13800, iniPath_);
    mva_ = GetIniDouble(kIniSection, "PCCMVA", 100, iniPath_);
    kva_ = GetIniDouble(kIniSection, "MaxDemandKVA", 100, iniPath_);
    itLimit_ = GetIniDouble(kIniSection, "ITLimit", 1500, iniPath_);
    ClearTable();
}

CTable519Doc::~CTable519Doc() {
    WriteIniDouble(kIniSection, "PCCVolts", volts_, iniPath_);
    WriteIniDouble(kIniSection, "PCCMVA", mva_, iniPath_);
    WriteIniDouble(kIniSection, "MaxDemandKVA", kva_, iniPath_);
    WriteIniDouble(kIniSection, "ITLimit", itLimit_, iniPath_);
    FreeTable();
}

const char* CTable519Doc::SummaryColumnName(std::uint32_t column) {
    return column < kSummaryColumns ? kSummaryNames[column] : "";
}

const char* CTable519Doc::DetailColumnName(std::uint32_t column) {
    return column < kDetailColumns ? kDetailNames[column] : "";
}

void CTable519Doc::FreeTable() {
    rowNames_.clear();
    summaryCells_.clear();
    detailValues_.clear();
    summaryFlags_.clear();
    detailFlags_.clear();
}

// Unlike FreeTable, this also zeroes the limit rows. The constructor calls it, where the virtual
// call resolves to this class's own version.
void CTable519Doc::ClearTable() {
    FreeTable();
    summaryLimits_.fill(0.0);
    detailLimits_.fill(0.0);
}

// Frees first, so no cell of an earlier build survives. "OK" is the starting value: a build only
// overwrites cells where a limit is reached.
void CTable519Doc::AllocTable(std::uint32_t items) {
    FreeTable();
    rowNames_.assign(items, std::string());
    SummaryRow ok;
    ok.fill("OK");
    summaryCells_.assign(items, ok);
    detailValues_.assign(items, DetailRow{});
    summaryFlags_.assign(items, {});
    detailFlags_.assign(items, {});
}

// NaN and infinity fail as well as zero and negative numbers. The I*T limit is not tested, since
// nothing is divided by it.
bool CTable519Doc::ParametersValid() const {
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    return positive(volts_) && positive(mva_) && positive(kva_);
}

void CTable519Doc::ComputeLimitRow() {
    // Zeroed before the test, so parameters that turn invalid leave no IL from an earlier run;
    // ExceedsLimit relies on that 0.
    isc_ = il_ = ratio_ = 0;
    if (ParametersValid()) {
        const double base = std::sqrt(3.0) * volts_;
        isc_ = mva_ * 1e6 / base;
        il_ = kva_ * 1e3 / base;
        // Isc/IL without the voltage, which cancels: 100 MVA over 5000 kVA is exactly 20, so the
        // class boundaries are not left to rounding.
        ratio_ = mva_ * 1e3 / kva_;
    }
    // The first match wins, from the highest class down. The defaults give 100 * 1000 / 100 =
    // 1000, which is not above 1000 but is above 100, so at 13800 V row 3 applies. Up to 161 kV a
    // ratio of exactly 50 stays in the lower class, above it 50 belongs to the upper one. Invalid
    // parameters leave r at 0 and still select an existing row, so indexing the limits stays in
    // range.
    const double r = ratio_;
    if (volts_ <= 69000) limitsRow_ = r > 1000 ? 4 : r > 100 ? 3 : r > 50 ? 2 : r <= 20 ? 0 : 1;
    else if (volts_ > 161000) limitsRow_ = r < 50 ? 10 : 11;
    else limitsRow_ = r > 1000 ? 9 : r > 100 ? 8 : r > 50 ? 7 : r <= 20 ? 5 : 6;
}

// The bounds have to match kFirstGroupOrder, because group g of the summary is shown under column
// g. Order 11, for example, is the first of column 1 and also the first of group 1.
int CTable519Doc::LimitColumn(int harmonic) {
    if (harmonic == 0) return kIeee519TddColumn;
    return harmonic < 11 ? 0 : harmonic < 17 ? 1 : harmonic < 23 ? 2 : harmonic < 35 ? 3 : 4;
}

double CTable519Doc::PercentOfIL(double amps) const { return il_ > 0 ? amps / il_ * 100.0 : 0.0; }

bool CTable519Doc::ExceedsLimit(int harmonic, const SpectrumStackObject& spectrum) const {
    if (!(il_ > 0)) return false;
    double limit = kIeee519Limits[limitsRow_][LimitColumn(harmonic)];
    double value = 0;
    if (harmonic == 0) {
        // The cast gives null when there is no summary or it is of another type; TDD then counts
        // as 0.
        const auto* summary = dynamic_cast<const SpectrumSummaryData*>(spectrum.GetSummaryData());
        value = PercentOfIL(summary ? summary->rmsH : 0.0);
    } else {
        value = PercentOfIL(HarmonicMagnitude(spectrum, harmonic));
        if (harmonic % 2 == 0) limit *= kEvenHarmonicShare;
    }
    return value >= limit;
}

bool CTable519Doc::ListExceedingHarmonics(int group, const SpectrumStackObject& spectrum, std::string& list) const {
    list.clear();
    // Also keeps the read of kFirstGroupOrder[group + 1] inside its six entries.
    if (group < 0 || group > 4) return false;
    bool any = false, full = false;
    for (int h = kFirstGroupOrder[group]; h < kFirstGroupOrder[group + 1]; ++h) {
        if (!ExceedsLimit(h, spectrum)) continue;
        any = true;
        if (full) continue;
        const std::string entry = (list.empty() ? "" : ",") + std::to_string(h);
        // Only the last group can get this long. If all its orders exceed, 42 two-digit entries
        // take 42 * 2 + 41 = 125 characters, and a further ",77" would make 128, so the list ends
        // at 76. The result is still true, and full keeps later orders out.
        if (list.size() + entry.size() > kMostListChars) {
            full = true;
            continue;
        }
        list += entry;
    }
    return any;
}

// For another table type the existing cells are left untouched.
int CTable519Doc::BuildTable() {
    if (TableType() != TABLE_IEEE519_LIMITS) return 0;
    BuildLimitsTable();
    return 1;
}

void CTable519Doc::BuildLimitsTable() {
    AllocTable(ItemCount());
    ComputeLimitRow();
    const double* row = kIeee519Limits[limitsRow_];
    summaryLimits_.fill(0.0);
    // Fills six of the seven columns; the last one, "Summary", has no limit and stays 0.
    for (int c = 0; c < kIeee519LimitColumns; ++c) summaryLimits_[c] = row[c];
    // Column 0 is an absolute I*T value, the others are percentages of IL. The odd orders in
    // kDetailOrders take their group's limit undivided.
    detailLimits_[0] = itLimit_;
    detailLimits_[1] = row[kIeee519TddColumn];
    for (std::uint32_t k = 0; k < kDetailColumns - 2; ++k) detailLimits_[2 + k] = row[LimitColumn(kDetailOrders[k])];

    // Replaces the blank names from AllocTable. RowCount is the size of this vector and is used to
    // index the others, so there has to be one label per item.
    rowNames_ = DistinctLabels();
    const bool valid = ParametersValid();
    for (std::uint32_t i = 0; i < ItemCount(); ++i) {
        const auto* spectrum = dynamic_cast<const SpectrumStackObject*>(Items()[i]);
        if (!valid) summaryCells_[i].fill("");  // nothing was checked: no "OK"
        // An item that is not a spectrum keeps its zeros, and its "OK" cells when the parameters
        // are valid.
        if (!spectrum || !valid) continue;
        SummaryRow& cells = summaryCells_[i];
        auto& flags = summaryFlags_[i];
        bool anyExceeds = false;
        for (int g = 0; g < 5; ++g) {
            // A fresh list per group; groups without an exceeding order keep "OK" and flag 0.
            std::string list;
            if (!ListExceedingHarmonics(g, *spectrum, list)) continue;
            flags[g] = 1;
            cells[g] = list;
            anyExceeds = true;
        }
        const bool tdd = ExceedsLimit(0, *spectrum);
        if (tdd) {
            flags[5] = 1;
            cells[5] = "Exceeds";
            anyExceeds = true;
        }
        // The overall verdict covers the five groups and TDD. I*T is flagged in the detail table
        // only and does not change it.
        if (anyExceeds) {
            flags[6] = 1;
            cells[6] = "Exceeds";
        }

        const auto* summary = dynamic_cast<const SpectrumSummaryData*>(spectrum->GetSummaryData());
        DetailRow& values = detailValues_[i];
        auto& detailFlags = detailFlags_[i];
        values[0] = summary ? summary->it : 0.0;
        // Compared directly with itLimit_, because I*T is not a share of IL and ExceedsLimit does
        // not handle it.
        detailFlags[0] = values[0] >= itLimit_ ? 1 : 0;
        values[1] = PercentOfIL(summary ? summary->rmsH : 0.0);
        detailFlags[1] = tdd ? 1 : 0;
        for (std::uint32_t k = 0; k < kDetailColumns - 2; ++k) {
            values[2 + k] = PercentOfIL(HarmonicMagnitude(*spectrum, kDetailOrders[k]));
            detailFlags[2 + k] = ExceedsLimit(kDetailOrders[k], *spectrum) ? 1 : 0;
        }
    }
}

void CTable519Doc::SetParameters(double volts, double mva, double kva, double itLimit) {
    // Compared before the members are overwritten. All four are stored before RebuildAll, so a
    // rebuild never sees a mix of old and new numbers.
    const bool changed = volts != volts_ || mva != mva_ || kva != kva_ || itLimit != itLimit_;
    volts_ = volts;
    mva_ = mva;
    kva_ = kva;
    itLimit_ = itLimit;
    if (changed) RebuildAll();
}

int CTable519Doc::ExportText(const std::string& path, std::string_view separator) {
    ExportFile out;
    if (!out.Create(path)) return 0;
    // Both lambdas write the separator first, so the first cell of a line has to be put without
    // them. An empty unit still gets its separator, which keeps three cells in each parameter
    // line.
    auto number = [&](double v) {
        out.Put(separator);
        out.PutG(v, 6);
    };
    auto field = [&](std::string_view text) {
        out.Put(separator);
        PutTableField(out, text, separator);
    };
    const struct {
        const char* label;
        double value;
        const char* unit;
    } parameters[] = {
        {"PCC Bus Voltage", volts_, "Volts (L-L)"},
        {"PCC Short Circuit MVA", mva_, "MVA"},
        {"Avg. Max Demand kVA", kva_, "kVA"},
        {"I*T Limit", itLimit_, ""},
        {"Isc", isc_, "Amps"},
        {"IL", il_, "Amps"},
        {"Isc/IL", ratio_, ""},
    };
    for (const auto& p : parameters) {
        PutTableField(out, p.label, separator);
        number(p.value);
        field(p.unit);
        out.PutCrLf();
    }

    out.Put("Summary Table");
    out.PutCrLf();
    out.Put("Name");
    for (std::uint32_t c = 0; c < kSummaryColumns; ++c) field(kSummaryNames[c]);
    out.PutCrLf();
    out.Put("IEEE 519 Limits");
    // Writes six numbers under seven headings, so the "Summary" column has no cell in this line.
    for (int c = 0; c < kIeee519LimitColumns; ++c) number(summaryLimits_[c]);
    out.PutCrLf();
    for (std::uint32_t i = 0; i < RowCount(); ++i) {
        PutTableField(out, rowNames_[i], separator);
        for (const std::string& cell : summaryCells_[i]) field(cell);
        out.PutCrLf();
    }

    out.Put("Detail Table");
    out.PutCrLf();
    out.Put("Name");
    for (std::uint32_t c = 0; c < kDetailColumns; ++c) field(kDetailNames[c]);
    out.PutCrLf();
    out.Put("IEEE 519 Limits");
    for (double v : detailLimits_) number(v);
    out.PutCrLf();
    for (std::uint32_t i = 0; i < RowCount(); ++i) {
        PutTableField(out, rowNames_[i], separator);
        for (double v : detailValues_[i]) number(v);
        out.PutCrLf();
    }
    // Create only covers opening the file; the result of the writing is known here, so a failed
    // Finish also returns 0.
    return out.Finish() ? 1 : 0;
}
