#include "shell/MdiWindowHost.h"

#include <QCloseEvent>
#include <QLabel>

#include <algorithm>

#include "platform/Wnd.h"
#include "shell/ShellSupport.h"

MdiWindowHost::MdiWindowHost(QMdiArea* area) : area_(area) {
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // A null window also comes when the frame merely loses the focus: that keeps the active one.
        const int id = window ? IdOf(window) : (windows_.empty() ? 0 : lastActive_);
        if (window && id == 0) return;
        if (id == lastActive_) return;
        lastActive_ = id;
        if (activated_) activated_(id);
    });
}

MdiWindowHost::~MdiWindowHost() {
    for (const Entry& e : windows_) {
        if (e.logic && e.view && e.logic->HostHandle() == static_cast<QWidget*>(e.view)) e.logic->SetHostHandle(nullptr);
        if (e.window) e.window->removeEventFilter(this);
    }
}

int MdiWindowHost::CreateDocumentWindow(const DocumentWindowRequest& request) {
    if (!area_) return 0;
    const auto kind = kindFactories_.find(request.kind);
    QWidget* view = kind != kindFactories_.end() && kind->second ? kind->second(request)
                    : factory_                                   ? factory_(request)
                                                                 : nullptr;
    if (!view) {
        // A kind without a view of its own (tables, the text viewer) shows as an empty pane.
        auto* placeholder = new QLabel;
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setObjectName(QStringLiteral("placeholderView"));
        view = placeholder;
    }
    auto* window = new QMdiSubWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);  // closing goes through CloseWindow
    window->setWidget(view);
    window->setWindowTitle(shell::LiteralTitle(shell::ToQString(request.title)));
    window->setWindowIcon(shell::ProgramIcon());
    window->installEventFilter(this);
    const int id = nextId_++;
    windows_.push_back({id, window, view, request.view});
    if (request.view) request.view->SetHostHandle(static_cast<QWidget*>(view));
    area_->addSubWindow(window);
    // A view without a size of its own opens as large as a new document window would.
    const QSize hint = view->sizeHint();
    if (!hint.isValid() || hint.width() < 320 || hint.height() < 240)
        window->resize(std::max(320, area_->width() * 2 / 3), std::max(240, area_->height() * 2 / 3));
    window->show();
    area_->setActiveSubWindow(window);
    return id;
}

void MdiWindowHost::ActivateWindow(int windowId) {
    if (const Entry* e = Find(windowId); e && e->window && area_) area_->setActiveSubWindow(e->window);
}

void MdiWindowHost::SetWindowTitle(int windowId, const std::string& title) {
    if (const Entry* e = Find(windowId); e && e->window)
        e->window->setWindowTitle(shell::LiteralTitle(shell::ToQString(title)));
}

void MdiWindowHost::CloseWindow(int windowId) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Entry& e) { return e.id == windowId; });
    if (it == windows_.end()) return;
    const Entry e = *it;
    windows_.erase(it);
    // The view lets go of its logic before anything is deleted.
    if (e.logic && e.view && e.logic->HostHandle() == static_cast<QWidget*>(e.view)) e.logic->SetHostHandle(nullptr);
    if (!e.window) return;
    e.window->removeEventFilter(this);
    if (area_) area_->removeSubWindow(e.window);
    delete e.window.data();
    if (windows_.empty() && lastActive_ != 0) {
        lastActive_ = 0;
        if (activated_) activated_(0);
    }
}

int MdiWindowHost::ActiveWindow() const {
    // currentSubWindow keeps the active one while the program is in the background.
    return area_ ? IdOf(area_->currentSubWindow()) : 0;
}

std::vector<int> MdiWindowHost::Windows() const {
    std::vector<int> ids;
    for (const Entry& e : windows_) ids.push_back(e.id);
    return ids;
}

QMdiSubWindow* MdiWindowHost::SubWindow(int windowId) const {
    const Entry* e = Find(windowId);
    return e ? e->window.data() : nullptr;
}

QWidget* MdiWindowHost::View(int windowId) const {
    const Entry* e = Find(windowId);
    return e ? e->view.data() : nullptr;
}

const MdiWindowHost::Entry* MdiWindowHost::Find(int windowId) const {
    for (const Entry& e : windows_)
        if (e.id == windowId) return &e;
    return nullptr;
}

int MdiWindowHost::IdOf(const QMdiSubWindow* window) const {
    if (!window) return 0;
    for (const Entry& e : windows_)
        if (e.window == window) return e.id;
    return 0;
}

bool MdiWindowHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        auto* window = qobject_cast<QMdiSubWindow*>(watched);
        const int id = IdOf(window);
        if (id != 0) {
            // The frame decides; it may close the window, which must not happen inside its own event.
            event->ignore();
            QMetaObject::invokeMethod(
                this,
                [this, id] {
                    if (!Find(id)) return;
                    if (closeRequested_) closeRequested_(id);
                    else CloseWindow(id);
                },
                Qt::QueuedConnection);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
