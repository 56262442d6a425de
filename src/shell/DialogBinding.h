// One shown dialog: the window built from the template and the two-way mirror between its widgets
// and the CDialog's controls. Logic changes are applied with the widget's signals blocked; only
// user signals (textEdited, clicked, activated, user selection) and user clicks reach the logic.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

#include "platform/CDialog.h"

class QListWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

// The dialog window: only the logic ends it, so Esc, the close box and accept() are requests.
class BoundDialog : public QDialog {
public:
    explicit BoundDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    std::function<void(bool accepted)> finishRequested;  // accept(), reject(), Esc, close box
    std::function<void()> enterWithoutDefault;           // Enter when no button takes it
    std::function<void()> helpRequested;                 // F1
    bool ending = false;                                 // set while the logic ends the dialog

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class DialogBinding : public QObject, public DialogObserver {
public:
    // Loads the dialog's template; null when it has none or it cannot be read.
    static DialogBinding* Create(CDialog& dialog, bool modal, QString* error = nullptr);
    ~DialogBinding() override;

    BoundDialog* Window() const { return window_; }
    CDialog* Logic() const { return dlg_; }
    // After CDialog::BeginShow: mirrors every control, starts the timers, queues the posted work.
    void Start();
    // The logic lets go: nothing reaches it any more.
    void Detach();
    // Paints the window now and lets it process everything but user input; unforced, at most once
    // per repaint interval.
    void Pump(bool force);
    // The repaint interval of a window pumped during a long load (15 ms); tests set 0 so that every
    // pump paints without their waiting for the clock.
    static void SetRepaintIntervalForTests(qint64 ms);

    void ControlChanged(int id, ControlChange change, int index) override;
    void CaptionChanged() override;
    void Ended(int result) override;
    void WorkQueued() override;
    void TimerChanged(int timerId, unsigned ms) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Filter { ListViewport, TreeViewport, Tree, Swatch, Radio };

    DialogBinding(CDialog& dialog, bool modal, BoundDialog* window);
    void Bind(const ControlState& c, QWidget* w);
    QWidget* WidgetOf(int id) const;
    int IdOf(QWidget* w) const;

    void ApplyAll(const ControlState& c);
    void Apply(const ControlState& c, ControlChange change, int index);
    void ApplyText(const ControlState& c);
    void ApplyCheck(const ControlState& c);
    void ApplyRows(const ControlState& c);
    void ApplyRowInserted(const ControlState& c, int index);
    void ApplyRowRemoved(const ControlState& c, int index);
    void ApplyRowChanged(const ControlState& c, int index);
    void ApplySelection(const ControlState& c);
    void ApplyListLayout(const ControlState& c);
    void ApplyTree(const ControlState& c);
    void ApplyTreeItem(const ControlState& c, HTREEITEM handle);
    void ApplyTreeSelection(const ControlState& c);
    void ApplyProgress(const ControlState& c);
    void ApplyColour(const ControlState& c);
    void ApplyFocus(int id);
    void ApplyEditLimits(const ControlState& c);

    // After a user action on a control: shows the logic's answer for it.
    void Resync(int id, ControlChange change);

    bool ListEvent(int id, QListWidget* list, QEvent* event);
    bool TreeViewportEvent(int id, QTreeWidget* tree, QEvent* event);
    HTREEITEM HandleOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(int id, HTREEITEM handle) const;

    CDialog* dlg_;
    bool modal_;
    BoundDialog* window_;
    std::map<int, QWidget*> widgets_;
    std::map<QObject*, int> ids_;
    std::map<QObject*, std::pair<int, Filter>> filters_;
    std::map<int, std::map<HTREEITEM, QTreeWidgetItem*>> treeItems_;
    std::map<int, QTimer*> timers_;
    HTREEITEM pressedCheck_ = 0;
    HTREEITEM pressedLabel_ = 0;
    bool workPending_ = false;
    bool applyingFocus_ = false;
    int pumpDepth_ = 0;
    QElapsedTimer lastPump_;
};

}  // namespace shell
