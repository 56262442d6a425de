/*
 * Translates PQDIF identifiers into what the program works with: item kinds, unit and prefix
 * numbers, and texts for the dialog. ClassifyQuantityType tells the reader which series of a
 * channel to pair, and the name builders fetch an identifier's name from g_TagDictionary and cut
 * its prefix off. The functions keep no state of their own; an identifier without a match gives a
 * default or nothing.
 */
#include "pqdif/PQDIFCatalog.h"

#include "common/KelmHelpers.h"
#include "pqdif/CPQDIF_TagDictionary.h"

std::optional<PQDIFQuantityClass> ClassifyQuantityType(const PQDIFGuid& q) {
    const PQDIFGuid& none = kNoThirdSeriesMarker;
    if (q == ID_QT_WAVEFORM) return PQDIFQuantityClass{KIND_WAVE, ID_SERIES_VALUE_TYPE_TIME, ID_SERIES_VALUE_TYPE_VAL, none, false};
    // The marker lets a series of whatever value type be Y, so minimum, maximum and average logs
    // each load.
    if (q == ID_QT_VALUELOG || q == ID_QT_PHASOR)
        return PQDIFQuantityClass{KIND_TRND, ID_SERIES_VALUE_TYPE_TIME, kAnyValueTypeMarker, none, false};
    // X and Y share the value type VAL here, so the last field asks for ID_QC_FREQUENCY to tell X
    // from Y.
    if (q == ID_QT_RESPONSE)
        return PQDIFQuantityClass{KIND_SPEC, ID_SERIES_VALUE_TYPE_VAL, ID_SERIES_VALUE_TYPE_VAL,
                                  ID_SERIES_VALUE_TYPE_PHASEANGLE, true};
    if (q == ID_QT_HISTOGRAM)
        return PQDIFQuantityClass{KIND_HIST, ID_SERIES_VALUE_TYPE_BINLOW, ID_SERIES_VALUE_TYPE_COUNT, none, false};
    if (q == ID_QT_HISTOGRAM3D)
        return PQDIFQuantityClass{KIND_HST3, ID_SERIES_VALUE_TYPE_XBINLOW, ID_SERIES_VALUE_TYPE_COUNT,
                                  ID_SERIES_VALUE_TYPE_YBINLOW, false};
    if (q == ID_QT_CPF) return PQDIFQuantityClass{KIND_PROB, ID_SERIES_VALUE_TYPE_VAL, ID_SERIES_VALUE_TYPE_PROB, none, false};
    // X and Y have the same type and no third is asked for, so an XYZ channel with three VAL
    // series makes two pairs: first with second, and first with third.
    if (q == ID_QT_XY || q == ID_QT_XYZ)
        return PQDIFQuantityClass{KIND_XY, ID_SERIES_VALUE_TYPE_VAL, ID_SERIES_VALUE_TYPE_VAL, none, false};
    if (q == ID_QT_MAGDUR)
        return PQDIFQuantityClass{KIND_MGDR, ID_SERIES_VALUE_TYPE_DURATION, ID_SERIES_VALUE_TYPE_VAL, none, false};
    if (q == ID_QT_MAGDURTIME)
        return PQDIFQuantityClass{KIND_TRND, ID_SERIES_VALUE_TYPE_TIME, ID_SERIES_VALUE_TYPE_VAL,
                                  ID_SERIES_VALUE_TYPE_DURATION, false};
    return std::nullopt;
}

std::string StripIdPrefix(std::string_view name, std::string_view prefix) { return std::string(StrAfter(name, prefix)); }

std::string BuildMeasuredName(std::uint32_t quantityMeasured, const PQDIFGuid& valueType) {
    // An identifier without a row gives "< Unrecognized >", which lacks the prefix and so is kept
    // whole.
    std::string name = StripIdPrefix(g_TagDictionary.GetIntIdName(tagQuantityMeasuredID, std::int32_t(quantityMeasured)), "ID_QM_");
    if (valueType == ID_SERIES_VALUE_TYPE_MIN || valueType == ID_SERIES_VALUE_TYPE_MAX ||
        valueType == ID_SERIES_VALUE_TYPE_AVG)
        name += " (" + StripIdPrefix(g_TagDictionary.GetGuidIdName(valueType), "ID_SERIES_VALUE_TYPE_") + ")";
    return name;
}

std::string BuildChannelDisplayName(const std::string& channelName, std::uint32_t phase) {
    // With an empty channel name and a phase named ID_PHASE_AN the result is "NA AN".
    return (channelName.empty() ? std::string("NA") : channelName) + " " +
           StripIdPrefix(g_TagDictionary.GetIntIdName(tagPhaseID, std::int32_t(phase)), "ID_PHASE_");
}

std::string KindTag(std::uint32_t kind) {
    // STAT never comes from PQDIF, so it is no tag of a description.
    return kind == KIND_STAT ? TAG_UNKNOWN : KindTagOf(kind);
}

std::uint16_t MapGreekPrefix(std::uint32_t prefix) {
    // The number is passed through as it is, which works as long as both numberings agree from
    // pico to giga.
    return prefix >= std::uint32_t(ID_GREEK_PICO) && prefix <= std::uint32_t(ID_GREEK_GIGA) ? std::uint16_t(prefix)
                                                                                          : std::uint16_t(PREFIX_NONE);
}

std::uint16_t MapQuantityUnits(std::uint32_t units) {
    switch (std::int32_t(units)) {
    case ID_QU_TIMESTAMP: return UNIT_TIME;
    case ID_QU_SECONDS: return UNIT_SECONDS;
    case ID_QU_VOLTS: return UNIT_VOLTS;
    case ID_QU_AMPS: return UNIT_AMPS;
    case ID_QU_VA: return UNIT_VOLT_AMPERES;
    case ID_QU_WATTS: return UNIT_WATTS;
    case ID_QU_VARS: return UNIT_VARS;
    case ID_QU_OHMS: return UNIT_OHMS;
    case ID_QU_JOULES: return UNIT_JOULES;
    case ID_QU_HERTZ: return UNIT_HERTZ;
    case ID_QU_DEGREES: return UNIT_DEGREES;
    case ID_QU_DB: return UNIT_DECIBELS;
    case ID_QU_PERCENT: return UNIT_MAGNITUDE_PERCENT;
    case ID_QU_SAMPLES: return UNIT_OCCURRENCES;
    default: return UNIT_MAGNITUDE;
    }
}
