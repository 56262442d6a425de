/*
 * Builds a row per item with ten summary values followed by one column per harmonic order. The
 * constructor fixes the first order, the step and the column count, and BuildTable uses these
 * three for both the column names and the lookups, which keeps headings and values aligned.
 * Switching percent mode rebuilds the whole table through RebuildAll, as the headings change along
 * with the values.
 */
#include "table/CTableHarmonicDoc.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "platform/Numbers.h"
#include "stack/SpectrumStackObject.h"
#include "table/TableTypes.h"

namespace {

// The preferences' defaults, for a table made without a frame.
constexpr int kDefaultEvenHarmonics = 0;
constexpr int kDefaultHighestHarmonic = 25;

const Preferences* FramePreferences() {
    FrameServices* frame = GetFrameServices();
    return frame ? frame->GetPreferences() : nullptr;
}

}  // namespace

CTableHarmonicDoc::CTableHarmonicDoc()
    : CTableHarmonicDoc(FramePreferences() ? FramePreferences()->EvenHarmonics : kDefaultEvenHarmonics,
                        FramePreferences() ? FramePreferences()->HighestHarmonic : kDefaultHighestHarmonic) {}

CTableHarmonicDoc::CTableHarmonicDoc(int evenHarmonics, int highestHarmonic)
    : firstOrder_(evenHarmonics ? 2 : 3),
      orderStep_(evenHarmonics ? 1 : 2),
      harmonicColumns_(CountHarmonicColumns(evenHarmonics, highestHarmonic)) {}

std::uint32_t CTableHarmonicDoc::CountHarmonicColumns(int evenHarmonics, std::int64_t highestHarmonic) {
    const std::int64_t first = evenHarmonics ? 2 : 3, step = evenHarmonics ? 1 : 2;
    // Held to the dialog's range first, so no INI value can overflow or wrap the count.
    const std::int64_t highest = std::clamp<std::int64_t>(highestHarmonic, 0, kMostOrder);
    // Orders 3, 5 ... 25 give (2 - 3 + 25) / 2 = 12 columns, and 2 to 25 give (1 - 2 + 25) / 1 =
    // 24. With even harmonics and a highest order of 0 the quotient is -1; the max holds it at 0
    // before the cast to unsigned.
    return std::uint32_t(std::max<std::int64_t>((step - first + highest) / step, 0));
}

void CTableHarmonicDoc::SetPercentOfFundamental(std::uint32_t flag) {
    // Any flag other than 0 becomes 1, so passing 2 while percent mode is on counts as no change
    // and rebuilds nothing.
    const std::uint32_t percent = flag ? 1 : 0;
    if (percent == percent_) return;
    percent_ = percent;
    RebuildAll();
}

void CTableHarmonicDoc::SetHarmonicCell(std::uint32_t row, std::uint32_t column, const SpectrumStackObject& spectrum,
                                        const SpectrumSummaryData& summary, int harmonic) {
    // Starts at 0 so that a harmonic the spectrum lacks reads 0. In percent mode a magnitude of 5
    // with a fundamental of 200 gives 2.5.
    double magnitude = 0.0;
    spectrum.FindHarmonic(harmonic, &magnitude);
    if (percent_) {
        const double fund = summary.fund > 0 ? summary.fund : 1.0;
        magnitude = magnitude / fund * 100.0;
    }
    Grid().SetValue(row, column, magnitude);
}

int CTableHarmonicDoc::BuildTable() {
    if (TableType() != TABLE_HARMONIC_SUMMARY) return 0;
    const std::vector<std::string> labels = DistinctLabels();
    AllocTable(ItemCount(), kSummaryColumns + harmonicColumns_, true, true);
    TableGrid& grid = Grid();
    static const char* const kNames[kSummaryColumns] = {"Freq", "Fund", "% THD", "% RMS", "% ASUM",
                                                        "RMSh", "RMS",  "ASUM",  "TIF",   "IT"};
    for (std::uint32_t c = 0; c < kSummaryColumns; ++c) grid.SetColumnName(c, kNames[c]);
    // In percent mode the doubled percent sign prints as one, giving "%H3" instead of "H3".
    for (std::uint32_t k = 0; k < harmonicColumns_; ++k)
        grid.SetColumnName(kSummaryColumns + k,
                           StrPrintf(percent_ ? "%%H%u" : "H%u", firstOrder_ + k * orderStep_));

    for (std::uint32_t r = 0; r < ItemCount(); ++r) {
        grid.SetRowName(r, labels[r]);
        const auto* spectrum = dynamic_cast<const SpectrumStackObject*>(Items()[r]);
        const auto* summary = spectrum ? dynamic_cast<const SpectrumSummaryData*>(spectrum->GetSummaryData()) : nullptr;
        // An item without spectrum summary data keeps its named row, but no values are set in it.
        if (!summary) continue;
        // The substitute 1 keeps the divisions below defined; it is also what the "Fund" column
        // then shows.
        const double fund = summary->fund > 0 ? summary->fund : 1.0;
        // A displayed frequency below 1.01 (a prefix or a per-unit base) shows in the item's own units.
        double xScale = spectrum->x ? double(spectrum->x->displayScale) : 1.0;
        // A scale of 0 would make the frequency division below fail. For example, a frequency of
        // 0.5 with a scale of 0.25 shows as 2.
        if (xScale == 0) xScale = 1.0;
        const double values[kSummaryColumns] = {
            summary->freq >= 1.01 ? summary->freq : summary->freq / xScale,
            fund,
            summary->thd,
            summary->rms / fund * 100.0,
            summary->asum / fund * 100.0,
            summary->rmsH,
            summary->rms,
            summary->asum,
            summary->tif,
            summary->it,
        };
        for (std::uint32_t c = 0; c < kSummaryColumns; ++c) grid.SetValue(r, c, values[c]);
        for (std::uint32_t k = 0; k < harmonicColumns_; ++k)
            SetHarmonicCell(r, kSummaryColumns + k, *spectrum, *summary, int(firstOrder_ + k * orderStep_));
    }
    return 1;
}
