// The Calvane load dialog on its real widgets: three sorted lists with the first source group
// chosen, the options and edits it starts with, a refused fundamental with its message box, and
// the RSS items of what the user chose.
#include <QtTest>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "platform/CDialog.h"
#include "readers/CLoadCalvaneDialog.h"
#include "readers/CalvaneDataFile.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"
#include "support/TestFrameServices.h"
#include "tests/readers/CalvaneTestSupport.h"

#include "LoadDialogTests.h"
#include "ModalDialogDriver.h"

using Dialog = CLoadCalvaneDialog;

namespace {

// The row texts in the order shown. A null list gives an empty result, so a missing control fails
// in the later comparison and not by a crash.
QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int r = 0; list && r < list->count(); ++r) rows << list->item(r)->text();
    return rows;
}

}  // namespace

class TestCalvaneDialog : public QObject {
    Q_OBJECT

    QtUi ui;
    QtDialogHost host;
    // Holds both the data file and the INI file of the preferences, and removes them when the
    // fixture goes.
    QTemporaryDir folder;

private slots:
    void initTestCase() {
        std::setlocale(LC_NUMERIC, "C");
        SetUi(&ui);
        SetDialogHost(&host);
    }

    void aRefusedFundamentalThenTheChosenRss() {
        calvane_test::CalvaneFile f;
        // Written in reverse order, so that the sorted list differs from the file and a mix-up
        // between row and file index would show.
        f.buses = {"BUS2", "BUS1"};
        f.groups = {{"G2"}, {"BASE"}};  // BASE sorts first but is the second group
        // The names RSS0 and RSS1 expected below count from zero, whatever was combined earlier in
        // the process.
        CalvaneDataFile::ResetCombinedCounterForTests();
        std::unique_ptr<CalvaneDataFile> reader = ReaderOfFile<CalvaneDataFile>(folder, "case7.cvo", f.Bytes());
        QVERIFY(reader);
        Stack stack;
        TestFrameServices frame;
        frame.stack = &stack;
        Preferences preferences(folder.filePath(QStringLiteral("KELM.INI")).toStdString());
        // Differs from the 60 typed later: the dialog must start with 50, and the loaded items
        // must carry 60.
        preferences.BaseFrequency = 50.0;
        frame.preferences = &preferences;
        SetFrameServices(&frame);

        QStringList buses, branches, groups, selectedGroups, edits;
        bool individual = false, calculated = false;
        QString refusal;
        // Registered before Load, which blocks while the dialog is open. The first half records
        // the starting state, the second half acts as the user.
        WhenShown([&](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Load Calvane Data"));
            buses = Rows(Control<QListWidget>(window, Dialog::IDC_BUS_LIST));
            branches = Rows(Control<QListWidget>(window, Dialog::IDC_BRANCH_LIST));
            auto* groupList = Control<QListWidget>(window, Dialog::IDC_GROUP_LIST);
            groups = Rows(groupList);
            for (QListWidgetItem* item : groupList->selectedItems()) selectedGroups << item->text();
            individual = Control<QRadioButton>(window, Dialog::IDC_LOAD_INDIVIDUAL)->isChecked();
            calculated = Control<QRadioButton>(window, Dialog::IDC_USE_CALCULATED)->isChecked();
            // The order of the ids fixes the order of the edits compared below: magnitude "1",
            // angle "0", frequency "50".
            for (int id : {Dialog::IDC_MAGNITUDE, Dialog::IDC_ANGLE, Dialog::IDC_FREQUENCY})
                edits << Control<QLineEdit>(window, id)->text();

            Click(window, Dialog::IDC_REPLACE_CALCULATED);
            Retype(window, Dialog::IDC_MAGNITUDE, QStringLiteral("0"));
            // Armed before OK is clicked, because the message box is modal and the click does not
            // return until the box is closed. The filter lets it wait for a message box and pass
            // over the load dialog itself.
            WhenModalShown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                           [&](QWidget* box) {
                               refusal = static_cast<QMessageBox*>(box)->text();
                               static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                           });
            Click(window, IDOK);
            // Still open: the magnitude is typed again, and both buses over both groups chosen.
            Retype(window, Dialog::IDC_MAGNITUDE, QStringLiteral("2"));
            Retype(window, Dialog::IDC_FREQUENCY, QStringLiteral("60"));
            Click(window, Dialog::IDC_LOAD_RSS);
            Click(window, Dialog::IDC_ALL_BUSES);
            Click(window, Dialog::IDC_ALL_GROUPS);
            Click(window, IDOK);
        });
        QCOMPARE(reader->Load(&frame), int(IDOK));
        // The frame is a local object, so the global pointer to it is withdrawn before the
        // comparisons, which may leave the function early.
        SetFrameServices(nullptr);

        QCOMPARE(buses, (QStringList{"BUS1", "BUS2"}));
        QCOMPARE(branches, (QStringList{"BUS1.BUS2"}));
        QCOMPARE(groups, (QStringList{"BASE", "G2"}));
        QCOMPARE(selectedGroups, (QStringList{"BASE"}));
        QVERIFY(individual);
        QVERIFY(calculated);
        QCOMPARE(edits, (QStringList{"1", "0", "50"}));
        QCOMPARE(refusal, QString::fromUtf8(Dialog::kMagnitudeText));

        // Rows map back to their places: BUS2 is bus 0 of the file. At 60 Hz both groups' values
        // are the user's 2; elsewhere the root of the summed squares.
        const std::vector<StackObject*> items = stack.GetAllItems();
        // Two buses over two groups give two items, not four: the groups are combined into one RSS
        // item for each bus.
        QCOMPARE(items.size(), std::size_t(2));
        QCOMPARE(items[0]->GetName1(), std::string("BUS1"));
        QCOMPARE(items[0]->GetName3(), std::string("RSS0"));
        QCOMPARE(items[1]->GetName1(), std::string("BUS2"));
        QCOMPARE(items[1]->GetName3(), std::string("RSS1"));
        const auto* bus2 = dynamic_cast<const PlotableStackObject*>(items[1]);
        QVERIFY(bus2);
        // Both groups have their value here replaced by the typed magnitude, and the result is
        // that 2 itself, not the root of 2² + 2², about 2.83.
        QCOMPARE(bus2->YValues()[0], 2.0f);
        // The first argument runs over the two groups while the others stay on the same bus and
        // value. The root is taken in double and narrowed once, to match the stored float.
        const double a = std::abs(calvane_test::CalvaneFile::Expected(0, 0, 0, 2, true));
        const double b = std::abs(calvane_test::CalvaneFile::Expected(1, 0, 0, 2, true));
        QCOMPARE(bus2->YValues()[2], float(std::sqrt(a * a + b * b)));
        // The base follows the frequency typed in the dialog, not the 50 from the preferences.
        QCOMPARE(bus2->bases[0].base, 60.0);
        stack.DeleteAll();
    }
};

QTEST_MAIN(TestCalvaneDialog)
#include "tst_calvanedialog.moc"
