// Outside open requests wait while something holds the program busy and then run in order.
#include <QtTest>

#include "platform/BusyGate.h"
#include "shell/OutsideRequests.h"

class TestOutsideRequests : public QObject {
    Q_OBJECT

private slots:
    void waitWhileBusyThenRunInOrder() {
        std::vector<std::string> ran;
        OutsideRequests requests([&](const std::string& path) { ran.push_back(path); });
        {
            BusyScope dialog;
            requests.Submit("/data/a.cfg");
            requests.Submit("/data/b.pqd");
            QCoreApplication::processEvents();  // the event loop runs, the requests wait
            QVERIFY(ran.empty());
            QCOMPARE(requests.Pending(), std::size_t(2));
        }
        // Not inside the busy scope's end: its owner may still be acting on the dialog's result.
        QVERIFY(ran.empty());
        QTRY_COMPARE(ran, (std::vector<std::string>{"/data/a.cfg", "/data/b.pqd"}));
        QCOMPARE(requests.Pending(), std::size_t(0));
    }

    void anIdleRequestRunsFromTheEventLoop() {
        std::vector<std::string> ran;
        OutsideRequests requests([&](const std::string& path) { ran.push_back(path); });
        requests.Submit("/data/c.cfg");
        QVERIFY(ran.empty());
        QTRY_COMPARE(ran, std::vector<std::string>{"/data/c.cfg"});
    }

    void aRequestNeverReplacesALoadInProgress() {
        std::vector<std::string> ran;
        OutsideRequests* queue = nullptr;
        OutsideRequests requests([&](const std::string& path) {
            ran.push_back("start " + path);
            if (path == "/data/first.cfg") {
                // A load pumps events while it runs; a request arriving meanwhile must wait.
                BusyScope load;
                queue->Submit("/data/during.cfg");
                QCoreApplication::processEvents();
            }
            ran.push_back("end " + path);
        });
        queue = &requests;
        requests.Submit("/data/first.cfg");
        requests.Submit("/data/second.cfg");
        QTRY_COMPARE(ran.size(), std::size_t(6));
        QCOMPARE(ran, (std::vector<std::string>{"start /data/first.cfg", "end /data/first.cfg",
                                                "start /data/second.cfg", "end /data/second.cfg",
                                                "start /data/during.cfg", "end /data/during.cfg"}));
    }
};

QTEST_MAIN(TestOutsideRequests)
#include "tst_outsiderequests.moc"
