// The automation method OpenFile on the session bus: a client in another process opens the sample
// in the running KELM, the load dialog follows and the items reach the stack. Runs itself under
// dbus-run-session when no session bus is there; without one it fails, naming the package to install.
#include <QtTest>

#include <QFile>

#include "app/CMainFrame.h"
#include "shell/AutomationService.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "tests/shell/AppTestHelpers.h"

using namespace app_qt;

namespace {
app_qt::TestHome* g_home = nullptr;
}

class TestAppDBus : public QObject {
    Q_OBJECT

private slots:
    void openFileOverTheBus() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus: install the Debian package dbus-daemon, whose dbus-run-session gives the test one");
        StackObject::ResetNameMemoryForTests();
        const QString cfg = g_home->CopySample(QStringLiteral("bus"));
        KelmRuntime kelm;
        QVERIFY(kelm.Start({"-n"}));
        QVERIFY(kelm.Host().Automation().IsRegistered());
        CMainFrame& frame = *kelm.App().MainFrame();

        int shown = 0;
        LoadEveryChannel(&shown);
        QProcess client;
        client.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--dbus-call"), cfg});
        QVERIFY(client.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 60000);
        QCOMPARE(client.readAllStandardOutput().trimmed(), QByteArray("1"));
        QCOMPARE(client.exitCode(), 0);
        QTRY_COMPARE(frame.GetStack()->Count(), 8u);
        QCOMPARE(QString::fromStdString(frame.GetDataFilePath()), cfg);
        QCOMPARE(shown, 1);

        // A file that cannot be opened answers 0 after its message.
        WhenDialog(QStringLiteral("File Not Found"), [](QWidget* box) {
            const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
            if (!buttons.isEmpty()) buttons.front()->click();
        });
        QProcess missing;
        missing.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--dbus-call"), g_home->Path(QStringLiteral("work/none.cfg"))});
        QVERIFY(missing.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(missing.state(), QProcess::NotRunning, 60000);
        QCOMPARE(missing.readAllStandardOutput().trimmed(), QByteArray("0"));
    }
};

int main(int argc, char** argv) {
    const int child = RunChildMode(argc, argv);
    if (child >= 0) return child;
    // No bus here: run again inside a private one when the tool is there.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !qEnvironmentVariableIsSet("KELM_UNDER_BUS")) {
        const QString runner = QStringLiteral(KELM_DBUS_RUN_SESSION);
        if (QFile::exists(runner)) {
            qputenv("KELM_UNDER_BUS", "1");
            QStringList args{QStringLiteral("--"), QString::fromLocal8Bit(argv[0])};
            for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
            QProcess inner;
            inner.setProcessChannelMode(QProcess::ForwardedChannels);
            inner.start(runner, args);
            if (!inner.waitForStarted() || !inner.waitForFinished(-1)) return 1;
            return inner.exitStatus() == QProcess::NormalExit ? inner.exitCode() : 1;
        }
    }
    TestHome home;
    g_home = &home;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TestAppDBus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_dbus.moc"
