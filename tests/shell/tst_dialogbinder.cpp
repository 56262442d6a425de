// The Qt dialog host against real widgets, and the same dialog logic under the scripted host:
// both must end in the same notifications and the same state.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <sstream>

#include "common/CProgressDialog.h"
#include "platform/BusyGate.h"
#include "platform/CDialog.h"
#include "shell/DialogBinding.h"
#include "shell/QtDialogHost.h"
#include "shell/QtUi.h"
#include "support/ScriptedUi.h"

#include "ModalDialogDriver.h"

namespace {

// RealDialog::W looks widgets up by these same numbers, through their controlId property.
// IDC_FIRST and IDC_SECOND are also the two ends of the id range passed to CheckRadioButton, so
// they must stay next to each other.
enum : int {
    IDC_STATUS = 1100,
    IDC_EDIT = 1101,
    IDC_MEMO = 1102,
    IDC_ADD = 1103,
    IDC_ENABLE = 1104,
    IDC_OPTIONS = 1105,
    IDC_FIRST = 1106,
    IDC_SECOND = 1107,
    IDC_CHANNELS = 1108,
    IDC_EXTENDED = 1109,
    IDC_COLOUR_NAME = 1110,
    IDC_TREE = 1111,
    IDC_PROGRESS = 1112,
    IDC_SWATCH = 1113,
};

using Note = std::pair<int, int>;  // control id, notification code

// The logic under test, run unchanged by both hosts. It logs what it is told in the order it
// arrives, while its handlers change other controls, so an unwanted echo of such a change would
// show up as an extra log entry.
class CAllControlsDialog : public CDialog {
public:
    std::vector<Note> log;
    std::vector<int> timerTicks;
    int added = 0;
    // Zero until OnInitDialog inserts the items. The tree steps read these handles from the
    // running dialog to name their target.
    HTREEITEM va = 0, vb = 0, ia = 0;

    // Handlers that go on to change other controls call Record first, so the notification that
    // started a chain stands in the log before those it causes.
    CAllControlsDialog() : CDialog("CAllControlsDialog") {
        On(IDC_EDIT, EN_CHANGE, [this] {
            Record(IDC_EDIT, EN_CHANGE);
            SetDlgItemText(IDC_STATUS, "typed: " + GetDlgItemText(IDC_EDIT));
        });
        On(IDC_MEMO, EN_CHANGE, [this] { Record(IDC_MEMO, EN_CHANGE); });
        On(IDC_ADD, BN_CLICKED, [this] {
            Record(IDC_ADD, BN_CLICKED);
            AddRow();
        });
        On(IDC_ENABLE, BN_CLICKED, [this] {
            Record(IDC_ENABLE, BN_CLICKED);
            // Reads the state after the click: the box has already flipped when the handler runs.
            // Ticked means the combo box is enabled and the status label hidden; unticked means
            // the reverse.
            const bool on = IsDlgButtonChecked(IDC_ENABLE) == BST_CHECKED;
            EnableDlgItem(IDC_COLOUR_NAME, on);
            ShowDlgItem(IDC_STATUS, !on);
        });
        On(IDC_FIRST, BN_CLICKED, [this] { Record(IDC_FIRST, BN_CLICKED); });
        On(IDC_SECOND, BN_CLICKED, [this] { Record(IDC_SECOND, BN_CLICKED); });
        On(IDC_CHANNELS, LBN_SELCHANGE, [this] { Record(IDC_CHANNELS, LBN_SELCHANGE); });
        On(IDC_EXTENDED, LBN_SELCHANGE, [this] { Record(IDC_EXTENDED, LBN_SELCHANGE); });
        On(IDC_EXTENDED, LBN_DBLCLK, [this] { Record(IDC_EXTENDED, LBN_DBLCLK); });
        On(IDC_COLOUR_NAME, CBN_SELCHANGE, [this] {
            Record(IDC_COLOUR_NAME, CBN_SELCHANGE);
            // Replacing the memo's text from code does raise EN_CHANGE, unlike the changes in
            // AddRow. Picking a colour therefore logs two entries, CBN_SELCHANGE and then the
            // memo's EN_CHANGE.
            SetDlgItemText(IDC_MEMO, "picked\r\n" + GetDlgItemText(IDC_COLOUR_NAME));
        });
        // Ia is locked: its click is handled, so its box keeps its state.
        OnResult(IDC_TREE, NM_CLICK, [this]() -> std::intptr_t {
            // Recorded whichever value is returned, so a click on the locked item still shows in
            // the log although its box does not change.
            Record(IDC_TREE, NM_CLICK);
            return TvLastClick().item == ia ? 1 : 0;
        });
        On(IDC_TREE, TVN_SELCHANGED, [this] { Record(IDC_TREE, TVN_SELCHANGED); });
        On(IDC_SWATCH, BN_CLICKED, [this] {
            Record(IDC_SWATCH, BN_CLICKED);
            SetSwatchColour(IDC_SWATCH, RGB(0, 128, 255));
        });
    }

    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        // The stop is in dialog units, not pixels. listDrawsGreyRowsAndTabColumns repeats this 40
        // when it works out where the second column must start, so change both together.
        LbSetTabStops(IDC_CHANNELS, {40});
        for (const char* text : {"alpha\tA", "beta\tB", "gamma\tC"}) LbAddString(IDC_CHANNELS, text);
        for (const char* text : {"one", "two", "three", "four"}) LbAddString(IDC_EXTENDED, text);
        for (const char* text : {"red", "green", "blue"}) CbAddString(IDC_COLOUR_NAME, text);
        // Filling the lists and choosing the first entry must stay silent: bothHostsAgree expects
        // a single log entry at the start, the one from the posted IDC_ADD.
        CbSetCurSel(IDC_COLOUR_NAME, 0);
        const HTREEITEM voltages = TvInsertItem(IDC_TREE, "Voltages");
        va = TvInsertItem(IDC_TREE, "Va", voltages);
        vb = TvInsertItem(IDC_TREE, "Vb", voltages);
        const HTREEITEM currents = TvInsertItem(IDC_TREE, "Currents");
        ia = TvInsertItem(IDC_TREE, "Ia", currents);
        // Both parents are opened so that Va, Vb and Ia have a place on screen; the real clicks
        // are aimed at their drawn rectangles.
        TvExpand(IDC_TREE, voltages, true);
        TvExpand(IDC_TREE, currents, true);
        PbSetRange32(IDC_PROGRESS, 0, 100);
        SetSwatchColour(IDC_SWATCH, RGB(255, 0, 0));
        CheckRadioButton(IDC_FIRST, IDC_SECOND, IDC_FIRST);
        PostCommand(IDC_ADD);  // delivered once the dialog shows
        return true;
    }

    void OnTimer(int timerId) override {
        timerTicks.push_back(timerId);
        // Makes each timer fire once. Without it a timer would keep adding its id to timerTicks,
        // and the exact comparisons in the timer test would fail.
        KillTimer(timerId);
    }

private:
    void Record(int id, int code) { log.emplace_back(id, code); }

    // Changes made by code: none of them may come back as a notification.
    void AddRow() {
        ++added;
        const int row = LbAddString(IDC_CHANNELS, "added " + std::to_string(added) + "\tX");
        LbSetGrey(IDC_CHANNELS, row, true);
        PbSetPos(IDC_PROGRESS, PbGetPos(IDC_PROGRESS) + 25);
        LbSetSel(IDC_EXTENDED, true, 0);
        // Leaves the first radio button unchecked, which the later step "click the unchecked radio
        // button" relies on.
        CheckRadioButton(IDC_FIRST, IDC_SECOND, IDC_SECOND);
        // Selects "blue", the last entry, so that one press of the Up key in the combo step lands
        // on index 1, "green".
        CbSetCurSel(IDC_COLOUR_NAME, 2);
    }
};

// Everything a user can see of the logic's state, focus aside (only real widgets move it).
std::string Dump(const CDialog& dialog) {
    std::ostringstream out;
    out << "caption=" << dialog.GetWindowText() << '\n';
    for (int id : dialog.ControlOrder()) {
        const ControlState& c = *dialog.FindControl(id);
        out << id << " text=" << c.text << " check=" << c.check << " enabled=" << c.enabled << " visible=" << c.visible;
        if (!c.rows.empty()) {
            out << " rows=";
            for (const ListRow& r : c.rows) out << '[' << r.text << (r.selected ? "*" : "") << (r.grey ? "~" : "") << ']';
            out << " cur=" << c.curSel;
        }
        for (const auto& [handle, item] : c.items)
            out << " {" << handle << ':' << item.text << (item.checked ? " checked" : "") << (item.expanded ? " open" : "") << '}';
        if (c.kind == ControlKind::Tree) out << " selected=" << c.selectedItem;
        if (c.kind == ControlKind::Progress) out << " pos=" << c.pos;
        if (c.kind == ControlKind::ColourSwatch) out << " colour=" << c.colour;
        out << '\n';
    }
    return out.str();
}

// Writes a log as "id/code" pairs for failure messages: a click on IDC_ADD shows as 1103 followed
// by the value of BN_CLICKED.
QString NotesText(const std::vector<Note>& notes) {
    QStringList parts;
    for (const auto& [id, code] : notes) parts << QStringLiteral("%1/%2").arg(id).arg(code);
    return parts.join(QLatin1Char(' '));
}

// The real widgets of a shown dialog, by control id.
struct RealDialog {
    QWidget* window;

    // Searches all descendants and stops at the first widget with the id. The result is null both
    // when no widget has the id and when that widget is not a T. A widget without the property
    // reads as id 0, so 0 cannot be looked up.
    template <class T>
    T* W(int id) const {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->property("controlId").toInt() == id) return qobject_cast<T*>(w);
        return nullptr;
    }

    // Check boxes and radio buttons take clicks on their box and label only, at the left.
    void ClickIndicator(int id) const {
        QWidget* button = W<QWidget>(id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // The click goes to the viewport because visualItemRect gives viewport coordinates; sent to
    // the list itself it would be off by the frame. The row must exist and be in view.
    void ClickRow(int id, int row, Qt::KeyboardModifiers mods = {}) const {
        auto* list = W<QListWidget>(id);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
    }

    void DoubleClickRow(int id, int row) const {
        auto* list = W<QListWidget>(id);
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // What a double click brings: press, release, double click, release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Takes the first item with exactly this text at any depth, so labels must be unique in the
    // tree. The click helpers use the result without a null test and need a label that exists.
    QTreeWidgetItem* TreeItem(const char* text) const {
        const auto found = W<QTreeWidget>(IDC_TREE)->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Where the style draws the item's check box.
    QRect CheckBoxRect(QTreeWidgetItem* item) const {
        auto* tree = W<QTreeWidget>(IDC_TREE);
        QStyleOptionViewItem opt;
        opt.initFrom(tree);
        opt.widget = tree;
        opt.rect = tree->visualItemRect(item);
        // The style leaves room for a check box only when the option announces one. Without
        // HasCheckIndicator the rectangle would not describe the box that the click has to hit.
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opt.checkState = item->checkState(0);
        opt.text = item->text(0);
        return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, tree);
    }

    void ClickTreeBox(const char* text) const {
        QTest::mouseClick(W<QTreeWidget>(IDC_TREE)->viewport(), Qt::LeftButton, {}, CheckBoxRect(TreeItem(text)).center());
    }

    void ClickTreeLabel(const char* text) const {
        const QRect box = CheckBoxRect(TreeItem(text));
        // Eight pixels right of the box is past its edge and on the text, at the same height, so
        // the click selects the item instead of toggling it.
        QTest::mouseClick(W<QTreeWidget>(IDC_TREE)->viewport(), Qt::LeftButton, {}, QPoint(box.right() + 8, box.center().y()));
    }
};

QString Text(const std::string& s) { return QString::fromStdString(s); }

// What the widgets show that differs from the logic's state.
QStringList Mismatches(const CDialog& dialog, const RealDialog& real) {
    QStringList out;
    auto expect = [&](bool ok, int id, const QString& what) {
        if (!ok) out << QStringLiteral("control %1: %2").arg(id).arg(what);
    };
    for (int id : dialog.ControlOrder()) {
        const ControlState& c = *dialog.FindControl(id);
        QWidget* w = real.W<QWidget>(id);
        if (!w) {
            out << QStringLiteral("control %1 has no widget").arg(id);
            // The checks below all read the widget, so a missing one is reported once and skipped.
            continue;
        }
        expect(w->isEnabled() == c.enabled, id, QStringLiteral("enabled"));
        // isVisibleTo asks whether the control would show if the window did, which is the flag the
        // logic keeps; isVisible would also depend on the window being up.
        expect(w->isVisibleTo(real.window) == c.visible, id, QStringLiteral("visible"));
        if (auto* label = qobject_cast<QLabel*>(w)) expect(label->text() == Text(c.text), id, label->text());
        if (auto* group = qobject_cast<QGroupBox*>(w)) expect(group->title() == Text(c.text), id, group->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w)) expect(edit->text() == Text(c.text), id, edit->text());
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            QString text = Text(c.text);
            // The logic keeps Windows line ends while QPlainTextEdit returns plain \n. The state
            // is converted before comparing, or every memo of two or more lines would count as a
            // mismatch.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            expect(memo->toPlainText() == text, id, memo->toPlainText());
        }
        if (auto* check = qobject_cast<QCheckBox*>(w)) expect(check->isChecked() == (c.check == BST_CHECKED), id, QStringLiteral("check"));
        if (auto* radio = qobject_cast<QRadioButton*>(w)) expect(radio->isChecked() == (c.check == BST_CHECKED), id, QStringLiteral("check"));
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            expect(list->count() == int(c.rows.size()), id, QStringLiteral("row count"));
            // Bounded by both counts, so a differing row count is reported above without reading
            // past the end of the shorter side.
            for (int i = 0; i < list->count() && i < int(c.rows.size()); ++i) {
                expect(list->item(i)->text() == Text(c.rows[i].text), id, QStringLiteral("row %1 text").arg(i));
                expect(list->item(i)->isSelected() == c.rows[i].selected, id, QStringLiteral("row %1 selected").arg(i));
            }
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            expect(combo->count() == int(c.rows.size()), id, QStringLiteral("row count"));
            expect(combo->currentIndex() == c.curSel, id, QStringLiteral("current %1").arg(combo->currentIndex()));
            expect(combo->currentText() == Text(c.text), id, combo->currentText());
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (const auto& [handle, item] : c.items) {
                const auto found = tree->findItems(Text(item.text), Qt::MatchExactly | Qt::MatchRecursive);
                // Items are matched by text, so zero hits and duplicates both end up here and are
                // reported as missing.
                if (found.size() != 1) {
                    out << QStringLiteral("tree item %1 missing").arg(Text(item.text));
                    continue;
                }
                expect(found[0]->checkState(0) == (item.checked ? Qt::Checked : Qt::Unchecked), id, Text(item.text) + " check");
                expect(found[0]->isExpanded() == item.expanded, id, Text(item.text) + " expanded");
                // Compares two yes/no answers, so it catches an item that is current in the widget
                // only as well as one that is selected in the logic only.
                expect((tree->currentItem() == found[0]) == (c.selectedItem == handle), id, Text(item.text) + " selected");
            }
        }
        if (auto* bar = qobject_cast<QProgressBar*>(w)) expect(bar->value() == c.pos, id, QStringLiteral("pos %1").arg(bar->value()));
        if (c.kind == ControlKind::ColourSwatch) {
            // The swatch has no value to query; its colour is read from the Window role of its
            // palette, which is where the host must put it.
            const QColor shown = w->palette().color(QPalette::Window);
            expect(shown == QColor(GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour)), id, shown.name());
        }
    }
    return out;
}

// One user action told twice, as a call on the scripted dialog and as real input events. Both
// forms must produce the same notes, in the same order.
struct Step {
    const char* what;
    std::function<void(ScriptedDialog&)> scripted;
    std::function<void(const RealDialog&)> real;
    std::vector<Note> notes;  // exactly what the step must notify
};

// The steps run in order on one dialog and build on each other. Ticking the check box enables the
// combo box used later, and the button step must come before the radio steps because it checks the
// second button. Type takes the whole new text, so typing "ab" is two calls, matching two key
// presses and two notifications.
std::vector<Step> Steps() {
    return {
        {"type into the edit",
         [](ScriptedDialog& s) { s.Type(IDC_EDIT, "a"), s.Type(IDC_EDIT, "ab"); },
         [](const RealDialog& r) { QTest::keyClicks(r.W<QLineEdit>(IDC_EDIT), QStringLiteral("ab")); },
         {{IDC_EDIT, EN_CHANGE}, {IDC_EDIT, EN_CHANGE}}},
        {"type into the memo",
         [](ScriptedDialog& s) { s.Type(IDC_MEMO, "h"), s.Type(IDC_MEMO, "hi"); },
         [](const RealDialog& r) { QTest::keyClicks(r.W<QPlainTextEdit>(IDC_MEMO), QStringLiteral("hi")); },
         {{IDC_MEMO, EN_CHANGE}, {IDC_MEMO, EN_CHANGE}}},
        {"click the button that changes other controls",
         [](ScriptedDialog& s) { s.Click(IDC_ADD); },
         [](const RealDialog& r) { QTest::mouseClick(r.W<QPushButton>(IDC_ADD), Qt::LeftButton); },
         {{IDC_ADD, BN_CLICKED}}},
        {"tick the check box",
         [](ScriptedDialog& s) { s.Click(IDC_ENABLE); },
         [](const RealDialog& r) { r.ClickIndicator(IDC_ENABLE); },
         {{IDC_ENABLE, BN_CLICKED}}},
        {"click the unchecked radio button",
         [](ScriptedDialog& s) { s.Click(IDC_FIRST); },
         [](const RealDialog& r) { r.ClickIndicator(IDC_FIRST); },
         {{IDC_FIRST, BN_CLICKED}}},
        {"click the checked radio button again",
         [](ScriptedDialog& s) { s.Click(IDC_FIRST); },
         [](const RealDialog& r) { r.ClickIndicator(IDC_FIRST); },
         {{IDC_FIRST, BN_CLICKED}}},
        {"multiple-selection list: clicks toggle rows",
         [](ScriptedDialog& s) { s.ClickRow(IDC_CHANNELS, 0), s.ClickRow(IDC_CHANNELS, 2), s.ClickRow(IDC_CHANNELS, 0); },
         [](const RealDialog& r) { r.ClickRow(IDC_CHANNELS, 0), r.ClickRow(IDC_CHANNELS, 2), r.ClickRow(IDC_CHANNELS, 0); },
         {{IDC_CHANNELS, LBN_SELCHANGE}, {IDC_CHANNELS, LBN_SELCHANGE}, {IDC_CHANNELS, LBN_SELCHANGE}}},
        {"extended list: click, shift-click, ctrl-click",
         [](ScriptedDialog& s) {
             // Row 0 is already selected by AddRow. The plain click leaves only row 1, the
             // shift-click extends from there to rows 1 to 3, and the control-click takes row 2
             // out, leaving 1 and 3. Each click notifies once.
             s.ClickRow(IDC_EXTENDED, 1);
             s.ClickRow(IDC_EXTENDED, 3, ClickModifier::Shift);
             s.ClickRow(IDC_EXTENDED, 2, ClickModifier::Control);
         },
         [](const RealDialog& r) {
             // Must mirror the three scripted clicks row for row, since the selections are
             // compared after the whole step.
             r.ClickRow(IDC_EXTENDED, 1);
             r.ClickRow(IDC_EXTENDED, 3, Qt::ShiftModifier);
             r.ClickRow(IDC_EXTENDED, 2, Qt::ControlModifier);
         },
         {{IDC_EXTENDED, LBN_SELCHANGE}, {IDC_EXTENDED, LBN_SELCHANGE}, {IDC_EXTENDED, LBN_SELCHANGE}}},
        {"extended list: double-click a row",
         [](ScriptedDialog& s) { s.DoubleClickRow(IDC_EXTENDED, 0); },
         [](const RealDialog& r) { r.DoubleClickRow(IDC_EXTENDED, 0); },
         {{IDC_EXTENDED, LBN_SELCHANGE}, {IDC_EXTENDED, LBN_DBLCLK}}},
        {"pick a colour name in the combo box",
         [](ScriptedDialog& s) { s.ClickRow(IDC_COLOUR_NAME, 1); },
         [](const RealDialog& r) { QTest::keyClick(r.W<QComboBox>(IDC_COLOUR_NAME), Qt::Key_Up); },
         {{IDC_COLOUR_NAME, CBN_SELCHANGE}, {IDC_MEMO, EN_CHANGE}}},
        {"click a tree item's check box",
         [](ScriptedDialog& s) { s.ClickTreeItem(IDC_TREE, s.as<CAllControlsDialog>().va, true); },
         [](const RealDialog& r) { r.ClickTreeBox("Va"); },
         {{IDC_TREE, NM_CLICK}}},
        {"click a tree item's label",
         [](ScriptedDialog& s) { s.ClickTreeItem(IDC_TREE, s.as<CAllControlsDialog>().vb, false); },
         [](const RealDialog& r) { r.ClickTreeLabel("Vb"); },
         {{IDC_TREE, TVN_SELCHANGED}, {IDC_TREE, NM_CLICK}}},
        {"click the check box of a locked tree item",
         [](ScriptedDialog& s) { s.ClickTreeItem(IDC_TREE, s.as<CAllControlsDialog>().ia, true); },
         [](const RealDialog& r) { r.ClickTreeBox("Ia"); },
         {{IDC_TREE, NM_CLICK}}},
        {"click the colour swatch",
         [](ScriptedDialog& s) { s.Click(IDC_SWATCH); },
         [](const RealDialog& r) { QTest::mouseClick(r.W<QWidget>(IDC_SWATCH), Qt::LeftButton); },
         {{IDC_SWATCH, BN_CLICKED}}},
    };
}

// The entries added after the log had length from: with five entries and from 3, the last two. The
// clamp gives an empty result when from is past the end.
std::vector<Note> Since(const std::vector<Note>& log, std::size_t from) {
    return std::vector<Note>(log.begin() + std::ptrdiff_t(std::min(from, log.size())), log.end());
}

// Acts once when the dialog's window is up: a script for a modal dialog.
void WhenShown(CDialog& dialog, std::function<void(QWidget*)> action) {
    WhenModalShown([&dialog](QWidget* w) { return w == static_cast<QWidget*>(dialog.HostHandle()); }, std::move(action));
}

}  // namespace

// Each test runs with the Qt host and UI installed by init and removed by cleanup. Failures
// reported through the support code's handler are gathered in failures_ and judged at the end of
// each test.
class TestDialogBinder : public QObject {
    Q_OBJECT

    QtUi ui_;
    QtDialogHost host_;
    QStringList failures_;

private slots:
    void initTestCase() {
        // Only stores the message, because a QVERIFY inside the handler would return from the
        // handler and not from the test. cleanup turns stored messages into a failure.
        SetTestFailureHandler([this](const std::string& message) { failures_ << QString::fromStdString(message); });
    }

    void init() {
        failures_.clear();
        SetUi(&ui_);
        SetDialogHost(&host_);
    }

    void cleanup() {
        // The globals are reset before the check, since QVERIFY2 returns at once on failure and
        // would leave pointers to this object's host and UI installed.
        SetDialogHost(nullptr);
        SetUi(nullptr);
        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(QLatin1Char('\n'))));
    }

    // Records notes and dumps from the scripted run first, then replays the same steps on real
    // widgets and compares step by step. The scripted run sits in its own block so that its
    // environment is gone before the Qt host takes over.
    void bothHostsAgree() {
        // The scripted host: the same steps as calls on the logic.
        std::vector<std::vector<Note>> scriptedNotes;
        std::vector<std::string> scriptedDumps;
        std::string scriptedStart;
        std::size_t startNotes = 0;
        {
            ScriptedEnvironment env;
            CAllControlsDialog logic;
            const std::vector<Step> steps = Steps();
            // The script is only registered here; it runs inside DoModal below. The start state is
            // taken before the first step, and one note list and one dump are stored per step, so
            // index i later refers to the same step in both runs.
            env.dialogs.Expect("CAllControlsDialog", [&](ScriptedDialog& s) {
                scriptedStart = Dump(logic);
                startNotes = logic.log.size();
                for (const Step& step : steps) {
                    const std::size_t before = logic.log.size();
                    step.scripted(s);
                    scriptedNotes.push_back(Since(logic.log, before));
                    scriptedDumps.push_back(Dump(logic));
                }
                // Ends the modal run with IDOK; DoModal returns only after the script has closed
                // the dialog.
                s.OK();
            });
            QCOMPARE(logic.DoModal(), IDOK);
        }
        // Set again after the scripted run, so that Create below builds real widgets.
        SetUi(&ui_);
        SetDialogHost(&host_);
        // One entry also proves that neither the filling in OnInitDialog nor the changes in AddRow
        // were notified.
        QCOMPARE(startNotes, std::size_t(1));  // the posted command ran before the script

        // The Qt host: the same steps on the real widgets.
        CAllControlsDialog logic;
        const std::vector<Step> steps = Steps();
        QVERIFY(logic.Create());
        auto* window = static_cast<QWidget*>(logic.HostHandle());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("All Controls"));
        // Through Qt the posted command arrives by the event loop, so the test waits for it.
        // Dumping earlier would miss the added row and the moved progress bar.
        QTRY_COMPARE(logic.log.size(), startNotes);
        const RealDialog real{window};
        QCOMPARE(Text(Dump(logic)), Text(scriptedStart));
        QStringList wrong = Mismatches(logic, real);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            const std::size_t before = logic.log.size();
            step.real(real);
            // Lets queued work from the input finish before the log is cut, so a late notification
            // counts for the step that caused it and not for the next one.
            QCoreApplication::processEvents();
            const std::vector<Note> notes = Since(logic.log, before);
            // The order of the checks narrows down a failure: first the Qt notes against the list,
            // then the scripted notes against the same list, then logic against logic, and last
            // logic against widgets.
            QVERIFY2(notes == step.notes, qPrintable(QStringLiteral("%1: got %2, want %3")
                                                         .arg(step.what, NotesText(notes), NotesText(step.notes))));
            QVERIFY2(scriptedNotes[i] == step.notes, qPrintable(QStringLiteral("%1 (scripted): got %2")
                                                                    .arg(step.what, NotesText(scriptedNotes[i]))));
            QVERIFY2(Dump(logic) == scriptedDumps[i],
                     qPrintable(QStringLiteral("%1:\nqt:\n%2\nscripted:\n%3")
                                    .arg(step.what, Text(Dump(logic)), Text(scriptedDumps[i]))));
            wrong = Mismatches(logic, real);
            QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromLatin1(step.what) + ":\n" + wrong.join(QLatin1Char('\n'))));
        }

        // Spot checks on what the steps left.
        QCOMPARE(logic.GetDlgItemText(IDC_EDIT), std::string("ab"));
        QCOMPARE(logic.IsDlgButtonChecked(IDC_FIRST), int(BST_CHECKED));
        // The clicks went to rows 0, 2 and 0 again; the second click on row 0 cleared it, so only
        // row 2 is left.
        QCOMPARE(logic.LbGetSelItems(IDC_CHANNELS), std::vector<int>{2});
        // Row 3 is the one added by the posted command, after rows 0 to 2 from OnInitDialog.
        QVERIFY(logic.LbIsGrey(IDC_CHANNELS, 3));
        QCOMPARE(logic.GetDlgItemText(IDC_MEMO), std::string("picked\r\ngreen"));
        // Two blocks show that \r\n became one line break in the widget. Taken as two breaks it
        // would give three.
        QCOMPARE(real.W<QPlainTextEdit>(IDC_MEMO)->document()->blockCount(), 2);
        QVERIFY(logic.TvGetCheck(IDC_TREE, logic.va));
        QVERIFY(!logic.TvGetCheck(IDC_TREE, logic.ia));
        // The later click on Ia's box left the selection on Vb: a click on a box does not move it.
        QCOMPARE(logic.TvGetSelection(IDC_TREE), logic.vb);
        QVERIFY(!real.W<QLabel>(IDC_STATUS)->isVisibleTo(window));

        QTest::mouseClick(real.W<QPushButton>(IDOK), Qt::LeftButton);
        QVERIFY(logic.IsEnded());
        QCOMPARE(logic.Result(), int(IDOK));
        QVERIFY(!window->isVisible());
        // Ending a dialog made with Create only hides its window. The handle stays until
        // DestroyWindow, unlike after DoModal, which clears it itself.
        logic.DestroyWindow();
        QVERIFY(!logic.HostHandle());
    }

    // The number in "how" picks the case in the switch of modalEnds, so rows and cases must be
    // kept in step.
    void modalEnds_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK button") << 0 << int(IDOK);
        QTest::newRow("Cancel button") << 1 << int(IDCANCEL);
        QTest::newRow("Esc") << 2 << int(IDCANCEL);
        QTest::newRow("close box") << 3 << int(IDCANCEL);
        QTest::newRow("Enter on the default button") << 4 << int(IDOK);
        QTest::newRow("the logic ends it") << 5 << 42;
    }

    void modalEnds() {
        QFETCH(int, how);
        QFETCH(int, result);
        CAllControlsDialog logic;
        // Sampled while the dialog is up and checked after DoModal. A QVERIFY inside the lambda
        // would leave only the lambda, and the dialog would stay open.
        bool busy = false, modal = false;
        WhenShown(logic, [&](QWidget* window) {
            busy = IsBusy();
            modal = window->isModal();
            const RealDialog real{window};
            switch (how) {
                case 0: QTest::mouseClick(real.W<QPushButton>(IDOK), Qt::LeftButton); break;
                case 1: QTest::mouseClick(real.W<QPushButton>(IDCANCEL), Qt::LeftButton); break;
                case 2: QTest::keyClick(window, Qt::Key_Escape); break;
                case 3: window->close(); break;
                // The key goes to the line edit, not to the button, to show that Return in a field
                // reaches the default button.
                case 4: QTest::keyClick(real.W<QLineEdit>(IDC_EDIT), Qt::Key_Return); break;
                case 5: logic.EndDialog(42); break;
            }
        });
        QCOMPARE(logic.DoModal(), result);
        QVERIFY(busy);
        QVERIFY(modal);
        // The gate must be released again when the modal loop ends, whichever way it was closed.
        QVERIFY(!IsBusy());
        QCOMPARE(logic.added, 1);  // the command posted in OnInitDialog came through the loop
        QVERIFY(!logic.HostHandle());
    }

    void logicCanRefuseToClose() {
        // A dialog whose OnCancel does nothing stays open on Esc and the close box.
        struct Stubborn : CAllControlsDialog {
            int refusals = 0;
            void OnCancel() override { ++refusals; }
        } logic;
        WhenShown(logic, [&](QWidget* window) {
            QTest::keyClick(window, Qt::Key_Escape);
            window->close();
            // The check waits for the next turn of the event loop, so a close that was merely
            // queued would have taken effect by then. Ending with 7 or -7 carries the answer out
            // through the result of DoModal.
            QTimer::singleShot(0, window, [&logic, window] {
                const bool stillShown = window->isVisible();
                logic.EndDialog(stillShown ? 7 : -7);
            });
        });
        QCOMPARE(logic.DoModal(), 7);
        // One refusal for Esc and one for the close box: each must reach OnCancel exactly once.
        QCOMPARE(logic.refusals, 2);
    }

    void focusFollowsBothWays() {
        CAllControlsDialog logic;
        QVERIFY(logic.Create());
        auto* window = static_cast<QWidget*>(logic.HostHandle());
        window->activateWindow();
        // Qt reports a focus widget only while one of its windows is active, so the comparisons
        // below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(window));
        const RealDialog real{window};
        logic.GotoDlgCtrl(IDC_MEMO);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(real.W<QPlainTextEdit>(IDC_MEMO)));
        QCOMPARE(logic.GetFocusId(), int(IDC_MEMO));
        // The other direction: the widget takes the focus by itself, and the logic must learn of
        // it without any call on the dialog.
        real.W<QListWidget>(IDC_EXTENDED)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(logic.GetFocusId(), int(IDC_EXTENDED));
        logic.DestroyWindow();
    }

    void timersComeThroughTheEventLoop() {
        CAllControlsDialog logic;
        QVERIFY(logic.Create());
        logic.SetTimer(7, 15);
        QTRY_COMPARE(logic.timerTicks, std::vector<int>{7});
        // A slower timer goes off after 7 would have gone off thrice more: OnTimer killed it.
        logic.SetTimer(8, 60);
        // Compares the whole list, so a second tick of timer 7 in between, as in {7, 7, 8}, can
        // never match and the wait runs out.
        QTRY_COMPARE(logic.timerTicks, (std::vector<int>{7, 8}));
        logic.DestroyWindow();
    }

    void listDrawsGreyRowsAndTabColumns() {
        CAllControlsDialog logic;
        QVERIFY(logic.Create());
        auto* window = static_cast<QWidget*>(logic.HostHandle());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The grey row is added by the posted command; before that row 3 does not exist and the
        // picture would lack it.
        QTRY_COMPARE(logic.added, 1);
        auto* list = RealDialog{window}.W<QListWidget>(IDC_CHANNELS);
        const QImage image = list->viewport()->grab().toImage();

        // Columns of a row that hold ink, and the row's darkest grey level.
        auto ink = [&](int row, std::vector<int>* columns) {
            const QRect r = list->visualItemRect(list->item(row)) & image.rect();
            int darkest = 255;
            for (int x = r.left(); x <= r.right(); ++x) {
                int column = 255;
                for (int y = r.top(); y <= r.bottom(); ++y) column = std::min(column, qGray(image.pixel(x, y)));
                if (column < 160 && columns) columns->push_back(x);
                darkest = std::min(darkest, column);
            }
            return darkest;
        };
        // The second column starts at the first gap wider than a few pixels.
        auto secondColumn = [](const std::vector<int>& xs) {
            for (std::size_t i = 1; i < xs.size(); ++i)
                if (xs[i] - xs[i - 1] > 6) return std::pair{xs.front(), xs[i]};
            return std::pair{-1, -1};
        };
        std::vector<int> alpha, beta;
        const int normal = ink(0, &alpha);
        ink(1, &beta);
        const int grey = ink(3, nullptr);
        // Grey text must be clearly lighter than normal text: a darkest level of 0 against 128
        // passes, 0 against 40 does not.
        QVERIFY2(grey - normal > 40, qPrintable(QStringLiteral("normal %1, grey %2").arg(normal).arg(grey)));

        // Four horizontal dialog units make one base unit, and the + 2 rounds to the nearest
        // pixel. With a base unit of 7 pixels, 40 units give 282 / 4 = 70.
        const int stop = (40 * QtUi().DialogBaseUnitX() + 2) / 4;
        const auto [alphaStart, alphaSecond] = secondColumn(alpha);
        const auto [betaStart, betaSecond] = secondColumn(beta);
        QVERIFY(alphaStart >= 0 && betaStart >= 0);
        // Ink does not start exactly where a glyph's cell does, and the margin differs from letter
        // to letter, so a few pixels are allowed.
        QVERIFY2(std::abs(alphaSecond - alphaStart - stop) <= 3,
                 qPrintable(QStringLiteral("column at %1, stop %2").arg(alphaSecond - alphaStart).arg(stop)));
        // "alpha" and "beta" differ in width, yet their second columns must line up. That shows a
        // real tab stop and not a fixed gap after the text.
        QVERIFY(std::abs(betaSecond - alphaSecond) <= 2);
        logic.DestroyWindow();
    }

    void horizontalScrollFollowsExtentOrWidestRow() {
        CAllControlsDialog logic;
        QVERIFY(logic.Create());
        auto* window = static_cast<QWidget*>(logic.HostHandle());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const RealDialog real{window};
        auto* list = real.W<QListWidget>(IDC_CHANNELS);
        QScrollBar* bar = list->horizontalScrollBar();
        // A maximum of 0 means that there is nothing to scroll: the starting rows fit the list.
        QTRY_COMPARE(bar->maximum(), 0);

        logic.LbSetHorizontalExtent(IDC_CHANNELS, 2000);
        // The range is roughly the extent less the width in view, so the limit of 1000 leaves
        // ample room for the list's own width.
        QTRY_VERIFY(bar->maximum() > 1000);
        // An extent of 0 hands the range back to the widest row. The rows are still short here, so
        // the bar returns to 0 until the long row is added.
        logic.LbSetHorizontalExtent(IDC_CHANNELS, 0);
        QTRY_COMPARE(bar->maximum(), 0);
        logic.LbAddString(IDC_CHANNELS, std::string(300, 'W'));
        QTRY_VERIFY(bar->maximum() > 0);

        // A list without the scroll style never shows one.
        auto* extended = real.W<QListWidget>(IDC_EXTENDED);
        logic.LbAddString(IDC_EXTENDED, std::string(300, 'W'));
        QCoreApplication::processEvents();
        QVERIFY(!extended->horizontalScrollBar()->isVisible());
        logic.DestroyWindow();
    }

    void progressWindowPaintsWithoutTheEventLoop() {
        struct PaintCounter : QObject {
            int paints = 0;
            // Returns false so that the event still reaches the bar; the filter counts paints
            // without stopping them.
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint) ++paints;
                return false;
            }
        } counter;
        CProgressDialog progress;
        auto* window = static_cast<QWidget*>(progress.HostHandle());
        QVERIFY(window && window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Puts the default interval back when the test leaves by any path, including the early
        // return of a failed check. The setting is static and would otherwise carry over into
        // later tests.
        struct DefaultInterval {
            ~DefaultInterval() { shell::DialogBinding::SetRepaintIntervalForTests(-1); }
        } restore;
        auto* bar = RealDialog{window}.W<QProgressBar>(CProgressDialog::IDC_PROGRESS);
        auto* status = RealDialog{window}.W<QLabel>(CProgressDialog::IDC_STATUS);
        // Installed only after the window is exposed, so that its first paint is not counted as
        // one of the repaints under test.
        bar->installEventFilter(&counter);
        shell::DialogBinding::SetRepaintIntervalForTests(0);

        // A long load on the one thread: no return to the event loop between the calls.
        progress.SetRange(100);
        progress.SetPos(40);
        QCOMPARE(bar->value(), 40);
        // No events were processed since the filter went in, so any paint counted here was made
        // directly inside the calls on the dialog.
        QVERIFY(counter.paints > 0);
        progress.SetStatusText("Page 2");
        QCOMPARE(status->text(), QStringLiteral("Page 2"));
        progress.SetTitle("Loading a.cfg");
        QCOMPARE(window->windowTitle(), QStringLiteral("Loading a.cfg"));

        // DestroyWindow hides the window at once but leaves the deletion to the event loop. The
        // window can therefore still be asked for its visibility just below, and the QPointer
        // shows when it is really gone.
        QPointer<QWidget> gone = window;
        progress.DestroyWindow();
        QVERIFY(!window->isVisible());
        QVERIFY(!progress.HostHandle());
        QTRY_VERIFY(gone.isNull());
    }

    void missingTemplateFileFails() {
        qputenv("KELM_RES_DIR", QByteArrayLiteral("/nonexistent/kelm-res"));
        // Must come before the call that warns. It also demands the warning: the test fails if no
        // message with the class name appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("CAllControlsDialog")));
        CAllControlsDialog logic;
        const int result = logic.DoModal();
        // Unset before the first check, because a failing QCOMPARE returns at once and would leave
        // later dialogs without their templates.
        qunsetenv("KELM_RES_DIR");
        QCOMPARE(result, -1);
        // A dialog that never opened must not leave the busy gate held.
        QVERIFY(!IsBusy());
    }
};

// The test class is declared in this source, so its generated meta-object code has to be included
// below; without it the program would not link.
QTEST_MAIN(TestDialogBinder)
#include "tst_dialogbinder.moc"
