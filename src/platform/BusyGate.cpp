/*
 * Keeps one process-wide depth that nested scopes raise and lower, and runs the idle callback when
 * the outermost scope ends.
 */
#include "platform/BusyGate.h"

namespace {
int g_depth = 0;
std::function<void()> g_idle;
}  // namespace

bool IsBusy() { return g_depth > 0; }

void SetIdleCallback(std::function<void()> callback) { g_idle = std::move(callback); }

BusyScope::BusyScope() { ++g_depth; }

BusyScope::~BusyScope() {
    // The depth is already 0 when the callback runs, so IsBusy is false inside it.
    if (--g_depth == 0 && g_idle) {
        auto idle = g_idle;  // the callback may replace itself
        idle();
    }
}
