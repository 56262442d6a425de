/*
 * Exercises the small input helpers that the file readers share: bounded strings, tokenizers, line
 * readers, date conversion, binary reads and file listing. Most tests run a table of cases through
 * one helper and concentrate on its edges, such as null or empty input, short files and extreme
 * counts. The tokenizers come in two forms, objects with their own state and process-wide
 * functions that go on when given a null text, and both must agree. Lines can come from a FILE or
 * from a memory block, and these two sources treat newlines and empty lines differently.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "readers/InputHelpers.h"
#include "support/ScopedTimeZone.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// All fields of a walk, with "<end>" for the null that ends it.
template <typename NextFn>
std::vector<std::string> Walk(NextFn next) {
    std::vector<std::string> out;
    // The limit stops a tokenizer that never ends. Such a walk lacks the closing "<end>" and so
    // fails the comparison instead of hanging.
    for (int guard = 0; guard < 100; ++guard) {
        std::optional<std::string> f = next();
        if (!f) {
            out.push_back("<end>");
            break;
        }
        out.push_back(*f);
    }
    return out;
}

using Fields = std::vector<std::string>;

// A temporary FILE holding the bytes, positioned at the start.
struct TempFile {
    // The length comes from the string and not from a terminator, so NUL bytes reach the file too.
    // The rewind is also what allows reading after writing on the same stream.
    explicit TempFile(const std::string& bytes) : file(std::tmpfile()) {
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::rewind(file);
        }
    }
    // The object owns the stream and must not be copied, since each copy would close it again.
    // Closing a tmpfile also removes it from the disk.
    ~TempFile() {
        if (file) std::fclose(file);
    }
    std::FILE* file;
};

// Gives the values' bytes as they lie in memory, so a test file has the byte order of the machine
// that runs the test. T has to be a plain type without pointers.
template <typename T>
std::string Bytes(const std::vector<T>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// ---- strings

TEST(InputHelpersStrings, LengthPaddedCopyAndSpan) {
    // A null text counts as empty.
    EXPECT_EQ(StrLen(nullptr), 0u);
    EXPECT_EQ(StrLen("abc"), 3u);

    // The s suffix keeps the NULs in the expected string; without it the literal would be compared
    // as just "ab".
    EXPECT_EQ(CopyPaddedWithNul("ab", 4), "ab\0\0"s);
    // A text that fills the field is cut at n, and no NUL is added after it.
    EXPECT_EQ(CopyPaddedWithNul("abcdef", 4), "abcd");
    EXPECT_EQ(CopyPaddedWithNul(nullptr, 2), "\0\0"s);
    const char unterminated[4] = {'w', 'x', 'y', 'z'};  // read no further than n
    EXPECT_EQ(CopyPaddedWithNul(unterminated, 4), "wxyz");

    // Without a delimiter in the text, or with a null set, the span is the whole length; a null
    // text gives 0.
    const struct { const char* text; const char* set; std::size_t span; } cases[] = {
        {"abc\r\ndef", "\r\n", 3}, {"abc", "\r\n", 3}, {"\nabc", "\r\n", 0},
        {nullptr, "\r\n", 0},      {"abc", nullptr, 3}, {"", ",", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpanToDelimiter(c.text, c.set), c.span) << (c.text ? c.text : "(null)");
}

// ---- tokenizers

TEST(InputHelpersTokenizers, CommaFields) {
    // An empty field between two commas is reported, but a comma at the end opens no further
    // field: "1,,2" has three fields and "a,b," only two.
    const struct { std::string text; Fields fields; } cases[] = {
        {"1,,2 ,abc\r\n", {"1", "", "2", "abc", "<end>"}},
        {"a,b,", {"a", "b", "<end>"}},
        {"a,b,\r\n", {"a", "b", "<end>"}},            // the line's CR LF goes first
        {"abc  \r\n", {"abc", "<end>"}},              // so blanks before it go too
        {"BINARY \r\n", {"BINARY", "<end>"}},
        {"  x ,y", {"  x", "y", "<end>"}},           // leading blanks stay
        {"   ,z", {"", "z", "<end>"}},
        {"abc", {"abc", "<end>"}},
        {"", {"<end>"}},
        {"\r\n", {"<end>"}},
        {"a\rb,c\n", {"a", "c", "<end>"}},           // a CR inside a field ends its text
        {"a,b\0,c"s, {"a", "b", "<end>"}},           // the text ends at a NUL
    };
    for (const auto& c : cases) {
        CommaFieldTokenizer t(c.text);
        EXPECT_EQ(Walk([&] { return t.Next(); }), c.fields) << c.text;
        // The process-wide form gives the same.
        bool first = true;
        // The first call hands over the text and the later ones pass null to go on from there. The
        // flag is captured by reference so that it survives from one call to the next.
        EXPECT_EQ(Walk([&] {
                      auto f = first ? NextCommaField(std::string_view(c.text)) : NextCommaField(nullptr);
                      first = false;
                      return f;
                  }),
                  c.fields)
            << c.text;
    }
}

TEST(InputHelpersTokenizers, TokensLikeTheStandardTokenizer) {
    // A run of delimiters counts as one, and those at the start are skipped, so no token is ever
    // empty. That differs from the comma fields: "a, b,,c" gives three tokens here. With an empty
    // set the whole text is one token.
    const struct { std::string text; const char* delims; Fields tokens; } cases[] = {
        {"::12:30", ":", {"12", "30", "<end>"}},
        {"7/4/98", "/", {"7", "4", "98", "<end>"}},
        {"a, b,,c\r\n", " ,\r\n", {"a", "b", "c", "<end>"}},
        {":::", ":", {"<end>"}},
        {"", ":", {"<end>"}},
        {"abc", "", {"abc", "<end>"}},
    };
    for (const auto& c : cases) {
        DelimitedTokenizer t(c.text);
        EXPECT_EQ(Walk([&] { return t.Next(c.delims); }), c.tokens) << c.text;
    }
    // The set may change between calls.
    EXPECT_EQ(NextToken("CHANNEL,A Phase B", ","), "CHANNEL");
    EXPECT_EQ(NextToken(nullptr, " "), "A");
    EXPECT_EQ(NextToken(nullptr, " "), "Phase");
    EXPECT_EQ(NextToken(nullptr, " "), "B");
    EXPECT_EQ(NextToken(nullptr, " "), std::nullopt);
}

TEST(InputHelpersTokenizers, StateIsOwnedPerWalkAndCanBeReset) {
    // The walk keeps its own copy: the caller's text may change or go.
    std::string line = "x,y";
    // The string is then overwritten, emptied and its memory given back, so "y" can only come from
    // a copy made in this first call.
    ASSERT_EQ(NextCommaField(std::string_view(line)), "x");
    line.assign(100, 'z');
    line.clear();
    line.shrink_to_fit();
    EXPECT_EQ(NextCommaField(nullptr), "y");

    ASSERT_EQ(NextCommaField("p,q"), "p");
    // After the reset the pending "q" is gone, and a null text has nothing to go on with.
    ResetNextCommaField();
    EXPECT_EQ(NextCommaField(nullptr), std::nullopt);
    ASSERT_EQ(NextToken("p q", " "), "p");
    ResetNextToken();
    EXPECT_EQ(NextToken(nullptr, " "), std::nullopt);

    // Nested walks with the objects do not disturb each other or the process-wide one.
    ASSERT_EQ(NextToken("outer1 outer2", " "), "outer1");
    // Both objects are used while the process-wide walk is halfway through its text; "outer2" at
    // the end shows that its place was kept.
    CommaFieldTokenizer a("1,2"), b("x,y");
    EXPECT_EQ(a.Next(), "1");
    EXPECT_EQ(b.Next(), "x");
    EXPECT_EQ(a.Next(), "2");
    EXPECT_EQ(b.Next(), "y");
    EXPECT_EQ(NextToken(nullptr, " "), "outer2");
}

// ---- lines

TEST(InputHelpersLines, MemoryLinesSkipEmptyLinesAndStayInTheBlock) {
    // Any run of CR and LF acts as a single break, so no empty line is returned: "\r\n\n\rA\r"
    // holds just the line A.
    const struct { std::string block; Fields lines; } cases[] = {
        {"A\r\n\r\nB", {"A", "B", "<end>"}},
        {"\r\n\n\rA\r", {"A", "<end>"}},
        {"x,y\r\n\0zz"s, {"x,y", "<end>"}},          // a NUL where a line would start ends the text
        {"A\0B"s, {"A", "B", "<end>"}},              // a NUL inside ends the line
        {"", {"<end>"}},
        {"\r\n\r\n", {"<end>"}},
    };
    for (const auto& c : cases) {
        // Exactly the block's bytes on the heap, no terminator after them: an overrun shows.
        std::unique_ptr<char[]> block(new char[c.block.size()]);
        std::memcpy(block.get(), c.block.data(), c.block.size());
        MemoryLineSource src(block.get(), c.block.size());
        std::string line;
        // The return type is written out because the two return statements have different types.
        EXPECT_EQ(Walk([&]() -> std::optional<std::string> {
                      if (!NextMemoryLine(&line, &src)) return std::nullopt;
                      return line;
                  }),
                  c.lines)
            << c.block;
        EXPECT_EQ(std::string(block.get(), c.block.size()), c.block);  // never written
    }

    const std::string text = "one\r\ntwo\r\nthree";
    MemoryLineSource src(text.data(), text.size());
    EXPECT_TRUE(NextMemoryLine(nullptr, &src));  // a null line skips it
    // A plain copy of the source remembers the place in the text, which lets a reader look ahead
    // and come back. The text must outlive both copies.
    MemoryLineSource saved = src;
    std::string line;
    ASSERT_TRUE(NextMemoryLine(&line, &src));
    EXPECT_EQ(line, "two");
    src = saved;  // going back to a saved place
    ASSERT_TRUE(NextMemoryLine(&line, &src));
    EXPECT_EQ(line, "two");

    // Broken sources read nothing.
    MemoryLineSource none;
    EXPECT_FALSE(NextMemoryLine(&line, &none));
    EXPECT_FALSE(NextMemoryLine(&line, nullptr));
    MemoryLineSource past(text.data(), text.size());
    // A position behind the end must be caught by comparing the two, since their difference would
    // no longer be a usable length.
    past.position = past.end + 1;
    EXPECT_FALSE(NextMemoryLine(&line, &past));
    // A failed read empties the line, so the earlier "two" cannot be taken for new data.
    EXPECT_EQ(line, "");
}

TEST(InputHelpersLines, FileLinesKeepTheirNewlineMemoryLinesDoNot) {
    const std::string text = "L1,a\r\n\nL3";
    TempFile f(text);
    ASSERT_NE(f.file, nullptr);
    std::string line;
    Fields fromFile, fromMemory;
    while (ReadTextLine(&line, nullptr, f.file)) fromFile.push_back(line);
    // A FILE line keeps its line ending, and the line holding only a newline is reported. The
    // memory source below drops both, so the same text gives three lines here and two there.
    EXPECT_EQ(fromFile, (Fields{"L1,a\r\n", "\n", "L3"}));
    EXPECT_EQ(line, "");

    MemoryLineSource src(text.data(), text.size());
    while (ReadTextLine(&line, &src, nullptr)) fromMemory.push_back(line);
    EXPECT_EQ(fromMemory, (Fields{"L1,a", "L3"}));

    // With neither a memory source nor a file there is nothing to read, and the call reports the
    // end.
    EXPECT_FALSE(ReadTextLine(&line, nullptr, nullptr));
    EXPECT_FALSE(ReadFileLine(nullptr, &line));
}

TEST(InputHelpersLines, OverlongLinesAreReadWhole) {
    // Longer than a buffer of common size, so the line may have to be put together from several
    // reads. Getting "next" afterwards shows that no piece of it was left over as a line of its
    // own.
    const std::string longLine(100000, 'v');
    const std::string text = longLine + "\r\nnext\n";
    TempFile f(text);
    ASSERT_NE(f.file, nullptr);
    std::string line;
    ASSERT_TRUE(ReadFileLine(f.file, &line));
    EXPECT_EQ(line, longLine + "\r\n");
    ASSERT_TRUE(ReadFileLine(f.file, &line));
    EXPECT_EQ(line, "next\n");
    EXPECT_FALSE(ReadFileLine(f.file, &line));

    MemoryLineSource src(text.data(), text.size());
    ASSERT_TRUE(NextMemoryLine(&line, &src));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(NextMemoryLine(&line, &src));
    EXPECT_EQ(line, "next");
}

// ---- dates

TEST(InputHelpersDates, ParseDateTimeFields) {
    const std::string padded = std::string(28, ' ') + "7/4/1998";  // cut to 31: "...7/4"
    // The expected values follow std::tm: months count from 0 and years from 1900. Two-digit years
    // up to 37 belong to the 2000s, so 37 gives 137 while 38 gives 38 (1938); a missing year is 0
    // and gives 100. A token that is no number is 0 as well, which makes the month -1. Numbers too
    // large for an int are held at its limits, and taking 1 from the smallest month must not wrap.
    const struct { const char* date; const char* time; int mon, mday, year, hour, min, sec; } cases[] = {
        {"7/4/98", "12:30:45", 6, 4, 98, 12, 30, 45},
        {"7/4/05", nullptr, 6, 4, 105, 0, 0, 0},
        {"7/4/1998", nullptr, 6, 4, 98, 0, 0, 0},
        {"7/4/38", nullptr, 6, 4, 38, 0, 0, 0},
        {"1/1/37", nullptr, 0, 1, 137, 0, 0, 0},
        {"12/31/2037", nullptr, 11, 31, 137, 0, 0, 0},
        {"7/4", "12", 6, 4, 100, 12, 0, 0},          // missing tokens are 0
        {"7/4/98/extra", "1:2:3.75:9", 6, 4, 98, 1, 2, 3},  // fractions dropped, extras ignored
        {"x/y/z", "a:b", -1, 0, 100, 0, 0, 0},
        {nullptr, nullptr, 0, 0, 0, 0, 0, 0},
        {padded.c_str(), nullptr, 6, 4, 100, 0, 0, 0},
        {"-2147483648/1/99999999999", "99999999999", std::numeric_limits<int>::min(), 1,
         2147483647 - 1900, 2147483647, 0, 0},
    };
    for (const auto& c : cases) {
        std::tm tm;
        // Filled with a pattern first, so a field that ParseDateTime leaves unset shows up. The
        // checks of tm_isdst and tm_wday depend on this.
        std::memset(&tm, 0x5a, sizeof tm);
        ParseDateTime(c.date, c.time, &tm);
        const std::string what = std::string(c.date ? c.date : "(null)") + " " + (c.time ? c.time : "(null)");
        EXPECT_EQ(tm.tm_mon, c.mon) << what;
        EXPECT_EQ(tm.tm_mday, c.mday) << what;
        EXPECT_EQ(tm.tm_year, c.year) << what;
        EXPECT_EQ(tm.tm_hour, c.hour) << what;
        EXPECT_EQ(tm.tm_min, c.min) << what;
        EXPECT_EQ(tm.tm_sec, c.sec) << what;
        EXPECT_EQ(tm.tm_isdst, 0) << what;
        EXPECT_EQ(tm.tm_wday, 0) << what;
    }
    ParseDateTime("1/1/98", nullptr, nullptr);  // no record, no harm
}

TEST(InputHelpersDates, DateTimeToTimeIsLocalStandardTime) {
    // Noon is 43200 seconds after midnight: 899510400 becomes 899553600. The result -1 has two
    // meanings here: for the last second of 1969 it is the true time, but 1938 lies decades
    // earlier and gives -1 too. The return value is 0 in both cases and does not tell them apart.
    const struct { const char* tz; const char* date; const char* time; std::time_t t; } cases[] = {
        {"UTC", "7/4/98", "00:00:00", 899510400},
        {"UTC", "7/4/98", "12:00:00", 899553600},
        {"UTC", "1/1/37", nullptr, 2114380800},
        {"UTC", "1/1/2040", nullptr, 2208988800},    // past 2038
        {"UTC", "7/4/38", nullptr, -1},              // 1938
        {"UTC", "12/31/1969", "23:59:59", -1},
        {"UTC", "1/1/1970", nullptr, 0},
        {"UTC", "13/1/98", nullptr, 915148800},      // normalised: January 1999
        // Daylight saving stays off: a summer time comes out an hour after the wall clock's.
        {"EST5EDT,M3.2.0,M11.1.0", "7/4/98", "12:00:00", 899553600 + 5 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", "1/4/98", "12:00:00", 883915200 + 5 * 3600},
    };
    for (const auto& c : cases) {
        // The zone has to be in place before the conversion, because the result depends on local
        // time.
        ScopedTimeZone zone(c.tz);
        // A start value that no case expects, so a result that was never stored is noticed.
        std::time_t t = 12345;
        EXPECT_EQ(DateTimeToTime(c.date, c.time, &t), 0);
        EXPECT_EQ(t, c.t) << c.tz << " " << c.date << " " << (c.time ? c.time : "");
    }
}

TEST(InputHelpersDates, DateConversionLeavesTheCallersTokenWalkAlone) {
    ScopedTimeZone zone("UTC");
    // This walk stays open across the conversion below. If the conversion split its date with the
    // same process-wide state, the next token would no longer be "12:00:00".
    ASSERT_EQ(NextToken("7/4/98,12:00:00,rest", ","), "7/4/98");
    std::time_t t = 0;
    DateTimeToTime("1/1/98", "1:00:00", &t);
    EXPECT_EQ(t, 883616400);
    EXPECT_EQ(NextToken(nullptr, ","), "12:00:00");
    EXPECT_EQ(NextToken(nullptr, ","), "rest");
}

// ---- binary values

TEST(InputHelpersBinary, ScalarsAndTheirEnd) {
    // The file holds two 4-byte integers, one 8-byte double and two stray bytes, 18 bytes in all.
    std::string bytes = Bytes(std::vector<std::int32_t>{-2, 0x01020304}) + Bytes(std::vector<double>{-1.5}) + "xy";
    TempFile f(bytes);
    ASSERT_NE(f.file, nullptr);
    bool ok = false;
    EXPECT_EQ(ReadInt32(f.file, &ok), -2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadInt32(f.file), 0x01020304);
    EXPECT_EQ(ReadDouble(f.file, &ok), -1.5);
    EXPECT_TRUE(ok);
    // Two bytes cannot fill an int32, so the value is 0. A stored 0 would look the same; only the
    // flag tells them apart.
    EXPECT_EQ(ReadInt32(f.file, &ok), 0);  // two bytes left
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadDouble(f.file, &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadInt32(nullptr, &ok), 0);
    EXPECT_FALSE(ok);
}

TEST(InputHelpersBinary, ArraysIntoTheCallersBufferOnAShortFile) {
    // Two whole int32 and half of a third.
    std::string bytes = Bytes(std::vector<std::int32_t>{7, -8}) + "\x01\x02"s;
    {
        TempFile f(bytes);
        // 99 marks the slots the read must not touch. Only whole values count, so the two stray
        // bytes change nothing.
        std::vector<std::int32_t> buffer(5, 99);
        EXPECT_EQ(ReadInt32Array(f.file, buffer), 2u);
        EXPECT_EQ(buffer, (std::vector<std::int32_t>{7, -8, 99, 99, 99}));  // the rest as it was
    }
    {
        TempFile f(bytes);
        std::vector<float> buffer(3, 4.5f);
        EXPECT_EQ(ReadFloatArray(f.file, buffer), 2u);
        EXPECT_EQ(buffer[2], 4.5f);
        std::int32_t again[1] = {0};
        // The read above ran into the end of the file; rewinding returns to the start and clears
        // the end-of-file state.
        std::rewind(f.file);
        // Given a span of integers, the call stores the four bytes as they are: the result is the
        // integer 7, with no conversion to float.
        EXPECT_EQ(ReadFloatArray(f.file, std::span<std::int32_t>(again)), 1u);  // four-byte integers
        EXPECT_EQ(again[0], 7);
    }
    {
        TempFile f(Bytes(std::vector<double>{1.25, 2.5}) + "abc");
        std::vector<double> buffer(4, -1.0);
        EXPECT_EQ(ReadDoubleArray(f.file, buffer), 2u);
        EXPECT_EQ(buffer, (std::vector<double>{1.25, 2.5, -1.0, -1.0}));
    }
}

TEST(InputHelpersBinary, AllocatedArraysHoldWhatTheFileHeld) {
    std::vector<float> values(70000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = float(i) * 0.5f;
    // The extra byte is a fragment of a further value and must not raise the count above 70000.
    const std::string bytes = Bytes(values) + "\x01";
    // The size of the result follows the file and not the request. The largest count times four
    // bytes would overflow 64 bits, so it cannot be used to reserve memory beforehand. A count of
    // 0 or less gives an empty vector.
    const struct { std::int64_t n; std::size_t size; } cases[] = {
        {3, 3},
        {70000, 70000},
        {70001, 70000},                                  // short: only the values there
        {std::numeric_limits<std::int64_t>::max(), 70000},  // a header's count is not trusted
        {0, 0},
        {-5, 0},
    };
    for (const auto& c : cases) {
        TempFile f(bytes);
        std::vector<float> got = ReadFloatArray(f.file, c.n);
        ASSERT_EQ(got.size(), c.size) << c.n;
        // This form of std::equal reads as many expected values as there are results, so the size
        // has to be asserted first.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), values.begin())) << c.n;
    }
    TempFile ints(Bytes(std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(ReadInt32Array(ints.file, 2), (std::vector<std::int32_t>{1, 2}));
    // Reading goes on where the last call stopped: two are asked for, but one is left.
    EXPECT_EQ(ReadInt32Array(ints.file, 2), (std::vector<std::int32_t>{3}));
    EXPECT_TRUE(ReadInt32Array(ints.file, 2).empty());
    TempFile doubles(Bytes(std::vector<double>{9.0}));
    // Memory for the requested count would take 8 GB; the one value in the file is all that comes
    // back.
    EXPECT_EQ(ReadDoubleArray(doubles.file, 1000000000), (std::vector<double>{9.0}));
    EXPECT_TRUE(ReadDoubleArray(doubles.file, 1).empty());  // none read
    EXPECT_TRUE(ReadDoubleArray(nullptr, 1).empty());
}

TEST(InputHelpersBinary, FixedStrings) {
    TempFile f("ABCDEFG\0HIJK"s);
    bool ok = false;
    EXPECT_EQ(ReadFixedString(f.file, 4, &ok), "ABCD");
    EXPECT_TRUE(ok);
    // The flag tells whether all the bytes were there, not how long the text is: three letters
    // come back from six bytes read.
    EXPECT_EQ(ReadFixedString(f.file, 6, &ok), "EFG");  // text up to the NUL; all six bytes taken ("EFG\0HI")
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFixedString(f.file, 0, &ok), "");
    EXPECT_TRUE(ok);
    // Ten of the twelve bytes are used up, so a request for 1 GiB finds just JK. The text is still
    // returned, but the flag is false.
    EXPECT_EQ(ReadFixedString(f.file, 1 << 30, &ok), "JK");
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFixedString(f.file, -1, &ok), "");
    EXPECT_FALSE(ok);
}

// ---- file listing

TEST(InputHelpersListing, WildcardMatch) {
    // Case is ignored, and "?" needs exactly one character. As in DOS, "*.*" also matches a name
    // without a dot. Brackets stand for themselves, unlike in shell patterns.
    const struct { const char* pattern; const char* name; bool match; } cases[] = {
        {"*.cvo", "A.CVO", true},     {"*.CVO", "b.cvo", true},    {"*.cvo", "b.cvo.bak", false},
        {"rec?.dat", "rec1.dat", true}, {"rec?.dat", "rec.dat", false}, {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},   {"*.*", "noext", true},      {"*", "", true},
        {"[1].dat", "[1].dat", true}, {"[1].dat", "1.dat", false}, {"exact.txt", "EXACT.TXT", true},
        {"", "x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    // No exponential backtracking.
    EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*b", std::string(5000, 'a')));
}

// Builds a new folder for each test with regular files, a directory, a pipe and a link, most of
// them with names that match *.cvo, so that the kind of entry decides and not only its name.
class InputHelpersListingDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // folder's name is known only after the call.
        std::string tmpl = (fs::temp_directory_path() / "kelm-list-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // A.CVO and a.cvo are two files only where the file system tells upper from lower case;
        // the lists below count on both.
        for (const char* name : {"b.cvo", "A.CVO", "c.txt", "a.cvo"}) std::ofstream(dir / name) << "x";
        fs::create_directory(dir / "d.cvo");
        ASSERT_EQ(::mkfifo((dir / "e.cvo").c_str(), 0600), 0);  // opening it would block
        // The link leads to a regular file and is therefore listed, under its own name and not
        // that of c.txt.
        fs::create_symlink(dir / "c.txt", dir / "link.cvo");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(InputHelpersListingDisk, ListsMatchingRegularFilesSortedByName) {
    const std::string folder = dir.string() + "/";
    // Capitals sort before small letters, so A.CVO comes first. The directory d.cvo and the pipe
    // e.cvo match the pattern but are left out.
    EXPECT_EQ(ListFiles(folder + "*.cvo"), (Fields{"A.CVO", "a.cvo", "b.cvo", "link.cvo"}));
    EXPECT_EQ(CountFiles(folder + "*.cvo"), 4u);
    EXPECT_EQ(ListFiles(folder + "*.*"), (Fields{"A.CVO", "a.cvo", "b.cvo", "c.txt", "link.cvo"}));
    // The pattern matches without regard to case, and the name comes back as it is spelt on disk.
    EXPECT_EQ(ListFiles(folder + "C.TXT"), (Fields{"c.txt"}));
    EXPECT_TRUE(ListFiles(folder + "*.pl4").empty());
    // A path that ends in a slash leaves an empty pattern, which matches no name.
    EXPECT_TRUE(ListFiles(folder).empty());
    EXPECT_TRUE(ListFiles(folder + "missing/*").empty());
    EXPECT_TRUE(ListFiles("").empty());
    EXPECT_EQ(CountFiles(folder + "*.pl4"), 0u);

    // Without a folder the current one is searched.
    const fs::path old = fs::current_path();
    // The current folder belongs to the whole process. It is put back before the check, so neither
    // TearDown nor a later test runs from inside a folder that is about to be removed.
    fs::current_path(dir);
    // The single "?" allows one character before the dot, which leaves out link.cvo. The names
    // come back without a folder in front.
    Fields here = ListFiles("?.cvo");
    fs::current_path(old);
    EXPECT_EQ(here, (Fields{"A.CVO", "a.cvo", "b.cvo"}));
}

}  // namespace
