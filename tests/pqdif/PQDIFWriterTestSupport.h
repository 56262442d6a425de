// What the PQDIF export tests share: items of every kind built from values, and files written,
// walked by the independent walker and read back through KELM's reader.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pqdif/PQDIFDataFile.h"
#include "pqdif/PQDIFWriter.h"
#include "stack/AxisDescriptor.h"
#include "stack/PlotableStackObject.h"
#include "support/PQDIFWalker.h"
#include "support/TempFolder.h"
#include "tests/pqdif/PQDIFReaderTestSupport.h"

namespace pqdif_writer_test {

// The export's "now": 2023-03-15 01:00:00.
inline constexpr std::int64_t kNow = std::int64_t(45000 - 25569) * 86400 + 3600;

struct Points {
    Points(std::vector<float> xs = {}, std::vector<float> ys = {}, std::vector<float> y2s = {})
        : x(std::move(xs)), y(std::move(ys)), y2(std::move(y2s)) {}
    std::vector<float> x, y, y2;
};

// An item of the kind K: its series, units of X, Y and Y2, named name1 from the file "rec".
template <class K>
std::unique_ptr<K> Make(const std::string& name, const Points& s, std::uint16_t xUnit = UNIT_MAGNITUDE,
                        std::uint16_t yUnit = UNIT_MAGNITUDE, std::uint16_t y2Unit = UNIT_MAGNITUDE) {
    auto item = std::make_unique<K>();
    item->SetIdentity("/data/rec.txt", "rec", name, "", "", "", KindTagOf(item->kind));
    const std::uint32_t n = std::uint32_t(s.y.size());
    item->pointCount = n;
    auto put = [n](CopyOnWrite<DataVector>& v, const std::vector<float>& values) {
        DataVector& d = v.emplace(n);
        for (std::size_t k = 0; k < values.size() && k < n; ++k) d.Values()[k] = values[k];
    };
    put(item->x, s.x);
    put(item->y, s.y);
    if (!s.y2.empty()) put(item->y2, s.y2);
    item->vectorCount = s.y2.empty() ? 2 : 3;
    item->axes[0].unitId = xUnit;
    item->axes[1].unitId = yUnit;
    item->axes[2].unitId = y2Unit;
    item->UpdateRanges();
    return item;
}

inline std::vector<float> Floats(std::span<const float> v) { return {v.begin(), v.end()}; }

class PQDIFExportTest : public pqdif_reader_test::PQDIFReaderTest {
protected:
    // Writes the items and walks the file; the walk's faults fail the test.
    pqdif_walk::Walk Write(const std::vector<PlotableStackObject*>& items, const Preferences* prefs = nullptr) {
        EXPECT_EQ(WritePQDIFFile(path, items, prefs, kNow), 1);
        pqdif_walk::Walk w = pqdif_walk::WalkPQDIFFile(path);
        EXPECT_TRUE(w.faults.empty()) << w.Faults();
        return w;
    }
    // Writes the items and loads the file back: every channel of its one observation.
    std::vector<PlotableStackObject*> RoundTrip(const std::vector<PlotableStackObject*>& items) {
        Write(items);
        stack.DeleteAll();
        reader = std::make_unique<PQDIFDataFile>();
        EXPECT_TRUE(reader->ReadHeaders(path)) << Texts().size();
        env.dialogs.Expect("CPQDIFDialogT", [](ScriptedDialog&) { ADD_FAILURE() << "the load dialog waited"; });
        reader->Load(&frame);
        std::vector<PlotableStackObject*> loaded;
        for (StackObject* item : stack.GetAllItems()) loaded.push_back(dynamic_cast<PlotableStackObject*>(item));
        return loaded;
    }

    TempFolder folder;
    std::string path = folder / "export.pqd";
    std::unique_ptr<PQDIFDataFile> reader;
};

}  // namespace pqdif_writer_test
