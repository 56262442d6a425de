/*
 * Keeps one host pointer, null until set; the caller owns it.
 */
#include "platform/WindowHost.h"

namespace {
WindowHost* g_host = nullptr;
}

WindowHost* GetWindowHost() { return g_host; }
void SetWindowHost(WindowHost* host) { g_host = host; }
