// KELM started as a desktop program with a temporary profile and INI: the sample opened from the
// command line and by the launcher of a second process, the COMTRADE load dialog answered as a
// user would, and a request that arrives during a load waiting for it.
#include <QtTest>

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolBar>

#include "app/CMainFrame.h"
#include "common/RecentFileList.h"
#include "platform/IniFile.h"
#include "readers/DataFile.h"
#include "shell/InstanceChannel.h"
#include "shell/MainWindow.h"
#include "shell/MdiWindowHost.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "tests/shell/AppTestHelpers.h"

using namespace app_qt;

namespace {

app_qt::TestHome* g_home = nullptr;

QString Ini(const char* key) {
    return QString::fromStdString(GetPrivateProfileString("General", key, "", KelmIniPath()));
}

}  // namespace

class TestApp : public QObject {
    Q_OBJECT

private slots:
    void init() { StackObject::ResetNameMemoryForTests(); }

    void theCommandLinesFileOpensAndItsLoadDialogFollows() {
        const QString cfg = g_home->CopySample(QStringLiteral("fault1"));
        int shown = 0;
        LoadEveryChannel(&shown);
        KelmRuntime kelm;
        QVERIFY(kelm.Start({Std(cfg)}));
        MainWindow* window = kelm.Host().Window();
        QVERIFY(window && window->isVisible());
        CMainFrame& frame = *kelm.App().MainFrame();
        QCOMPARE(window->windowTitle(), QStringLiteral("KELM - fault1.cfg"));
        QCOMPARE(QString::fromStdString(frame.GetDataFilePath()), cfg);

        // Stack Load was posted: the dialog comes up from the event loop and loads every channel.
        QTRY_COMPARE(frame.GetStack()->Count(), 8u);
        QCOMPARE(shown, 1);
        QCOMPARE(frame.StackNotEmpty(), 1u);
        QCOMPARE(QString::fromStdString(kelm.App().RecentFiles().At(0)), cfg);
        QCOMPARE(QString::fromStdString(GetProfileString(RecentFileList::kSection, "File1", "")), cfg);
        QCOMPARE(Ini("PATH"), QDir::currentPath() + QLatin1Char('/'));
        QCOMPARE(Ini("FILTER"), QStringLiteral("1006"));
        QCOMPARE(Ini("SUBTYPE"), QStringLiteral("1"));
        // The toolbar follows the flags.
        QVERIFY(window->ToolbarActions(32775).at(0)->isEnabled());  // Stack Load
        QVERIFY(window->ToolbarActions(32776).at(0)->isEnabled());  // Discard
        QVERIFY(!window->ToolbarActions(32779).at(0)->isEnabled());  // Autoscale: no graph
        kelm.Stop();
        QVERIFY(!QFile::exists(InstanceChannel::SocketPath()));
    }

    void theLauncherOfASecondProcessHandsItsFileOver() {
        const QString cfg = g_home->CopySample(QStringLiteral("second"));
        KelmRuntime kelm;
        QVERIFY(kelm.Start({"-n"}));
        CMainFrame& frame = *kelm.App().MainFrame();
        QVERIFY(!frame.GetDataFile());
        // The bus entry is written on every start.
        QVERIFY(QFile::exists(g_home->Path(QStringLiteral("data/dbus-1/services/KELM2000.Main.service"))));

        int shown = 0;
        LoadEveryChannel(&shown);
        QProcess launcher;
        launcher.start(QCoreApplication::applicationFilePath(),
                       AsKelm({QStringLiteral("-dde"), QStringLiteral("second.cfg")}));
        QVERIFY(launcher.waitForStarted());
        // The launcher does not wait for the load; the event loop here keeps answering it.
        QTRY_COMPARE_WITH_TIMEOUT(launcher.state(), QProcess::NotRunning, 30000);
        QCOMPARE(launcher.exitCode(), 0);
        QTRY_COMPARE(frame.GetStack()->Count(), 8u);
        QCOMPARE(QString::fromStdString(frame.GetDataFilePath()), cfg);
        QCOMPARE(kelm.Host().Window()->windowTitle(), QStringLiteral("KELM - second.cfg"));
        QCOMPARE(shown, 1);

        // A plain second start ends at once and opens nothing.
        QProcess plain;
        plain.start(QCoreApplication::applicationFilePath(), AsKelm({QStringLiteral("other.cfg")}));
        QVERIFY(plain.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(plain.state(), QProcess::NotRunning, 30000);
        QCOMPARE(plain.exitCode(), 0);
        QCOMPARE(QString::fromStdString(frame.GetDataFilePath()), cfg);
    }

    void aRequestDuringALoadWaitsForIt() {
        const QString first = g_home->CopySample(QStringLiteral("first"));
        const QString later = g_home->CopySample(QStringLiteral("later"));
        KelmRuntime kelm;
        CMainFrame* frame = nullptr;
        QProcess launcher;
        bool checkedWhileOpen = false;
        // The first load dialog stays open until the launcher's request has arrived and waited.
        WhenDialog(QStringLiteral("Load COMTRADE Data"), [&](QWidget* d) {
            QPointer<QWidget> dialog(d);
            QObject::connect(&launcher, &QProcess::finished, d, [&, dialog] {
                // The request reached the running instance before the launcher ended.
                checkedWhileOpen = QTest::qWaitFor([&] { return kelm.Host().PendingRequests() == 1; }, 10000) && frame &&
                                   QString::fromStdString(frame->GetDataFilePath()) == first;
                if (!dialog) return;
                ControlButton(dialog, 1006)->click();
                ControlButton(dialog, 1)->click();
            });
            launcher.start(QCoreApplication::applicationFilePath(), AsKelm({QStringLiteral("-dde"), later}));
        });
        QVERIFY(kelm.Start({Std(first)}));
        frame = kelm.App().MainFrame();
        QTRY_VERIFY_WITH_TIMEOUT(checkedWhileOpen, 30000);
        QCOMPARE(launcher.exitCode(), 0);
        QTRY_COMPARE(frame->GetStack()->Count(), 8u);
        // Then the waiting request runs: its own file and its own load dialog.
        int shown = 0;
        LoadEveryChannel(&shown);
        QTRY_COMPARE(frame->GetStack()->Count(), 16u);
        QCOMPARE(QString::fromStdString(frame->GetDataFilePath()), later);
        QCOMPARE(shown, 1);
    }

    void aSocketLeftByADeadInstanceIsTakenOver() {
        const QString path = InstanceChannel::SocketPath();
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        KelmRuntime kelm;
        QVERIFY(kelm.Start({"-n"}));
        QVERIFY(kelm.Host().Channel().IsListening());
        // Only this user's socket: nobody else may connect.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup |
                                                  QFile::WriteGroup),
                 QFile::Permissions());
        QVERIFY(kelm.Host().OnInstanceMessage("PING"));
        QVERIFY(!kelm.Host().OnInstanceMessage("HELLO"));  // nothing the channel knows
        // An open command is answered from its parse: NO for one that is not [open("path")].
        for (const char* dde : {"DDE ", "DDE open(a.cfg)", "DDE [open(\"a.cfg)]", "DDE [close(\"a.cfg\")]"})
            QVERIFY2(!kelm.Host().OnInstanceMessage(dde), dde);
        QCOMPARE(kelm.Host().PendingRequests(), std::size_t(0));
        kelm.Stop();
    }

    void theMenusAndToolbarAreTheFullOnes() {
        KelmRuntime kelm;
        QVERIFY(kelm.Start({"-n"}));
        MainWindow* window = kelm.Host().Window();
        QStringList bar;
        for (QAction* a : window->menuBar()->actions()) bar << a->text();
        QCOMPARE(bar, (QStringList{"&File", "&Edit", "&View", "&Stack", "&Graph", "&Table", "&Window", "&Help"}));
        QCOMPARE(window->windowTitle(), QStringLiteral("KELM, Quarnel"));
        QCOMPARE(window->ToolBar()->actions().size(), 23);
        // Expression shows its key as the menu writes it.
        QCOMPARE(window->CommandActions(32804).at(0)->text(), QStringLiteral("&Expression...\tCtrl-E"));
        QCOMPARE(window->CommandActions(32804).at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        // A menu opening asks the frame: without a file, Stack Load is off.
        QMenu* stack = window->menuBar()->actions().at(3)->menu();
        emit stack->aboutToShow();
        QVERIFY(!window->CommandActions(32775).at(0)->isEnabled());
        QVERIFY(window->CommandActions(32804).at(0)->isEnabled());
        emit stack->aboutToHide();
        // The empty recent-file list shows its placeholder, greyed.
        while (kelm.App().RecentFiles().Count()) kelm.App().RecentFiles().RemoveAt(0);
        QMenu* file = window->menuBar()->actions().at(0)->menu();
        emit file->aboutToShow();
        QVERIFY(!window->CommandActions(57616).at(0)->isEnabled());
        QVERIFY(window->CommandActions(57616).at(0)->isVisible());
        QVERIFY(!window->CommandActions(57617).at(0)->isVisible());
        emit file->aboutToHide();
        // View/Toolbar hides the toolbar and reads back checked.
        window->RunCommand(59392);
        QVERIFY(window->ToolBar()->isHidden());
        QMenu* view = window->menuBar()->actions().at(2)->menu();
        emit view->aboutToShow();
        QVERIFY(!window->CommandActions(59392).at(0)->isChecked());
        emit view->aboutToHide();
    }

    void theWindowsCarryTheIconAndTheFirstWindowTakesTwoThirdsOfTheScreen() {
        KelmRuntime kelm;
        QVERIFY(kelm.Start({"-n"}));
        MainWindow* window = kelm.Host().Window();
        QVERIFY(!window->windowIcon().isNull());
        const QRect area = window->screen()->availableGeometry();
        QCOMPARE(window->size(), QSize(area.width() * 2 / 3, area.height() * 2 / 3));
        // Centred, within the frame's few pixels.
        QVERIFY(qAbs(window->frameGeometry().center().x() - area.center().x()) <= 4);
        QVERIFY(qAbs(window->frameGeometry().center().y() - area.center().y()) <= 4);

        // A text file opens in a viewer window that shows it read-only, with the same icon.
        const QString notes = g_home->Path(QStringLiteral("work/notes.txt"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("first line\r\nsecond line\r\n");
        file.close();
        CMainFrame& frame = *kelm.App().MainFrame();
        frame.OpenFileViewer(Std(notes));
        MdiWindowHost* windows = kelm.Host().Windows();
        const int id = windows->ActiveWindow();
        QVERIFY(id > 0);
        QCOMPARE(windows->SubWindow(id)->windowTitle(), QStringLiteral("File Viewer: ") + notes);
        QVERIFY(!windows->SubWindow(id)->windowIcon().isNull());
        auto* viewer = qobject_cast<QPlainTextEdit*>(windows->View(id));
        QVERIFY(viewer);
        QVERIFY(viewer->isReadOnly());
        QCOMPARE(viewer->toPlainText(), QStringLiteral("first line\nsecond line\n"));
        // Edit/Copy goes to the viewer, Print does not.
        QVERIFY(frame.QueryCommand(57634).enabled);
        QVERIFY(!frame.QueryCommand(57607).enabled);
        kelm.Stop();
    }

    // By hand under a display: KELM_SCREENSHOT=/tmp/kelm.png xvfb-run ./tst_app screenshot
    void screenshot() {
        const QByteArray target = qgetenv("KELM_SCREENSHOT");
        if (target.isEmpty()) QSKIP("set KELM_SCREENSHOT to a PNG path to take one");
        const QString cfg = g_home->CopySample(QStringLiteral("fault1"));
        LoadEveryChannel();
        KelmRuntime kelm;
        QVERIFY(kelm.Start({Std(cfg)}));
        MainWindow* window = kelm.Host().Window();
        window->resize(1000, 700);
        window->move(20, 20);
        QTRY_COMPARE(kelm.App().MainFrame()->GetStack()->Count(), 8u);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QMenu* stack = window->menuBar()->actions().at(3)->menu();
        const QRect item = window->menuBar()->actionGeometry(window->menuBar()->actions().at(3));
        stack->popup(window->menuBar()->mapToGlobal(item.bottomLeft()));
        QVERIFY(QTest::qWaitForWindowExposed(stack));
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap shot = screen->grabWindow(0);
        QVERIFY(shot.save(QString::fromLocal8Bit(target)));
        stack->hide();
    }
};

int main(int argc, char** argv) {
    const int child = RunChildMode(argc, argv);
    if (child >= 0) return child;
    TestHome home;
    g_home = &home;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app.moc"
