// A new user's whole journey with the product, by real input only, on a
// machine nothing was installed on: install, search a few thousand files,
// open what was found, search the web, move the bar, switch start with
// Windows, look at both About windows, start it twice, exit, uninstall. One
// test, its steps in order; each step keeps a screenshot, named after it, in
// the test's artifact folder.
#include "installed_product.h"
#include "journey_tree.h"

#include "finder/system/web_search_url.h"
#include "recording_browser_session.h"
#include "saved_run_value.h"
#include "tests/win/e2e/bar_menu.h"
#include "tests/win/e2e/results_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Dialog ids looked up in an About window: the cross, which is clicked to hide it, and the second
// button, whose visibility is checked.
constexpr int kAboutCloseId = 1138;
constexpr int kLearnMoreId = 1004;
// The magnifier's middle and a spot of the bar's body, in bar pixels.
constexpr POINT kMagnifier{96, 18};
constexpr POINT kBarBody{40, 15};

// Builds a RECT from a corner and a size, so Rect(1430, 980, 112, 31) is {1430, 980, 1542, 1011};
// WindowRect results are compared with it by ==.
RECT Rect(int left, int top, int width, int height) {
    return RECT{left, top, left + width, top + height};
}

RECT FullScreen() {
    return Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Bounding box of the visible windows given, grown by the margin and clipped to the screen; null
// or hidden windows add nothing. UnionRect ignores an empty rectangle, so the first visible window
// sets the area. With none visible the area stays {0,0,0,0}, inflates to {-m,-m,m,m} and clips to
// an m by m square at the screen's corner.
RECT Union(const std::vector<HWND>& windows, int margin) {
    RECT area = {};
    for (HWND window : windows) {
        if (!window || !IsWindowVisible(window)) continue;
        const RECT rect = WindowRect(window);
        UnionRect(&area, &area, &rect);
    }
    InflateRect(&area, margin, margin);
    const RECT screen = FullScreen();
    IntersectRect(&area, &area, &screen);
    return area;
}

// Reads the GUI state of the thread that owns the window; cbSize must be set first, and a failed
// call counts as not in a move loop.
bool InMoveLoop(HWND window) {
    GUITHREADINFO info = {sizeof(info)};
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
           (info.flags & GUI_INMOVESIZE);
}

// With no backslash, find_last_of gives npos, npos + 1 wraps to 0, and the whole path comes back.
std::wstring NameOf(const std::wstring& path) {
    return path.substr(path.find_last_of(L'\\') + 1);
}

// Moves there and presses the left button at a hand's pace: the bar asks for
// the button's state as the press arrives, and Wine answers from a copy it
// keeps for 50 ms, which the move onto the bar has just filled in with the
// button up.
void PressAt(int x, int y) {
    MoveCursorTo(x, y);
    Sleep(150);
    LeftButton(true);
    Sleep(150);
}

class JourneyTest : public testing::Test {
protected:
    // Runs one step under its name; false once anything fatal failed.
    bool Step(const std::string& name, const std::function<void()>& body) {
        // The trace tags every failure in the body with the step's name; the printed line marks
        // the step in the console output.
        SCOPED_TRACE("step " + name);
        std::printf("[ STEP     ] %s\n", name.c_str());
        step = std::wstring(name.begin(), name.end());
        body();
        // An ASSERT in the body returns only from the lambda, so the test needs this result to
        // stop; EXPECT failures let the journey go on.
        return !HasFatalFailure();
    }
    // Keeps a screenshot of the windows, once painted, with a margin around
    // them, named after the step and `suffix`.
    void Keep(const std::vector<HWND>& windows, int margin = 40, const std::wstring& suffix = L"") {
        WaitUntilPainted(windows);
        Keep(Union(windows, margin), suffix);
    }
    void Keep(const RECT& area, const std::wstring& suffix = L"") {
        // Saved as the step's name plus the suffix, e.g. 11-start-with-windows-on.png; a failed
        // save is not fatal.
        EXPECT_TRUE(SaveScreenshot(area, ArtifactFolder() + L"\\" + step + suffix + L".png"));
    }

    HWND Bar() const { return finder.Bar(); }

    // A real left click on the magnifier; waits until the box of the field
    // that slid out has the keyboard focus.
    void OpenField() {
        const RECT bar = WindowRect(Bar());
        PressAt(bar.left + kMagnifier.x, bar.top + kMagnifier.y);
        LeftButton(false);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(finder.Field()) != FALSE; })) << "no field";
        // The press started the system's move loop on the bar; keys typed
        // before it ends would be lost to it.
        ASSERT_TRUE(WaitFor([&] { return !InMoveLoop(Bar()); }));
        ASSERT_TRUE(WaitFor([&] { return FocusOf(Bar()) == finder.FieldEdit(); })) << "focus not in the box";
    }

    // Opens the field when it is hidden, rubs out what its box holds with
    // Backspace and types the text, as a user would.
    void Query(const std::wstring& text) {
        // A hidden field is opened by the magnifier, which also puts the focus in the box; a fatal
        // failure there ends the query before any typing.
        if (!IsWindowVisible(finder.Field())) OpenField();
        if (HasFatalFailure()) return;
        // Keys go to the foreground thread's focus, so both the foreground window's thread and the
        // focused control are checked.
        const DWORD finderThread = GetWindowThreadProcessId(Bar(), nullptr);
        if (GetWindowThreadProcessId(GetForegroundWindow(), nullptr) != finderThread ||
            FocusOf(Bar()) != finder.FieldEdit()) {
            // A row clicked or opened took the focus: the user clicks into the box.
            const POINT box = CentreOf(WindowRect(finder.FieldEdit()));
            ClickAt(box.x, box.y);
            ASSERT_TRUE(WaitFor([&] { return FocusOf(Bar()) == finder.FieldEdit(); }))
                << "focus not in the box";
        }
        // End puts the caret past the old text, and one Backspace per character erases it; e.g. a
        // box holding 猕猴桃 open (8 characters) takes eight presses.
        const std::size_t typed = WindowText(finder.FieldEdit()).size();
        PressKey(VK_END);
        for (std::size_t i = 0; i < typed; ++i)
            PressKey(VK_BACK);
        // The box must be empty before typing, or the new query would join what was left of the
        // old one.
        ASSERT_TRUE(WaitFor([&] { return WindowText(finder.FieldEdit()).empty(); }));
        TypeAndWaitForAnswer(finder, text);
    }

    HWND PopupItem(int id) const { return GetDlgItem(finder.Popup(), id); }

    // A real drag of the bar's body by (dx, dy), in steps as a hand moves.
    void DragBarBy(int dx, int dy) {
        // The drag starts from where the bar is now. The cursor moves a quarter of the way per
        // step, so dx = -3000 passes -750, -1500, -2250 and -3000, with 50 ms between moves.
        const RECT start = WindowRect(Bar());
        const POINT from{start.left + kBarBody.x, start.top + kBarBody.y};
        PressAt(from.x, from.y);
        for (int step = 1; step <= 4; ++step) {
            MoveCursorTo(from.x + dx * step / 4, from.y + dy * step / 4);
            Sleep(50);
        }
        LeftButton(false);
        EXPECT_TRUE(WaitFor([&] { return !InMoveLoop(Bar()); })) << "the drag did not end";
    }

    void ExpectStartWithWindowsShown(bool checked) {
        HWND menu = OpenBarMenu(Bar());
        ASSERT_NE(menu, nullptr) << "no menu";
        const std::vector<ShownItem> items = ShownBarMenuItems(menu);
        // Shown items are matched to kBarMenuTexts by position, so a missing text is reported
        // under the expected text of that index.
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_TRUE(items[i].text.has_value()) << Utf8(kBarMenuTexts[i]) << " not shown";
        EXPECT_EQ(items[kStartWithWindowsItem].checked, checked);
        Keep({menu, Bar()}, 40, checked ? L"-on" : L"-off");
        PressKey(VK_ESCAPE);
        // Waiting until no menu shows keeps the next menu action from meeting this one still open.
        ASSERT_TRUE(WaitFor([] { return VisibleMenu() == nullptr; }));
    }

    // Shows an About window by `show`, a user's action, checks that its
    // picture and both its buttons show, then hides it by a real click on
    // its cross.
    void ShowAndHideAbout(HWND about, const std::function<void()>& show, const std::wstring& suffix) {
        ASSERT_NE(about, nullptr);
        ASSERT_FALSE(IsWindowVisible(about));
        show();
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(about) != FALSE; })) << "not shown";
        const HWND cross = GetDlgItem(about, kAboutCloseId), learnMore = GetDlgItem(about, kLearnMoreId);
        EXPECT_TRUE(IsWindowVisible(cross) && IsWindowVisible(learnMore))
            << "a button of the About window is hidden";
        Keep({about, cross, learnMore}, 10, suffix);
        const POINT crossCentre = CentreOf(WindowRect(cross));
        ClickAt(crossCentre.x, crossCentre.y);
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(about); })) << "the cross did not hide it";
    }

    // Members are built in declaration order and destroyed in reverse: the tree exists before the
    // install step points the service at it, and finder, declared after tree, recording and
    // shortcut, is destroyed before them.
    const JourneyTree tree;
    SavedRunValue savedRunValue;
    // Named and registered before the finder starts, so that what it opens
    // reaches the recording program.
    RecordingFileType fileType;
    ScopedHttpOpenCommand browser{L"\"" + RecordingBrowserPath() + L"\" \"%1\""};
    BrowserRecording recording;

    std::wstring folder = DefaultInstallFolder();
    // Filled in by the first step from the Start-menu shortcut; each start of the finder uses its
    // path and working folder, as the shortcut would.
    ShortcutTarget shortcut;
    FinderProcess finder;
    std::wstring step;
};

TEST_F(JourneyTest, NewUserInstallsSearchesOpensMovesSwitchesExitsAndUninstalls) {
    ASSERT_TRUE(fileType.IsSet());
    ASSERT_TRUE(browser.Registered());
    // Each step ends the test once it fails fatally, since every later step builds on what it
    // leaves.
    if (!Step("01-installed", [&] {
            ASSERT_TRUE(InstallSilently()) << "the silent install failed";
            for (const std::wstring& file : InstalledFiles())
                ASSERT_NE(GetFileAttributesW((folder + L"\\" + file).c_str()), INVALID_FILE_ATTRIBUTES)
                    << Utf8(file);
            const auto target = ReadShortcut(StartMenuShortcut());
            ASSERT_TRUE(target.has_value()) << "no Start-menu shortcut";
            shortcut = *target;
            // The shortcut must target the executable in the default install folder; step 11
            // expects the same path, quoted, in the Run value.
            ASSERT_EQ(shortcut.path, folder + L"\\orvelSokra.exe");
            // The settings name the journey tree as the only root; they are written before the
            // finder starts in the next step.
            ASSERT_TRUE(WriteServiceSettings(folder, "[index]\r\nroots=" + Utf8(tree.Root()) + "\r\n"));
            Keep(FullScreen());
        }))
        return;

    if (!Step("02-bar", [&] {
            ASSERT_TRUE(finder.Start(shortcut.path, shortcut.workingFolder));
            // Up to 20 seconds for the first bar; its rectangle then pins its default place and
            // its 112 by 31 size.
            ASSERT_TRUE(WaitFor([&] { return Bar() != nullptr; }, 20000)) << "the bar did not appear";
            EXPECT_EQ(WindowRect(Bar()), Rect(1430, 980, 112, 31)) << "not at its place";
            EXPECT_TRUE(WaitFor([&] { return ProcessesRunningFrom(folder).size() == 2; }))
                << "no service running";
            // Indexing counts as done when the service reports every word entry for kJourneyWord
            // and all 3000 filler files for kFillerWord, within 30 seconds.
            ASSERT_TRUE(WaitFor(
                [&] {
                    return ServiceRows(kJourneyWord).size() == tree.WordEntries().size() &&
                           ServiceRows(kFillerWord).size() == tree.FillerCount();
                },
                30000))
                << "the service did not index the tree";
            Keep({Bar()}, 100);
        }))
        return;

    if (!Step("03-field", [&] {
            OpenField();
            Keep({Bar(), finder.Field()});
        }))
        return;

    if (!Step("04-popup", [&] {
            Query(kJourneyWord);
            const std::size_t count = tree.WordEntries().size();
            // The count line carries the number of word entries, which is 28 or 29 depending on
            // the trailing-dot file; the second line quotes the query.
            EXPECT_EQ(WindowText(PopupItem(kCountLineId)), L"共查找出" + std::to_wstring(count) + L"个文件");
            EXPECT_EQ(WindowText(PopupItem(kQuotedTextId)), L"\"" + std::wstring(kJourneyWord) + L"\"");
            const RemoteListView list(PopupItem(kResultsListId));
            ASSERT_EQ(list.Count(), static_cast<int>(count));
            std::vector<std::wstring> shown;
            // Each row is rebuilt as column 1, a backslash and column 0, the same form as the
            // tree's full paths.
            for (int i = 0; i < list.Count(); ++i)
                shown.push_back(list.Text(i, 1) + L"\\" + list.Text(i, 0));
            std::vector<std::wstring> expected = tree.WordEntries();
            // Both lists are sorted, so the set of rows is compared and not the popup's order.
            std::sort(shown.begin(), shown.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(shown, expected) << "the rows are not the tree's entries";
            Keep({finder.Popup(), finder.Field(), Bar()});
        }))
        return;

    if (!Step("05-double-click-opens", [&] {
            const std::wstring file = tree.PathOf(L"水果\\猕猴桃-open.nuvrec");
            // Adding open leaves one row: only the .nuvrec entry's name holds both words.
            Query(std::wstring(kJourneyWord) + L" open");
            const RemoteListView list(PopupItem(kResultsListId));
            ASSERT_EQ(list.Count(), 1);
            Keep({finder.Popup(), finder.Field()});
            const RECT row = list.ItemRect(0);
            // A double click (count 2) 60 pixels into the row, at its vertical middle.
            ClickAt(row.left + 60, (row.top + row.bottom) / 2, 2);
            const auto start = recording.WaitForStart();
            ASSERT_TRUE(start.has_value()) << "the double click opened nothing";
            // The recorded start must be the program plus exactly one argument, the file's full
            // path.
            ASSERT_EQ(start->argv.size(), 2u) << Utf8(start->commandLine);
            EXPECT_EQ(start->argv[1], file);
            recording.Forget();
        }))
        return;

    if (!Step("06-open-folder", [&] {
            const std::wstring file = tree.PathOf(L"水果\\猕猴桃 价格 100%.xls");
            Query(std::wstring(kJourneyWord) + L" 价格");
            const RemoteListView list(PopupItem(kResultsListId));
            ASSERT_EQ(list.Count(), 1);
            ClickRow(list, 0);
            const RECT row = list.ItemRect(0);
            RightClickAt(row.left + 60, (row.top + row.bottom) / 2);
            ASSERT_TRUE(WaitFor([] { return VisibleMenu() != nullptr; })) << "no context menu";
            Keep({VisibleMenu(), finder.Popup()}, 10, L"-menu");
            ASSERT_TRUE(ChooseShownMenuItem(1)); // "打开所在目录"
            HWND window = nullptr;
            // The folder window is found by its class and by the folder's name as its title,
            // within 10 seconds.
            ASSERT_TRUE(
                WaitFor([&] { return (window = FindWindowW(L"ExplorerWClass", L"水果")) != nullptr; }, 10000))
                << "no file window for the folder";
            HWND files = nullptr;
            EXPECT_TRUE(
                WaitFor([&] { return (files = FindChildOfClass(window, L"SysListView32")) != nullptr; }));
            // Only a found list view is inspected; its first selected item must carry the file's
            // own name, taken from the full path by NameOf.
            if (files) {
                const RemoteListView shown(files);
                EXPECT_TRUE(WaitFor([&] { return shown.FirstSelected() >= 0; })) << "nothing selected";
                EXPECT_EQ(shown.Text(shown.FirstSelected(), 0), NameOf(file));
            }
            Keep({window}, 10);
            PostMessageW(window, WM_CLOSE, 0, 0);
            EXPECT_TRUE(WaitFor([&] { return !IsWindow(window); }));
        }))
        return;

    if (!Step("07-web-search", [&] {
            // The query holds a space, a per cent sign and an ampersand, and each must be escaped
            // in a URL query value.
            const std::wstring text = std::wstring(kJourneyWord) + L" 100% a&b";
            Query(text);
            Keep({finder.Popup(), finder.Field()});
            const POINT label = CentreOf(WindowRect(PopupItem(kWebSearchId)));
            ClickAt(label.x, label.y);
            const auto start = recording.WaitForStart();
            ASSERT_TRUE(start.has_value()) << "no browser started";
            ASSERT_EQ(start->argv.size(), 2u) << Utf8(start->commandLine);
            // Checked twice: against WebSearchUrl, and against a fixed URL, so a change in how
            // WebSearchUrl escapes is caught as well.
            EXPECT_EQ(start->argv[1], WebSearchUrl(text));
            EXPECT_EQ(start->argv[1],
                      L"https://www.baidu.com/s?wd=%E7%8C%95%E7%8C%B4%E6%A1%83%20100%25%20a%26b");
            EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(finder.Field()); })) << "the field stayed";
            recording.Forget();
        }))
        return;

    if (!Step("08-close-arrow", [&] {
            Query(kJourneyWord);
            ASSERT_TRUE(CloseFieldByItsArrow(finder)) << "the field stayed";
            EXPECT_FALSE(IsWindowVisible(finder.Popup()));
            EXPECT_EQ(WindowText(finder.FieldEdit()), L"");
            Keep({Bar()}, 200);
        }))
        return;

    if (!Step("09-drag-to-top-left", [&] {
            // Dragged 3000 pixels up and left, past the screen's edge; the bar is expected at (0,
            // 0) with its size unchanged.
            DragBarBy(-3000, -3000);
            EXPECT_TRUE(WaitFor([&] { return WindowRect(Bar()) == Rect(0, 0, 112, 31); }))
                << "bar at " << testing::PrintToString(WindowRect(Bar()));
            Keep(Rect(0, 0, 300, 150));
        }))
        return;

    if (!Step("10-drag-to-bottom-right", [&] {
            // Dragged 3000 pixels down and right; the expected right and bottom edges are 1808 +
            // 112 = 1920 and 1049 + 31 = 1080, the same corner where the kept area, 1620 + 300 by
            // 930 + 150, ends.
            DragBarBy(3000, 3000);
            EXPECT_TRUE(WaitFor([&] { return WindowRect(Bar()) == Rect(1808, 1049, 112, 31); }))
                << "bar at " << testing::PrintToString(WindowRect(Bar()));
            Keep(Rect(1620, 930, 300, 150));
        }))
        return;

    if (!Step("11-start-with-windows", [&] {
            ASSERT_FALSE(ReadRawRunValue().has_value());
            ExpectStartWithWindowsShown(false);
            ASSERT_TRUE(ChooseBarMenuItem(Bar(), kStartWithWindowsItem));
            // Checking the item must write the quoted path of the installed executable; unchecking
            // must remove the value, and the menu's check mark follows each change.
            const std::wstring expected = L"\"" + folder + L"\\orvelSokra.exe\"";
            EXPECT_TRUE(WaitFor([&] { return RunValueText() == expected; }))
                << "Run value: " << Utf8(RunValueText().value_or(L"(none)"));
            ExpectStartWithWindowsShown(true);
            ASSERT_TRUE(ChooseBarMenuItem(Bar(), kStartWithWindowsItem));
            EXPECT_TRUE(WaitFor([] { return !ReadRawRunValue().has_value(); })) << "the value stayed";
            ExpectStartWithWindowsShown(false);
        }))
        return;

    if (!Step("12-about-windows", [&] {
            // The About window must exist, still hidden, before it is shown, and the bar must have
            // exactly one.
            const std::vector<HWND> barAbout = AboutWindowsOf(Bar());
            ASSERT_EQ(barAbout.size(), 1u);
            ShowAndHideAbout(
                barAbout.front(), [&] { ASSERT_TRUE(ChooseBarMenuItem(Bar(), kAboutItem)); }, L"-bar");
            // A fatal failure in the helper returns only from it, so the body stops here by hand.
            if (HasFatalFailure()) return;

            Query(kJourneyWord);
            const std::vector<HWND> popupAbout = AboutWindowsOf(finder.Popup());
            ASSERT_EQ(popupAbout.size(), 1u);
            ShowAndHideAbout(
                popupAbout.front(),
                [&] {
                    const POINT button = CentreOf(WindowRect(PopupItem(kAboutButtonId)));
                    ClickAt(button.x, button.y);
                },
                L"-popup");
            EXPECT_TRUE(IsWindowVisible(finder.Popup())) << "closing the About window closed the popup";
            Keep({finder.Popup(), finder.Field()}, 40, L"-popup-after");
        }))
        return;

    if (!Step("13-second-start", [&] {
            ASSERT_TRUE(CloseFieldByItsArrow(finder));
            const RECT barBefore = WindowRect(Bar());
            // The processes from the install folder before the second start; the list must be the
            // same once the second finder has exited.
            const std::vector<DWORD> before = ProcessesRunningFrom(folder);
            FinderProcess second;
            ASSERT_TRUE(second.Start(shortcut.path, shortcut.workingFolder));
            // A second start from the same shortcut must exit by itself within 10 seconds, with
            // code 0, leaving the first finder, the bar's place and the service as they were.
            ASSERT_EQ(WaitForSingleObject(second.Handle(), 10000), WAIT_OBJECT_0)
                << "the second finder kept running";
            // Starts at 1, so a failed GetExitCodeProcess cannot pass for a clean exit.
            DWORD exitCode = 1;
            GetExitCodeProcess(second.Handle(), &exitCode);
            EXPECT_EQ(exitCode, 0u);
            EXPECT_TRUE(finder.IsRunning());
            EXPECT_EQ(WindowRect(Bar()), barBefore);
            EXPECT_EQ(ProcessesRunningFrom(folder), before) << "the first finder or its service was touched";
            Keep({Bar()}, 200);
        }))
        return;

    if (!Step("14-exit", [&] {
            ASSERT_TRUE(ChooseBarMenuItem(Bar(), kExitItem));
            // Exit from the bar menu must end the finder with code 0 within 10 seconds, and then
            // every process that runs from the install folder.
            ASSERT_EQ(WaitForSingleObject(finder.Handle(), 10000), WAIT_OBJECT_0)
                << "the finder kept running";
            DWORD exitCode = 1;
            GetExitCodeProcess(finder.Handle(), &exitCode);
            EXPECT_EQ(exitCode, 0u);
            EXPECT_TRUE(WaitFor([&] { return ProcessesRunningFrom(folder).empty(); }))
                << "the service kept running";
            Keep(FullScreen());
        }))
        return;

    if (!Step("15-uninstalled", [&] {
            ASSERT_TRUE(UninstallSilently(folder));
            const std::vector<std::string> left = Leftovers(folder);
            EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
            Keep(FullScreen());
        }))
        return;
}

} // namespace
