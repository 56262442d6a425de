// The table window: a point table of many rows in an MDI window, served by the grid's model on
// demand; the grid follows the window's size and focus makes the table active; print to PDF; and
// the table selection dialog on its real widgets.
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "shell/GridView.h"
#include "shell/MdiWindowHost.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "shell/TableWindow.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/TestFrameServices.h"
#include "stack/SpectrumStackObject.h"
#include "table/CTable519Doc.h"
#include "table/CTable519View.h"
#include "table/CTableHarmonicDoc.h"
#include "table/CTableHarmonicView.h"
#include "table/CTableSelectDialog.h"
#include "table/CTableSimpleDoc.h"
#include "table/CTableView.h"
#include "table/TableTypes.h"

#include "ModalDialogDriver.h"

namespace {

struct ActiveFrame : TestFrameServices {
    std::vector<std::uint32_t> active;
    void SetTableActive(std::uint32_t flag) override { active.push_back(flag); }
};

// A waveform of n samples 0.1 ms apart, Y the sample's index.
std::unique_ptr<WaveStackObject> Ramp(const char* name, std::uint32_t n) {
    auto wave = std::make_unique<WaveStackObject>(n, UNIT_VOLTS);
    float* x = wave->x.Mutable().Values();
    float* y = wave->y.Mutable().Values();
    for (std::uint32_t i = 0; i < n; ++i) {
        x[i] = float(i) * 1e-4f;
        y[i] = float(i);
    }
    wave->SetIdentity("/data/fault1.cfg", "fault1", name, "", "", "", "WAVE");
    wave->UpdateRanges();
    return wave;
}

// A 60 Hz current spectrum: 100 A fundamental, 5 A at H3 and 1 A at H5, its summary made.
std::unique_ptr<SpectrumStackObject> Currents(const char* name) {
    auto make = [](std::initializer_list<float> v) {
        DataVector d(std::uint32_t(v.size()));
        std::copy(v.begin(), v.end(), d.Values());
        FinishDataVector(d, std::uint32_t(v.size()));
        return d;
    };
    auto s = std::make_unique<SpectrumStackObject>(3, UNIT_AMPS, make({60, 180, 300}), make({100, 5, 1}), DataVector(3));
    s->SetIdentity("/data/fault1.cfg", "fault1", name, "", "", "", "SPEC");
    s->UpdateRanges();
    s->BuildSummaryData();
    return s;
}

int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF-")) return -1;
    return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

}  // namespace

class TestTableWindow : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    ActiveFrame frame_;
    QtUi ui_;
    QtDialogHost dialogs_;

private slots:
    void initTestCase() {
        SetUi(&ui_);
        SetDialogHost(&dialogs_);
        SetFrameServices(&frame_);
    }
    void cleanupTestCase() {
        SetFrameServices(nullptr);
        StackObject::ResetNameMemoryForTests();
        AtomTable::ResetForTests();
    }

    // Every point of a waveform: the model answers for the last row at once, the headers hold the
    // letters and row numbers, and the grid fills the window as it changes size.
    void pointTableInAnMdiWindow() {
        auto wave = Ramp("Va", 300000);
        QMdiArea area;
        area.resize(900, 600);
        area.show();
        CTableSimpleDoc doc;
        auto view = std::make_unique<CTableView>(&doc);
        MdiWindowHost host(&area);
        RegisterTableWindows(host);
        const int id = host.CreateDocumentWindow({"KelmTable", "Time Domain Data Points", view.get()});
        auto* window = qobject_cast<TableWindow*>(host.View(id));
        QVERIFY(window);
        QCOMPARE(view->Host(), static_cast<TableViewHost*>(window));

        std::vector<StackObject*> items{wave.get()};
        doc.SetTableItems(TABLE_TIME_POINTS, items);
        GridTableModel* model = window->Grid()->Model();
        QCOMPARE(model->rowCount(), 300001);
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Time"));
        QCOMPARE(model->data(model->index(300000, 0), Qt::DisplayRole).toString(), QStringLiteral("Va"));
        QCOMPARE(model->data(model->index(300000, 2), Qt::DisplayRole).toString(), QStringLiteral("299999"));
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("C"));
        QCOMPARE(model->headerData(300000, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("300001"));
        if (qEnvironmentVariableIsSet("KELM_SAVE_TABLE")) window->grab().save(qEnvironmentVariable("KELM_SAVE_TABLE"));
        window->Grid()->scrollToBottom();
        QCOMPARE(window->Grid()->geometry(), window->rect());
        host.SubWindow(id)->resize(500, 300);
        QCOMPARE(window->Grid()->geometry(), window->rect());

        // Closing lets go of the view first.
        host.CloseWindow(id);
        QCOMPARE(view->Host(), static_cast<TableViewHost*>(nullptr));
        view.reset();
    }

    void focusMakesTheTableActive() {
        auto wave = Ramp("Va", 10);
        CTableSimpleDoc doc;
        CTableView view(&doc);
        TableWindow window(view);
        QLineEdit elsewhere;
        window.resize(600, 400);
        window.show();
        elsewhere.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        std::vector<StackObject*> items{wave.get()};
        doc.SetTableItems(TABLE_CURVE_MIN_MAX, items);
        window.Grid()->clearFocus();
        frame_.active.clear();
        window.Grid()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(frame_.active, std::vector<std::uint32_t>{1});
        window.Grid()->clearFocus();
        QCOMPARE(frame_.active, (std::vector<std::uint32_t>{1, 0}));
    }

    // Every page to a PDF: 300 rows take several pages at 10 points.
    void printsToPdf() {
        auto wave = Ramp("Va", 300);
        CTableSimpleDoc doc;
        doc.SetTitle("Time Domain Data Points");
        CTableView view(&doc);
        TableWindow window(view);
        std::vector<StackObject*> items{wave.get()};
        doc.SetTableItems(TABLE_TIME_POINTS, items);
        const QString pdf = home_.filePath(QStringLiteral("table.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(window.PrintTo(printer));
        // About 60 lines of 10 points to a page.
        const int pages = PdfPages(pdf);
        QVERIFY2(pages >= 3 && pages <= 8, qPrintable(QString::number(pages)));

        // An empty table still prints its one page.
        doc.SetTableItems(TABLE_TIME_POINTS, {});
        QVERIFY(window.PrintTo(printer));
        QCOMPARE(PdfPages(pdf), 1);
    }

    // The IEEE 519 table: its fields above the grid, exceeded values in red; Calculate refuses a
    // voltage of 0 with a message and keeps the table, and takes new parameters (Enter works too).
    void ieee519Window() {
        frame_.iniPath = home_.filePath(QStringLiteral("KELM.INI")).toStdString();
        auto ia = Currents("Ia");
        CTable519Doc doc;
        doc.SetParameters(480, 10, 100, 1500);
        CTable519View view(&doc);
        TableWindow window(view);
        window.resize(900, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::vector<StackObject*> items{ia.get()};
        QCOMPARE(doc.SetTableItems(TABLE_IEEE519_LIMITS, items), 1);
        QWidget* form = window.Form();
        QVERIFY(form);
        auto* volts = Control<QLineEdit>(form, CTable519View::IDC_VOLTS);
        QVERIFY(volts);
        QCOMPARE(volts->text(), QStringLiteral("480"));
        QVERIFY(window.Grid()->geometry().top() >= form->geometry().bottom());
        QCOMPARE(window.Grid()->geometry().bottom(), window.rect().bottom());

        GridTableModel* model = window.Grid()->Model();
        QCOMPARE(model->rowCount(), 2 * 1 + 13 - 1);
        QCOMPARE(model->columnCount(), 16 - 1);
        auto cell = [&](int row, int col) { return model->index(row - 1, col - 1); };
        auto red = [&](int row, int col) { return model->data(cell(row, col), Qt::ForegroundRole).value<QColor>() == QColor(192, 0, 0); };
        QCOMPARE(model->data(cell(1, 1), Qt::DisplayRole).toString(), QStringLiteral("PCC Bus Voltage"));
        QCOMPARE(model->data(cell(7, 2), Qt::DisplayRole).toString(), QStringLiteral("h<11"));
        // Isc/IL is 100: row 2 of Table 10.3, h < 11 limited to 10 %; H3 at 4.17 % is within it.
        QCOMPARE(model->data(cell(3, 6), Qt::DisplayRole).toString(), QStringLiteral("100"));
        QCOMPARE(model->data(cell(9, 2), Qt::DisplayRole).toString(), QStringLiteral("OK"));
        QVERIFY(!red(9, 2));

        // A 13800 V bus of 1000 kVA at 10 MVA: IL 41.8 A, Isc/IL 10 (h < 11 limited to 4 %), H3 at
        // 12 %, H5 at 2.4 %, TDD 12.2 % against 5 %.
        Retype(form, CTable519View::IDC_VOLTS, QStringLiteral("13800"));
        Retype(form, CTable519View::IDC_KVA, QStringLiteral("1000"));
        QTest::mouseClick(Control<QPushButton>(form, CTable519View::IDC_CALCULATE), Qt::LeftButton);
        QCOMPARE(doc.Volts(), 13800.0);
        QCOMPARE(doc.Kva(), 1000.0);
        QCOMPARE(model->data(cell(9, 2), Qt::DisplayRole).toString(), QStringLiteral("3"));
        QVERIFY(red(9, 2));
        QVERIFY(red(9, 8));                        // Summary
        QVERIFY(red(14, 4));                       // H3 of the detail table
        QVERIFY(!red(14, 5));                      // H5
        QVERIFY(!red(13, 4));                      // the limits row
        if (qEnvironmentVariableIsSet("KELM_SAVE_TABLE")) window.grab().save(qEnvironmentVariable("KELM_SAVE_TABLE"));

        // No bus of 0 V, none of infinite kVA: refused with a message, the fields show the
        // parameters kept.
        for (const auto& [id, text] : {std::pair{CTable519View::IDC_VOLTS, "0"}, std::pair{CTable519View::IDC_KVA, "1e999"}}) {
            QString told;
            WhenShown([&](QWidget* box) {
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) told = label->text();
                box->close();
            });
            Retype(form, id, QString::fromLatin1(text));
            QTest::mouseClick(Control<QPushButton>(form, CTable519View::IDC_CALCULATE), Qt::LeftButton);
            QVERIFY2(told.contains(QStringLiteral("above 0")), qPrintable(told));
            QCOMPARE(doc.Volts(), 13800.0);
            QCOMPARE(doc.Kva(), 1000.0);
            QCOMPARE(volts->text(), QStringLiteral("13800"));
        }

        // Enter in a field is Calculate.
        Retype(form, CTable519View::IDC_MVA, QStringLiteral("20"));
        QTest::keyClick(Control<QLineEdit>(form, CTable519View::IDC_MVA), Qt::Key_Return);
        QCOMPARE(doc.Mva(), 20.0);
        frame_.iniPath.clear();
    }

    // The harmonic table's check box shows the harmonics in percent of the fundamental.
    void harmonicWindow() {
        auto ia = Currents("Ia");
        CTableHarmonicDoc doc(0, 7);
        CTableHarmonicView view(&doc);
        TableWindow window(view);
        window.resize(900, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::vector<StackObject*> items{ia.get()};
        doc.SetTableItems(TABLE_HARMONIC_SUMMARY, items);
        QWidget* form = window.Form();
        QVERIFY(form);
        GridTableModel* model = window.Grid()->Model();
        QCOMPARE(model->columnCount(), 1 + 10 + 3);
        QCOMPARE(model->data(model->index(0, 11), Qt::DisplayRole).toString(), QStringLiteral("H3"));
        QCOMPARE(model->data(model->index(1, 11), Qt::DisplayRole).toString(), QStringLiteral("5"));
        Click(form, CTableHarmonicView::IDC_PERCENT);
        QCOMPARE(doc.PercentOfFundamental(), 1u);
        QCOMPARE(model->data(model->index(0, 11), Qt::DisplayRole).toString(), QStringLiteral("%H3"));
        QCOMPARE(model->data(model->index(1, 12), Qt::DisplayRole).toString(), QStringLiteral("1"));
        QVERIFY(window.Grid()->geometry().top() >= form->geometry().bottom());
    }

    // The preselected type of a waveform, then another type from the keyboard, every item and OK.
    void selectionDialogOnItsWidgets() {
        Stack stack;
        for (const char* name : {"Va", "Vb"}) stack.AddItem(Ramp(name, 4), true);
        auto xy = std::make_unique<PlotableStackObject>();
        xy->kind = KIND_XY;
        xy->SetIdentity("/data/fault1.cfg", "fault1", "Z", "", "", "", "XY");
        StackObject* z = nullptr;
        stack.AddItem(std::move(xy), false, &z);
        frame_.stack = &stack;
        CTableSelectDialog dialog(&frame_);
        QString opened;
        int listed = -1, listedAfter = -1;
        WhenShown([&](QWidget* window) {
            auto* combo = Control<QComboBox>(window, CTableSelectDialog::IDC_TABLE_TYPES);
            auto* list = Control<QListWidget>(window, CTableSelectDialog::IDC_STACK_LIST);
            QVERIFY(combo && list);
            opened = combo->currentText();
            listed = list->count();
            QTest::keyClick(combo, Qt::Key_Down);
            listedAfter = list->count();
            QTest::mouseClick(Control<QPushButton>(window, CTableSelectDialog::IDC_ALL), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        frame_.stack = nullptr;
        QCOMPARE(opened, QStringLiteral("Waveform Summary"));
        QCOMPARE(listed, 2);
        QCOMPARE(listedAfter, 3);
        QCOMPARE(dialog.tableType, std::uint32_t(TABLE_TIME_POINTS));
        QCOMPARE(dialog.ItemCount(), 3u);
        QVERIFY(std::find(dialog.items.begin(), dialog.items.end(), z) != dialog.items.end());
    }
};

QTEST_MAIN(TestTableWindow)
#include "tst_tablewindow.moc"
