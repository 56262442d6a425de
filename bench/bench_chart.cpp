// A paint costs what the picture's pixel columns cost, not what the points do: one subset of
// 10,000,000 points is drawn into a 1200 x 800 image. Counters: "plain_pass_ms", one pass computing
// min, max and sum of the same Y floats; "ratio", the paint's time over that pass (target at most
// 5); "naive_speedup", the time of drawing the same points as one QPainter polyline with the same
// pen, over the paint's time (target at least 20), measured once per run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/chart/ChartEngine.h"

namespace {

constexpr int kPoints = 10'000'000;
const QSize kImage(1200, 800);

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "kelm_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    return *app;
}

void BM_DrawTenMillionPoints(benchmark::State& state) {
    App();
    std::vector<float> x(kPoints), y(kPoints);
    std::uint32_t noise = 12345;
    for (int i = 0; i < kPoints; ++i) {
        noise = noise * 1664525u + 1013904223u;
        x[i] = float(i) * 1e-4f;
        y[i] = float(100.0 * std::sin(i * 0.000314159) + double(noise >> 16) * 1e-4);
    }
    ChartEngine chart;
    chart.Create(CHART_OBJECT_CARTESIAN, {});
    chart.SetInt(CHART_SUBSETS, 1);
    chart.SetInt(CHART_POINTS, kPoints);
    chart.SetData(CHART_XDATA, 0, std::span<const float>(x));
    chart.SetData(CHART_YDATA, 0, std::span<const float>(y));
    chart.SetInt(CHART_X_SCALE_CONTROL, CHART_SCALE_MANUAL);
    chart.SetDouble(CHART_X_MIN, 0);
    chart.SetDouble(CHART_X_MAX, 1000);
    chart.SetInt(CHART_Y_SCALE_CONTROL, CHART_SCALE_MANUAL);
    chart.SetDouble(CHART_Y_MIN, -120);
    chart.SetDouble(CHART_Y_MAX, 120);
    chart.SetText(CHART_MAIN_TITLE, "Ten million points");
    chart.Reinitialize();

    QImage image(kImage, QImage::Format_ARGB32_Premultiplied);
    using Clock = std::chrono::steady_clock;

    // The naive way, once: every point through one antialiased polyline of the same pen.
    double naiveSeconds = 0.0;
    {
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kImage)));
        const ChartYAxis& axis = layout.yAxes.at(0);
        QPolygonF line;
        line.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) line << QPointF(layout.xMap.ToDevice(x[i]), axis.map.ToDevice(y[i]));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(ChartRenderer::LinePen(Qt::black, 0, 96.0 / 72.0));
        painter.setClipRect(layout.bands.at(0).plot);
        const auto t0 = Clock::now();
        painter.drawPolyline(line);
        painter.end();
        naiveSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }

    double drawSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            chart.Paint(painter, QRectF(QPointF(0, 0), QSizeF(kImage)));
        }
        const auto t1 = Clock::now();

        float lo = y[0], hi = y[0];
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const float v = y[i];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            sum += v;
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(sum);
        const auto t2 = Clock::now();

        const double draw = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(draw);
        drawSeconds += draw;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double perDraw = drawSeconds / double(state.iterations());
    state.counters["plain_pass_ms"] = benchmark::Counter(plainSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(plainSeconds > 0.0 ? drawSeconds / plainSeconds : 0.0);
    state.counters["naive_ms"] = benchmark::Counter(naiveSeconds * 1e3);
    state.counters["naive_speedup"] = benchmark::Counter(perDraw > 0.0 ? naiveSeconds / perDraw : 0.0);
}
BENCHMARK(BM_DrawTenMillionPoints)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
