// What the readers' load dialogs and their Loads share: the dialog base with its list of
// quantities (1009, grey rows for quantities already on the stack), &All (1006) and &None (1007);
// the batch that holds a load's items until all of them are built; the progress window of long
// loads; and the frame of steps around the dialog.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CDialog.h"
#include "platform/Controls.h"
#include "stack/StackObject.h"  // the batch deletes items inline

class AtomList;
class CProgressDialog;
class DataFile;
class FrameServices;
class Stack;

// The texts a row's item would get for its stack name.
struct StackNameParts {
    std::string file;  // the data file's name without folder and extension
    std::string name1, name2, name3, name4;
    std::string kindTag;
};

// The base of every CLoad...Dialog. A derived dialog fills the rows and tells which row is which
// quantity; the base greys, guards and collects them.
class CLoadDialog : public CDialog {
public:
    enum { IDC_LIST = 1009, IDC_ALL = 1006, IDC_NONE = 1007 };

    // className names the template; the stack and the owner window come from the frame.
    CLoadDialog(std::string className, FrameServices* frame, DataFile* reader);

    // After OK: the chosen rows in increasing order, less those already on the stack.
    const std::vector<int>& Selection() const { return selection_; }
    std::uint32_t SelectionCount() const { return static_cast<std::uint32_t>(selection_.size()); }

    // FillList, then the rows whose quantity is on the stack turn grey.
    bool OnInitDialog() override;
    // CollectSelection, then ends with OK (with Cancel when asked to and no row is selected).
    void OnOK() override;

    // &All: selects every row; the caret ends on the last row.
    void OnSelectAllList1009();
    // &None: clears the selection.
    void OnSelectNone();
    // A selected caret row whose quantity is on the stack beeps and is deselected.
    void OnSelChangeList1009();

    // Whether the row's quantity is on the stack: its stack name from GetRowNames, looked up.
    virtual bool IsOnStack(int row);

protected:
    // Adds the rows to m_list, in the order GetRowNames and the Load know them.
    virtual void FillList() = 0;
    // The stack-name texts of the row's item; false when the row has none (never on the stack).
    virtual bool GetRowNames(int row, StackNameParts& parts);
    // A dialog's own test of a row besides the stack, applied when collecting.
    virtual bool CanLoadRow(int /*row*/) { return true; }

    // Sets each row's grey flag from IsOnStack.
    void MarkRowsOnStack();
    // Each selected row, in order, that is not on the stack and that CanLoadRow allows.
    void CollectSelection();
    // The data file's name without folder and extension, the file part of the stack names.
    std::string ReaderFileText() const;

    Stack* m_pStack = nullptr;
    FrameServices* m_pFrame = nullptr;
    DataFile* m_pReader = nullptr;
    CListBox m_list;
    // The COMTRADE dialog ends as Cancel when nothing is selected.
    bool m_bCancelWhenNoneSelected = false;

private:
    std::vector<int> selection_;
};

// A load's items, built and filled before any of them is added, so that a failed or refused load
// leaves nothing on the stack.
class LoadBatch {
public:
    // Takes the item and hands it back for filling.
    template <class T>
    T* Add(std::unique_ptr<T> item) {
        T* raw = item.get();
        if (raw) items_.push_back(std::move(item));
        return raw;
    }
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    StackObject* At(std::size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    // Adds every item to the stack, in order, with Stack::AddItem (which refuses a name already on
    // the stack); the batch is empty afterwards. Returns the items the stack kept.
    std::vector<StackObject*> AddTo(Stack& stack, bool buildSummary = true);
    // Deletes the items.
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<StackObject>> items_;
};

// The progress window of a load. Short loads never show it: it appears on the first update once
// the load has run for about a second, and goes when this is destroyed.
class LoadProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kDelay{1000};

    explicit LoadProgress(CWnd* parent = nullptr, std::string title = {});
    ~LoadProgress();
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    void SetTitle(const std::string& title);
    void SetRange(int maximum);  // 0..maximum; below 1 ignored
    void SetPos(int position);   // a negative position is ignored
    void SetStatusText(const std::string& text);

    bool IsShown() const { return dialog_ != nullptr; }
    CProgressDialog* Dialog() const { return dialog_.get(); }

    // Replaces the steady clock (tests); null restores it.
    static void SetClockForTests(Clock clock);

private:
    // Shows the window once the delay has passed; brings it up to date.
    void Update();

    CWnd* parent_;
    std::string title_;
    std::string status_;
    bool haveStatus_ = false;
    int maximum_ = 0;
    int position_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<CProgressDialog> dialog_;
};

// What a reader's Load does once its dialog ended with OK: build and fill one item per chosen row
// into the batch. False abandons the load (the file cannot be opened, the user declined).
using LoadBuilder = std::function<bool(const std::vector<int>& rows, LoadBatch& batch, LoadProgress& progress)>;

// The same for a dialog that keeps its choice itself.
using LoadStep = std::function<bool(LoadBatch& batch, LoadProgress& progress)>;

// The frame of every Load with a dialog: runs the dialog modally; on OK, under the wait cursor,
// lets `build` make the items and, when it succeeds, adds them to the frame's stack in order.
// Returns the dialog's result.
int RunLoadDialog(FrameServices* frame, CDialog& dialog, const LoadStep& build, bool buildSummary = true);
int RunLoadDialog(FrameServices* frame, CLoadDialog& dialog, const LoadBuilder& build, bool buildSummary = true);

// The comment lines of a new item.
std::unique_ptr<AtomList> CommentLines(std::initializer_list<std::string_view> lines);
