// The main window with its MDI area, status bar and menus; document windows on QMdiArea.
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "platform/Wnd.h"
#include "shell/MainWindow.h"
#include "shell/MdiWindowHost.h"

namespace {

// Drives a shown MainWindow through its menu actions, key presses and menu signals, and an
// MdiWindowHost through its own calls and the close box. Commands go by number: a trigger or
// accelerator reaches the command handler, while the updater supplies the enabled and checked
// state. Document windows go by the id the host returns on creation, and its handlers report
// activations and close requests with that id. The handlers record what they receive in local
// vectors, which the tests compare in order.
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;

// Compares the title with its mnemonic ampersand, so "&File" matches and "File" does not; the
// result is null when no title matches.
QMenu* MenuTitled(MainWindow& w, const QString& title) {
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void opensWithMdiAreaStatusAndMenus() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("KELM"));
        QCOMPARE(w.centralWidget(), static_cast<QWidget*>(w.MdiArea()));
        QCOMPARE(w.IdleMessage()->text(), QStringLiteral("For Help, press F1"));
        QVERIFY(w.IdleMessage()->isVisible());

        QStringList bar;
        for (QAction* a : w.menuBar()->actions()) bar << a->text();
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(bar, (QStringList{"&File", "&Edit", "&View", "&Stack", "&Graph", "&Table", "&Window", "&Help"}));

        QMenu* file = MenuTitled(w, QStringLiteral("&File"));
        QVERIFY(file);
        const auto entries = file->actions();
        // Separators count as actions, so these 18 include them and Exit, the last, has index 17.
        QCOMPARE(entries.size(), 18);
        QCOMPARE(entries[0]->text(), QStringLiteral("&Open..."));
        QCOMPARE(entries[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QVERIFY(entries[1]->isSeparator());
        QCOMPARE(entries[17]->text(), QStringLiteral("E&xit"));
        QCOMPARE(w.CommandActions(ID_APP_EXIT), std::vector<QAction*>{entries[17]});
        QCOMPARE(MenuTitled(w, QStringLiteral("&Help"))->actions().last()->text(), QStringLiteral("&About Kelm..."));
        // The Web Pages popup with its separators after the second and sixth entries.
        QMenu* web = MenuTitled(w, QStringLiteral("&Help"))->actions().at(1)->menu();
        QVERIFY(web);
        QCOMPARE(web->actions().size(), 9);
        // Two entries fill indexes 0 and 1, a separator takes 2, four entries fill 3 to 6, a
        // separator takes 7 and one entry follows: nine actions for seven entries.
        QVERIFY(web->actions()[2]->isSeparator() && web->actions()[7]->isSeparator());
        QCOMPARE(web->actions()[4]->text(), QStringLiteral("S&elvet"));
        // The toolbar: prompts in the status bar, tool tips after the prompt's line break.
        QAction* open = w.ToolbarActions(ID_FILE_OPEN).at(0);
        QCOMPARE(open->statusTip(), QStringLiteral("Open an existing data file"));
        QCOMPARE(open->toolTip(), QStringLiteral("Open"));
        QCOMPARE(w.ToolbarActions(32775).at(0)->statusTip(),
                 QStringLiteral("Load items on the stack from the current attached file"));
        QCOMPARE(w.Indicators().size(), std::size_t(3));
    }

    void commandsGoToTheHandlerWhileEnabled() {
        MainWindow w;
        w.show();
        w.activateWindow();
        // Shortcuts fire only in the active window, so the key presses below need more than an
        // exposed one.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        std::vector<int> ran;
        // The updater captures this by reference, so changing it later alters the answer to the
        // next query without setting a new updater.
        bool openEnabled = true;
        w.SetCommandHandler([&](int id) { ran.push_back(id); });
        w.SetCommandUpdater([&](int id) {
            MainWindow::CommandState state;
            if (id == ID_FILE_OPEN) state.enabled = openEnabled;
            if (id == ID_APP_ABOUT) state.checked = true;
            return state;
        });

        w.CommandActions(ID_APP_ABOUT)[0]->trigger();
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);  // the accelerator
        w.CommandActions(ID_APP_EXIT)[0]->trigger();           // a handler set: Exit is the frame's
        QCOMPARE(ran, (std::vector<int>{ID_APP_ABOUT, ID_FILE_OPEN, ID_APP_EXIT}));
        QVERIFY(w.isVisible());

        // Opening a menu asks the updater; a disabled command does not run, by menu or by key.
        openEnabled = false;
        QMenu* file = MenuTitled(w, QStringLiteral("&File"));
        // Emitting the signal by hand triggers the state update without popping up the menu.
        emit file->aboutToShow();
        QVERIFY(!w.CommandActions(ID_FILE_OPEN)[0]->isEnabled());
        emit file->aboutToHide();
        ran.clear();
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        // RunCommand is called directly as well, so the disabled state must hold even when neither
        // an action nor a key is involved.
        w.RunCommand(ID_FILE_OPEN);
        QVERIFY(ran.empty());

        QMenu* help = MenuTitled(w, QStringLiteral("&Help"));
        emit help->aboutToShow();
        QAction* about = w.CommandActions(ID_APP_ABOUT)[0];
        // The updater only reports checked; the action must also have become checkable, or it
        // could not hold the mark.
        QVERIFY(about->isCheckable() && about->isChecked());
    }

    // No command handler is set here, so Exit falls back to closing the window, while Open leaves
    // it visible.
    void exitClosesTheWindowUntilTheFrameTakesOver() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.CommandActions(ID_FILE_OPEN)[0]->trigger();
        QVERIFY(w.isVisible());
        w.CommandActions(ID_APP_EXIT)[0]->trigger();
        QVERIFY(!w.isVisible());
    }

    void documentWindowsAreCreatedTitledActivatedAndClosedAtOnce() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Declared after the main window, so the host is destroyed first, while the MDI area it
        // was given still exists.
        MdiWindowHost host(w.MdiArea());
        std::vector<int> activations;
        host.SetActivationHandler([&](int id) { activations.push_back(id); });
        CWnd graphView, tableView;

        const int graph = host.CreateDocumentWindow({"KelmGraph", "a.cfg", &graphView});
        const int table = host.CreateDocumentWindow({"KelmTable", "a.cfg:2", &tableView});
        // Ids are positive, which leaves 0 free to mean that no document window is active.
        QVERIFY(graph > 0 && table > 0 && graph != table);
        QCOMPARE(host.Windows(), (std::vector<int>{graph, table}));
        QCOMPARE(w.MdiArea()->subWindowList().size(), 2);
        QCOMPARE(host.ActiveWindow(), table);
        QCOMPARE(host.SubWindow(graph)->windowTitle(), QStringLiteral("a.cfg"));
        // Creating the window also attaches the CWnd passed in: its host handle is the view
        // widget, and closing the window clears it again.
        QCOMPARE(graphView.HostHandle(), static_cast<void*>(host.View(graph)));

        host.SetWindowTitle(graph, "b.cfg");
        QCOMPARE(host.SubWindow(graph)->windowTitle(), QStringLiteral("b.cfg"));
        host.ActivateWindow(graph);
        QCOMPARE(host.ActiveWindow(), graph);
        QCOMPARE(w.MdiArea()->currentSubWindow(), host.SubWindow(graph));
        // Creating a window activates it, which gives graph and then table; ActivateWindow adds
        // the second graph, and the title change adds nothing.
        QCOMPARE(activations, (std::vector<int>{graph, table, graph}));

        // Closing is synchronous: when it returns, the window and its view are gone.
        QPointer<QMdiSubWindow> window = host.SubWindow(graph);
        QPointer<QWidget> view = host.View(graph);
        host.CloseWindow(graph);
        QVERIFY(window.isNull());
        QVERIFY(view.isNull());
        QVERIFY(!graphView.HostHandle());
        QCOMPARE(host.Windows(), std::vector<int>{table});
        // Closing the active window hands activation to the one that remains.
        QCOMPARE(host.ActiveWindow(), table);
        host.CloseWindow(graph);  // twice is harmless

        host.CloseWindow(table);
        QVERIFY(host.Windows().empty());
        QCOMPARE(host.ActiveWindow(), 0);
        // Closing the last window is reported to the handler too, as id 0.
        QCOMPARE(activations.back(), 0);
    }

    void theCloseBoxAsksTheFrame() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MdiWindowHost host(w.MdiArea());
        CWnd view;
        const int id = host.CreateDocumentWindow({"KelmGraph", "a.cfg", &view});

        // The frame keeps the window open (say, the user cancelled a question).
        std::vector<int> asked;
        host.SetCloseRequestHandler([&](int windowId) { asked.push_back(windowId); });
        host.SubWindow(id)->close();
        // The wait runs the event loop, so the request may arrive after close() has returned.
        QTRY_COMPARE(asked, std::vector<int>{id});
        QVERIFY(host.SubWindow(id)->isVisible());
        QCOMPARE(host.Windows(), std::vector<int>{id});

        // The frame closes it from its handler.
        host.SetCloseRequestHandler([&](int windowId) { host.CloseWindow(windowId); });
        host.SubWindow(id)->close();
        QTRY_VERIFY(host.Windows().empty());
        // Closing from inside the request handler must detach the CWnd just as a direct
        // CloseWindow does.
        QVERIFY(!view.HostHandle());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
