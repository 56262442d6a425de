// Programming errors: a call that breaks a rule of the code itself (a chart property used with the
// wrong type, a dialog control that does not exist, a chart call without a chart, a dialog run with
// no host). Such a call is reported and then does nothing; it is never thrown. The program writes
// the report to standard error; the tests install a handler that fails the test.
#pragma once

#include <functional>
#include <string>

void ReportProgrammingError(const std::string& message);

// Where reports go from now on; an empty handler restores standard error.
void SetProgrammingErrorHandler(std::function<void(const std::string&)> handler);
