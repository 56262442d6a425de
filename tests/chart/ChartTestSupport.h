// Catches the programming errors the chart reports, for tests that provoke them on purpose.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptedUi.h"

class ReportedFailures {
public:
    ReportedFailures() {
        SetTestFailureHandler([this](const std::string& message) { messages.push_back(message); });
    }
    ~ReportedFailures() {
        SetTestFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    }
    ReportedFailures(const ReportedFailures&) = delete;
    ReportedFailures& operator=(const ReportedFailures&) = delete;

    // The messages so far, cleared.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(messages);
        return taken;
    }

    std::vector<std::string> messages;
};
