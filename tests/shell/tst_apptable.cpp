// KELM started as a desktop program makes a table of the sample recording through Table Select
// and its dialog: the table window shows a row per channel, copies and prints; removing a shown
// channel from the stack closes the table window before the channel is deleted.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPrinter>

#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "res/StringIds.h"
#include "shell/GridView.h"
#include "shell/MainWindow.h"
#include "shell/MdiWindowHost.h"
#include "shell/QtAppHost.h"
#include "shell/TableWindow.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "table/CTableSimpleDoc.h"
#include "tests/shell/AppTestHelpers.h"

using namespace app_qt;

namespace {

app_qt::TestHome* g_home = nullptr;

}  // namespace

class TestAppTable : public QObject {
    Q_OBJECT

    // KELM on the sample with every channel loaded and the waveform summary of all of them.
    TableWindow* StartWithATable(KelmRuntime& kelm) {
        const QString cfg = g_home->CopySample(QStringLiteral("fault1"));
        LoadEveryChannel();
        if (!kelm.Start({Std(cfg)})) return nullptr;
        CMainFrame& frame = *kelm.App().MainFrame();
        kelm.Host().Window()->resize(1000, 700);
        if (!QTest::qWaitFor([&] { return frame.GetStack()->Count() == 8u; })) return nullptr;
        bool shown = false;
        WhenDialog(QStringLiteral("Table Quantity Select"), [&shown](QWidget* d) {
            if (QAbstractButton* all = ControlButton(d, 1006)) all->click();
            shown = true;
            if (QAbstractButton* ok = ControlButton(d, 1)) ok->click();
        });
        kelm.Host().Window()->RunCommand(ID_TABLE_SELECT);
        if (!shown || frame.OpenDocuments().size() != 1) return nullptr;
        MdiWindowHost* windows = kelm.Host().Windows();
        return qobject_cast<TableWindow*>(windows->View(windows->ActiveWindow()));
    }

private slots:
    void init() { StackObject::ResetNameMemoryForTests(); }

    void tableSelectShowsCopiesPrintsAndCloses() {
        KelmRuntime kelm;
        TableWindow* table = StartWithATable(kelm);
        QVERIFY(table);
        CMainFrame& frame = *kelm.App().MainFrame();
        auto* doc = dynamic_cast<CTableSimpleDoc*>(frame.OpenDocuments().front());
        QVERIFY(doc);
        QCOMPARE(doc->GetTitle(), std::string("Waveform Summary"));
        QCOMPARE(doc->ItemCount(), 8u);
        GridTableModel* model = table->Grid()->Model();
        QCOMPARE(model->rowCount(), 9);  // the column names and a row per channel
        QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Min"));
        QVERIFY(!model->data(model->index(8, 0), Qt::DisplayRole).toString().isEmpty());
        QVERIFY(QTest::qWaitForWindowExposed(table));
        if (qEnvironmentVariableIsSet("KELM_SAVE_TABLE")) table->grab().save(qEnvironmentVariable("KELM_SAVE_TABLE"));

        // The table's commands while it is active.
        frame.SetTableActive(1);
        QVERIFY(frame.QueryCommand(ID_FILE_EXPORT).enabled);
        QVERIFY(frame.QueryCommand(ID_FILE_PRINT).enabled);
        table->Grid()->selectAll();
        QVERIFY(frame.QueryCommand(ID_EDIT_COPY).enabled);
        // Ctrl+C on the grid is Edit/Copy, not the item view's copy of its current cell.
        QGuiApplication::clipboard()->clear();
        kelm.Host().Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kelm.Host().Window()));
        table->Grid()->setFocus();
        QTest::keyClick(table->Grid(), Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("Name\tMin\tMax")), qPrintable(copied.left(40)));
        QCOMPARE(copied.count(QLatin1Char('\r')), 8);

        const QString pdf = g_home->Path(QStringLiteral("work/table.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QVERIFY(table->PrintTo(printer));
        }
        QVERIFY(QFileInfo(pdf).size() > 0);

        // A shown channel removed from the stack takes the table and its window with it first.
        StackObject* first = doc->Items()[0];
        QPointer<TableWindow> window(table);
        QCOMPARE(frame.GetStack()->RemoveItem(first), 1);
        QVERIFY(frame.OpenDocuments().empty());
        QVERIFY(window.isNull());
        QVERIFY(kelm.Host().Windows()->Windows().empty());
    }
};

int main(int argc, char** argv) {
    const int child = RunChildMode(argc, argv);
    if (child >= 0) return child;
    TestHome home;
    g_home = &home;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TestAppTable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_apptable.moc"
