// Load Fluke Curve Data: the Fluke 41 dialog's list and handlers over the curves of a curve file.
#pragma once

#include "readers/CLoadFluke41Dialog.h"

class FlukeCurveFile;

class CLoadFlukeCurveDialog : public CLoadFluke41Dialog {
public:
    CLoadFlukeCurveDialog(FrameServices* frame, FlukeCurveFile* reader);
};
