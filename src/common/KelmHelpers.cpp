/*
 * Gathers small conversions between text and values for dialogs, the INI file, messages, paths and
 * times. The numeric dialog and INI readers fetch a text, cut to a fixed number of bytes, and
 * parse its leading number, while the writers format the value as text first. The Fill functions
 * empty a list or combo box, add the non-empty texts of a range and can select the first row.
 */
#include "common/KelmHelpers.h"

#include <cstdarg>
#include <ctime>
#include <limits>
#include <vector>

#include "platform/CDialog.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"

namespace {

// The string table's texts went through fixed buffers; the visible cuts stay.
constexpr std::size_t kCaptionChars = 63;
constexpr std::size_t kFormatChars = 255;
constexpr std::size_t kFieldChars = 29;
constexpr std::size_t kIniValueChars = 63;
constexpr std::size_t kChoiceChars = 63;
constexpr std::size_t kAtomChoiceChars = 255;

std::string FieldText(CDialog* dialog, int id) { return CutToBytes(dialog->GetDlgItemText(id), kFieldChars); }

std::string IniValue(const std::string& section, const std::string& key, const std::string& def,
                     const std::string& path) {
    return GetPrivateProfileString(section, key, def, path, kIniValueChars);
}

}  // namespace

std::string CutToBytes(std::string text, std::size_t bytes) {
    if (text.size() > bytes) text.resize(bytes);
    return text;
}

// A negative beep makes no sound, and a textId of 0 shows a fixed text without touching the string
// table. The extra arguments must match the conversions in the loaded format in number and type.
// The 255-byte cut applies to the format, not to the finished text.
int MessageBoxFromIds(CWnd* owner, int beep, int captionId, unsigned style, int textId, ...) {
    if (beep >= 0) GetUi().Beep(beep);
    if (textId == 0) return GetUi().MessageBox(owner, "", "Not Enough Menory", style);
    const std::string caption = CutToBytes(LoadString(captionId), kCaptionChars);
    const std::string format = CutToBytes(LoadString(textId), kFormatChars);
    va_list args;
    va_start(args, textId);
    std::string text = VStrPrintf(format.c_str(), args);
    va_end(args);
    return GetUi().MessageBox(owner, caption, text, style);
}

void SetDlgItemLong(CDialog* dialog, int id, std::int32_t value) {
    dialog->SetDlgItemText(id, std::to_string(value));
}

// Sets *ok to 1 whatever the field holds, so it does not tell an empty field from a number.
std::int32_t GetDlgItemLong(CDialog* dialog, int id, int* ok) {
    if (ok) *ok = 1;
    return ParseLeadingLong(FieldText(dialog, id));
}

void SetDlgItemFloat(CDialog* dialog, int id, float value) {
    dialog->SetDlgItemText(id, StrPrintf("%.3g", double(value)));
}

// Three significant digits: 1234.5 is written as 1.23e+03.
void SetDlgItemDouble(CDialog* dialog, int id, double value) {
    dialog->SetDlgItemText(id, StrPrintf("%.3g", value));
}

double GetDlgItemDouble(CDialog* dialog, int id, int* ok) {
    const std::string text = FieldText(dialog, id);
    // Only an empty field counts as failure; text that is no number still gives 1.
    if (ok) *ok = text.empty() ? 0 : 1;
    return ParseLeadingDouble(text);
}

// Takes in both ends of the range, skips ids the dialog lacks and returns the first checked one,
// or 0.
int GetCheckedButton(CDialog* dialog, int firstId, int lastId) {
    for (int id = firstId; id <= lastId; ++id)
        if (dialog->HasControl(id) && dialog->IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

std::int32_t GetIniLong(const std::string& section, const std::string& key, std::int32_t def,
                        const std::string& path) {
    // The default travels as text through the same parse, so a missing key gives it back.
    return ParseLeadingLong(IniValue(section, key, std::to_string(def), path));
}

bool WriteIniLong(const std::string& section, const std::string& key, std::int32_t value,
                  const std::string& path) {
    return WritePrivateProfileString(section, key, std::to_string(value), path);
}

bool WriteIniInt(const std::string& section, const std::string& key, int value, const std::string& path) {
    return WritePrivateProfileString(section, key, std::to_string(value), path);
}

double GetIniDouble(const std::string& section, const std::string& key, double def, const std::string& path) {
    // The format keeps six significant digits, for the default as well: with no key present,
    // 0.123456789 comes back as 0.123457.
    return ParseLeadingDouble(IniValue(section, key, StrPrintf("%lg", def), path));
}

double GetIniFloat(const std::string& section, const std::string& key, float def, const std::string& path) {
    return ParseLeadingDouble(IniValue(section, key, StrPrintf("%g", double(def)), path));
}

bool WriteIniDouble(const std::string& section, const std::string& key, double value,
                    const std::string& path) {
    return WritePrivateProfileString(section, key, StrPrintf("%lg", value), path);
}

bool WriteIniFloat(const std::string& section, const std::string& key, float value,
                   const std::string& path) {
    return WritePrivateProfileString(section, key, StrPrintf("%g", double(value)), path);
}

// Keeps the trailing slash so that a file name can be appended: "/a/b.ini" gives "/a/", and
// "b.ini" gives an empty string.
std::string DirOfPath(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string GetModuleDir() { return DirOfPath(ModuleFilePath()); }

// Looks for the first match: "a=b=c" with "=" gives "b=c". Without a match the whole text comes
// back. The result is a view and lives no longer than the characters passed in.
std::string_view StrAfter(std::string_view text, std::string_view pattern) {
    const auto at = text.find(pattern);
    return at == std::string_view::npos ? text : text.substr(at + pattern.size());
}

std::string FormatTime(bool local, const char* format, std::int64_t seconds) {
    if (!format || !*format) return {};
    // Compared in 64 bits before the cast, since a narrower time_t could not hold every value.
    if (seconds < std::int64_t(std::numeric_limits<std::time_t>::min()) ||
        seconds > std::int64_t(std::numeric_limits<std::time_t>::max()))
        return {};
    const std::time_t t = std::time_t(seconds);
    std::tm parts{};
    if (local) {
        tzset();  // localtime_r need not look at TZ again
        if (!localtime_r(&t, &parts)) return {};
    } else if (!gmtime_r(&t, &parts)) {
        return {};
    }
    // strftime gives 0 both for "too small" and for an empty result; every conversion is short,
    // so a buffer well above the format's length ends the doubling.
    const std::size_t limit = 256 + 128 * std::char_traits<char>::length(format);
    std::vector<char> buffer(128);
    // For the 8-character "%Y-%m-%d" the limit is 1280, so sizes 128, 256, 512, 1024 and 2048 are
    // tried before an empty result is accepted.
    for (;;) {
        const std::size_t n = std::strftime(buffer.data(), buffer.size(), format, &parts);
        if (n > 0) return std::string(buffer.data(), n);
        if (buffer.size() >= limit) return {};
        buffer.resize(buffer.size() * 2);
    }
}

void FillListFromIds(CDialog* dialog, int listId, int firstId, int lastId, bool selectFirst) {
    dialog->LbResetContent(listId);
    for (int id = firstId; id <= lastId; ++id) {
        const std::string text = CutToBytes(LoadString(id), kChoiceChars);
        // An empty text takes no row, so rows need not line up with ids: if the middle one of
        // three texts is empty, the list gets two rows.
        if (!text.empty()) dialog->LbAddString(listId, text);
    }
    if (selectFirst && dialog->LbGetCount(listId) > 0) dialog->LbSetCurSel(listId, 0);
}

void FillComboFromIds(CDialog* dialog, int comboId, int firstId, int lastId, bool selectFirst) {
    dialog->CbResetContent(comboId);
    for (int id = firstId; id <= lastId; ++id) {
        const std::string text = CutToBytes(LoadString(id), kChoiceChars);
        if (!text.empty()) dialog->CbAddString(comboId, text);
    }
    if (selectFirst && dialog->CbGetCount(comboId) > 0) dialog->CbSetCurSel(comboId, 0);
}

void FillListFromAtoms(CDialog* dialog, int listId, const ATOM* atoms, int count, bool selectFirst) {
    dialog->LbResetContent(listId);
    for (int i = 0; i < count; ++i) {
        const std::string text = CutToBytes(AtomGetName(atoms[i]), kAtomChoiceChars);
        if (text.empty()) continue;
        const int row = dialog->LbAddString(listId, text);
        // The row's data is its index in atoms, because skipped names shift the rows: in an
        // unsorted list with atoms[1] unnamed, row 1 carries 2.
        if (row >= 0) dialog->LbSetItemData(listId, row, i);
    }
    if (selectFirst && dialog->LbGetCount(listId) > 0) dialog->LbSetCurSel(listId, 0);
}
