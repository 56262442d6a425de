// A spectrum and a trend made by the FFT of a waveform, graphed in a window by the real engine:
// the spectrum's lines stand as bars of their magnitudes with gaps between them, the sliding FFT's
// trend runs as one line at the fundamental's rms across the plot.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "graph/CGraphDoc.h"
#include "graph/CGraphView.h"
#include "platform/AtomTable.h"
#include "shell/GraphWindow.h"
#include "shell/chart/ChartWidget.h"
#include "stack/SpectrumStackObject.h"
#include "stack/TransformParams.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace {

// Thin lines are antialiased: their pixels are red blended with the white background.
bool IsRed(QRgb p) { return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60; }

// 0.1 s of 100 V at 60 Hz (growing by `growth` V a second) and 40 V at 300 Hz, 3840 samples a
// second.
std::unique_ptr<WaveStackObject> Waveform(double growth) {
    const std::uint32_t n = 384;
    auto wave = std::make_unique<WaveStackObject>(n, UNIT_VOLTS);
    float* x = wave->x.Mutable().Values();
    float* y = wave->y.Mutable().Values();
    for (std::uint32_t i = 0; i < n; ++i) {
        x[i] = float(double(i) / 3840);
        const double t = x[i];
        y[i] = float((100 + growth * t) * std::sin(2 * std::numbers::pi * 60 * t) +
                     40 * std::sin(2 * std::numbers::pi * 300 * t));
    }
    wave->SetIdentity("/data/fault1.cfg", "fault1", "Va", "", "", "", TAG_WAVE);
    wave->UpdateRanges();
    return wave;
}

}  // namespace

class TestSpectrumTrend : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QStringList failures_;
    TestFrameServices frame_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<StackObject> spectrum_, trend_;

    // The graph of one item in a window, drawn; its image and layout.
    struct Drawn {
        QImage image;
        ChartLayout layout;
        qreal ratio = 1;
        QRgb Pixel(double x, double y) const { return image.pixel(int(x * ratio), int(y * ratio)); }
    };
    bool Draw(StackObject* item, Drawn& out) {
        CGraphDoc doc;
        CGraphView view(&doc);
        GraphWindow window(view);
        window.resize(900, 560);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return false;
        std::vector<StackObject*> items{item};
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
        ChartWidget* chart = window.Engine().Widget();
        if (!chart) return false;
        out.image = window.grab().toImage();
        out.ratio = out.image.devicePixelRatio();
        out.layout = chart->CurrentLayout();
        return !out.layout.empty && !out.layout.yAxes.empty();
    }

private slots:
    void initTestCase() {
        qputenv("KELM_INI", QFile::encodeName(home_.filePath(QStringLiteral("KELM.INI"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path()));
        SetTestFailureHandler([this](const std::string& message) { failures_ << QString::fromStdString(message); });
        prefs_ = std::make_unique<Preferences>(home_.filePath(QStringLiteral("KELM.INI")).toStdString());
        prefs_->Colors.desktop = prefs_->Colors.background = RGB(255, 255, 255);
        prefs_->Colors.curve[0] = RGB(220, 0, 0);
        prefs_->LineStyles = 0;
        frame_.preferences = prefs_.get();
        SetFrameServices(&frame_);

        FftParams single;
        spectrum_ = Waveform(0)->Fft(single);
        FftParams sliding;
        sliding.type = 1;
        sliding.item = 1;
        trend_ = Waveform(2000)->Fft(sliding);
        QVERIFY(dynamic_cast<SpectrumStackObject*>(spectrum_.get()));
        QVERIFY(dynamic_cast<TrendStackObject*>(trend_.get()));
        spectrum_->SetIdentity("", "DERIVED", "Va", "FFT", "", "", TAG_SPEC);
        trend_->SetIdentity("", "DERIVED", "Va", "H1", "", "", TAG_TRND);
    }
    void cleanupTestCase() {
        SetFrameServices(nullptr);
        spectrum_.reset();
        trend_.reset();
        AtomTable::ResetForTests();
    }
    void init() { failures_.clear(); }
    void cleanup() { QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n'))); }

    void spectrumIsDrawnAsBars() {
        Drawn d;
        QVERIFY(Draw(spectrum_.get(), d));
        if (qEnvironmentVariableIsSet("KELM_SAVE_GRAPH")) d.image.save(qEnvironmentVariable("KELM_SAVE_GRAPH"));
        const chartaxis::AxisMap& x = d.layout.xMap;
        const chartaxis::AxisMap& y = d.layout.yAxes[0].map;
        const QRectF plot = d.layout.bands[0].plot;
        // The highest red pixel of the column at a frequency, or the plot's bottom when none.
        auto top = [&](double hz) {
            const double px = x.ToDevice(hz);
            for (int row = int(plot.top()) + 1; row < int(plot.bottom()); ++row)
                if (IsRed(d.Pixel(px, row))) return double(row);
            return plot.bottom();
        };
        // The fundamental and the 5th harmonic stand at their rms values; the gap between two
        // lines, a quarter of the spacing wide, holds no bar.
        const double fundamental = top(60), fifth = top(300);
        QVERIFY2(std::abs(fundamental - y.ToDevice(100 / std::sqrt(2.0))) < 3, qPrintable(QString::number(fundamental)));
        QVERIFY2(std::abs(fifth - y.ToDevice(40 / std::sqrt(2.0))) < 3, qPrintable(QString::number(fifth)));
        QVERIFY(fundamental + 50 < fifth);
        QCOMPARE(top(90), plot.bottom());
        QCOMPARE(top(270), plot.bottom());
        // Each bar is three quarters of a line spacing wide: red across 60 +- 20 Hz, not at 60 +- 25.
        const double row = (y.ToDevice(0) + y.ToDevice(50)) / 2;
        QVERIFY(IsRed(d.Pixel(x.ToDevice(41), row)) && IsRed(d.Pixel(x.ToDevice(79), row)));
        QVERIFY(!IsRed(d.Pixel(x.ToDevice(34), row)) && !IsRed(d.Pixel(x.ToDevice(86), row)));
    }

    void trendIsDrawnAsALine() {
        Drawn d;
        QVERIFY(Draw(trend_.get(), d));
        const chartaxis::AxisMap& x = d.layout.xMap;
        const chartaxis::AxisMap& y = d.layout.yAxes[0].map;
        const auto& t = dynamic_cast<const TrendStackObject&>(*trend_);
        const std::span<const float> xs = t.XValues(), ys = t.YValues();
        // The fundamental grows: from about 100 / sqrt 2 to 300 / sqrt 2 over the windows.
        QVERIFY(ys.front() < 90 && ys.back() > 190);
        // X shows in ms. Each column between the first and the last window's centre has the line
        // where the trend's own points put it (between two of them, on the straight line).
        auto expected = [&](double ms) {
            std::size_t k = 1;
            while (k + 1 < xs.size() && double(xs[k]) * 1000 < ms) ++k;
            const double x0 = double(xs[k - 1]) * 1000, x1 = double(xs[k]) * 1000;
            return y.ToDevice(ys[k - 1] + (ys[k] - ys[k - 1]) * (ms - x0) / (x1 - x0));
        };
        const QRectF plot = d.layout.bands[0].plot;
        int columns = 0, onTheLine = 0, elsewhere = 0;
        for (double px = x.ToDevice(xs.front() * 1000.0) + 2; px < x.ToDevice(xs.back() * 1000.0) - 2; px += 1) {
            ++columns;
            const double row = expected(x.FromDevice(px));
            bool near = false;
            for (int r = int(plot.top()) + 1; r < int(plot.bottom()); ++r) {
                if (!IsRed(d.Pixel(px, r))) continue;
                if (std::abs(r - row) <= 4) near = true;
                else if (std::abs(r - row) > 12) ++elsewhere;
            }
            onTheLine += near;
        }
        QVERIFY(columns > 300);
        QVERIFY2(onTheLine > columns * 9 / 10, qPrintable(QString("%1 of %2").arg(onTheLine).arg(columns)));
        QCOMPARE(elsewhere, 0);
    }
};

QTEST_MAIN(TestSpectrumTrend)
#include "tst_spectrumtrend.moc"
