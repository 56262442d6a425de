/*
 * Lists a COMTRADE file's channels for loading and shows the recording's station, times and header
 * text beside them. Rows are added in channel order without gaps, so a row number is also the
 * channel index, and GetRowNames relies on that to name a row's stack item. The reader may be
 * null; the list is then empty and no row has a name.
 */
#include "readers/CLoadComtradeDialog.h"

#include <string>

#include "common/KelmHelpers.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "readers/ComtradeDataFile.h"
#include "stack/StackObject.h"  // LoadDialog.h's batch deletes items inline

namespace {

// Limits the id in the list text only: GetRowNames takes its names from the reader, so two rows
// that look alike after the cut can still have different stack names.
constexpr std::size_t kRowIdChars = 127;

}  // namespace

CLoadComtradeDialog::CLoadComtradeDialog(FrameServices* frame, ComtradeDataFile* reader)
    : CLoadDialog("CLoadComtradeDialog", frame, reader), m_pComtrade(reader) {
    m_bCancelWhenNoneSelected = true;
}

void CLoadComtradeDialog::FillList() {
    m_list.ResetContent();
    if (!m_pComtrade) return;
    for (std::size_t c = 0; c < m_pComtrade->ChannelCount(); ++c) {
        const ComtradeChannel& ch = m_pComtrade->channels[c];
        const std::string id = CutToBytes(AtomGetName(ch.id), kRowIdChars);
        // An analog channel numbered 3 with phase A and id "VA" reads "3 A VA"; a digital one
        // numbered 3 with id "TRIP" reads "3 TRIP".
        if (m_pComtrade->IsAnalog(c))
            m_list.AddString(StrPrintf("%u %c %s", ch.number, ch.phase, id.c_str()));
        else
            m_list.AddString(StrPrintf("%u %s", ch.number, id.c_str()));
    }
}

bool CLoadComtradeDialog::GetRowNames(int row, StackNameParts& parts) {
    if (!m_pComtrade || row < 0 || static_cast<std::size_t>(row) >= m_pComtrade->ChannelCount()) return false;
    const ComtradeNames names = m_pComtrade->GetChannelNames(static_cast<std::size_t>(row));
    parts.file = names.file;
    parts.name1 = names.name1;
    parts.name2 = names.name2;
    parts.name3 = names.name3;
    parts.name4 = names.name4;
    parts.kindTag = names.kindTag;
    return true;
}

bool CLoadComtradeDialog::OnInitDialog() {
    CLoadDialog::OnInitDialog();
    if (!m_pComtrade) return true;
    const ComtradeDataFile& r = *m_pComtrade;
    SetDlgItemText(IDC_STATION, StrPrintf("%s, %u", AtomGetName(r.stationName).c_str(),
                                          static_cast<unsigned>(r.deviceId)));
    SetDlgItemText(IDC_START_TIME, StrPrintf("%s %s", r.startDate.c_str(), r.startTime.c_str()));
    SetDlgItemText(IDC_TRIGGER_TIME, StrPrintf("%s %s", r.triggerDate.c_str(), r.triggerTime.c_str()));

    // The header text as an edit shows a C string: up to its first NUL.
    if (FilePtr header = OpenReadStream(r.FindHeaderFile())) {
        std::string text(kHeaderBytes, '\0');
        // The buffer starts at its full size and shrinks to the bytes fread delivered, so a short
        // file leaves no padding. With 10 bytes read and a NUL at offset 4, the next line leaves
        // 4.
        text.resize(std::fread(text.data(), 1, text.size(), header.get()));
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        SetDlgItemText(IDC_HEADER_TEXT, text);
    }
    return true;
}
