// The two charts behind the contract answer a user's zoom alike: the same script drives the
// recording chart (the graph view's tests) and the engine (the program), and their stores hold
// the same zoom limits, their zoom state and notifications agree, step by step.
#include <QtTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chart/RecordingChart.h"
#include "shell/chart/ChartEngine.h"
#include "support/ScriptedUi.h"

namespace {

// Stands in for the widget's area: the engine is laid out on it, and the scripts' axis values turn
// into pixels and back through that layout.
const QRectF kTarget(0, 0, 800, 500);

// A rectangle of axis values of band 0's first axis; or an undo; or leaving the zoom.
struct Action {
    enum Kind { Zoom, Undo, Leave } kind = Zoom;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct Script {
    const char* name;
    // Takes the interface, not a concrete chart, so one function can prepare both charts with the
    // same calls.
    std::function<void(IChart&)> setup;
    std::vector<Action> actions;
};

// Fills x and y one subset after another, so point i of subset s sits at s * points + i. X runs
// from 1 to points and stays above zero, which the logarithmic X script needs. The amplitude grows
// with the subset: with yScale 2 the first curve stays within -2 to 2 and the second within -4 to
// 4.
void Data(IChart& c, int subsets, int points, double yScale) {
    c.SetInt(CHART_SUBSETS, subsets);
    c.SetInt(CHART_POINTS, points);
    std::vector<float> x, y;
    for (int s = 0; s < subsets; ++s)
        for (int i = 0; i < points; ++i) {
            x.push_back(float(i + 1));
            y.push_back(float(yScale * (s + 1) * std::sin(i * 0.3) + (s == 2 ? 50 : 0)));
        }
    c.SetData(CHART_XDATA, 0, std::span<const float>(x));
    c.SetData(CHART_YDATA, 0, std::span<const float>(y));
}

// The order matters at the end: the test expects a zoom from every row except the last, so new
// scripts that zoom go before the final one.
std::vector<Script> Scripts() {
    // The setup functions run after this function has returned, so they capture the vector by
    // value; a reference would dangle.
    const std::vector<std::int32_t> oneEach = {1, 1};
    return {
        {"automatic limits, both directions, undone",
         [](IChart& c) {
             Data(c, 1, 200, 3);
             c.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);
         },
         {{Action::Zoom, 20, 80, -1, 2}, {Action::Undo}}},
        {"log X with manual limits, zoomed twice, undone twice",
         [](IChart& c) {
             Data(c, 1, 200, 3);
             c.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);
             c.SetInt(CHART_X_LOG, CHART_AXIS_LOG);
             c.SetInt(CHART_X_SCALE_CONTROL, CHART_SCALE_MANUAL);
             c.SetDouble(CHART_X_MIN, 1);
             c.SetDouble(CHART_X_MAX, 1000);
         },
         {{Action::Zoom, 5, 150, -2, 2}, {Action::Zoom, 10, 40, -1, 1}, {Action::Undo}, {Action::Undo}}},
        {"X only: Y keeps what it shows",
         [](IChart& c) {
             Data(c, 1, 200, 7);
             c.SetInt(CHART_ZOOM_STYLE, 1);
         },
         {{Action::Zoom, 30, 60, -3, 3}, {Action::Leave}, {Action::Zoom, 40, 50, 0, 1}}},
        {"a right axis zooms with the left one",
         [](IChart& c) {
             Data(c, 2, 100, 2);
             c.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);
             c.SetInt(CHART_RIGHT_AXIS_SUBSETS, 1);
         },
         {{Action::Zoom, 10, 60, -1, 1}, {Action::Undo}}},
        {"two axes in one band, and a log Y",
         [oneEach](IChart& c) {
             Data(c, 2, 100, 2);
             c.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);
             c.SetArray(CHART_SUBSETS_PER_AXIS, std::span<const std::int32_t>(oneEach));
             // One group of two axes puts both into band 0, so a single drag has to yield a Y
             // range for each of them.
             const std::int32_t together[] = {2};
             c.SetArray(CHART_AXES_PER_GROUP, std::span<const std::int32_t>(together));
             // The Y settings from here to the reset are meant for the second axis. Its curve dips
             // below zero, which a logarithmic scale cannot show, so its limits are given by hand.
             c.SetInt(CHART_WORK_AXIS, 1);
             c.SetInt(CHART_Y_LOG, CHART_AXIS_LOG);
             c.SetInt(CHART_Y_SCALE_CONTROL, CHART_SCALE_MANUAL);
             c.SetDouble(CHART_Y_MIN, 0.01);
             c.SetDouble(CHART_Y_MAX, 100);
             c.SetInt(CHART_WORK_AXIS, 0);
         },
         {{Action::Zoom, 10, 60, -1, 1}, {Action::Undo}}},
        {"stacked bands: the other band keeps what it shows",
         [oneEach](IChart& c) {
             Data(c, 2, 100, 2);
             c.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);
             c.SetArray(CHART_SUBSETS_PER_AXIS, std::span<const std::int32_t>(oneEach));
             c.SetInt(CHART_MULTI_AXIS_STYLE, CHART_STACKED_BANDS);
         },
         {{Action::Zoom, 10, 60, -1, 1}, {Action::Undo}}},
        {"no zoom style: nothing zooms",
         [](IChart& c) { Data(c, 1, 50, 1); },
         {{Action::Zoom, 10, 20, 0, 1}, {Action::Undo}}},
    };
}

// Owns one chart of each kind and keeps them in step: the constructor sets both up, Do applies one
// action to both, Differences compares the results. The notification handlers hold this object's
// address, so it must stay where it was built.
class Charts {
public:
    explicit Charts(const Script& script) {
        engine.Create(CHART_OBJECT_CARTESIAN, {});
        recording.Create(CHART_OBJECT_CARTESIAN, {});
        // The handlers go in before the setup runs, so notifications raised during the setup are
        // recorded and compared too.
        engine.SetNotifyHandler([this](int code) { engineNotes.push_back(code); });
        recording.SetNotifyHandler([this](int code) { recordingNotes.push_back(code); });
        script.setup(engine);
        script.setup(recording);
        engine.Reinitialize();
    }

    // The user's drag on the engine, and the same rectangle in every band axis's values (as the
    // engine reads the drag) for the recording chart.
    void Do(const Action& a) {
        switch (a.kind) {
        case Action::Undo:
            engine.UndoZoom();
            recording.UserUndoZoom();
            return;
        case Action::Leave:
            engine.SendCommand(CHART_CMD_LEAVE_ZOOM);
            recording.SendCommand(CHART_CMD_LEAVE_ZOOM);
            return;
        case Action::Zoom: break;
        }
        // Asked for afresh at each zoom, because an earlier zoom or undo changes the limits and
        // with them the mapping from values to pixels.
        const ChartLayout layout = engine.Layout(kTarget);
        const ChartBand& band = layout.bands.at(0);
        const ChartYAxis& first = layout.yAxes.at(std::size_t(band.axes.at(0)));
        // Device Y grows downwards, so the upper value y1 gives the top edge; normalizing keeps
        // left before right and top above bottom whichever way the axes run.
        const QRectF drag = QRectF(QPointF(layout.xMap.ToDevice(a.x0), first.map.ToDevice(a.y1)),
                                   QPointF(layout.xMap.ToDevice(a.x1), first.map.ToDevice(a.y0)))
                                .normalized();
        ChartZoom::Request request;
        // Read back from the drag's edges instead of taken from the action, so both charts start
        // from values that went through the same pixel conversion.
        request.x = ChartZoom::Range{layout.xMap.FromDevice(drag.left()), layout.xMap.FromDevice(drag.right())};
        for (int ai : band.axes) {
            const ChartYAxis& y = layout.yAxes.at(std::size_t(ai));
            // Each axis reads the same two pixel edges through its own map. On a logarithmic axis
            // from 0.01 to 100, for example, an edge halfway up reads as 1, not about 50. The
            // lower value comes from the bottom edge.
            request.y.push_back({y.index, {y.map.FromDevice(drag.bottom()), y.map.FromDevice(drag.top())}});
        }
        engine.ZoomTo(layout, drag);
        recording.UserZoom(request);
    }

    // Where the stores differ on a zoom limit; empty when they agree.
    QStringList Differences() const {
        QStringList out;
        const ChartPropertyStore& e = engine.Store();
        const ChartPropertyStore& r = recording.Store();
        auto compare = [&](int id, int axis, const char* name) {
            // Whether a limit was written is compared before its value, since a limit neither
            // chart has written leaves nothing to compare.
            const bool we = e.IsWritten(id, axis), wr = r.IsWritten(id, axis);
            if (we != wr) {
                out << QStringLiteral("%1 @%2 written by %3 only").arg(name).arg(axis).arg(we ? "the engine" : "the recording");
                return;
            }
            if (!we) return;
            const double a = e.NumberAt(id, axis), b = r.NumberAt(id, axis);
            // The tolerance is relative but never below 1e-9: limits near 150 may differ by
            // 1.5e-7, limits near 0.01 by 1e-9.
            if (std::abs(a - b) > 1e-9 * std::max({1.0, std::abs(a), std::abs(b)}))
                out << QStringLiteral("%1 @%2: engine %3, recording %4").arg(name).arg(axis).arg(a, 0, 'g', 17).arg(b, 0, 'g', 17);
        };
        compare(CHART_ZOOM_X_MIN, 0, "CHART_ZOOM_X_MIN");
        compare(CHART_ZOOM_X_MAX, 0, "CHART_ZOOM_X_MAX");
        for (int axis = 0; axis < e.YAxisCount(); ++axis) {
            compare(CHART_ZOOM_Y_MIN, axis, "CHART_ZOOM_Y_MIN");
            compare(CHART_ZOOM_Y_MAX, axis, "CHART_ZOOM_Y_MAX");
        }
        compare(CHART_ZOOM_RIGHT_Y_MIN, 0, "CHART_ZOOM_RIGHT_Y_MIN");
        compare(CHART_ZOOM_RIGHT_Y_MAX, 0, "CHART_ZOOM_RIGHT_Y_MAX");
        if (engine.IsZoomed() != recording.IsZoomed()) out << QStringLiteral("zoomed: engine %1").arg(engine.IsZoomed());
        // Compares codes and their order since construction, not just the latest step. The message
        // gives only the counts, so equal counts there mean the codes or their order differ.
        if (engineNotes != recordingNotes)
            out << QStringLiteral("notifications: engine %1, recording %2").arg(engineNotes.size()).arg(recordingNotes.size());
        return out;
    }

    ChartEngine engine;
    RecordingChart recording;
    std::vector<int> engineNotes, recordingNotes;
};

}  // namespace

class TestChartContract : public QObject {
    Q_OBJECT

    QStringList failures_;

private slots:
    void initTestCase() {
        // Messages are only collected here; cleanup turns them into a failure after the test
        // function has run.
        SetTestFailureHandler([this](const std::string& message) { failures_ << QString::fromStdString(message); });
    }
    void cleanup() { QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n'))); }

    void zoomAgreesOnBothCharts_data() {
        QTest::addColumn<int>("index");
        const std::vector<Script> scripts = Scripts();
        // Only the index goes through the data table; the test function builds the list again and
        // picks its script by it.
        for (std::size_t i = 0; i < scripts.size(); ++i) QTest::newRow(scripts[i].name) << int(i);
    }
    void zoomAgreesOnBothCharts() {
        QFETCH(int, index);
        const Script script = Scripts()[std::size_t(index)];
        Charts charts(script);
        bool zoomedOnce = false;
        for (std::size_t step = 0; step < script.actions.size(); ++step) {
            charts.Do(script.actions[step]);
            // Remembered across steps, because a script that ends with an undo may no longer be
            // zoomed when the loop is over.
            zoomedOnce = zoomedOnce || charts.engine.IsZoomed();
            const QStringList differences = charts.Differences();
            QVERIFY2(differences.isEmpty(),
                     qPrintable(QStringLiteral("after step %1:\n").arg(step + 1) + differences.join('\n')));
        }
        // Every script but the last zooms for real: the agreement is not the one of two idle charts.
        QCOMPARE(zoomedOnce, index + 1 != int(Scripts().size()));
    }
};

QTEST_MAIN(TestChartContract)
#include "tst_chartcontract.moc"
