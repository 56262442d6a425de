#include "export/ComtradeWriter.h"

#include <cmath>
#include <limits>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "export/ExportFile.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "res/StringIds.h"
#include "stack/PlotableStackObject.h"

namespace {

constexpr double kSteps = 65535.0;  // the 16-bit range 0..65535 of every channel
constexpr std::size_t kChannelIdChars = 64;
constexpr std::size_t kUnitsChars = 32;
constexpr std::size_t kCommentChars = 127;

const PlotableStackObject* Plotted(const StackObject* item) { return dynamic_cast<const PlotableStackObject*>(item); }

std::span<const float> XOf(const StackObject* item) {
    const auto* p = Plotted(item);
    return p ? p->XValues() : std::span<const float>();
}
std::span<const float> YOf(const StackObject* item) {
    const auto* p = Plotted(item);
    return p ? p->YValues() : std::span<const float>();
}

// A double as an integer of the file: truncated toward zero, NaN as 0, saturated at the ends.
std::int64_t TruncToInt64(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kLimit = 9.2e18;
    if (v >= kLimit) return std::int64_t(kLimit);
    if (v <= -kLimit) return -std::int64_t(kLimit);
    return std::int64_t(v);
}

// "%lg" of the value, or nine digits when six do not read back as the same 32-bit float.
std::string FloatText(double value) {
    std::string text = FormatG(value, 6);
    if (float(ParseLeadingDouble(text)) != float(value)) text = FormatG(value, 9);
    return text;
}

void PutLine(ExportFile& out, std::string_view text) {
    out.Put(text);
    out.PutCrLf();
}

void WriteHeaderFile(ExportFile& out, std::span<StackObject* const> items) {
    PutLine(out, "This file was created by KELM, Quarnel,");
    PutLine(out, "a program for the visualization of time and frequency");
    PutLine(out, "domain data from measurement and simulation tools.");
    PutLine(out, "KELM is made by Brannock Applications.");
    PutLine(out, "");
    for (const StackObject* item : items) {
        if (!item || !item->comments || item->comments->Count() == 0) continue;
        PutLine(out, "Comments for Stack Item: " + item->GetName(false));
        for (std::uint32_t i = 0; i < item->comments->Count(); ++i) {
            const std::string comment = CutToBytes(item->comments->GetName(i), kCommentChars);
            PutLine(out, "    " + comment);
        }
        PutLine(out, "");
    }
}

std::string LocalStamp(std::time_t now) {
    std::tm parts{};
    if (!localtime_r(&now, &parts)) return {};
    char text[64];
    // Day first, as a file of the 1999 revision has its dates.
    return std::string(text, std::strftime(text, sizeof text, "%d/%m/%Y,%H:%M:%S.000000", &parts));
}

void WriteConfigFile(ExportFile& out, std::span<StackObject* const> items, std::span<const ComtradeScaling> scalings,
                     const std::string& rate, std::size_t rows, std::time_t now) {
    PutLine(out, "KELM,0,1999");
    PutLine(out, StrPrintf("%zu,%zuA,0D", items.size(), items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const StackObject* item = items[i];
        const PlotableStackObject* plotted = Plotted(item);
        const std::string units = CutToBytes(item ? item->axes[1].prefixLetter : std::string(), kUnitsChars);
        std::string line = StrPrintf("%zu,", i + 1);
        line += ComtradeChannelId(item) + ",,KELM OUTPUT," + units + ",";
        line += scalings[i].multiplierText + "," + scalings[i].offsetText + ",0,0,65535,";
        line += FormatG(plotted ? plotted->primaryRatio : 1.0, 6) + ",";
        line += FormatG(plotted ? plotted->secondaryRatio : 1.0, 6) + ",";
        line += plotted ? plotted->primarySecondary : 'P';
        PutLine(out, line);
    }
    PutLine(out, "60");
    PutLine(out, "1");
    PutLine(out, rate + StrPrintf(",%zu", rows));
    const std::string stamp = LocalStamp(now);
    PutLine(out, stamp);  // start
    PutLine(out, stamp);  // trigger
    PutLine(out, "ASCII");
    PutLine(out, "1.0");
}

void WriteDataRows(ExportFile& out, std::span<StackObject* const> items, std::span<const ComtradeScaling> scalings) {
    std::vector<std::span<const float>> ys;
    ys.reserve(items.size());
    for (const StackObject* item : items) ys.push_back(YOf(item));
    const std::span<const float> x = items.empty() ? std::span<const float>() : XOf(items.front());
    for (std::size_t k = 0; k < x.size() && !out.Failed(); ++k) {
        out.PutInt(std::int64_t(k) + 1);
        out.Put(',');
        out.PutInt(TruncToInt64(double(x[k]) * 1000000.0 + 0.5));
        for (std::size_t i = 0; i < ys.size(); ++i) {
            out.Put(',');
            if (k < ys[i].size() && i < scalings.size()) out.PutInt(ComtradeScaledValue(ys[i][k], scalings[i]));
        }
        out.PutCrLf();
    }
}

}  // namespace

ComtradeScaling ComtradeScalingOf(const StackObject* item) {
    ComtradeScaling scaling;
    const PlotableStackObject* plotted = Plotted(item);
    float lo = 0.0f, hi = 0.0f;
    if (plotted && plotted->y) {
        lo = plotted->y->minimum;
        hi = plotted->y->maximum;
        if (!std::isfinite(lo) || !std::isfinite(hi)) {
            // A NaN or an infinity in the data: scale over the values that can be written.
            bool any = false;
            for (float v : plotted->YValues()) {
                if (!std::isfinite(v)) continue;
                if (!any || v < lo) lo = v;
                if (!any || v > hi) hi = v;
                any = true;
            }
            if (!any) lo = hi = 0.0f;
        }
    }
    // The stored values are scaled, not the displayed ones: a reader gets the values back. The
    // reader takes a and b as 32-bit floats; six digits can miss them by many steps, so each is
    // written with nine where six do not give the same float back.
    scaling.multiplier = (double(hi) - double(lo)) / kSteps;
    scaling.offset = lo;
    scaling.multiplierText = FloatText(scaling.multiplier);
    scaling.offsetText = FloatText(lo);
    return scaling;
}

std::int64_t ComtradeScaledValue(double value, const ComtradeScaling& scaling) {
    if (scaling.multiplier == 0.0) return 0;
    const double steps = (value - scaling.offset) / scaling.multiplier;
    if (!(steps > 0.0)) return 0;  // NaN too
    if (steps >= kSteps) return std::int64_t(kSteps);
    return std::int64_t(steps);
}

std::string ComtradeChannelId(const StackObject* item) {
    std::string id = item ? item->GetName(false) : std::string();
    for (char& c : id)
        if (c == ',') c = '_';
    return CutToBytes(std::move(id), kChannelIdChars);
}

int WriteComtradeData(const std::string& path, std::span<StackObject* const> items,
                      std::span<const ComtradeScaling> scalings) {
    ExportFile out;
    if (!out.Create(path)) return 0;
    WriteDataRows(out, items, scalings);
    return out.Finish() ? 1 : 0;
}

int WriteComtrade(const std::string& path, std::span<StackObject* const> items, std::time_t now) {
    // The first item's first two points give the one sampling rate.
    const std::span<const float> x = items.empty() ? std::span<const float>() : XOf(items.front());
    const double rate = x.size() >= 2 ? 1.0 / (double(x[1]) - double(x[0])) : 0.0;
    if (!(rate > 0.0) || !std::isfinite(rate)) {
        FrameServices* frame = GetFrameServices();
        MessageBoxFromIds(frame ? frame->GetFrameWindow() : nullptr, BEEP_DEFAULT, IDS_LONG_NAME,
                          MB_OK | MB_ICONEXCLAMATION, IDS_COMTRADE_TOO_FEW_POINTS);
        return kExportRefused;
    }

    std::vector<ComtradeScaling> scalings;
    scalings.reserve(items.size());
    for (const StackObject* item : items) scalings.push_back(ComtradeScalingOf(item));

    // Only the file name's extension goes; the caller's text is left alone.
    const std::string base = SplitExtension(path).base;
    ExportFile hdr, cfg, dat;
    if (!hdr.Create(base + ".hdr") || !cfg.Create(base + ".cfg") || !dat.Create(base + ".dat")) return 0;
    WriteHeaderFile(hdr, items);
    WriteConfigFile(cfg, items, scalings, FormatG(rate, 6), x.size(), now);
    WriteDataRows(dat, items, scalings);
    // A ".cfg" without its ".dat" is a broken recording: the three land together or not at all.
    ExportFile* files[] = {&hdr, &cfg, &dat};
    return ExportFile::FinishAll(files) ? 1 : 0;
}
