/*
 * Hands one reader to the PL4 dialog as both data file and variable source.
 */
#include "readers/CLoadNAVOPL4Dialog.h"

#include "readers/NAVOPL4DataFile.h"

CLoadNAVOPL4Dialog::CLoadNAVOPL4Dialog(FrameServices* frame, NAVOPL4DataFile* reader)
    : CLoadPl4Dialog("CLoadNAVOPL4Dialog", frame, reader, reader) {}
