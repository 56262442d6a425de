#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CHorzListBox.h"
#include "platform/CDialog.h"
#include "support/ScriptedUi.h"

namespace {

constexpr int IDC_LIST = 1005;  // a list with tab stops

class HelperTestDialog : public CDialog {
public:
    HelperTestDialog() : CDialog("CHelperTestDialog") {}
};

// ScriptedUi measures every byte as charWidth (7) pixels; tabs go to the given stops.
class HorzListBox : public ::testing::Test {
protected:
    void SetUp() override {
        dlg.BeginShow(nullptr, true);
        list.Attach(&dlg, IDC_LIST);
    }
    int Extent() const { return dlg.LbGetHorizontalExtent(IDC_LIST); }
    static std::string Chars(int n) { return std::string(std::size_t(n), 'w'); }

    ScriptedEnvironment env;
    HelperTestDialog dlg;
    CHorzListBox list;
};

TEST_F(HorzListBox, ExtentFollowsWidestRow) {
    list.AddString(Chars(3));
    EXPECT_EQ(Extent(), 3 * 7 + 6);
    list.AddString(Chars(10));
    EXPECT_EQ(Extent(), 10 * 7 + 6);
    list.AddString(Chars(5));
    EXPECT_EQ(Extent(), 10 * 7 + 6);

    EXPECT_EQ(list.DeleteString(1), 2);  // the widest: back to the next widest
    EXPECT_EQ(Extent(), 5 * 7 + 6);
    list.DeleteString(0);  // a narrower one: unchanged
    EXPECT_EQ(Extent(), 5 * 7 + 6);

    // Inserted rows are tracked at their index.
    list.InsertString(0, Chars(12));
    list.InsertString(1, Chars(2));
    EXPECT_EQ(Extent(), 12 * 7 + 6);
    list.DeleteString(0);
    EXPECT_EQ(Extent(), 5 * 7 + 6);
    list.DeleteString(1);
    EXPECT_EQ(Extent(), 2 * 7 + 6);
    list.DeleteString(0);
    EXPECT_EQ(Extent(), 0);

    EXPECT_EQ(list.DeleteString(3), LB_ERR);  // a failed delete changes nothing
    EXPECT_EQ(Extent(), 0);
}

TEST_F(HorzListBox, TabStopsInDialogUnitsLayOutColumns) {
    // The first row brings the default stop: 2 dialog units = (2 * 7 + 2) / 4 = 4 pixels.
    list.AddString("a\tb");
    EXPECT_EQ(dlg.FindControl(IDC_LIST)->tabStops, std::vector<int>{2});
    EXPECT_EQ(list.TabStopPixels(), std::vector<int>{4});
    EXPECT_EQ(Extent(), 8 + 7 + 6);  // the tab after "a" (7) goes to the next multiple of 4

    // Average width (52 * 7 / 26 + 1) / 2 = 7; (41 * 7 + 2) / 4 = 72; rows measured again.
    EXPECT_TRUE(list.SetTabStops({41, 60}));
    EXPECT_EQ(dlg.FindControl(IDC_LIST)->tabStops, (std::vector<int>{41, 60}));
    EXPECT_EQ(list.TabStopPixels(), (std::vector<int>{72, 105}));
    EXPECT_EQ(Extent(), 72 + 7 + 6);
    list.AddString("\t\tc");
    EXPECT_EQ(Extent(), 105 + 7 + 6);
}

TEST_F(HorzListBox, ResetAndRefillLeavesNoStaleWidth) {
    list.AddString(Chars(30));
    list.ResetContent();
    EXPECT_EQ(Extent(), 0);
    list.AddString(Chars(2));
    EXPECT_EQ(Extent(), 2 * 7 + 6);

    // Rows changed through the dialog, around the list object.
    list.AddString(Chars(30));
    dlg.LbResetContent(IDC_LIST);
    list.AddString(Chars(4));
    EXPECT_EQ(Extent(), 4 * 7 + 6);
    dlg.LbAddString(IDC_LIST, Chars(20));
    list.AddString(Chars(1));
    EXPECT_EQ(Extent(), 20 * 7 + 6);
    dlg.LbDeleteString(IDC_LIST, 1);
    list.DeleteString(0);
    EXPECT_EQ(Extent(), 1 * 7 + 6);

    list.AddString(Chars(9));
    list.RecalcExtent();
    EXPECT_EQ(Extent(), 9 * 7 + 6);
}

TEST_F(HorzListBox, SetListTabStopsFromWidestPartOfEachColumn) {
    // 8-pixel bytes: 100 dialog units are 200 pixels, so the factor is exactly 0.5.
    env.ui.charWidth = 8;
    dlg.LbAddString(IDC_LIST, "Va\tB\tC\tD\tfile.cfg\tWAVE");
    dlg.LbAddString(IDC_LIST, "Vabcd\tBB\t\tD\tf\tSPEC");
    SetListTabStops(&dlg, IDC_LIST);
    // Column widths (widest part + "XX"): 56, 32, 24, 24, 80, 48; stops = running sums / 2.
    EXPECT_EQ(dlg.FindControl(IDC_LIST)->tabStops, (std::vector<int>{28, 44, 56, 68, 108}));

    // Through a CHorzListBox the new stops also reach its measuring.
    SetListTabStops(list);
    EXPECT_EQ(list.TabStopPixels(), (std::vector<int>{56, 88, 112, 136, 216}));
    EXPECT_EQ(Extent(), 216 + 4 * 8 + 6);
}

TEST_F(HorzListBox, SetListTabStopsNeedsTwoColumns) {
    dlg.LbAddString(IDC_LIST, "one");
    dlg.LbAddString(IDC_LIST, "column");
    SetListTabStops(&dlg, IDC_LIST);
    EXPECT_TRUE(dlg.FindControl(IDC_LIST)->tabStops.empty());
    dlg.LbResetContent(IDC_LIST);
    SetListTabStops(&dlg, IDC_LIST);
    EXPECT_TRUE(dlg.FindControl(IDC_LIST)->tabStops.empty());
}

TEST_F(HorzListBox, SetListTabStopsWithoutDialogUnitsUsesPixels) {
    struct NoUnitsUi : ScriptedUi {
        int DialogBaseUnitX() override { return 0; }
    } ui;
    SetUi(&ui);
    dlg.LbAddString(IDC_LIST, "abc\tde\tf");
    SetListTabStops(&dlg, IDC_LIST);
    EXPECT_EQ(dlg.FindControl(IDC_LIST)->tabStops, (std::vector<int>{21 + 14, 21 + 14 + 14 + 14}));
    SetUi(&env.ui);
}

}  // namespace
