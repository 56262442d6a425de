// The calculator on its real widgets: two waveforms, Add of one to the other, the result on the
// stack under the typed name.
#include <QtTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <clocale>
#include <memory>

#include "analysis/CKelmCalcDialog.h"
#include "analysis/CalcParams.h"
#include "platform/CDialog.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"

#include "ModalDialogDriver.h"

namespace {

// Builds one item of three samples: x is 0, 0.001 and 0.002, y is scale times 1, 2 and 3, so a
// scale of 10 gives 10, 20, 30. The stack takes over ownership through the move.
void AddWave(Stack& stack, const char* name, float scale) {
    auto item = std::make_unique<WaveStackObject>(3, UNIT_VOLTS);
    float* x = item->x.Mutable().Values();
    float* y = item->y.Mutable().Values();
    for (int i = 0; i < 3; ++i) {
        x[i] = float(i) * 0.001f;
        y[i] = scale * float(i + 1);
    }
    // Runs after the samples went in through the raw pointers, so that the ranges come from the
    // final values.
    item->UpdateRanges();
    item->SetIdentity("/data/fault1.cfg", "fault1", name, "", "", "", "WAVE");
    stack.AddItem(std::move(item), true);
}

}  // namespace

class TestCalculator : public QObject {
    Q_OBJECT

    QtUi ui;
    QtDialogHost host;

private slots:
    void initTestCase() {
        // QApplication takes the locale from the environment on Unix; pinning the numeric part
        // keeps the decimal point a dot.
        std::setlocale(LC_NUMERIC, "C");
        SetUi(&ui);
        SetDialogHost(&host);
        ResetCalcParamsForTests();
    }

    void addsTwoWaveformsOntoTheStack() {
        Stack stack;
        AddWave(stack, "Va", 1.0f);
        AddWave(stack, "Vb", 10.0f);
        QString name1, tag;
        int secondRows = -1;
        // Set up before RunCalculator, which returns only once the dialog is closed. What the
        // lambda reads is kept in the outer variables and compared afterwards.
        WhenShown([&](QWidget* window) {
            auto* operations = Control<QListWidget>(window, CKelmCalcDialog::IDC_OPERATIONS);
            auto* second = Control<QListWidget>(window, CKelmCalcDialog::IDC_ARGUMENT2);
            auto* name2 = Control<QLineEdit>(window, CKelmCalcDialog::IDC_NAME2);
            QVERIFY(operations && second && name2);
            QCOMPARE(operations->item(0)->text(), QStringLiteral("Add"));
            name1 = Control<QLineEdit>(window, CKelmCalcDialog::IDC_NAME1)->text();
            tag = Control<QLabel>(window, CKelmCalcDialog::IDC_RESULT_TAG)->text();
            ClickRow(operations, 0);
            // On its indicator: a radio stretched by the layout does not take clicks past its text.
            auto* curve = Control<QRadioButton>(window, CKelmCalcDialog::IDC_CURVE);
            QTest::mouseClick(curve, Qt::LeftButton, {}, QPoint(6, curve->height() / 2));
            secondRows = second->count();
            // Row 1 is Vb: the second list holds both waveforms in the order they were added, and
            // Va is already the first argument.
            ClickRow(second, 1);
            name2->setFocus();
            // Typed in lower case on purpose; the edit turns it into capitals, and the result is
            // looked up under SUM.
            QTest::keyClicks(name2, "sum");
            QCOMPARE(name2->text(), QStringLiteral("SUM"));
            QTest::mouseClick(Control<QPushButton>(window, CKelmCalcDialog::IDC_DO), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        });
        QCOMPARE(RunCalculator(nullptr, stack), int(IDOK));
        QCOMPARE(name1, QStringLiteral("Va"));
        QCOMPARE(tag, QStringLiteral("WAVE"));
        QCOMPARE(secondRows, 2);
        // The two inputs stay and the result joins them.
        QCOMPARE(stack.Count(), 3u);

        ATOM key = Stack::MakeName("DERIVED", "Va", "SUM", "", "", "WAVE");
        auto* sum = dynamic_cast<PlotableStackObject*>(stack.FindByName(key));
        // The key is needed for the lookup alone and is released before the check, so a failed
        // check does not leave it behind.
        AtomDelete(key);
        QVERIFY(sum);
        QCOMPARE(sum->GetPath(), std::string());
        // Added sample by sample: 1 + 10, 2 + 20, 3 + 30. The last is also the maximum expected in
        // the summary.
        QCOMPARE(sum->y->values, (std::vector<float>{11, 22, 33}));
        QCOMPARE(sum->GetYUnitId(), UNIT_VOLTS);
        auto* summary = dynamic_cast<const WaveSummaryData*>(sum->GetSummaryData());
        QVERIFY(summary);
        QCOMPARE(summary->max, 33.0);
    }
};

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
