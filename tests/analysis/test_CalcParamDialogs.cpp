/*
 * Checks the parameter dialogs on their own, without the calculator, together with the default
 * records and the number parsers for whole number fields. Some dialogs are given a variable or
 * record to write on OK, while the FFT, DFT and inverse DFT dialogs are read afterwards through
 * their params member. Each dialog runs under a script queued before DoModal, and each expected
 * message box needs an answer queued before the OK that raises it. The records are global, so the
 * fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/CBinSizeDialog.h"
#include "analysis/CDFTParmDialog.h"
#include "analysis/CFFTParmDialog.h"
#include "analysis/CFilterDialog.h"
#include "analysis/CIDFTParmDialog.h"
#include "analysis/CSamplingDlg.h"
#include "analysis/CTimeShiftDialog.h"
#include "analysis/CalcParams.h"
#include "support/ScriptedUi.h"

namespace {

class ParamDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCalcParamsForTests(); }
    // A leftover answer or script means that an expected box or dialog never appeared, so it is
    // reported here even if the checks in the test body passed.
    void TearDown() override {
        env.ui.ExpectAllAnswersUsed();
        env.dialogs.ExpectAllScriptsUsed();
        ResetCalcParamsForTests();
    }

    // The texts of the messages shown so far, each with the caption "Error".
    std::vector<std::string> ErrorTexts(unsigned style) const {
        // Caption and style are checked while the texts are collected, so a wrong one fails the
        // test even when the texts match. All messages since the last clear are included, which is
        // why the loops clear the list for each case.
        std::vector<std::string> texts;
        for (const RecordedMessage& m : env.ui.messages) {
            EXPECT_EQ(m.caption, "Error");
            EXPECT_EQ(m.style, style);
            texts.push_back(m.text);
        }
        return texts;
    }

    ScriptedEnvironment env;
};

TEST_F(ParamDialogTest, DefaultsOfTheRecords) {
    const CalcParams& p = GetCalcParams();
    EXPECT_EQ(p.fft.type, 0);
    EXPECT_EQ(p.fft.fundamental, 60.0f);
    EXPECT_EQ(p.fft.cycles, 1);
    EXPECT_EQ(p.fft.window, 0);
    EXPECT_EQ(p.fft.step, 0.001666667f);
    // Pins the default to a float slightly above the quotient, so writing 1.0f / 600 in its place
    // would change the value.
    EXPECT_GT(p.fft.step, 1.0f / 600);
    EXPECT_EQ(p.fft.item, 5);
    EXPECT_EQ(p.dft.lastHarmonic, 50);
    EXPECT_EQ(p.dft.findFundamental, 0);
    EXPECT_EQ(p.idft.cycles, 2);
    EXPECT_EQ(p.idft.series, 1);
    EXPECT_EQ(p.filter.f1, 120.0);
    EXPECT_EQ(p.filter.sections, 3);
    EXPECT_EQ(p.sampling.x2, 100.0);
    EXPECT_EQ(p.sampling.byStep, 1);
    EXPECT_EQ(p.sampling.count, 1);
    EXPECT_EQ(p.timeShiftSeconds, 0.0);
    EXPECT_EQ(p.binSizePercent, 0.1);
    // Changes a field first, so that the reset has something to restore.
    GetCalcParams().fft.cycles = 7;
    ResetCalcParamsForTests();
    EXPECT_EQ(GetCalcParams().fft.cycles, 1);
}

// Each case starts from a fresh record and presses OK on bad input. The dialog must stay open,
// show the listed messages and leave the record at its defaults.
TEST_F(ParamDialogTest, SamplingRefusalsKeepTheDialogOpenAndTheRecordUnchanged) {
    const unsigned stop = MB_OK | MB_ICONSTOP;
    // shownStart and shownStop are the texts left in the boxes after the refusal; they equal what
    // was typed, so the user can correct the entry.
    struct Case {
        const char* what;
        bool byIndexes;
        const char *start, *stopText;
        bool byStep;
        const char* spacing;
        std::vector<std::string> messages;
        const char *shownStart, *shownStop;
    };
    // Equal ends are refused like reversed ones, and nan is refused because it is not greater than
    // zero. The last case shows that one OK runs both checks, first the range and then the
    // spacing.
    const std::vector<Case> cases = {
        {"indexes unordered", true, "10", "5", true, "1", {"Start point index must be less than Stop point index"}, "10",
         "5"},
        {"negative index", true, "-1", "5", true, "1", {"Point indices must be 0 or positive"}, "-1", "5"},
        {"values unordered", false, "3", "3", true, "1", {"Start value must be less than Stop value"}, "3", "3"},
        {"no points", false, "0", "100", false, "0", {"Number of points must be at least 2"}, "0", "100"},
        {"zero step", false, "0", "100", true, "0", {"Step size must be greater than zero"}, "0", "100"},
        {"a number that is none", false, "0", "100", true, "nan", {"Step size must be greater than zero"}, "0", "100"},
        {"both wrong", true, "5", "2", false, "1",
         {"Start point index must be less than Stop point index", "Number of points must be at least 2"}, "5", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.ui.messages.clear();
        // One answer for each expected box: with too few a box finds no answer, and one too many
        // is reported in TearDown.
        for (std::size_t i = 0; i < c.messages.size(); ++i) env.ui.QueueAnswer(IDOK);
        SamplingParams record;
        env.dialogs.Expect("CSamplingDlg", [&](ScriptedDialog& d) {
            // The buttons are clicked before the texts are typed, because they decide whether
            // start and stop are indexes or values and whether the spacing is a step or a count.
            d.Click(c.byIndexes ? CSamplingDlg::IDC_BY_INDEXES : CSamplingDlg::IDC_BY_VALUES);
            d.Type(CSamplingDlg::IDC_START, c.start);
            d.Type(CSamplingDlg::IDC_STOP, c.stopText);
            d.Click(c.byStep ? CSamplingDlg::IDC_BY_STEP : CSamplingDlg::IDC_BY_COUNT);
            d.Type(CSamplingDlg::IDC_SPACING, c.spacing);
            d.OK();
            EXPECT_FALSE(d.Ended());
            EXPECT_EQ(d.Text(CSamplingDlg::IDC_START), c.shownStart);
            EXPECT_EQ(d.Text(CSamplingDlg::IDC_STOP), c.shownStop);
            // A refused OK leaves the dialog running, so the script has to cancel it for DoModal
            // to return.
            d.Cancel();
        });
        CSamplingDlg dialog(nullptr, record);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(ErrorTexts(stop), c.messages);
        // Neither the refused values nor the cancel reached the record.
        EXPECT_EQ(record.byIndexes, 0);
        EXPECT_EQ(record.x2, 100.0);
        EXPECT_EQ(record.byStep, 1);
        EXPECT_EQ(record.step, 1.0);
        EXPECT_EQ(record.count, 1);
    }
}

TEST_F(ParamDialogTest, SamplingShowsAndStoresAcceptedValues) {
    SamplingParams record;
    record.x1 = 0.5;
    record.x2 = 1e6;
    record.step = 0.25;
    env.dialogs.Expect("CSamplingDlg", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(CSamplingDlg::IDC_BY_VALUES), BST_CHECKED);
        EXPECT_EQ(d.Text(CSamplingDlg::IDC_START), "0.5");
        EXPECT_EQ(d.Text(CSamplingDlg::IDC_STOP), "1E+06");
        EXPECT_EQ(d.Text(CSamplingDlg::IDC_SPACING), "0.25");
        d.Click(CSamplingDlg::IDC_BY_INDEXES);
        d.Type(CSamplingDlg::IDC_START, "2");
        d.Type(CSamplingDlg::IDC_STOP, "40x");  // leading number
        d.Click(CSamplingDlg::IDC_BY_COUNT);
        d.Type(CSamplingDlg::IDC_SPACING, "9");
        d.OK();
    });
    CSamplingDlg dialog(nullptr, record);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Indexes and count have fields of their own, apart from x1, x2 and step, so switching the
    // buttons changes which fields the typed texts go to.
    EXPECT_EQ(record.byIndexes, 1);
    EXPECT_EQ(record.firstIndex, 2);
    EXPECT_EQ(record.lastIndex, 40);
    EXPECT_EQ(record.byStep, 0);
    EXPECT_EQ(record.count, 9);
    EXPECT_TRUE(env.ui.messages.empty());

    // A second dialog on the same record must open with what the first one stored, including the
    // choice of buttons.
    env.dialogs.Expect("CSamplingDlg", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(CSamplingDlg::IDC_BY_INDEXES), BST_CHECKED);
        EXPECT_EQ(d.Text(CSamplingDlg::IDC_START), "2");
        EXPECT_EQ(d.Text(CSamplingDlg::IDC_SPACING), "9");
        d.Cancel();
    });
    CSamplingDlg again(nullptr, record);
    again.DoModal();
}

TEST_F(ParamDialogTest, FftDialogRoundsReadsItemsAndRefusesBadOnes) {
    // OK unchanged: three digits stored, the type kept although the texts checked "Sliding".
    env.dialogs.Expect("CFFTParmDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CFFTParmDialog::IDC_STEP), "0.00167");
        EXPECT_EQ(d.Text(CFFTParmDialog::IDC_ITEM), "5");
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(CFFTParmDialog::IDC_SINGLE), BST_CHECKED);
        d.OK();
    });
    CFFTParmDialog unchanged(nullptr);
    ASSERT_EQ(unchanged.DoModal(), IDOK);
    // OK reads back the displayed text, so even an untouched 0.001666667 becomes the three digits
    // shown, 0.00167.
    EXPECT_EQ(unchanged.params.step, 0.00167f);
    EXPECT_EQ(unchanged.params.type, 0);

    // A null message marks an accepted entry; only then is the item compared.
    struct Case {
        const char* text;
        int item;               // when accepted
        const char* message;    // when refused
    };
    // Words are matched without regard to case and stored as negative items: rms -1, peak -2, cf
    // -3 and ff -4. Positive items are harmonic numbers. Spaces around a number are ignored, but
    // 3x is refused as a whole, unlike the sampling boxes, which accept a leading number.
    const std::vector<Case> cases = {
        {"peak", -2, nullptr}, {"PeAk", -2, nullptr}, {"rms", -1, nullptr}, {"cf", -3, nullptr},
        {"FF", -4, nullptr},   {"3", 3, nullptr},     {" 12 ", 12, nullptr},
        {"0", 0, "Harmonic value must be > 0."},      {"-2", 0, "Harmonic value must be > 0."},
        {"abc", 0, "Invalid text entry.  Harmonic number, rms, peak, ff, or cf allowed."},
        {"3x", 0, "Invalid text entry.  Harmonic number, rms, peak, ff, or cf allowed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        env.ui.messages.clear();
        CFFTParmDialog dialog(nullptr);
        env.dialogs.Expect("CFFTParmDialog", [&](ScriptedDialog& d) {
            d.Type(CFFTParmDialog::IDC_ITEM, c.text);
            // Typing alone moves the choice to sliding, before OK is pressed.
            EXPECT_EQ(d.dialog().IsDlgButtonChecked(CFFTParmDialog::IDC_SLIDING), BST_CHECKED);
            if (c.message) env.ui.QueueAnswer(IDOK);
            d.OK();
            EXPECT_EQ(d.Ended(), c.message == nullptr);
            if (!d.Ended()) d.Cancel();
        });
        const int result = dialog.DoModal();
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(ErrorTexts(MB_OK | MB_ICONEXCLAMATION), std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.params.item, c.item);
            EXPECT_EQ(dialog.params.type, 1);  // typing in the item box meant sliding
        }
    }
    // The reverse mapping gives the words in upper case and a harmonic as plain digits.
    EXPECT_EQ(CFFTParmDialog::ItemText(-2), "PEAK");
    EXPECT_EQ(CFFTParmDialog::ItemText(-4), "FF");
    EXPECT_EQ(CFFTParmDialog::ItemText(7), "7");
}

// Counts above 32767 are held at that limit. Wrapped to 16 bits instead, 40000 would turn into
// -25536 and 70000 into 4464.
TEST_F(ParamDialogTest, CycleCountsStayWithinSixteenBits) {
    env.dialogs.Expect("CFFTParmDialog", [](ScriptedDialog& d) {
        d.Type(CFFTParmDialog::IDC_CYCLES, "40000");
        d.OK();
    });
    CFFTParmDialog fft(nullptr);
    fft.DoModal();
    EXPECT_EQ(fft.params.cycles, 32767);

    env.dialogs.Expect("CDFTParmDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(CDFTParmDialog::IDC_SINGLE), BST_CHECKED);  // set last
        EXPECT_EQ(d.Text(CDFTParmDialog::IDC_LAST_HARMONIC), "50");
        d.Type(CDFTParmDialog::IDC_CYCLES, "70000");
        d.Type(CDFTParmDialog::IDC_FUNDAMENTAL, "50");
        d.Type(CDFTParmDialog::IDC_ITEM, "-3");  // unsigned: a sign reads as 0
        d.Click(CDFTParmDialog::IDC_FIND_FUNDAMENTAL);
        d.OK();
    });
    CDFTParmDialog dft(nullptr);
    dft.DoModal();
    EXPECT_EQ(dft.params.cycles, 32767);
    EXPECT_EQ(dft.params.fundamental, 50.0f);
    EXPECT_EQ(dft.params.item, 0);
    EXPECT_EQ(dft.params.findFundamental, 1);
    // The dialog opened on single and the script clicks no type button, so typing in the boxes is
    // what made it sliding.
    EXPECT_EQ(dft.params.type, 1);
}

// These dialogs take a variable or record by reference and show three significant digits. OK
// stores what the boxes show; Cancel leaves the target as it was.
TEST_F(ParamDialogTest, SmallDialogsWriteOnOkOnly) {
    double shift = 0.01234;
    env.dialogs.Expect("CTimeShiftDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CTimeShiftDialog::IDC_SHIFT), "0.0123");
        d.OK();
    });
    CTimeShiftDialog(nullptr, shift).DoModal();
    EXPECT_EQ(shift, 0.0123);

    env.dialogs.Expect("CTimeShiftDialog", [](ScriptedDialog& d) {
        d.Type(CTimeShiftDialog::IDC_SHIFT, "5");
        d.Cancel();
    });
    CTimeShiftDialog(nullptr, shift).DoModal();
    // The 5 typed before the Cancel is dropped, and the value stored by the earlier OK remains.
    EXPECT_EQ(shift, 0.0123);

    FilterParams filter;
    filter.f1 = 1234;
    env.dialogs.Expect("CFilterDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(CFilterDialog::IDC_HIGH_PASS), BST_CHECKED);
        d.Click(CFilterDialog::IDC_BAND_REJECT);
        d.Type(CFilterDialog::IDC_SECTIONS, "-3");
        d.OK();
    });
    CFilterDialog(nullptr, filter).DoModal();
    EXPECT_EQ(filter.kind, 3);
    // The script never touches this box, yet 1234 becomes 1230 because OK stores the three digits
    // displayed.
    EXPECT_EQ(filter.f1, 1230.0);
    EXPECT_EQ(filter.f2, 120.0);
    // The -3 ends up as 0; it is neither stored as typed nor refused with a message.
    EXPECT_EQ(filter.sections, 0);

    double bin = 0.1;
    env.dialogs.Expect("CBinSizeDialog", [](ScriptedDialog& d) {
        d.Type(CBinSizeDialog::IDC_INCREMENT, "2.5");
        d.OK();
    });
    CBinSizeDialog(nullptr, bin).DoModal();
    EXPECT_EQ(bin, 2.5);

    env.dialogs.Expect("CIDFTParmDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(CIDFTParmDialog::IDC_SINE), BST_CHECKED);
        EXPECT_EQ(d.Text(CIDFTParmDialog::IDC_CYCLES), "2");
        d.Click(CIDFTParmDialog::IDC_COSINE);
        d.OK();
    });
    CIDFTParmDialog idft(nullptr);
    idft.DoModal();
    // Series 1 is sine, the choice the dialog opened with, and 0 is cosine.
    EXPECT_EQ(idft.params.series, 0);
}

// The same texts go through both parsers. Each reports success through its flag and returns 0 when
// it fails.
TEST_F(ParamDialogTest, WholeNumberFields) {
    struct Case {
        const char* text;
        std::uint32_t unsignedValue;
        bool unsignedOk;
        std::int32_t signedValue;
        bool signedOk;
    };
    // A sign, even a plus, fails the unsigned parser, while the signed one takes it if the digits
    // follow directly. Inner spaces, exponents and values out of range fail. 4294967295 is the
    // largest 32-bit unsigned value and too big for the signed parser. The smallest signed value
    // is written as a difference because 2147483648 alone does not fit in an int.
    const Case cases[] = {
        {"42", 42, true, 42, true},          {"  7 ", 7, true, 7, true},
        {"-5", 0, false, -5, true},          {"+5", 0, false, 5, true},
        {"", 0, false, 0, false},            {"4 2", 0, false, 0, false},
        {"1e3", 0, false, 0, false},         {"4294967295", 4294967295u, true, 0, false},
        {"4294967296", 0, false, 0, false},  {"-2147483648", 0, false, -2147483647 - 1, true},
        {"- 5", 0, false, 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so a parser that leaves it unwritten is
        // caught.
        bool ok = !c.unsignedOk;
        EXPECT_EQ(ParseDialogUnsigned(c.text, &ok), c.unsignedValue) << c.text;
        EXPECT_EQ(ok, c.unsignedOk) << c.text;
        ok = !c.signedOk;
        EXPECT_EQ(ParseDialogSigned(c.text, &ok), c.signedValue) << c.text;
        EXPECT_EQ(ok, c.signedOk) << c.text;
    }
    // Saturates at the largest int, where a plain conversion would give -1.
    EXPECT_EQ(ClampToInt(4294967295u), 2147483647);
    EXPECT_EQ(ClampCycles(40000), 32767);
    EXPECT_EQ(ClampCycles(12), 12);
}

}  // namespace
