#include "shell/OutsideRequests.h"

#include <QTimer>

#include "platform/BusyGate.h"

OutsideRequests::OutsideRequests(Opener opener, QObject* parent) : QObject(parent), opener_(std::move(opener)) {
    SetIdleCallback([this] { ScheduleDrain(); });
}

OutsideRequests::~OutsideRequests() { SetIdleCallback(nullptr); }

void OutsideRequests::Submit(const std::string& path) {
    queue_.push_back(path);
    ScheduleDrain();
}

// Never at once: the idle moment may be a dialog's end, with its caller still to act on it.
void OutsideRequests::ScheduleDrain() {
    if (scheduled_ || queue_.empty()) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        Drain();
    });
}

void OutsideRequests::Drain() {
    if (draining_) return;
    draining_ = true;
    while (!queue_.empty() && !IsBusy()) {
        const std::string path = queue_.front();
        queue_.pop_front();
        if (opener_) opener_(path);
    }
    draining_ = false;
}
