/*
 * Drives the progress window against a scripted environment that records dialogs and control
 * state, so no real window is needed. The environment is built first because the dialog's
 * constructor already shows it. The checks then read back the recorded title, text, range and
 * position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CProgressDialog.h"
#include "support/ScriptedUi.h"

namespace {

TEST(CProgressDialog, ShowsModelessUntilDeleted) {
    ScriptedEnvironment env;
    {
        // The inner block destroys the dialog while env still lives, so the last check sees what
        // deletion does to the modeless list.
        CProgressDialog progress(nullptr);
        EXPECT_EQ(env.dialogs.shown, std::vector<std::string>{"CProgressDialog"});
        EXPECT_EQ(env.dialogs.modeless, std::vector<CDialog*>{&progress});
        EXPECT_TRUE(progress.IsOpen());
        EXPECT_EQ(progress.GetWindowText(), "KELM Progress Indicator");
        EXPECT_EQ(progress.GetDlgItemText(CProgressDialog::IDC_STATUS), "Page Number");

        progress.SetStatusText("Page 3 of 7");
        EXPECT_EQ(progress.GetDlgItemText(CProgressDialog::IDC_STATUS), "Page 3 of 7");
        progress.SetTitle("Loading COMTRADE file");
        EXPECT_EQ(progress.GetWindowText(), "Loading COMTRADE file");
    }
    EXPECT_TRUE(env.dialogs.modeless.empty());
}

TEST(CProgressDialog, IgnoresRangeBelowOneAndNegativePositions) {
    ScriptedEnvironment env;
    CProgressDialog progress(nullptr);
    const ControlState* bar = progress.FindControl(CProgressDialog::IDC_PROGRESS);
    ASSERT_NE(bar, nullptr);

    progress.SetRange(200000);  // a 32-bit range
    EXPECT_EQ(bar->rangeLow, 0);
    EXPECT_EQ(bar->rangeHigh, 200000);
    progress.SetRange(0);
    progress.SetRange(-5);
    EXPECT_EQ(bar->rangeHigh, 200000);

    EXPECT_EQ(progress.SetPos(150000), 0);
    // A refused position returns -1 and leaves the bar alone, so the next call still reports
    // 150000 as the previous position.
    EXPECT_EQ(progress.SetPos(-1), -1);
    EXPECT_EQ(bar->pos, 150000);
    EXPECT_EQ(progress.SetPos(160000), 150000);
}

}  // namespace
