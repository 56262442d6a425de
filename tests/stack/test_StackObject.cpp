/*
 * Tests what the stack object base class gives its kinds: identity texts and the key built from
 * them, labels for display, default refusals of operations, summary ownership, and notice to
 * documents. SetIdentity stores the texts as atoms and derives the key, in which long parts are
 * cut and long file names numbered. Both the atom table and the memory of those numbers are
 * global, so the fixture resets them around each test. Before resetting it also requires that no
 * atom is left, which makes every test here a check for leaked references.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CKelm32Doc.h"
#include "common/FrameServices.h"
#include "stack/StackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace {

// A kind that overrides nothing: every operation is the base's.
class BareItem : public StackObject {
public:
    // Does nothing, so a BareItem has a summary only after a test sets one.
    void BuildSummaryData() override {}
};

class StackObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
    }
    void TearDown() override {
        // Items local to the test body are gone by now, so any live atom is a leak. The memory of
        // shortened names is still filled at this point, which means it may not hold atoms either.
        // The count has to be read before the reset.
        EXPECT_EQ(AtomTable::LiveCount(), 0u) << "an item kept atom references";
        StackObject::ResetNameMemoryForTests();
        AtomTable::ResetForTests();
    }
    ScriptedEnvironment env;
};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST_F(StackObjectTest, StackNamesPadCutAndShortenTheirParts) {
    const std::string s70(70, 'n');
    const std::string f63(63, 'f');
    const std::string f64(64, 'g');
    // The arguments start with the file, but the key starts with the four names and puts the file
    // fifth, before the tag.
    struct Case {
        const char* what;
        std::string file, n1, n2, n3, n4, tag;
        std::string expected;
    };
    // Names and file are padded to 8 and hold at most 63 characters; the tag is padded to 4 and
    // holds at most 5. An overlong name is simply cut, while an overlong file gets a number: 61
    // characters plus ":1" make 63.
    const std::vector<Case> cases = {
        {"the example", "fault1", "Va", "", "", "", "WAVE",
         "(Va      )(        )(        )(        )(fault1  )(WAVE)"},
        {"second name part", "fault1", "Va", "Vb", "", "", "WAVE",
         "(Va      )(Vb      )(        )(        )(fault1  )(WAVE)"},
        {"exactly 8 is not padded", "F", "ABCDEFGH", "", "", "", "WAVE",
         "(ABCDEFGH)(        )(        )(        )(F       )(WAVE)"},
        {"70 is cut to 63", "F", "", "", s70, "", "WAVE",
         "(        )(        )(" + std::string(63, 'n') + ")(        )(F       )(WAVE)"},
        {"tag of two padded to four", "F", "a", "", "", "", "XY",
         "(a       )(        )(        )(        )(F       )(XY  )"},
        {"tag of six cut to five", "F", "a", "", "", "", "ABCDEF",
         "(a       )(        )(        )(        )(F       )(ABCDE)"},
        {"file of 63 kept", f63, "a", "", "", "", "WAVE",
         "(a       )(        )(        )(        )(" + f63 + ")(WAVE)"},
        {"file of 64 shortened", f64, "a", "", "", "", "WAVE",
         "(a       )(        )(        )(        )(" + std::string(61, 'g') + ":1)(WAVE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key is built twice for each case, here and again by SetIdentity. For the
        // 64-character file both give ":1", because the number is remembered for its source.
        EXPECT_EQ(StackObject::BuildStackName(c.file, c.n1, c.n2, c.n3, c.n4, c.tag), c.expected);
        BareItem item;
        item.SetIdentity("/data/" + c.file, c.file, c.n1, c.n2, c.n3, c.n4, c.tag);
        EXPECT_EQ(item.GetName(), c.expected);
        EXPECT_EQ(AtomGetName(item.GetStackNameAtom()), c.expected);
    }
    // Five bracketed fields of 8 + 2 and a tag of 4 + 2 make 56, whether or not the second name is
    // given.
    EXPECT_EQ(cases[0].expected.size(), 56u);
    EXPECT_EQ(cases[1].expected.size(), 56u);
}

TEST_F(StackObjectTest, IdentityKeepsTheTextsAsGivenAndBuildsTheShortLabel) {
    BareItem a, b;
    a.SetIdentity("/rec/fault1.cfg", "fault1", "Va", "", "", "", "WAVE");
    b.SetIdentity("/rec/fault1.cfg", "fault1", "Va", "Vb", "N3", "N4", "WAVE");
    EXPECT_EQ(a.GetShortLabel(), "Va");
    EXPECT_EQ(b.GetShortLabel(), "Va-Vb");
    EXPECT_EQ(a.GetName1(), "Va");  // not padded
    EXPECT_EQ(a.GetName2(), "");
    // An empty text takes no atom; its handle is 0.
    EXPECT_EQ(a.GetName2Atom(), 0u);
    EXPECT_EQ(b.GetFile(), "fault1");
    EXPECT_EQ(b.GetPath(), "/rec/fault1.cfg");
    EXPECT_EQ(b.GetKindTag(), "WAVE");
    char buf[8];
    // The size includes the terminator, so a buffer of 8 takes 7 characters, and the number copied
    // is returned.
    EXPECT_EQ(b.GetPath(buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "/rec/fa");

    // Paths keep their letter case (two files here), also when named again from their own path.
    BareItem upper;
    upper.SetIdentity("/rec/FAULT1.CFG", "FAULT1", "Va", "", "", "", "WAVE");
    EXPECT_EQ(upper.GetPath(), "/rec/FAULT1.CFG");
    EXPECT_EQ(a.GetPath(), "/rec/fault1.cfg");
    upper.SetIdentity(upper.GetPath(), "FAULT1", "Vb", "", "", "", "WAVE");
    EXPECT_EQ(upper.GetPath(), "/rec/FAULT1.CFG");
}

TEST_F(StackObjectTest, ShortFormsOfLongFilesAreNumberedAndRemembered) {
    const std::string common(63, 'x');
    // The two share their first 63 characters, so cutting alone would make them equal.
    const std::string first = common + "-first", second = common + "-second";
    EXPECT_EQ(ShortenName(first, 8, 64), std::string(61, 'x') + ":1");
    EXPECT_EQ(ShortenName(second, 8, 64), std::string(61, 'x') + ":2");
    // Asking again for a known source returns its old number instead of taking the next one.
    EXPECT_EQ(ShortenName(first, 8, 64), std::string(61, 'x') + ":1");
    // The same source in other letters is the same key, so it gets the same short form.
    std::string upper = first;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_TRUE(AtomTextEquals(ShortenName(upper, 8, 64), std::string(61, 'x') + ":1"));
    // A third source whose cut differs only in case from the others' is still counted with them,
    // so its key cannot collide with theirs.
    EXPECT_EQ(ShortenName(std::string(63, 'X') + "-third", 8, 64), std::string(61, 'X') + ":3");
    // The number shortens the cut form further once it needs more digits.
    for (int i = 4; i <= 9; ++i) ShortenName(common + "#" + std::to_string(i), 8, 64);
    EXPECT_EQ(ShortenName(common + "#10", 8, 64), std::string(60, 'x') + ":10");
    EXPECT_EQ(ShortenName(common + "#10", 8, 64).size(), 63u);
    // Short sources are copied and padded.
    EXPECT_EQ(ShortenName("abc", 8, 64), "abc     ");

    // Two items from such files get distinct keys; naming the first again finds its key.
    BareItem a, b, again;
    a.SetIdentity("", first, "V", "", "", "", "WAVE");
    b.SetIdentity("", second, "V", "", "", "", "WAVE");
    again.SetIdentity("", first, "V", "", "", "", "WAVE");
    EXPECT_NE(a.GetStackNameAtom(), b.GetStackNameAtom());
    EXPECT_EQ(a.GetStackNameAtom(), again.GetStackNameAtom());

    // Numbers follow the order of asking: once the memory is cleared, the source that was second
    // gets ":1".
    StackObject::ResetNameMemoryForTests();
    EXPECT_EQ(ShortenName(second, 8, 64), std::string(61, 'x') + ":1");
}

TEST_F(StackObjectTest, CopyPaddedPadsShortSourcesAndCutsLongOnes) {
    struct Case {
        std::string source;
        std::size_t pad, size;
        std::string expected;
    };
    // The size counts a terminator, so at most size - 1 characters remain: 63 of 64, and 5 of 6.
    // Unlike ShortenName this cut adds no number, so different long sources can come out equal.
    const std::vector<Case> cases = {
        {"", 8, 64, Blanks(8)},
        {"Va", 8, 64, "Va" + Blanks(6)},
        {std::string(63, 'a'), 8, 64, std::string(63, 'a')},
        {std::string(64, 'a'), 8, 64, std::string(63, 'a')},
        {"X", 4, 6, "X   "},
        {"ABCDEFG", 4, 6, "ABCDE"},
    };
    for (const Case& c : cases) EXPECT_EQ(CopyPadded(c.source, c.pad, c.size), c.expected) << c.source;
}

TEST_F(StackObjectTest, KeysIgnoreLetterCase) {
    BareItem a, b, c;
    a.SetIdentity("/p", "Fault1", "VA", "", "", "", "WAVE");
    // The path differs from the first item's as well, yet the keys are equal: the path is not part
    // of the key.
    b.SetIdentity("/q", "fault1", "va", "", "", "", "wave");
    c.SetIdentity("/p", "fault1", "vb", "", "", "", "WAVE");
    EXPECT_EQ(a.GetStackNameAtom(), b.GetStackNameAtom());
    EXPECT_NE(a.GetStackNameAtom(), c.GetStackNameAtom());
    // AtomFind only looks up and adds no reference; otherwise the fixture would find the key still
    // alive at the end.
    EXPECT_EQ(AtomFind(StackObject::BuildStackName("FAULT1", "Va", "", "", "", "Wave")), a.GetStackNameAtom());
}

TEST_F(StackObjectTest, LongStackNamesAreWholeDistinctKeysAndNoNameNeverMatches) {
    const std::string p(70, 'p');
    std::string n4other = p;
    // Position 50 is within the 63 characters kept, so this change is visible in the key itself.
    // The file names of a and b differ at position 70, past the cut, and are told apart by their
    // numbers alone.
    n4other[50] = 'q';
    BareItem a, b, c, unnamed;
    a.SetIdentity("", std::string(70, 'f') + "1", p, p, p, p, "WAVE");
    b.SetIdentity("", std::string(70, 'f') + "2", p, p, p, p, "WAVE");  // differs past the cut
    c.SetIdentity("", std::string(70, 'f') + "1", p, p, p, n4other, "WAVE");
    const std::string keyA = a.GetName();
    // Four names and the file take 63 + 2 each and the tag 4 + 2, in all 331 characters. That is
    // more than the 255 a Windows atom can hold, so this table has to keep longer texts whole.
    EXPECT_EQ(keyA.size(), 4 * 65u + 65u + 6u);
    EXPECT_GT(keyA.size(), 255u);
    EXPECT_EQ(AtomGetName(a.GetStackNameAtom()), keyA);
    EXPECT_NE(a.GetStackNameAtom(), 0u);
    EXPECT_NE(a.GetStackNameAtom(), b.GetStackNameAtom());
    EXPECT_NE(a.GetStackNameAtom(), c.GetStackNameAtom());
    EXPECT_TRUE(a.MatchesStackName(a.GetStackNameAtom()));
    EXPECT_FALSE(a.MatchesStackName(b.GetStackNameAtom()));
    // An item not yet named has key 0, which matches nothing, itself included.
    EXPECT_EQ(unnamed.GetStackNameAtom(), 0u);
    EXPECT_FALSE(unnamed.MatchesStackName(0));
    EXPECT_FALSE(a.MatchesStackName(0));
}

TEST_F(StackObjectTest, TextsOfAnyLengthAreKeptWhole) {
    const std::string path = "/" + std::string(1000, 'd') + "/rec.cfg";
    const std::string name1(400, 'a'), name2(300, 'b'), file(300, 'f');
    const std::string line(2000, 'c');
    {
        WaveStackObject item;
        item.SetIdentity(path, file, name1, name2, "", "", "WAVE");
        // The list takes its own reference to each atom. The one from AtomAdd still belongs to the
        // test and is given back right after, and the text must survive that.
        ATOM lines[] = {AtomAdd(line)};
        item.comments = std::make_unique<AtomList>(lines, 1);
        AtomDelete(lines[0]);
        EXPECT_EQ(item.GetPath(), path);
        EXPECT_EQ(item.GetFile(), file);
        EXPECT_EQ(item.GetName1(), name1);
        EXPECT_EQ(item.GetShortLabel(), name1 + "-" + name2);
        EXPECT_EQ(item.comments->GetName(0), line);
        // The key still uses the cut forms.
        EXPECT_EQ(item.GetName().substr(0, 65), "(" + std::string(63, 'a') + ")");
    }
}

TEST_F(StackObjectTest, RenamingAndDestructionReleaseEveryReference) {
    auto item = std::make_unique<WaveStackObject>();
    item->SetIdentity("/a/b.cfg", "b", "Va", "Vb", "N3", "N4", "WAVE");
    const std::size_t once = AtomTable::LiveCount();
    // The nine are path, file, four names, short label, tag and key.
    EXPECT_EQ(once, 9u);
    // Naming an item again must release the old references as well as take new ones. With the same
    // texts a missed release would not change the number of atoms, so the key's reference count is
    // checked too.
    item->SetIdentity("/a/b.cfg", "b", "Va", "Vb", "N3", "N4", "WAVE");
    EXPECT_EQ(AtomTable::LiveCount(), once);
    EXPECT_EQ(AtomTable::RefCount(item->GetStackNameAtom()), 1u);
    item->SetIdentity("/c", "c", "Ia", "", "", "", "WAVE");
    // Equal texts share one atom, so the name and the short label count once; the three empty
    // names count nothing.
    EXPECT_EQ(AtomTable::LiveCount(), 5u);  // path, file, name1 = short label, tag, key
    ATOM lines[] = {AtomAdd("comment")};
    item->comments = std::make_unique<AtomList>(lines, 1);
    AtomDelete(lines[0]);
    // The comment list goes with its item, and its atom is released too.
    item.reset();
    EXPECT_EQ(AtomTable::LiveCount(), 0u);
}

TEST_F(StackObjectTest, TabFormNameWritesEmptyFieldsAsOneBlank) {
    BareItem item;
    item.SetIdentity("/p", "fault1", "Va", "Vb", "", "N4", "WAVE");
    EXPECT_EQ(item.GetName(true), "Va\tVb\t \tN4\tfault1\tWAVE");
    // Room for 8 characters and the terminator. The tab form fills it with two names and one blank
    // field, the bracketed form only with the start of the padded first name.
    char buf[9];
    EXPECT_EQ(item.GetName(buf, sizeof buf, true), 8);
    EXPECT_STREQ(buf, "Va\tVb\t \t");
    EXPECT_EQ(item.GetName(buf, sizeof buf, false), 8);
    EXPECT_STREQ(buf, "(Va     ");

    BareItem longer;
    longer.SetIdentity("", "f", std::string(400, 'a'), "", "", "", "WAVE");
    // The tab form is not held to the 63 characters of the key: of the 400 given, 336 remain.
    EXPECT_EQ(longer.GetName(true), std::string(336, 'a') + "\t \t \t \tf\tWAVE");
}

TEST_F(StackObjectTest, DisplayLabelTakesEachPartOnlyWhenItFits) {
    BareItem item;
    item.SetIdentity("/p", "fault1", "Va", "Vb", "N3", "", "WAVE");
    struct Case {
        int size;
        const char* expected;
    };
    // The full label has 16 characters and needs 17 with the terminator. At 16 the "(N3)" is left
    // out. At 12 "Va-Vb" no longer fits after "fault1>", but the shorter "(N3)" does, so a part
    // that is too long is skipped and later ones are still tried. At 7 the file, which needs 8
    // with its sign, goes first.
    const Case cases[] = {
        {100, "fault1>Va-Vb(N3)"}, {17, "fault1>Va-Vb(N3)"}, {16, "fault1>Va-Vb"},
        {12, "fault1>(N3)"},       {7, "Va-Vb"},             {1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item.GetDisplayLabel(c.size), c.expected) << c.size;
        // Filled with a visible character so that a missing terminator would show up in the
        // comparison.
        std::vector<char> buf(std::size_t(c.size), '#');
        EXPECT_EQ(item.GetDisplayLabel(buf.data(), c.size), int(std::strlen(c.expected))) << c.size;
        EXPECT_STREQ(buf.data(), c.expected) << c.size;
    }
    BareItem both;
    both.SetIdentity("", "DERIVED", "x", "", "a", "b", "WAVE");
    EXPECT_EQ(both.GetDisplayLabel(80), "DERIVED>x(a)(b)");
    // Each text is read with at most 79 characters.
    BareItem longFile;
    longFile.SetIdentity("", std::string(100, 'f'), "Va", "", "", "", "WAVE");
    EXPECT_EQ(longFile.GetDisplayLabel(1000), std::string(79, 'f') + ">Va");
}

TEST_F(StackObjectTest, DistinctLabelsShowTheFieldsThatDiffer) {
    BareItem a, b, c;
    a.SetIdentity("", "fault1", "Va", "", "RMS", "", "WAVE");
    b.SetIdentity("", "fault1", "Va", "", "PEAK", "", "WAVE");
    c.SetIdentity("", "FAULT1", "VA", "", "rms", "", "WAVE");  // case only: no difference
    std::string label;

    // The array form compares a set of items field by field and returns how many fields differ.
    // The member form then writes the text for one item from those fields, so the array form has
    // to run first.
    StackObject* byName3[] = {&a, &b, &c};
    EXPECT_EQ(StackObject::BuildDistinctLabel(byName3), 1);
    EXPECT_EQ(b.BuildDistinctLabel(label), 1);
    // A single differing field is written bare; with two or more each gets its own brackets, as in
    // "(Vb)(fault2)" below.
    EXPECT_EQ(label, "PEAK");

    BareItem d, e;
    d.SetIdentity("", "fault1", "Va", "", "", "", "WAVE");
    e.SetIdentity("", "fault2", "Vb", "", "", "", "WAVE");
    StackObject* byName1AndFile[] = {&d, &e};
    EXPECT_EQ(StackObject::BuildDistinctLabel(byName1AndFile), 2);
    EXPECT_EQ(e.BuildDistinctLabel(label), 2);
    EXPECT_EQ(label, "(Vb)(fault2)");

    // Nothing differs: the label falls back to name1.
    StackObject* same[] = {&a, &c};
    EXPECT_EQ(StackObject::BuildDistinctLabel(same), 0);
    EXPECT_EQ(c.BuildDistinctLabel(label), 1);
    EXPECT_EQ(label, "Va");  // the text as first registered

    BareItem f;
    f.SetIdentity("", "x", std::string(70, 'n'), "", "RMS", "", "WAVE");
    // Only the first name and the file differ here, so the equal "RMS" is left out. A long name is
    // cut to 63 characters in this label too.
    StackObject* longName[] = {&a, &f};
    StackObject::BuildDistinctLabel(longName);
    f.BuildDistinctLabel(label);
    EXPECT_EQ(label, "(" + std::string(63, 'n') + ")(x)");
}

TEST_F(StackObjectTest, UnsupportedOperationsShowTheMessageAndGiveNothing) {
    BareItem item;
    item.SetIdentity("", "f", "Va", "", "", "", "WAVE");
    BareItem other;
    FftParams fftParams;
    DftParams dftParams;
    IdftParams idftParams;
    FftParams* fft = &fftParams;
    DftParams* dft = &dftParams;
    IdftParams* idft = &idftParams;
    // One call for each operation, taken through the base class reference. The binary ones appear
    // in both forms: with an operand object and 1, or with a null operand, 0 and a plain number.
    const std::vector<std::function<std::unique_ptr<StackObject>(const StackObject&)>> slots = {
        [&](const StackObject& s) { return s.Add(&other, 1, 0.0f); },
        [&](const StackObject& s) { return s.Subtract(nullptr, 0, 2.0f); },
        [&](const StackObject& s) { return s.Multiply(&other, 1, 0.0f); },
        [&](const StackObject& s) { return s.Divide(nullptr, 0, 2.0f); },
        [&](const StackObject& s) { return s.Negate(); },
        [&](const StackObject& s) { return s.Invert(); },
        [&](const StackObject& s) { return s.Fft(*fft); },
        [&](const StackObject& s) { return s.Dft(*dft); },
        [&](const StackObject& s) { return s.Idft(*idft); },
        [&](const StackObject& s) { return s.Power(&other); },
        [&](const StackObject& s) { return s.Energy(&other); },
        [&](const StackObject& s) { return s.ISquaredT(); },
        [&](const StackObject& s) { return s.XYCombine(&other); },
        [&](const StackObject& s) { return s.Square(); },
        [&](const StackObject& s) { return s.SquareRoot(); },
        [&](const StackObject& s) { return s.AbsValue(); },
        [&](const StackObject& s) { return s.VIdBRatio(nullptr, 1.0f); },
        [&](const StackObject& s) { return s.PwrdBRatio(&other, 1.0f); },
        [&](const StackObject& s) { return s.Integrate(); },
        [&](const StackObject& s) { return s.CumProb(); },
        [&](const StackObject& s) { return s.ProbDist(5.0); },
        [&](const StackObject& s) { return s.Filter(1, 50.0f, 0.0f, 2); },
        [&](const StackObject& s) { return s.WindowFunction(1); },
        [&](const StackObject& s) { return s.AutoCorrelation(); },
        [&](const StackObject& s) { return s.CrossCorrelation(&other); },
        [&](const StackObject& s) { return s.TransferFunction(&other); },
        [&](const StackObject& s) { return s.CoherenceFunction(&other); },
        [&](const StackObject& s) { return s.TimeShift(-0.5); },
        [&](const StackObject& s) { return s.ResampleByIndexStep(0, 10, 2.0); },
        [&](const StackObject& s) { return s.ResampleByIndexCount(0, 10, 5); },
        [&](const StackObject& s) { return s.ResampleByValueStep(0.0, 1.0, 0.1); },
        [&](const StackObject& s) { return s.ResampleByValueCount(0.0, 1.0, 5); },
    };
    // Keeps the list complete: an operation dropped from it by mistake would otherwise go
    // unnoticed.
    ASSERT_EQ(slots.size(), 32u);
    const std::string key = item.GetName();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(slots[i](item), nullptr) << "slot " << i + 1;
        // Requires exactly one new message per call, so that the last message is surely the one
        // from this slot.
        ASSERT_EQ(env.ui.messages.size(), i + 1) << "slot " << i + 1;
        const RecordedMessage& m = env.ui.messages.back();
        EXPECT_EQ(m.owner, nullptr);
        EXPECT_EQ(m.caption, "KELM");
        EXPECT_EQ(m.text, "Requested operation not supported for this object type.");
        EXPECT_EQ(m.style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    }
    // A refused operation leaves the item's identity as it was.
    EXPECT_EQ(item.GetName(), key);

    // The waveform never takes these three.
    WaveStackObject wave(4, UNIT_VOLTS);
    for (int i = 0; i < 3; ++i) env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(wave.Idft(*idft), nullptr);
    EXPECT_EQ(wave.CumProb(), nullptr);
    EXPECT_EQ(wave.ProbDist(1.0), nullptr);
    // The 32 messages from the loop and these three.
    EXPECT_EQ(env.ui.messages.size(), 35u);
    EXPECT_EQ(wave.pointCount, 4u);
}

// Keeps a count of its living instances in a variable of the test, which therefore has to outlive
// every instance.
class CountingSummary : public SummaryData {
public:
    explicit CountingSummary(int* alive) : alive_(alive) { ++*alive_; }
    ~CountingSummary() override { --*alive_; }

private:
    int* alive_;
};

TEST_F(StackObjectTest, ANewSummaryReplacesAndFreesTheOld) {
    int alive = 0;
    {
        BareItem item;
        EXPECT_EQ(item.GetSummaryData(), nullptr);
        // The item takes over ownership of the summary passed in.
        item.SetSummaryData(std::make_unique<CountingSummary>(&alive));
        const SummaryData* first = item.GetSummaryData();
        item.SetSummaryData(std::make_unique<CountingSummary>(&alive));
        // The new summary is created before the old one is freed, so the two addresses cannot
        // coincide. The old pointer is only compared here, never followed.
        EXPECT_NE(item.GetSummaryData(), first);
        EXPECT_EQ(alive, 1);
    }
    // Destroying the item freed the last summary.
    EXPECT_EQ(alive, 0);
}

TEST_F(StackObjectTest, DocumentsShowingAnItemAreToldOfChangesAndClosed) {
    BareItem a, b;
    // Without a frame both do nothing.
    NotifyDocumentsOfChange(&a);
    CloseDocumentsShowing(&a);

    RecordingDocument showsA({&a}), showsB({&b}), showsBoth({&a, &b});
    TestFrameServices frame;
    // The frame holds plain pointers to documents that live on the test's own stack.
    frame.documents = {&showsA, &showsB, &showsBoth};
    SetFrameServices(&frame);

    NotifyDocumentsOfChange(&a);
    EXPECT_EQ(showsA.changed, std::vector<StackObject*>{&a});
    EXPECT_TRUE(showsB.changed.empty());
    EXPECT_EQ(showsBoth.changed, std::vector<StackObject*>{&a});

    CloseDocumentsShowing(&a);
    // Documents are closed in the order the frame lists them, and closed ones leave the list, so
    // only the one that does not show the item remains.
    EXPECT_EQ(frame.closed, (std::vector<CKelm32Doc*>{&showsA, &showsBoth}));
    EXPECT_EQ(frame.documents, std::vector<CKelm32Doc*>{&showsB});
    // The frame is a local variable, so the global pointer to it is cleared before it goes out of
    // scope.
    SetFrameServices(nullptr);
}

}  // namespace
