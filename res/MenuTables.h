// Compiled-in menus: the menu bars with their popups, commands and accelerators.
// Generated at build time from res/menus.txt.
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
    const char* text;         // with & mnemonics; "" for separators
    int commandId;            // 0 for popups and separators
    const char* accelerator;  // "Ctrl+O", or ""
};

struct MenuBar {
    const char* name;  // IDR_MAINFRAME
    int id;
    const MenuItem* items;  // in order, each popup followed by its entries
    std::size_t itemCount;
};

// A menu bar by name, or nullptr.
const MenuBar* FindMenuBar(std::string_view name);

}  // namespace res
