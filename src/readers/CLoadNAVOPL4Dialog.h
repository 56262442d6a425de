// Load EMTP / ATP Plots: the variables of a Fortran-record PL4 file and the time steps to load.
#pragma once

#include "readers/CLoadPl4Dialog.h"

class NAVOPL4DataFile;

class CLoadNAVOPL4Dialog : public CLoadPl4Dialog {
public:
    enum { IDD = 134 };

    CLoadNAVOPL4Dialog(FrameServices* frame, NAVOPL4DataFile* reader);
};
