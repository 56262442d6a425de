/*
 * Turns an axis's limits into tick positions with label text, converts between axis values and
 * device coordinates, and decides how many labels fit side by side. LinearTicks, LogTicks and
 * DateTicks each take plain limits and return an AxisTicks, which stays empty when the limits
 * cannot be drawn. DateTicks works on OLE days, goes through QDateTime in UTC for calendar steps,
 * and hands ranges with under a second per interval to LinearTicks. The functions keep no changing
 * state between calls, so they can be called in any order.
 */
#include "shell/chart/AxisLayout.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace chartaxis {

namespace {

constexpr double kOleUnixEpochDays = 25569.0;  // 1970-01-01 as an OLE date
constexpr double kSecondsPerDay = 86400.0;
// Years 1..9999 as OLE days: what a date label can show.
constexpr double kOleFirstDay = -693593.0;
constexpr double kOleLastDay = 2958465.0;

// Rounds to whole milliseconds, because a day fraction in a double is seldom exact and truncating
// could show the second before. 25569.5 gives 43,200,000 ms, noon on 1970-01-01.
QDateTime FromOle(double days) {
    const double ms = std::round((days - kOleUnixEpochDays) * kSecondsPerDay * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
}

double ToOle(const QDateTime& t) {
    return double(t.toMSecsSinceEpoch()) / (kSecondsPerDay * 1000.0) + kOleUnixEpochDays;
}

// Decimals a step needs so that its multiples print exactly (at most 12).
int DecimalsFor(double step) {
    step = std::abs(step);
    // Written as a negation so that NaN is turned away along with 0.
    if (!(step > 0) || !std::isfinite(step)) return 0;
    for (int d = 0; d <= 12; ++d) {
        const double scaled = step * std::pow(10.0, d);
        // The tolerance absorbs the binary error of the scaled step. For 0.25 the scaled values
        // are 0.25, 2.5 and 25, so two decimals are returned.
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return d;
    }
    return 12;
}

}  // namespace

double AxisMap::Fraction(double v) const {
    if (log) {
        // The negated tests catch NaN as well as 0 and negative numbers, none of which has a
        // usable logarithm.
        if (!(v > 0) || !(lo > 0) || !(hi > 0)) return std::nan("");
        return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
    }
    return (v - lo) / (hi - lo);
}

double AxisMap::ToDevice(double v) const {
    return from + Fraction(v) * (to - from);
}

// The inverse of ToDevice. A log axis interpolates the exponents, not the values: halfway between
// 1 and 100 is 10 to the power 1, so 10. The device coordinates from and to must differ.
double AxisMap::FromDevice(double d) const {
    const double t = (d - from) / (to - from);
    if (log) {
        const double a = std::log10(lo), b = std::log10(hi);
        return std::pow(10.0, a + t * (b - a));
    }
    return lo + t * (hi - lo);
}

QString FormatNumber(double v, double step) {
    if (!std::isfinite(v)) return QString();
    // A value under a millionth of the step is rounding noise around zero, so it is labelled as
    // zero.
    if (std::abs(v) < std::abs(step) * 1e-6) v = 0;
    // The larger of value and step picks the form, so a zero tick on an axis with ordinary steps
    // is not taken for a tiny number and put in exponent form.
    const double magnitude = std::max(std::abs(v), std::abs(step));
    if (magnitude >= 1e7 || (magnitude < 1e-4 && magnitude > 0)) {
        // Exponent form with the significant digits the step leaves.
        int sig = 1;
        // Counts the digits from the value's leading place down to the step's. For 1.25e7 with a
        // step of 5e5 the places are 7 and 5, so 3 digits are kept and the text is 1.25e+07.
        if (step > 0 && v != 0) sig = std::clamp(int(std::floor(std::log10(std::abs(v)))) - int(std::floor(std::log10(step))) + 1, 1, 10);
        QString text = QString::asprintf("%.*e", sig - 1, v);
        // 1.50e+07 -> 1.5e+07
        const int e = text.indexOf(QLatin1Char('e'));
        QString mant = text.left(e), exp = text.mid(e);
        // Only zeros after a decimal point may go. Without this test the single digit of "0e+00"
        // would be removed too.
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0'))) mant.chop(1);
            if (mant.endsWith(QLatin1Char('.'))) mant.chop(1);
        }
        return mant + exp;
    }
    const int decimals = DecimalsFor(step);
    QString text = QString::asprintf("%.*f", decimals, v);
    // A small negative value can round to zero and keep its sign: -0.004 with a step of 1 prints
    // as "-0", which becomes "0" here.
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0.0) text.remove(0, 1);
    return text;
}

QString FormatValue(double v, int significant) {
    if (!std::isfinite(v)) return QString();
    return QString::asprintf("%.*g", significant, v);
}

QString FormatDate(double oleDays) {
    // A NaN date fails both comparisons and so gives an empty text too.
    if (!(oleDays >= kOleFirstDay && oleDays <= kOleLastDay)) return QString();
    return FromOle(oleDays).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

AxisTicks LinearTicks(double lo, double hi, double gridUnit, double tickUnit, int targetCount, int maxLines) {
    AxisTicks ticks;
    // The difference is tested as well, since two finite limits of opposite sign can be so far
    // apart that hi - lo overflows to infinity.
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(hi - lo)) return ticks;
    const double range = hi - lo;
    double step = 0, minor = 0;
    // A given grid is used only while it stays within maxLines. A unit of 1 over 0..5000 with the
    // default of 1000 is too dense, so the step is chosen below instead.
    if (gridUnit > 0 && range / gridUnit <= maxLines) {
        step = gridUnit;
        if (tickUnit > 0 && tickUnit < gridUnit && range / tickUnit <= maxLines) minor = tickUnit;
    } else {
        step = NiceStep(range / std::max(1, targetCount));
        // The leading digit of the step decides how it is divided, so that minors fall on round
        // values: 20 has mantissa 2 and gets minors every 5, while 50 gets them every 10. The 1e-9
        // guards against a logarithm that lands just under a whole number.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        minor = step / (std::abs(mantissa - 2.0) < 1e-6 ? 4.0 : 5.0);
    }
    // Counts beyond what an axis can show, or beyond whole numbers in a double, give no ticks.
    if (!std::isfinite(step) || !(step > 0) || range / step > 100000 || std::abs(lo / step) > 1e15 || std::abs(hi / step) > 1e15)
        return ticks;
    // Minors that are too dense are dropped alone; the majors remain.
    if (minor > 0 && (range / minor > 100000 || std::abs(lo / minor) > 1e15 || std::abs(hi / minor) > 1e15)) minor = 0;
    ticks.step = step;
    // Lets a tick on a limit survive rounding. In doubles 0.3 / 0.1 is just under 3, so without
    // the margin an axis ending at 0.3 would lose its last tick.
    const double eps = step * 1e-7;
    const long long first = (long long)std::ceil((lo - eps) / step);
    const long long last = (long long)std::floor((hi + eps) / step);
    for (long long k = first; k <= last; ++k) {
        // Each tick is computed from its whole number rather than by adding the step repeatedly,
        // so errors do not build up along the axis.
        const double v = double(k) * step;
        ticks.major.push_back({v, FormatNumber(v, step)});
    }
    if (minor > 0) {
        const double meps = minor * 1e-7;
        const long long mfirst = (long long)std::ceil((lo - meps) / minor);
        const long long mlast = (long long)std::floor((hi + meps) / minor);
        for (long long k = mfirst; k <= mlast; ++k) {
            const double v = double(k) * minor;
            // The remainder of a multiple may come out near 0 or just below step, so the distance
            // to the nearer major is tested. Minors that coincide with a major are left out.
            const double r = std::fmod(std::abs(v), step);
            if (std::min(r, step - r) > step * 1e-6) ticks.minor.push_back(v);
        }
    }
    return ticks;
}

AxisTicks LogTicks(double lo, double hi) {
    AxisTicks ticks;
    if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return ticks;
    ticks.step = 1;
    const double a = std::log10(lo), b = std::log10(hi);
    // Starts at the decade at or below lo, because its multiples may be in range even when the
    // decade is not. For 20..300 the loop runs from 10 to 1000, and 10 and 1000 themselves are
    // skipped.
    const int first = int(std::floor(a + 1e-9)), last = int(std::ceil(b - 1e-9));
    if (last - first > 400) return ticks;  // beyond the doubles
    const double span = b - a;
    auto decadeLabel = [](int e) {
        // A decade below 1 passes itself as the step to get enough decimals, as in 0.01; one above
        // 1 passes 1 and prints whole, as in 1000.
        if (e >= -4 && e <= 6) return FormatNumber(std::pow(10.0, e), std::pow(10.0, std::min(e, 0)));
        return QStringLiteral("1e%1").arg(e);
    };
    const double tol = 1e-9;
    for (int e = first; e <= last; ++e) {
        const double decade = std::pow(10.0, e);
        if (e >= a - tol && e <= b + tol) ticks.major.push_back({decade, decadeLabel(e)});
        for (int m = 2; m <= 9; ++m) {
            const double v = m * decade;
            const double lv = std::log10(v);
            // Limits are compared as exponents, so the tolerance has the same relative size at
            // every decade.
            if (lv < a - tol || lv > b + tol) continue;
            // For 20..300 the span is about 1.18 decades, so 20, 50 and 200 get labels beside 100,
            // and the other multiples become minors.
            const bool labelled = span < 0.5 || (span < 2.0 && (m == 2 || m == 5));
            if (labelled)
                ticks.major.push_back({v, FormatNumber(v, decade)});
            else
                ticks.minor.push_back(v);
        }
    }
    std::sort(ticks.major.begin(), ticks.major.end(), [](const Tick& x, const Tick& y) { return x.value < y.value; });
    return ticks;
}

namespace {

// One row of the step table. minorSeconds is read only for fixed steps and minorMonths only for
// month steps; 0 there means no minors.
struct TimeStep {
    double seconds;  // for months and years: the average length, to pick the step
    int months;      // 0: a fixed step; else a step of whole months
    double minorSeconds;
    int minorMonths;
};

// Rows must stay in ascending order of seconds, because DateTicks takes the first one that is
// coarse enough.
const std::vector<TimeStep>& TimeSteps() {
    static const std::vector<TimeStep> steps = {
        {1, 0, 0.2, 0}, {2, 0, 0.5, 0}, {5, 0, 1, 0}, {10, 0, 2, 0}, {15, 0, 5, 0}, {30, 0, 5, 0},
        {60, 0, 10, 0}, {120, 0, 30, 0}, {300, 0, 60, 0}, {600, 0, 120, 0}, {900, 0, 300, 0},
        {1800, 0, 300, 0}, {3600, 0, 600, 0}, {7200, 0, 1800, 0}, {10800, 0, 3600, 0},
        {21600, 0, 3600, 0}, {43200, 0, 7200, 0}, {86400, 0, 21600, 0}, {172800, 0, 43200, 0},
        {604800, 0, 86400, 0}, {2629746, 1, 604800 * 0, 0}, {2 * 2629746.0, 2, 0, 1},
        {3 * 2629746.0, 3, 0, 1}, {6 * 2629746.0, 6, 0, 1}, {31556952, 12, 0, 3},
        {2 * 31556952.0, 24, 0, 12}, {5 * 31556952.0, 60, 0, 12}, {10 * 31556952.0, 120, 0, 24},
        {20 * 31556952.0, 240, 0, 60}, {50 * 31556952.0, 600, 0, 120}, {100 * 31556952.0, 1200, 0, 240},
        {200 * 31556952.0, 2400, 0, 600}, {500 * 31556952.0, 6000, 0, 1200}, {1000 * 31556952.0, 12000, 0, 2400},
    };
    return steps;
}

// Ticks of whole months from the first boundary at or after lo.
std::vector<QDateTime> MonthTicks(const QDateTime& lo, const QDateTime& hi, int months) {
    std::vector<QDateTime> out;
    QDate d(lo.date().year(), lo.date().month(), 1);
    // Align to multiples of the step counted from year 1.
    const int index = d.year() * 12 + (d.month() - 1);
    // Moves back to a round boundary. May 1995 has index 23944; with 120 months the remainder is
    // 64, giving 23880, which is January 1990.
    const int aligned = index - ((index % months) + months) % months;
    d = QDate(aligned / 12, aligned % 12 + 1, 1);
    for (int guard = 0; guard < 100000; ++guard) {
        QDateTime t(d, QTime(0, 0), QTimeZone::utc());
        if (t > hi) break;
        // The aligned start may lie before lo, so earlier boundaries are passed over without being
        // stored.
        if (t >= lo) out.push_back(t);
        d = d.addMonths(months);
        if (!d.isValid()) break;
    }
    return out;
}

}  // namespace

AxisTicks DateTicks(double loDays, double hiDays, int targetCount) {
    AxisTicks ticks;
    if (!(hiDays > loDays) || loDays < kOleFirstDay || hiDays > kOleLastDay) return ticks;
    targetCount = std::max(1, targetCount);
    const double rangeSeconds = (hiDays - loDays) * kSecondsPerDay;
    const QDateTime lo = FromOle(loDays), hi = FromOle(hiDays);

    // The step table begins at one second, so finer spacing is handled separately with decimal
    // steps.
    if (rangeSeconds / targetCount < 1.0) {
        // Under a second per interval: decimal seconds.
        const double step = NiceStep(rangeSeconds / targetCount);
        const double loSec = (loDays - kOleUnixEpochDays) * kSecondsPerDay;
        const double hiSec = (hiDays - kOleUnixEpochDays) * kSecondsPerDay;
        // The step goes in as the grid unit, and the high line limit keeps LinearTicks from
        // choosing another one.
        AxisTicks sec = LinearTicks(loSec, hiSec, step, step / 5, targetCount, 100000);
        const int decimals = DecimalsFor(step);
        QString lastDate;
        for (const Tick& t : sec.major) {
            const double days = t.value / kSecondsPerDay + kOleUnixEpochDays;
            const QDateTime dt = FromOle(days);
            QString label = dt.toString(QStringLiteral("HH:mm:ss"));
            const double frac = t.value - std::floor(t.value);
            QString digits = QString::asprintf("%.*f", decimals, frac);
            // A tick on a whole second may be a hair below it, such as 11.9999999. Its fraction
            // then prints as 1.0 while FromOle has already rounded the time up to second 12, so
            // the fraction goes back to zero.
            if (digits.startsWith(QLatin1String("1"))) digits = QString::asprintf("%.*f", decimals, 0.0);
            label += digits.mid(1);
            const QString date = dt.toString(QStringLiteral("yyyy-MM-dd"));
            // The date goes on the first tick and wherever it changes.
            if (date != lastDate) label += QLatin1Char('\n') + date;
            lastDate = date;
            ticks.major.push_back({days, label});
        }
        for (double m : sec.minor) ticks.minor.push_back(m / kSecondsPerDay + kOleUnixEpochDays);
        ticks.step = step / kSecondsPerDay;
        return ticks;
    }

    const auto& steps = TimeSteps();
    // The coarsest step stands in when none keeps the count within targetCount.
    std::size_t pick = steps.size() - 1;
    // Six hours with a target of 6 takes the one-hour step: 21600 / 3600 is 6, while half-hour
    // steps would give 12 intervals.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (rangeSeconds / steps[i].seconds <= targetCount) {
            pick = i;
            break;
        }
    const TimeStep& s = steps[pick];
    ticks.step = s.seconds / kSecondsPerDay;

    std::vector<QDateTime> majors;
    std::vector<QDateTime> minors;
    if (s.months == 0) {
        // Fixed steps align to the epoch (weeks to Mondays: 1970-01-05 was one).
        const qint64 stepMs = qint64(s.seconds * 1000);
        // Shifting the times by this origin makes week boundaries plain multiples of stepMs; it is
        // added back when each tick is built.
        const qint64 origin = s.seconds == 604800 ? qint64(4) * 86400000 : 0;
        const qint64 loMs = lo.toMSecsSinceEpoch() - origin, hiMs = hi.toMSecsSinceEpoch() - origin;
        // Division truncates towards zero, so times before 1970 need one step less to reach the
        // multiple at or before lo: -1 ms with a 1000 ms step gives -1, not 0.
        qint64 k = loMs / stepMs - (loMs % stepMs < 0 ? 1 : 0);
        for (qint64 t = k * stepMs; t <= hiMs; t += stepMs)
            if (t >= loMs) majors.push_back(QDateTime::fromMSecsSinceEpoch(t + origin, QTimeZone::utc()));
        if (s.minorSeconds > 0) {
            const qint64 mMs = qint64(s.minorSeconds * 1000);
            qint64 mk = loMs / mMs - (loMs % mMs < 0 ? 1 : 0);
            for (qint64 t = mk * mMs; t <= hiMs; t += mMs)
                if (t >= loMs && (t % stepMs) != 0) minors.push_back(QDateTime::fromMSecsSinceEpoch(t + origin, QTimeZone::utc()));
        }
    } else {
        majors = MonthTicks(lo, hi, s.months);
        if (s.minorMonths > 0)
            for (const QDateTime& t : MonthTicks(lo, hi, s.minorMonths))
                if (std::find(majors.begin(), majors.end(), t) == majors.end()) minors.push_back(t);
    }

    QString lastContext;
    for (const QDateTime& t : majors) {
        QString label, context;
        // The step's size picks the label's format, and the context is the larger unit that the
        // format leaves out. It is written as a second line only where it changes; year steps have
        // none.
        if (s.seconds < 60) {
            label = t.toString(QStringLiteral("HH:mm:ss"));
            context = t.toString(QStringLiteral("yyyy-MM-dd"));
        } else if (s.seconds < 86400) {
            label = t.toString(QStringLiteral("HH:mm"));
            context = t.toString(QStringLiteral("yyyy-MM-dd"));
        } else if (s.months == 0) {
            label = t.toString(QStringLiteral("d MMM"));
            context = t.toString(QStringLiteral("yyyy"));
        } else if (s.months < 12) {
            label = t.toString(QStringLiteral("MMM"));
            context = t.toString(QStringLiteral("yyyy"));
        } else {
            label = t.toString(QStringLiteral("yyyy"));
        }
        if (!context.isEmpty() && context != lastContext) label += QLatin1Char('\n') + context;
        lastContext = context;
        ticks.major.push_back({ToOle(t), label});
    }
    for (const QDateTime& t : minors) ticks.minor.push_back(ToOle(t));
    return ticks;
}

// Tries ever coarser strides until the kept labels clear each other. Centres must ascend, and
// extents must be as long as centres. With centres 0, 30, 60, 90, extents of 40, a gap of 5 and no
// ordinals, stride 1 fails at the second label (10 is less than 25), while stride 2 passes (40 is
// not less than 25).
int LabelStride(const std::vector<double>& centres, const std::vector<double>& extents,
                const std::vector<long long>& ordinals, double gap) {
    const std::size_t n = centres.size();
    if (n < 2) return 1;
    static const int strides[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
    for (int stride : strides) {
        bool fits = true;
        double lastEnd = 0;
        bool any = false;
        for (std::size_t i = 0; i < n && fits; ++i) {
            const long long ord = i < ordinals.size() ? ordinals[i] : (long long)i;
            // Brings the remainder into 0..stride-1, so ordinals below zero follow the same rule
            // as those above.
            if (((ord % stride) + stride) % stride != 0) continue;
            const double start = centres[i] - extents[i] / 2;
            if (any && start < lastEnd + gap) fits = false;
            lastEnd = centres[i] + extents[i] / 2;
            any = true;
        }
        if (fits) return stride;
    }
    // Even the coarsest stride left an overlap, so it is returned as the nearest to a fit.
    return strides[std::size(strides) - 1];
}

}  // namespace chartaxis
