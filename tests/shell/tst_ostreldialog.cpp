// The transient-output load dialog on its real widgets: a channel already on the stack is grey,
// beeps when clicked and is passed by the All button; the times beside the range edits stay as
// the dialog opened; the chosen channels are loaded over the typed range.
#include <QtTest>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/FrameServices.h"
#include "platform/CDialog.h"
#include "readers/CLoadOstrelDialog.h"
#include "readers/OstrelDataFile.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/TestFrameServices.h"

#include "LoadDialogTests.h"
#include "ModalDialogDriver.h"

namespace {

// Builds a small Ostrel file in memory, loads it through the real dialog and checks both the
// widgets and the waves that reach the stack. Put and Field produce the bytes, OstrelFile joins
// them and ReaderOfFile makes a reader from them. Load does not return until the dialog is
// dismissed, so the clicks are registered with WhenShown beforehand; they save what they see in
// locals that are compared afterwards.
template <class T>
void Put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

// Pads with zero bytes or cuts to exactly the width: "BUSA" at width 8 is four letters and four
// zeros.
std::string Field(const char* text, std::size_t width) {
    std::string out(text);
    out.resize(width, '\0');
    return out;
}

// Voltages BUSA and BUSB, the current "BUSA  .BUSB"; 11 steps of 1 ms.
std::string OstrelFile() {
    std::string out;
    Put<std::uint16_t>(out, 498);
    out.append(60, '\0');
    Put<double>(out, 1e-3);
    Put<std::uint32_t>(out, 11);
    for (std::uint16_t v : {2, 1, 8, 16}) Put<std::uint16_t>(out, v);
    out.append(16, '\0');
    out += Field("SWITCHING CASE", 80) + std::string(4 * 80, '\0');
    out += Field("BUSA", 8) + Field("BUSB", 8) + Field("BUSA  .BUSB", 16);
    // Each record is the time, both voltages and the current; k = 4 writes 0.004, 104, 204 and
    // 304. The inclusive bound gives the 11 records announced above.
    for (int k = 0; k <= 10; ++k)
        for (double v : {k * 1e-3, 100.0 + k, 200.0 + k, 300.0 + k}) Put<double>(out, v);
    return out;
}

}  // namespace

class TestOstrelDialog : public QObject {
    Q_OBJECT

    CountingUi ui;
    QtDialogHost host;

private slots:
    void initTestCase() {
        // Fixes the decimal point as a dot, whatever locale the application start picked up.
        std::setlocale(LC_NUMERIC, "C");
        SetUi(&ui);
        SetDialogHost(&host);
    }

    void greyRowsAreSkippedAndTheTimesStayAsOpened() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto reader = ReaderOfFile<OstrelDataFile>(dir, "run.oso", OstrelFile());
        QVERIFY(reader);

        Stack stack;
        auto onStack = std::make_unique<WaveStackObject>(2, UNIT_VOLTS);
        // The reader's own path together with the name BUSB is what makes the dialog show that
        // channel as already on the stack.
        onStack->SetIdentity(reader->GetPath(), "run", "BUSB", "", "Voltage", "", "WAVE");
        stack.AddItem(std::move(onStack), true);
        TestFrameServices frame;
        frame.stack = &stack;
        SetFrameServices(&frame);

        QString title, startTime;
        int beepsOnGrey = 0;
        bool allSkippedGrey = false, greyStayedOff = false;
        WhenShown([&](QWidget* window) {
            title = window->windowTitle();
            auto* voltages = Control<QListWidget>(window, CLoadOstrelDialog::IDC_LIST_VOLTAGES);
            auto* fromTime = Control<QLabel>(window, CLoadListsDialog::IDC_START_TIME);
            QVERIFY(voltages && fromTime && voltages->count() == 2);

            Click(window, CLoadOstrelDialog::IDC_ALL_VOLTAGES);
            allSkippedGrey = voltages->item(0)->isSelected() && !voltages->item(1)->isSelected();
            const int before = ui.beeps;
            // Control toggles a single row, so a plain row would be added to the selection here;
            // the grey one must stay off.
            ClickRow(voltages, 1, Qt::ControlModifier);  // BUSB, on the stack
            beepsOnGrey = ui.beeps - before;
            greyStayedOff = !voltages->item(1)->isSelected();
            Click(window, CLoadOstrelDialog::IDC_ALL_CURRENTS);

            Retype(window, CLoadListsDialog::IDC_START_RECORD, "4");
            Retype(window, CLoadListsDialog::IDC_END_RECORD, "8");
            // Read after the start record became 4, so "0" shows that the label did not follow the
            // edit.
            startTime = fromTime->text();
            Click(window, IDOK);
        });
        QCOMPARE(reader->Load(&frame), int(IDOK));

        QCOMPARE(title, QString("Load Ostrel Data"));
        QVERIFY(allSkippedGrey);
        QCOMPARE(beepsOnGrey, 1);
        QVERIFY(greyStayedOff);
        QCOMPARE(startTime, QString("0"));
        // The BUSB placed beforehand, plus BUSA and the current.
        QCOMPARE(stack.Count(), 3u);
        const auto* current = dynamic_cast<const WaveStackObject*>(stack.GetAllItems().back());
        QVERIFY(current);
        QCOMPARE(QString::fromStdString(current->GetName2()), QString("BUSB"));
        // Records 4 to 8 with both ends included are five points, and the first current value is
        // 300 + 4.
        QCOMPARE(current->pointCount, 5u);
        QCOMPARE(current->YValues().front(), 304.0f);
        // The frame is a local, so the global pointer is cleared before it goes out of scope.
        SetFrameServices(nullptr);
    }
};

QTEST_MAIN(TestOstrelDialog)
#include "tst_ostreldialog.moc"
