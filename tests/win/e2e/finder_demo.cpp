// Shows the finder at work without a person at the screen: starts the real
// orvelSokra.exe (and so its search service) from the build's folder, presses
// the bar's magnifier, types a word, and saves screenshots of the bar, of the
// open field with its popup, and of the popup alone. Prints what it saw: the
// count line and the first rows exactly as the finder's own list shows them.
// Then it right-clicks the bar, saves the menu, closes it with Escape, picks
// "关于" in it with a click and saves the About window before its cross
// closes it again.
//
//   finder-demo.exe [WORD] [SCREENSHOT_FOLDER]
//
// WORD defaults to "readme", the folder to "finder-shots" in the current
// folder (a Unix path is taken as Wine shows it). Exit status 0 when every
// step was seen to happen.
#include "bar_menu.h"
#include "finder_session.h"
#include "remote_list_view.h"

#include "NuvSearch.h"
#include "finder/search/core/result_text.h"

#include <commctrl.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int kResultsListId = 1002;
constexpr int kCountLineId = 1006;
constexpr int kQuotedTextId = 1009;
constexpr int kRowsShown = 5;
constexpr int kAboutCloseId = 1138;

void Report(const char* what, bool ok) {
    std::printf("%-44s %s\n", what, ok ? "ok" : "FAILED");
    std::fflush(stdout);
}

RECT Around(const RECT& rect, int margin) {
    return RECT{rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
}

RECT Union(const RECT& a, const RECT& b) {
    RECT both;
    UnionRect(&both, &a, &b);
    return both;
}

RECT OnScreen(const RECT& rect) {
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT clipped;
    IntersectRect(&clipped, &rect, &screen);
    return clipped;
}

// A missing search service is reported in a message box before the bar
// shows; it is answered so that the bar can come up all the same.
void AnswerServiceFailure(const FinderProcess& finder) {
    HWND box = FindWindowW(L"#32770", L"加载组件");
    if (!box) return;
    Report("search service started", false);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// The service walks its roots when it starts; the word is typed once it can
// be found, so that the finder's one query per keystroke finds it too.
void WaitUntilServiceFinds(const std::wstring& word) {
    const bool found = WaitFor(
        [&] {
            NuvSearch_SetSearchW(word.c_str());
            NuvSearch_QueryW(TRUE);
            return NuvSearch_GetNumResults() > 0;
        },
        20000);
    NuvSearch_Reset();
    Report("search service indexed the word", found);
}

// What the popup shows, read back from its own windows.
void ReportPopup(HWND popup) {
    std::printf("count line: %s\n", Utf8(WindowText(GetDlgItem(popup, kCountLineId))).c_str());
    std::printf("quoted text: %s\n", Utf8(WindowText(GetDlgItem(popup, kQuotedTextId))).c_str());
    const RemoteListView list(GetDlgItem(popup, kResultsListId));
    const int count = list.Count();
    std::printf("rows in the list: %d\n", count);
    for (int i = 0; i < count && i < kRowsShown; ++i)
        std::printf("  %-32s %s\n", Utf8(list.Text(i, 0)).c_str(), Utf8(list.Text(i, 1)).c_str());
}

// Prints which of the menu's items the screen shows; true when all do.
bool ReportMenu(const std::vector<ShownItem>& items) {
    bool all = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool shown = items[i].text.has_value();
        std::printf("  menu item %s: %s\n", Utf8(kBarMenuTexts[i]).c_str(), shown ? "shown" : "NOT SHOWN");
        all = all && shown;
    }
    return all;
}

// Right-clicks the bar, saves the menu and closes it with Escape; opens it
// again and clicks "关于", saves the About window and closes it with its
// cross. True when every step was seen to happen.
bool ShowMenuAndAbout(HWND bar, const std::wstring& shots) {
    HWND menu = OpenBarMenu(bar);
    Report("bar menu shown by a right click", menu != nullptr);
    if (!menu) return false;
    const RECT menuRect = WindowRect(menu);
    const bool itemsShown = ReportMenu(ShownBarMenuItems(menu));
    Report("menu shows its four items", itemsShown);
    Report("screenshot menu.png",
           SaveScreenshot(OnScreen(Around(Union(menuRect, WindowRect(bar)), 20)), shots + L"\\menu.png"));
    PressKey(VK_ESCAPE);
    const bool menuClosed = WaitFor([] { return VisibleMenu() == nullptr; });
    Report("menu closed by Escape", menuClosed);
    if (!menuClosed) return false;

    menu = OpenBarMenu(bar);
    const std::optional<ShownMenuText> aboutItem =
        menu ? ShownBarMenuItems(menu)[kAboutItem].text : std::nullopt;
    Report("menu shown again, its About item found", aboutItem.has_value());
    if (!aboutItem) {
        PressKey(VK_ESCAPE);
        return false;
    }
    const RECT shownMenu = WindowRect(menu);
    ClickAt(shownMenu.left + aboutItem->left + 8, shownMenu.top + (aboutItem->top + aboutItem->bottom) / 2);
    HWND about = nullptr;
    const bool aboutShown = WaitFor([&] {
        for (HWND window : AboutWindowsOf(bar))
            if (IsWindowVisible(window)) about = window;
        return about != nullptr;
    });
    Report("About window shown by a click on the item", aboutShown);
    if (!aboutShown) return false;
    HWND cross = GetDlgItem(about, kAboutCloseId);
    WaitUntilPainted({about, cross});
    const RECT aboutRect = WindowRect(about);
    std::printf("About window at (%ld, %ld), %ld x %ld\n", aboutRect.left, aboutRect.top,
                aboutRect.right - aboutRect.left, aboutRect.bottom - aboutRect.top);
    Report("screenshot about.png", SaveScreenshot(OnScreen(aboutRect), shots + L"\\about.png"));
    const RECT crossRect = WindowRect(cross);
    ClickAt((crossRect.left + crossRect.right) / 2, (crossRect.top + crossRect.bottom) / 2);
    const bool aboutClosed = WaitFor([&] { return !IsWindowVisible(about); });
    Report("About window closed by its cross", aboutClosed);
    return itemsShown && aboutClosed;
}

int Run(const std::wstring& word, const std::wstring& shots) {
    const std::wstring bin = BuildBinFolder();
    FinderProcess finder;
    const bool started = finder.Start(bin + L"\\orvelSokra.exe", bin);
    Report("finder started", started);
    if (!started) return 1;

    const bool barShown = WaitFor(
        [&] {
            AnswerServiceFailure(finder);
            return finder.Bar() != nullptr;
        },
        20000);
    Report("bar shown", barShown);
    if (!barShown) return 1;
    HWND bar = finder.Bar();
    const RECT barRect = WindowRect(bar);
    std::printf("bar at (%ld, %ld), %ld x %ld\n", barRect.left, barRect.top, barRect.right - barRect.left,
                barRect.bottom - barRect.top);
    Report("screenshot bar.png", SaveScreenshot(OnScreen(Around(barRect, 40)), shots + L"\\bar.png"));

    const bool focused = OpenFieldFromOutside(finder);
    Report("field opened by the magnifier", IsWindowVisible(finder.Field()) != FALSE);
    if (!IsWindowVisible(finder.Field())) return 1;
    Report("keyboard focus in the text box", focused);

    WaitUntilServiceFinds(word);
    TypeText(word);
    const bool typed = WaitFor([&] { return WindowText(finder.FieldEdit()) == word; });
    Report("word typed", typed);
    if (!typed) std::printf("the box shows: %s\n", Utf8(WindowText(finder.FieldEdit())).c_str());
    const bool popupShown = WaitFor([&] { return IsWindowVisible(finder.Popup()) != FALSE; });
    Report("results popup shown", popupShown);
    // The popup answers each key with a query; the last one is in once the
    // quoted text shows the whole word.
    HWND quoted = GetDlgItem(finder.Popup(), kQuotedTextId);
    const bool answered = WaitFor([&] { return WindowText(quoted) == QuotedSearchText(word); });
    Report("query answered", answered);
    HWND popup = finder.Popup();
    Report("popup painted", WaitUntilPainted({popup, GetDlgItem(popup, kResultsListId),
                                              GetDlgItem(popup, kCountLineId), quoted}));
    ReportPopup(finder.Popup());
    Report("screenshot popup.png", SaveScreenshot(WindowRect(finder.Popup()), shots + L"\\popup.png"));

    const RECT everything = Union(Union(barRect, WindowRect(finder.Field())), WindowRect(finder.Popup()));
    Report("screenshot open-field.png",
           SaveScreenshot(OnScreen(Around(everything, 20)), shots + L"\\open-field.png"));
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    Report("screenshot screen.png", SaveScreenshot(screen, shots + L"\\screen.png"));
    // The field is owned by the bar: under Wine the bar's activation by the
    // right click can land after the menu shows and lift the open field over
    // it. Closed first, the menu shows whole.
    const bool closed = CloseFieldByItsArrow(finder);
    Report("field closed by its arrow", closed);
    const bool menuAndAbout = closed && ShowMenuAndAbout(bar, shots);
    return typed && popupShown && focused && answered && menuAndAbout ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring word = argc > 1 ? argv[1] : L"readme";
    const std::wstring shots = WindowsPathOf(argc > 2 ? argv[2] : L"finder-shots");
    return Run(word, shots);
}
