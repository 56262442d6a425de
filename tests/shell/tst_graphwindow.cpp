// The graph window: a graph of two waveforms made in an MDI area through the window host, drawn
// by the real engine, with its curves in their colours inside the plot; the chart follows the
// window's size; focus, clicks and zooms reach the view; print to PDF, the metafile and the copy.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMimeData>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "graph/CGraphDoc.h"
#include "graph/CGraphView.h"
#include "platform/AtomTable.h"
#include "res/StringIds.h"
#include "shell/GraphWindow.h"
#include "shell/MdiWindowHost.h"
#include "shell/chart/ChartWidget.h"
#include "stack/AxisDescriptor.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace {

const COLORREF kRedRef = RGB(220, 0, 0);
const COLORREF kBlueRef = RGB(0, 0, 220);

// Thin curves are antialiased: their pixels are the colour blended with the white background.
bool IsRed(QRgb p) { return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60; }
bool IsBlue(QRgb p) { return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60; }

struct ActiveFrame : TestFrameServices {
    std::vector<std::uint32_t> active;
    void SetGraphActive(std::uint32_t flag) override { active.push_back(flag); }
};

// A waveform of n samples over 40 ms: a sine of the amplitude given, in volts.
std::unique_ptr<WaveStackObject> Waveform(const char* name, float amplitude, double phase) {
    const std::uint32_t n = 2000;
    auto wave = std::make_unique<WaveStackObject>(n, UNIT_VOLTS);
    float* x = wave->x.Mutable().Values();
    float* y = wave->y.Mutable().Values();
    for (std::uint32_t i = 0; i < n; ++i) {
        const double t = 0.04 * i / (n - 1);
        x[i] = float(t);
        y[i] = float(amplitude * std::sin(2 * M_PI * 50 * t + phase));
    }
    wave->SetIdentity("/data/fault1.cfg", "fault1", name, "", "", "", "WAVE");
    wave->UpdateRanges();
    return wave;
}

}  // namespace

class TestGraphWindow : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QStringList failures_;
    ActiveFrame frame_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<WaveStackObject> va_, vb_;

private slots:
    void initTestCase() {
        qputenv("KELM_INI", QFile::encodeName(home_.filePath(QStringLiteral("KELM.INI"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path()));
        QDir(home_.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home_.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home_.filePath(QStringLiteral("runtime"))));
        SetTestFailureHandler([this](const std::string& message) { failures_ << QString::fromStdString(message); });
        prefs_ = std::make_unique<Preferences>(home_.filePath(QStringLiteral("KELM.INI")).toStdString());
        prefs_->Colors.desktop = prefs_->Colors.background = RGB(255, 255, 255);
        prefs_->Colors.curve[0] = kRedRef;
        prefs_->Colors.curve[1] = kBlueRef;
        prefs_->LineStyles = 0;  // both solid
        prefs_->WmfInches = 1;
        frame_.preferences = prefs_.get();
        SetFrameServices(&frame_);
        va_ = Waveform("Va", 100, 0);
        vb_ = Waveform("Vb", 50, M_PI / 2);
    }
    void cleanupTestCase() {
        SetFrameServices(nullptr);
        va_.reset();
        vb_.reset();
        AtomTable::ResetForTests();
    }
    void init() {
        failures_.clear();
        frame_.active.clear();
    }
    void cleanup() { QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n'))); }

    // Made through the window host for its kind, drawn by the engine: both curves are in the plot
    // in their own colours, across its whole width; the chart covers the window as it changes size.
    void twoWaveformsInAnMdiWindow() {
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        CGraphDoc doc;
        auto view = std::make_unique<CGraphView>(&doc);
        MdiWindowHost host(&area);
        RegisterGraphWindows(host);

        const int id = host.CreateDocumentWindow({"KelmGraph", "fault1", view.get()});
        QVERIFY(id > 0);
        auto* window = qobject_cast<GraphWindow*>(host.View(id));
        QVERIFY(window);
        QCOMPARE(window->View(), view.get());
        QCOMPARE(view->Chart(), static_cast<IChart*>(&window->Engine()));

        std::vector<StackObject*> items{va_.get(), vb_.get()};
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
        ChartWidget* chart = window->Engine().Widget();
        QVERIFY(chart);
        QCOMPARE(chart->geometry(), window->rect());

        const QImage image = window->grab().toImage();
        if (qEnvironmentVariableIsSet("KELM_SAVE_GRAPH")) image.save(qEnvironmentVariable("KELM_SAVE_GRAPH"));
        const ChartLayout& layout = chart->CurrentLayout();
        QVERIFY(!layout.empty);
        QCOMPARE(int(layout.bands.size()), 1);
        const QRectF plot = layout.bands[0].plot;
        QVERIFY(plot.width() > 300 && plot.height() > 200);
        const qreal ratio = image.devicePixelRatio();
        int redColumns = 0, blueColumns = 0, columns = 0;
        for (int x = int(plot.left()) + 3; x < int(plot.right()) - 3; ++x) {
            bool red = false, blue = false;
            for (int y = int(plot.top()) + 1; y < int(plot.bottom()); ++y) {
                const QRgb p = image.pixel(int(x * ratio), int(y * ratio));
                red = red || IsRed(p);
                blue = blue || IsBlue(p);
            }
            redColumns += red;
            blueColumns += blue;
            ++columns;
        }
        QVERIFY2(redColumns > columns * 9 / 10, qPrintable(QString("red in %1 of %2 columns").arg(redColumns).arg(columns)));
        QVERIFY2(blueColumns > columns * 9 / 10, qPrintable(QString("blue in %1 of %2 columns").arg(blueColumns).arg(columns)));
        // The larger curve reaches higher: red above the highest blue pixel.
        int topRed = int(plot.bottom()), topBlue = int(plot.bottom());
        for (int y = int(plot.top()) + 1; y < int(plot.bottom()); ++y)
            for (int x = int(plot.left()) + 3; x < int(plot.right()) - 3; ++x) {
                const QRgb p = image.pixel(int(x * ratio), int(y * ratio));
                if (IsRed(p)) topRed = std::min(topRed, y);
                if (IsBlue(p)) topBlue = std::min(topBlue, y);
            }
        QVERIFY(topRed + 20 < topBlue);

        host.SubWindow(id)->resize(700, 450);
        QCOMPARE(chart->geometry(), window->rect());
        // A new chart is made over the window's size too.
        doc.OnScaleChanged();
        doc.polarChanged = 1;
        doc.OnScaleChanged();
        QVERIFY(window->Engine().Widget());
        QCOMPARE(window->Engine().Widget()->geometry(), window->rect());

        // Closing lets go of the view first; the view lives on without a chart.
        host.CloseWindow(id);
        QCOMPARE(view->Chart(), static_cast<IChart*>(nullptr));
        doc.OnTextChanged();
        view.reset();
    }

    // A request of the graph kind without a graph view gets the placeholder.
    void otherViewsOfTheKind() {
        QMdiArea area;
        MdiWindowHost host(&area);
        RegisterGraphWindows(host);
        CWnd notAGraph;
        const int id = host.CreateDocumentWindow({"KelmGraph", "x", &notAGraph});
        QVERIFY(qobject_cast<QLabel*>(host.View(id)));
        host.CloseWindow(id);
    }

    // Focus in and out, a click and a zoom in the chart reach the view.
    void focusClicksAndZoom() {
        CGraphDoc doc;
        CGraphView view(&doc);
        GraphWindow window(view);
        window.resize(800, 500);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        std::vector<StackObject*> items{va_.get(), vb_.get()};
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
        ChartWidget* chart = window.Engine().Widget();
        QVERIFY(chart);
        // Start from no focus: the window itself may have taken it when it was activated.
        window.clearFocus();
        chart->clearFocus();
        frame_.active.clear();

        chart->setFocus(Qt::OtherFocusReason);
        QCOMPARE(frame_.active, std::vector<std::uint32_t>{1});
        chart->clearFocus();
        QCOMPARE(frame_.active, (std::vector<std::uint32_t>{1, 0}));

        const QRectF plot = chart->CurrentLayout().bands.at(0).plot;
        const double gridBefore = window.Engine().Store().NumberAt(CHART_X_GRID_UNIT, 0);
        const QPoint from = plot.topLeft().toPoint() + QPoint(int(plot.width() * 0.2), 10);
        const QPoint to = plot.topLeft().toPoint() + QPoint(int(plot.width() * 0.45), int(plot.height() - 10));
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
        // The click made the graph active (with the focus), the zoom was snapped to nice limits.
        QVERIFY(frame_.active.size() >= 3);
        QCOMPARE(frame_.active.back(), 1u);
        QVERIFY(window.Engine().IsZoomed());
        const ChartPropertyStore& s = window.Engine().Store();
        const double lo = s.NumberAt(CHART_ZOOM_X_MIN, 0), hi = s.NumberAt(CHART_ZOOM_X_MAX, 0);
        const double grid = s.NumberAt(CHART_X_GRID_UNIT, 0);
        QVERIFY(grid > 0 && grid < gridBefore);
        QVERIFY(std::fabs(lo / grid - std::round(lo / grid)) < 1e-6);
        QVERIFY(std::fabs(hi / grid - std::round(hi / grid)) < 1e-6);
        // X is shown in milliseconds, 0 to 40.
        QVERIFY2(lo <= 8.001 && lo > 4 && hi >= 17.999 && hi < 22, qPrintable(QString("%1 to %2").arg(lo).arg(hi)));
    }

    // Print to PDF, the metafile export and the copy to the clipboard.
    void printExportAndCopy() {
        CGraphDoc doc;
        CGraphView view(&doc);
        GraphWindow window(view);
        window.resize(800, 500);
        std::vector<StackObject*> items{va_.get(), vb_.get()};
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);

        const QString pdf = home_.filePath(QStringLiteral("graph.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(window.PrintTo(printer));
        QFile pdfFile(pdf);
        QVERIFY(pdfFile.open(QIODevice::ReadOnly));
        QVERIFY(pdfFile.read(5) == "%PDF-");
        QVERIFY(pdfFile.size() > 2000);

        const QString wmf = home_.filePath(QStringLiteral("graph.wmf"));
        QCOMPARE(doc.Export(wmf.toStdString(), EXPORT_METAFILE), 1);
        QFile wmfFile(wmf);
        QVERIFY(wmfFile.open(QIODevice::ReadOnly));
        QCOMPARE(wmfFile.read(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
        QCOMPARE(doc.Export(home_.filePath(QStringLiteral("no/such/graph.wmf")).toStdString(), EXPORT_METAFILE), 0);

        QVERIFY(view.OnViewCommand(ID_EDIT_COPY));
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasFormat(QStringLiteral("image/png")));
        const QImage picture = qvariant_cast<QImage>(copied->imageData());
        // 6 x 4 inches at the clipboard's resolution.
        QVERIFY(!picture.isNull() && std::abs(picture.width() * 4 - picture.height() * 6) < 12);
    }
};

QTEST_MAIN(TestGraphWindow)
#include "tst_graphwindow.moc"
