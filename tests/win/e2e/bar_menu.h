// The bar's right-click menu of a running finder, opened and read as a user
// sees it: by a real right click, its items read off the screen (see
// screen_menu.h) and picked with the keyboard.
#pragma once

#include "screen_menu.h"

#include <optional>
#include <string>
#include <vector>

enum BarMenuItem { kProductPageItem = 0, kStartWithWindowsItem = 1, kAboutItem = 2, kExitItem = 3 };

// The items' texts, top to bottom.
extern const std::wstring kBarMenuTexts[4];

// What the open menu shows of one item.
struct ShownItem {
    std::optional<ShownMenuText> text;
    bool checked = false;
};

// Each item of kBarMenuTexts as the open menu shows it.
std::vector<ShownItem> ShownBarMenuItems(HWND menuWindow);

// A real right click on the bar's body at client (50, 15); the menu window,
// or null when no menu showed.
HWND OpenBarMenu(HWND bar);
// Opens the menu and picks the item with the keyboard; false when the menu
// did not show or did not close.
bool ChooseBarMenuItem(HWND bar, BarMenuItem item);
