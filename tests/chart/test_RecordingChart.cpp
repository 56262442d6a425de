#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "chart/RecordingChart.h"

namespace {

// Adds nothing to the interface, so a print can be judged by its return value alone.
class NoSurface : public ChartPrintSurface {};

}  // namespace

TEST(RecordingChart, LogsWritesReadsAndActionsWithTheWorkAxis) {
    RecordingChart chart;
    ASSERT_TRUE(chart.Create(CHART_OBJECT_CARTESIAN, {0, 0, 400, 300}));
    chart.SetInt(CHART_SUBSETS, 2);
    chart.SetInt(CHART_POINTS, 3);
    // From here to the switch back to 0, per-axis writes belong to axis 1 and are logged with @1.
    // SetDouble appears in the log as an array of one value.
    chart.SetInt(CHART_WORK_AXIS, 1);
    chart.SetInt(CHART_PLOT_METHOD, CHART_METHOD_BAR);
    chart.SetDouble(CHART_BAR_WIDTH, 0.75);
    chart.SetInt(CHART_WORK_AXIS, 0);
    const std::vector<std::int32_t> ones = {1, 1};
    chart.SetArray(CHART_SUBSETS_PER_AXIS, ones);
    chart.SetElement(CHART_TOP_LINES, 1, "|note|");
    chart.SetText(CHART_MAIN_TITLE, "Title");
    const bool date = chart.GetInt(CHART_X_DATE) == 1;
    const std::vector<float> y = {1, 2, 3};
    // With 3 points a subset, index 3 is the first point of subset 1.
    chart.SetData(CHART_YDATA, 3, y);
    std::int32_t colour = 0;
    chart.GetElement(CHART_SUBSET_COLORS, 0, colour);
    chart.Reinitialize();
    chart.Redraw();
    chart.SendCommand(CHART_CMD_LEAVE_ZOOM);

    EXPECT_FALSE(date);
    const std::vector<std::string> writes = {
        "Create 304 400x300",
        "SetInt 2115 = 2",
        "SetInt 2120 = 3",
        "SetInt 3006 = 1",
        "SetInt 3090 @1 = 1",
        "SetArray 3019 @1 = [0.75]",
        "SetInt 3006 = 0",
        "SetArray 3001 = [1, 1]",
        "SetElement 2630[1] = \"|note|\"",
        "SetText 2105 = \"Title\"",
        "SetData 2140 from 3 (3 values)",
        "Reinitialize",
        "Redraw",
        "SendCommand 53053",
    };
    // Passing false leaves the reads out, so a test can pin down the writes without depending on
    // what was asked in between.
    EXPECT_EQ(chart.Log(false), writes);
    const std::vector<std::string> all = chart.Log();
    // The two extra entries are the reads, in their place among the writes. Fixing the size first
    // keeps the indices below in range.
    ASSERT_EQ(all.size(), writes.size() + 2);
    EXPECT_EQ(all[10], "GetInt 3018 -> 0");
    EXPECT_EQ(all[12], "GetElement 2190[0] -> none");

    // The store holds what was written, per axis.
    EXPECT_EQ(chart.Store().IntAt(CHART_PLOT_METHOD, 1), CHART_METHOD_BAR);
    EXPECT_EQ(chart.Store().IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_LINE);
    // Still there after Reinitialize, which is logged but does not empty the store.
    EXPECT_EQ(chart.Store().SubsetFloats(CHART_YDATA, 1)[2], 3.0f);
    ASSERT_NE(chart.LastWrite(CHART_PLOT_METHOD, 1), nullptr);
    // Axis 0 has a plotting method by default, but no write, and LastWrite tells the two apart.
    EXPECT_EQ(chart.LastWrite(CHART_PLOT_METHOD, 0), nullptr);
    // Two counts, two moves of the work axis and one plotting method; SetDouble and GetInt are not
    // included.
    EXPECT_EQ(chart.Count(ChartOp::SetInt), 5u);
}

TEST(RecordingChart, ANewChartStartsFromDefaultsAndAFailedOneLeavesNone) {
    RecordingChart chart;
    ASSERT_TRUE(chart.Create(CHART_OBJECT_POLAR, {}));
    chart.SetInt(CHART_X_DATE, 1);
    chart.Store().SetInt(CHART_3D_ROTATION, 10);  // a preset: not logged
    ASSERT_TRUE(chart.Create(CHART_OBJECT_CARTESIAN, {}));
    EXPECT_EQ(chart.GetInt(CHART_X_DATE), 0);
    EXPECT_EQ(chart.Store().GetInt(CHART_3D_ROTATION), 315);
    EXPECT_EQ(chart.ObjectType(), CHART_OBJECT_CARTESIAN);

    ReportedFailures failures;
    chart.createSucceeds = false;
    EXPECT_FALSE(chart.Create(CHART_OBJECT_3D, {}));
    // The failed Create also took away the Cartesian chart that was there before it.
    EXPECT_FALSE(chart.IsCreated());
    // A chart that cannot be created is an ordinary outcome for the caller to handle, so nothing
    // is reported.
    EXPECT_EQ(failures.Take().size(), 0u);
    EXPECT_EQ(chart.WritePicture({15240, 10160}, "/tmp/x.wmf"), 0);
    chart.Destroy();  // nothing there: no error
    chart.SetInt(CHART_SUBSETS, 1);
    chart.Redraw();
    EXPECT_EQ(failures.Take().size(), 3u);  // WritePicture, SetInt and Redraw without a chart
    EXPECT_EQ(chart.Count(ChartOp::Redraw), 1u);  // still logged
    chart.createSucceeds = true;
    // Creation is allowed again, so the refusal comes from the object type 305, and that is
    // reported as a programming error.
    EXPECT_FALSE(chart.Create(305, {}));
    EXPECT_EQ(failures.Take().size(), 1u);
}

TEST(RecordingChart, NotificationsFollowTheUsersClickAndZoom) {
    RecordingChart chart;
    std::vector<int> codes;
    std::vector<double> seenXMin;
    chart.SetNotifyHandler([&](int code) {
        codes.push_back(code);
        // Reading the limit inside the handler proves that it was stored before the notification
        // went out.
        if (code == CHART_NOTIFY_ZOOMED) seenXMin.push_back(*chart.GetDouble(CHART_ZOOM_X_MIN));
    });
    ASSERT_TRUE(chart.Create(CHART_OBJECT_CARTESIAN, {}));
    chart.SetInt(CHART_X_LOG, CHART_AXIS_LOG);
    chart.SetInt(CHART_X_SCALE_CONTROL, CHART_SCALE_MANUAL);
    chart.SetDouble(CHART_X_MIN, 0.1);
    chart.SetDouble(CHART_X_MAX, 1000);
    chart.SetInt(CHART_Y_SCALE_CONTROL, CHART_SCALE_MANUAL);
    chart.SetDouble(CHART_Y_MIN, -5);
    chart.SetDouble(CHART_Y_MAX, 5);
    chart.SetInt(CHART_RIGHT_AXIS_SUBSETS, 1);

    // The engine would not zoom without a zoom style: neither does the fake.
    chart.UserZoom(1, 100, -1, 2);
    EXPECT_FALSE(chart.IsZoomed());
    chart.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);

    chart.UserClick();
    // On the log X axis 1 and 100 are stored as log10, 0 and 2; the linear Y limits are stored as
    // given.
    chart.UserZoom(1, 100, -1, 2, 10, 20);
    EXPECT_TRUE(chart.IsZoomed());
    // A log axis's zoom limits are decade exponents, written before the notification.
    EXPECT_EQ(*chart.GetDouble(CHART_ZOOM_X_MAX), 2.0);
    EXPECT_EQ(*chart.GetDouble(CHART_ZOOM_Y_MIN), -1.0);
    EXPECT_EQ(*chart.GetDouble(CHART_ZOOM_RIGHT_Y_MAX), 20.0);

    chart.SendCommand(CHART_CMD_LEAVE_ZOOM);
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_EQ(*chart.GetDouble(CHART_ZOOM_X_MAX), 2.0);  // the limits are kept

    // Zoom twice, then undo one step at a time: the first zoom again, then the axes' own limits.
    chart.UserZoom(1, 10, 0, 1);
    // The second zoom must not overwrite what the first undo returns to: X 1 to 10, stored as 0 to
    // 1.
    chart.UserZoom(2, 5, 0.2, 0.8);
    chart.UserUndoZoom();
    EXPECT_TRUE(chart.IsZoomed());
    EXPECT_DOUBLE_EQ(*chart.GetDouble(CHART_ZOOM_X_MAX), 1.0);  // log10(10)
    EXPECT_EQ(*chart.GetDouble(CHART_ZOOM_Y_MAX), 1.0);
    chart.UserUndoZoom();
    // The zoom left by command before these two is no longer a step to undo, so two undos end at
    // the manual limits: X from 0.1, stored as -1, and Y up to 5.
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_DOUBLE_EQ(*chart.GetDouble(CHART_ZOOM_X_MIN), -1.0);  // log10(0.1)
    EXPECT_EQ(*chart.GetDouble(CHART_ZOOM_Y_MAX), 5.0);
    const std::size_t zooms = codes.size();
    chart.UserUndoZoom();  // nothing left to undo
    EXPECT_EQ(codes.size(), zooms);

    // One click, three zooms and two undos. The zoom without a style, the leave command and the
    // empty undo sent nothing.
    EXPECT_EQ(codes, (std::vector<int>{CHART_NOTIFY_CLICKED, CHART_NOTIFY_ZOOMED, CHART_NOTIFY_ZOOMED,
                                       CHART_NOTIFY_ZOOMED, CHART_NOTIFY_ZOOMED, CHART_NOTIFY_ZOOMED}));
    ASSERT_EQ(seenXMin.size(), 5u);
    EXPECT_EQ(seenXMin[0], 0.0);
    EXPECT_DOUBLE_EQ(seenXMin[4], -1.0);

    // The handler is kept across a new chart.
    ASSERT_TRUE(chart.Create(CHART_OBJECT_CARTESIAN, {}));
    chart.UserClick();
    EXPECT_EQ(codes.back(), CHART_NOTIFY_CLICKED);
    // Six codes from before and the new click; creating the second chart sent none.
    EXPECT_EQ(codes.size(), 7u);
}

TEST(RecordingChart, PicturesAndPrintingAnswerAsConfigured) {
    RecordingChart chart;
    ASSERT_TRUE(chart.Create(CHART_OBJECT_CARTESIAN, {}));
    NoSurface surface;
    EXPECT_FALSE(chart.PlayPrint(surface));  // nothing prepared
    // A print has to be prepared before it can be played, and preparing a size of 0 x 0 gives it
    // up again.
    EXPECT_TRUE(chart.PreparePrint(2000, 1500));
    EXPECT_TRUE(chart.PlayPrint(surface));
    EXPECT_TRUE(chart.PreparePrint(0, 0));  // released
    EXPECT_FALSE(chart.PlayPrint(surface));

    chart.CopyPicture({15239, 10160});
    EXPECT_EQ(chart.WritePicture({15200, 10200}, "/tmp/graph.wmf"), 1);
    chart.writePictureResult = 0;
    EXPECT_EQ(chart.WritePicture({15200, 10200}, "/tmp/graph.wmf"), 0);
    const std::vector<std::string> log = chart.Log();
    // The third entry from the end, because two WritePicture calls follow the copy. Each logs the
    // result it returned, so the last one ends in 0.
    EXPECT_EQ(log[log.size() - 3], "CopyPicture 15239x10160");
    EXPECT_EQ(log.back(), "WritePicture 15200x10200 \"/tmp/graph.wmf\" -> 0");
}
