/*
 * Ties a CDialog's logic to a Qt window loaded from a template. User actions become User... calls
 * on the logic, and Resync then writes the logic's state back, so a widget shows what the logic
 * made of the action. The logic's own changes arrive through ControlChanged and its neighbours and
 * go to the Apply... methods, which block widget signals so that a write does not return as user
 * input. Create makes window and binding, Start fills the widgets, and Detach or the destructor
 * lets go; a null dlg_ marks a binding that has let go.
 */
#include "shell/DialogBinding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QUiLoader>
#include <QVBoxLayout>

#include <algorithm>

#include "shell/QtDialogHost.h"
#include "shell/ShellSupport.h"

namespace shell {

namespace {

// Set on list rows by MakeRow and ApplyRowChanged, and read when ListRowDelegate paints.
constexpr int kGreyRole = Qt::UserRole + 1;
// Carries the logic's handle on a tree item, so that HandleOf can go from widget to logic.
constexpr int kHandleRole = Qt::UserRole + 2;
// A window pumped during a long load repaints at most this often.
constexpr qint64 kPumpIntervalMs = 15;
// A variable rather than the constant itself, so that SetRepaintIntervalForTests can change what
// Pump compares with.
qint64 g_pumpIntervalMs = kPumpIntervalMs;

// The top widget of a template becomes our dialog class, so Esc and the close box reach the logic.
class BoundLoader : public QUiLoader {
public:
    // Only the first widget asked for can become the BoundDialog. The flag is set for a top widget
    // of another class too, so a QDialog nested in such a template stays an ordinary one.
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (!topMade_ && className == QLatin1String("QDialog")) {
            topMade_ = true;
            auto* dialog = new BoundDialog(parent);
            dialog->setObjectName(name);
            return dialog;
        }
        topMade_ = true;
        return QUiLoader::createWidget(className, parent, name);
    }

private:
    // Not reset after a load, so each template needs a loader of its own, as Create makes.
    bool topMade_ = false;
};

// Win32 draws "&x" in a static as an underlined x and "&&" as "&". A QLabel does so only with a
// buddy; without one the marks are taken out.
QString StaticText(const QString& text, bool hasBuddy) {
    if (hasBuddy) return text;
    QString out;
    out.reserve(text.size());
    // A doubled mark gives one and skips its partner, a single one is dropped: "A && &B" becomes
    // "A & B".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            out += QLatin1Char('&');
            ++i;
        }
    }
    return out;
}

// Multiline edits keep Windows line breaks in the logic.
QString EditToQt(const std::string& text) {
    QString q = ToQString(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

// The reverse of EditToQt for text from a QPlainTextEdit, whose lines end in a bare "\n": "a\nb"
// becomes "a\r\nb".
std::string EditFromQt(QString text) {
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToStdString(text);
}

// Shift wins when both keys are held.
ClickModifier ModifierOf(Qt::KeyboardModifiers mods) {
    if (mods & Qt::ShiftModifier) return ClickModifier::Shift;
    if (mods & Qt::ControlModifier) return ClickModifier::Control;
    return ClickModifier::None;
}

// List rows: grey rows drawn greyed, tab-separated columns at the list's tab stops, and a width
// that makes the horizontal scroll bar follow the set extent or else the widest row.
class ListRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Measured from the left edge of the row's text. ApplyListLayout fills this and the two fields
    // below.
    std::vector<int> stops;  // pixels
    int defaultStep = 32;
    // The row width set by the logic in pixels; 0 lets each row be as wide as its text.
    int extent = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With its text emptied, the style draws the background, selection and focus frame, and
        // the columns are drawn over them below.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        QPalette::ColorGroup group = QPalette::Normal;
        if (!(opt.state & QStyle::State_Enabled)) group = QPalette::Disabled;
        else if (!(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
        const bool selected = opt.state & QStyle::State_Selected;
        QColor colour = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        if (index.data(kGreyRole).toBool()) {
            if (selected) {
                const QColor back = opt.palette.color(group, QPalette::Highlight);
                // Halfway between the highlighted text and the highlight: channels of 255 and 55
                // give 155, so a grey row still looks grey when selected.
                colour = QColor((colour.red() + back.red()) / 2, (colour.green() + back.green()) / 2,
                                (colour.blue() + back.blue()) / 2);
            } else {
                colour = opt.palette.color(QPalette::Disabled, QPalette::Text);
            }
        }
        // sizeHint adds the same margin on both sides, so the two must change together or the end
        // of the widest row is cut off.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
        const QFontMetrics metrics(opt.font);
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        painter->setPen(colour);
        int x = 0;
        qsizetype start = 0;
        for (;;) {
            const qsizetype tab = text.indexOf(QLatin1Char('\t'), start);
            // The last column has no tab after it, and a length of -1 takes the rest of the
            // string.
            const QString part = text.mid(start, tab < 0 ? -1 : tab - start);
            const int width = metrics.horizontalAdvance(part);
            painter->drawText(QRect(area.left() + x, area.top(), width + 1, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part);
            if (tab < 0) break;
            // The next column starts at a stop found from the end of this one, so a text that runs
            // past a stop pushes the following column on instead of being drawn over.
            x = NextTabStop(x + width, stops, defaultStep);
            start = tab + 1;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A set extent replaces the measured width even where the text is wider.
        if (extent > 0) {
            size.setWidth(extent);
        } else {
            const QWidget* widget = option.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            size.setWidth(2 * margin + TabbedTextWidth(QFontMetrics(option.font), index.data().toString(), stops, defaultStep));
        }
        return size;
    }
};

// Tells where an item's check box is drawn, so a click on it can go to the logic.
class TreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Rebuilds the style option for the item's row and asks the style where it puts the box. An
    // item without a box gives an empty rectangle, which contains no point, so the caller needs no
    // separate test.
    QRect CheckRect(const QTreeWidget* tree, const QModelIndex& index) const {
        QStyleOptionViewItem opt;
        opt.initFrom(tree);
        opt.widget = tree;
        opt.rect = tree->visualRect(index);
        opt.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : opt.decorationSize;
        initStyleOption(&opt, index);
        if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) return {};
        return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, tree);
    }
};

Qt::CheckState QtCheck(int check) {
    return check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Prefers the logical parent's window, then the modal window on top, then the active one. The
// result may be null, which gives a window without an owner.
QWidget* OwnerOf(CDialog& dialog) {
    if (dialog.Parent() && dialog.Parent()->HostHandle()) return static_cast<QWidget*>(dialog.Parent()->HostHandle());
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

// ---- the window

void BoundDialog::done(int result) {
    // QDialog's accept and reject both end here. Unless Ended has set the flag, the window stays
    // open and the logic is only asked, so it can refuse to close.
    if (ending) {
        QDialog::done(result);
        return;
    }
    if (finishRequested) finishRequested(result == QDialog::Accepted);
}

void BoundDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (helpRequested) helpRequested();
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is masked out so that the numeric pad's Enter counts as a plain one.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A default button that is hidden does not count, so Enter then reaches the logic as IDOK.
        const auto buttons = findChildren<QPushButton*>();
        const bool taken = std::any_of(buttons.begin(), buttons.end(), [](QPushButton* b) {
            return b->isDefault() && b->isVisible();
        });
        // Windows sends IDOK when no button is the default.
        if (!taken) {
            if (enterWithoutDefault) enterWithoutDefault();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// ---- making and letting go

DialogBinding* DialogBinding::Create(CDialog& dialog, bool modal, QString* error) {
    // Returns null and fills error when the template cannot be read or built. On success the
    // binding is a child of its window and is deleted with it.
    const QString path = QtDialogHost::TemplatePath(dialog.ClassName());
    QFile file(path);
    if (!dialog.Template() || !file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read the dialog template ") + path;
        return nullptr;
    }
    BoundLoader loader;
    QWidget* top = loader.load(&file, OwnerOf(dialog));
    if (!top) {
        if (error) *error = loader.errorString();
        return nullptr;
    }
    auto* window = dynamic_cast<BoundDialog*>(top);
    if (!window) {
        // A template whose top widget is not a dialog: put it in one.
        window = new BoundDialog(OwnerOf(dialog));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        top->setParent(window);
        layout->addWidget(top);
        window->setWindowTitle(top->windowTitle());
    }
    return new DialogBinding(dialog, modal, window);
}

// Wires the window's three callbacks, maps control numbers to widgets, binds the controls the
// logic knows and follows the focus. The widgets do not hold the logic's state yet; Start writes
// that.
DialogBinding::DialogBinding(CDialog& dialog, bool modal, BoundDialog* window)
    : QObject(window), dlg_(&dialog), modal_(modal), window_(window) {
    window_->finishRequested = [this](bool accepted) {
        if (!dlg_) return;
        if (accepted) dlg_->UserClick(IDOK);
        else dlg_->UserClose();
    };
    window_->enterWithoutDefault = [this] {
        if (dlg_) dlg_->UserClick(IDOK);
    };
    window_->helpRequested = [this] {
        if (dlg_) dlg_->OnHelp();
    };

    const auto children = window_->findChildren<QWidget*>();
    for (QWidget* w : children) {
        // A picture of res/ named by the template, drawn at the label's size.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->property("picture").isValid()) {
            const QIcon picture(QDir(ResourceDir()).filePath(label->property("picture").toString()));
            const QSize size = label->minimumSize().isEmpty() ? QSize(48, 48) : label->minimumSize();
            label->setPixmap(picture.pixmap(size, label->devicePixelRatioF()));
        }
        bool ok = false;
        const int id = w->property("controlId").toInt(&ok);
        // A widget without a number, or with -1 or 0xFFFF, stays unbound. When a number occurs
        // twice the first widget found keeps it, so widgets_ and ids_ remain exact inverses.
        if (!ok || id == -1 || id == 0xFFFF || widgets_.count(id)) continue;
        widgets_.emplace(id, w);
        ids_.emplace(w, id);
    }
    // The logic's list decides what is bound. A control without a widget is reported and skipped,
    // and ApplyAll and Apply later pass over it for the same reason.
    for (int id : dlg_->ControlOrder()) {
        const ControlState* c = dlg_->FindControl(id);
        QWidget* w = WidgetOf(id);
        if (!c) continue;
        if (!w) {
            qWarning("KELM: dialog %s has no widget for control %d", dlg_->ClassName().c_str(), id);
            continue;
        }
        Bind(*c, w);
    }
    // Passes on focus moves made by the user. Moves made by ApplyFocus, moves into other windows
    // and moves inside the control that already has the focus are left out.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!dlg_ || applyingFocus_ || !now || now->window() != window_) return;
        const int id = IdOf(now);
        if (id != 0 && id != dlg_->GetFocusId()) dlg_->UserFocus(id);
    });
    // OwnerOf reads this handle, so dialogs opened by this one get this window as their owner.
    dlg_->SetHostHandle(static_cast<QWidget*>(window_));
    CaptionChanged();
}

DialogBinding::~DialogBinding() {
    // The window is going (its widgets may be gone already): only let go of the logic.
    if (!dlg_) return;
    if (dlg_->HostHandle() == static_cast<QWidget*>(window_)) dlg_->SetHostHandle(nullptr);
    CDialog* dialog = dlg_;
    // Cleared before EndShow, so that whatever EndShow sets off finds the binding already
    // released.
    dlg_ = nullptr;
    // Only a dialog that still reports to this binding is told that its showing has ended.
    if (dialog->Observer() == this) dialog->EndShow();
}

// Lets go of the logic while the window may live on: timers, event filters, callbacks and
// connections are all cut, so a late event cannot reach the dialog. A second call does nothing.
void DialogBinding::Detach() {
    if (!dlg_) return;
    if (dlg_->HostHandle() == static_cast<QWidget*>(window_)) dlg_->SetHostHandle(nullptr);
    dlg_ = nullptr;
    for (auto& [id, timer] : timers_) timer->stop();
    for (auto& [object, filter] : filters_) object->removeEventFilter(this);
    filters_.clear();
    if (window_) {
        window_->finishRequested = nullptr;
        window_->enterWithoutDefault = nullptr;
        window_->helpRequested = nullptr;
    }
    // This connection hangs on the application, so the loop over the widgets below would not
    // remove it.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (auto& [id, w] : widgets_) {
        QObject::disconnect(w, nullptr, this, nullptr);
        // An editable combo's line edit is connected in Bind but has no entry of its own in
        // widgets_.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
            QObject::disconnect(combo->lineEdit(), nullptr, this, nullptr);
    }
}

QWidget* DialogBinding::WidgetOf(int id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

// Climbs from an inner widget to the control that holds it, such as from a combo's line edit to
// the combo. The window itself ends the climb with 0, for no control.
int DialogBinding::IdOf(QWidget* w) const {
    for (; w && w != window_; w = w->parentWidget()) {
        auto it = ids_.find(w);
        if (it != ids_.end()) return it->second;
    }
    return 0;
}

// ---- what each kind of control listens to

void DialogBinding::Bind(const ControlState& c, QWidget* w) {
    // The handlers capture the number, not the state c, and look the state up again when they run.
    const int id = c.id;
    switch (c.kind) {
        case ControlKind::Static:
            if (auto* label = qobject_cast<QLabel*>(w)) label->setTextFormat(Qt::PlainText);
            break;
        case ControlKind::GroupBox:
        case ControlKind::Progress:
            break;
        case ControlKind::Edit:
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                edit->setReadOnly(c.Has(res::StyleReadOnly));
                if (c.Has(res::StylePassword)) edit->setEchoMode(QLineEdit::Password);
                // The pattern also accepts an empty field, so the user can delete every digit.
                if (c.Has(res::StyleNumber))
                    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
                // textEdited is sent for typing but not for setText, so ApplyText does not come
                // back through here.
                connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                    if (!dlg_) return;
                    dlg_->UserSetText(id, ToStdString(text));
                    Resync(id, ControlChange::Text);
                });
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
                memo->setReadOnly(c.Has(res::StyleReadOnly));
                // textChanged is sent for setPlainText too, so here it is the blocker in ApplyText
                // that keeps the logic's own writes from returning.
                connect(memo, &QPlainTextEdit::textChanged, this, [this, id, memo] {
                    if (!dlg_) return;
                    dlg_->UserSetText(id, EditFromQt(memo->toPlainText()));
                    Resync(id, ControlChange::Text);
                });
            }
            break;
        case ControlKind::PushButton:
            if (auto* push = qobject_cast<QPushButton*>(w)) {
                // A push button must not hold a pressed state; apart from that and the default
                // mark it shares the click wiring below.
                push->setCheckable(false);
                if (c.Has(res::StyleDefault)) push->setDefault(true);
            }
            [[fallthrough]];
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                // Check states, radio groups included, are the logic's; Qt's own grouping is off.
                button->setAutoExclusive(false);
                if (QButtonGroup* group = button->group()) group->setExclusive(false);
                connect(button, &QAbstractButton::clicked, this, [this, id] {
                    if (!dlg_) return;
                    dlg_->UserClick(id);
                    // Qt has already toggled the box when clicked arrives. This puts back the
                    // state the logic decided on, which may be a different one.
                    Resync(id, ControlChange::Check);
                });
                if (c.kind == ControlKind::RadioButton) {
                    button->installEventFilter(this);
                    filters_[button] = {id, Filter::Radio};
                }
            }
            break;
        case ControlKind::ListBox:
            if (auto* list = qobject_cast<QListWidget*>(w)) {
                // Drops rows that came with the template; Start fills in the logic's rows.
                list->clear();
                list->setSortingEnabled(false);  // the logic sorts
                list->setUniformItemSizes(false);
                list->setSelectionMode(c.Has(res::StyleExtended)   ? QAbstractItemView::ExtendedSelection
                                       : c.Has(res::StyleMultiple) ? QAbstractItemView::MultiSelection
                                                                   : QAbstractItemView::SingleSelection);
                list->setHorizontalScrollBarPolicy(c.Has(res::StyleHScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
                list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
                // setItemDelegate does not take ownership, so the list is made the delegate's
                // parent.
                list->setItemDelegate(new ListRowDelegate(list));
                list->viewport()->installEventFilter(this);
                filters_[list->viewport()] = {id, Filter::ListViewport};
                // Mouse clicks are taken in the event filter; this hears the keyboard's changes.
                connect(list, &QListWidget::itemSelectionChanged, this, [this, id, list] {
                    if (!dlg_) return;
                    std::vector<int> rows;
                    for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) rows.push_back(index.row());
                    // selectedIndexes comes in no promised order, and the binary search below
                    // needs a sorted list.
                    std::sort(rows.begin(), rows.end());
                    const int current = list->currentRow();
                    // The current row goes last: it is the one a single-selection list keeps.
                    if (current >= 0 && std::binary_search(rows.begin(), rows.end(), current)) {
                        // Rows 2, 5 and 7 with row 5 current are sent as 2, 7, 5.
                        rows.erase(std::find(rows.begin(), rows.end(), current));
                        rows.push_back(current);
                    }
                    dlg_->UserSetSelection(id, rows);
                    Resync(id, ControlChange::Selection);
                });
            }
            break;
        case ControlKind::ComboBox:
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                combo->clear();
                // This creates or removes the line edit, so it has to come before lineEdit() is
                // asked for below.
                combo->setEditable(c.Has(res::StyleDropDown));
                combo->setInsertPolicy(QComboBox::NoInsert);
                // activated is sent for a choice by the user, even of the row already shown, and
                // not when ApplySelection sets the index.
                connect(combo, &QComboBox::activated, this, [this, id](int row) {
                    if (!dlg_) return;
                    dlg_->UserClickRow(id, row);
                    Resync(id, ControlChange::Selection);
                });
                if (QLineEdit* edit = combo->lineEdit()) {
                    connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                        if (!dlg_) return;
                        dlg_->UserSetText(id, ToStdString(text));
                        Resync(id, ControlChange::Text);
                    });
                }
            }
            break;
        case ControlKind::Tree:
            if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
                tree->clear();
                tree->setSortingEnabled(false);
                tree->setSelectionMode(QAbstractItemView::SingleSelection);
                tree->setItemDelegate(new TreeDelegate(tree));
                tree->viewport()->installEventFilter(this);
                filters_[tree->viewport()] = {id, Filter::TreeViewport};
                // Keys go to the tree and mouse events to its viewport, so both are watched, each
                // with a role of its own.
                tree->installEventFilter(this);
                filters_[tree] = {id, Filter::Tree};
                connect(tree, &QTreeWidget::currentItemChanged, this, [this, id](QTreeWidgetItem* current) {
                    // There is no current item while a tree is empty, and that is not a choice by
                    // the user.
                    if (!dlg_ || !current) return;
                    dlg_->UserSelectTreeItem(id, HandleOf(current));
                    Resync(id, ControlChange::TreeSelection);
                });
            }
            break;
        case ControlKind::ColourSwatch:
            // Without this the Window colour set by ApplyColour would not be painted.
            w->setAutoFillBackground(true);
            w->installEventFilter(this);
            filters_[w] = {id, Filter::Swatch};
            break;
    }
}

// Brings the widgets up to the logic's present state. The control states go first, so that the
// focus is given to a widget already enabled and shown as it should be; queued work comes last and
// runs from the event loop.
void DialogBinding::Start() {
    if (!dlg_) return;
    for (int id : dlg_->ControlOrder())
        if (const ControlState* c = dlg_->FindControl(id)) ApplyAll(*c);
    CaptionChanged();
    for (const auto& [timerId, ms] : dlg_->Timers()) TimerChanged(timerId, ms);
    if (dlg_->GetFocusId()) ApplyFocus(dlg_->GetFocusId());
    WorkQueued();  // the work OnInitDialog posted
}

// ---- the logic's side

void DialogBinding::ControlChanged(int id, ControlChange change, int index) {
    if (!dlg_) return;
    const ControlState* c = dlg_->FindControl(id);
    if (!c) return;
    Apply(*c, change, index);
    // A modeless dialog is repainted after a change, so it shows progress while the caller is busy
    // and no event loop runs.
    if (!modal_) Pump(false);
}

void DialogBinding::CaptionChanged() {
    if (dlg_ && window_) window_->setWindowTitle(LiteralTitle(ToQString(dlg_->GetWindowText())));
}

void DialogBinding::Ended(int result) {
    if (!window_) return;
    // Lets this one call through BoundDialog::done, which would otherwise hand it back to the
    // logic as a request to close.
    window_->ending = true;
    window_->done(result);
    window_->ending = false;
}

// Several posts before the event loop runs share one queued call. With this as the context, Qt
// drops the call if the binding is deleted first.
void DialogBinding::WorkQueued() {
    if (workPending_) return;
    workPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work runs, so work posted from inside it queues another call.
            workPending_ = false;
            if (dlg_ && !dlg_->IsEnded()) dlg_->RunPostedWork();
        },
        Qt::QueuedConnection);
}

void DialogBinding::TimerChanged(int timerId, unsigned ms) {
    if (!dlg_) return;
    // The reference makes a null entry on first use. A stopped timer stays in the map and is
    // started again when its number comes back.
    QTimer*& timer = timers_[timerId];
    if (!dlg_->HasTimer(timerId)) {
        if (timer) timer->stop();
        return;
    }
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timerId] {
            if (dlg_) dlg_->UserTimer(timerId);
        });
    }
    timer->start(int(std::max(ms, 10u)));  // Windows' shortest timer
}

// Does nothing for a hidden window or while another pump of this window is running. With the 15 ms
// interval, changes 5 ms apart repaint at about every third one; force skips that test but not the
// others.
void DialogBinding::Pump(bool force) {
    if (!window_ || !window_->isVisible() || pumpDepth_ > 0) return;
    if (!force && lastPump_.isValid() && lastPump_.elapsed() < g_pumpIntervalMs) return;
    // Handling events may delete this binding, and then the depth counter must not be touched any
    // more.
    QPointer<DialogBinding> alive(this);
    ++pumpDepth_;
    window_->repaint();
    // Clicks and keys are held back, so the user cannot start a second action in the middle of the
    // one being carried out.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!alive) return;
    --pumpDepth_;
    lastPump_.start();
}

// A negative value brings back the normal interval; 0 lets each call repaint.
void DialogBinding::SetRepaintIntervalForTests(qint64 ms) { g_pumpIntervalMs = ms < 0 ? kPumpIntervalMs : ms; }

// Called after an action has been passed to the logic. That call may have ended or released the
// dialog, so dlg_ and the control are looked up afresh. The index of -1 is unused by the kinds of
// change passed here.
void DialogBinding::Resync(int id, ControlChange change) {
    if (!dlg_) return;
    if (const ControlState* c = dlg_->FindControl(id)) Apply(*c, change, -1);
}

// ---- logic state into widgets

void DialogBinding::ApplyAll(const ControlState& c) {
    // Writes the whole state of one control. The order inside a case matters, because some of Qt's
    // setters change what an earlier one wrote.
    QWidget* w = WidgetOf(c.id);
    if (!w) return;
    {
        QSignalBlocker block(w);
        w->setEnabled(c.enabled);
        w->setHidden(!c.visible);
    }
    switch (c.kind) {
        case ControlKind::Static:
        case ControlKind::GroupBox:
        case ControlKind::PushButton: ApplyText(c); break;
        case ControlKind::Edit:
            // The limit goes first: Qt cuts text to the current maximum, so a longer text set
            // under an old, smaller limit would lose its end.
            ApplyEditLimits(c);
            ApplyText(c);
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            ApplyText(c);
            ApplyCheck(c);
            break;
        case ControlKind::ListBox:
            // Tab stops and extent come before the rows, so the rows are measured with the right
            // values.
            ApplyListLayout(c);
            ApplyRows(c);
            break;
        case ControlKind::ComboBox:
            // Refilling a combo can change its edit text, so the text is written after the rows.
            ApplyRows(c);
            ApplyText(c);
            break;
        case ControlKind::Tree: ApplyTree(c); break;
        case ControlKind::Progress: ApplyProgress(c); break;
        case ControlKind::ColourSwatch: ApplyColour(c); break;
    }
}

// The index is a row for the row changes and an item's handle for TreeItem. Widgets are checked
// here, so most Apply... methods below rely on having one.
void DialogBinding::Apply(const ControlState& c, ControlChange change, int index) {
    QWidget* w = WidgetOf(c.id);
    if (!w) return;
    switch (change) {
        case ControlChange::Text: ApplyText(c); break;
        case ControlChange::Check: ApplyCheck(c); break;
        case ControlChange::Enabled: {
            QSignalBlocker block(w);
            w->setEnabled(c.enabled);
            break;
        }
        case ControlChange::Visible: {
            QSignalBlocker block(w);
            w->setHidden(!c.visible);
            break;
        }
        case ControlChange::RowInserted: ApplyRowInserted(c, index); break;
        case ControlChange::RowRemoved: ApplyRowRemoved(c, index); break;
        case ControlChange::RowsReset: ApplyRows(c); break;
        case ControlChange::RowChanged: ApplyRowChanged(c, index); break;
        case ControlChange::Selection:
            ApplySelection(c);
            // Choosing a row also changes the text in an editable combo, which must end up as the
            // logic has it.
            if (c.kind == ControlKind::ComboBox) ApplyText(c);
            break;
        case ControlChange::TabStops: ApplyListLayout(c); break;
        case ControlChange::Tree: ApplyTree(c); break;
        case ControlChange::TreeItem:
            // Handles start above 0; without one the change may concern any item, so the tree is
            // built again.
            if (index > 0) ApplyTreeItem(c, index);
            else ApplyTree(c);
            break;
        case ControlChange::TreeSelection: ApplyTreeSelection(c); break;
        case ControlChange::Progress: ApplyProgress(c); break;
        case ControlChange::Colour: ApplyColour(c); break;
        case ControlChange::Focus: ApplyFocus(c.id); break;
    }
}

void DialogBinding::ApplyText(const ControlState& c) {
    QWidget* w = WidgetOf(c.id);
    QSignalBlocker block(w);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(StaticText(ToQString(c.text), label->buddy() != nullptr));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(ToQString(c.text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const QString text = ToQString(c.text);
        if (edit->text() != text) edit->setText(text);  // unchanged text keeps the cursor where it is
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        const QString text = EditToQt(c.text);
        // Compared after the line breaks have been converted, since otherwise a text of several
        // lines would look changed each time and the cursor would jump to the end while the user
        // types.
        if (memo->toPlainText() != text) {
            memo->setPlainText(text);
            memo->moveCursor(QTextCursor::End);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(ToQString(c.text));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Only an editable combo has a text of its own; a plain one shows its current row.
        if (combo->isEditable() && combo->currentText() != ToQString(c.text)) combo->setEditText(ToQString(c.text));
    }
}

void DialogBinding::ApplyEditLimits(const ControlState& c) {
    // A limit of 0 or less means none was set, and the field then takes 32767 characters.
    if (auto* edit = qobject_cast<QLineEdit*>(WidgetOf(c.id))) edit->setMaxLength(c.limitText > 0 ? c.limitText : 32767);
}

void DialogBinding::ApplyCheck(const ControlState& c) {
    QWidget* w = WidgetOf(c.id);
    QSignalBlocker block(w);
    // A push button matches neither cast, so the Resync after its click changes nothing here.
    if (auto* check = qobject_cast<QCheckBox*>(w)) check->setCheckState(QtCheck(c.check));
    else if (auto* radio = qobject_cast<QRadioButton*>(w)) radio->setChecked(c.check == BST_CHECKED);
}

namespace {

QListWidgetItem* MakeRow(const ListRow& row) {
    auto* item = new QListWidgetItem(ToQString(row.text));
    item->setData(kGreyRole, row.grey);
    // Grey is only a look: the row can still be selected. Editing is left out, so text changes
    // come from the logic alone.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

// Builds the rows anew and then the selection, which clearing has lost. The methods for single
// rows fall back on this when widget and logic do not match.
void DialogBinding::ApplyRows(const ControlState& c) {
    QWidget* w = WidgetOf(c.id);
    QSignalBlocker block(w);
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        list->clear();
        for (const ListRow& row : c.rows) list->addItem(MakeRow(row));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->clear();
        for (const ListRow& row : c.rows) combo->addItem(ToQString(row.text));
    }
    ApplySelection(c);
}

void DialogBinding::ApplyRowInserted(const ControlState& c, int index) {
    QWidget* w = WidgetOf(c.id);
    const int rows = int(c.rows.size());
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // One insertion is enough only when the widget is exactly one row behind. If the logic has
        // 5 rows and the widget 3, a notice was missed or came late, and the rows are rebuilt.
        if (list->count() + 1 != rows || index < 0 || index >= rows) return ApplyRows(c);
        QSignalBlocker block(list);
        list->insertItem(index, MakeRow(c.rows[std::size_t(index)]));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() + 1 != rows || index < 0 || index >= rows) return ApplyRows(c);
        {
            QSignalBlocker block(combo);
            combo->insertItem(index, ToQString(c.rows[std::size_t(index)].text));
        }
        ApplySelection(c);  // a combo selects its first row by itself
        ApplyText(c);
    }
}

void DialogBinding::ApplyRowRemoved(const ControlState& c, int index) {
    QWidget* w = WidgetOf(c.id);
    const int rows = int(c.rows.size());
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // The index is the row's old place, so it may equal the new count: removing the last of 4
        // rows gives rows = 3 and index = 3.
        if (list->count() - 1 != rows || index < 0 || index > rows) return ApplyRows(c);
        QSignalBlocker block(list);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete list->takeItem(index);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() - 1 != rows || index < 0 || index > rows) return ApplyRows(c);
        {
            QSignalBlocker block(combo);
            combo->removeItem(index);
        }
        // Removing a row can make a combo pick another one by itself, so selection and text are
        // restored.
        ApplySelection(c);
        ApplyText(c);
    }
}

void DialogBinding::ApplyRowChanged(const ControlState& c, int index) {
    QWidget* w = WidgetOf(c.id);
    if (index < 0 || index >= int(c.rows.size())) return ApplyRows(c);
    const ListRow& row = c.rows[std::size_t(index)];
    QSignalBlocker block(w);
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // With different counts the index might mean another row in the widget.
        if (list->count() != int(c.rows.size())) return ApplyRows(c);
        QListWidgetItem* item = list->item(index);
        item->setText(ToQString(row.text));
        item->setData(kGreyRole, row.grey);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() != int(c.rows.size())) return ApplyRows(c);
        combo->setItemText(index, ToQString(row.text));
    }
}

void DialogBinding::ApplySelection(const ControlState& c) {
    QWidget* w = WidgetOf(c.id);
    QSignalBlocker block(w);
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        QItemSelectionModel* model = list->selectionModel();
        QItemSelection selection;
        const int n = int(c.rows.size());
        for (int i = 0; i < n && i < list->count();) {
            if (!c.rows[std::size_t(i)].selected) {
                ++i;
                continue;
            }
            // Neighbouring selected rows are joined into one range: rows 2, 3, 4 and 7 give 2-4
            // and 7-7, which keeps a large selection cheap.
            int j = i;
            while (j + 1 < n && c.rows[std::size_t(j + 1)].selected) ++j;
            // The end is held to the widget's last row in case the logic has more rows than it.
            selection.select(list->model()->index(i, 0), list->model()->index(std::min(j, list->count() - 1), 0));
            i = j + 1;
        }
        // Replaces the selection in one step. The blocker silences the list, not its selection
        // model, so the view still learns what to redraw while itemSelectionChanged stays quiet.
        model->select(selection, QItemSelectionModel::ClearAndSelect);
        if (c.curSel >= 0 && c.curSel < list->count()) {
            // NoUpdate moves the current row without touching the selection just set.
            model->setCurrentIndex(list->model()->index(c.curSel, 0), QItemSelectionModel::NoUpdate);
            // A list with multiple selection is not scrolled, so it stays where the user has it
            // while rows are being picked.
            if (!c.MultiSelect()) list->scrollToItem(list->item(c.curSel));
        } else {
            model->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(c.curSel >= 0 && c.curSel < combo->count() ? c.curSel : -1);
    }
}

void DialogBinding::ApplyListLayout(const ControlState& c) {
    auto* list = qobject_cast<QListWidget*>(WidgetOf(c.id));
    if (!list) return;
    auto* delegate = dynamic_cast<ListRowDelegate*>(list->itemDelegate());
    if (!delegate) return;
    // Stops come in dialog units; a list without stops of its own has one every 32.
    const int baseX = DialogBaseUnitX(QFontMetrics(list->font()));
    // Four horizontal dialog units make one base unit, and adding 2 rounds to the nearest pixel.
    // With a base of 7, a stop at 40 units lies at (280 + 2) / 4 = 70 pixels and the default step
    // of 32 is (224 + 2) / 4 = 56.
    delegate->stops.clear();
    if (c.Has(res::StyleTabStops))
        for (int du : c.tabStops) delegate->stops.push_back((du * baseX + 2) / 4);
    delegate->defaultStep = (32 * baseX + 2) / 4;
    delegate->extent = c.horizontalExtent;
    // Row widths depend on the stops and the extent, so the rows are measured again before the
    // repaint.
    list->doItemsLayout();
    list->viewport()->update();
}

HTREEITEM DialogBinding::HandleOf(const QTreeWidgetItem* item) const {
    // 0 stands for no item, and an item without a stored handle gives 0 as well.
    return item ? item->data(0, kHandleRole).toInt() : 0;
}

// The pointers belong to the tree widget. They hold until ApplyTree clears the tree, which empties
// this map along with it.
QTreeWidgetItem* DialogBinding::ItemOf(int id, HTREEITEM handle) const {
    auto tree = treeItems_.find(id);
    if (tree == treeItems_.end()) return nullptr;
    auto it = tree->second.find(handle);
    return it == tree->second.end() ? nullptr : it->second;
}

void DialogBinding::ApplyTree(const ControlState& c) {
    auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(c.id));
    if (!tree) return;
    QSignalBlocker block(tree);
    // Clearing deletes the items, so the control's handle map has to be emptied with it before new
    // ones are entered.
    tree->clear();
    auto& items = treeItems_[c.id];
    items.clear();
    const bool checks = c.Has(res::StyleCheckBoxes);
    std::vector<std::pair<QTreeWidgetItem*, HTREEITEM>> expand;
    // A std::function, because the lambda calls itself by this name for an item's children.
    std::function<void(QTreeWidgetItem*, const std::vector<HTREEITEM>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<HTREEITEM>& handles) {
            for (HTREEITEM h : handles) {
                // A handle without a record is skipped together with everything below it.
                auto it = c.items.find(h);
                if (it == c.items.end()) continue;
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
                item->setText(0, ToQString(it->second.text));
                item->setData(0, kHandleRole, h);
                // Not user-checkable: a click on the box goes to the logic, which sets the check.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                if (checks) item->setData(0, Qt::CheckStateRole, it->second.checked ? Qt::Checked : Qt::Unchecked);
                items[h] = item;
                add(item, it->second.children);
                if (it->second.expanded) expand.emplace_back(item, h);
            }
        };
    add(nullptr, c.roots);
    // Expanded only now, when the whole tree has been built.
    for (auto& [item, h] : expand) item->setExpanded(true);
    if (QTreeWidgetItem* selected = ItemOf(c.id, c.selectedItem)) tree->setCurrentItem(selected);
}

void DialogBinding::ApplyTreeItem(const ControlState& c, HTREEITEM handle) {
    QTreeWidgetItem* item = ItemOf(c.id, handle);
    auto it = c.items.find(handle);
    // A handle unknown to either side means the two have drifted apart, so the tree is rebuilt.
    // The normal path updates this item alone and leaves its children untouched.
    if (!item || it == c.items.end()) return ApplyTree(c);
    QSignalBlocker block(WidgetOf(c.id));
    item->setText(0, ToQString(it->second.text));
    if (c.Has(res::StyleCheckBoxes)) item->setData(0, Qt::CheckStateRole, it->second.checked ? Qt::Checked : Qt::Unchecked);
    item->setExpanded(it->second.expanded);
}

void DialogBinding::ApplyTreeSelection(const ControlState& c) {
    auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(c.id));
    if (!tree) return;
    QSignalBlocker block(tree);
    QTreeWidgetItem* item = ItemOf(c.id, c.selectedItem);
    if (item) {
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
    } else {
        // Qt keeps the current item and the selection apart, so both are cleared.
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
    }
}

void DialogBinding::ApplyProgress(const ControlState& c) {
    auto* bar = qobject_cast<QProgressBar*>(WidgetOf(c.id));
    if (!bar) return;
    QSignalBlocker block(bar);
    // The logic may give the limits in either order. A range of 0 to 0 is shown as 0 to 1.
    const int low = std::min(c.rangeLow, c.rangeHigh), high = std::max(c.rangeLow, c.rangeHigh);
    // An empty range would make Qt's bar a busy indicator; Windows shows an empty bar.
    bar->setRange(low, high > low ? high : low + 1);
    bar->setValue(c.pos);
}

void DialogBinding::ApplyColour(const ControlState& c) {
    QWidget* w = WidgetOf(c.id);
    QPalette palette = w->palette();
    // The Window role is what the automatic background fill set in Bind paints with.
    palette.setColor(QPalette::Window, QColor(GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour)));
    w->setPalette(palette);
    w->update();
}

void DialogBinding::ApplyFocus(int id) {
    QWidget* w = WidgetOf(id);
    if (!w) return;
    // Makes the focusChanged handler ignore this move, so the logic is not told of a focus it has
    // just set.
    applyingFocus_ = true;
    w->setFocus(Qt::OtherFocusReason);
    applyingFocus_ = false;
}

// ---- user clicks the widgets would otherwise handle themselves

bool DialogBinding::eventFilter(QObject* watched, QEvent* event) {
    auto it = filters_.find(watched);
    // After Detach events go their normal way, since there is no logic left to take them.
    if (!dlg_ || it == filters_.end()) return QObject::eventFilter(watched, event);
    // Copied out of the map, because a call into the logic may lead to Detach, which clears
    // filters_, and the number is used again afterwards.
    const auto [id, role] = it->second;
    switch (role) {
        case Filter::ListViewport:
            if (auto* list = qobject_cast<QListWidget*>(WidgetOf(id))) return ListEvent(id, list, event);
            break;
        case Filter::TreeViewport:
            if (auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(id))) return TreeViewportEvent(id, tree, event);
            break;
        case Filter::Tree:
            // The space bar stands for a click on the current item's box. In a tree without boxes
            // the key is left to Qt.
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
                auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(id));
                const ControlState* c = dlg_->FindControl(id);
                if (tree && c && c->Has(res::StyleCheckBoxes) && tree->currentItem()) {
                    dlg_->UserClickTreeItem(id, HandleOf(tree->currentItem()), true);
                    return true;
                }
            }
            break;
        case Filter::Swatch:
            // The press is only swallowed; the click counts on release, and only inside the
            // swatch, so the user can drag off it to cancel.
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) return true;
            if (event->type() == QEvent::MouseButtonRelease) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                auto* w = static_cast<QWidget*>(watched);
                if (mouse->button() == Qt::LeftButton && w->rect().contains(mouse->position().toPoint())) dlg_->UserClick(id);
                return true;
            }
            break;
        case Filter::Radio:
            // Windows reports a radio button's second click as a double click.
            if (event->type() == QEvent::MouseButtonDblClick &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                dlg_->UserDoubleClick(id);
                // The event is kept from the button, so its check mark is brought up to date here.
                Resync(id, ControlChange::Check);
                return true;
            }
            break;
    }
    return QObject::eventFilter(watched, event);
}

// The logic applies the list's selection mode: a click goes to it and the list shows the result.
bool DialogBinding::ListEvent(int id, QListWidget* list, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons and clicks below the last row are swallowed, so Qt does not change the
            // selection on its own.
            if (mouse->button() != Qt::LeftButton) return true;
            const int row = list->indexAt(mouse->position().toPoint()).row();
            if (row < 0) return true;
            // The logic acts on the press, not the release, and gets the modifier to apply the
            // list's selection mode.
            if (event->type() == QEvent::MouseButtonPress) dlg_->UserClickRow(id, row, ModifierOf(mouse->modifiers()));
            else dlg_->UserDoubleClickRow(id, row);
            Resync(id, ControlChange::Selection);
            return true;
        }
        case QEvent::MouseButtonRelease: return true;
        // Moves with a button held are swallowed so that Qt does not select rows by dragging;
        // plain hovering goes through.
        case QEvent::MouseMove: return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        default: return false;
    }
}

// A click counts when press and release fall on the same part of the same item. The press is
// remembered by handle, not by pointer, because the logic may rebuild the tree in between.
bool DialogBinding::TreeViewportEvent(int id, QTreeWidget* tree, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint pos = mouse->position().toPoint();
    const QModelIndex index = tree->indexAt(pos);
    QTreeWidgetItem* item = tree->itemFromIndex(index);
    auto* delegate = dynamic_cast<TreeDelegate*>(tree->itemDelegate());
    const bool onCheck = item && delegate && delegate->CheckRect(tree, index).contains(pos);
    // The visual rectangle covers the box too, so the box is ruled out first and a point is never
    // both.
    const bool onLabel = item && !onCheck && tree->visualRect(index).contains(pos);
    const HTREEITEM handle = HandleOf(item);
    if (type != QEvent::MouseButtonRelease) {
        pressedCheck_ = onCheck ? handle : 0;
        pressedLabel_ = onLabel ? handle : 0;
        return onCheck;  // a press on the box neither selects nor expands
    }
    // Taken over and cleared before the logic is called, so a call that opens another window
    // leaves no half-finished click behind.
    const HTREEITEM check = pressedCheck_, label = pressedLabel_;
    pressedCheck_ = pressedLabel_ = 0;
    if (onCheck && check == handle) {
        dlg_->UserClickTreeItem(id, handle, true);
        return true;
    }
    if (check) return true;  // pressed on a box, let go elsewhere
    // The last argument tells a click on the label from one on the box. Returning false afterwards
    // lets Qt finish its own handling of the release.
    if (onLabel && label == handle) dlg_->UserClickTreeItem(id, handle, false);
    return false;
}

}  // namespace shell
