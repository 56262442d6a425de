// The files of a statistical EMTP study built from their layouts: a run's unit 9 and unit 3 files
// (as the data the record layer delivers; frame them with Framing) and the merged ".sos" file of
// one run. Shared by the reader's and the merger's tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "readers/DataFileFactory.h"
#include "readers/StatisticDataFile.h"
#include "stack/Stack.h"
#include "stack/StatisticStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "tests/common/RecordFixtures.h"
#include "tests/readers/ReaderTestSupport.h"

namespace sos_test {

using record_fixtures::F64;
using record_fixtures::I32;

struct Switch {
    std::int32_t from = 0, to = 0;
    double a = 0.5, b = 1.5, c = 2.5;
    std::int32_t d = 7;
};

struct Study {
    std::string title = "STAT FIXTURE RUN";  // 16 characters in unit 9
    std::int32_t flag = 0, k1 = 0, k2 = 0, k3 = 1, k4 = 0, k5 = 0;
    std::int32_t unused[4] = {11, 12, 13, 14};
    std::int32_t n9 = 0;
    std::vector<std::string> names;  // as the file holds them, in the groups' order
    std::vector<std::int32_t> nodes, from, to;
    std::vector<Switch> switches;
    std::int32_t afterSwitches = 42;
    std::vector<std::vector<double>> values;  // per shot, N1 + NB
    std::vector<std::vector<double>> times;   // per shot, NS closing times
    // Counts written in place of the sizes, when set.
    std::optional<std::int32_t> shotWord, n1, nb, ns;

    std::int32_t ShotWord() const { return shotWord.value_or(std::int32_t(values.size())); }
    std::int32_t N1() const { return n1.value_or(flag == 1 ? 0 : std::int32_t(nodes.size())); }
    std::int32_t NB() const { return nb.value_or(std::int32_t(from.size())); }
    std::int32_t NS() const { return ns.value_or(std::int32_t(switches.size())); }

    std::string Words() const {
        return I32({flag, k2, k3, k4, k5, unused[0], unused[1], unused[2], unused[3], N1(), n9, NB(), NS()});
    }
    std::string IndexLists(bool merged) const {
        std::string out;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            out += I32({merged && flag == 1 ? std::int32_t(i + 2) : nodes[i]});
        for (std::int32_t f : from) out += I32({f});
        for (std::int32_t t : to) out += I32({t});
        return out;
    }
    std::string Values() const {
        std::string out;
        for (const auto& shot : values)
            for (double v : shot) out += F64({v});
        return out;
    }
    // The switch records, the word after them and every shot's switch data.
    std::string SwitchPart() const {
        std::string out;
        for (const Switch& s : switches) out += I32({s.from, s.to}) + F64({s.a, s.b, s.c}) + I32({s.d});
        out += I32({afterSwitches});
        for (std::size_t shot = 0; shot < values.size(); ++shot) {
            std::vector<double> closing = shot < times.size() ? times[shot] : std::vector<double>();
            closing.resize(switches.size(), 0.0);
            out += F64({1000.0 + double(shot)});
            for (double t : closing) out += F64({t});
            out += F64({2000.0 + double(shot)});
            for (double t : closing) out += F64({t + 100.0});
        }
        return out;
    }

    // The unit 9 file's data.
    std::string Unit9() const {
        std::string out = I32({k1, ShotWord()}) + F64({0.125});
        std::string t = title;
        t.resize(16, ' ');
        out += t + Words();
        for (std::string n : names) {
            n.resize(8, '\0');
            out += n;
        }
        return out + IndexLists(false) + Values();
    }
    std::string Unit3() const { return SwitchPart(); }
    // The merged file of this run alone.
    std::string Sos() const {
        std::string out = I32({ShotWord(), k1});
        std::string t = title.substr(0, 16);
        t.resize(18, '\0');
        out += t + Words();
        for (const std::string& n : names) {
            std::string six = n.substr(0, 6);
            six = six.substr(0, six.find('\0'));
            six.resize(8, '\0');
            out += six;
        }
        return out + IndexLists(true) + Values() + SwitchPart();
    }
};

// The data as records of `recordBytes` (the last shorter), length-framed or segmented: the
// merger never looks at record boundaries, so they fall anywhere, inside values too.
inline std::string Framing(const std::string& data, bool segmented, std::size_t recordBytes = 100) {
    std::vector<std::string> records;
    for (std::size_t at = 0; at < data.size(); at += recordBytes) records.push_back(data.substr(at, recordBytes));
    return segmented ? record_fixtures::Segmented(records) : record_fixtures::Framed(records);
}

// The smallest study with a variable of each class: names BUS1 and BUS2 (entries 2, 3); the node
// voltage of BUS1, the branch output (BUS1)(BUS2) and, from node 1, a Type 9 output of BUS2 alone;
// one switch between BUS1 and BUS2; three shots.
inline Study SmallStudy() {
    Study s;
    s.k1 = 3;
    s.names = {"", "BUS1", "BUS2"};
    s.nodes = {2};
    s.from = {2, 1};
    s.to = {3, 3};
    s.n9 = 1;
    s.switches = {Switch{2, 3}};
    s.values = {{1.0, -20.0, 300.0}, {-4.0, 50.0, 600.0}, {2.0, 80.0, -900.0}};
    s.times = {{0.011}, {0.012}, {0.013}};
    return s;
}

// A study of `shots` shots whose values and times tell the run, shot and variable apart.
inline Study RunOf(int run, int shots) {
    Study s = SmallStudy();
    s.values.clear();
    s.times.clear();
    for (int k = 0; k < shots; ++k) {
        const double base = run * 10000.0 + k * 10.0;
        s.values.push_back({base + 1.0, -(base + 2.0), base + 3.0});
        s.times.push_back({run + k * 1e-4});
    }
    return s;
}

// ".sos" files opened as the program opens them.
class SosTest : public FactoryReaderTest {
protected:
    // The folder with its trailing "/", as the merger takes it.
    std::string Folder() const { return dir + "/"; }
    std::string Read(const std::string& name) const {
        std::ifstream in(Folder() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The folder's entries, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Through the factory, as File Open gives an ".sos" file.
    std::unique_ptr<StatisticDataFile> Open(const std::string& path, int* error = nullptr) {
        return OpenAs<StatisticDataFile>(path, 1004, 2007, error);
    }
    // Loads every variable through the dialog's &All.
    int LoadAll(StatisticDataFile& reader) {
        env.dialogs.Expect("CLoadStatisticDataDialog", [](ScriptedDialog& d) {
            d.Click(1006);
            d.OK();
        });
        return reader.Load(&frame);
    }
    std::vector<const StatisticStackObject*> Items() const {
        std::vector<const StatisticStackObject*> out;
        for (StackObject* item : stack.GetAllItems()) out.push_back(dynamic_cast<const StatisticStackObject*>(item));
        return out;
    }
    // The item of the stack with these names.
    const StatisticStackObject* Item(const std::string& name1, const std::string& name2 = "") const {
        for (const StatisticStackObject* item : Items())
            if (item && item->GetName1() == name1 && item->GetName2() == name2) return item;
        return nullptr;
    }
    static std::vector<double> Values(const StatisticStackObject* item) {
        return item ? std::vector<double>(item->Values().begin(), item->Values().end()) : std::vector<double>{};
    }

};

}  // namespace sos_test
