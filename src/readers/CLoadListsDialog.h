// The base of load dialogs with several lists of quantities, one per class, and optionally a range
// of records to load. Each list has its own "All" and "None" buttons, and &All (1006) and &None
// (1007) act on every list; a row whose quantity is already on the stack is grey, and selecting it
// beeps and deselects it. The range part shows the record count and total time, edits the first
// and last record (1050, 1051) with their times beside them, and refuses a range the file does
// not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CDialog.h"
#include "readers/LoadDialog.h"

class DataFile;
class FrameServices;
class Stack;

// The records to load, which the reader keeps between loads.
struct RecordRange {
    std::uint32_t recordCount = 0;
    std::uint32_t startRecord = 0;
    std::uint32_t endRecord = 0;
    std::uint32_t rangeSize = 0;  // points that new items get: end - start + 1 after each OK
    double timeStep = 0.0;
    double totalTime = 0.0;
};

class CLoadListsDialog : public CDialog {
public:
    enum {
        IDC_ALL = 1006,
        IDC_NONE = 1007,
        IDC_START_RECORD = 1050,
        IDC_END_RECORD = 1051,
        IDC_TOTAL_TIME = 1070,
        IDC_RECORD_COUNT = 1071,
        IDC_START_TIME = 1072,
        IDC_END_TIME = 1073,
    };
    // A list and its own All and None buttons.
    struct ListIds {
        int list;
        int all;
        int none;
    };
    static constexpr const char* kStartBeyondText =
        "Your start point is beyond the total number of records in the file. Try again.";
    static constexpr const char* kStartNotBeforeEndText = "Your start point must be less than your end point. Try again.";
    static constexpr const char* kEndBeyondText =
        "Your end point is beyond the total number of records in the file. Try again.";

    // range: the reader's, shown and edited by the dialog; null for a dialog without one.
    CLoadListsDialog(std::string className, FrameServices* frame, DataFile* reader, std::vector<ListIds> lists,
                     RecordRange* range = nullptr);

    std::size_t ListCount() const { return lists_.size(); }
    int ListId(std::size_t list) const { return lists_[list].list; }
    // After OK: the list's chosen rows in increasing order (less the grey ones, unless the dialog
    // keeps them).
    const std::vector<int>& Selection(std::size_t list) const { return selection_[list]; }
    // The same rows' data: the index each row's text has in the reader's list.
    std::vector<std::intptr_t> SelectionData(std::size_t list) const;

    // Fills the lists, greys the rows on the stack, shows the range.
    bool OnInitDialog() override;
    // Collects the selection; with a range part, stores the edited range in the reader and ends
    // only when the file holds it (else says why and stays open).
    void OnOK() override;

    void SelectAll(std::size_t list);
    void SelectNone(std::size_t list);
    // A selected caret row that is grey beeps and is deselected.
    void OnSelChange(std::size_t list);

    // Whether the row's quantity is on the stack: its stack name from GetRowNames, looked up.
    virtual bool IsOnStack(std::size_t list, int row);

protected:
    // Adds the rows of every list.
    virtual void FillLists() = 0;
    // The stack-name texts of a row's item; false when the row has none (never on the stack).
    virtual bool GetRowNames(std::size_t list, int row, StackNameParts& parts);
    // The data file's name without folder and extension, the file part of the stack names.
    std::string ReaderFileText() const;

    // The first and last record's times beside the edits.
    void ShowRangeTimes();

    Stack* m_pStack = nullptr;
    FrameServices* m_pFrame = nullptr;
    DataFile* m_pReader = nullptr;
    RecordRange* m_pRange = nullptr;
    // The All buttons select grey rows too (else only the others).
    bool m_bAllSelectsGrey = true;
    // OK keeps grey rows that are selected (else it skips them).
    bool m_bCollectGrey = false;
    // The times beside the edits follow every change of them (else they are shown once).
    bool m_bTimesFollowEdits = true;

private:
    // Grey rows are those on the stack when the dialog opened: nothing is added while it is open.
    void MarkRowsOnStack();
    void CollectSelection();
    // Reads the edits into the range; the message for a range the file does not hold, or null.
    const char* StoreRange();

    std::vector<ListIds> lists_;
    std::vector<std::vector<int>> selection_;
};
