// Tells a document window when the keyboard focus comes into it, or into any widget inside it
// (a chart made anew, a grid), and when it goes out.
#pragma once

#include <QMetaObject>

#include <functional>

class QWidget;

class FocusWatch {
public:
    FocusWatch(QWidget* window, std::function<void(bool inside)> changed);
    ~FocusWatch();
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

private:
    QMetaObject::Connection connection_;
    bool inside_ = false;
};
