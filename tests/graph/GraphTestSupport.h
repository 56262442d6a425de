// Items built in code, a frame with preferences in a temporary folder, a view that records what
// its document tells it, and a graph drawn on a recording chart.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "chart/RecordingChart.h"
#include "common/Preferences.h"
#include "graph/CGraphDoc.h"
#include "graph/CGraphView.h"
#include "platform/AtomTable.h"
#include "stack/AxisDescriptor.h"
#include "stack/PlotableStackObject.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace graphtest {

inline std::unique_ptr<DataVector> Vector(const std::vector<float>& values) {
    auto v = std::make_unique<DataVector>(std::uint32_t(values.size()));
    std::copy(values.begin(), values.end(), v->values.begin());
    return v;
}

// A plotted item of the kind: X in seconds, Y in volts, Y2 (when given) in degrees, no prefixes.
inline std::unique_ptr<PlotableStackObject> MakeItem(const std::string& name, std::uint32_t kind,
                                                     const std::vector<float>& x, const std::vector<float>& y,
                                                     const std::vector<float>& y2 = {}) {
    auto item = std::make_unique<PlotableStackObject>();
    item->kind = kind;
    item->vectorCount = y2.empty() ? 2 : 3;
    item->pointCount = std::uint32_t(x.size());
    item->x = Vector(x);
    item->y = Vector(y);
    if (!y2.empty()) item->y2 = Vector(y2);
    for (AxisDescriptor& axis : item->axes) ClearUnitPrefix(axis);
    item->axes[0].unitId = UNIT_SECONDS;
    item->axes[1].unitId = UNIT_VOLTS;
    item->axes[2].unitId = UNIT_DEGREES;
    item->SetIdentity("/data/rec.cfg", "rec", name, "", "", "", KindTagOf(kind));
    item->UpdateRanges();
    return item;
}

struct RecordingView : IGraphDocView {
    std::vector<int> hints;
    std::vector<std::string> exported;
    int exportResult = 1;
    void OnUpdate(CGraphDoc&, int hint) override { hints.push_back(hint); }
    int ExportPicture(const std::string& path) override {
        exported.push_back(path);
        return exportResult;
    }
};

// A graph document drawn by the view's logic on a recording chart.
struct RecordedGraph {
    CGraphDoc doc;
    RecordingChart chart;
    CGraphView view{&doc, &chart};
    ChartPropertyStore& Store() { return chart.Store(); }
    // The subtitle lines at the top: comments and data block.
    std::vector<std::string> Lines() {
        auto v = Store().Texts(CHART_TOP_LINES);
        return {v.begin(), v.end()};
    }
    // One item superimposed, with the quantity choices.
    void Show(std::uint32_t xChoice, std::uint32_t yChoice, StackObject* item) {
        StackObject* items[] = {item};
        doc.Setup(LAYOUT_SUPERIMPOSE, xChoice, yChoice, false, false, false, false, items);
    }
};

class GraphFixture : public ::testing::Test {
protected:
    ScriptedEnvironment env;
    TestFrameServices frame;
    std::unique_ptr<Preferences> prefs;
    std::string dir;

    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        std::string tmpl = (std::filesystem::temp_directory_path() / "kelm-graph-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        prefs = std::make_unique<Preferences>(dir + "/KELM.INI");
        frame.preferences = prefs.get();
        SetFrameServices(&frame);
    }
    void TearDown() override {
        SetFrameServices(nullptr);
        std::filesystem::remove_all(dir);
    }
};

}  // namespace graphtest
