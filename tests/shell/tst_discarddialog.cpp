// The discard dialog on its real widgets: rows come from the stack, the user's picks leave it.
#include <QtTest>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "platform/CDialog.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/CDeleteStackDialog.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"

#include "ModalDialogDriver.h"

namespace {

// Runs the stack's discard dialog on live Qt widgets and checks which items are left afterwards.
// Each test fills a stack with three waveforms, hands WhenShown a lambda that clicks through the
// dialog, and then calls DiscardDialog, which returns once the lambda has closed it. The lambda
// has to be registered first, because the modal call does not come back until a button is pressed.
void Fill(Stack& stack) {
    for (const char* name : {"Va", "Vb", "Vc"}) {
        auto item = std::make_unique<WaveStackObject>(4, 2122);
        item->SetIdentity("/data/fault1.cfg", "fault1", name, "", "", "", "WAVE");
        stack.AddItem(std::move(item), true);
    }
}

std::vector<std::string> Names(const Stack& stack) {
    std::vector<std::string> out;
    for (auto* i : stack.GetAllItems()) out.push_back(i->GetName1());
    return out;
}

}  // namespace

class TestDiscardDialog : public QObject {
    Q_OBJECT

    QtUi ui;
    QtDialogHost host;

private slots:
    // Qt Test runs this once before the tests. The objects registered are members, so they outlive
    // every dialog opened here.
    void initTestCase() {
        SetUi(&ui);
        SetDialogHost(&host);
    }

    void removesTheRowsTheUserPicked() {
        Stack stack;
        Fill(stack);
        QStringList shown;
        WhenShown([&](QWidget* window) {
            auto* list = Control<QListWidget>(window, CDeleteStackDialog::IDC_STACK_LIST);
            QVERIFY(list);
            for (int r = 0; r < list->count(); ++r) shown << list->item(r)->text();
            // Plain clicks without a modifier: the second must leave row 0 selected.
            // visualItemRect gives viewport coordinates, so the viewport is what gets clicked.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
            QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        });
        QCOMPARE(stack.DiscardDialog(nullptr), int(IDOK));
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0], QStringLiteral("Va\t \t \t \tfault1\tWAVE"));
        // Rows 0 and 2 were picked, so Va and Vc go and Vb stays.
        QCOMPARE(Names(stack), std::vector<std::string>{"Vb"});
    }

    void allThenNoneRemovesNothing() {
        Stack stack;
        Fill(stack);
        WhenShown([&](QWidget* window) {
            auto* list = Control<QListWidget>(window, CDeleteStackDialog::IDC_STACK_LIST);
            QTest::mouseClick(Control<QPushButton>(window, CDeleteStackDialog::IDC_ALL), Qt::LeftButton);
            QCOMPARE(list->selectedItems().size(), 3);
            QTest::mouseClick(Control<QPushButton>(window, CDeleteStackDialog::IDC_NONE), Qt::LeftButton);
            QCOMPARE(list->selectedItems().size(), 0);
            QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        });
        // OK with no row selected still returns IDOK, but takes nothing off the stack.
        QCOMPARE(stack.DiscardDialog(nullptr), int(IDOK));
        QCOMPARE(stack.Count(), 3u);
    }

    void cancelKeepsEverything() {
        Stack stack;
        Fill(stack);
        WhenShown([&](QWidget* window) {
            // Everything is selected first, so a Cancel that applied the selection would show up
            // as a count below 3.
            QTest::mouseClick(Control<QPushButton>(window, CDeleteStackDialog::IDC_ALL), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(window, IDCANCEL), Qt::LeftButton);
        });
        QCOMPARE(stack.DiscardDialog(nullptr), int(IDCANCEL));
        QCOMPARE(stack.Count(), 3u);
    }
};

QTEST_MAIN(TestDiscardDialog)
#include "tst_discarddialog.moc"
