// File Print and Print Preview of a document window: the printing dialog (or the preview, which
// prints again whenever it is asked to), then the window's own printing on the printer chosen.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

// True when print reported pages printed (for the preview: the last time it was asked).
bool PrintWithDialogs(QWidget* owner, bool preview, const std::function<bool(QPrinter&)>& print);
