// The EMTDC channel dialog on its real widgets: sorted rows with their groups, row 0 chosen, the
// buttons following the selection, and the chosen channels loaded.
#include <QtTest>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "common/FrameServices.h"
#include "platform/CDialog.h"
#include "readers/CEMTDCDialog.h"
#include "readers/DataFile.h"
#include "readers/EMTDCDataFile.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/TestFrameServices.h"

#include "ModalDialogDriver.h"

namespace {

void Write(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace

class TestEMTDCDialog : public QObject {
    Q_OBJECT

    QtUi ui;
    QtDialogHost host;

private slots:
    void initTestCase() {
        SetUi(&ui);
        SetDialogHost(&host);
    }

    void loadsTheRowsTheUserChose() {
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString() + "/run";
        Write(base + ".inf",
              "PGB(1) Output Desc=\"Vb\" Group=\"Main\"  Max=1\n"
              "PGB(2) Output Desc=\"Va\" Group=\"Bus\" \"Feeder\"  Max=1\n"
              "PGB(3) Output Desc=\"Ic\" Group=\"Main\"  Max=1\n");
        // Each sample line holds the time and then one value for each of the three channels.
        Write(base + "_01.out", " Time\n 0.0 1 2 3\n 1.0E-03 4 5 6\n");
        EMTDCDataFile reader;
        {
            FilePtr inf = OpenReadStream(base + ".inf");
            // Evaluated left to right: the header is read only if the file opened and Validate
            // returned 0.
            QVERIFY(inf && reader.Validate(inf.get()) == 0 && reader.ReadHeader(inf.get()));
        }
        reader.SetPath(base + ".inf");
        Stack stack;
        TestFrameServices frame;
        frame.stack = &stack;

        QStringList rows;
        // Each flag starts opposite to the value expected, so the checks fail if the callback did
        // not get that far.
        bool okAtStart = false, okWithNone = true, allWithRows = false;
        WhenShown([&](QWidget* window) {
            auto* list = Control<QListWidget>(window, CEMTDCDialog::IDC_LIST);
            QVERIFY(list);
            for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
            okAtStart = Control<QPushButton>(window, IDOK)->isEnabled() && list->item(0)->isSelected();
            allWithRows = Control<QPushButton>(window, CEMTDCDialog::IDC_ALL)->isEnabled();
            // Clears the initial choice of row 0, so that OK can be seen to go disabled with
            // nothing selected.
            Click(window, CEMTDCDialog::IDC_NONE);
            okWithNone = Control<QPushButton>(window, IDOK)->isEnabled();
            // Ic alone, then Va beside it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(list->item(1)).center());
            Click(window, IDOK);
        });
        QCOMPARE(reader.Load(&frame), int(IDOK));
        // Sorted by name, not by PGB number: rows 0, 1 and 2 are channels 3, 2 and 1. The second
        // quoted group of Va becomes a third column.
        QCOMPARE(rows, (QStringList{"Ic\tMain", "Va\tBus\tFeeder", "Vb\tMain"}));
        QVERIFY(okAtStart);
        QVERIFY(allWithRows);
        QVERIFY(!okWithNone);
        // Holds channel numbers, not row numbers: row 0 is Ic, PGB(3), and row 1 is Va, PGB(2).
        QCOMPARE(reader.chosen, (std::set<int>{2, 3}));
        const std::vector<StackObject*> items = stack.GetAllItems();
        QCOMPARE(items.size(), std::size_t(2));
        // Items arrive in channel order, so Va (2) precedes Ic (3) although Ic was clicked first.
        QCOMPARE(items[0]->GetName1(), std::string("Va"));
        QCOMPARE(items[0]->GetName2(), std::string("Bus"));
        QCOMPARE(items[1]->GetName1(), std::string("Ic"));
    }
};

QTEST_MAIN(TestEMTDCDialog)
#include "tst_emtdcdialog.moc"
