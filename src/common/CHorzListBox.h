// A list box whose horizontal scroll extent follows its widest row, tab columns included.
#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"

class CHorzListBox : public CListBox {
public:
    int AddString(const std::string& text) override;
    int InsertString(int index, const std::string& text) override;
    int DeleteString(int index) override;
    // Stops in dialog units, as the list box takes them; kept in pixels for measuring.
    bool SetTabStops(const std::vector<int>& stops) override;
    // Empties the list; the extent goes with the rows.
    void ResetContent();

    // Measures every row anew and sets the extent to the widest.
    void RecalcExtent();
    // One tab stop of 2 dialog units, the list's default.
    void SetDefaultTabStops();

    int Widest() const { return widest_; }
    const std::vector<int>& TabStopPixels() const { return tabStops_; }

protected:
    // Measures the row just added or inserted and sets the extent.
    void AddItemWidth(int row, const std::string& text);
    // Width of a row's text: tabbed extent (with the list's stops) or plain extent, plus 6.
    int MeasureItem(const std::string& text) const;

private:
    bool UsesTabStops() const;
    // The widths follow the rows unless someone changed the rows around us.
    bool Tracks(int rowsBefore) const { return int(widths_.size()) == rowsBefore; }

    std::vector<int> widths_;  // per row, in row order
    int widest_ = 0;
    bool haveTabStops_ = false;
    std::vector<int> tabStops_;  // pixels
};

// Lays out the tab columns of a list from the widest part of each column plus "XX", as stops in
// dialog units; a list with fewer than two columns is left alone. The CListBox form lets a
// CHorzListBox see its new stops.
void SetListTabStops(CListBox& list);
void SetListTabStops(CDialog* dialog, int listId);
