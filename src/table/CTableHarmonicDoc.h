// The harmonic table, 2204 "Harmonic Summary Data": a row per spectrum with its fundamental, its
// distortion indices and the magnitude of each harmonic up to the highest order of the
// preferences, as values or in percent of the fundamental. The orders are fixed when the table is
// made; a later change of the preferences leaves an open table as it is. Cells, export and grid
// filling are the simple table's.
#pragma once

#include <cstdint>

#include "table/CTableSimpleDoc.h"

class SpectrumStackObject;
class SpectrumSummaryData;

class CTableHarmonicDoc : public CTableSimpleDoc {
public:
    // The summary columns before the harmonics: "Freq" to "IT".
    static constexpr std::uint32_t kSummaryColumns = 10;
    // The highest order a table lists, as the preferences dialog allows.
    static constexpr int kMostOrder = 100;

    // The orders from the frame's preferences (the preferences' defaults without a frame).
    CTableHarmonicDoc();
    // Every order from 2 (evenHarmonics set), else the odd orders from 3, up to highestHarmonic.
    CTableHarmonicDoc(int evenHarmonics, int highestHarmonic);

    // 2204; 0 for any other type.
    int BuildTable() override;

    // Shows the harmonics in percent of the fundamental (or as values): when that changes, the
    // table anew and every view fills anew.
    void SetPercentOfFundamental(std::uint32_t flag);
    std::uint32_t PercentOfFundamental() const { return percent_; }

    // The magnitude of harmonic h of the spectrum (0 when it has no such line), in percent mode
    // divided by the fundamental (1 when it is not above 0) and times 100.
    void SetHarmonicCell(std::uint32_t row, std::uint32_t column, const SpectrumStackObject& spectrum,
                         const SpectrumSummaryData& summary, int harmonic);

    std::uint32_t FirstOrder() const { return firstOrder_; }
    std::uint32_t OrderStep() const { return orderStep_; }
    std::uint32_t HarmonicColumns() const { return harmonicColumns_; }

    // The harmonic columns of the orders: (step - first + highest) / step, never below 0, with the
    // highest order held to kMostOrder (an INI file may hold any number).
    static std::uint32_t CountHarmonicColumns(int evenHarmonics, std::int64_t highestHarmonic);

private:
    std::uint32_t percent_ = 0;
    std::uint32_t firstOrder_ = 3;
    std::uint32_t orderStep_ = 2;
    std::uint32_t harmonicColumns_ = 0;
};
