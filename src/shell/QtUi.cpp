/*
 * Turns the program's requests for message boxes, file and colour pickers, clipboard, help and
 * text measuring into Qt calls. The modal ones take a BusyScope, find a parent through
 * OwnerWidget, run the dialog and translate the answer back into a Win32 result, paths or a
 * colour. Texts pass through ToQString, while file paths use QFile's name encoding in both
 * directions. Between calls the object keeps only the depth of the wait cursor, so begin and end
 * calls must come in pairs.
 */
#include "shell/QtUi.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include "platform/BusyGate.h"
#include "platform/Wnd.h"
#include "shell/ShellSupport.h"

using shell::ToQString;
using shell::ToStdString;

namespace {

// Boxes without a Cancel button cannot be closed by Esc or the close box, as on Windows.
class NoEscape : public QObject {
protected:
    // Returning true keeps the event from the box. A close event starts out accepted, so it must
    // also be ignored, or Qt would go on and hide the box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        // A key the focused button leaves unused passes on to the box, so filtering the box alone
        // catches Esc. Other keys go through, and the buttons stay usable from the keyboard.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// One button with the Win32 result it stands for.
struct BoxButton {
    QMessageBox::StandardButton button;
    int result;
};

// The order counts: MessageBox finds the default button by its index here and takes the last entry
// as Cancel in the types that have one. Where the buttons appear on screen is still Qt's choice.
std::vector<BoxButton> ButtonsOf(unsigned style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        // MB_OK and unlisted types end here, so the list is never empty and MessageBox may use its
        // first entry unchecked.
        default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// "*.*" means every file on Windows; on Linux a name need not have a dot. Patterns in one case
// also match the other, as names from Windows recorders come in either.
QStringList QtPatterns(const QString& win32) {
    QStringList out;
    for (QString p : win32.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        if (p.isEmpty()) continue;
        if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        // "*.Txt" gives *.Txt, *.txt and *.TXT; "*.txt" gives only two, as its lower-case form is
        // already in the list.
        for (const QString& v : {p, p.toLower(), p.toUpper()})
            if (!out.contains(v)) out.append(v);
    }
    // A list with no usable pattern, such as ";", matches every file rather than leaving empty
    // parentheses in the filter.
    if (out.isEmpty()) out.append(QStringLiteral("*"));
    return out;
}

}  // namespace

// A modal dialog goes before the active window, so that a new box opens above the dialog blocking
// the rest. HostHandle must hold a QWidget, as the cast checks nothing. The result is null when no
// window is active.
QWidget* QtUi::OwnerWidget(CWnd* owner) {
    if (owner && owner->HostHandle()) return static_cast<QWidget*>(owner->HostHandle());
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

int QtUi::MessageBox(CWnd* owner, const std::string& caption, const std::string& text, unsigned style) {
    BusyScope busy;
    QMessageBox box(OwnerWidget(owner));
    // Win32 also titles a box "Error" when it gets no caption.
    box.setWindowTitle(shell::LiteralTitle(caption.empty() ? QStringLiteral("Error") : ToQString(caption)));
    // Otherwise Qt guesses the format, and a text containing tags could be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(text));
    box.setIcon(IconOf(style));
    const std::vector<BoxButton> buttons = ButtonsOf(style);
    std::vector<QPushButton*> widgets;
    for (const BoxButton& b : buttons) widgets.push_back(box.addButton(b.button));
    // Bits 8 to 11 hold the default button counted from zero: MB_DEFBUTTON2 is 0x100 and gives 1.
    // An index past the end, such as 3 in a yes-no box, falls back to the first button.
    const std::size_t def = (style >> 8) & 0xF;
    box.setDefaultButton(widgets[def < widgets.size() ? def : 0]);
    const unsigned type = style & MB_TYPEMASK;
    NoEscape noEscape;
    // Esc and the close box count as OK where that is the only choice, and as Cancel where there
    // is one. The two types without either get the filter, so the user has to pick a button.
    if (type == MB_OK) box.setEscapeButton(widgets[0]);
    else if (type == MB_YESNO || type == MB_ABORTRETRYIGNORE) box.installEventFilter(&noEscape);
    else box.setEscapeButton(widgets.back());  // Cancel
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i] == clicked) return buttons[i].result;
    // No button was clicked if the box was closed from code. The answer is then Cancel, even for
    // types without that button, except in a plain OK box.
    return type == MB_OK ? IDOK : IDCANCEL;
}

void QtUi::Beep(int type) {
    if (type != BEEP_NONE) QApplication::beep();
}

// Qt stacks override cursors, so nested waits push just one and count the rest.
void QtUi::BeginWaitCursor() {
    if (waitDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

// An end without a begin does nothing, so the depth stays at zero or above and a cursor pushed
// elsewhere is not popped. From depth 2 the cursor stays; from 1 it is restored.
void QtUi::EndWaitCursor() {
    if (waitDepth_ > 0 && --waitDepth_ == 0) QApplication::restoreOverrideCursor();
}

QString QtUi::HelpUrl(int context) {
    QUrl url = QUrl::fromLocalFile(QDir(shell::ResourceDir()).filePath(QStringLiteral("help/kelm.html")));
    if (context != 0) url.setFragment(QString::number(context));
    return url.toString();
}

void QtUi::ShowHelp(int context) { QDesktopServices::openUrl(QUrl(HelpUrl(context))); }

bool QtUi::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(ToQString(url)));
}

// The arguments go as a list with no shell in between, so spaces and quotes need no escaping. True
// means the program started, not that it succeeded.
bool QtUi::StartProgram(const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& a : args) list.append(ToQString(a));
    return QProcess::startDetached(ToQString(program), list);
}

QStringList QtUi::NameFilters(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts come in pairs of description and patterns: "Text|*.txt|All|*.*||" gives "Text (*.txt
    // *.TXT)" and "All (*)". A last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;  // the closing "||"
        // The patterns go last in parentheses, where Qt reads them; the dialog shows only the
        // description, as Windows does.
        out.append(parts[i] + QStringLiteral(" (") + QtPatterns(parts[i + 1]).join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
    }
    return out;
}

std::optional<FileDialogResult> QtUi::RunFileDialog(CWnd* owner, const FileDialogRequest& request, bool save) {
    BusyScope busy;
    QFileDialog dialog(OwnerWidget(owner));
    if (!request.title.empty()) dialog.setWindowTitle(ToQString(request.title));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1, as in Win32; 0 or a number past the list selects the first
        // filter.
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    // The folder is set before the file, so that a bare file name is taken within it.
    if (!request.initialDir.empty()) dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(request.initialDir)));
    if (!request.fileName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(request.fileName)));
    if (!request.defaultExt.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExt));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    FileDialogResult result;
    for (const QString& path : dialog.selectedFiles()) result.paths.push_back(QFile::encodeName(path).toStdString());
    // A result that is returned therefore holds at least one path.
    if (result.paths.empty()) return std::nullopt;
    // With the details hidden, Qt may name the chosen filter by its description alone.
    const QString chosen = dialog.selectedNameFilter().trimmed();
    // The requested index stands if no filter matches, as when the request had none.
    result.filterIndex = request.filterIndex;
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& f = filters[i];
        // NameFilters adds its patterns after the last " (", so cutting there keeps parentheses in
        // the description: "Text (*.txt) (*.txt *.TXT)" compares as "Text (*.txt)".
        if (f == chosen || f.left(f.lastIndexOf(QStringLiteral(" ("))).trimmed() == chosen) {
            result.filterIndex = int(i) + 1;
            break;
        }
    }
    return result;
}

std::optional<FileDialogResult> QtUi::GetOpenFileName(CWnd* owner, const FileDialogRequest& request) {
    return RunFileDialog(owner, request, false);
}

std::optional<FileDialogResult> QtUi::GetSaveFileName(CWnd* owner, const FileDialogRequest& request) {
    return RunFileDialog(owner, request, true);
}

std::optional<COLORREF> QtUi::ChooseColor(CWnd* owner, COLORREF initial) {
    BusyScope busy;
    // A COLORREF has red in its lowest byte and QColor's number form has it in the highest, so the
    // channels are passed one by one.
    const QColor chosen = QColorDialog::getColor(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)),
                                                 OwnerWidget(owner));
    // getColor reports a cancelled dialog as an invalid colour.
    if (!chosen.isValid()) return std::nullopt;
    return RGB(chosen.red(), chosen.green(), chosen.blue());
}

// A name with a slash passes unchanged; "Foo" becomes application/x-kelm-Foo. Storing and fetching
// both map names here, so they agree.
QString QtUi::MimeType(const std::string& format) {
    const QString f = ToQString(format);
    return f.contains(QLatin1Char('/')) ? f : QStringLiteral("application/x-kelm-") + f;
}

// All items go into one QMimeData and are offered together as forms of the same content, replacing
// what the clipboard held. The clipboard takes ownership of it.
void QtUi::SetClipboard(const std::vector<ClipboardItem>& items) {
    auto* data = new QMimeData;
    for (const ClipboardItem& item : items) {
        const QString mime = MimeType(item.format);
        if (mime == QLatin1String("text/plain")) {
            data->setText(ToQString(item.data));  // also offered to programs asking for other text forms
            continue;
        }
        const QByteArray bytes = QByteArray::fromStdString(item.data);
        data->setData(mime, bytes);
        // With the decoded image present as well, Qt can offer it to programs that ask for other
        // picture formats.
        if (mime == QLatin1String("image/png")) data->setImageData(QImage::fromData(bytes, "PNG"));
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

// No value means the format is not on the clipboard, which differs from an empty string. Text
// comes back as UTF-8.
std::optional<std::string> QtUi::GetClipboard(const std::string& format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return std::nullopt;
    const QString mime = MimeType(format);
    if (mime == QLatin1String("text/plain")) {
        if (!data->hasText()) return std::nullopt;
        return ToStdString(data->text());
    }
    if (!data->hasFormat(mime)) return std::nullopt;
    return data->data(mime).toStdString();
}

// Qt can have a separate font for dialogs. TextExtent and both base units measure with this one,
// so their sizes fit together.
QFont QtUi::DialogFont() const { return QApplication::font("QDialog"); }

int QtUi::TextExtent(const std::string& text, const std::vector<int>& tabStops) {
    const QFontMetrics metrics(DialogFont());
    // Without stops, tabs are eight base units apart: 56 pixels for a base unit of 7.
    return shell::TabbedTextWidth(metrics, ToQString(text), tabStops, 8 * shell::DialogBaseUnitX(metrics));
}

int QtUi::DialogBaseUnitX() { return shell::DialogBaseUnitX(QFontMetrics(DialogFont())); }

int QtUi::DialogBaseUnitY() { return QFontMetrics(DialogFont()).height(); }
