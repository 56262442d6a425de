/*
 * Keeps the pixel width of each row in widths_ and the largest in widest_, and sets the list's
 * horizontal extent from it so that long rows can be scrolled to. Adding and deleting adjust these
 * figures in place; when Tracks says they do not match the row count, everything is measured
 * again. The free functions at the end are separate: they derive tab stops from the widest text in
 * each column.
 */
#include "common/CHorzListBox.h"

#include <algorithm>

#include "platform/Ui.h"

namespace {

// Average character width of the dialog font, the way dialog units are derived from it.
int AverageCharWidth() {
    // Rounds the width of 52 letters to the nearest whole average: an extent of 338 gives 13, then
    // 14 / 2 = 7 for a true 6.5.
    return (GetUi().TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
}

}  // namespace

// A control that cannot be found counts as having no tab stops.
bool CHorzListBox::UsesTabStops() const {
    const ControlState* state = dlg_->FindControl(id_);
    return state && state->Has(res::StyleTabStops);
}

// The stops passed on are in pixels, and are used only when the control has the tab stop style, so
// the measured width follows what the list shows.
int CHorzListBox::MeasureItem(const std::string& text) const {
    static const std::vector<int> kNoStops;
    return GetUi().TextExtent(text, UsesTabStops() ? tabStops_ : kNoStops) + 6;
}

int CHorzListBox::AddString(const std::string& text) {
    const int row = CListBox::AddString(text);
    // The row comes from the base class and need not be the last one; a negative row means nothing
    // was added, so no width is stored.
    if (row >= 0) AddItemWidth(row, text);
    return row;
}

int CHorzListBox::InsertString(int index, const std::string& text) {
    const int row = CListBox::InsertString(index, text);
    if (row >= 0) AddItemWidth(row, text);
    return row;
}

// Runs after the row is in the list, so the widths should cover one row fewer than GetCount() at
// this point.
void CHorzListBox::AddItemWidth(int row, const std::string& text) {
    if (!haveTabStops_) {
        // If the stops are refused, haveTabStops_ stays false and the next added row tries again.
        SetDefaultTabStops();  // measures every row, this one too, when the stops take
        if (Tracks(GetCount())) return;
    }
    if (!Tracks(GetCount() - 1)) {
        RecalcExtent();
        return;
    }
    const int width = MeasureItem(text);
    widths_.insert(widths_.begin() + row, width);
    widest_ = std::max(widest_, width);
    SetHorizontalExtent(widest_);
}

int CHorzListBox::DeleteString(int index) {
    const int left = CListBox::DeleteString(index);
    if (left < 0) return left;
    // left counts the remaining rows, so the widths are checked against one more, the count before
    // the deletion.
    if (!Tracks(left + 1)) {
        RecalcExtent();
        return left;
    }
    const int removed = widths_[std::size_t(index)];
    widths_.erase(widths_.begin() + index);
    // Only losing the widest row needs a new search: of 40, 90 and 60, deleting 90 gives 60, while
    // deleting 40 leaves 90.
    if (removed >= widest_) widest_ = widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
    SetHorizontalExtent(widest_);
    return left;
}

bool CHorzListBox::SetTabStops(const std::vector<int>& stops) {
    // Refused stops leave the earlier ones and all widths untouched.
    if (!CListBox::SetTabStops(stops)) return false;
    const int w = AverageCharWidth();
    tabStops_.clear();
    // A horizontal dialog unit is a quarter of the average character width; adding 2 rounds to
    // nearest. A stop of 10 with width 7 gives 72 / 4 = 18 pixels.
    for (int stop : stops) tabStops_.push_back((stop * w + 2) / 4);
    haveTabStops_ = true;
    RecalcExtent();
    return true;
}

void CHorzListBox::SetDefaultTabStops() { SetTabStops({2}); }

// The tab stops survive, so rows added later are measured with them.
void CHorzListBox::ResetContent() {
    CListBox::ResetContent();
    widths_.clear();
    widest_ = 0;
    SetHorizontalExtent(0);
}

void CHorzListBox::RecalcExtent() {
    widths_.clear();
    widest_ = 0;
    const int count = GetCount();
    widths_.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row) {
        const int width = MeasureItem(GetText(row));
        widths_.push_back(width);
        widest_ = std::max(widest_, width);
    }
    SetHorizontalExtent(widest_);
}

void SetListTabStops(CListBox& list) {
    std::vector<int> widths;  // widest part per column, pixels
    const int count = list.GetCount();
    for (int row = 0; row < count; ++row) {
        const std::string text = list.GetText(row);
        std::size_t start = 0;
        // Splits the row at its tabs; the part after the last tab is a column too, even when
        // empty.
        for (std::size_t column = 0;; ++column) {
            const std::size_t tab = text.find('\t', start);
            const std::size_t end = tab == std::string::npos ? text.size() : tab;
            const int width = GetUi().TextExtent(text.substr(start, end - start));
            if (widths.size() <= column) widths.resize(column + 1, 0);
            widths[column] = std::max(widths[column], width);
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
    }
    // No row has a tab, or the list is empty: the present stops stay.
    if (widths.size() < 2) return;

    const int margin = GetUi().TextExtent("XX");
    // Pixels of 100 horizontal dialog units, rounded as the dialog mapping rounds.
    const int hundredUnits = (100 * GetUi().DialogBaseUnitX() + 2) / 4;
    // Turns pixels into dialog units. With a base unit of 8, 100 units are 200 pixels and f is
    // 0.5.
    const double f = hundredUnits > 0 ? 100.0 / hundredUnits : 1.0;
    std::vector<int> stops;
    int sum = 0;
    for (std::size_t column = 0; column + 1 < widths.size(); ++column) {
        // The sum is kept in pixels and scaled afresh for each stop, so rounding errors do not add
        // up: 51 pixels give stop 25. The last column needs no stop after it.
        sum += widths[column] + margin;
        stops.push_back(int(sum * f));
    }
    list.SetTabStops(stops);
}

void SetListTabStops(CDialog* dialog, int listId) {
    CListBox list;
    list.Attach(dialog, listId);
    SetListTabStops(list);
}
