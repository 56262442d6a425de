// The Dranetz load dialog on its real widgets: the rows, a refused RMS event with its message box,
// and the items of what the user chose.
#include <QtTest>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <clocale>
#include <fstream>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "platform/CDialog.h"
#include "readers/Dranetz65XASCIIDataFile.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/TestFrameServices.h"

#include "ModalDialogDriver.h"

namespace {

// Writes a small Dranetz text file, reads its header and runs the load dialog over it, checking
// the rows, the selection and the loaded items. Block builds one event record for one channel; the
// test joins three of them. Two callbacks nest: the outer one drives the dialog, and inside it a
// second one closes the message box raised by a click on the refused row. ReadHeader and SetPath
// come before Load, which opens the dialog.
std::string Block(int number, const char* channel, const char* type) {
    std::string t = "EVENT#," + std::to_string(number) + "\r\n\"DATE\",\"010203\"\r\n\"TIME\",\"12345678\"\r\n";
    t += std::string("\"TYPE\",\"") + type + "\"\r\n\"CHANNEL\",\"" + channel + "\"\r\n\"SITE ID\",\"SITE1\"\r\n";
    t += "\"RMS_MIN\",\"118\"\r\n\"RMS_MAX\",\"122\"\r\n0,1.5\r\n130,2.5\r\nEND_OF_DATA\r\n\"END_OF_BLOCK\",\"\"\r\n";
    return t;
}

std::vector<std::string> Names(const Stack& stack) {
    std::vector<std::string> out;
    for (StackObject* item : stack.GetAllItems()) out.push_back(item->GetName1());
    return out;
}

}  // namespace

class TestDranetzDialog : public QObject {
    Q_OBJECT

    QtUi ui;
    QtDialogHost host;
    QTemporaryDir folder;

private slots:
    void initTestCase() {
        // On Unix, QApplication adopts the environment's locale when it is built, so the numeric
        // part is set back here: C number parsing then reads 1.5 with a point.
        std::setlocale(LC_NUMERIC, "C");
        SetUi(&ui);
        SetDialogHost(&host);
    }

    void anRmsEventIsRefusedAndTheChosenRowsLoad() {
        const std::string path = folder.filePath(QStringLiteral("site.drz")).toStdString();
        // Binary mode keeps the CR LF pairs as Block wrote them. The stream is a temporary, so it
        // is flushed and closed at the end of this statement, before the file is opened for
        // reading. Event 7 occurs twice, once for each channel.
        std::ofstream(path, std::ios::binary) << Block(7, "A", "WAVE") + Block(7, "B", "WAVE") +
                                                     Block(8, "A", "INITIAL_RMS");
        Dranetz65XASCIIDataFile reader;
        {
            // The handle goes out of scope with this block, before Load runs.
            FilePtr file = OpenReadStream(path);
            QVERIFY(file && reader.ReadHeader(file.get()));
        }
        reader.SetPath(path);
        Stack stack;
        TestFrameServices frame;
        frame.stack = &stack;
        SetFrameServices(&frame);

        QStringList rows;
        QString refusal;
        // These start at values the checks below reject, so a callback that never ran cannot pass
        // for a good result.
        bool refusedRowSelected = true;
        int selectedAtOk = -1;
        WhenShown([&](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Dranetz 65X ASCII Data Loader"));
            auto* list = Control<QListWidget>(window, 1009);
            QVERIFY(list);
            for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
            ClickRow(list, 0);
            // Control adds the row to the selection instead of replacing row 0.
            ClickRow(list, 1, Qt::ControlModifier);
            // The RMS event: the message box comes up from inside the click; close it there.
            WhenModalShown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                           [&](QWidget* box) {
                               // The cast is sound because the predicate above accepts nothing but
                               // a QMessageBox.
                               refusal = static_cast<QMessageBox*>(box)->text();
                               static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                           });
            ClickRow(list, 2, Qt::ControlModifier);
            // Read once the click has returned, that is after the box was closed and the dialog
            // had its chance to undo the selection.
            refusedRowSelected = list->item(2)->isSelected();
            selectedAtOk = int(list->selectedItems().size());
            QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        });
        QCOMPARE(reader.Load(&frame), int(IDOK));
        // The frame is a local, so it is unregistered before the checks below, any of which can
        // return early.
        SetFrameServices(nullptr);

        // Three blocks give two event rows, since both channels of event 7 share one. Row 0 is the
        // trends entry, not an event. The date 010203 shows as 01/02/03 and the time 12345678 as
        // 12:34:56.78.
        QCOMPARE(rows, (QStringList{QStringLiteral("RMS Trends"), QStringLiteral("   7 01/02/03 12:34:56.78     WAVE SITE1"),
                                    QStringLiteral("   8 01/02/03 12:34:56.78 INITIAL_RMS SITE1")}));
        QCOMPARE(refusal, QStringLiteral("Only WAVE and IMPULSE events may be selected.  RMS and PSEUDO entries are used by "
                                         "the RMS Trends Item."));
        QVERIFY(!refusedRowSelected);
        QCOMPARE(selectedAtOk, 2);
        // Each chosen row yields one item per channel: row 0 gives RMS_A and RMS_B, row 1 gives
        // 7_A and 7_B.
        QCOMPARE(Names(stack), (std::vector<std::string>{"RMS_A", "RMS_B", "7_A", "7_B"}));
    }
};

QTEST_MAIN(TestDranetzDialog)
#include "tst_dranetzdialog.moc"
