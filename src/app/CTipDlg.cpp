/*
 * Steps through a text file one tip at a time, with the resume offset, the file's stamp and the
 * start-up choice held in the profile. The constructor restores the offset and reads the first tip
 * before the dialog is shown; the Next button repeats the same read. Both share file_, whose
 * position is the only record of progress, so the destructor saves it. With file_ null the tip
 * stays empty and the button is disabled.
 */
#include "app/CTipDlg.h"

#include <sys/stat.h>

#include <ctime>

#include "common/KelmHelpers.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

namespace {

// A line that begins so carries no tip.
bool IsTipLine(const std::string& line) {
    return !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != '\n' && line[0] != ';';
}

}  // namespace

CTipDlg::CTipDlg(CWnd* parent, const std::string& tipsPath) : CDialog("CTipDlg", parent), path_(tipsPath) {
    On(IDC_NEXT_TIP, BN_CLICKED, [this] { OnNextTip(); });
    // StartUp is stored inverted: 0 or no entry means tips are shown, a stored 1 means they are
    // not. OnOK writes it the same way round.
    showAtStartup = GetProfileInt(kSection, "StartUp", 0) == 0;
    long filePos = GetProfileInt(kSection, "FilePos", 0);
    // Only a file: a folder or a pipe would open and read nothing, or never end.
    if (IsReadableFile(path_)) file_ = std::fopen(path_.c_str(), "rb");
    if (!file_) return;
    const std::string stamp = TimeStampText(path_);
    if (stamp != GetProfileString(kSection, "TimeStamp", "")) {
        filePos = 0;
        WriteProfileString(kSection, "TimeStamp", stamp);
    }
    // An offset past the end does not fail here: the next read meets the end of the file and
    // GetNextTipString goes back to the start.
    if (std::fseek(file_, filePos, SEEK_SET) != 0) {
        MessageBoxFromIds(parent, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_TIPS_SEEK_FAILED,
                          path_.c_str());
        std::rewind(file_);
        return;
    }
    GetNextTipString(tipText);
}

CTipDlg::~CTipDlg() {
    if (!file_) return;
    const long position = std::ftell(file_);
    // ftell gives -1 on failure; the offset saved earlier is then kept.
    if (position >= 0) WriteProfileInt(kSection, "FilePos", int(position));
    std::fclose(file_);
}

std::string CTipDlg::TimeStampText(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    char buf[64] = {};
    const std::time_t when = st.st_mtime;
    if (!::ctime_r(&when, buf)) return {};
    std::string text = buf;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

bool CTipDlg::ReadLine(std::string& line) {
    line.clear();
    int c = 0;
    while ((c = std::fgetc(file_)) != EOF) {
        line += char(c);
        if (c == '\n') break;
    }
    // Empty only when the file ended before any byte, so a last line without LF still counts. A
    // bare CR LF becomes a lone LF, which IsTipLine rejects.
    if (line.empty()) return false;
    // Windows line ends read as Unix ones.
    if (line.back() == '\n' && line.size() >= 2 && line[line.size() - 2] == '\r') line.erase(line.size() - 2, 1);
    else if (line.back() == '\r') line.pop_back();
    return true;
}

void CTipDlg::GetNextTipString(std::string& tip) {
    tip.clear();
    if (!file_) return;
    bool rewound = false;
    std::string line;
    for (;;) {
        if (ReadLine(line)) {
            if (IsTipLine(line)) {
                tip = line;
                return;
            }
            continue;
        }
        // One whole pass without a tip ends with none.
        if (rewound) return;
        if (std::fseek(file_, 0, SEEK_SET) != 0) {
            MessageBoxFromIds(this, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION,
                              IDS_TIPS_REWIND_FAILED, path_.c_str());
            return;
        }
        // A successful fseek clears the end-of-file mark but not the error mark; this clears both
        // before the second pass.
        std::clearerr(file_);
        rewound = true;
    }
}

void CTipDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Check(dx, IDC_STARTUP, showAtStartup);
    DDX_Text(dx, IDC_TIP_TEXT, tipText);
}

bool CTipDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_HEADING, LoadString(IDS_TIP_HEADING));
    if (!file_) EnableDlgItem(IDC_NEXT_TIP, false);
    return true;
}

void CTipDlg::OnOK() {
    CDialog::OnOK();
    // An OK that leaves the dialog open stores no choice.
    if (IsEnded()) WriteProfileInt(kSection, "StartUp", showAtStartup ? 0 : 1);
}

void CTipDlg::OnNextTip() {
    GetNextTipString(tipText);
    UpdateData(false);
}
