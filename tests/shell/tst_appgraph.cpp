// KELM started as a desktop program makes a graph of the sample recording through New Graph and
// its selection dialog: the graph window shows both curves in their colours, prints to PDF and
// exports its picture as a metafile.
#include <QtTest>

#include <QClipboard>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPrinter>

#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "graph/CGraphDoc.h"
#include "res/StringIds.h"
#include "shell/GraphWindow.h"
#include "shell/MainWindow.h"
#include "shell/MdiWindowHost.h"
#include "shell/QtAppHost.h"
#include "shell/chart/ChartWidget.h"
#include "stack/Hist3DStackObject.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "tests/shell/AppTestHelpers.h"

using namespace app_qt;

namespace {

// Drives the whole application inside the test process and judges a graph by its rendered pixels
// and by the files it writes. One helper reaches a graph through the load and selection dialogs,
// the other puts a hand-built histogram on the stack and graphs it without a dialog; both return
// null when a step fails, so tests check the result first. A dialog answer must be registered
// before the call that brings the dialog up. The tests share g_home, which main sets before any of
// them runs.
app_qt::TestHome* g_home = nullptr;

// The selection dialog: the first two rows, then OK.
void PickTheFirstTwo(bool* shown) {
    // The handler writes through the caller's pointer, so that flag must still exist when the
    // dialog appears.
    WhenDialog(QStringLiteral("Plot Quantity Select"), [shown](QWidget* d) {
        QListWidget* list = nullptr;
        for (QListWidget* w : d->findChildren<QListWidget*>())
            if (w->property("controlId").toInt() == 1009) list = w;
        // With fewer than two rows the flag stays false, but OK is still clicked, so the dialog
        // does not stay open and the caller sees the failure.
        if (list && list->count() >= 2) {
            ClickRow(list, 0);
            // Ctrl adds this row to the selection; a plain click would replace the first one.
            ClickRow(list, 1, Qt::ControlModifier);
            *shown = true;
        }
        if (QAbstractButton* ok = ControlButton(d, 1)) ok->click();
    });
}

DataVector Floats(const std::vector<float>& values) {
    DataVector v(std::uint32_t(values.size()));
    std::copy(values.begin(), values.end(), v.Values());
    FinishDataVector(v, std::uint32_t(values.size()));
    return v;
}

// Sags by magnitude (10 to 80 %, eight bins) and duration (four bins from 0.6 cycles).
std::unique_ptr<Hist3DStackObject> Sags() {
    // The magnitude loop is the outer one, so the point for bins m and d has index 4 * m + d. For
    // m = 2 and d = 1 that is point 9, with x = 30, y = 3 * 2 = 6 and y2 = 0.1. The three vectors
    // grow together and end with 32 values each, the number of bars the histogram test expects.
    auto h = std::make_unique<Hist3DStackObject>();
    const std::vector<float> edges{0.01f, 0.1f, 0.5f, 3};
    std::vector<float> x, y, y2;
    for (int m = 0; m < 8; ++m)
        for (int d = 0; d < 4; ++d) {
            x.push_back(float(10 + 10 * m));
            y.push_back(float((m + 1) * (d + 1)));
            y2.push_back(edges[std::size_t(d)]);
        }
    h->pointCount = std::uint32_t(x.size());
    h->x = Floats(x);
    h->y = Floats(y);
    h->y2 = Floats(y2);
    h->SetIdentity("/data/site.pqd", "site", "Sags", "", "", "", KindTagOf(h->GetKind()));
    h->UpdateRanges();
    return h;
}

}  // namespace

class TestAppGraph : public QObject {
    Q_OBJECT

    // KELM on the sample with every channel loaded and a graph of two of them; its window.
    GraphWindow* StartWithAGraph(KelmRuntime& kelm) {
        const QString cfg = g_home->CopySample(QStringLiteral("fault1"));
        // Registered before Start, because the load dialog comes up from the event loop once the
        // file is open.
        LoadEveryChannel();
        if (!kelm.Start({Std(cfg)})) return nullptr;
        CMainFrame& frame = *kelm.App().MainFrame();
        MainWindow* window = kelm.Host().Window();
        window->resize(1000, 700);
        // Waiting runs the event loop, which lets the load dialog appear and be answered. New
        // Graph needs the eight loaded items to choose from.
        if (!QTest::qWaitFor([&] { return frame.GetStack()->Count() == 8u; })) return nullptr;
        bool shown = false;
        PickTheFirstTwo(&shown);
        window->RunCommand(ID_GRAPH_NEW_GRAPH);
        // The command returns only after its dialog has been answered, so the flag and the
        // document can be checked at once without waiting.
        if (!shown || frame.OpenDocuments().size() != 1) return nullptr;
        MdiWindowHost* windows = kelm.Host().Windows();
        return qobject_cast<GraphWindow*>(windows->View(windows->ActiveWindow()));
    }

private slots:
    // QtTest calls this before each test function, so names remembered from one test do not carry
    // over into the next.
    void init() { StackObject::ResetNameMemoryForTests(); }

    void newGraphShowsTheCurvesPrintsAndExports() {
        KelmRuntime kelm;
        GraphWindow* graph = StartWithAGraph(kelm);
        QVERIFY(graph);
        CMainFrame& frame = *kelm.App().MainFrame();
        auto* doc = dynamic_cast<CGraphDoc*>(frame.OpenDocuments().front());
        QVERIFY(doc);
        QCOMPARE(doc->ShownCount(), 2u);
        // The graph counts as one user of the item; closing the window at the end must bring this
        // back to 0.
        QCOMPARE(doc->Item(0)->GetDocumentCount(), 1u);
        QCOMPARE(graph->View()->GetDocument(), doc);
        QCOMPARE(kelm.Host().Window()->windowTitle(), QStringLiteral("KELM, Quarnel - ") + QString::fromStdString(doc->GetTitle()));

        // Both curves in their colours across most of the plot.
        QVERIFY(QTest::qWaitForWindowExposed(graph));
        ChartWidget* chart = graph->Engine().Widget();
        QVERIFY(chart);
        const QImage image = graph->grab().toImage();
        if (qEnvironmentVariableIsSet("KELM_SAVE_GRAPH")) image.save(qEnvironmentVariable("KELM_SAVE_GRAPH"));
        const ChartLayout& layout = chart->CurrentLayout();
        QVERIFY(!layout.empty);
        const QRectF plot = layout.bands[0].plot;
        QVERIFY(plot.width() > 200 && plot.height() > 100);
        // The default colours: the first item solid black, the second dashed green. Rows dark
        // across most of the plot are grid lines, not the curve.
        const qreal ratio = image.devicePixelRatio();
        // The margins keep the plot's own border out of the scan, and only the left 80 % is read.
        // A plot starting at x = 50 and 500 wide gives left = 53, right = 450 and 397 columns.
        const int left = int(plot.left()) + 3, top = int(plot.top()) + 1;
        const int right = int(plot.left() + plot.width() * 0.8), bottom = int(plot.bottom()) - 1;
        // The layout is in logical units and the image in device pixels: at a ratio of 2, point
        // (100, 50) reads pixel (200, 100).
        auto pixel = [&](int x, int y) { return image.pixel(int(x * ratio), int(y * ratio)); };
        auto isBlack = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
        // Green must lead both other channels by more than 60, so black and grey pixels never
        // count, however dark or light.
        auto isGreen = [](QRgb p) { return qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60; };
        const int columns = right - left;
        // Indexed directly by image row, hence bottom + 1 entries; the rows above top stay unused.
        std::vector<bool> gridRow(std::size_t(bottom + 1), false);
        for (int y = top; y < bottom; ++y) {
            int dark = 0;
            for (int x = left; x < right; ++x) dark += isBlack(pixel(x, y));
            // With 397 columns the limit is 132, so a row with 133 dark pixels is taken for a grid
            // line. A black curve lying flat over that much of one row would be left out too.
            gridRow[std::size_t(y)] = dark > columns / 3;
        }
        int blackColumns = 0, greenColumns = 0;
        for (int x = left; x < right; ++x) {
            // A column counts once for each colour however many pixels match, so the totals
            // measure how far a curve reaches across the plot, not how thick it is.
            bool black = false, green = false;
            for (int y = top; y < bottom; ++y) {
                const QRgb p = pixel(x, y);
                black = black || (!gridRow[std::size_t(y)] && isBlack(p));
                green = green || isGreen(p);
            }
            blackColumns += black;
            greenColumns += green;
        }
        // Of 397 columns at least 318 must show black, but only 239 green, since the gaps in a
        // dashed line leave columns empty.
        QVERIFY2(blackColumns > columns * 8 / 10, qPrintable(QString("black in %1 of %2").arg(blackColumns).arg(columns)));
        QVERIFY2(greenColumns > columns * 6 / 10, qPrintable(QString("green in %1 of %2").arg(greenColumns).arg(columns)));

        // The menu's graph commands are on for the active graph.
        frame.SetGraphActive(1);
        QVERIFY(frame.QueryCommand(ID_GRAPH_AUTOSCALE).enabled);
        QVERIFY(frame.QueryCommand(ID_FILE_PRINT).enabled);
        QVERIFY(frame.QueryCommand(ID_EDIT_COPY).enabled);

        // Printed to PDF.
        const QString pdf = g_home->Path(QStringLiteral("work/graph.pdf"));
        {
            // The inner scope destroys the printer before the file is examined, so the PDF is
            // complete by then.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QVERIFY(graph->PrintTo(printer));
        }
        QVERIFY(QFileInfo(pdf).size() > 0);

        // The picture as a metafile through the view, and by File Export's type.
        const QString wmf = g_home->Path(QStringLiteral("work/graph.wmf"));
        QCOMPARE(graph->View()->ExportPicture(Std(wmf)), 1);
        QVERIFY(QFileInfo(wmf).size() > 0);
        const QString exported = g_home->Path(QStringLiteral("work/exported.wmf"));
        QCOMPARE(doc->Export(Std(exported), EXPORT_METAFILE), 1);
        QVERIFY(QFileInfo(exported).size() > 0);

        // Closing the window lets the items go.
        StackObject* first = doc->Item(0);
        // The document is gone after this call, which is why the item's pointer was fetched
        // beforehand. The item itself stays on the stack and can still be asked for its count.
        frame.OnWindowCloseAll();
        QVERIFY(frame.OpenDocuments().empty());
        QCOMPARE(first->GetDocumentCount(), 0u);
    }

    // KELM without a file and a three-dimensional histogram on the stack: its graph draws every
    // bar, prints to PDF, exports its picture and copies it.
    GraphWindow* StartWithAHistogram(KelmRuntime& kelm) {
        // Although declared among the private slots, this is not run as a test: QtTest calls only
        // slots that take no parameters and return void. Starting without arguments opens no file,
        // so no load dialog needs an answer.
        if (!kelm.Start({})) return nullptr;
        CMainFrame& frame = *kelm.App().MainFrame();
        kelm.Host().Window()->resize(1000, 700);
        StackObject* sags = nullptr;
        // The stack takes over the histogram and hands back the stored item through the last
        // argument; QuickGraph needs that pointer.
        frame.GetStack()->AddItem(Sags(), true, &sags);
        if (!sags) return nullptr;
        frame.QuickGraph({sags}, 0, false);
        if (frame.OpenDocuments().size() != 1) return nullptr;
        MdiWindowHost* windows = kelm.Host().Windows();
        return qobject_cast<GraphWindow*>(windows->View(windows->ActiveWindow()));
    }

    void threeDimensionalHistogram() {
        KelmRuntime kelm;
        GraphWindow* graph = StartWithAHistogram(kelm);
        QVERIFY(graph);
        QVERIFY(QTest::qWaitForWindowExposed(graph));
        ChartWidget* chart = graph->Engine().Widget();
        QVERIFY(chart);
        // repaint() draws at once instead of queueing an update, so the layout read next belongs
        // to the window's present size.
        chart->repaint();
        const ChartLayout& layout = chart->CurrentLayout();
        QVERIFY(layout.threeD);
        // Eight magnitudes times four durations; a bar dropped for its small height would show
        // here.
        QCOMPARE(int(layout.scene.bars.size()), 32);
        QVERIFY(layout.scene.plot.width() > 200);
        if (qEnvironmentVariableIsSet("KELM_SAVE_GRAPH")) graph->grab().save(qEnvironmentVariable("KELM_SAVE_GRAPH"));

        const QString pdf = g_home->Path(QStringLiteral("work/histogram.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QVERIFY(graph->PrintTo(printer));
        }
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
        QVERIFY(file.size() > 3000);
        const QString wmf = g_home->Path(QStringLiteral("work/histogram.wmf"));
        QCOMPARE(graph->View()->ExportPicture(Std(wmf)), 1);
        QVERIFY(QFileInfo(wmf).size() > 1000);
        // Emptied first, so an image found afterwards can only come from this copy.
        QGuiApplication::clipboard()->clear();
        graph->View()->OnEditCopy();
        QImage copied = QGuiApplication::clipboard()->image();
        QVERIFY(!copied.isNull());
        kelm.App().MainFrame()->OnWindowCloseAll();
    }

    // By hand under a display: KELM_SCREENSHOT=/tmp/kelm-graph.png xvfb-run ./tst_appgraph screenshot
    void screenshot() {
        const QByteArray target = qgetenv("KELM_SCREENSHOT");
        if (target.isEmpty()) QSKIP("set KELM_SCREENSHOT to a PNG path to take one");
        KelmRuntime kelm;
        GraphWindow* graph = StartWithAGraph(kelm);
        QVERIFY(graph);
        MainWindow* window = kelm.Host().Window();
        window->move(20, 20);
        kelm.Host().Windows()->SubWindow(kelm.Host().Windows()->ActiveWindow())->resize(760, 480);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCoreApplication::sendPostedEvents();  // the resize's layout
        QVERIFY(window->grab().save(QString::fromLocal8Bit(target)));
    }
    void screenshot3D() {
        const QByteArray target = qgetenv("KELM_SCREENSHOT");
        if (target.isEmpty()) QSKIP("set KELM_SCREENSHOT to a PNG path to take one");
        KelmRuntime kelm;
        QVERIFY(StartWithAHistogram(kelm));
        MainWindow* window = kelm.Host().Window();
        window->move(20, 20);
        kelm.Host().Windows()->SubWindow(kelm.Host().Windows()->ActiveWindow())->resize(760, 480);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCoreApplication::sendPostedEvents();
        // Both screenshot tests read the same variable, so the suffix keeps this picture from
        // overwriting the other: /tmp/kelm-graph.png becomes /tmp/kelm-graph-3d.png. A path
        // without .png is left unchanged.
        QVERIFY(window->grab().save(QString::fromLocal8Bit(target).replace(QStringLiteral(".png"), QStringLiteral("-3d.png"))));
    }
};

int main(int argc, char** argv) {
    // The same executable also serves as a helper process. A result of 0 or more is that process's
    // exit code; a negative one means this is the test run itself.
    const int child = RunChildMode(argc, argv);
    if (child >= 0) return child;
    // Declared before the application and the test, so it is destroyed after both.
    TestHome home;
    g_home = &home;
    QApplication app(argc, argv);
    // On Unix the QApplication constructor adopts the locale of the environment, so this must
    // follow it; otherwise a decimal comma could get into C number parsing and formatting.
    std::setlocale(LC_NUMERIC, "C");
    TestAppGraph test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appgraph.moc"
