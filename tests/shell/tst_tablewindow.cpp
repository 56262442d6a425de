// The table window: a point table of many rows in an MDI window, served by the grid's model on
// demand; the grid follows the window's size and focus makes the table active; print to PDF; and
// the table selection dialog on its real widgets.
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QFile>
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
#include "table/CTableSelectDialog.h"
#include "table/CTableSimpleDoc.h"
#include "table/CTableView.h"
#include "table/TableTypes.h"

#include "ModalDialogDriver.h"

namespace {

// Keeps every flag it is given in order, so a test can check the whole sequence of focus changes
// and would notice a repeated call.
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
        // The steps are in seconds: sample 10 lies at 0.001 s.
        x[i] = float(i) * 1e-4f;
        // A float holds whole numbers exactly up to 2^24 = 16777216, so even index 299999 is
        // stored without rounding and can be compared as text.
        y[i] = float(i);
    }
    wave->SetIdentity("/data/fault1.cfg", "fault1", name, "", "", "", "WAVE");
    // Comes after the samples are written, since the ranges are worked out from them.
    wave->UpdateRanges();
    return wave;
}

// Counts the page objects in the file's raw bytes. The lookahead leaves out "/Type /Pages", the
// node of the page tree, which would add one. Latin-1 turns each byte into one character, so
// binary streams do no harm. It relies on the page dictionaries standing uncompressed in the file.
// The result is -1 when the file can't be opened or is no PDF.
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
    // The frame, the message services and the dialog host are installed as global pointers, so
    // they live in the test object and outlast each test function.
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
        // Names and atoms are kept in process-wide tables, which are emptied here once the tests
        // are done.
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
        // The test keeps ownership of the view; the window gets a plain pointer. The view in turn
        // points at the document, so the document is declared first.
        auto view = std::make_unique<CTableView>(&doc);
        MdiWindowHost host(&area);
        // Has to precede CreateDocumentWindow, which asks for a window by the class name
        // "KelmTable".
        RegisterTableWindows(host);
        const int id = host.CreateDocumentWindow({"KelmTable", "Time Domain Data Points", view.get()});
        auto* window = qobject_cast<TableWindow*>(host.View(id));
        QVERIFY(window);
        // Creating the window has also made it the view's host. The casts are there because
        // QCOMPARE wants the same type on both sides.
        QCOMPARE(view->Host(), static_cast<TableViewHost*>(window));

        std::vector<StackObject*> items{wave.get()};
        doc.SetTableItems(TABLE_TIME_POINTS, items);
        GridTableModel* model = window->Grid()->Model();
        // The 300000 points and one row of headings. Row 0 holds the headings, so point i is in
        // row i + 1 and the last one, with Y 299999, is in row 300000.
        QCOMPARE(model->rowCount(), 300001);
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Time"));
        QCOMPARE(model->data(model->index(300000, 0), Qt::DisplayRole).toString(), QStringLiteral("Va"));
        QCOMPARE(model->data(model->index(300000, 2), Qt::DisplayRole).toString(), QStringLiteral("299999"));
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("C"));
        // Sections count from 0 but the labels from 1, so section 300000 reads 300001, just as
        // column 2 reads C.
        QCOMPARE(model->headerData(300000, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("300001"));
        if (qEnvironmentVariableIsSet("KELM_SAVE_TABLE")) window->grab().save(qEnvironmentVariable("KELM_SAVE_TABLE"));
        window->Grid()->scrollToBottom();
        QCOMPARE(window->Grid()->geometry(), window->rect());
        // Resizes the MDI frame, not the table window, whose own size also depends on the title
        // bar and borders. The grid is therefore compared with the window's rect and not with 500
        // by 300.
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
        // Qt delivers focus events only within the active window; before that, setFocus would
        // merely be remembered and no flag would arrive.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        std::vector<StackObject*> items{wave.get()};
        doc.SetTableItems(TABLE_CURVE_MIN_MAX, items);
        // Focus is taken away first, so that the setFocus below is a real change, and the flags
        // recorded so far are dropped. What remains is one 1 for gaining focus and one 0 for
        // losing it.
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
        // The 300 points and the heading row at about 60 lines a page make 301 / 60, so 6 pages.
        // The range leaves room for fonts and margins that differ between machines.
        QVERIFY2(pages >= 3 && pages <= 8, qPrintable(QString::number(pages)));

        // An empty table still prints its one page.
        doc.SetTableItems(TABLE_TIME_POINTS, {});
        // The printer still has the same output file, so this run replaces the first PDF and the
        // count below sees only the new page.
        QVERIFY(window.PrintTo(printer));
        QCOMPARE(PdfPages(pdf), 1);
    }

    // The preselected type of a waveform, then another type from the keyboard, every item and OK.
    void selectionDialogOnItsWidgets() {
        Stack stack;
        for (const char* name : {"Va", "Vb"}) stack.AddItem(Ramp(name, 4), true);
        // An XY item is no waveform: the waveform summary does not list it but the table of points
        // does, so the list grows from 2 to 3 when the type changes.
        auto xy = std::make_unique<PlotableStackObject>();
        xy->kind = KIND_XY;
        xy->SetIdentity("/data/fault1.cfg", "fault1", "Z", "", "", "", "XY");
        StackObject* z = nullptr;
        // The stack takes ownership; z keeps the item's address so the test can look for it among
        // the dialog's items.
        stack.AddItem(std::move(xy), false, &z);
        frame_.stack = &stack;
        CTableSelectDialog dialog(&frame_);
        QString opened;
        int listed = -1, listedAfter = -1;
        // Set up before DoModal, which blocks until the click on OK.
        WhenShown([&](QWidget* window) {
            auto* combo = Control<QComboBox>(window, CTableSelectDialog::IDC_TABLE_TYPES);
            auto* list = Control<QListWidget>(window, CTableSelectDialog::IDC_STACK_LIST);
            QVERIFY(combo && list);
            opened = combo->currentText();
            listed = list->count();
            // The Down key moves the combo box to its next type, and the list is filled again at
            // once, before the next line counts it.
            QTest::keyClick(combo, Qt::Key_Down);
            listedAfter = list->count();
            QTest::mouseClick(Control<QPushButton>(window, CTableSelectDialog::IDC_ALL), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        // The frame outlives this test but the stack does not, so the pointer is cleared while it
        // is still valid.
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
