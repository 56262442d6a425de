// The statistics load dialog on its real widgets: the three lists by class, a row already on the
// stack that beeps and stays unselected when clicked, a list's All that selects it anyway, and the
// chosen rows loaded, the grey one again.
#include <QtTest>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <clocale>
#include <cstdint>
#include <memory>
#include <string>

#include "common/FrameServices.h"
#include "platform/CDialog.h"
#include "readers/CLoadStatisticDataDialog.h"
#include "readers/StatisticDataFile.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/Stack.h"
#include "stack/StatisticStackObject.h"
#include "support/TestFrameServices.h"

#include "LoadDialogTests.h"
#include "ModalDialogDriver.h"

namespace {

// Appends the four raw bytes in the machine's own byte order, with no padding between fields, so
// the order of the calls alone fixes the file's layout.
void PutInt(std::string& out, std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutDouble(std::string& out, double v) { out.append(reinterpret_cast<const char*>(&v), 8); }
void PutName(std::string& out, std::string name) {
    // Names take exactly eight bytes: a shorter one is filled up with NULs and a longer one would
    // be cut, so the fields after it keep their offsets.
    name.resize(8, '\0');
    out += name;
}

// Node voltages of BUSB and BUSA, the branch output (BUSA)(BUSB) and the Type 9 output BUSB; no
// switches; two shots.
std::string SosFile() {
    std::string out;
    PutInt(out, 2);  // shots
    PutInt(out, 3);  // K1
    // The 15 characters and three NULs are given with their length, 18; built from the bare
    // literal, the string would end at the first NUL.
    out += std::string("DIALOG TEST RUN\0\0\0", 18);
    for (std::int32_t w : {0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 1, 2, 0}) PutInt(out, w);
    for (const char* n : {"", "BUSA", "BUSB"}) PutName(out, n);
    // These index the name table above, counted from 1. Nodes 3 and 2 are BUSB and BUSA; the pairs
    // taken from "from" and "to" are 2-3, which is (BUSA)(BUSB), and 1-3, whose first name is
    // blank and which shows as BUSB.
    for (std::int32_t i : {3, 2, 2, 1, 3, 3}) PutInt(out, i);  // nodes; from; to
    // Each value tells its variable and shot apart: variable 3 in shot 1 is 10 * 3 + 1 = 31, the
    // number the test looks for at its end.
    for (int shot = 0; shot < 2; ++shot)
        for (int v = 0; v < 4; ++v) PutDouble(out, 10.0 * v + shot);
    PutInt(out, 0);
    for (int shot = 0; shot < 2; ++shot)
        for (int d = 0; d < 2; ++d) PutDouble(out, 0.0);
    return out;
}

// Copies the texts out of the list, so they can be compared after the dialog and its widgets are
// gone.
QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
    return rows;
}

}  // namespace

class TestStatisticDialog : public QObject {
    Q_OBJECT

    CountingUi ui;
    QtDialogHost host;

private slots:
    void initTestCase() {
        // On Unix QApplication takes the locale from the environment, which could make the decimal
        // sign a comma for the C number functions.
        std::setlocale(LC_NUMERIC, "C");
        SetUi(&ui);
        SetDialogHost(&host);
    }

    // The clicks run inside the modal dialog, and what they find is kept in locals and compared
    // once Load has returned.
    void aGreyRowBeepsButAllLoadsItAgain() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto reader = ReaderOfFile<StatisticDataFile>(dir, "study.sos", SosFile());
        QVERIFY(reader);
        const std::string path = reader->GetPath();

        Stack stack;
        auto onStack = std::make_unique<StatisticStackObject>();
        // The item carries the reader's own path with the name and type of the file's BUSA
        // voltage, which is what makes that row count as already on the stack.
        onStack->SetIdentity(path, "study", "BUSA", "", "Type 1", "", "STAT");
        stack.AddItem(std::move(onStack), true);
        TestFrameServices frame;
        frame.stack = &stack;
        SetFrameServices(&frame);

        QString title;
        QStringList voltages, branches, others;
        int beepsOnGrey = 0;
        bool greyStayedOff = false, allSelectedGrey = false;
        // Must be set up before Load, which does not return until the dialog closes. The last
        // click, on OK, is what lets it return.
        WhenShown([&](QWidget* window) {
            title = window->windowTitle();
            auto* type1 = Control<QListWidget>(window, CLoadStatisticDataDialog::IDC_LIST_TYPE1);
            auto* type8 = Control<QListWidget>(window, CLoadStatisticDataDialog::IDC_LIST_TYPE8);
            auto* type9 = Control<QListWidget>(window, CLoadStatisticDataDialog::IDC_LIST_TYPE9);
            QVERIFY(type1 && type8 && type9);
            voltages = Rows(type1);
            branches = Rows(type8);
            others = Rows(type9);

            // Only the difference counts, so beeps from earlier steps do not matter.
            const int before = ui.beeps;
            ClickRow(type1, 0);  // BUSA, on the stack
            beepsOnGrey = ui.beeps - before;
            // Read before All is pressed, since All selects this same row.
            greyStayedOff = !type1->item(0)->isSelected();
            Click(window, CLoadStatisticDataDialog::IDC_ALL_TYPE1);
            allSelectedGrey = type1->item(0)->isSelected() && type1->item(1)->isSelected();
            ClickRow(type9, 0);
            QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        });
        QCOMPARE(reader->Load(&frame), int(IDOK));

        QCOMPARE(title, QString("Load EMTP Statistics"));
        QCOMPARE(voltages, (QStringList{"BUSA", "BUSB"}));
        QCOMPARE(branches, QStringList{"(BUSA)(BUSB)"});
        QCOMPARE(others, QStringList{"BUSB"});
        QCOMPARE(beepsOnGrey, 1);
        QVERIFY(greyStayedOff);
        QVERIFY(allSelectedGrey);
        // BUSA again, BUSB, then the Type 9 output, after the item that was there.
        const auto items = stack.GetAllItems();
        // One item was there and three rows were chosen: two by All and one by the click in the
        // Type 9 list. Had the grey row been skipped, there would be 3.
        QCOMPARE(items.size(), std::size_t(4));
        QCOMPARE(QString::fromStdString(items[1]->GetName1()), QString("BUSA"));
        QCOMPARE(QString::fromStdString(items[2]->GetName1()), QString("BUSB"));
        const auto* type9 = dynamic_cast<const StatisticStackObject*>(items[3]);
        QVERIFY(type9);
        QCOMPARE(QString::fromStdString(type9->GetName3()), QString("Type 9"));
        // Shot 1 of the fourth variable, 10 * 3 + 1, which shows that the values were taken from
        // the right column of the file.
        QCOMPARE(type9->Values()[1], 31.0);
        // The frame and the stack are locals of this test, so the global pointer has to go before
        // they do.
        SetFrameServices(nullptr);
    }
};

QTEST_MAIN(TestStatisticDialog)
#include "tst_statisticdialog.moc"
