// The Qt desktop services: message boxes, file dialog filters, the clipboard, measuring.
#include <QtTest>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/BusyGate.h"
#include "platform/Wnd.h"
#include "shell/QtUi.h"

#include "ModalDialogDriver.h"

namespace {

// Acts on the next modal window of a type once it is up.
template <class T>
void WhenModal(std::function<void(T*)> action) {
    // The first function picks the window by type and the second acts on it, so the cast in the
    // action cannot give null. The action is copied into the lambda because it runs after this
    // call has returned.
    WhenModalShown([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                   [action](QWidget* w) { action(qobject_cast<T*>(w)); });
}

// Gives null when the box has no such button.
QPushButton* ButtonFor(QMessageBox* box, QMessageBox::StandardButton which) {
    return qobject_cast<QPushButton*>(box->button(which));
}

}  // namespace

// Modal calls are tested in one pattern: a handler is set up first, the blocking call is made, and
// the handler answers the dialog from inside it. The results are compared after the call has
// returned.
class TestQtUi : public QObject {
    Q_OBJECT

    QtUi ui_;

private slots:
    // Each row gives the Windows style, what the Qt box must then show, how it is answered and the
    // Windows result expected. The values must follow the order and the types of the columns.
    void messageBoxes_data() {
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<QList<int>>("buttons");   // QMessageBox::StandardButton, in Windows' order
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("press");            // a button, or 0 for Esc
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("icon");
        using B = QMessageBox;
        QTest::newRow("OK") << unsigned(MB_OK) << QList<int>{B::Ok} << int(B::Ok) << int(B::Ok) << int(IDOK) << int(B::NoIcon);
        // With OK as the only button, Esc counts as OK and not as a cancel.
        QTest::newRow("OK, Esc") << unsigned(MB_OK | MB_ICONEXCLAMATION) << QList<int>{B::Ok} << int(B::Ok) << 0 << int(IDOK)
                                 << int(B::Warning);
        QTest::newRow("OK/Cancel, Esc") << unsigned(MB_OKCANCEL | MB_ICONQUESTION) << QList<int>{B::Ok, B::Cancel}
                                        << int(B::Ok) << 0 << int(IDCANCEL) << int(B::Question);
        // The button pressed is not the default one, so the result has to come from the click and
        // cannot be the default by chance.
        QTest::newRow("Yes/No, second default") << unsigned(MB_YESNO | MB_DEFBUTTON2 | MB_ICONHAND)
                                                << QList<int>{B::Yes, B::No} << int(B::No) << int(B::Yes) << int(IDYES)
                                                << int(B::Critical);
        // Esc must leave this box up. The handler then clicks No to end it, which is where IDNO
        // comes from.
        QTest::newRow("Yes/No ignores Esc") << unsigned(MB_YESNO) << QList<int>{B::Yes, B::No} << int(B::Yes) << 0
                                            << int(IDNO) << int(B::NoIcon);
        QTest::newRow("Yes/No/Cancel") << unsigned(MB_YESNOCANCEL | MB_ICONASTERISK)
                                       << QList<int>{B::Yes, B::No, B::Cancel} << int(B::Yes) << int(B::No) << int(IDNO)
                                       << int(B::Information);
        QTest::newRow("Abort/Retry/Ignore") << unsigned(MB_ABORTRETRYIGNORE | MB_DEFBUTTON2)
                                            << QList<int>{B::Abort, B::Retry, B::Ignore} << int(B::Retry) << int(B::Ignore)
                                            << int(IDIGNORE) << int(B::NoIcon);
        QTest::newRow("Retry/Cancel, Esc") << unsigned(MB_RETRYCANCEL) << QList<int>{B::Retry, B::Cancel} << int(B::Retry)
                                           << 0 << int(IDCANCEL) << int(B::NoIcon);
    }

    void messageBoxes() {
        QFETCH(unsigned, style);
        QFETCH(QList<int>, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, press);
        QFETCH(int, result);
        QFETCH(int, icon);
        QWidget ownerWindow;
        ownerWindow.show();
        CWnd owner;
        owner.SetHostHandle(static_cast<QWidget*>(&ownerWindow));

        QStringList problems;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            // Failures are collected instead of using QVERIFY, which would return from the handler
            // with the box still up and leave MessageBox waiting. They are reported after the
            // call.
            auto expect = [&](bool ok, const QString& what) {
                if (!ok) problems << what;
            };
            // The program has to count as busy while the box is up, and no longer once MessageBox
            // has returned; the last check of the test covers the second half.
            expect(IsBusy(), QStringLiteral("not busy"));
            expect(box->parentWidget() == &ownerWindow, QStringLiteral("parent"));
            expect(box->windowTitle() == QStringLiteral("Error"), box->windowTitle());
            expect(box->text() == QStringLiteral("<b>1.5</b> volts"), box->text());
            // As plain text the tags in the message stay visible as typed. Rich text would swallow
            // them and show a bold number.
            expect(box->textFormat() == Qt::PlainText, QStringLiteral("format"));
            expect(box->icon() == QMessageBox::Icon(icon), QStringLiteral("icon"));
            QList<int> shown;
            for (QAbstractButton* b : box->buttons()) shown << int(box->standardButton(b));
            // The order in which a box lists its buttons depends on the platform's layout, so both
            // lists are sorted and only the set is compared.
            std::sort(shown.begin(), shown.end());
            QList<int> wanted = buttons;
            std::sort(wanted.begin(), wanted.end());
            expect(shown == wanted, QStringLiteral("buttons"));
            expect(box->defaultButton() == ButtonFor(box, QMessageBox::StandardButton(defaultButton)), QStringLiteral("default"));
            if (press) {
                ButtonFor(box, QMessageBox::StandardButton(press))->click();
                return;
            }
            // Boxes without Cancel (and not just OK) stay up on Esc and the close box.
            const bool closable = buttons.contains(QMessageBox::Cancel) || buttons == QList<int>{QMessageBox::Ok};
            QTest::keyClick(box, Qt::Key_Escape);
            // Where Esc has already closed the box this is skipped; otherwise the close box is
            // tried as well.
            if (box->isVisible()) box->close();
            expect(box->isVisible() != closable, QStringLiteral("Esc or the close box"));
            // A box that refused to close needs a real answer, or the MessageBox call below would
            // not return.
            if (box->isVisible()) ButtonFor(box, QMessageBox::No)->click();
        });
        // Blocks until the handler above has closed the box, so the list of problems is complete
        // on the next line.
        QCOMPARE(ui_.MessageBox(&owner, "", "<b>1.5</b> volts", style), result);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(", "))));
        QVERIFY(!IsBusy());
    }

    void messageBoxCaption() {
        QString caption;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(ui_.MessageBox(nullptr, "KELM", "Done.", MB_OK), int(IDOK));
        QCOMPARE(caption, QStringLiteral("KELM"));
    }

    void nameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The bars separate pairs of a label and its patterns, and the closing ones add no entry.
        // *.txt gets its upper-case twin because file names can be case-sensitive, while *.*
        // becomes a plain * so that names without a dot match too.
        QTest::newRow("two, closing bars") << QStringLiteral("Text (*.txt)|*.txt|All Files (*.*)|*.*||")
                                           << QStringList{QStringLiteral("Text (*.txt) (*.txt *.TXT)"),
                                                          QStringLiteral("All Files (*.*) (*)")};
        // The spelling given comes first and the other case after it: *.cfg adds *.CFG, and *.PQD
        // adds *.pqd. The semicolon between patterns becomes a space.
        QTest::newRow("several patterns, either case")
            << QStringLiteral("Recordings|*.cfg;*.PQD")
            << QStringList{QStringLiteral("Recordings (*.cfg *.CFG *.PQD *.pqd)")};
        QTest::newRow("empty") << QString() << QStringList{};
    }

    void nameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtUi::NameFilters(filter.toStdString()), expected);
    }

    void fileDialogKeepsTheFilterIndex() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pick = dir.filePath(QStringLiteral("b.pqd"));
        QFile file(pick);
        // The file has to exist, since a dialog for opening files does not accept a name that is
        // not there.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        FileDialogRequest request;
        request.title = "Open Data File";
        request.filter = "COMTRADE (*.cfg)|*.cfg|PQDIF (*.pqd)|*.pqd|All Files (*.*)|*.*||";
        // Filter numbers count from 1 as on Windows, so 3 is All Files.
        request.filterIndex = 3;
        request.initialDir = dir.path().toStdString();
        QString shownFilter, shownTitle;
        bool busy = false;
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            busy = IsBusy();
            shownTitle = dialog->windowTitle();
            shownFilter = dialog->selectedNameFilter();
            // Place 1 in Qt's list, which counts from 0, is the PQDIF filter. It has to come back
            // as filter index 2.
            dialog->selectNameFilter(dialog->nameFilters().at(1));
            dialog->selectFile(pick);
            // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the
            // file dialog's own version still runs through the cast.
            static_cast<QDialog*>(dialog)->accept();
        });
        const auto result = ui_.GetOpenFileName(nullptr, request);
        QVERIFY(result);
        QVERIFY(busy);
        QCOMPARE(shownTitle, QStringLiteral("Open Data File"));
        // Only the start is compared because the patterns follow the label in the Qt filter.
        QVERIFY(shownFilter.startsWith(QStringLiteral("All Files (*.*)")));
        QCOMPARE(result->filterIndex, 2);
        QCOMPARE(result->paths, std::vector<std::string>{pick.toStdString()});

        // A handler serves one dialog, so the second call needs its own. Cancelling gives no
        // result at all, not an empty list of paths.
        WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QVERIFY(!ui_.GetOpenFileName(nullptr, request));
    }

    void clipboardCarriesSeveralFormats() {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The PNG is encoded into memory, so real image bytes can go onto the clipboard and be
        // compared byte for byte when they come back.
        image.save(&buffer, "PNG");

        ui_.SetClipboard({{"text/plain", "Va\t1.5"}, {"Csv", "Va,1.5\n"}, {"image/png", png.toStdString()}});
        QCOMPARE(ui_.GetClipboard("text/plain"), std::optional<std::string>("Va\t1.5"));
        QCOMPARE(ui_.GetClipboard("Csv"), std::optional<std::string>("Va,1.5\n"));
        QCOMPARE(ui_.GetClipboard("image/png"), std::optional<std::string>(png.toStdString()));
        QVERIFY(!ui_.GetClipboard("Rtf"));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // A format without a MIME name of its own goes onto the clipboard under a private one made
        // from its name; GetClipboard finds it by the short name.
        QVERIFY(data->hasFormat(QStringLiteral("application/x-kelm-Csv")));
        // The PNG bytes must also be offered as an image, so that programs asking for a picture
        // can paste it.
        QVERIFY(data->hasImage());
    }

    void textExtentFollowsTabStops() {
        // Expected widths are measured with the font that dialogs use, so the test does not depend
        // on which font is installed.
        const QFontMetrics fm(QApplication::font("QDialog"));
        const int b = fm.horizontalAdvance(QStringLiteral("b"));
        const int eight = 8 * ui_.DialogBaseUnitX();
        QCOMPARE(ui_.TextExtent("Va"), fm.horizontalAdvance(QStringLiteral("Va")));
        QCOMPARE(ui_.TextExtent("a\tb", {100}), 100 + b);
        QCOMPARE(ui_.TextExtent("a\t\tb", {100}), 200 + b);           // one stop repeats
        // The first b starts at 50 and the second at the stop at 80. This holds as long as b is
        // narrower than the 30 pixels between them.
        QCOMPARE(ui_.TextExtent("a\tb\tb", {50, 80}), 80 + b);
        // Past the last stop, tabs go to the next multiple of the last interval.
        QCOMPARE(ui_.TextExtent("a\tb\tb\tb", {50, 80}), ((80 + b) / 30 + 1) * 30 + b);
        QCOMPARE(ui_.TextExtent("a\tb"), eight + b);                   // no stops: eight characters
        // Lists derive dialog units from the same average width as the dialog base unit.
        QCOMPARE(ui_.DialogBaseUnitX(), (ui_.TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
        QVERIFY(ui_.DialogBaseUnitY() >= fm.height());
    }

    void waitCursorIsCounted() {
        QVERIFY(!QApplication::overrideCursor());
        ui_.BeginWaitCursor();
        ui_.BeginWaitCursor();
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The first end leaves the cursor in place, since two waits were begun; only the second
        // takes it away.
        ui_.EndWaitCursor();
        QVERIFY(QApplication::overrideCursor());
        ui_.EndWaitCursor();
        QVERIFY(!QApplication::overrideCursor());
        ui_.EndWaitCursor();  // unbalanced: no harm
        QVERIFY(!QApplication::overrideCursor());
    }

    void helpOpensThePageAtTheContext() {
        qputenv("KELM_RES_DIR", QByteArrayLiteral("/opt/kelm/res"));
        const QString url = QtUi::HelpUrl(4711);
        // Cleared before the comparison, because a failing QCOMPARE returns at once and would
        // leave the variable set for later tests.
        qunsetenv("KELM_RES_DIR");
        // The context number becomes the fragment of the address. Only the text is built and
        // compared, so the page does not have to exist.
        QCOMPARE(url, QStringLiteral("file:///opt/kelm/res/help/kelm.html#4711"));
    }
};

QTEST_MAIN(TestQtUi)
#include "tst_qtui.moc"
