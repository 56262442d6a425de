// The IEEE 519 table, 2206 "IEEE 519 Current Limits": the harmonic currents of current spectra
// checked against the current distortion limits at a point of common coupling that four numbers
// describe (bus voltage, short-circuit power, average maximum demand, I*T limit). A summary table
// says which groups of orders exceed their limits, a detail table gives the single values in
// percent of the maximum demand current. The four numbers come from the INI file's section
// "IEEE519Table" when the table is made and go back to it when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/CTableDoc.h"

class SpectrumStackObject;

// The current distortion limits of IEEE 519-1992 in percent of IL: 12 rows of the orders' groups
// h < 11, 11 <= h < 17, 17 <= h < 23, 23 <= h < 35, h >= 35 and TDD.
inline constexpr int kIeee519LimitRows = 12;
inline constexpr int kIeee519LimitColumns = 6;
inline constexpr int kIeee519TddColumn = 5;
extern const double kIeee519Limits[kIeee519LimitRows][kIeee519LimitColumns];

class CTable519Doc : public CTableDoc {
public:
    static constexpr std::uint32_t kSummaryColumns = 7;
    static constexpr std::uint32_t kDetailColumns = 14;
    static constexpr const char* kIniSection = "IEEE519Table";
    // The lists of exceeding orders hold what a 128-byte buffer held.
    static constexpr std::size_t kMostListChars = 127;

    using SummaryRow = std::array<std::string, kSummaryColumns>;
    using DetailRow = std::array<double, kDetailColumns>;

    // The parameters from the INI file of the frame (KELM's own without one).
    CTable519Doc();
    // Writes the four parameters back.
    ~CTable519Doc() override;

    // 2206; 0 for any other type.
    int BuildTable() override;
    // The parameters, the summary table and the detail table, fields joined by the separator,
    // each line ending in CR LF: 1 written, 0 when the file cannot be made or written.
    int ExportText(const std::string& path, std::string_view separator) override;
    void FreeTable() override;
    void ClearTable() override;

    // Cells for the items: every summary cell "OK", every value and flag 0.
    void AllocTable(std::uint32_t items);
    // Isc, IL and Isc/IL from the parameters and the row of the limits they fall in. Parameters
    // that cannot describe a bus (volts, MVA or kVA not above 0) give 0 for all three; the table
    // then flags nothing and leaves the summary cells empty.
    void ComputeLimitRow();
    // Whether harmonic h of the spectrum (h = 0: its TDD) reaches its limit; even orders are held
    // to a quarter of the limit.
    bool ExceedsLimit(int harmonic, const SpectrumStackObject& spectrum) const;
    // The orders of group 0 to 4 (2 to 10, 11 to 16, 17 to 22, 23 to 34, 35 to 128) that reach
    // their limits, "%d" joined by ",", the list stopped before an order that would take it past
    // kMostListChars; false when none does.
    bool ListExceedingHarmonics(int group, const SpectrumStackObject& spectrum, std::string& list) const;

    // Stores the four; when any changed, the table anew and every view fills anew.
    void SetParameters(double volts, double mva, double kva, double itLimit);

    double Volts() const { return volts_; }
    double Mva() const { return mva_; }
    double Kva() const { return kva_; }
    double ItLimit() const { return itLimit_; }
    double Isc() const { return isc_; }
    double IL() const { return il_; }
    double IscOverIL() const { return ratio_; }
    std::uint32_t LimitsRow() const { return limitsRow_; }
    // Whether the parameters describe a bus (all three above 0).
    bool ParametersValid() const;

    std::uint32_t RowCount() const { return std::uint32_t(rowNames_.size()); }
    const std::vector<std::string>& RowNames() const { return rowNames_; }
    const std::vector<SummaryRow>& SummaryCells() const { return summaryCells_; }
    const std::vector<DetailRow>& DetailValues() const { return detailValues_; }
    const std::vector<std::array<std::uint32_t, kSummaryColumns>>& SummaryFlags() const { return summaryFlags_; }
    const std::vector<std::array<std::uint32_t, kDetailColumns>>& DetailFlags() const { return detailFlags_; }
    const std::array<double, kSummaryColumns>& SummaryLimits() const { return summaryLimits_; }
    const std::array<double, kDetailColumns>& DetailLimits() const { return detailLimits_; }

    static const char* SummaryColumnName(std::uint32_t column);
    static const char* DetailColumnName(std::uint32_t column);
    // The harmonic orders of the detail columns 2 on.
    static constexpr int kDetailOrders[kDetailColumns - 2] = {3, 5, 7, 9, 11, 13, 17, 19, 23, 25, 29, 31};

private:
    // The group of an order (0 to 4), or the TDD column for 0.
    static int LimitColumn(int harmonic);
    // A value in percent of IL; 0 when IL is not above 0.
    double PercentOfIL(double amps) const;
    void BuildLimitsTable();

    std::string iniPath_;
    double volts_ = 13800;
    double mva_ = 100;
    double kva_ = 100;
    double itLimit_ = 1500;
    double isc_ = 0;
    double il_ = 0;
    double ratio_ = 0;
    std::uint32_t limitsRow_ = 0;
    std::vector<std::string> rowNames_;
    std::vector<SummaryRow> summaryCells_;
    std::vector<DetailRow> detailValues_;
    std::vector<std::array<std::uint32_t, kSummaryColumns>> summaryFlags_;
    std::vector<std::array<std::uint32_t, kDetailColumns>> detailFlags_;
    std::array<double, kSummaryColumns> summaryLimits_{};
    std::array<double, kDetailColumns> detailLimits_{};
};
