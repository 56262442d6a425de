// KELM started on a PQDIF file shows its load dialog on the real widgets: the tree of quantities
// checked with the space bar, the second of two observations picked with the mouse, OK; the items
// come onto the stack and the new-graph selection follows.
#include <QtTest>

#include <QListWidget>
#include <QTreeWidget>

#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/PQDIFRecordBuilders.h"
#include "tests/shell/AppTestHelpers.h"

using namespace app_qt;
using namespace pqdif_records;

namespace {

// Points at the TestHome that main owns. It is set before the tests run, and WriteFile needs it
// for its path.
app_qt::TestHome* g_home = nullptr;

// Two voltages of one observation and one of the next.
QString WriteFile() {
    const QString path = g_home->Path(QStringLiteral("work/feeder.pqd"));
    QFile file(path);
    // A path that cannot be written gives an empty string, as does a failed WriteRecords below;
    // the test checks for that before it starts the program.
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.close();
    auto wave = [](const char* name, std::uint32_t phase) {
        ChannelDefn c = Channel(ID_QT_WAVEFORM, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_VAL)}, name);
        c.phase = phase;
        return c;
    };
    // Three samples at 0, 1 and 2 ms with the values v, -v, v. The definition number is the
    // channel's place in the data source: 0 for Va, 1 for Vb.
    auto instance = [](std::uint32_t definition, double v) {
        return ChannelInstance(definition, {SeriesInstance({Real8s(tagSeriesValues, {0, 0.001, 0.002})}),
                                            SeriesInstance({Real8s(tagSeriesValues, {v, -v, v})})});
    };
    auto named = [](const char* name) { return pqdif_bytes::Text(tagObservationName, name); };
    // Both observations use the same two channel definitions and differ in name and values, so the
    // loaded items can be traced back to the observation that was picked.
    const bool written = WriteRecords(
        Std(path), {{tagContainer, Container()},
                    {tagRecDataSource, DataSource({wave("Va", ID_PHASE_AN), wave("Vb", ID_PHASE_BN)},
                                                  {pqdif_bytes::Text(tagNameDS, "Feeder")})},
                    {tagRecObservation, Observation({instance(0, 1), instance(1, 2)}, {named("first")})},
                    {tagRecObservation, Observation({instance(0, 3), instance(1, 4)}, {named("second")})}});
    return written ? path : QString();
}

int CheckedCount(QTreeWidgetItem* item) {
    // The comparison adds 1 for a fully checked item. A partly checked one adds 0, so the total
    // equals Count only when the whole subtree is checked.
    int n = item->checkState(0) == Qt::Checked;
    for (int i = 0; i < item->childCount(); ++i) n += CheckedCount(item->child(i));
    return n;
}

int Count(QTreeWidgetItem* item) {
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i) n += Count(item->child(i));
    return n;
}

}  // namespace

class TestPqdifLoad : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so names remembered from an earlier load do not
    // affect the next one.
    void init() { StackObject::ResetNameMemoryForTests(); }

    void theDialogLoadsTheChosenObservationAndOffersAGraph() {
        const QString path = WriteFile();
        QVERIFY(!path.isEmpty());
        bool loadShown = false, graphOffered = false;
        int checkedBeforeOk = 0, itemsInTree = 0;
        QString rootText;
        // Both dialog handlers are set up before the program starts, because the dialogs come up
        // while it runs and have to be answered from inside their own event loops.
        WhenDialog(QStringLiteral("Load PQDIF Data"), [&](QWidget* d) {
            loadShown = true;
            auto* tree = Control<QTreeWidget>(d, 1218);
            auto* list = Control<QListWidget>(d, 1153);
            QAbstractButton* ok = ControlButton(d, 1);
            // A dialog of another shape is left alone here; the values recorded so far then fail
            // the checks at the end.
            if (!tree || !list || !ok || tree->topLevelItemCount() != 1 || list->count() != 2) return;
            QTreeWidgetItem* root = tree->topLevelItem(0);
            rootText = root->text(0);
            itemsInTree = Count(root);
            // The root with the keyboard: every quantity below it follows.
            tree->setFocus();
            tree->setCurrentItem(root);
            QTest::keyClick(tree, Qt::Key_Space);
            checkedBeforeOk = CheckedCount(root);
            // The item's rectangle is in viewport coordinates, so the click goes to the viewport
            // and not to the list itself.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            if (ok->isEnabled()) ok->click();
        });
        WhenDialog(QStringLiteral("Plot Quantity Select"), [&](QWidget* d) {
            graphOffered = true;
            if (QAbstractButton* cancel = ControlButton(d, 2)) cancel->click();
        });

        KelmRuntime kelm;
        QVERIFY(kelm.Start({Std(path)}));
        CMainFrame& frame = *kelm.App().MainFrame();
        // Events are handled for up to 30 seconds until the second dialog has been seen. It
        // follows the load, so the stack can be examined after this.
        QVERIFY(QTest::qWaitFor([&] { return graphOffered; }, 30000));
        QVERIFY(loadShown);
        QCOMPARE(rootText, QStringLiteral("Series"));
        QCOMPARE(itemsInTree, 11);  // the root, two shared levels, then four for each phase
        QCOMPARE(checkedBeforeOk, itemsInTree);
        const std::vector<StackObject*> items = frame.GetStack()->GetAllItems();
        // Va and Vb of the picked observation only; loading both observations would give four.
        QCOMPARE(items.size(), std::size_t(2));
        for (StackObject* item : items) QCOMPARE(QString::fromStdString(item->GetName2()), QStringLiteral("second"));
        // The file name of an item is the data source's name, not the name of the file on disk.
        QCOMPARE(QString::fromStdString(items[0]->GetFile()), QStringLiteral("Feeder"));
    }
};

int main(int argc, char** argv) {
    // A run as a child process ends here with its own exit code, before any application object
    // exists. A negative number means this is the normal test run.
    const int child = RunChildMode(argc, argv);
    if (child >= 0) return child;
    // Declared before the application, so it is destroyed after it and the pointer stays good for
    // the whole run.
    TestHome home;
    g_home = &home;
    QApplication app(argc, argv);
    // This has to follow the QApplication, whose constructor sets the locale from the environment
    // on Unix.
    std::setlocale(LC_NUMERIC, "C");
    TestPqdifLoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pqdifload.moc"
