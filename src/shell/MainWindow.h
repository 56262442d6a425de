// The main frame's window: the MDI area, the status bar, the menus, the accelerators that no menu
// shows and the toolbar, all built from res/menus.txt. Commands go to the handler the frame
// installs; their states are asked from its updater when a menu opens, and for the toolbar
// whenever UpdateToolbar is called.
#pragma once

#include <QMainWindow>

#include <functional>
#include <vector>

namespace res {
struct AcceleratorTable;
struct MenuBar;
struct Toolbar;
}

class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

class MainWindow : public QMainWindow {
public:
    struct CommandState {
        bool enabled = true;
        bool checked = false;
        bool visible = true;
        QString text;  // empty: the menu's own text
    };
    using CommandHandler = std::function<void(int commandId)>;
    using CommandUpdater = std::function<CommandState(int commandId)>;

    explicit MainWindow(QWidget* parent = nullptr);

    QMdiArea* MdiArea() const { return area_; }
    QLabel* IdleMessage() const { return idle_; }
    QToolBar* ToolBar() const { return toolbar_; }
    // The status bar's key indicators, in order: CAP, NUM, SCRL.
    const std::vector<QLabel*>& Indicators() const { return indicators_; }

    // Until a handler is set, Exit closes the window and other commands do nothing.
    void SetCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }
    void SetCommandUpdater(CommandUpdater updater) { updater_ = std::move(updater); }
    // Replaces the menus by a menu bar of the table.
    void BuildMenus(const res::MenuBar& bar);
    // Binds the keys of an accelerator table.
    void BuildAccelerators(const res::AcceleratorTable& table);
    // Replaces the toolbar's buttons by those of the table.
    void BuildToolbar(const res::Toolbar& bar);
    // Asks the updater about every toolbar button.
    void UpdateToolbar();
    // The toolbar's buttons of a command.
    std::vector<QAction*> ToolbarActions(int commandId) const;
    // Asks the updater about the commands of one popup (its own entries).
    void UpdateCommands(QMenu* menu);
    // Runs a command as a menu entry or accelerator does: only while the updater enables it.
    void RunCommand(int commandId);
    // The menu entries of a command.
    std::vector<QAction*> CommandActions(int commandId) const;

private:
    QMdiArea* area_;
    QLabel* idle_;
    QToolBar* toolbar_;
    std::vector<QLabel*> indicators_;
    std::vector<std::pair<int, QAction*>> actions_;
    std::vector<std::pair<int, QAction*>> accelerators_;
    std::vector<std::pair<int, QAction*>> buttons_;
    std::vector<std::pair<QAction*, QString>> menuTexts_;  // each entry's own text
    CommandHandler handler_;
    CommandUpdater updater_;
};
