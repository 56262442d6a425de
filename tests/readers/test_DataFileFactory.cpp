/*
 * Checks how CreateDataFile turns a path, a group and a sub-type into a reader whose header has
 * been read, and how the stream and handle openers treat what is not a regular file. The fixture
 * registers a fake maker for each reader kind; the fakes take their results from g_script and
 * write what happened to g_log. A test sets the script, calls the factory and compares the events,
 * the error code, the recent-file list and the INI entries. The makers and the frame pointer are
 * global, so TearDown must put them back before the next test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/FrameServices.h"
#include "platform/IniFile.h"
#include "readers/ATPPL4DataFile.h"
#include "readers/ComtradeDataFile.h"
#include "readers/DataFileFactory.h"
#include "readers/NAVOPL4DataFile.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the guard's lifetime and then puts back the earlier value, or
// removes the variable if it was not set before.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before the variable is changed, because the pointer from getenv
        // may no longer be valid after setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps after someone else had set it.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; a string literal does.
    const char* name_;
    // Empty means that the variable was not set, which is different from being set to an empty
    // text.
    std::optional<std::string> old_;
};

// The names stand in the order of the ReaderKind values and are picked by index, so a new kind
// needs its name at the same place. Count itself has no name and must not be passed.
const char* KindName(ReaderKind kind) {
    static const char* names[] = {"Calvane", "VHarm",      "VeldroWave", "VeldroSpec",     "ATPPL4", "NAVOPL4",
                                  "Statistic", "Ostrel",   "Comtrade",   "RUSKCSV",        "Fluke41", "FlukeCurve",
                                  "Dranetz65XASCII", "DADisp", "PQDIF",   "EMTDC"};
    return names[static_cast<int>(kind)];
}

// What the fake readers do and saw.
struct Script {
    // 0 lets the file pass; any other value is expected back from the factory as its error code.
    int validate = 0;
    // When false, the header step fails and the factory is expected to report error 3.
    bool header = true;
    bool takeHandle = false;  // the handle reader keeps the handle after a good header
};
struct Log {
    std::vector<std::string> events;  // "make Kind code", "validate", "header", "destroy"
    long long position = -1;          // where the file stood when Validate saw it
    int fd = -1;                      // the handle's descriptor
};
// The fakes are made inside the factory, out of a test's reach, so their orders and findings go
// through these two globals.
Script g_script;
Log g_log;

// Stands for the readers that get an open C stream. It logs each call, its destruction included,
// so that a test can compare the whole life of a reader.
class FakeStream : public DataFile {
public:
    explicit FakeStream(ReaderKind k) : kind(k) {}
    ~FakeStream() override { g_log.events.push_back("destroy"); }
    int Validate(std::FILE* file) override {
        g_log.events.push_back("validate");
        // The position shows whether the factory hands over the stream at its start.
        g_log.position = std::ftell(file);
        return g_script.validate;
    }
    bool ReadHeader(std::FILE*) override {
        g_log.events.push_back("header");
        return g_script.header;
    }
    int Load(FrameServices*) override { return 0; }
    ReaderKind kind;
};

// Stands for the reader that gets a raw file handle, which it may keep for itself after the
// header.
class FakeHandle : public HandleOpenedDataFile {
public:
    ~FakeHandle() override { g_log.events.push_back("destroy"); }
    int ValidateHandle(RawFile& file) override {
        g_log.events.push_back("validate");
        // A seek by 0 from the current place returns the position without moving it.
        g_log.position = file.Seek(0, SEEK_CUR);
        g_log.fd = file.Descriptor();
        return g_script.validate;
    }
    bool ReadHeaderHandle(std::unique_ptr<RawFile>& file) override {
        g_log.events.push_back("header");
        // Moving the pointer out leaves the factory's own pointer null, so the handle now closes
        // with this reader. It happens before the result is returned, so a failing header can also
        // leave the handle with the reader.
        if (g_script.takeHandle) held = std::move(file);
        return g_script.header;
    }
    int Load(FrameServices*) override { return 0; }
    std::unique_ptr<RawFile> held;
};

// Stands for the reader that opens the file itself from its path. It has no validate step, so its
// log goes from "make" straight to "header".
class FakePath : public PathOpenedDataFile {
public:
    ~FakePath() override { g_log.events.push_back("destroy"); }
    bool ReadHeaders(const std::string& path) override {
        g_log.events.push_back("header");
        seen = path;
        return g_script.header;
    }
    int Load(FrameServices*) override { return 0; }
    std::string seen;
};

// Replaces the maker of each kind. The kind is captured by value, since the maker runs long after
// the loop has ended, and the code the factory passes is logged with it.
void InstallFakes() {
    for (int i = 0; i < static_cast<int>(ReaderKind::Count); ++i) {
        auto kind = static_cast<ReaderKind>(i);
        RegisterDataFileMaker(kind, [kind](int code) -> std::unique_ptr<DataFile> {
            g_log.events.push_back(std::string("make ") + KindName(kind) + " " + std::to_string(code));
            // The type of fake must fit the way the factory opens the kind: NAVOPL4 by handle,
            // PQDIF by path and the others by stream.
            if (kind == ReaderKind::NAVOPL4) return std::make_unique<FakeHandle>();
            if (kind == ReaderKind::PQDIF) return std::make_unique<FakePath>();
            return std::make_unique<FakeStream>(kind);
        });
    }
}

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    // The length is taken from the array, less the closing NUL. Building the string from the
    // pointer alone would stop at the first NUL within the data.
    return std::string(text, N - 1);
}

// The first part has nine characters, bytes 0 to 8, so the two blanks after it fall on bytes 9 and
// 10, which the PL4 detection looks at.
const std::string kAtpBytes = std::string("C ATP 4  ") + "  " + "rest of the file";  // bytes 9 and 10 blank
// The leading K alone marks the segmented form, as the case of a lone K shows. The text holds NULs
// and so has to go through Bytes.
const std::string kSegmentedBytes = Bytes("K\x04*\0\0\0\x04\x82");

// fcntl fails for a closed descriptor. The system reuses descriptor numbers, so the question has
// to be asked before another file is opened.
bool IsOpenDescriptor(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

// Each test works in its own temporary folder with its own INI file, so neither the user's
// settings nor another test's files can change a result.
class DataFileFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the template must be a string
        // that can be changed.
        std::string tmpl = (fs::temp_directory_path() / "kelm-factory-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ini = (dir / "KELM.INI").string();
        // The guard can be neither copied nor assigned, so it is built in place; the optional lets
        // TearDown end it at a chosen moment.
        iniEnv.emplace("KELM_INI", ini);
        // Without this list no extension matches, and the tests that choose by extension would get
        // no reader.
        table.BuildFilter(filterText);
        SetFrameServices(&frame);
        g_script = Script{};
        g_log = Log{};
        InstallFakes();
    }
    void TearDown() override {
        ResetDataFileMakers();
        SetFrameServices(nullptr);
        iniEnv.reset();
        // Goes last, when the variable no longer points to an INI file in the folder about to be
        // removed.
        fs::remove_all(dir);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The default "none" tells an entry that was not written from one written empty.
    std::string Ini(const char* key) { return GetPrivateProfileString("General", key, "none", ini); }

    ScriptedEnvironment env;
    TestFrameServices frame;
    FileTypeTable table;
    std::string filterText;
    fs::path dir;
    std::string ini;
    std::optional<EnvGuard> iniEnv;
};

// A reader made for every group and sub-type that has one, null with 0 for the types no reader
// handles, error 2 for the rest; each path enters the recent-file list.
TEST_F(DataFileFactoryTest, DispatchesEveryGroupAndSubType) {
    const std::string path = Write("data.bin", "plain data, no PL4 here\n");
    struct Case {
        std::uint32_t group;
        std::int32_t subType;
        const char* made;  // "" for none
        int error;
    };
    // Where a group has a single reader the sub-type is ignored, so 1001 with 77 still makes
    // Calvane. Groups 1003 and 1008 treat an unknown sub-type differently: 1003 with 1 gives error
    // 2, while 1008 with 1 gives null with error 0.
    const Case cases[] = {
        {1001, 1, "Calvane 0", 0},     {1001, 77, "Calvane 0", 0},    {1002, 1, "VHarm 0", 0},
        {1003, 2001, "VeldroWave 0", 0}, {1003, 2002, "VeldroSpec 0", 0}, {1003, 2003, "", 0},
        {1003, 2004, "", 0},            {1003, 2005, "", 2},           {1003, 1, "", 2},
        {1004, 2007, "Statistic 0", 0}, {1004, 2006, "", 2},           {1004, 1, "", 2},
        {1005, 1, "Ostrel 0", 0},       {1006, 1, "Comtrade 0", 0},    {1006, 5, "Comtrade 0", 0},
        {1007, 1, "RUSKCSV 0", 0},      {1008, 2008, "Fluke41 0", 0},  {1008, 2010, "FlukeCurve 0", 0},
        {1008, 2009, "", 2},            {1008, 2011, "", 0},           {1008, 1, "", 0},
        {1011, 1, "Dranetz65XASCII 0", 0}, {1012, 1, "DADisp 0", 0},   {1013, 1, "", 0},
        {2011, 1, "Ostrel 0", 0},       {2012, 1, "PQDIF 0", 0},       {2013, 1, "EMTDC 0", 0},
        {1000, 1, "", 2},               {1009, 1, "", 2},              {1010, 1, "", 2},
        {999, 1, "", 2},                {2014, 1, "", 2},              {0, 0, "", 2},
        {65534, 1, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.subType));
        g_log = Log{};
        // A new list for each case, so that exactly one entry shows that this very call added the
        // path.
        frame.recentFiles = RecentFileList();
        int error = -99;
        std::unique_ptr<DataFile> reader = CreateDataFile(path, c.group, c.subType, &table, &error);
        EXPECT_EQ(error, c.error);
        if (*c.made) {
            ASSERT_NE(reader, nullptr);
            ASSERT_FALSE(g_log.events.empty());
            EXPECT_EQ(g_log.events.front(), std::string("make ") + c.made);
            EXPECT_TRUE(reader->GetPath().empty());  // the frame sets it afterwards
            if (dynamic_cast<FakeStream*>(reader.get())) {
                // The full list for a stream reader shows that it was validated before its header
                // was read, and that it was not destroyed on the way.
                EXPECT_EQ(g_log.events, (std::vector<std::string>{g_log.events[0], "validate", "header"}));
            }
            if (auto* byPath = dynamic_cast<FakePath*>(reader.get())) {
                EXPECT_EQ(byPath->seen, path);
            }
        } else {
            EXPECT_EQ(reader, nullptr);
            // The text after << is evaluated only when the check fails, and then the list is not
            // empty, so front() is valid there.
            EXPECT_TRUE(g_log.events.empty()) << g_log.events.front();
        }
        EXPECT_EQ(frame.recentFiles.Entries(), std::vector<std::string>{path});
        EXPECT_EQ(env.ui.waitCursorDepth, 0);
        EXPECT_EQ(Ini("FILTER"), "none");  // only the choice by extension writes the INI file
    }
}

TEST_F(DataFileFactoryTest, ReadersNotBuiltGiveErrorTwo) {
    const std::string plain = Write("data.bin", "plain data, no PL4 here\n");
    const std::string atp = Write("atp.pl4", kAtpBytes);
    const std::string navo = Write("navo.pl4", kSegmentedBytes);
    struct Case {
        ReaderKind kind;
        std::uint32_t group;
        std::int32_t subType;
        std::string path;
    };
    // Sub-type 2005 is settled by the file's bytes, so each PL4 reader needs a file of its own
    // form. The plain text has neither a leading K nor blanks at bytes 9 and 10 (they are "a" and
    // ","), so it goes to NAVOPL4 under 2015.
    const Case cases[] = {
        {ReaderKind::Calvane, 1001, 1, plain},   {ReaderKind::VHarm, 1002, 1, plain},
        {ReaderKind::VeldroWave, 1003, 2001, plain}, {ReaderKind::VeldroSpec, 1003, 2002, plain},
        {ReaderKind::ATPPL4, 1004, 2005, atp},   {ReaderKind::NAVOPL4, 1004, 2005, navo},
        {ReaderKind::NAVOPL4, 1004, 2015, plain}, {ReaderKind::Statistic, 1004, 2007, plain},
        {ReaderKind::Ostrel, 1005, 1, plain},    {ReaderKind::Ostrel, 2011, 1, plain},
        {ReaderKind::Comtrade, 1006, 1, plain},  {ReaderKind::RUSKCSV, 1007, 1, plain},
        {ReaderKind::Fluke41, 1008, 2008, plain}, {ReaderKind::FlukeCurve, 1008, 2010, plain},
        {ReaderKind::Dranetz65XASCII, 1011, 1, plain}, {ReaderKind::DADisp, 1012, 1, plain},
        {ReaderKind::PQDIF, 2012, 1, plain},     {ReaderKind::EMTDC, 2013, 1, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        // Brings back the maker that the pass before took away, so that only one kind lacks its
        // maker at a time.
        InstallFakes();
        RegisterDataFileMaker(c.kind, nullptr);
        g_log = Log{};
        int error = -99;
        EXPECT_EQ(CreateDataFile(c.path, c.group, c.subType, &table, &error), nullptr);
        EXPECT_EQ(error, 2);
        // The event list stays empty: with no maker for the kind, no other reader is tried in its
        // place.
        EXPECT_TRUE(g_log.events.empty());
    }

    // The factory's own table: COMTRADE and PL4 files are read by their readers; the PQDIF reader
    // lives above this library and is registered by the program, so the table has none.
    ResetDataFileMakers();
    DataFileMaker comtrade = FindDataFileMaker(ReaderKind::Comtrade);
    ASSERT_NE(comtrade, nullptr);
    EXPECT_NE(dynamic_cast<ComtradeDataFile*>(comtrade(0).get()), nullptr);
    // The code given to the maker must reach the reader: 104 as the layout here and 101 as the
    // record mode below.
    auto packed = FindDataFileMaker(ReaderKind::ATPPL4)(104);
    ASSERT_NE(dynamic_cast<ATPPL4DataFile*>(packed.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ATPPL4DataFile&>(*packed).LayoutCode(), 104);
    auto segmented = FindDataFileMaker(ReaderKind::NAVOPL4)(101);
    ASSERT_NE(dynamic_cast<NAVOPL4DataFile*>(segmented.get()), nullptr);
    EXPECT_EQ(dynamic_cast<NAVOPL4DataFile&>(*segmented).RecordMode(), 101u);
    EXPECT_EQ(FindDataFileMaker(ReaderKind::PQDIF), nullptr);
    int error = -99;
    // The factory's own table behaves like the fakes with a maker removed: PQDIF without a
    // registration gives error 2.
    EXPECT_EQ(CreateDataFile(plain, 2012, 1, &table, &error), nullptr);
    EXPECT_EQ(error, 2);
}

TEST_F(DataFileFactoryTest, ValidateAndHeaderFailuresDestroyTheReader) {
    const std::string path = Write("rec.cfg", "station,1,1999\n");
    int error = -99;

    // The reader's own code is passed on unchanged, and the header is not tried after a failed
    // validation.
    g_script.validate = 7;
    EXPECT_EQ(CreateDataFile(path, 1006, 1, &table, &error), nullptr);
    EXPECT_EQ(error, 7);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"make Comtrade 0", "validate", "destroy"}));
    EXPECT_EQ(g_log.position, 0);  // a fresh stream

    g_script = Script{};
    g_script.header = false;
    g_log = Log{};
    EXPECT_EQ(CreateDataFile(path, 1006, 1, &table, &error), nullptr);
    EXPECT_EQ(error, 3);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"make Comtrade 0", "validate", "header", "destroy"}));

    // The script still says that the header fails. The PQDIF reader has no validate step, so its
    // log holds only the making, the header and the end.
    g_log = Log{};
    EXPECT_EQ(CreateDataFile(path, 2012, 1, &table, &error), nullptr);
    EXPECT_EQ(error, 3);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"make PQDIF 0", "header", "destroy"}));

    // Every attempt entered the recent-file list, once.
    EXPECT_EQ(frame.recentFiles.Entries(), std::vector<std::string>{path});
}

// A missing file, a folder and a pipe fail alike, with error 3, and none blocks.
TEST_F(DataFileFactoryTest, FilesThatCannotBeReadGiveErrorThree) {
    const std::string missing = (dir / "missing.cfg").string();
    const std::string folder = (dir / "folder.cfg").string();
    fs::create_directory(folder);
    const std::string pipe = (dir / "pipe.cfg").string();
    // A plain open for reading would wait here for a writer that does not come, so a factory that
    // opened the pipe that way would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {missing, folder, pipe}) {
        // The three groups stand for the three ways of opening: by stream, by handle and by path.
        for (auto [group, subType] : {std::pair{1006u, 1}, std::pair{1004u, 2005}, std::pair{2012u, 1}}) {
            SCOPED_TRACE(path + " " + std::to_string(group));
            g_log = Log{};
            int error = -99;
            EXPECT_EQ(CreateDataFile(path, group, subType, &table, &error), nullptr);
            EXPECT_EQ(error, 3);
            // A reader may have been made before the file was found unreadable, but its header
            // step must not run. For the path reader this means that the file is checked before
            // the path is handed over.
            for (const std::string& e : g_log.events) EXPECT_NE(e, "header");
        }
        // A path that could not be opened is still put at the front of the recent files.
        EXPECT_EQ(frame.recentFiles.At(0), path);
    }
}

TEST_F(DataFileFactoryTest, Pl4DetectionByTheFirstBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t subType;
        const char* made;  // "" for none
        int error;
        long long position;  // where the reader found the file
    };
    const std::string& blanks = kAtpBytes;
    // A leading K decides at once, even in a file of one byte. Otherwise bytes 9 and 10 must both
    // be blank for ATPPL4: "012345678 X" has its blank at 9 but X at 10, and goes to NAVOPL4 with
    // 100. Eleven bytes are just enough for this, while five give error 3. The \xFC stands in a
    // literal of its own because the digits after it would be read as part of the escape.
    const Case cases[] = {
        {"segmented Fortran records", kSegmentedBytes, 2005, "NAVOPL4 101", 0, 1},
        {"a lone K", "K", 2005, "NAVOPL4 101", 0, 1},
        {"ATP byte stream", blanks, 2005, "ATPPL4 103", 0, 0},
        {"ATP byte stream, layout 104", blanks, 2015, "ATPPL4 104", 0, 0},
        {"exactly eleven bytes", blanks.substr(0, 11), 2005, "ATPPL4 103", 0, 0},
        {"length-framed Fortran records", Bytes("\x04\0\0\0*\0\0\0\x04\0\0\0"), 2005, "NAVOPL4 100", 0, 0},
        {"blank at 9 only", std::string("012345678 X"), 2005, "NAVOPL4 100", 0, 0},
        {"old style", std::string("\xFC") + "0123456789abc", 2005, "", 2, -1},
        {"too short to tell", "ABCDE", 2005, "", 3, -1},
        {"empty", "", 2005, "", 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("case.pl4", c.bytes);
        g_log = Log{};
        int error = -99;
        std::unique_ptr<DataFile> reader = CreateDataFile(path, 1004, c.subType, &table, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(reader != nullptr, *c.made != 0);
        if (*c.made) {
            EXPECT_EQ(g_log.events.front(), std::string("make ") + c.made);
            // After a leading K the reader starts at 1, with that byte already read. In the other
            // forms it starts at 0, so the bytes read for the detection must be given back.
            EXPECT_EQ(g_log.position, c.position);
        } else {
            EXPECT_TRUE(g_log.events.empty());
        }
        EXPECT_EQ(frame.recentFiles.At(0), path);
    }
}

// The handle is closed once: by the factory when the reader fails or leaves it, by the reader when
// it took it over.
TEST_F(DataFileFactoryTest, TheHandleIsClosedExactlyOnce) {
    const std::string path = Write("navo.pl4", kSegmentedBytes);
    int error = -99;

    // The reader fails before it could take the handle, so closing it is left to the factory.
    g_script.validate = 5;
    EXPECT_EQ(CreateDataFile(path, 1004, 2005, &table, &error), nullptr);
    EXPECT_EQ(error, 5);
    EXPECT_FALSE(IsOpenDescriptor(g_log.fd));

    g_script = Script{};
    // The reader takes the handle and then fails, so the handle must be closed when the reader is
    // destroyed, and not again by the factory.
    g_script.takeHandle = true;
    g_script.header = false;
    EXPECT_EQ(CreateDataFile(path, 1004, 2005, &table, &error), nullptr);
    EXPECT_EQ(error, 3);
    EXPECT_FALSE(IsOpenDescriptor(g_log.fd));

    g_script.header = true;
    std::unique_ptr<DataFile> reader = CreateDataFile(path, 1004, 2005, &table, &error);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(IsOpenDescriptor(g_log.fd));  // the reader holds it
    // The number is copied so that the same descriptor can be asked about after the reader has
    // gone.
    int fd = g_log.fd;
    reader.reset();
    EXPECT_FALSE(IsOpenDescriptor(fd));

    g_script.takeHandle = false;  // a reader that is done with the handle leaves it to the factory
    reader = CreateDataFile(path, 1004, 2005, &table, &error);
    ASSERT_NE(reader, nullptr);
    // The reader is still alive here, yet the descriptor is closed: a handle that was not taken
    // ends with the factory call.
    EXPECT_FALSE(IsOpenDescriptor(g_log.fd));
}

TEST_F(DataFileFactoryTest, ChoosesTheTypeByExtensionAndRemembersIt) {
    struct Case {
        const char* name;
        const char* filter;
        const char* subType;
        const char* made;  // "" for none
        int error;
    };
    // Each extension leads to one group and sub-type, whatever its case. Where several types could
    // be meant, the table fixes the choice: ".nlt" goes to group 2011 and not to 1005, though both
    // make the Ostrel reader.
    const Case cases[] = {
        {"run.pl4", "1004", "2005", "ATPPL4 103", 0},
        {"RUN.Pl4", "1004", "2005", "ATPPL4 103", 0},
        {"fault1.CFG", "1006", "1", "Comtrade 0", 0},
        {"fault1.dat", "1012", "1", "DADisp 0", 0},  // never the COMTRADE data file
        {"study.sos", "1004", "2007", "Statistic 0", 0},
        {"strike.nlt", "2011", "1", "Ostrel 0", 0},
        {"meter.F41", "1008", "2008", "Fluke41 0", 0},
        {"site.PQD", "2012", "1", "PQDIF 0", 0},
        {"report.vdo", "1003", "2004", "", 0},  // the viewer's type: no reader, no message
        {"impedance.VDZ", "1003", "2003", "", 0},
        {"macro.Km", "1013", "1", "", 0},
        {"odd.*", "1000", "1", "", 2},  // the literal ".*" is the text type's pattern
        {"harm.out", "1002", "1", "VHarm 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All files get the ATP bytes, so the ".pl4" cases are detected as ATPPL4 with 103; the
        // fakes for the other types do not look at the content.
        const std::string path = Write(c.name, kAtpBytes);
        g_log = Log{};
        int before = env.ui.waitCursorUses;
        int error = -99;
        std::unique_ptr<DataFile> reader = CreateDataFile(path, kGroupByExtension, 0, &table, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(reader != nullptr, *c.made != 0);
        if (*c.made) {
            EXPECT_EQ(g_log.events.front(), std::string("make ") + c.made);
        }
        // The choice is written even when no reader comes of it, as with ".vdo" and "odd.*".
        EXPECT_EQ(Ini("FILTER"), c.filter);
        EXPECT_EQ(Ini("SUBTYPE"), c.subType);
        EXPECT_EQ(frame.recentFiles.At(0), path);
        // One use for each call, also for the types without a reader, and released again by the
        // end.
        EXPECT_EQ(env.ui.waitCursorUses, before + 1);
        EXPECT_EQ(env.ui.waitCursorDepth, 0);
    }
}

TEST_F(DataFileFactoryTest, NoMatchingExtensionLeavesEverythingAlone) {
    FileTypeTable unbuilt;  // no filter list yet: nothing can match
    const std::string noExtension = Write("readme", "x");
    const std::string unknown = Write("notes.xyz", "x");
    fs::create_directory(dir / "set.cfg");
    // The only dot is in the folder's name, so ".cfg/file" must not be taken for an extension.
    const std::string dottedFolder = Write("set.cfg/file", "x");
    struct Case {
        std::string path;
        FileTypeTable* table;
    };
    // The last two cases have the known extension ".cfg" but fail for want of a usable table: one
    // has none at all and the other's list was not built.
    for (const Case& c : {Case{noExtension, &table}, Case{unknown, &table}, Case{dottedFolder, &table},
                          Case{(dir / "missing.abc").string(), &table}, Case{unknown + ".cfg", nullptr},
                          Case{Write("fault.cfg", "x"), &unbuilt}}) {
        SCOPED_TRACE(c.path);
        int error = -77;
        EXPECT_EQ(CreateDataFile(c.path, kGroupByExtension, 0, c.table, &error), nullptr);
        // The error keeps the value it had before the call, so a caller must set it first and
        // cannot take it as a result when nothing matched.
        EXPECT_EQ(error, -77);
    }
    EXPECT_TRUE(g_log.events.empty());
    EXPECT_EQ(frame.recentFiles.Count(), 0u);
    EXPECT_EQ(env.ui.waitCursorUses, 0);
    // Not even an empty INI file may be left behind when no type was chosen.
    EXPECT_FALSE(fs::exists(ini));
}

TEST_F(DataFileFactoryTest, TheFramesIniFileAndRecentListAreUsed) {
    const std::string other = (dir / "other.ini").string();
    // The frame's INI path takes precedence over the one in the environment, so the file named by
    // KELM_INI must not appear.
    frame.iniPath = other;
    const std::string path = Write("fault1.cfg", "x");
    int error = -1;
    ASSERT_NE(CreateDataFile(path, kGroupByExtension, 0, &table, &error), nullptr);
    EXPECT_EQ(GetPrivateProfileString("General", "FILTER", "", other), "1006");
    EXPECT_EQ(GetPrivateProfileString("General", "SUBTYPE", "", other), "1");
    EXPECT_FALSE(fs::exists(ini));

    // Without a frame the factory still works; the list is the frame's, so nothing is kept.
    SetFrameServices(nullptr);
    EXPECT_NE(CreateDataFile(path, 1006, 1, &table, nullptr), nullptr);  // no error pointer: no crash
    // The one entry comes from the call made while the frame was set; the call without a frame
    // added nothing.
    EXPECT_EQ(frame.recentFiles.Entries(), std::vector<std::string>{path});
}

TEST(DataFileFactory, IsMacroFile) {
    struct Case {
        const char* path;
        bool macro;
    };
    // Only the last extension of the file name counts, in either case, so "run.km.txt" and
    // "dir.km/file" are no macros. A name that is nothing but ".km" is one.
    for (const Case& c : {Case{"run.KM", true}, Case{"run.km", true}, Case{"/data/Run.kM", true}, Case{".km", true},
                          Case{"run.kml", false}, Case{"run.km.txt", false}, Case{"dir.km/file", false},
                          Case{"km", false}, Case{"", false}})
        EXPECT_EQ(IsMacroFile(c.path), c.macro) << c.path;
}

TEST(DataFileFactory, OpenReadStreamTakesRegularFilesOnly) {
    // This test runs without the fixture, so it makes its own folder and removes it at the end.
    std::string tmpl = (fs::temp_directory_path() / "kelm-stream-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    fs::path dir = tmpl;
    std::ofstream(dir / "a.txt", std::ios::binary) << "abc";
    FilePtr file = OpenReadStream((dir / "a.txt").string());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file.get()), 'a');
    EXPECT_EQ(OpenReadStream(dir.string()), nullptr);
    EXPECT_EQ(OpenReadStream(""), nullptr);
    EXPECT_EQ(OpenReadStream("/dev/zero"), nullptr);  // a device would feed bytes without end
    EXPECT_EQ(RawFile::OpenForRead(dir.string()), nullptr);
    auto raw = RawFile::OpenForRead((dir / "a.txt").string());
    ASSERT_NE(raw, nullptr);
    char buffer[8] = {};
    // Read returns the number of bytes it got, 3 for this file, although the buffer has room for
    // 8.
    EXPECT_EQ(raw->Read(buffer, sizeof buffer), 3);
    // Seek returns the new position. Byte 1 of "abc" is then the "b" that the next read must
    // deliver.
    EXPECT_EQ(raw->Seek(1, SEEK_SET), 1);
    EXPECT_EQ(raw->Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'b');
    // The stream and the raw file are still open here; POSIX allows open files to be removed, and
    // both close at the end of the test.
    fs::remove_all(dir);
}

}  // namespace
