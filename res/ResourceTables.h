// Compiled-in resources: the string table and the control tables of the dialog templates.
// Generated at build time from res/strings.txt and res/dialogs/*.ui.
#pragma once

#include <cstddef>
#include <string_view>

namespace res {

enum class ControlKind {
    Static,
    GroupBox,
    Edit,
    PushButton,
    CheckBox,
    RadioButton,
    ListBox,
    ComboBox,
    Tree,
    Progress,
    ColourSwatch,
};

// Control styles, as the template gives them.
enum ControlStyle : unsigned {
    StyleAuto = 1u << 0,         // auto check box / auto radio button
    StyleGroup = 1u << 1,        // starts a group
    StyleDefault = 1u << 2,      // default push button
    StyleSort = 1u << 3,         // sorted list or combo
    StyleMultiple = 1u << 4,     // list: a click toggles the row
    StyleExtended = 1u << 5,     // list: shift/ctrl extended selection
    StyleTabStops = 1u << 6,     // list: rows have tab-separated columns
    StyleHScroll = 1u << 7,      // horizontal scroll bar
    StyleCheckBoxes = 1u << 8,   // tree with check boxes
    StyleDropDown = 1u << 9,     // combo with an edit field
    StyleDropDownList = 1u << 10,// combo without an edit field
    StyleReadOnly = 1u << 11,
    StyleMultiLine = 1u << 12,
    StylePassword = 1u << 13,
    StyleNumber = 1u << 14,
    StyleDisabled = 1u << 15,    // initially disabled
    StyleHidden = 1u << 16,      // initially hidden
    StyleNoIntegralHeight = 1u << 17,
};

struct ControlSpec {
    int id;
    ControlKind kind;
    unsigned styles;
    int group;          // controls of one group share the number
    const char* text;   // initial text (static, button, edit)
    const char* name;   // the widget's objectName in the .ui
};

struct DialogTemplate {
    const char* className;  // also the .ui file's base name
    int templateId;
    const char* caption;
    int helpContext;
    const ControlSpec* controls;
    std::size_t controlCount;
};

// The template of a dialog class, or nullptr.
const DialogTemplate* FindDialogTemplate(std::string_view className);

// The text of a string id, or nullptr when the table has none.
const char* FindString(int id);

}  // namespace res
