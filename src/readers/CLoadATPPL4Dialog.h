// Load ATP Plots: the variables of a byte-stream PL4 file and the time steps to load; the title
// tells the packed layout from the C-like one.
#pragma once

#include "readers/CLoadPl4Dialog.h"

class ATPPL4DataFile;

class CLoadATPPL4Dialog : public CLoadPl4Dialog {
public:
    enum { IDD = 135 };
    static constexpr const char* kPackedTitle = "Load Packed ATP Plots";
    static constexpr const char* kCLikeTitle = "Load C-like ATP Plots";

    CLoadATPPL4Dialog(FrameServices* frame, ATPPL4DataFile* reader);

    bool OnInitDialog() override;

private:
    ATPPL4DataFile* m_pATP;
};
