// Compiled-in menus: the menu bars with their popups, commands and accelerators, the
// accelerators that no menu entry shows, and the toolbars. Generated at build time from
// res/menus.txt.
#pragma once

#include <cstddef>
#include <string_view>

namespace res {

enum class MenuItemKind {
    Popup,      // opens the entries that follow one level deeper
    Command,
    Separator,
};

struct MenuItem {
    MenuItemKind kind;
    int depth;                // 0: a popup on the menu bar
    const char* text;         // with & mnemonics; "" for separators; a tab starts the key text shown
    int commandId;            // 0 for popups and separators
    const char* accelerator;  // "Ctrl+O", or ""
};

struct MenuBar {
    const char* name;  // IDR_MAINFRAME
    int id;
    const MenuItem* items;  // in order, each popup followed by its entries
    std::size_t itemCount;
};

// A key that runs a command without showing on a menu entry.
struct Accelerator {
    const char* keys;  // "Shift+F1"
    int commandId;
};

struct AcceleratorTable {
    const char* name;
    int id;
    const Accelerator* items;
    std::size_t itemCount;
};

struct Toolbar {
    const char* name;
    int id;
    const int* buttons;  // command ids in order; 0 is a separator
    std::size_t buttonCount;
};

// A menu bar by name, or nullptr.
const MenuBar* FindMenuBar(std::string_view name);
// An accelerator table by name, or nullptr.
const AcceleratorTable* FindAcceleratorTable(std::string_view name);
// A toolbar by name, or nullptr.
const Toolbar* FindToolbar(std::string_view name);

}  // namespace res
