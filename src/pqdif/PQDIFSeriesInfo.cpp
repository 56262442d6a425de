/*
 * Gathers the identifiers, names and times under which stack items are exported to PQDIF.
 * GetPQDIFSeriesInfo joins the parts: it takes the stored identifiers when the item's origin flag
 * is set, otherwise maps them from kind, axis unit and channel name, and then adds trigger and
 * base. The name and start-time functions choose by the same flag. Series numbers passed as s are
 * item series, so a caller that counts in PQDIF order goes through MapSeriesIndex first.
 */
#include "pqdif/PQDIFSeriesInfo.h"

#include <algorithm>
#include <cctype>

#include "pqdif/PQDIFIdentifiers.h"
#include "stack/AxisDescriptor.h"
#include "stack/PlotableStackObject.h"

namespace {

const PlotableStackObject* AsPlotted(const StackObject* item) { return dynamic_cast<const PlotableStackObject*>(item); }

// Also false for an item that is not a PlotableStackObject. True thus means the cast succeeded,
// which GetPQDIFSeriesInfo relies on when it dereferences the pointer.
bool FromPQDIF(const StackObject* item) {
    const PlotableStackObject* p = AsPlotted(item);
    return p && p->origin.originFlag != 0;
}

// At most kExportNameChars bytes, less the white space at its end; the first character stays.
std::string ExportName(std::string text) {
    // The cut comes before the trimming, so white space that the cut leaves at the end goes too. A
    // text of blanks alone shrinks to its first one.
    if (text.size() > kExportNameChars) text.resize(kExportNameChars);
    std::size_t end = text.size();
    while (end > 1 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    text.resize(end);
    return text;
}

bool EndsWith(const std::string& text, const char* suffix) { return text.ends_with(suffix); }

}  // namespace

// The result is the s that the other functions here take. For KIND_HST3 j = 0, 1, 2 gives 0, 2, 1;
// for KIND_PROB and KIND_MGDR j = 0 gives 1 and the other two give 0.
int MapSeriesIndex(std::uint32_t kind, int j) {
    j = std::clamp(j, 0, 2);
    if (kind == KIND_PROB || kind == KIND_MGDR) return j == 0 ? 1 : 0;
    if (kind == KIND_HST3) return j == 0 ? 0 : (j == 1 ? 2 : 1);
    return j;
}

void MapUnitIdToPQDIF(std::uint16_t unitId, std::uint32_t& quantityMeasured, std::uint32_t& units) {
    // Both outputs are set before the switch, so an unknown id, or a case that names units alone
    // such as UNIT_OHMS, leaves no old value of the caller behind.
    quantityMeasured = ID_QM_NONE;
    units = ID_QU_NONE;
    switch (unitId) {
    case UNIT_MAGNITUDE: break;
    case UNIT_VOLTS: quantityMeasured = ID_QM_VOLTAGE, units = ID_QU_VOLTS; break;
    case UNIT_AMPS: quantityMeasured = ID_QM_CURRENT, units = ID_QU_AMPS; break;
    case UNIT_VOLT_AMPERES: quantityMeasured = ID_QM_POWER, units = ID_QU_VA; break;
    case UNIT_WATTS: quantityMeasured = ID_QM_POWER, units = ID_QU_WATTS; break;
    case UNIT_VARS: quantityMeasured = ID_QM_POWER, units = ID_QU_VARS; break;
    case UNIT_INSTANTANEOUS_WATTS: quantityMeasured = ID_QM_ENERGY, units = ID_QU_WATTHOURS; break;
    case UNIT_OHMS: units = ID_QU_OHMS; break;
    case UNIT_JOULES: quantityMeasured = ID_QM_ENERGY, units = ID_QU_JOULES; break;
    case UNIT_SECONDS:
    case UNIT_MINUTES:
    case UNIT_HOURS:
    case UNIT_DAYS:
    case UNIT_DATE:
    case UNIT_TIME:
    case UNIT_DURATION_SECONDS: units = ID_QU_SECONDS; break;
    case UNIT_HERTZ:
    case UNIT_HARMONIC: units = ID_QU_HERTZ; break;
    case UNIT_DEGREES: units = ID_QU_DEGREES; break;
    case UNIT_DECIBELS: units = ID_QU_DB; break;
    case UNIT_PROBABILITY_PERCENT:
    case UNIT_EFFICIENCY_PERCENT:
    case UNIT_MAGNITUDE_PERCENT: units = ID_QU_PERCENT; break;
    case UNIT_POWER_FACTOR_PERCENT: units = ID_QU_PERUNIT; break;
    case UNIT_OCCURRENCES: units = ID_QU_SAMPLES; break;
    default: break;
    }
}

// Tries suffixes from long to short and returns at the first match. The order matters: "Vab"
// becomes "VAB", which ends in AB but also in B, so the pairs must be tested before the single
// letters or it would come out as ID_PHASE_BN.
std::uint32_t PhaseFromChannelName(const std::string& name) {
    std::string upper = name;
    // toupper is defined for unsigned char values and EOF, so a char that may be negative is
    // converted first.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() >= 3) {
        if (EndsWith(upper, "NET")) return ID_PHASE_NET;
        if (EndsWith(upper, "RES")) return ID_PHASE_RES;
    }
    if (upper.size() >= 2) {
        struct Pair {
            const char* a;
            const char* b;
            std::uint32_t phase;
        };
        // Both spellings of a row give one phase, so ground (G) and neutral (N) count alike after
        // A, B and C. NG has no second spelling and fills both places.
        static constexpr Pair pairs[] = {{"AB", "BA", ID_PHASE_AB}, {"AC", "CA", ID_PHASE_CA}, {"BC", "CB", ID_PHASE_BC},
                                         {"AG", "AN", ID_PHASE_AN}, {"BG", "BN", ID_PHASE_BN}, {"CG", "CN", ID_PHASE_CN},
                                         {"NG", "NG", ID_PHASE_NG}};
        for (const Pair& p : pairs)
            if (EndsWith(upper, p.a) || EndsWith(upper, p.b)) return p.phase;
    }
    if (!upper.empty()) {
        if (upper.back() == 'A') return ID_PHASE_AN;
        if (upper.back() == 'B') return ID_PHASE_BN;
        if (upper.back() == 'C') return ID_PHASE_CN;
    }
    return ID_PHASE_NONE;
}

// Starts from a plain value without characteristic, and the kind then changes what differs.
// Trigger and base keep their defaults here; GetPQDIFSeriesInfo fills them. The item must not be
// null.
PQDIFSeriesInfo MapStackItemToPQDIF(const StackObject* item, int s, const std::string& channelName) {
    PQDIFSeriesInfo info;
    s = std::clamp(s, 0, 2);
    const PQDIFGuid& VAL = ID_SERIES_VALUE_TYPE_VAL;
    info.valueType = VAL;
    info.characteristic = ID_QC_NONE;
    switch (item->GetKind()) {
    case KIND_WAVE:
        info.quantityType = ID_QT_WAVEFORM;
        info.valueType = s == 0 ? ID_SERIES_VALUE_TYPE_TIME : VAL;
        info.characteristic = ID_QC_INSTANTANEOUS;
        break;
    case KIND_SPEC:
    case KIND_SCAN:
        info.quantityType = ID_QT_RESPONSE;
        info.valueType = s == 2 ? ID_SERIES_VALUE_TYPE_PHASEANGLE : VAL;
        // Series 0 is the frequency for both kinds; they differ in the characteristic of the other
        // two series.
        info.characteristic =
            s == 0 ? ID_QC_FREQUENCY : (item->GetKind() == KIND_SPEC ? ID_QC_SPECTRA : ID_QC_TRANSFERFUNC);
        break;
    case KIND_TRND:
        info.quantityType = ID_QT_VALUELOG;
        info.valueType = s == 0 ? ID_SERIES_VALUE_TYPE_TIME : VAL;
        break;
    case KIND_PROB:
        info.quantityType = ID_QT_CPF;
        info.valueType = s == 0 ? VAL : ID_SERIES_VALUE_TYPE_PROB;
        break;
    case KIND_HIST:
        info.quantityType = ID_QT_HISTOGRAM;
        info.valueType = s == 0 ? ID_SERIES_VALUE_TYPE_BINLOW : ID_SERIES_VALUE_TYPE_COUNT;
        break;
    case KIND_XY: info.quantityType = ID_QT_XY; break;
    case KIND_MGDR:
        info.quantityType = ID_QT_MAGDUR;
        info.valueType = s == 0 ? ID_SERIES_VALUE_TYPE_DURATION : VAL;
        break;
    case KIND_HST3:
        info.quantityType = ID_QT_HISTOGRAM3D;
        // The choice goes by item series, not by written order. MapSeriesIndex asks for s = 0, 2,
        // 1, so the file gets the X bins, the Y bins and then the counts.
        info.valueType = s == 0 ? ID_SERIES_VALUE_TYPE_XBINLOW
                                : (s == 1 ? ID_SERIES_VALUE_TYPE_COUNT : ID_SERIES_VALUE_TYPE_YBINLOW);
        break;
    default: info.quantityType = ID_QT_XYZ; break;
    }
    MapUnitIdToPQDIF(item->axes[s].unitId, info.quantityMeasured, info.units);
    info.phase = PhaseFromChannelName(channelName);
    return info;
}

// Quantity type, phase and quantity measured are held once per item, the rest once per series. The
// origin flag is not tested here, so the caller must have done it.
PQDIFSeriesInfo GetStoredPQDIFSeriesInfo(const PlotableStackObject& item, int s) {
    s = std::clamp(s, 0, 2);
    const PQDIFOrigin& o = item.origin;
    PQDIFSeriesInfo info;
    info.quantityType.bytes = o.quantityType;
    info.phase = o.phase;
    info.quantityMeasured = o.quantityMeasured;
    info.valueType.bytes = o.valueType[std::size_t(s)];
    info.characteristic.bytes = o.characteristic[std::size_t(s)];
    info.units = o.quantityUnits[std::size_t(s)];
    return info;
}

PQDIFSeriesInfo GetPQDIFSeriesInfo(const StackObject* item, int s, const std::string& channelName) {
    s = std::clamp(s, 0, 2);
    const PlotableStackObject* plotted = AsPlotted(item);
    // The channel name counts for mapped items alone; a stored phase wins over what the name ends
    // in.
    PQDIFSeriesInfo info = FromPQDIF(item) ? GetStoredPQDIFSeriesInfo(*plotted, s)
                                           : MapStackItemToPQDIF(item, s, channelName);
    // Neither source above sets trigger or base, so they come from the item itself in both cases.
    if (plotted) {
        info.triggerFlag = plotted->triggerFlag;
        info.triggerOffset = plotted->triggerOffset;
    }
    info.one = 1.0;
    info.base = item->bases[s].base;
    return info;
}

std::string GetExportChannelName(const StackObject* item) {
    return ExportName(FromPQDIF(item) ? item->GetName1() : item->GetShortLabel());
}

std::string GetExportObservationName(const StackObject* item) {
    return ExportName(FromPQDIF(item) ? item->GetName2() : item->GetFile());
}

PQDIFTimeStamp GetExportStartTime(const PlotableStackObject& item, std::int64_t now) {
    if (item.origin.originFlag) return PQDIFTimeStamp::FromOriginTime(item.origin.start);
    PQDIFTimeStamp t;
    const std::span<const double> times = item.TimeValues();
    if (!times.empty())
        t.SetFromDouble(times[0]);
    else
        MakePQDIFTimeStamp(t, now);
    return t;
}

// Makes the same test as CollectTriggerChannels, so this count passed there as max yields exactly
// that many indexes.
std::uint32_t CountTriggerChannels(std::span<PlotableStackObject* const> items) {
    return std::uint32_t(std::count_if(items.begin(), items.end(), [](const PlotableStackObject* i) { return i->triggerFlag != 0; }));
}

// An index is the item's place in the span, which the PQDIF writer also uses as its channel
// number.
std::vector<std::uint32_t> CollectTriggerChannels(std::span<PlotableStackObject* const> items, std::size_t max) {
    std::vector<std::uint32_t> indexes;
    for (std::size_t i = 0; i < items.size() && indexes.size() < max; ++i)
        if (items[i]->triggerFlag) indexes.push_back(std::uint32_t(i));
    return indexes;
}

PQDIFTimeStamp GetTriggerTime(std::span<PlotableStackObject* const> items, const PQDIFTimeStamp& start) {
    for (const PlotableStackObject* item : items) {
        if (!item->triggerFlag) continue;
        if (item->origin.originFlag) return PQDIFTimeStamp::FromOriginTime(item->origin.triggerTime);
        PQDIFTimeStamp t = start;
        // Carries over midnight: a start 86399.5 s into day 45000 with an offset of 1 gives day
        // 45001 and 0.5 s.
        t.AddSeconds(item->triggerOffset);
        return t;
    }
    return start;
}
