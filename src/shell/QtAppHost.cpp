/*
 * Brings three sources of work to the main frame: messages from later starts, opens from the
 * automation object, and commands the program posts to itself. Outside work is kept as a task
 * under a number, and only that number travels through the request queue; at its turn, posted
 * commands are delivered first, then the task runs. The window, the MDI host and the frame pointer
 * are set up in CreateMainWindow and let go in DestroyMainWindow, so callbacks test them before
 * use.
 */
#include "shell/QtAppHost.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/AutomationRegistration.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "app/CommandLine.h"
#include "platform/BusyGate.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "platform/WindowHost.h"
#include "res/StringIds.h"
#include "shell/AutomationService.h"
#include "shell/FileViewerWindow.h"
#include "shell/GraphWindow.h"
#include "shell/InstanceChannel.h"
#include "shell/MainWindow.h"
#include "shell/MdiWindowHost.h"
#include "shell/OutsideRequests.h"
#include "shell/ShellSupport.h"
#include "shell/TableWindow.h"

namespace {

constexpr int kBusyRetryMs = 50;

}  // namespace

QtAppHost::QtAppHost()
    : channel_(std::make_unique<InstanceChannel>()), automation_(std::make_unique<AutomationService>()) {
    requests_ = std::make_unique<OutsideRequests>([this](const std::string& ticket) { RunTicket(ticket); });
    channel_->SetHandler([this](const std::string& message) { return OnInstanceMessage(message); });
    automation_->SetOpener([this](const QString& path, std::function<void(int)> done) {
        // The path is copied into the task because the open runs later. The caller's done gets its
        // answer only then, or 0 if there is no frame by that time.
        const std::string file = shell::ToStdString(path);
        Submit([this, file, done] { done(frame_ ? frame_->OpenFile(file) : 0); });
    });
}

QtAppHost::~QtAppHost() {
    DestroyMainWindow();
    automation_->Unregister();
    channel_->Close();
}

std::size_t QtAppHost::PendingRequests() const { return requests_->Pending(); }

bool QtAppHost::SendToRunningInstance(const std::string& message) { return InstanceChannel::Send(message); }

bool QtAppHost::ListenForInstances() { return channel_->Listen(); }

void QtAppHost::StopListening() { channel_->Close(); }

bool QtAppHost::OnInstanceMessage(const std::string& message) {
    if (message == "PING") return true;
    if (message == "ACTIVATE") {
        BringToFront();
        return true;
    }
    static const std::string kDde = "DDE ";
    if (message.compare(0, kDde.size(), kDde) == 0) {
        // Refused until EnableShellOpen was called and an application was set.
        if (!shellOpen_ || !app_) return false;
        const std::string command = message.substr(kDde.size());
        // The answer is whether the command is one KELM carries out; the open waits its turn.
        std::string path;
        // The path serves only to check the command here; the application is given the whole
        // command text.
        if (!ParseDdeOpenCommand(command, path)) return false;
        Submit([this, command] {
            if (app_) app_->OnDDECommand(command);
        });
        return true;
    }
    return false;
}

// The queue carries strings, so the first task is stored under 1 and travels as "1", which
// RunTicket turns back into the key.
void QtAppHost::Submit(std::function<void()> task) {
    const int ticket = nextTicket_++;
    tasks_[ticket] = std::move(task);
    requests_->Submit(std::to_string(ticket));
}

void QtAppHost::RunTicket(const std::string& ticket) {
    auto it = tasks_.find(std::atoi(ticket.c_str()));
    if (it == tasks_.end()) return;
    // Taken out of the map before it runs, so a task runs at most once and may itself submit more.
    std::function<void()> task = std::move(it->second);
    tasks_.erase(it);
    // What the program posted to itself came first.
    DeliverPosted();
    task();
}

void QtAppHost::RegisterAutomationObjects() { automation_->Register(); }

bool QtAppHost::WriteServerRegistration() { return WriteAutomationServiceFile(ModuleFilePath()); }

bool QtAppHost::RemoveServerRegistration() { return RemoveAutomationServiceFile(); }

bool QtAppHost::CreateMainWindow(CMainFrame& frame) {
    if (window_) return false;
    frame_ = &frame;
    window_ = new MainWindow;
    // Closing only hides the window; DestroyMainWindow deletes it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->setWindowTitle(shell::LiteralTitle(shell::ToQString(LoadString(IDR_MAINFRAME))));
    window_->setWindowIcon(shell::ProgramIcon());
    frame.SetHostHandle(static_cast<QWidget*>(window_.data()));
    windows_ = std::make_unique<MdiWindowHost>(window_->MdiArea());
    // The view makers are in place before the host is published, so no document window can be
    // created without them.
    RegisterGraphWindows(*windows_);
    RegisterTableWindows(*windows_);
    RegisterFileViewerWindows(*windows_);
    SetWindowHost(windows_.get());
    windows_->SetActivationHandler([this](int id) {
        if (frame_) frame_->OnActivateWindow(id);
    });
    windows_->SetCloseRequestHandler([this](int id) {
        if (frame_) frame_->OnCloseWindowRequest(id);
    });
    window_->SetCommandHandler([this](int id) {
        if (frame_) frame_->OnCommand(id);
    });
    window_->SetCommandUpdater([this](int id) {
        MainWindow::CommandState out;
        // Without a frame the defaults hold: enabled, unchecked, visible, with the menu's own
        // text.
        if (!frame_) return out;
        const CommandState s = frame_->QueryCommand(id);
        out.enabled = s.enabled;
        out.checked = s.checked;
        out.visible = s.visible;
        out.text = shell::ToQString(s.text);
        return out;
    });
    window_->UpdateToolbar();
    return true;
}

void QtAppHost::ShowMainWindow() {
    if (!window_) return;
    window_->show();
    window_->UpdateToolbar();
}

void QtAppHost::DestroyMainWindow() {
    if (!window_ && !windows_) return;
    // Withdrawn before the host is deleted, so the global pointer never dangles; a host set by
    // someone else stays.
    if (GetWindowHost() == windows_.get()) SetWindowHost(nullptr);
    // The host goes before the main window, so it can detach its views and event filters while the
    // subwindows still exist.
    windows_.reset();
    if (frame_) frame_->SetHostHandle(nullptr);
    frame_ = nullptr;
    posted_.clear();
    delete window_.data();
}

void QtAppHost::BringToFront() {
    if (!window_) return;
    if (window_->isMinimized()) window_->showNormal();
    else window_->show();
    // A modal dialog or box in front stays in front.
    QWidget* top = QApplication::activeModalWidget();
    if (!top) top = window_;
    top->raise();
    top->activateWindow();
    // The desktop may refuse to hand over the focus; the alert then still marks the window.
    QApplication::alert(window_);
}

void QtAppHost::SetTitle(const std::string& title) {
    if (window_) window_->setWindowTitle(shell::LiteralTitle(shell::ToQString(title)));
}

void QtAppHost::PostCommand(int commandId) {
    posted_.push_back(commandId);
    SchedulePosted(0);
}

void QtAppHost::SchedulePosted(int delayMs) {
    // One timer serves the whole queue. Without a window none is started and the commands stay
    // queued.
    if (postedScheduled_ || !window_) return;
    postedScheduled_ = true;
    QTimer::singleShot(delayMs, window_, [this] {
        // Cleared before delivery, so that a busy program or a newly posted command can start the
        // next timer.
        postedScheduled_ = false;
        DeliverPosted();
    });
}

// A posted command never runs inside a modal loop: it waits until the dialog or box has gone.
void QtAppHost::DeliverPosted() {
    while (!posted_.empty()) {
        // Asked again for each command, since the one before may have changed the state.
        if (IsBusy()) {
            SchedulePosted(kBusyRetryMs);
            return;
        }
        const int id = posted_.front();
        // Removed before it runs, so a nested delivery cannot run it twice. The command may also
        // destroy the window, hence the fresh tests below.
        posted_.pop_front();
        if (frame_) frame_->OnCommand(id);
        if (window_) window_->UpdateToolbar();
    }
}

void QtAppHost::CommandStatesChanged() {
    if (window_) window_->UpdateToolbar();
}

void QtAppHost::CloseMainWindow() {
    if (window_) window_->close();
}

bool QtAppHost::IsBarVisible(int barCommandId) {
    if (!window_) return false;
    // isHidden, not isVisible: a bar counts as shown even while the main window itself is not yet
    // on screen.
    if (barCommandId == ID_VIEW_TOOLBAR) return !window_->ToolBar()->isHidden();
    return !window_->statusBar()->isHidden();
}

void QtAppHost::ShowBar(int barCommandId, bool show) {
    if (!window_) return;
    if (barCommandId == ID_VIEW_TOOLBAR) window_->ToolBar()->setVisible(show);
    else window_->statusBar()->setVisible(show);
}

void QtAppHost::ArrangeWindows(int commandId) {
    if (!window_) return;
    QMdiArea* area = window_->MdiArea();
    if (commandId == ID_WINDOW_CASCADE) {
        area->cascadeSubWindows();
    } else if (commandId == ID_WINDOW_TILE_HORZ) {
        area->tileSubWindows();
    } else {
        // Arrange Icons: the minimised windows in a row along the bottom.
        int x = 0;
        for (QMdiSubWindow* w : area->subWindowList()) {
            if (!w->isMinimized()) continue;
            // With a viewport 600 high, two minimised windows of 160 by 30 go to (0, 570) and
            // (160, 570).
            w->move(x, area->viewport()->height() - w->height());
            x += w->width();
        }
    }
}

bool QtAppHost::PrintSetup() {
    // Static, so settings accepted once are there when the dialog opens again in the same run.
    static QPrinter printer;
    BusyScope busy;
    QPageSetupDialog dialog(&printer, window_);
    return dialog.exec() == QDialog::Accepted;
}
