// Ticks, numbers and label spacing of one chart axis: linear (given or chosen steps), logarithmic
// (decades with 2..9 between) and date/time (UTC, whole seconds to years), and the mapping of axis
// values to device coordinates.
#pragma once

#include <QString>

#include <vector>

#include "chart/ChartLimits.h"  // NiceStep

namespace chartaxis {

enum class AxisKind { Linear, Log, Date };

struct Tick {
    double value = 0;
    QString label;  // may hold a second line after '\n'
};

struct AxisTicks {
    std::vector<Tick> major;
    std::vector<double> minor;
    double step = 0;  // major spacing (linear: axis units; date: days; log: decades)
};

// Value to device coordinate along one axis. A log axis maps log10 of the value; values it cannot
// show (not above 0) map to NaN.
struct AxisMap {
    double lo = 0, hi = 1;  // axis limits, plain values (lo < hi)
    bool log = false;
    double from = 0, to = 1;  // device coordinates of lo and hi

    double ToDevice(double v) const;
    double FromDevice(double d) const;
    // The fraction along the axis of a value (0 at lo, 1 at hi).
    double Fraction(double v) const;
};

// A number as an axis label for ticks spaced step apart: as few decimals as the step needs,
// exponent form for very large or very small magnitudes, never "-0".
QString FormatNumber(double v, double step);
// A value with a given number of significant digits (cursor prompts).
QString FormatValue(double v, int significant = 6);
// An OLE date (days since 1899-12-30 UTC) in full, for prompts; empty outside years 1..9999.
QString FormatDate(double oleDays);

// Linear ticks. With gridUnit > 0 (and at most maxLines lines in the range) majors stand at its
// multiples and minors at multiples of tickUnit (when positive, finer, and at most maxLines);
// otherwise the step is chosen for about targetCount intervals with five or two minors each.
AxisTicks LinearTicks(double lo, double hi, double gridUnit, double tickUnit, int targetCount, int maxLines = 1000);
// Decades (labelled), and 2..9 times each decade as minors; a range spanning less than two decades
// also labels its 2 and 5 minors (or all of them under half a decade).
AxisTicks LogTicks(double lo, double hi);
// OLE dates: whole seconds, minutes, hours, days, weeks, months or years, about targetCount apart
// at most, labelled in UTC. A range outside years 1..9999 gives no ticks.
AxisTicks DateTicks(double loDays, double hiDays, int targetCount);

// Every how many labels to keep so that none overlap: positions are label centres along the axis,
// extents their sizes along it, gap the least space between two. Keeps labels whose ordinal
// (value / step, rounded) is a multiple of the stride, so round values stay.
int LabelStride(const std::vector<double>& centres, const std::vector<double>& extents,
                const std::vector<long long>& ordinals, double gap);

}  // namespace chartaxis
