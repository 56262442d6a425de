// What the PQDIF reader's tests share: a file of the test's own that records are written to and
// read back from, the records most tests start from, and a frame with a stack under the
// scripted desktop.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/PQDIFRecordBuilders.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "pqdif/PQDIFDataFile.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"

namespace pqdif_reader_test {

using namespace pqdif_records;

// A file of the test's own, removed with it.
struct TempPath {
    std::string path;
    TempPath() {
        char name[] = "/tmp/kelm-pqdif-reader-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        path = name;
    }
    ~TempPath() { std::remove(path.c_str()); }
};

inline const std::pair<PQDIFGuid, Node> kContainer{tagContainer, Container()};

inline std::pair<PQDIFGuid, Node> Source(const std::vector<ChannelDefn>& channels, std::vector<Node> extra = {}) {
    return {tagRecDataSource, DataSource(channels, std::move(extra))};
}
inline std::pair<PQDIFGuid, Node> Obs(std::vector<Node> instances = {}, std::vector<Node> extra = {}) {
    return {tagRecObservation, Observation(std::move(instances), std::move(extra))};
}

inline ChannelDefn Wave(std::string name = "V1") {
    return Channel(ID_QT_WAVEFORM, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_VAL)}, std::move(name));
}

class PQDIFReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        frame.window = &window;
        frame.stack = &stack;
        SetFrameServices(&frame);
    }
    void TearDown() override {
        stack.DeleteAll();
        SetFrameServices(nullptr);
    }

    // Writes the records through the library and reads them back, answering that many messages.
    bool Read(PQDIFDataFile& reader, const RecordList& records, std::size_t messages = 0, bool zlib = false) {
        RecordList all = records;
        if (zlib && !all.empty() && all.front().first == tagContainer) all.front().second = Container(true);
        EXPECT_TRUE(WriteRecords(file.path, all, zlib));
        for (std::size_t i = 0; i < messages; ++i) env.ui.QueueAnswer(IDOK);
        env.ui.messages.clear();
        return reader.ReadHeaders(file.path);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : env.ui.messages) texts.push_back(m.text);
        return texts;
    }

    ScriptedEnvironment env;
    TestFrameServices frame;
    CWnd window;
    Stack stack;
    TempPath file;
};

}  // namespace pqdif_reader_test
