/*
 * Runs the Fluke 41 dialog over a curve file by giving the base that file's row texts.
 */
#include "readers/CLoadFlukeCurveDialog.h"

#include "readers/FlukeCurveFile.h"
#include "stack/StackObject.h"  // LoadDialog.h's batch deletes items inline

CLoadFlukeCurveDialog::CLoadFlukeCurveDialog(FrameServices* frame, FlukeCurveFile* reader)
    : CLoadFluke41Dialog("CLoadFlukeCurveDialog", frame, reader, reader ? &reader->rowTexts : nullptr) {}
