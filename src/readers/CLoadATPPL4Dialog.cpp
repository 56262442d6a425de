/*
 * Runs the common PL4 dialog setup, then sets the title from the reader's layout code, which
 * ReadHeader must have settled by then.
 */
#include "readers/CLoadATPPL4Dialog.h"

#include "readers/ATPPL4DataFile.h"

CLoadATPPL4Dialog::CLoadATPPL4Dialog(FrameServices* frame, ATPPL4DataFile* reader)
    : CLoadPl4Dialog("CLoadATPPL4Dialog", frame, reader, reader), m_pATP(reader) {}

bool CLoadATPPL4Dialog::OnInitDialog() {
    CLoadPl4Dialog::OnInitDialog();
    if (m_pATP) SetWindowText(m_pATP->LayoutCode() == ATPPL4DataFile::kPackedLayout ? kPackedTitle : kCLikeTitle);
    return true;
}
