// The modeless progress window of long loads: a bar and a status line, no buttons. It shows from
// construction until the creator deletes it.
#pragma once

#include <string>

#include "platform/CDialog.h"
#include "platform/Controls.h"

class CProgressDialog : public CDialog {
public:
    enum { IDD = 168, IDC_PROGRESS = 1099, IDC_STATUS = 1070 };

    explicit CProgressDialog(CWnd* parent = nullptr);
    ~CProgressDialog() override;

    // Range 0..maximum; a maximum below 1 is ignored.
    void SetRange(int maximum);
    // Moves the bar and returns the previous position; a negative position is ignored and
    // returned as given.
    int SetPos(int position);
    void SetStatusText(const std::string& text);
    void SetTitle(const std::string& text);

    CProgressCtrl m_progress;
    CStatic m_status;
};
