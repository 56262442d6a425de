// The command line as the start-up reads it, and the local open command's form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Only these names exist, so the table does not depend on the machine's files.
bool Exists(const std::string& path) { return path == "/a.cfg"; }

// Breaks a table line at blanks and drops empty words, so "" gives no arguments at all. Quotes are
// plain characters here: the quoted name row becomes two words, one starting and one ending with a
// quote.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        if (c == ' ') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it, so the loop leaves it in word; without this push "/n"
    // would give an empty list.
    if (!word.empty()) out.push_back(word);
    return out;
}

}  // namespace

TEST(CommandLine, WhatTheLineAsksFor) {
    using Kind = StartRequest::Kind;
    struct Case {
        const char* line;
        Kind kind;
        bool about;
        const char* path;
    };
    // Exists knows /a.cfg alone. So /home/user/a.pl4 must become a path through its second "/",
    // and /b.cfg, which has the same shape as /a.cfg, differs from it by the failed lookup.
    const Case cases[] = {
        {"", Kind::Nothing, true, ""},
        {"/n", Kind::Nothing, false, ""},
        {"-n", Kind::Nothing, false, ""},
        {"/nothing", Kind::Nothing, false, ""},  // only the second character counts
        {"/N", Kind::Nothing, true, ""},         // with case
        {"/r", Kind::Paste, false, ""},
        {"/regserverx", Kind::Paste, false, ""},
        {"-x", Kind::Nothing, true, ""},
        {"/", Kind::Nothing, true, ""},
        {"-", Kind::Nothing, true, ""},
        {"/n extra words", Kind::Nothing, false, ""},
        // Linux paths: a second "/" or an existing file makes the line a path.
        {"/home/user/a.pl4", Kind::OpenPath, false, "/home/user/a.pl4"},
        {"/a.cfg", Kind::OpenPath, false, "/a.cfg"},
        {"/b.cfg", Kind::Nothing, true, ""},  // no such file: a switch with "b"
        {"a b.pl4", Kind::OpenPath, false, "a b.pl4"},  // one path, blank included
        {"\"quoted name.cfg\"", Kind::OpenPath, false, "\"quoted name.cfg\""},
        {"run.KM", Kind::OpenPath, false, "run.KM"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> args = Split(c.line);
        // Joins the words again before planning; "a b.pl4" is split in two above and must come
        // back as one path with its blank.
        const std::string raw = RawCommandLine(args);
        // The empty line has no args[0] to read, hence the "" in its place. The false says that
        // the path did not come from the launcher.
        const StartRequest r = PlanStart(raw, args.empty() ? "" : args[0], false, Exists);
        EXPECT_EQ(r.kind, c.kind) << c.line;
        EXPECT_EQ(r.showAbout, c.about) << c.line;
        EXPECT_EQ(r.path, c.path) << c.line;
    }
    // The launcher's file is a path whatever it looks like.
    const StartRequest forced = PlanStart("/n", "/n", true, Exists);
    // The table expects Nothing for the same "/n"; the true in the third argument is what turns it
    // into a path.
    EXPECT_EQ(forced.kind, StartRequest::Kind::OpenPath);
    EXPECT_EQ(forced.path, "/n");
}

TEST(CommandLine, FrameworkSwitchesAndRegistration) {
    struct Case {
        const char* line;
        bool unregister, automation, registerOnly, launch;
        const char* launchPath;
    };
    // The names match without regard to case. After -dde the whole rest is the path, blanks
    // included, but -dde with nothing after it, or behind another word, launches nothing.
    const Case cases[] = {
        {"/unregserver", true, false, false, false, ""},
        {"-UNREGISTER", true, false, false, false, ""},
        {"-Automation", false, true, false, false, ""},
        {"/embedding", false, true, false, false, ""},
        {"/regserver", false, false, true, false, ""},
        {"-REGISTER", false, false, true, false, ""},
        {"/regserverx", false, false, false, false, ""},
        {"/regserver x", false, false, false, false, ""},  // the whole rest must match
        {"/home/u/Automation", false, false, false, false, ""},
        {"-dde /data/a b.cfg", false, false, false, true, "/data/a b.cfg"},
        {"-DDE rel.cfg", false, false, false, true, "rel.cfg"},
        {"-dde", false, false, false, false, ""},
        {"x.cfg -dde y.cfg", false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> args = Split(c.line);
        const CommandLineInfo info = ParseCommandLine(args, Exists);
        EXPECT_EQ(info.unregister, c.unregister) << c.line;
        EXPECT_EQ(info.automation, c.automation) << c.line;
        // This answer comes from the joined line and not from info, so "/regserver x" fails on its
        // extra word. "/regserverx" fails too, although PlanStart takes it as Paste.
        EXPECT_EQ(IsRegisterOnlyLine(RawCommandLine(args)), c.registerOnly) << c.line;
        EXPECT_EQ(info.launch, c.launch) << c.line;
        EXPECT_EQ(info.launchPath, c.launchPath) << c.line;
    }
}

TEST(CommandLine, LocalOpenCommand) {
    struct Case {
        const char* command;
        bool accepted;
        const char* path;
    };
    // The verb must be in small letters and the path must stand between two quotes; an empty path
    // between them is still accepted.
    const Case cases[] = {
        {"[open(\"/data/a b.pl4\")]", true, "/data/a b.pl4"},
        {"[open(\"x\")]junk", true, "x"},  // the tail is not looked at
        {"[open(\"\")]", true, ""},
        {"[OPEN(\"x\")]", false, ""},
        {"[open(x)]", false, ""},
        {"[open(\"x", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_EQ(ParseDdeOpenCommand(c.command, path), c.accepted) << c.command;
        // After a refusal the content of path is left open, so it is compared for accepted
        // commands alone.
        if (c.accepted) EXPECT_EQ(path, c.path) << c.command;
    }
    std::string command;
    ASSERT_TRUE(MakeDdeOpenCommand("/data/a b.cfg", command));
    EXPECT_EQ(command, "[open(\"/data/a b.cfg\")]");
    std::string back;
    // The two functions must stay inverse: what one writes, the other reads back unchanged, blank
    // included.
    ASSERT_TRUE(ParseDdeOpenCommand(command, back));
    EXPECT_EQ(back, "/data/a b.cfg");
    // Quotes delimit the path inside the command, so a path that has quotes of its own is refused.
    EXPECT_FALSE(MakeDdeOpenCommand("/data/say \"hi\".cfg", command));
}
