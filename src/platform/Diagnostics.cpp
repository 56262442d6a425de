/*
 * Sends a report to the one process-wide handler, or to standard error while that handler is
 * empty.
 */
#include "platform/Diagnostics.h"

#include <cstdio>

namespace {
std::function<void(const std::string&)> g_handler;
}

void ReportProgrammingError(const std::string& message) {
    if (g_handler) g_handler(message);
    else std::fprintf(stderr, "KELM: %s\n", message.c_str());
}

void SetProgrammingErrorHandler(std::function<void(const std::string&)> handler) { g_handler = std::move(handler); }
