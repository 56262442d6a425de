// Items built in memory for the table tests: any plotted kind with its series, and statistics
// variables with their shots and switches.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomTable.h"
#include "stack/AxisDescriptor.h"
#include "stack/DataVector.h"
#include "stack/PlotableStackObject.h"
#include "stack/StatisticStackObject.h"
#include "support/TempFolder.h"

namespace table_test {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline DataVector Vector(const std::vector<float>& values) {
    DataVector v(std::uint32_t(values.size()));
    std::copy(values.begin(), values.end(), v.Values());
    FinishDataVector(v, std::uint32_t(values.size()));
    return v;
}

// An item of the class (kind set when given), named name1 of file "f", with X, Y and, when given,
// Y2; ranges and display scales updated from its axes and bases.
template <class T = PlotableStackObject>
std::unique_ptr<T> Plot(const std::string& name, const std::vector<float>& x, const std::vector<float>& y,
                        const std::vector<float>& y2 = {}, std::uint32_t kind = 0) {
    auto item = std::make_unique<T>();
    if (kind != 0) item->kind = kind;
    item->pointCount = std::uint32_t(x.size());
    item->vectorCount = y2.empty() ? 2 : 3;
    item->x = Vector(x);
    item->y = Vector(y);
    if (y2.empty()) item->y2.reset();
    else item->y2 = Vector(y2);
    item->SetIdentity("/data/f.cfg", "f", name, "", "", "", KindTagOf(item->GetKind()));
    item->UpdateRanges();
    return item;
}

// A statistics variable of the values given, with switches named and closing times per shot
// (times[shot][switch]).
inline std::unique_ptr<StatisticStackObject> Statistic(const std::string& name, const std::vector<double>& values,
                                                       const std::vector<std::string>& switches,
                                                       const std::vector<std::vector<double>>& times,
                                                       std::uint32_t highest1, std::uint32_t highest2,
                                                       std::uint32_t highest3) {
    std::vector<ATOM> atoms;
    for (const std::string& s : switches) atoms.push_back(AtomAdd(s));
    auto item = std::make_unique<StatisticStackObject>(atoms, times, std::uint32_t(values.size()));
    for (ATOM a : atoms) AtomDelete(a);
    std::copy(values.begin(), values.end(), item->Values().begin());
    item->highestShots[0] = highest1;
    item->highestShots[1] = highest2;
    item->highestShots[2] = highest3;
    item->SetIdentity("/data/run.sos", "run", name, "", "", "", TAG_STAT);
    return item;
}

}  // namespace table_test
