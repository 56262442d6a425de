// Driving a modal dialog's real widgets from a test: find a control by its id, and act once the
// dialog is up (DoModal does not return until the dialog ends).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>

template <class T>
T* Control(QWidget* window, int id) {
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->property("controlId").toInt() == id) return qobject_cast<T*>(w);
    return nullptr;
}

inline void WhenShown(std::function<void(QWidget*)> action) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        action(window);
    });
    poll->start(5);
}
