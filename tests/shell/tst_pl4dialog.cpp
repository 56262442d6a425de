// The ATP PL4 load dialog on its real widgets: the lists by class, a row already on the stack that
// beeps and stays unselected, the times beside the range edits following what is typed, and the
// chosen rows loaded.
#include <QtTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <clocale>
#include <cstdint>
#include <memory>
#include <string>

#include "common/FrameServices.h"
#include "platform/CDialog.h"
#include "readers/ATPPL4DataFile.h"
#include "readers/CLoadATPPL4Dialog.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/TestFrameServices.h"

#include "LoadDialogTests.h"
#include "ModalDialogDriver.h"

namespace {

// The desktop's services, counting beeps.

void PutInt(std::string& out, std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
// The float's four bytes go in as they lie in memory, so the fixture has the byte order of the
// machine that runs the test.
void PutFloat(std::string& out, float v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Node voltages BUSAAA, BUSBBB and BUSCCC and the branch (BUSAAA)(BUSBBB); 11 steps of 1 ms.
std::string AtpFile() {
    std::string out = "ATPFIXTUR  E-TEST01";
    for (std::int32_t c : {3, 6, 8, 0, 0}) PutInt(out, c);
    out.append(8, '\0');
    out += "BUSAAABUSBBBBUSCCC";
    // Four pairs of one-based places in the name list above, with 0 where there is no second name:
    // (1,0), (2,0) and (3,0) are the nodes, (1,2) is the branch from BUSAAA to BUSBBB.
    for (std::int32_t e : {1, 0, 2, 0, 3, 0, 1, 2}) PutInt(out, e);
    for (int k = 0; k <= 10; ++k) {
        PutFloat(out, float(k) * 1e-3f);
        // Each value tells its own place: signal v at step k is 10 * v + k, so BUSCCC (v = 2) at
        // step 2 is 22. The check on the first loaded value relies on this.
        for (int v = 0; v < 4; ++v) PutFloat(out, float(10 * v + k));
    }
    return out;
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // With the old text selected, the typed keys replace it instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace

class TestPl4Dialog : public QObject {
    Q_OBJECT

    CountingUi ui;
    QtDialogHost host;

private slots:
    void initTestCase() {
        // On Unix the QApplication made by QTEST_MAIN takes the locale from the environment.
        // Numbers go back to the C locale here so that the decimal separator stays a point.
        std::setlocale(LC_NUMERIC, "C");
        SetUi(&ui);
        SetDialogHost(&host);
    }

    void greyRowsBeepAndTheTimesFollowTheEdits() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto reader = ReaderOfFile<ATPPL4DataFile>(dir, "run.pl4", AtpFile());
        QVERIFY(reader);
        const std::string path = reader->GetPath();

        Stack stack;
        auto onStack = std::make_unique<WaveStackObject>(2, UNIT_VOLTS);
        // The path comes from the reader itself, so this item matches the file's second voltage
        // and that row counts as already loaded.
        onStack->SetIdentity(path, "run", "BUSBBB", "", "Type 4", "", "WAVE");
        stack.AddItem(std::move(onStack), true);
        TestFrameServices frame;
        frame.stack = &stack;
        SetFrameServices(&frame);

        QStringList rows;
        bool greyStayedOff = false;
        int beepsOnGrey = 0;
        QString title, startTime, endTime;
        // Set up before Load, which blocks in the modal dialog until OK is clicked in here. What
        // the dialog shows goes into the locals above and is compared once Load has returned.
        WhenShown([&](QWidget* window) {
            title = window->windowTitle();
            auto* voltages = Control<QListWidget>(window, CLoadPl4Dialog::IDC_LIST_CLASS1);
            auto* from = Control<QLineEdit>(window, CLoadListsDialog::IDC_START_RECORD);
            auto* to = Control<QLineEdit>(window, CLoadListsDialog::IDC_END_RECORD);
            auto* fromTime = Control<QLabel>(window, CLoadListsDialog::IDC_START_TIME);
            auto* toTime = Control<QLabel>(window, CLoadListsDialog::IDC_END_TIME);
            QVERIFY(voltages && from && to && fromTime && toTime);
            for (int r = 0; r < voltages->count(); ++r) rows << voltages->item(r)->text();

            const int before = ui.beeps;
            ClickRow(voltages, 1);  // BUSBBB, on the stack
            beepsOnGrey = ui.beeps - before;
            greyStayedOff = !voltages->item(1)->isSelected();
            ClickRow(voltages, 2);

            Retype(from, "2");
            Retype(to, "7");
            startTime = fromTime->text();
            endTime = toTime->text();
            QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        });
        QCOMPARE(reader->Load(&frame), int(IDOK));

        QCOMPARE(title, QString("Load C-like ATP Plots"));
        QCOMPARE(rows, (QStringList{"BUSAAA", "BUSBBB", "BUSCCC"}));
        QCOMPARE(beepsOnGrey, 1);
        QVERIFY(greyStayedOff);
        QCOMPARE(startTime, QString("0.002"));
        QCOMPARE(endTime, QString("0.007"));
        QCOMPARE(stack.Count(), 2u);
        // The newly loaded item is the last one, after the item put on the stack at the start.
        const auto* loaded = dynamic_cast<const WaveStackObject*>(stack.GetAllItems().back());
        QVERIFY(loaded);
        QCOMPARE(QString::fromStdString(loaded->GetName1()), QString("BUSCCC"));
        // Records 2 to 7 give 7 - 2 = 5 points: the first is step 2, and the end record itself is
        // not counted in.
        QCOMPARE(loaded->pointCount, 5u);
        QCOMPARE(loaded->YValues().front(), 22.0f);
        // The frame is a local of this function, so the global pointer to it is cleared before it
        // goes.
        SetFrameServices(nullptr);
    }
};

QTEST_MAIN(TestPl4Dialog)
#include "tst_pl4dialog.moc"
