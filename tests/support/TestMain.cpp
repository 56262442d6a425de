// The test main: the scripted doubles report broken expectations as test failures.
#include <gtest/gtest.h>

#include <clocale>

#include "support/ScriptedUi.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    SetTestFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    return RUN_ALL_TESTS();
}
