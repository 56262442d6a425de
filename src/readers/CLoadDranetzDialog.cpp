/*
 * Offers a Dranetz file's events as rows below a fixed "RMS Trends" row and turns away events that
 * cannot be chosen singly. Row 0 is the trends row and row n stands for events[n - 1]; the row
 * checks and names get their event through EventOfRow. A choice is checked when the user selects a
 * row and again in CanLoadRow. The first channel block of an event alone decides its type, row
 * text and stack name.
 */
#include "readers/CLoadDranetzDialog.h"

#include <string>

#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "readers/Dranetz65XASCIIDataFile.h"
#include "stack/StackObject.h"  // LoadDialog.h's batch deletes items inline

CLoadDranetzDialog::CLoadDranetzDialog(FrameServices* frame, Dranetz65XASCIIDataFile* reader)
    : CLoadDialog("CLoadDranetzDialog", frame, reader), m_pDranetz(reader) {
    On(IDC_LIST, LBN_SELCHANGE, [this] { OnSelChangeList1009(); });
}

// A null result covers row 0, rows past the last event and events without channel blocks, so a
// caller holding an event may read channels[0] without a further test. With 3 events, row 3 gives
// events[2] and row 4 gives null.
const DranetzEvent* CLoadDranetzDialog::EventOfRow(int row) const {
    if (!m_pDranetz || row < 1 || std::size_t(row) > m_pDranetz->events.size()) return nullptr;
    const DranetzEvent& event = m_pDranetz->events[std::size_t(row - 1)];
    return event.channels.empty() ? nullptr : &event;
}

void CLoadDranetzDialog::FillList() {
    m_list.ResetContent();
    m_list.AddString("RMS Trends");
    if (!m_pDranetz) return;
    for (const DranetzEvent& event : m_pDranetz->events) {
        // An event without blocks still gets a row, with its texts taken from a default block.
        // Skipping it would shift every later row away from its event.
        static const DranetzChannel none;
        const DranetzChannel& first = event.channels.empty() ? none : event.channels[0];
        m_list.AddString(StrPrintf("%4u %8s %11s %8s %s", event.number, first.date.c_str(), first.time.c_str(),
                                   first.typeText.c_str(), first.siteId.c_str()));
    }
}

bool CLoadDranetzDialog::GetRowNames(int row, StackNameParts& parts) {
    const DranetzEvent* event = EventOfRow(row);
    if (!event) return false;
    const DranetzNames names = Dranetz65XASCIIDataFile::WaveNames(*event, event->channels[0]);
    parts.file = ReaderFileText();
    parts.name1 = names.name1;
    parts.name2 = names.name2;
    parts.name3 = names.name3;
    parts.name4 = names.name4;
    parts.kindTag = "WAVE";
    return true;
}

bool CLoadDranetzDialog::IsSelectableEvent(int row) const {
    // Tested before EventOfRow, which gives null for row 0 and would have the trends row refused.
    if (row == 0) return true;
    const DranetzEvent* event = EventOfRow(row);
    if (!event) return false;
    const std::uint32_t type = event->channels[0].typeCode;
    return type != DranetzChannel::TYPE_INITIAL_RMS && type != DranetzChannel::TYPE_PSEUDOPRIME &&
           type != DranetzChannel::TYPE_PSEUDO;
}

void CLoadDranetzDialog::Refuse() {
    GetUi().Beep(BEEP_DEFAULT);
    GetUi().MessageBox(this, "", kRefusalText, MB_OK | MB_ICONEXCLAMATION);
}

void CLoadDranetzDialog::OnSelChangeList1009() {
    const ControlState* list = FindControl(IDC_LIST);
    if (!list) return;
    const int caret = list->curSel;
    if (caret <= 0 || m_list.GetSel(caret) <= 0) return;
    const DranetzEvent* event = EventOfRow(caret);
    if (!IsSelectableEvent(caret)) {
        Refuse();
        m_list.SetSel(caret, false);
        return;
    }
    // Any row still here has an event, since a row above 0 without one was just refused. This
    // drops the types that IsSelectableEvent lets through but that are not waveforms.
    if (!event || !event->channels[0].IsWaveform()) {
        m_list.SetSel(caret, false);
        return;
    }
    if (IsOnStack(caret)) {
        GetUi().Beep(BEEP_DEFAULT);
        m_list.SetSel(caret, false);
    }
}

bool CLoadDranetzDialog::CanLoadRow(int row) {
    if (IsSelectableEvent(row)) return true;
    m_list.SetSel(row, false);
    // Several rows can be refused in one pass; without the flag each would bring up its own
    // message box.
    if (!m_bRefusalShown) {
        m_bRefusalShown = true;
        Refuse();
    }
    return false;
}

void CLoadDranetzDialog::OnOK() {
    // Reset before the base class runs, so that each OK can show the message once more.
    m_bRefusalShown = false;
    CLoadDialog::OnOK();
}
