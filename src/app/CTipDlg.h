// The tip of the day: one line at a time from the tips file, going on where the last one shown
// ended (kept in the profile, and started again when the file changes), with the choice of
// showing tips at start-up.
#pragma once

#include <cstdio>
#include <string>

#include "platform/CDialog.h"

class CTipDlg : public CDialog {
public:
    enum {
        IDC_HEADING = 111,
        IDC_STARTUP = 117,
        IDC_NEXT_TIP = 119,
        IDC_TIP_TEXT = 120,
    };
    static constexpr const char* kSection = "Tip";

    // Opens the tips file and reads the tip after the one last shown.
    CTipDlg(CWnd* parent, const std::string& tipsPath);
    // Keeps where the next tip starts.
    ~CTipDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnNextTip();

    // The next line that is not blank-led, TAB-led, empty or a ";" comment, with its line end
    // (LF; a CR before it is dropped). At the end of the file it goes on from the start; a file
    // without such a line gives "" after one whole pass.
    void GetNextTipString(std::string& tip);

    // The file's modification time as the runtime writes a time ("Wed Jan 02 02:03:55 1980").
    static std::string TimeStampText(const std::string& path);

    int showAtStartup = 0;
    std::string tipText;

private:
    bool ReadLine(std::string& line);

    std::FILE* file_ = nullptr;
    std::string path_;
};
