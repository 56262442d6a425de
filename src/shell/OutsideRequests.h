// Open requests from outside (another start of KELM, D-Bus): they wait while a modal dialog, a
// message box or a load runs, and then run one after another in the order they came.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <string>

class OutsideRequests : public QObject {
public:
    using Opener = std::function<void(const std::string& path)>;

    // Takes the busy gate's idle callback for as long as it lives.
    explicit OutsideRequests(Opener opener, QObject* parent = nullptr);
    ~OutsideRequests() override;

    // Queues a request; it runs from the event loop once nothing holds the program busy.
    void Submit(const std::string& path);
    std::size_t Pending() const { return queue_.size(); }

private:
    void ScheduleDrain();
    void Drain();

    Opener opener_;
    std::deque<std::string> queue_;
    bool scheduled_ = false;
    bool draining_ = false;
};
