/*
 * Builds the main frame from resource tables: the MDI area, status bar, menus, accelerators and
 * toolbar. Menu entries, shortcuts and buttons all end in RunCommand(), which asks the updater
 * whether the command is enabled and then calls the handler. The updater also sets how entries
 * look, for a menu each time it opens and for the toolbar whenever UpdateToolbar() runs. The Build
 * methods empty their lists first, so each can run again with another table.
 */
#include "shell/MainWindow.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <string>

#include "res/MenuTables.h"
#include "res/ResourceTables.h"
#include "shell/ShellSupport.h"
#include "shell/ToolbarIcons.h"

namespace {

constexpr int ID_APP_EXIT = 57665;
constexpr int AFX_IDS_IDLEMESSAGE = 57345;
constexpr int ID_INDICATOR_CAPS = 59137;
// Marks the actions that carry a command; submenu entries and separators lack it, which is how the
// menu code tells them apart.
constexpr char kCommandProperty[] = "commandId";

// A command's prompt in the string table is "status text\ntooltip".
QString PromptOf(int commandId) {
    const char* text = res::FindString(commandId);
    if (!text) return {};
    const std::string prompt(text);
    // Without a line end find() gives npos and the whole text is the prompt.
    return shell::ToQString(prompt.substr(0, prompt.find('\n')));
}

// The tool tip after the prompt's "\n"; "" when it has none.
QString ToolTipOf(int commandId) {
    const char* text = res::FindString(commandId);
    if (!text) return {};
    const std::string prompt(text);
    const std::size_t nl = prompt.find('\n');
    return nl == std::string::npos ? QString() : shell::ToQString(prompt.substr(nl + 1));
}

// A button whose command has no tool tip shows none (Qt would show the button's text).
class NoToolTip : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true ends the event here, before the button can handle it.
        if (event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("KELM"));
    area_ = new QMdiArea(this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);

    // A normal status bar widget: menu prompts hide it for a moment, then it comes back.
    const char* idle = res::FindString(AFX_IDS_IDLEMESSAGE);
    idle_ = new QLabel(idle ? shell::ToQString(idle) : QString(), this);
    statusBar()->addWidget(idle_, 1);
    // The lock keys cannot be read on every desktop: the panes are kept, blank.
    for (int i = 0; i < 3; ++i) {
        // The three panes take consecutive string ids, starting at ID_INDICATOR_CAPS.
        const char* name = res::FindString(ID_INDICATOR_CAPS + i);
        auto* pane = new QLabel(this);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // The width is measured from the name although the pane stays blank; the name shows only
        // as its tool tip.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(name ? shell::ToQString(name) : QString()) + 8);
        pane->setToolTip(name ? shell::ToQString(name) : QString());
        statusBar()->addPermanentWidget(pane);
        indicators_.push_back(pane);
    }

    toolbar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolbar_->setObjectName(QStringLiteral("mainToolBar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, toolbar_);

    if (const res::MenuBar* bar = res::FindMenuBar("IDR_MAINFRAME")) BuildMenus(*bar);
    if (const res::AcceleratorTable* table = res::FindAcceleratorTable("IDR_MAINFRAME")) BuildAccelerators(*table);
    if (const res::Toolbar* bar = res::FindToolbar("IDR_MAINFRAME")) BuildToolbar(*bar);
    // A new window's size on the desktop: two thirds of the screen's free area, centred.
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        // The size is set before the move because the move reads it back. A free area of 1920 by
        // 1080 at 0, 0 gives a window of 1280 by 720 with its corner at 319, 179.
        resize(area.width() * 2 / 3, area.height() * 2 / 3);
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void MainWindow::BuildAccelerators(const res::AcceleratorTable& table) {
    // Deleting an action also takes it out of the window, so no old shortcut stays active beside
    // the new ones.
    for (auto& [id, action] : accelerators_) delete action;
    accelerators_.clear();
    for (std::size_t i = 0; i < table.itemCount; ++i) {
        const res::Accelerator& a = table.items[i];
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(a.keys), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = a.commandId;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // A shortcut works only while its action belongs to a widget; these appear in no menu.
        addAction(action);
        accelerators_.emplace_back(id, action);
    }
}

void MainWindow::BuildToolbar(const res::Toolbar& bar) {
    toolbar_->clear();
    buttons_.clear();
    for (std::size_t i = 0; i < bar.buttonCount; ++i) {
        const int id = bar.buttons[i];
        // An id of 0 stands for a separator.
        if (id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        auto* action = new QAction(shell::CommandIcon(id, style()), ToolTipOf(id), toolbar_);
        action->setProperty(kCommandProperty, id);
        action->setStatusTip(PromptOf(id));
        action->setToolTip(ToolTipOf(id));
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        toolbar_->addAction(action);
        // The button exists only once the action is in the toolbar, so the filter has to come
        // after addAction(). The button is the filter's parent and deletes it.
        if (ToolTipOf(id).isEmpty())
            if (QWidget* button = toolbar_->widgetForAction(action)) button->installEventFilter(new NoToolTip(button));
        buttons_.emplace_back(id, action);
    }
}

// Uses only the enabled flag; the state's text, check mark and visibility matter to menus alone.
void MainWindow::UpdateToolbar() {
    for (auto& [id, action] : buttons_) {
        const CommandState state = updater_ ? updater_(id) : CommandState{};
        action->setEnabled(state.enabled);
    }
}

// The table may list a command more than once, so the result is a list, in toolbar order and empty
// for an unknown id.
std::vector<QAction*> MainWindow::ToolbarActions(int commandId) const {
    std::vector<QAction*> out;
    for (const auto& [id, action] : buttons_)
        if (id == commandId) out.push_back(action);
    return out;
}

// Rebuilds the menu tree from a flat list in which each item gives its depth. For a popup at depth
// 0, a popup at 1, a command at 2 and a command at 1, open grows to two menus, the first command
// goes into the inner one, then open shrinks to one and the last command lands in the outer one.
void MainWindow::BuildMenus(const res::MenuBar& bar) {
    menuBar()->clear();
    actions_.clear();
    menuTexts_.clear();
    std::vector<QMenu*> open;  // open[d]: the popup that holds entries of depth d + 1
    for (std::size_t i = 0; i < bar.itemCount; ++i) {
        const res::MenuItem& item = bar.items[i];
        const QString text = shell::ToQString(item.text);
        if (item.depth == 0) {
            if (item.kind != res::MenuItemKind::Popup) continue;
            open.assign(1, menuBar()->addMenu(text));
        } else {
            // An item deeper than the open popups has no parent and is skipped. This also keeps
            // back() off an empty list when the table does not start with a popup.
            if (std::size_t(item.depth) > open.size()) continue;
            // Closes the popups deeper than this item; after the check above it can only shrink
            // the list, so no null menu gets in.
            open.resize(std::size_t(item.depth));
            QMenu* parent = open.back();
            if (item.kind == res::MenuItemKind::Popup) {
                open.push_back(parent->addMenu(text));
            } else if (item.kind == res::MenuItemKind::Separator) {
                parent->addSeparator();
                continue;
            } else {
                QAction* action = parent->addAction(text);
                const int id = item.commandId;
                action->setProperty(kCommandProperty, id);
                if (item.accelerator && *item.accelerator)
                    action->setShortcut(QKeySequence(QString::fromLatin1(item.accelerator), QKeySequence::PortableText));
                action->setStatusTip(PromptOf(id));
                connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
                actions_.emplace_back(id, action);
                // Keeps the table's text, so that UpdateCommands() can restore it after the
                // updater has replaced it.
                menuTexts_.emplace_back(action, text);
                continue;
            }
        }
        // Only popups get here, as the other kinds have continued; the menu just opened is the
        // last in the list.
        QMenu* menu = open.back();
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommands(menu); });
        // Closed menus keep their entries enabled, so accelerators reach RunCommand, which asks anew.
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            for (QAction* action : menu->actions())
                if (action->property(kCommandProperty).isValid()) action->setEnabled(true);
        });
    }
}

// Runs just before a menu shows, so its entries follow the program's state at that moment.
void MainWindow::UpdateCommands(QMenu* menu) {
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        const QVariant id = action->property(kCommandProperty);
        if (!id.isValid()) continue;
        const CommandState state = updater_ ? updater_(id.toInt()) : CommandState{};
        action->setEnabled(state.enabled);
        action->setVisible(state.visible);
        QString text = state.text;
        // An empty text from the updater means the entry's own text, which also undoes an earlier
        // replacement.
        if (text.isEmpty())
            for (const auto& [a, own] : menuTexts_)
                if (a == action) text = own;
        if (action->text() != text) action->setText(text);
        // Windows shows no box beside an unchecked entry.
        action->setCheckable(state.checked);
        action->setChecked(state.checked);
    }
}

void MainWindow::RunCommand(int commandId) {
    // Asks again because the action's own flag may be out of date: closed menus leave their
    // entries enabled, and the accelerator actions are never disabled.
    if (updater_ && !updater_(commandId).enabled) return;
    if (handler_) {
        handler_(commandId);
        // The command may have changed what is enabled, so the buttons are refreshed at once.
        UpdateToolbar();
        return;
    }
    // Reached only without a handler; once one is set, leaving the program is its task too.
    if (commandId == ID_APP_EXIT) close();
}

// Searches the menu entries only; the toolbar's actions come from ToolbarActions(), and the
// accelerators' own actions are in neither list.
std::vector<QAction*> MainWindow::CommandActions(int commandId) const {
    std::vector<QAction*> out;
    for (const auto& [id, action] : actions_)
        if (id == commandId) out.push_back(action);
    return out;
}
