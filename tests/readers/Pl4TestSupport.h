// PL4 files built from their layouts, for the tests of both PL4 readers: the byte stream (C-like
// or packed) and the Fortran-record files in either framing.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "tests/common/RecordFixtures.h"
#include "tests/readers/ReaderTestSupport.h"

namespace pl4_test {

using record_fixtures::F32;
using record_fixtures::F64;
using record_fixtures::I32;

// One time step: the time, then a value per variable.
using Step = std::vector<float>;

inline std::string Floats(const Step& step) {
    std::string out;
    for (float v : step) out += F32({v});
    return out;
}

// Steps t = first + k * dt with values base + 10 * variable + k.
inline std::vector<Step> Ramp(std::size_t steps, std::size_t variables, float dt = 1e-4f, float first = 0.0f) {
    std::vector<Step> out;
    for (std::size_t k = 0; k < steps; ++k) {
        Step s{first + float(k) * dt};
        for (std::size_t v = 0; v < variables; ++v) s.push_back(float(10 * v + k));
        out.push_back(s);
    }
    return out;
}

// A byte-stream file: heading of 19 bytes (9 and 10 blank), the five counts, a double, the tables
// (names of 6 bytes), optional bytes after the tables, then the records.
struct AtpFile {
    std::string heading = "ATPFIXTUR  E-TEST01";
    std::vector<std::string> secondNames;  // D
    std::vector<std::string> nodeNames;    // A
    std::vector<std::int32_t> secondIndex; // E
    std::vector<std::int32_t> index;       // C
    std::int32_t b = 0;                    // index entries of node voltages
    std::string gap;                       // between the tables and the records
    std::vector<Step> steps;
    // Counts written instead of the tables' sizes, when set.
    std::int32_t countA = -1, countC = -1, countD = -1, countE = -1;

    std::size_t TablesEnd() const {
        return 47 + 6 * (secondNames.size() + nodeNames.size()) + 4 * (secondIndex.size() + index.size());
    }
    std::string Bytes() const {
        std::string out = heading.substr(0, 19);
        out.resize(19, ' ');
        auto count = [](std::int32_t given, std::size_t size) { return given >= 0 ? given : std::int32_t(size); };
        out += I32({count(countA, nodeNames.size()), b, count(countC, index.size()), count(countD, secondNames.size()),
                    count(countE, secondIndex.size())});
        out += F64({0.0});
        auto name = [](std::string n) {
            n.resize(6, ' ');
            return n;
        };
        for (const std::string& n : secondNames) out += name(n);
        for (const std::string& n : nodeNames) out += name(n);
        for (std::int32_t e : secondIndex) out += I32({e});
        for (std::int32_t e : index) out += I32({e});
        out += gap;
        for (const Step& s : steps) out += Floats(s);
        return out;
    }
};

// A small file: BUSAAA (a node voltage) and (BUSAAA)(BUSBBB) (a branch output).
inline AtpFile TwoVariables(std::size_t steps) {
    AtpFile f;
    f.nodeNames = {"BUSAAA", "BUSBBB"};
    f.index = {1, 0, 1, 2};
    f.b = 2;
    f.steps = Ramp(steps, 2);
    return f;
}

// A Fortran-record file: one record of the heading and the four counts, one of the node names
// (8 bytes each), one of the node indexes, one of the from and to indexes, then a record per time
// step; in either framing.
struct NavoFile {
    std::string heading = "NAVOFIXTURE TEST";  // characters 5 and 6 not blank
    std::vector<std::string> nodeNames;        // N1; entry 1 names nothing
    std::vector<std::int32_t> nodeIndex;       // N2
    std::vector<std::int32_t> from, to;        // N4 each
    std::int32_t n3 = 0;
    std::vector<Step> steps;
    std::int32_t countN1 = -1, countN2 = -1, countN4 = -1;  // written instead of the sizes, when set

    std::vector<std::string> Records() const {
        auto count = [](std::int32_t given, std::size_t size) { return given >= 0 ? given : std::int32_t(size); };
        std::string first = heading.substr(0, 16);
        first.resize(16, ' ');
        first += I32({count(countN1, nodeNames.size()), count(countN2, nodeIndex.size()), n3,
                      count(countN4, from.size())});
        std::string names;
        for (std::string n : nodeNames) {
            n.resize(8, ' ');
            names += n;
        }
        std::string indexes;
        for (std::int32_t i : nodeIndex) indexes += I32({i});
        std::string branches;
        for (std::int32_t i : from) branches += I32({i});
        for (std::int32_t i : to) branches += I32({i});
        std::vector<std::string> records = {first};
        for (const std::string* r : {&names, &indexes, &branches})
            if (!r->empty()) records.push_back(*r);
        for (const Step& s : steps) records.push_back(Floats(s));
        return records;
    }
    std::string Framed() const { return record_fixtures::Framed(Records()); }
    std::string Segmented() const { return record_fixtures::Segmented(Records()); }
    std::string Bytes(bool segmented) const { return segmented ? Segmented() : Framed(); }
};

// A small file: BUS1 (a node voltage) and (BUS1  )(BUS2  ) (a branch output).
inline NavoFile TwoOutputs(std::size_t steps) {
    NavoFile f;
    f.nodeNames = {"", "BUS1", "BUS2"};
    f.nodeIndex = {2};
    f.from = {2};
    f.to = {3};
    f.steps = Ramp(steps, 2);
    return f;
}

// Files opened as the program opens a PL4 file.
class Pl4Test : public FactoryReaderTest {
protected:
    // Through the factory (PL4 type, layout 103 or 104).
    template <class Reader>
    std::unique_ptr<Reader> Open(const std::string& path, int* error = nullptr, std::int32_t subType = 2005) {
        return OpenAs<Reader>(path, 1004, subType, error);
    }
    // Loads with the dialog's &All and the range as it opens.
    int LoadAll(DataFile& reader, const char* dialogClass) {
        env.dialogs.Expect(dialogClass, [](ScriptedDialog& d) {
            d.Click(1006);
            d.OK();
        });
        return reader.Load(&frame);
    }
    // The item of the stack with these first two names.
    const PlotableStackObject* Item(const std::string& name1, const std::string& name2 = "") const {
        for (StackObject* item : stack.GetAllItems())
            if (item->GetName1() == name1 && item->GetName2() == name2) return dynamic_cast<PlotableStackObject*>(item);
        return nullptr;
    }
    static std::vector<float> X(const PlotableStackObject* item) {
        return item ? std::vector<float>(item->XValues().begin(), item->XValues().end()) : std::vector<float>{};
    }
    static std::vector<float> Y(const PlotableStackObject* item) {
        return item ? std::vector<float>(item->YValues().begin(), item->YValues().end()) : std::vector<float>{};
    }

};

}  // namespace pl4_test
