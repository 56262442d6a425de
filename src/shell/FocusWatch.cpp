/*
 * Turns the application-wide focus signal into one call per crossing of the window's border.
 */
#include "shell/FocusWatch.h"

#include <QApplication>
#include <QWidget>

FocusWatch::FocusWatch(QWidget* window, std::function<void(bool inside)> changed) {
    connection_ = QObject::connect(qApp, &QApplication::focusChanged, window,
                                   [this, window, changed = std::move(changed)](QWidget*, QWidget* now) {
                                       // isAncestorOf() is false for the window itself, hence the
                                       // separate test.
                                       const bool inside = now && (now == window || window->isAncestorOf(now));
                                       if (inside == inside_) return;
                                       inside_ = inside;
                                       changed(inside);
                                   });
}

// The connection is tied to the window, not to this object, whose pointer the lambda holds.
FocusWatch::~FocusWatch() { QObject::disconnect(connection_); }
