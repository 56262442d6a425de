// Small helpers every subsystem uses: message boxes from string ids, numbers in dialog fields and
// in the INI file, fixed choice lists, the program's folder, text search and time formatting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/AtomTable.h"

class CWnd;
class CDialog;

// Beeps first when beep >= 0 (-1: silent), then shows the text of textId formatted with the
// arguments under the caption of captionId. Text id 0 shows "Not Enough Menory" under the
// system's default caption. Returns the box's answer (IDOK, IDYES, ...).
// The format always comes from the string table; outside text goes in as an argument.
int MessageBoxFromIds(CWnd* owner, int beep, int captionId, unsigned style, int textId, ...);

// The text cut to at most `bytes` bytes: the limits users see on names and fields (63, 255, ...)
// count bytes, as the buffers they come from did.
std::string CutToBytes(std::string text, std::size_t bytes);

// Dialog fields. The Get forms read at most 29 characters and take the leading number, else 0.
void SetDlgItemLong(CDialog* dialog, int id, std::int32_t value);
std::int32_t GetDlgItemLong(CDialog* dialog, int id, int* ok = nullptr);  // *ok is always 1
void SetDlgItemFloat(CDialog* dialog, int id, float value);               // "%.3g"
void SetDlgItemDouble(CDialog* dialog, int id, double value);             // "%.3g"
double GetDlgItemDouble(CDialog* dialog, int id, int* ok = nullptr);       // *ok: the field had text
// The first id in first..last whose button is checked; 0 when none is.
int GetCheckedButton(CDialog* dialog, int firstId, int lastId);

// INI numbers. A missing file or key gives the default as it reads back from its text form
// ("%lg" for doubles, "%g" for floats); text that is not a number reads as 0.
std::int32_t GetIniLong(const std::string& section, const std::string& key, std::int32_t def,
                        const std::string& path);
bool WriteIniLong(const std::string& section, const std::string& key, std::int32_t value,
                  const std::string& path);
bool WriteIniInt(const std::string& section, const std::string& key, int value, const std::string& path);
double GetIniDouble(const std::string& section, const std::string& key, double def, const std::string& path);
double GetIniFloat(const std::string& section, const std::string& key, float def, const std::string& path);
bool WriteIniDouble(const std::string& section, const std::string& key, double value,
                    const std::string& path);
bool WriteIniFloat(const std::string& section, const std::string& key, float value,
                   const std::string& path);

// The program's folder, ending with "/".
std::string GetModuleDir();
// The folder part of a path, ending with "/"; "" when the path has no folder.
std::string DirOfPath(std::string_view path);

// The text just after the first occurrence of pattern, or the whole text when it does not occur.
std::string_view StrAfter(std::string_view text, std::string_view pattern);

// strftime of a time in seconds since 1970, broken down in local time or UTC; "" when the time
// cannot be broken down.
std::string FormatTime(bool local, const char* format, std::int64_t seconds);

// Empty the list (or combo) and add the texts of the string ids first..last in order, skipping ids
// without text; select row 0 when asked.
void FillListFromIds(CDialog* dialog, int listId, int firstId, int lastId, bool selectFirst);
void FillComboFromIds(CDialog* dialog, int comboId, int firstId, int lastId, bool selectFirst);
// Empty the list and add each atom's text, skipping empty ones. Each row's data is the atom's
// index in the array, so a selection maps back without looking the text up.
void FillListFromAtoms(CDialog* dialog, int listId, const ATOM* atoms, int count, bool selectFirst);
