// Counts what must finish before an outside open request may run: a modal dialog, a message box,
// a load. The shell queues requests while busy and runs them when the count falls back to 0.
#pragma once

#include <functional>

bool IsBusy();
// Called each time the count falls back to 0.
void SetIdleCallback(std::function<void()> callback);

class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};
