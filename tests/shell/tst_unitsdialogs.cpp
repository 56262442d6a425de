// The units and per-unit bases dialogs on their real widgets, over a stack whose waveform an open
// graph shows: the graph follows each Apply (axis title, scale and the data it is given).
#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <memory>

#include "chart/ChartProperties.h"
#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "graph/CGraphDoc.h"
#include "graph/CGraphView.h"
#include "platform/AtomTable.h"
#include "platform/CDialog.h"
#include "shell/GraphWindow.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/CPerUnitDialog.h"
#include "stack/CUnitsDialog.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

#include "ModalDialogDriver.h"

namespace {

// The click goes to the viewport because visualItemRect gives viewport coordinates and that child
// widget receives an item view's mouse events. A failed check returns only from this helper, and
// the test is still marked as failed.
void ClickRow(QWidget* window, int id, int row) {
    auto* list = Control<QListWidget>(window, id);
    QVERIFY(list && row < list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Reads a label or, failing that, an edit field, so callers need not know which one an id stands
// for. When it is neither, the returned text matches no expected string and shows up in the
// failure message.
QString Text(QWidget* window, int id) {
    if (auto* label = Control<QLabel>(window, id)) return label->text();
    if (auto* edit = Control<QLineEdit>(window, id)) return edit->text();
    return QStringLiteral("<no control>");
}

}  // namespace

// One test drives both dialogs in turn over the same stack and graph. Each Apply changes the item
// on the stack, the open document follows, and the chart's property store is then read to see what
// the graph was given. The second dialog builds on the kilo scale left by the first.
class TestUnitsDialogs : public QObject {
    Q_OBJECT

    QtUi ui_;
    QtDialogHost host_;
    QTemporaryDir home_;
    QStringList failures_;
    TestFrameServices frame_;
    std::unique_ptr<Preferences> prefs_;

private slots:
    void initTestCase() {
        std::setlocale(LC_NUMERIC, "C");
        SetUi(&ui_);
        SetDialogHost(&host_);
        // Failures reported from the support code are collected here and turned into a test
        // failure by cleanup, which Qt Test runs after each test function.
        SetTestFailureHandler([this](const std::string& message) { failures_ << QString::fromStdString(message); });
        prefs_ = std::make_unique<Preferences>(home_.filePath(QStringLiteral("KELM.INI")).toStdString());
        frame_.preferences = prefs_.get();
        SetFrameServices(&frame_);
    }
    void cleanupTestCase() {
        SetFrameServices(nullptr);
        AtomTable::ResetForTests();
    }
    void cleanup() { QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n'))); }

    void aGraphFollowsTheUnitsAndBasesApplied() {
        Stack stack;
        auto wave = std::make_unique<WaveStackObject>(3, UNIT_VOLTS);
        // The vectors are replaced whole, so they need as many values as the point count given
        // above, 3.
        wave->x.Mutable().values = {0.0f, 0.01f, 0.02f};
        wave->y.Mutable().values = {100, -200, 300};
        wave->UpdateRanges();
        wave->SetIdentity("/data/fault1.cfg", "fault1", "Va", "", "", "", TAG_WAVE);
        StackObject* va = nullptr;
        // The stack owns the waveform from here on; va is the address the graph's item list needs.
        stack.AddItem(std::move(wave), true, &va);
        auto prob = std::make_unique<ProbabilityStackObject>(2, UNIT_VOLTS, UNIT_PROBABILITY_PERCENT);
        prob->UpdateRanges();
        prob->SetIdentity("", "DERIVED", "Pr", "", "", "", TAG_PROB);
        stack.AddItem(std::move(prob), true);

        CGraphDoc doc;
        CGraphView view(&doc);
        GraphWindow window(view);
        window.resize(700, 450);
        window.show();
        std::vector<StackObject*> items{va};
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
        // Lists the graph among the open documents, which is how an Apply reaches it.
        frame_.documents = {&doc};
        // A reference to the engine's live store, not a snapshot, so the same name serves for the
        // checks after each Apply.
        const ChartPropertyStore& chart = window.Engine().Store();
        QCOMPARE(QString::fromStdString(chart.TextAt(CHART_Y_TITLE, 0)), QStringLiteral("Voltage (V)"));

        // Kilo for Va's Y axis; the probability curve, another kind, does not join the selection.
        QString loaded, kilo, multiplier;
        int selectedAfterOtherKind = -1;
        // The lambda runs while DoModal blocks below, and its results are kept in locals that
        // outlive the dialog.
        WhenShown([&](QWidget* w) {
            auto* list = Control<QListWidget>(w, CUnitsDialog::IDC_STACK_LIST);
            QVERIFY(list);
            QCOMPARE(list->count(), 2);
            // With no row selected there is nothing to scale, so the choice is disabled until the
            // first click on a row.
            QVERIFY(!Control<QRadioButton>(w, CUnitsDialog::IDC_KILO)->isEnabled());
            ClickRow(w, CUnitsDialog::IDC_STACK_LIST, 0);
            loaded = Text(w, CUnitsDialog::IDC_SAMPLE_LABEL);
            ClickRow(w, CUnitsDialog::IDC_STACK_LIST, 1);
            selectedAfterOtherKind = int(list->selectedItems().size());
            Click(w, CUnitsDialog::IDC_KILO);
            QVERIFY(Control<QRadioButton>(w, CUnitsDialog::IDC_KILO)->isChecked());
            kilo = Text(w, CUnitsDialog::IDC_SAMPLE_LABEL);
            multiplier = Text(w, CUnitsDialog::IDC_MULTIPLIER);
            // Apply does the work while the dialog stays open; Exit then closes it, and DoModal
            // returns IDOK.
            Click(w, CUnitsDialog::IDC_APPLY);
            Click(w, CUnitsDialog::IDC_EXIT);
        });
        CUnitsDialog units(nullptr, stack);
        QCOMPARE(units.DoModal(), int(IDOK));
        QCOMPARE(loaded, QStringLiteral("Voltage (V)"));
        QCOMPARE(selectedAfterOtherKind, 1);
        QCOMPARE(kilo, QStringLiteral("Voltage (kV)"));
        // Kilo stands for 1000, written here with an exponent.
        QCOMPARE(multiplier, QStringLiteral("1e+03"));

        QCOMPARE(QString::fromStdString(doc.yAxisTitle), QStringLiteral("Voltage (kV)"));
        QCOMPARE(QString::fromStdString(chart.TextAt(CHART_Y_TITLE, 0)), QStringLiteral("Voltage (kV)"));
        // The largest sample is 300 V, so 300 / 1000 = 0.3. The tolerance is needed because the
        // samples are floats and 0.3 has no exact binary form.
        QVERIFY(std::abs(doc.yMax - 0.3) < 1e-6);
        std::span<const float> shown = chart.SubsetFloats(CHART_YDATA, 0);
        QCOMPARE(int(shown.size()), 3);
        QVERIFY(std::abs(shown[2] - 0.3f) < 1e-6f);
        QVERIFY(chart.NumberAt(CHART_Y_MAX, 0) < 1.0);  // the axis scaled to kilovolts

        // Then a base of 2 (in the stored volts): shown per unit, in thousands.
        bool checkedByTyping = false;
        WhenShown([&](QWidget* w) {
            ClickRow(w, CPerUnitDialog::IDC_STACK_LIST, 0);
            QCOMPARE(Text(w, CPerUnitDialog::IDC_BASE), QStringLiteral("1"));
            QVERIFY(!Control<QCheckBox>(w, CPerUnitDialog::IDC_PER_UNITIZE)->isChecked());
            Retype(w, CPerUnitDialog::IDC_BASE, QStringLiteral("2"));
            // Nothing clicks the check box: typing a base is enough to tick it.
            checkedByTyping = Control<QCheckBox>(w, CPerUnitDialog::IDC_PER_UNITIZE)->isChecked();
            Click(w, CPerUnitDialog::IDC_APPLY);
            // Cancel only closes the dialog here. The base was already applied, and the checks
            // below show that it stays.
            Click(w, IDCANCEL);
        });
        CPerUnitDialog bases(nullptr, stack);
        QCOMPARE(bases.DoModal(), int(IDCANCEL));
        QVERIFY(checkedByTyping);
        QCOMPARE(QString::fromStdString(chart.TextAt(CHART_Y_TITLE, 0)), QStringLiteral("Voltage (kV pu)"));
        // The third sample is 300 V over the base of 2, so 150 per unit, and 0.15 in thousands.
        // The data is fetched again, because the span read earlier belongs to the state before
        // this Apply.
        QVERIFY(std::abs(chart.SubsetFloats(CHART_YDATA, 0)[2] - 0.15f) < 1e-6f);
        // The document is a local of this test while the frame lives on, so its pointer is taken
        // out first.
        frame_.documents.clear();
    }
};

QTEST_MAIN(TestUnitsDialogs)
#include "tst_unitsdialogs.moc"
