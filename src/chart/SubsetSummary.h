// Per-subset facts of a chart's data, taken once per change of data so that neither a paint nor a
// zoom need scan the points: counts, the order of X, the ranges and the least X step.
#pragma once

#include <cstdint>
#include <vector>

class ChartPropertyStore;

struct SubsetSummary {
    std::int64_t count = 0;      // points with data (the shorter of X and Y written)
    bool xAscending = true;      // X never decreases over the points that are not missing
    bool xSorted = true;         // every X, missing ones included, never decreases (no NaN)
    double xMin = 0, xMax = 0;   // over points with both values present (xMin > xMax: none)
    double yMin = 0, yMax = 0;
    double yMinPositive = 0;     // the least Y above 0 (log axes); 0 when none
    double xMinPositive = 0;
    double smallestXStep = 0;    // least positive difference of neighbouring X (bar widths)
};

// The facts of one subset of the store's data: X from CHART_XDATA_DOUBLE or CHART_XDATA (by
// CHART_USE_XDATA_DOUBLE), Y from CHART_YDATA; missing points by CHART_NULL_X and CHART_NULL_Y.
SubsetSummary Summarise(const ChartPropertyStore& store, int subset);
// Of every subset (CHART_SUBSETS).
std::vector<SubsetSummary> SummariseSubsets(const ChartPropertyStore& store);
