// The chart's numbered properties: every id the graph view uses, its value type, whether it is kept
// per work axis (CHART_WORK_AXIS), its default, what a read returns, and what it means. The graph
// view writes these and the engine paints them, so this table is the one place where a meaning is
// decided. The property store checks every call against it.
//
// Rules that hold for every entry:
// - A read returns the value last written (for the current work axis when the property is kept per
//   axis), else the default. Nothing is computed at re-initialisation. Entries marked
//   ChartRead::ViewOrEngine are also written by the engine (a user zoom, a moving data cursor).
// - Int: set and read with SetInt/GetInt. Colours are COLORREF ints, 0x00BBGGRR (pass them to
//   SetElement as std::int32_t: an unsigned value fits no overload better than another).
// - Float, Double: one value, set with SetArray (count 1; count 0 restores the default) or
//   SetElement at index 0, read with GetFirst or GetElement at index 0. GetFirst answers false (and
//   gives the default) while nothing was written.
// - IntArray, FloatArray, DoubleArray: SetArray replaces the whole array (count 0 empties it);
//   SetElement grows the array as needed (new entries take the element default); a read past the
//   end gives the element default and answers false. Arrays marked CHART_CYCLES repeat instead: a
//   read past the end of a non-empty array gives element index mod size and answers true. The
//   engine draws with the same rule (subset colours and line styles beyond the array).
// - Text: SetText; TextArray: SetElement with a text, read with GetElement.
// - Data (CHART_DATA): also written by SetData (a run from a flat index, subset s point p at
//   s * CHART_POINTS + p) and SetPoint; unwritten entries read as the missing-value marker. A write
//   beyond CHART_SUBSETS * CHART_POINTS is a programming error.
// - Element index -1 is a programming error, except where an entry says otherwise (2624).
// - Texts of 2105, 2110, 2630 and 2631 are split at "|" into left, centre and right parts ("a|b|c";
//   "|t|" is centred); a text without "|" is centred. Empty elements of 2630 and 2631 take no room.
// - A point whose Y equals the value of CHART_NULL_Y, whose X equals the value of CHART_NULL_X, or
//   whose X or Y is NaN is not drawn and breaks the line.
// - The Y axes: CHART_SUBSETS_PER_AXIS (3001) empty means one Y axis holding every subset; else axis
//   i holds the next 3001[i] subsets in order, subsets beyond the sum going to the last axis.
//   CHART_RIGHT_AXIS_SUBSETS (3225) = n > 0 draws subsets 1..n against the right Y axis (the
//   Left-Right layout: the view scales and titles it from item 1); they keep axis 0's look.
// - Log axes (log property 2): the limits (3620/3625, 3055/3060, 3245/3250) are plain values; the
//   zoom limits (3248/3249, 3284/3285, 3073/3074) are decade exponents (log10), both when the engine
//   writes them and when the view writes them. Grid and tick units are ignored on log axes: major
//   lines at each decade, minor at 2..9. A log axis whose limits are not both positive is drawn
//   linear.
// - Polar charts (object 308): X is the angle in degrees, 0 at the right, counter-clockwise; Y is
//   the radius. The X limits and units give the angle range, spokes and ticks.
// - Three-dimensional charts (object 312): subsets run in depth (labels 2125, title 4000), points
//   across (labels 2130, title 3000), Y values upwards (title 3005, scaled by the engine); every
//   value is a box-shaped bar.
#pragma once

#include <cstdint>
#include <limits>

// ---- Object types (IChart::Create), notifications, command -------------------------------------
inline constexpr int CHART_OBJECT_CARTESIAN = 304;
inline constexpr int CHART_OBJECT_POLAR = 308;
inline constexpr int CHART_OBJECT_3D = 312;

inline constexpr int CHART_NOTIFY_CLICKED = 3956;  // the user clicked in the chart
inline constexpr int CHART_NOTIFY_ZOOMED = 3966;   // a user zoom (or undo zoom) is done; zoom limits hold it
// Leave any zoom: the chart shows the axes' own limits again. The zoom limit properties keep their
// values (the next user zoom writes them anew). Any other command is ignored.
inline constexpr int CHART_CMD_LEAVE_ZOOM = 53053;

// The missing-value marker: the largest float, as the double that 3268 and 3656 hold.
inline constexpr double kChartMissingValue = 3.4028234663852886e38;
inline constexpr float kChartMissingFloat = std::numeric_limits<float>::max();
static_assert(static_cast<double>(kChartMissingFloat) == kChartMissingValue);

// ---- Data ---------------------------------------------------------------------------------------
inline constexpr int CHART_SUBSETS = 2115;
inline constexpr int CHART_POINTS = 2120;
inline constexpr int CHART_XDATA = 2135;
inline constexpr int CHART_YDATA = 2140;
inline constexpr int CHART_XDATA_DOUBLE = 3013;
inline constexpr int CHART_USE_XDATA_DOUBLE = 3016;
inline constexpr int CHART_NULL_Y = 3268;
inline constexpr int CHART_NULL_X = 3656;
inline constexpr int CHART_SUBSET_LABELS = 2125;
inline constexpr int CHART_POINT_LABELS = 2130;

// ---- Look per subset and plotting method ---------------------------------------------------------
inline constexpr int CHART_SUBSET_COLORS = 2190;
inline constexpr int CHART_SUBSET_LINE_STYLES = 3271;
inline constexpr int CHART_PLOT_METHOD = 3090;
inline constexpr int CHART_BAR_WIDTH_MODE = 3011;
inline constexpr int CHART_BAR_WIDTH = 3019;
inline constexpr int CHART_LINE_SUBSETS = 3130;

// ---- Y axes --------------------------------------------------------------------------------------
inline constexpr int CHART_WORK_AXIS = 3006;
inline constexpr int CHART_SUBSETS_PER_AXIS = 3001;
inline constexpr int CHART_MULTI_AXIS_STYLE = 3046;
inline constexpr int CHART_AXES_PER_GROUP = 3059;
inline constexpr int CHART_GROUP_AXIS_PLACEMENT = 2435;
inline constexpr int CHART_RIGHT_AXIS_SUBSETS = 3225;

// ---- Texts and fonts -----------------------------------------------------------------------------
inline constexpr int CHART_MAIN_TITLE = 2105;
inline constexpr int CHART_SUBTITLE = 2110;
inline constexpr int CHART_TOP_LINES = 2630;
inline constexpr int CHART_BOTTOM_LINES = 2631;
inline constexpr int CHART_X_TITLE = 3000;
inline constexpr int CHART_Y_TITLE = 3005;
inline constexpr int CHART_RIGHT_Y_TITLE = 3255;
inline constexpr int CHART_Z_TITLE = 4000;
inline constexpr int CHART_TITLE_FONT = 2445;
inline constexpr int CHART_SUBTITLE_FONT = 2485;
inline constexpr int CHART_LABEL_FONT = 2525;

// ---- Colours ---------------------------------------------------------------------------------------
inline constexpr int CHART_DESKTOP_COLOR = 2320;
inline constexpr int CHART_BACKGROUND_COLOR = 2340;
inline constexpr int CHART_FOREGROUND_COLOR = 2335;
inline constexpr int CHART_TEXT_COLOR = 2325;
inline constexpr int CHART_SURROUND_COLOR = 2330;
inline constexpr int CHART_X_AXIS_COLOR = 3038;
inline constexpr int CHART_Y_AXIS_COLOR = 3036;
inline constexpr int CHART_RIGHT_Y_AXIS_COLOR = 3037;

// ---- Legend ----------------------------------------------------------------------------------------
inline constexpr int CHART_LEGEND_LOCATION = 3082;
inline constexpr int CHART_LEGEND_SUBSETS = 2624;

// ---- Axes: X, Y (work axis), right Y -----------------------------------------------------------------
inline constexpr int CHART_X_LOG = 3610;
inline constexpr int CHART_X_SCALE_CONTROL = 3615;
inline constexpr int CHART_X_MIN = 3620;
inline constexpr int CHART_X_MAX = 3625;
inline constexpr int CHART_X_GRID_SWITCH = 3644;
inline constexpr int CHART_X_GRID_UNIT = 3646;
inline constexpr int CHART_X_TICK_UNIT = 3645;
inline constexpr int CHART_Y_LOG = 3045;
inline constexpr int CHART_Y_SCALE_CONTROL = 3050;
inline constexpr int CHART_Y_MIN = 3055;
inline constexpr int CHART_Y_MAX = 3060;
inline constexpr int CHART_Y_GRID_SWITCH = 3262;
inline constexpr int CHART_Y_GRID_UNIT = 3264;
inline constexpr int CHART_Y_TICK_UNIT = 3263;
inline constexpr int CHART_RIGHT_Y_LOG = 3230;
inline constexpr int CHART_RIGHT_Y_SCALE_CONTROL = 3240;
inline constexpr int CHART_RIGHT_Y_MIN = 3245;
inline constexpr int CHART_RIGHT_Y_MAX = 3250;
inline constexpr int CHART_RIGHT_Y_GRID_SWITCH = 3265;
inline constexpr int CHART_RIGHT_Y_GRID_UNIT = 3267;
inline constexpr int CHART_RIGHT_Y_TICK_UNIT = 3266;
inline constexpr int CHART_X_DATE = 3018;

// ---- Custom X ticks (probability axes) ----------------------------------------------------------------
inline constexpr int CHART_X_AUTO_TICKS = 3029;
inline constexpr int CHART_CUSTOM_X_TICK_POSITIONS = 3218;
inline constexpr int CHART_CUSTOM_X_TICK_LABELS = 3219;
inline constexpr int CHART_CUSTOM_X_TICK_TYPES = 3221;
inline constexpr int CHART_SHOW_CUSTOM_X_TICKS = 3228;
inline constexpr int CHART_X_LABEL_FORMAT = 3056;
inline constexpr int CHART_CUSTOM_TICK_LABEL_SIZE = 3244;

// ---- Grid ------------------------------------------------------------------------------------------
inline constexpr int CHART_GRID_IN_FRONT = 3110;
inline constexpr int CHART_GRID_LINE_STYLE = 3032;
inline constexpr int CHART_MAJOR_GRID = 3100;
inline constexpr int CHART_MINOR_X_GRID = 3078;
inline constexpr int CHART_MINOR_Y_GRID = 3043;

// ---- Annotations (trigger lines) -----------------------------------------------------------------------
inline constexpr int CHART_SHOW_ANNOTATIONS = 3223;
inline constexpr int CHART_ANNOTATION_TYPES = 3246;
inline constexpr int CHART_ANNOTATION_X = 3291;
inline constexpr int CHART_ANNOTATION_Y = 3292;
inline constexpr int CHART_ANNOTATION_AXES = 3002;

// ---- Data cursor (crosshairs) and zoom style -------------------------------------------------------------
inline constexpr int CHART_CURSOR_MODE = 2617;
inline constexpr int CHART_CURSOR_SUBSET = 2618;
inline constexpr int CHART_CURSOR_POINT = 2619;
inline constexpr int CHART_CURSOR_PROMPT_STYLE = 2620;
inline constexpr int CHART_SHOW_CURSOR_PROMPT = 2621;
inline constexpr int CHART_CURSOR_PROMPT_TRACKS = 2622;
inline constexpr int CHART_MOUSE_MOVES_CURSOR = 3210;
inline constexpr int CHART_ZOOM_STYLE = 3282;

// ---- Zoom limits -------------------------------------------------------------------------------------------
inline constexpr int CHART_ZOOM_X_MIN = 3248;
inline constexpr int CHART_ZOOM_X_MAX = 3249;
inline constexpr int CHART_ZOOM_Y_MIN = 3284;
inline constexpr int CHART_ZOOM_Y_MAX = 3285;
inline constexpr int CHART_ZOOM_RIGHT_Y_MIN = 3073;
inline constexpr int CHART_ZOOM_RIGHT_Y_MAX = 3074;

// ---- Three-dimensional chart ---------------------------------------------------------------------------------
inline constexpr int CHART_3D_ROTATION = 4001;
inline constexpr int CHART_3D_ELEVATION = 4008;
inline constexpr int CHART_3D_ZOOM = 4022;

// ---- Set by the view; kept, no effect on the drawing ------------------------------------------------------
inline constexpr int CHART_KEPT_2155 = 2155;
inline constexpr int CHART_KEPT_2919 = 2919;
inline constexpr int CHART_KEPT_3092 = 3092;
inline constexpr int CHART_KEPT_3063 = 3063;
inline constexpr int CHART_KEPT_3057 = 3057;
inline constexpr int CHART_KEPT_3066 = 3066;
inline constexpr int CHART_KEPT_2240 = 2240;
inline constexpr int CHART_KEPT_2632 = 2632;
inline constexpr int CHART_KEPT_4013 = 4013;
inline constexpr int CHART_KEPT_4054 = 4054;

// ---- Values ---------------------------------------------------------------------------------------------------
inline constexpr int CHART_METHOD_LINE = 0;
inline constexpr int CHART_METHOD_BAR = 1;
inline constexpr int CHART_METHOD_POINT = 2;
inline constexpr int CHART_AXIS_LINEAR = 1;
inline constexpr int CHART_AXIS_LOG = 2;
inline constexpr int CHART_SCALE_AUTO = 0;
inline constexpr int CHART_SCALE_MANUAL = 3;
inline constexpr int CHART_STACKED_BANDS = 4;       // 3046: each Y axis in its own band
inline constexpr int CHART_ANNOTATION_LINE_START = 42;
inline constexpr int CHART_ANNOTATION_LINE_END = 45;
inline constexpr int CHART_TICK_GRID_AND_LABEL = 8;  // 3221
inline constexpr int CHART_CURSOR_CROSSHAIR = 2;     // 2617
inline constexpr int CHART_ZOOM_BOTH = 3;            // 3282
inline constexpr int CHART_LINE_STYLE_COUNT = 12;    // 3271 values 0..11

enum class ChartType : std::uint8_t { Int, Float, Double, IntArray, FloatArray, DoubleArray, Text, TextArray };

enum class ChartRead : std::uint8_t {
    Written,       // the value last written by the view, else the default
    ViewOrEngine,  // as Written, but the engine also writes it (user zoom, data cursor)
};

enum : unsigned {
    CHART_PER_AXIS = 1u,  // kept per work axis (3006)
    CHART_DATA = 2u,      // data block: SetData, SetPoint, flat index
    CHART_CYCLES = 4u,    // reads past the end repeat the array
    CHART_MINUS_ONE = 8u, // element -1 has a meaning (2624)
};

struct ChartPropertyInfo {
    int id;
    const char* name;
    ChartType type;
    unsigned flags;
    double defaultValue;      // Int, Float, Double; the element default of arrays
    const char* defaultText;  // Text, TextArray elements
    ChartRead reads;
    const char* meaning;
};

namespace chart_detail {
inline constexpr ChartType I = ChartType::Int;
inline constexpr ChartType F = ChartType::Float;
inline constexpr ChartType D = ChartType::Double;
inline constexpr ChartType IA = ChartType::IntArray;
inline constexpr ChartType FA = ChartType::FloatArray;
inline constexpr ChartType DA = ChartType::DoubleArray;
inline constexpr ChartType T = ChartType::Text;
inline constexpr ChartType TA = ChartType::TextArray;
inline constexpr ChartRead W = ChartRead::Written;
inline constexpr ChartRead VE = ChartRead::ViewOrEngine;
inline constexpr unsigned AX = CHART_PER_AXIS;
inline constexpr double NUL = kChartMissingValue;
}  // namespace chart_detail

// The contract, one entry per id: id, name, type, flags, default, default text, reads, meaning.
// Where a meaning below goes beyond the graph view's own use of an id, it was decided here.
inline constexpr ChartPropertyInfo kChartProperties[] = {
    // Data
    {2115, "CHART_SUBSETS", chart_detail::I, 0, 1, "", chart_detail::W,
     "number of subsets (curves); 3-D: the depth bins"},
    {2120, "CHART_POINTS", chart_detail::I, 0, 0, "", chart_detail::W,
     "points per subset; the data hold subsets x points values"},
    {2135, "CHART_XDATA", chart_detail::FA, CHART_DATA, chart_detail::NUL, "", chart_detail::W,
     "X values as floats, subset s point p at s * points + p; drawn when 3016 is 0"},
    {2140, "CHART_YDATA", chart_detail::FA, CHART_DATA, chart_detail::NUL, "", chart_detail::W,
     "Y values as floats, indexed as 2135; 3-D: the bar heights"},
    {3013, "CHART_XDATA_DOUBLE", chart_detail::DA, CHART_DATA, chart_detail::NUL, "", chart_detail::W,
     "X values as doubles, indexed as 2135; drawn when 3016 is 1 (OLE dates on a date axis)"},
    {3016, "CHART_USE_XDATA_DOUBLE", chart_detail::I, 0, 0, "", chart_detail::W,
     "1: X comes from 3013; 0: from 2135"},
    {3268, "CHART_NULL_Y", chart_detail::D, 0, chart_detail::NUL, "", chart_detail::W,
     "missing-value marker of Y: a point whose Y equals it is left out and breaks the line"},
    {3656, "CHART_NULL_X", chart_detail::D, 0, chart_detail::NUL, "", chart_detail::W,
     "missing-value marker of X (2135 and 3013), as 3268"},
    {2125, "CHART_SUBSET_LABELS", chart_detail::TA, 0, 0, "", chart_detail::W,
     "legend text of subset i; 3-D: the depth-axis label of subset i"},
    {2130, "CHART_POINT_LABELS", chart_detail::TA, 0, 0, "", chart_detail::W,
     "3-D only: the label of point p along the across axis"},

    // Look per subset, plotting method
    {2190, "CHART_SUBSET_COLORS", chart_detail::IA, CHART_CYCLES, 0, "", chart_detail::W,
     "COLORREF of subset i (line, bar, point); past the end the array repeats; empty: black"},
    {3271, "CHART_SUBSET_LINE_STYLES", chart_detail::IA, CHART_CYCLES, 0, "", chart_detail::W,
     "line style of subset i; widths thin (1 px), medium (2), thick (3): 0 thin solid, 1 thin dash, 2 thin "
     "dot, 3 thin dash-dot, 4 thin dash-dot-dot, 5 medium solid, 6 medium dash, 7 medium dot, 8 medium "
     "dash-dot, 9 medium dash-dot-dot, 10 thick solid, 11 thick dash; other values 0; repeats past the end"},
    {3090, "CHART_PLOT_METHOD", chart_detail::I, chart_detail::AX, 0, "", chart_detail::W,
     "how the work axis's subsets are drawn: 0 lines, 1 bars, 2 points (a small filled square; see 3130); "
     "other values lines; the 3-D chart draws bars whatever the value"},
    {3011, "CHART_BAR_WIDTH_MODE", chart_detail::I, chart_detail::AX, 0, "", chart_detail::W,
     "1: each bar centred at its own X, 3019 wide in X units; 0: 0.8 of the subset's smallest positive X step"
     " (1 X unit for one point)"},
    {3019, "CHART_BAR_WIDTH", chart_detail::D, chart_detail::AX, 0.5, "", chart_detail::W,
     "bar width in X units when 3011 is 1; bars from the axis's 0 (or its minimum when 0 is outside) to Y"},
    {3130, "CHART_LINE_SUBSETS", chart_detail::I, chart_detail::AX, 0, "", chart_detail::W,
     "with method 2: the last n subsets of the work axis are drawn as lines, behind the points"},

    // Y axes
    {3006, "CHART_WORK_AXIS", chart_detail::I, 0, 0, "", chart_detail::W,
     "the Y axis (0, 1, ...) that the per-axis properties address; a negative axis is a programming error"},
    {3001, "CHART_SUBSETS_PER_AXIS", chart_detail::IA, 0, 0, "", chart_detail::W,
     "subsets on each Y axis in subset order; its length is the number of Y axes; empty: one axis"},
    {3046, "CHART_MULTI_AXIS_STYLE", chart_detail::I, 0, 0, "", chart_detail::W,
     "4: each Y axis in its own band, equal heights, axis 0 at the top, one X axis at the bottom; other "
     "values: bands by 3059"},
    {3059, "CHART_AXES_PER_GROUP", chart_detail::IA, 0, 0, "", chart_detail::W,
     "when 3046 is not 4: Y axes per band in axis order, overlapped in the band; empty: one band per axis; "
     "axes beyond the sum join the last band"},
    {2435, "CHART_GROUP_AXIS_PLACEMENT", chart_detail::I, 0, 0, "", chart_detail::W,
     "placement of the overlapped Y axes of a band: side by side left of the plot, axis 0 nearest, each in "
     "its axis colour; every value (2 from the view) draws this"},
    {3225, "CHART_RIGHT_AXIS_SUBSETS", chart_detail::I, 0, 0, "", chart_detail::W,
     "n > 0: subsets 1..n are drawn against the right Y axis (3230-3267, title 3255, colour 3037) with the "
     "look of axis 0; 0: no right axis"},

    // Texts and fonts
    {2105, "CHART_MAIN_TITLE", chart_detail::T, 0, 0, "", chart_detail::W,
     "main title at the top, font 2445; the view's title refresh writes the document title here and \"\" to "
     "2110, as the 3-D chart does"},
    {2110, "CHART_SUBTITLE", chart_detail::T, 0, 0, "", chart_detail::W,
     "one line under the main title, font 2485"},
    {2630, "CHART_TOP_LINES", chart_detail::TA, 0, 0, "", chart_detail::W,
     "lines under the subtitle, element 0 topmost, font 2485"},
    {2631, "CHART_BOTTOM_LINES", chart_detail::TA, 0, 0, "", chart_detail::W,
     "lines at the bottom, element 0 lowest, higher elements above it, font 2485"},
    {3000, "CHART_X_TITLE", chart_detail::T, 0, 0, "", chart_detail::W,
     "X axis title; 3-D: the across (point) axis"},
    {3005, "CHART_Y_TITLE", chart_detail::T, chart_detail::AX, 0, "", chart_detail::W,
     "title of the work axis; 3-D: the vertical axis"},
    {3255, "CHART_RIGHT_Y_TITLE", chart_detail::T, 0, 0, "", chart_detail::W, "right Y axis title"},
    {4000, "CHART_Z_TITLE", chart_detail::T, 0, 0, "", chart_detail::W, "3-D: the depth (subset) axis title"},
    {2445, "CHART_TITLE_FONT", chart_detail::T, 0, 0, "", chart_detail::W,
     "font face of the main title; empty or not installed: the engine's sans-serif face"},
    {2485, "CHART_SUBTITLE_FONT", chart_detail::T, 0, 0, "", chart_detail::W,
     "font face of 2110, 2630 and 2631, as 2445"},
    {2525, "CHART_LABEL_FONT", chart_detail::T, 0, 0, "", chart_detail::W,
     "font face of axis titles, numbers, tick labels, legend and cursor prompt, as 2445"},

    // Colours (COLORREF)
    {2320, "CHART_DESKTOP_COLOR", chart_detail::I, 0, 0x00C0C0C0, "", chart_detail::W,
     "the outer margin of the chart and the area of the titles and lines (2105-2110, 2630, 2631)"},
    {2340, "CHART_BACKGROUND_COLOR", chart_detail::I, 0, 0x00FFFFFF, "", chart_detail::W,
     "the plot area inside the axes"},
    {2335, "CHART_FOREGROUND_COLOR", chart_detail::I, 0, 0, "", chart_detail::W,
     "grid lines, ticks and the plot frame"},
    {2325, "CHART_TEXT_COLOR", chart_detail::I, 0, 0, "", chart_detail::W,
     "titles, lines, tick labels and legend texts"},
    {2330, "CHART_SURROUND_COLOR", chart_detail::I, 0, 0x00C0C0C0, "", chart_detail::W,
     "the area between the desktop area and the plot: axes, their numbers and titles, and the legend"},
    {3038, "CHART_X_AXIS_COLOR", chart_detail::I, 0, 0, "", chart_detail::W, "X axis line and numbers"},
    {3036, "CHART_Y_AXIS_COLOR", chart_detail::I, chart_detail::AX, 0, "", chart_detail::W,
     "the work axis's line, numbers and title"},
    {3037, "CHART_RIGHT_Y_AXIS_COLOR", chart_detail::I, 0, 0, "", chart_detail::W,
     "right Y axis line, numbers and title"},

    // Legend
    {3082, "CHART_LEGEND_LOCATION", chart_detail::I, 0, 0, "", chart_detail::W,
     "legend at the top 0, bottom 1, left 2, right 3; other values top"},
    {2624, "CHART_LEGEND_SUBSETS", chart_detail::IA, CHART_MINUS_ONE, 0, "", chart_detail::W,
     "subsets shown in the legend, in this order; empty: every subset; [-1]: no legend; writing element "
     "-1 (any value) empties it"},

    // X axis
    {3610, "CHART_X_LOG", chart_detail::I, 0, CHART_AXIS_LINEAR, "", chart_detail::W,
     "1 linear, 2 logarithmic; other values linear"},
    {3615, "CHART_X_SCALE_CONTROL", chart_detail::I, 0, CHART_SCALE_AUTO, "", chart_detail::W,
     "0 the engine scales from the data; 1 minimum manual; 2 maximum manual; 3 both manual (3620, 3625); a "
     "manual range that is empty or reversed is scaled from the data"},
    {3620, "CHART_X_MIN", chart_detail::D, 0, 0, "", chart_detail::W, "manual X minimum"},
    {3625, "CHART_X_MAX", chart_detail::D, 0, 0, "", chart_detail::W, "manual X maximum"},
    {3644, "CHART_X_GRID_SWITCH", chart_detail::I, 0, 0, "", chart_detail::W,
     "1: major lines and numbers at multiples of 3646, ticks at multiples of 3645; 0: the engine chooses "
     "(date axes: minutes, hours, days)"},
    {3646, "CHART_X_GRID_UNIT", chart_detail::D, 0, 0, "", chart_detail::W,
     "major X spacing; not positive, or over 1000 lines in the range: the engine chooses"},
    {3645, "CHART_X_TICK_UNIT", chart_detail::D, 0, 0, "", chart_detail::W,
     "minor X tick and minor grid spacing; not positive or over 1000 per range: none"},
    {3018, "CHART_X_DATE", chart_detail::I, 0, 0, "", chart_detail::W,
     "1: X values are OLE dates (days since 1899-12-30 00:00 UTC), labelled as UTC dates and times; 0 numbers"},

    // Y axis of the work axis
    {3045, "CHART_Y_LOG", chart_detail::I, chart_detail::AX, CHART_AXIS_LINEAR, "", chart_detail::W, "as 3610"},
    {3050, "CHART_Y_SCALE_CONTROL", chart_detail::I, chart_detail::AX, CHART_SCALE_AUTO, "", chart_detail::W,
     "as 3615, with 3055 and 3060"},
    {3055, "CHART_Y_MIN", chart_detail::D, chart_detail::AX, 0, "", chart_detail::W, "manual Y minimum"},
    {3060, "CHART_Y_MAX", chart_detail::D, chart_detail::AX, 0, "", chart_detail::W, "manual Y maximum"},
    {3262, "CHART_Y_GRID_SWITCH", chart_detail::I, chart_detail::AX, 0, "", chart_detail::W,
     "as 3644, with 3264 and 3263"},
    {3264, "CHART_Y_GRID_UNIT", chart_detail::D, chart_detail::AX, 0, "", chart_detail::W, "as 3646"},
    {3263, "CHART_Y_TICK_UNIT", chart_detail::D, chart_detail::AX, 0, "", chart_detail::W, "as 3645"},

    // Right Y axis
    {3230, "CHART_RIGHT_Y_LOG", chart_detail::I, 0, CHART_AXIS_LINEAR, "", chart_detail::W, "as 3610"},
    {3240, "CHART_RIGHT_Y_SCALE_CONTROL", chart_detail::I, 0, CHART_SCALE_AUTO, "", chart_detail::W,
     "as 3615, with 3245 and 3250"},
    {3245, "CHART_RIGHT_Y_MIN", chart_detail::D, 0, 0, "", chart_detail::W, "manual right Y minimum"},
    {3250, "CHART_RIGHT_Y_MAX", chart_detail::D, 0, 0, "", chart_detail::W, "manual right Y maximum"},
    {3265, "CHART_RIGHT_Y_GRID_SWITCH", chart_detail::I, 0, 0, "", chart_detail::W,
     "as 3644, with 3267 and 3266; the right axis draws ticks and numbers, no grid lines"},
    {3267, "CHART_RIGHT_Y_GRID_UNIT", chart_detail::D, 0, 0, "", chart_detail::W, "as 3646"},
    {3266, "CHART_RIGHT_Y_TICK_UNIT", chart_detail::D, 0, 0, "", chart_detail::W, "as 3645"},

    // Custom X ticks
    {3029, "CHART_X_AUTO_TICKS", chart_detail::I, 0, 0, "", chart_detail::W,
     "4: no automatic X grid lines, ticks or numbers (the custom ticks stand instead); other values automatic"},
    {3218, "CHART_CUSTOM_X_TICK_POSITIONS", chart_detail::DA, 0, 0, "", chart_detail::W,
     "X of custom tick j; entries from 1 on are ticks, entry 0 is not used"},
    {3219, "CHART_CUSTOM_X_TICK_LABELS", chart_detail::TA, 0, 0, "", chart_detail::W,
     "label of custom tick j; a leading \"|\" and one letter are a control code, not printed (\"|h\": "
     "horizontal, the one orientation drawn)"},
    {3221, "CHART_CUSTOM_X_TICK_TYPES", chart_detail::IA, 0, 0, "", chart_detail::W,
     "kind of custom tick j: 8 a grid line across the plot and the label; other values a tick and the label"},
    {3228, "CHART_SHOW_CUSTOM_X_TICKS", chart_detail::I, 0, 0, "", chart_detail::W,
     "1: the custom ticks (3218, 3219, 3221) inside the X range are drawn"},
    {3056, "CHART_X_LABEL_FORMAT", chart_detail::T, 0, 0, "", chart_detail::W,
     "automatic X numbers: \"Q\" none (a quantile axis, labelled by its custom ticks); other texts "
     "general numbers"},
    {3244, "CHART_CUSTOM_TICK_LABEL_SIZE", chart_detail::I, 0, 100, "", chart_detail::W,
     "custom tick labels in percent of the label font, held to 50..200"},

    // Grid
    {3110, "CHART_GRID_IN_FRONT", chart_detail::I, 0, 0, "", chart_detail::W,
     "1: grid lines over the data; 0 behind"},
    {3032, "CHART_GRID_LINE_STYLE", chart_detail::I, 0, 0, "", chart_detail::W,
     "0 thin, 1 thick, 2 dotted, 3 dashed; other values thin"},
    {3100, "CHART_MAJOR_GRID", chart_detail::I, chart_detail::AX, 0, "", chart_detail::W,
     "major grid lines in the work axis's band: 0 X and Y, 1 Y only, 2 X only, 3 none"},
    {3078, "CHART_MINOR_X_GRID", chart_detail::I, chart_detail::AX, 0, "", chart_detail::W,
     "1: minor X grid lines (X tick unit) in the work axis's band"},
    {3043, "CHART_MINOR_Y_GRID", chart_detail::I, chart_detail::AX, 0, "", chart_detail::W,
     "1: minor grid lines of the work axis (its tick unit)"},

    // Annotations
    {3223, "CHART_SHOW_ANNOTATIONS", chart_detail::I, 0, 0, "", chart_detail::W,
     "1: the annotation points are drawn; their count is the shortest of 3246, 3291 and 3292"},
    {3246, "CHART_ANNOTATION_TYPES", chart_detail::IA, 0, 0, "", chart_detail::W,
     "type of point k: 42 starts a line, 45 ends it (a segment from the last start, in the foreground "
     "colour); other types draw nothing"},
    {3291, "CHART_ANNOTATION_X", chart_detail::DA, 0, 0, "", chart_detail::W,
     "X of point k in X data units (OLE dates on a date axis)"},
    {3292, "CHART_ANNOTATION_Y", chart_detail::DA, 0, 0, "", chart_detail::W,
     "Y of point k in its axis's units; lines are clipped to the plot"},
    {3002, "CHART_ANNOTATION_AXES", chart_detail::IA, 0, 0, "", chart_detail::W,
     "Y axis of point k; past the end axis 0"},

    // Data cursor and zoom style
    {2617, "CHART_CURSOR_MODE", chart_detail::I, 0, 0, "", chart_detail::W,
     "2: a crosshair data cursor that snaps to the nearest point; other values none"},
    {2618, "CHART_CURSOR_SUBSET", chart_detail::I, 0, 0, "", chart_detail::VE,
     "subset of the cursor's point; the engine writes it as the cursor moves"},
    {2619, "CHART_CURSOR_POINT", chart_detail::I, 0, 0, "", chart_detail::VE,
     "point of the cursor within its subset; the engine writes it as the cursor moves"},
    {2620, "CHART_CURSOR_PROMPT_STYLE", chart_detail::I, 0, 0, "", chart_detail::W,
     "the prompt shows 1 X, 2 Y, 3 X and Y (dates on a date axis); other values nothing"},
    {2621, "CHART_SHOW_CURSOR_PROMPT", chart_detail::I, 0, 0, "", chart_detail::W, "1: the prompt is shown"},
    {2622, "CHART_CURSOR_PROMPT_TRACKS", chart_detail::I, 0, 0, "", chart_detail::W,
     "1: the prompt stands beside the cursor; 0 in the plot's top left corner"},
    {3210, "CHART_MOUSE_MOVES_CURSOR", chart_detail::I, 0, 0, "", chart_detail::W,
     "1: mouse moves and clicks place the cursor; the arrow keys move it whenever 2617 is 2 and the chart "
     "has the focus"},
    {3282, "CHART_ZOOM_STYLE", chart_detail::I, 0, 0, "", chart_detail::W,
     "user zoom by dragging a rectangle: 0 none, 1 X only, 2 Y only, 3 X and Y; never on polar or 3-D "
     "charts; undo zoom by the right button or Esc"},

    // Zoom limits: written by the engine before CHART_NOTIFY_ZOOMED (on undo zoom: the axis limits);
    // a write while zoomed moves the zoom, a write while not zoomed is kept only.
    {3248, "CHART_ZOOM_X_MIN", chart_detail::D, 0, 0, "", chart_detail::VE,
     "zoomed X minimum (decade exponent on a log axis, OLE date on a date axis)"},
    {3249, "CHART_ZOOM_X_MAX", chart_detail::D, 0, 0, "", chart_detail::VE, "zoomed X maximum, as 3248"},
    {3284, "CHART_ZOOM_Y_MIN", chart_detail::D, chart_detail::AX, 0, "", chart_detail::VE,
     "zoomed minimum of the work axis (decade exponent on a log axis)"},
    {3285, "CHART_ZOOM_Y_MAX", chart_detail::D, chart_detail::AX, 0, "", chart_detail::VE,
     "zoomed maximum of the work axis, as 3284"},
    {3073, "CHART_ZOOM_RIGHT_Y_MIN", chart_detail::D, 0, 0, "", chart_detail::VE,
     "zoomed right Y minimum, as 3284"},
    {3074, "CHART_ZOOM_RIGHT_Y_MAX", chart_detail::D, 0, 0, "", chart_detail::VE,
     "zoomed right Y maximum, as 3284"},

    // Three-dimensional chart
    {4001, "CHART_3D_ROTATION", chart_detail::I, 0, 315, "", chart_detail::W,
     "turn of the 3-D view about the vertical axis in degrees (mod 360); 0 looks at the front of point 0's "
     "row along the depth axis, positive turns counter-clockwise seen from above"},
    {4008, "CHART_3D_ELEVATION", chart_detail::I, 0, 15, "", chart_detail::W,
     "height of the eye above the base plane in degrees, held to 0..90"},
    {4022, "CHART_3D_ZOOM", chart_detail::F, 0, -25, "", chart_detail::W,
     "size of the 3-D drawing: (100 + v) % of the plot area, held to 10..100 % (-27: 73 %)"},

    // Kept, no effect on the drawing
    {2155, "CHART_KEPT_2155", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
    {2919, "CHART_KEPT_2919", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
    {3092, "CHART_KEPT_3092", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
    {3063, "CHART_KEPT_3063", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
    {3057, "CHART_KEPT_3057", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
    {3066, "CHART_KEPT_3066", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
    {2240, "CHART_KEPT_2240", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
    {2632, "CHART_KEPT_2632", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
    {4013, "CHART_KEPT_4013", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect (bars are boxes)"},
    {4054, "CHART_KEPT_4054", chart_detail::I, 0, 0, "", chart_detail::W, "kept; no effect"},
};

// The entry of an id, or null for an id outside the contract (a programming error to use).
const ChartPropertyInfo* FindChartProperty(int id);
const char* ChartTypeName(ChartType type);
