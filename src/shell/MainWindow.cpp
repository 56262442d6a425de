#include "shell/MainWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <string>

#include "res/MenuTables.h"
#include "res/ResourceTables.h"
#include "shell/ShellSupport.h"

namespace {

constexpr int ID_APP_EXIT = 57665;
constexpr int AFX_IDS_IDLEMESSAGE = 57345;
constexpr char kCommandProperty[] = "commandId";

// A command's prompt in the string table is "status text\ntooltip".
QString PromptOf(int commandId) {
    const char* text = res::FindString(commandId);
    if (!text) return {};
    const std::string prompt(text);
    return shell::ToQString(prompt.substr(0, prompt.find('\n')));
}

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

    if (const res::MenuBar* bar = res::FindMenuBar("IDR_MAINFRAME")) BuildMenus(*bar);
    resize(800, 600);
}

void MainWindow::BuildMenus(const res::MenuBar& bar) {
    menuBar()->clear();
    actions_.clear();
    std::vector<QMenu*> open;  // open[d]: the popup that holds entries of depth d + 1
    for (std::size_t i = 0; i < bar.itemCount; ++i) {
        const res::MenuItem& item = bar.items[i];
        const QString text = shell::ToQString(item.text);
        if (item.depth == 0) {
            if (item.kind != res::MenuItemKind::Popup) continue;
            open.assign(1, menuBar()->addMenu(text));
        } else {
            if (std::size_t(item.depth) > open.size()) continue;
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
                continue;
            }
        }
        QMenu* menu = open.back();
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommands(menu); });
        // Closed menus keep their entries enabled, so accelerators reach RunCommand, which asks anew.
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            for (QAction* action : menu->actions())
                if (action->property(kCommandProperty).isValid()) action->setEnabled(true);
        });
    }
}

void MainWindow::UpdateCommands(QMenu* menu) {
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        const QVariant id = action->property(kCommandProperty);
        if (!id.isValid()) continue;
        const CommandState state = updater_ ? updater_(id.toInt()) : CommandState{};
        action->setEnabled(state.enabled);
        // Windows shows no box beside an unchecked entry.
        action->setCheckable(state.checked);
        action->setChecked(state.checked);
    }
}

void MainWindow::RunCommand(int commandId) {
    if (updater_ && !updater_(commandId).enabled) return;
    if (handler_) {
        handler_(commandId);
        return;
    }
    if (commandId == ID_APP_EXIT) close();
}

std::vector<QAction*> MainWindow::CommandActions(int commandId) const {
    std::vector<QAction*> out;
    for (const auto& [id, action] : actions_)
        if (id == commandId) out.push_back(action);
    return out;
}
