// Document windows as QMdiArea subwindows, one view widget per document kind.
#pragma once

#include <QObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/WindowHost.h"


class MdiWindowHost : public QObject, public WindowHost {
public:
    // Makes the widget that shows a document of a kind; the host owns it through its subwindow.
    using ViewFactory = std::function<QWidget*(const DocumentWindowRequest& request)>;

    explicit MdiWindowHost(QMdiArea* area);
    ~MdiWindowHost() override;

    int CreateDocumentWindow(const DocumentWindowRequest& request) override;
    void ActivateWindow(int windowId) override;
    void SetWindowTitle(int windowId, const std::string& title) override;
    void CloseWindow(int windowId) override;
    int ActiveWindow() const override;
    std::vector<int> Windows() const override;

    void SetViewFactory(ViewFactory factory) { factory_ = std::move(factory); }
    // The maker of one kind's view ("KelmGraph", ...); it goes before the general factory.
    void RegisterViewFactory(const std::string& kind, ViewFactory factory) { kindFactories_[kind] = std::move(factory); }
    // The user asked to close a window (its close box): the frame decides. Without a handler the
    // window closes. Called from the event loop, so the handler may close the window at once.
    void SetCloseRequestHandler(std::function<void(int windowId)> handler) { closeRequested_ = std::move(handler); }
    // The active window changed (also to 0 when the last one went).
    void SetActivationHandler(std::function<void(int windowId)> handler) { activated_ = std::move(handler); }

    QMdiSubWindow* SubWindow(int windowId) const;
    QWidget* View(int windowId) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        int id;
        QPointer<QMdiSubWindow> window;
        QPointer<QWidget> view;
        CWnd* logic;
    };
    const Entry* Find(int windowId) const;
    int IdOf(const QMdiSubWindow* window) const;

    QPointer<QMdiArea> area_;
    std::vector<Entry> windows_;  // creation order
    int nextId_ = 1;
    int lastActive_ = 0;
    ViewFactory factory_;
    std::map<std::string, ViewFactory> kindFactories_;
    std::function<void(int)> closeRequested_;
    std::function<void(int)> activated_;
};
