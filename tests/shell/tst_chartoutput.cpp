// The chart's pictures: the placeable metafile (header, 16-bit coordinates, long lines split, read
// by an independent reader), printing to PDF, and the clipboard's PNG and SVG.
#include <QtTest>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <vector>

#include "shell/chart/ChartEngine.h"
#include "shell/chart/WmfWriter.h"
#include "support/ScriptedUi.h"

namespace {

std::uint16_t U16(const QByteArray& b, int at) { return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8)); }
std::uint32_t U32(const QByteArray& b, int at) { return U16(b, at) | (std::uint32_t(U16(b, at + 2)) << 16); }
std::int16_t I16(const QByteArray& b, int at) { return std::int16_t(U16(b, at)); }

struct Record {
    std::uint16_t function = 0;
    int params = 0;  // byte offset of the parameters
    int words = 0;   // whole record size in words
};

// The records after the placeable and standard headers; an empty list when they do not chain up
// to the end record within the file.
std::vector<Record> Records(const QByteArray& wmf) {
    std::vector<Record> out;
    int at = 22 + 18;
    while (at + 6 <= wmf.size()) {
        Record r{U16(wmf, at + 4), at + 6, int(U32(wmf, at))};
        if (r.words < 3 || at + r.words * 2 > wmf.size()) return {};
        out.push_back(r);
        if (r.function == 0) return out;
        at += r.words * 2;
    }
    return {};
}

// A chart of one red sine over two seconds.
void SineChart(ChartEngine& chart, int points) {
    chart.Create(CHART_OBJECT_CARTESIAN, {});
    chart.SetInt(CHART_DESKTOP_COLOR, 0x00FFFFFF);
    chart.SetInt(CHART_SURROUND_COLOR, 0x00FFFFFF);
    chart.SetElement(CHART_SUBSET_COLORS, 0, std::int32_t(0x000000FF));
    chart.SetInt(CHART_SUBSETS, 1);
    chart.SetInt(CHART_POINTS, points);
    std::vector<float> x(points), y(points);
    for (int i = 0; i < points; ++i) {
        x[i] = 2.0f * float(i) / float(points - 1);
        y[i] = float(std::sin(i * 0.05));
    }
    chart.SetData(CHART_XDATA, 0, std::span<const float>(x));
    chart.SetData(CHART_YDATA, 0, std::span<const float>(y));
    chart.SetText(CHART_MAIN_TITLE, "Picture");
    chart.SetText(CHART_Y_TITLE, "Volts");
    chart.SetElement(CHART_SUBSET_LABELS, 0, std::string_view("VA"));
    chart.Reinitialize();
}

}  // namespace

class TestChartOutput : public QObject {
    Q_OBJECT

    QStringList failures_;
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        SetTestFailureHandler([this](const std::string& message) { failures_ << QString::fromStdString(message); });
        QVERIFY(dir_.isValid());
    }
    void init() { failures_.clear(); }
    void cleanup() { QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n'))); }

    // The placeable header: key, bounding box of the logical size, units per inch, checksum; the
    // units per inch are the finest that keep every coordinate within 16 bits.
    void metafileHeader_data() {
        QTest::addColumn<int>("width");   // hundredths of a millimetre
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("unitsPerInch");
        QTest::newRow("16 x 10 cm") << 16000 << 10000 << 1440;
        QTest::newRow("500 x 300 inches") << 1270000 << 762000 << 65;
        QTest::newRow("tall") << 3000 << 800000 << 104;
    }
    void metafileHeader() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, unitsPerInch);
        ChartEngine chart;
        SineChart(chart, 500);
        const QString path = dir_.filePath("header.wmf");
        QCOMPARE(chart.WritePicture({width, height}, path.toStdString()), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray wmf = file.readAll();
        QCOMPARE(U32(wmf, 0), 0x9AC6CDD7u);
        const int right = I16(wmf, 10), bottom = I16(wmf, 12);
        QCOMPARE(int(U16(wmf, 14)), unitsPerInch);
        QCOMPARE(right, int(std::lround(width / 2540.0 * unitsPerInch)));
        QCOMPARE(bottom, int(std::lround(height / 2540.0 * unitsPerInch)));
        std::uint16_t sum = 0;
        for (int i = 0; i < 10; ++i) sum ^= U16(wmf, i * 2);
        QCOMPARE(U16(wmf, 20), sum);
        QCOMPARE(int(U32(wmf, 22 + 6)), (wmf.size() - 22) / 2);  // size in words
        const std::vector<Record> records = Records(wmf);
        QVERIFY(!records.empty());
        QCOMPARE(records.back().function, std::uint16_t(0));
        // Every point of every line lies inside the picture.
        int lines = 0;
        for (const Record& r : records) {
            if (r.function != 0x0325) continue;
            ++lines;
            const int count = I16(wmf, r.params);
            for (int k = 0; k < count; ++k) {
                const int x = I16(wmf, r.params + 2 + 4 * k), y = I16(wmf, r.params + 4 + 4 * k);
                QVERIFY(x >= -1 && x <= right + 1 && y >= -1 && y <= bottom + 1);
            }
        }
        QVERIFY(lines > 0);
        QVERIFY(wmf.contains("Arial"));  // the face readers know for Liberation Sans
    }

    // A line of more points than a record holds goes on in the next record from the same point.
    void longPolylinesSplit() {
        WmfWriter wmf(QSize(25400, 25400));
        QPolygonF line;
        const int n = 70000;
        for (int i = 0; i < n; ++i) line << QPointF(i % 2 ? 100 : 200, 1 + i * 14000.0 / n);  // no repeats
        {
            QPainter painter(&wmf);
            painter.setPen(QPen(Qt::black, 2));
            painter.drawPolyline(line);
        }
        const QByteArray bytes = wmf.Bytes();
        std::vector<int> counts;
        std::vector<std::pair<int, int>> firsts, lasts;
        for (const Record& r : Records(bytes)) {
            if (r.function != 0x0325) continue;
            const int count = I16(bytes, r.params);
            counts.push_back(count);
            firsts.push_back({I16(bytes, r.params + 2), I16(bytes, r.params + 4)});
            lasts.push_back({I16(bytes, r.params + 2 + 4 * (count - 1)), I16(bytes, r.params + 4 + 4 * (count - 1))});
        }
        QCOMPARE(counts, (std::vector<int>{32767, 32767, n - 2 * 32767 + 2}));
        QCOMPARE(firsts[1], lasts[0]);
        QCOMPARE(firsts[2], lasts[1]);
    }

    void pictureFailures() {
        ChartEngine chart;
        SineChart(chart, 10);
        QCOMPARE(chart.WritePicture({16000, 10000}, dir_.filePath("missing/folder/x.wmf").toStdString()), 0);
        QCOMPARE(chart.WritePicture({0, 10000}, dir_.filePath("zero.wmf").toStdString()), 0);
        QVERIFY(!QFile::exists(dir_.filePath("zero.wmf")));
        QCOMPARE(chart.WritePicture({2'000'000'000, 100}, dir_.filePath("huge.wmf").toStdString()), 0);
        QCOMPARE(WmfWriter::UnitsPerInchFor(QSize(2540, 2540)), 1440);
    }

    // An independent reader converts the file; the curve comes out as a line in its colour.
    void independentReader() {
        const QString tool = QStringLiteral(KELM_WMF2SVG);
        QVERIFY2(QFile::exists(tool), "wmf2svg is missing: install the Debian package libwmf-bin");
        ChartEngine chart;
        SineChart(chart, 100000);
        const QString wmf = dir_.filePath("chart.wmf"), svg = dir_.filePath("chart.svg");
        QCOMPARE(chart.WritePicture({16000, 10000}, wmf.toStdString()), 1);
        QProcess process;
        process.start(tool, {QStringLiteral("-o"), svg, wmf});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(!errors.contains("font"), "wmf2svg found no fonts: install the Debian package fonts-urw-base35");
        QVERIFY2(process.exitCode() == 0, errors.constData());
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains("<svg"));
        // Long lines of the curve in red (the reader names colours); the title as text.
        static const QRegularExpression curve(QStringLiteral("<polyline points=\"([^\"]*)\"\\s*style=\"[^\"]*stroke:red"));
        int longest = 0;
        for (auto it = curve.globalMatch(text); it.hasNext();) longest = std::max<int>(longest, int(it.next().captured(1).count(',')));
        QVERIFY2(longest > 500, qPrintable(QString::number(longest)));
        QVERIFY(text.contains(">Picture</text>"));
    }

    // Print to PDF: one page with the chart on it; the prepared picture plays on a print painter.
    void printToPdf() {
        ChartEngine chart;
        SineChart(chart, 5000);
        const QString path = dir_.filePath("chart.pdf");
        {
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageOrientation(QPageLayout::Landscape);
            pdf.setResolution(600);
            QVERIFY(chart.PrintPage(pdf));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(int(QString::fromLatin1(bytes).count(page)), 1);
        QVERIFY(bytes.size() > 3000);

        // The view's way: the painter's window spans the prepared size.
        const QString played = dir_.filePath("played.pdf");
        {
            QPdfWriter pdf(played);
            QPainter painter(&pdf);
            painter.setWindow(0, 0, 1000, 700);
            QVERIFY(chart.PreparePrint(1000, 700));
            QtChartPrintSurface surface(painter);
            QVERIFY(chart.PlayPrint(surface));
            ChartPrintSurface other;
            QVERIFY(!chart.PlayPrint(other));
            QVERIFY(chart.PreparePrint(0, 0));
            QVERIFY(!chart.PlayPrint(surface));  // released
        }
        QVERIFY(QFileInfo(played).size() > 3000);

        // The picture scales with the page: a print at 600 dpi lays out like the screen at 96.
        const ChartLayout screen = chart.Layout(QRectF(0, 0, 1100, 780), 96);
        const ChartLayout print = chart.Layout(QRectF(0, 0, 1100 * 6.25, 780 * 6.25), 600);
        QVERIFY(std::abs(print.bands[0].plot.left() / 6.25 - screen.bands[0].plot.left()) < 2);
        QVERIFY(std::abs(print.bands[0].plot.top() / 6.25 - screen.bands[0].plot.top()) < 2);
    }

    // The clipboard gets the picture as PNG (its size at 150 dpi) and as SVG.
    void clipboard() {
        ChartEngine chart;
        SineChart(chart, 1000);
        chart.CopyPicture({16000, 10000});
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QVERIFY(mime->hasFormat("image/png"));
        QImage png;
        QVERIFY(png.loadFromData(mime->data("image/png"), "PNG"));
        QCOMPARE(png.size(), QSize(945, 591));
        const QByteArray svg = mime->data("image/svg+xml");
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains("<polyline") || svg.contains("<path"));
    }
};

QTEST_MAIN(TestChartOutput)
#include "tst_chartoutput.moc"
