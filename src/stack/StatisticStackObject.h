// One variable of a statistical switching study: its value in every shot (energisation), the
// names of the study's switches and each switch's closing time in every shot. It is not plotted;
// Cum Prob and Prob Dist make curves of it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/AtomList.h"
#include "stack/StackObject.h"

class StatisticStackObject : public StackObject {
public:
    StatisticStackObject() { Init(); }
    // switchNames.size() switches and shotCount shots: each name gets a reference of its own, each
    // shot's closing times are copied (a shot given fewer times than switches, or not given at
    // all, has 0 for the rest); the values are zeros for the reader to fill.
    StatisticStackObject(std::span<const ATOM> switchNames, std::span<const std::vector<double>> switchTimes,
                         std::uint32_t shotCount);
    // The closing times as one table, shot after shot, switchNames.size() a shot, which the
    // variables of one load share (it never changes); a table of another size gives zeros.
    using SwitchTimeTable = std::shared_ptr<const std::vector<double>>;
    StatisticStackObject(std::span<const ATOM> switchNames, SwitchTimeTable switchTimes, std::uint32_t shotCount);

    // No shots; X (the value axis) a magnitude without prefix; no per-unit base ("Quantity Base").
    void Init();

    std::uint32_t SwitchCount() const { return switchNames_.Count(); }
    std::uint32_t ShotCount() const { return std::uint32_t(values_.size()); }
    const AtomList& SwitchNames() const { return switchNames_; }
    std::string SwitchName(std::uint32_t s) const { return switchNames_.GetName(s); }
    // The closing times of every switch in a shot; empty beyond the last shot.
    std::span<const double> SwitchTimes(std::uint32_t shot) const;
    // The value in each shot, for the reader to fill.
    std::span<double> Values() { return values_; }
    std::span<const double> Values() const { return values_; }

    // The shots of the three largest absolute values, largest first (the reader sets them).
    std::uint32_t highestShots[3] = {0, 0, 0};

    // The per-unit factor of the values: the first base times its multiplier when set, else 1; a
    // factor of 0 counts as 1, as it does for the display scales.
    double PerUnitFactor() const;

    // The sorted absolute values as a cumulative probability curve: Y from 0 % for the smallest to
    // 100 % for the largest in equal steps (one shot stands at 100 %).
    std::unique_ptr<StackObject> CumProb() const override;
    // The absolute per-unit values in bins of the width given (per unit): the percentage of shots
    // per bin. A width that is not a number above 0, or that would make more than 300 bins, becomes
    // 0.5 % of the largest value (201 bins); when that is 0, one bin at 0. Values that are not
    // finite enter no bin.
    std::unique_ptr<StackObject> ProbDist(double binSizePercent) const override;
    // Samples (the shot count) and eight zeros.
    void BuildSummaryData() override;

private:
    // |value| / the per-unit factor of every shot.
    std::vector<double> PerUnitMagnitudes() const;

    AtomList switchNames_;
    SwitchTimeTable switchTimes_;  // shot after shot, one time per switch
    std::vector<double> values_;                    // per shot
};
