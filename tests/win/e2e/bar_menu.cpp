/*
 * Opens the bar's menu with a real right click and reads its items from a screen capture, finding
 * each expected text in the pixels.
 */
#include "bar_menu.h"

const std::wstring kBarMenuTexts[4] = {L"访问官网", L"开机自启动", L"关于", L"退出"};

std::vector<ShownItem> ShownBarMenuItems(HWND menuWindow) {
    WaitUntilPainted({menuWindow});
    const ScreenPixels pixels = CaptureScreen(WindowRect(menuWindow));
    std::vector<ShownItem> items;
    for (const std::wstring& text : kBarMenuTexts) {
        ShownItem item{FindMenuText(pixels, text)};
        // An item counts as checked when ink lies in the gutter just left of its text.
        if (item.text)
            item.checked =
                HasInkInGutter(pixels, item.text->top - 2, item.text->bottom + 2, item.text->left - 2);
        items.push_back(item);
    }
    return items;
}

HWND OpenBarMenu(HWND bar) {
    const RECT barRect = WindowRect(bar);
    RightClickAt(barRect.left + 50, barRect.top + 15);
    HWND menu = nullptr;
    WaitFor([&] { return (menu = VisibleMenu()) != nullptr; });
    return menu;
}

bool ChooseBarMenuItem(HWND bar, BarMenuItem item) {
    return OpenBarMenu(bar) != nullptr && ChooseShownMenuItem(item);
}
