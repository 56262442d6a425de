// The main frame's window: the MDI area, the status bar and the menus built from res/menus.txt.
// Commands go to the handler the frame installs; their enabled and checked states are asked from
// its updater when a menu opens.
#pragma once

#include <QMainWindow>

#include <functional>
#include <vector>

namespace res {
struct MenuBar;
}

class QLabel;
class QMdiArea;
class QMenu;

class MainWindow : public QMainWindow {
public:
    struct CommandState {
        bool enabled = true;
        bool checked = false;
    };
    using CommandHandler = std::function<void(int commandId)>;
    using CommandUpdater = std::function<CommandState(int commandId)>;

    explicit MainWindow(QWidget* parent = nullptr);

    QMdiArea* MdiArea() const { return area_; }
    QLabel* IdleMessage() const { return idle_; }

    // Until a handler is set, Exit closes the window and other commands do nothing.
    void SetCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }
    void SetCommandUpdater(CommandUpdater updater) { updater_ = std::move(updater); }
    // Replaces the menus by a menu bar of the table.
    void BuildMenus(const res::MenuBar& bar);
    // Asks the updater about the commands of one popup (its own entries).
    void UpdateCommands(QMenu* menu);
    // Runs a command as a menu entry or accelerator does: only while the updater enables it.
    void RunCommand(int commandId);
    // The menu entries of a command.
    std::vector<QAction*> CommandActions(int commandId) const;

private:
    QMdiArea* area_;
    QLabel* idle_;
    std::vector<std::pair<int, QAction*>> actions_;
    CommandHandler handler_;
    CommandUpdater updater_;
};
