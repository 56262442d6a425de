// Driving a modal dialog's real widgets from a test: find a control by its id, and act once the
// dialog is up (DoModal does not return until the dialog ends).
#pragma once

#include <QtTest>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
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

// A click on a list's row, as a user clicks it.
inline void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
}

// Acts once on the next modal window shown that `wanted` takes, from inside its modal loop. When
// none is shown within the deadline the watch gives up with a warning and closes whatever modal
// window is up, so the modal call returns and the test fails on what it finds.
class ModalWatch : public QObject {
public:
    ModalWatch(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action, int deadlineMs)
        : QObject(qApp), wanted_(std::move(wanted)), action_(std::move(action)) {
        qApp->installEventFilter(this);
        QTimer::singleShot(deadlineMs, this, [this] {
            qWarning("no modal window came up for the test to act on");
            qApp->removeEventFilter(this);
            if (QWidget* up = QApplication::activeModalWidget()) up->close();
            deleteLater();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !w || !w->isWindow() || !w->isModal() || !wanted_(w)) return false;
        qApp->removeEventFilter(this);
        // Shown from inside the modal call: act once its loop runs.
        QPointer<QWidget> window(w);
        QTimer::singleShot(0, this, [this, window] {
            if (window) action_(window);
            deleteLater();
        });
        return false;
    }

private:
    std::function<bool(QWidget*)> wanted_;
    std::function<void(QWidget*)> action_;
};

inline void WhenModalShown(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action,
                           int deadlineMs = 30000) {
    new ModalWatch(std::move(wanted), std::move(action), deadlineMs);
}

// The next modal dialog, whatever it is.
inline void WhenShown(std::function<void(QWidget*)> action) {
    WhenModalShown([](QWidget*) { return true; }, std::move(action));
}

// A user's click on a button, check box or radio button of the window, and a user's retyping of
// an edit's text.
inline void Click(QWidget* window, int id) {
    auto* button = Control<QAbstractButton>(window, id);
    QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(id)));
    // On the indicator: a check box or radio stretched by its layout does not take clicks past its text.
    const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator ? QPoint(6, button->height() / 2) : button->rect().center());
}

inline void Retype(QWidget* window, int id, const QString& text) {
    auto* edit = Control<QLineEdit>(window, id);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
