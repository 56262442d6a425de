// The expression dialog on its real widgets (Enter runs "&Do" and leaves it open), and a graph
// that follows Stack Refresh from Disk when the file its waveform came from is written again.
#include <QtTest>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "analysis/CExpressionDlg.h"
#include "chart/ChartProperties.h"
#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "graph/CGraphDoc.h"
#include "graph/CGraphView.h"
#include "platform/AtomTable.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "readers/DataFileRefresher.h"
#include "shell/GraphWindow.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

#include "ModalDialogDriver.h"

namespace {

// Drives the expression dialog until it has put a spectrum on the stack, and separately follows a
// waveform from a rewritten file into an open graph. The first test gathers texts and states in a
// callback and compares them after DoModal returns. The second registers ThreeValuesReader as the
// maker for one reader kind, so that a stack refresh reads the new numbers through it; the graph's
// scales are then rebuilt before the chart data is checked. Preferences and frame services are
// shared by both tests and set up once.
QString Text(QWidget* window, int id) {
    // Tries the id as a label, then as an edit field. The fallback text makes a wrong id readable
    // in the failed comparison.
    if (auto* label = Control<QLabel>(window, id)) return label->text();
    if (auto* edit = Control<QLineEdit>(window, id)) return edit->text();
    return QStringLiteral("<no control>");
}

bool Enabled(QWidget* window, int id) {
    QWidget* w = Control<QWidget>(window, id);
    // A control that is not found counts as disabled.
    return w && w->isEnabled();
}

// A file of three numbers, the Y of the waveform that came from it.
class ThreeValuesReader : public DataFile {
public:
    // Succeeds only if all three numbers were read; fewer make fscanf return less than 3.
    bool ReadHeader(std::FILE* file) override { return std::fscanf(file, "%f %f %f", &y_[0], &y_[1], &y_[2]) == 3; }
    int Load(FrameServices*) override { return 0; }
    // Copies the numbers read by ReadHeader into each waveform whose path matches this reader's,
    // reports those items through the set and returns how many there were. Other kinds of item and
    // other paths are passed over.
    int Refresh(Stack* stack, std::set<StackObject*>* refreshed) override {
        int count = 0;
        for (StackObject* item : stack->GetAllItems()) {
            auto* wave = dynamic_cast<WaveStackObject*>(item);
            if (!wave || item->GetPath() != GetPath()) continue;
            float* y = wave->y.Mutable().Values();
            for (int i = 0; i < 3; ++i) y[i] = y_[i];
            // Comes after the samples are written, so the ranges describe the new values and not
            // the old ones.
            wave->UpdateRanges();
            refreshed->insert(item);
            ++count;
        }
        return count;
    }

private:
    float y_[3] = {};
};

}  // namespace

class TestExpressionDialog : public QObject {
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
        // The handler only collects messages; cleanup turns them into a failure of the test.
        SetTestFailureHandler([this](const std::string& message) { failures_ << QString::fromStdString(message); });
        prefs_ = std::make_unique<Preferences>(home_.filePath(QStringLiteral("KELM.INI")).toStdString());
        // The frame gets a bare pointer, while prefs_ keeps ownership and must stay alive as long
        // as the frame is registered.
        frame_.preferences = prefs_.get();
        frame_.iniPath = home_.filePath(QStringLiteral("KELM.INI")).toStdString();
        SetFrameServices(&frame_);
    }
    // Undoes the global registrations while the members they point to still exist.
    void cleanupTestCase() {
        SetFrameServices(nullptr);
        ResetDataFileMakers();
        AtomTable::ResetForTests();
    }
    // Qt Test calls this after each test function, so messages gathered during a test are reported
    // with it.
    void cleanup() { QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n'))); }

    void enterDoesAndTheDialogStaysOpen() {
        Stack stack;
        QString title, stepAfterDo, firstLabel;
        // Starting values are the reverse of what is expected, so a callback that stopped early is
        // noticed.
        bool secondBefore = true, secondAfter = false, stepEnabled = true, openAfterEnter = false;
        WhenShown([&](QWidget* w) {
            title = w->windowTitle();
            secondBefore = Enabled(w, CExpressionDlg::IDC_SECOND);
            Retype(w, CExpressionDlg::IDC_NAME, QStringLiteral("sweep"));
            Click(w, CExpressionDlg::IDC_SPECTRUM);
            secondAfter = Enabled(w, CExpressionDlg::IDC_SECOND);
            Retype(w, CExpressionDlg::IDC_EXPRESSION, QStringLiteral("SIN (x) + 1"));
            Retype(w, CExpressionDlg::IDC_SECOND, QStringLiteral("90"));
            Retype(w, CExpressionDlg::IDC_X_MAX, QStringLiteral("1"));
            Click(w, CExpressionDlg::IDC_BY_POINTS);
            stepEnabled = Enabled(w, CExpressionDlg::IDC_STEP);
            Retype(w, CExpressionDlg::IDC_POINTS, QStringLiteral("5"));
            // Return in the edit field has to run the calculation without closing the dialog; the
            // visibility is read straight afterwards.
            QTest::keyClick(Control<QLineEdit>(w, CExpressionDlg::IDC_POINTS), Qt::Key_Return);
            openAfterEnter = w->isVisible();
            stepAfterDo = Text(w, CExpressionDlg::IDC_STEP);
            // Done after Enter, when the spectrum already exists, so this choice is tested by its
            // label alone.
            Click(w, CExpressionDlg::IDC_REAL_IMAG);
            firstLabel = Text(w, CExpressionDlg::IDC_FIRST_LABEL);
            Click(w, CExpressionDlg::IDC_EXIT);
        });
        CExpressionDlg dialog(nullptr, stack);
        // Exit ends the dialog with IDCANCEL, yet the item made by Enter stays on the stack.
        QCOMPARE(dialog.DoModal(), int(IDCANCEL));
        QCOMPARE(title, QStringLiteral("Expression Evaluator"));
        QVERIFY(!secondBefore);
        QVERIFY(secondAfter);
        QVERIFY(!stepEnabled);
        QVERIFY(openAfterEnter);
        // Five points from 0 to 1 make four intervals: 1 / 4 = 0.25.
        QCOMPARE(stepAfterDo, QStringLiteral("0.25"));
        QCOMPARE(firstLabel, QStringLiteral("real(x) ="));

        QCOMPARE(int(stack.Count()), 1);
        auto* spectrum = dynamic_cast<SpectrumStackObject*>(stack.GetAllItems().front());
        QVERIFY(spectrum);
        QCOMPARE(QString::fromStdString(spectrum->GetName1()), QStringLiteral("sweep"));
        QCOMPARE(int(spectrum->pointCount), 5);
        // The last of the five points lies at x = 1, so the expression gives sin(1) + 1, about
        // 1.84.
        QCOMPARE(spectrum->YValues()[4], float(std::sin(1.0) + 1.0));
        // The second value was typed in degrees and is stored in radians: 90 / 57.29577951 is
        // about 1.571.
        QCOMPARE(spectrum->Y2Values()[0], float(90 / 57.29577951));
        stack.DeleteAll();
        ResetExpressionDefaultsForTests();
    }

    void aGraphFollowsARefreshFromDisk() {
        RegisterDataFileMaker(ReaderKind::Calvane, [](int) { return std::make_unique<ThreeValuesReader>(); });
        const std::string path = home_.filePath(QStringLiteral("run.cvo")).toStdString();
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(path) << "1 2 3\n";
        Stack stack;
        auto wave = std::make_unique<WaveStackObject>(3, UNIT_VOLTS);
        wave->x.Mutable().values = {0.0f, 0.01f, 0.02f};
        wave->y.Mutable().values = {1, 2, 3};
        wave->UpdateRanges();
        wave->SetIdentity(path, "run", "Va", "", "", "", TAG_WAVE);
        StackObject* va = nullptr;
        // The stack takes ownership; va receives the item's address for the graph and the later
        // checks.
        stack.AddItem(std::move(wave), true, &va);

        // Document, view and window are declared in order of dependence, so they are destroyed in
        // reverse, and all of them before the stack that owns the waveform.
        CGraphDoc doc;
        CGraphView view(&doc);
        GraphWindow window(view);
        window.resize(700, 450);
        window.show();
        std::vector<StackObject*> items{va};
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
        const ChartPropertyStore& chart = window.Engine().Store();
        // Confirms that the chart holds the old run first, so the later 300 can only come from the
        // refresh.
        QCOMPARE(chart.SubsetFloats(CHART_YDATA, 0)[2], 3.0f);

        // The simulation ran again: the refresh rereads the file and the graph shows the new run.
        std::ofstream(path, std::ios::trunc) << "10 -20 300\n";
        std::set<StackObject*> refreshed;
        DataFileRefresher files;
        // One waveform has the rewritten file's path, so the count is 1.
        QCOMPARE(stack.RefreshFromDisk(&refreshed, files), 1);
        QVERIFY(refreshed.count(va) == 1);
        QVERIFY(doc.ContainsStackObject(va));
        doc.RebuildScales();
        // A span does not own its data, so it is fetched again after the rebuild instead of being
        // kept from before.
        std::span<const float> shown = chart.SubsetFloats(CHART_YDATA, 0);
        QCOMPARE(int(shown.size()), 3);
        QCOMPARE(shown[2], 300.0f);
        QCOMPARE(shown[1], -20.0f);
        // The scale has to follow too: its top moves from the old run's range to the new maximum
        // of 300.
        QVERIFY(std::abs(doc.yMax - 300.0) < 1e-3);
        // Removes the maker that this test registered; cleanupTestCase does so as well, which
        // covers an early return from a failed check.
        ResetDataFileMakers();
    }
};

// Supplies main with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestExpressionDialog)
#include "tst_expressiondialog.moc"
