// The results popup of the real finder with its real search service on a
// small tree, driven by real input: what it shows, how it is drawn, what its
// rows open and how it closes and moves.
#include "results_fixture.h"

#include "finder/system/web_search_url.h"
#include "recording_browser_session.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The popup's top 27 pixels form its title band: the count-line scan stops there, and the drag
// test expects a press at y 26 to move the popup and one at 27 not to.
constexpr int kTitleBandHeight = 27;
// The popup's constant layered alpha. The banding test checks it against
// GetLayeredWindowAttributes, and Blend uses it to predict blended pixels.
constexpr BYTE kPopupAlpha = 230;

// Strong red with weak green and blue; the test expects the count line's number to pass this.
bool IsRed(COLORREF c) {
    return GetRValue(c) > 180 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

// The count line's grey, #6f6f6f, and its anti-aliased edges.
bool IsGreyInk(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // Channels within 24 of each other and red below 0x90: #6f6f6f passes with a spread of 0,
    // while a row band such as (240, 247, 249) fails on red.
    return std::max({r, g, b}) - std::min({r, g, b}) < 24 && r < 0x90;
}

// A per-channel tolerance of 2 absorbs rounding between the drawn colour and the screen.
bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

COLORREF Blend(COLORREF over, COLORREF under, BYTE alpha) {
    // Rounded integer alpha blend: with over 240, under 0 and alpha 230, (240 * 230 + 127) / 255
    // gives 216.
    const auto mix = [alpha](int o, int u) { return (o * alpha + u * (255 - alpha) + 127) / 255; };
    return RGB(mix(GetRValue(over), GetRValue(under)), mix(GetGValue(over), GetGValue(under)),
               mix(GetBValue(over), GetBValue(under)));
}

// A colour the popup drew, seen on the screen, and what lies beneath it once
// the popup is gone. The popup is blended with the screen at its constant
// alpha; an X server without a compositing manager, like the test's, shows
// layered windows unblended instead, so either is right.
struct ScreenSample {
    // Screen point of the sample.
    POINT at;
    // Colour the popup painted at that point.
    COLORREF drawn;
    // Pixel read there while the popup was still shown.
    COLORREF seen;
};

void ExpectDrawnColours(const std::vector<ScreenSample>& samples) {
    for (const ScreenSample& s : samples) {
        // Read now, not when the sample was taken, so the caller must hide the popup first; the
        // banding test calls ClearField just before this.
        const COLORREF beneath = ScreenPixel(s.at.x, s.at.y);
        // Accepts the unblended colour or the drawn colour blended at kPopupAlpha over what is now
        // beneath it.
        EXPECT_TRUE(Near(s.seen, s.drawn) || Near(s.seen, Blend(s.drawn, beneath, kPopupAlpha)))
            << "at (" << s.at.x << ", " << s.at.y << ") seen " << std::hex << s.seen << ", drawn " << s.drawn
            << ", beneath " << beneath;
    }
}

// The darkest pixel of a screen rectangle.
COLORREF DarkestIn(const RECT& rect) {
    // Starting from white, any pixel with a lower channel sum replaces it; an empty rectangle
    // returns white.
    COLORREF darkest = RGB(255, 255, 255);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF c = ScreenPixel(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) <
                GetRValue(darkest) + GetGValue(darkest) + GetBValue(darkest))
                darkest = c;
        }
    return darkest;
}

// Volume and file number: the same file whatever form its path takes.
std::pair<DWORD, ULONGLONG> FileIdentity(const std::wstring& path) {
    // The prefix lets paths longer than MAX_PATH open; a path that already has it is kept as it
    // is.
    const std::wstring prefixed = path.starts_with(L"\\\\?\\") ? path : L"\\\\?\\" + path;
    // Access 0 with backup semantics opens folders as well as files without reading them, and full
    // sharing lets the file stay open elsewhere.
    HANDLE file = CreateFileW(prefixed.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    // {0, 0} stands for a path that could not be opened; callers check that the file number is not
    // 0.
    if (!known) return {0, 0};
    return {info.dwVolumeSerialNumber, (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace

TEST_F(ResultsTest, TypingShowsCountQuotedTextAndRowsInServiceOrder) {
    Search(kTreeWord);
    const RECT field = WindowRect(finder.Field());
    const RECT popup = WindowRect(finder.Popup());
    // The popup's bottom edge must touch the field's top edge exactly.
    EXPECT_EQ(popup.bottom, field.top) << "the popup is not above the field";
    // The popup must show without taking the activation, so typed keys keep reaching the field.
    EXPECT_NE(GetForegroundWindow(), finder.Popup()) << "the popup took the activation";

    // Asked of the service directly through the search library; the popup must list the same rows
    // in the same order.
    const std::vector<ServiceRow> expected = ServiceRows(kTreeWord);
    const RemoteListView list(PopupItem(kResultsListId));
    ASSERT_TRUE(list.IsOpen());
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Text(i, 0), expected[i].name) << "row " << i;
        EXPECT_EQ(list.Text(i, 1), expected[i].folder) << "row " << i;
    }
    const std::wstring count = std::to_wstring(expected.size());
    // The count line's text carries the number of rows the service returned.
    EXPECT_EQ(WindowText(PopupItem(kCountLineId)), L"共查找出" + count + L"个文件");
    EXPECT_EQ(WindowText(PopupItem(kQuotedTextId)), L"\"kiwi\"");

    // The count line: grey, then the number in red, then grey again.
    const RECT title = WindowRect(PopupItem(kCountLineId));
    // lastRed stays -1 when no red pixel is found, which fails the assertion below.
    int firstRed = INT_MAX, lastRed = -1;
    bool greyBefore = false, greyAfter = false;
    std::vector<std::pair<int, bool>> ink; // x, is red
    // The scan stays within the title band, so nothing drawn below the band can count as ink.
    for (int y = title.top; y < title.bottom && y < popup.top + kTitleBandHeight; ++y)
        for (int x = title.left; x < title.right; ++x) {
            const COLORREF c = ScreenPixel(x, y);
            if (IsRed(c)) {
                firstRed = std::min(firstRed, x);
                lastRed = std::max(lastRed, x);
            } else if (IsGreyInk(c)) {
                // Only x positions of grey ink are kept, to compare them with the red span
                // afterwards.
                ink.push_back({x, false});
            }
        }
    ASSERT_GE(lastRed, 0) << "no red number in the count line";
    // Grey before the first red pixel and grey after the last one show the number sits inside the
    // text.
    for (const auto& [x, red] : ink) {
        greyBefore = greyBefore || x < firstRed;
        greyAfter = greyAfter || x > lastRed;
    }
    EXPECT_TRUE(greyBefore) << "no grey text before the number";
    EXPECT_TRUE(greyAfter) << "no grey text after the number";
    // Saved under ArtifactFolder for inspection after the run.
    EXPECT_TRUE(SaveScreenshot(popup, ArtifactFolder() + L"\\results-popup.png"));
}

TEST_F(ResultsTest, IconsComeByExtensionAndForProgramsByFullPath) {
    Search(kTreeWord);
    const RemoteListView list(PopupItem(kResultsListId));
    // The list must hold every tree entry before the rows are picked out by name.
    ASSERT_EQ(list.Count(), static_cast<int>(ResultsTree::Get().Entries().size()));
    std::vector<int> setups;
    // A value stays -1 when its row is absent and also when its row has no image.
    int upperText = -1, lowerText = -1, folder = -1, dottedFolder = -1, noDot = -1;
    for (int i = 0; i < list.Count(); ++i) {
        const std::wstring name = list.Text(i, 0), path = list.Text(i, 1);
        const int image = list.Image(i);
        if (name == L"kiwi-setup.exe") setups.push_back(image);
        if (name == L"kiwi-A.TXT") upperText = image;
        if (name == L"kiwi-b.txt") lowerText = image;
        if (name == L"kiwi-folder.txt") folder = image;
        if (name == L"kiwi" && path.ends_with(L"\\x.y")) dottedFolder = image;
        if (name == L"kiwi" && path.ends_with(L"\\plain")) noDot = image;
    }
    // The test expects image index 0, the folder icon, for a folder, even though its name ends in
    // .txt.
    EXPECT_EQ(folder, 0) << "a folder named like a file shows the folder icon";
    EXPECT_GT(upperText, 0);
    EXPECT_GT(lowerText, 0);
    // Extensions differing only in case must yield different image indexes.
    EXPECT_NE(upperText, lowerText) << "TXT and txt are two cache entries";
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_GT(setups[0], 0);
    EXPECT_GT(setups[1], 0);
    // The two programs share a name but sit in different folders; keyed by full path, they get
    // different images.
    EXPECT_NE(setups[0], setups[1]) << "each program has its own entry";
    // The last dot lies in the folder name, so the image key runs from it through the file name.
    EXPECT_GT(dottedFolder, 0) << "the dot in the folder name gives the key y\\kiwi";
    EXPECT_EQ(noDot, -1) << "a path without a dot gets no image";
}

TEST_F(ResultsTest, RowsAreBandedWithBlackTextAndTheSelectionInListColours) {
    Search(kTreeWord);
    const RemoteListView list(PopupItem(kResultsListId));
    // Four rows give two even and two odd bands to sample.
    ASSERT_GE(list.Count(), 4);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(finder.Popup(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, kPopupAlpha);
    EXPECT_TRUE(flags & LWA_ALPHA);

    std::vector<ScreenSample> samples;
    for (int row = 0; row < 4; ++row) {
        const RECT rect = list.ItemRect(row);
        // 180 pixels from the row's left edge lies past the name's text but still inside the name
        // column, so only the band colour shows there.
        const POINT blank{rect.left + 180, (rect.top + rect.bottom) / 2}; // past the name, inside its column
        // Even rows, counting from 0, use one band colour and odd rows the other.
        const COLORREF band = row % 2 == 0 ? RGB(240, 247, 249) : RGB(229, 232, 239);
        samples.push_back({blank, band, ScreenPixel(blank.x, blank.y)});
        // The name text is drawn between 20 and 120 pixels from the row's left edge.
        const COLORREF ink = DarkestIn(RECT{rect.left + 20, rect.top, rect.left + 120, rect.bottom});
        // A channel sum below 210 means dark, and a spread below 24 means without colour.
        EXPECT_LT(GetRValue(ink) + GetGValue(ink) + GetBValue(ink), 3 * 70)
            << "row " << row << " text not black";
        EXPECT_LT(std::max({GetRValue(ink), GetGValue(ink), GetBValue(ink)}) -
                      std::min({GetRValue(ink), GetGValue(ink), GetBValue(ink)}),
                  24)
            << "row " << row << " text has a colour";
    }
    // The free area below the rows has the even rows' colour.
    const RECT listRect = WindowRect(PopupItem(kResultsListId));
    // Ten pixels above the list's bottom edge, below the last row.
    const POINT free{listRect.left + 100, listRect.bottom - 10};
    samples.push_back({free, RGB(240, 247, 249), ScreenPixel(free.x, free.y)});

    // Row 1 is an odd row, so a selected pixel can be told apart from its band.
    ClickRow(list, 1);
    const RECT selected = list.ItemRect(1);
    const POINT inSelection{selected.left + 180, (selected.top + selected.bottom) / 2};
    // The click activates the popup, so the list has the focus and draws the
    // selection in the system's highlight colour.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The result is ignored; the sample is judged later by ExpectDrawnColours, which also accepts
    // the blended colour.
    WaitFor([&] { return Near(ScreenPixel(inSelection.x, inSelection.y), highlight); });
    samples.push_back({inSelection, highlight, ScreenPixel(inSelection.x, inSelection.y)});
    EXPECT_TRUE(SaveScreenshot(WindowRect(finder.Popup()), ArtifactFolder() + L"\\results-selected.png"));

    // Hides the popup so that ExpectDrawnColours reads what lies beneath each sample.
    ClearField();
    ExpectDrawnColours(samples);
}

// The recording program stands in for the program of a file type and for
// the browser; the finder starts after the recording file is named, so that
// everything it starts inherits the name.
class OpeningTest : public ResultsTest {
protected:
    // Gtest builds the fixture before SetUp, so all three members exist before the finder starts.
    RecordingFileType fileType;
    // Program and %1 are each quoted, so a path with spaces arrives as one argument.
    ScopedHttpOpenCommand browser{L"\"" + RecordingBrowserPath() + L"\" \"%1\""};
    BrowserRecording recording;
};

TEST_F(OpeningTest, DoubleClickRunsTheDefaultAction) {
    // Without the recording file type, opening would start nothing to record.
    ASSERT_TRUE(fileType.IsSet());
    Search(L"kiwi-open");
    const RemoteListView list(PopupItem(kResultsListId));
    ASSERT_EQ(list.Count(), 1);
    const RECT row = list.ItemRect(0);
    // Two clicks at the same point make a double click on the row's name.
    ClickAt(row.left + 60, (row.top + row.bottom) / 2, 2);
    const auto start = recording.WaitForStart();
    ASSERT_TRUE(start.has_value()) << "the double click started nothing";
    // Exactly two arguments: the program and the single opened path.
    ASSERT_EQ(start->argv.size(), 2u);
    EXPECT_EQ(start->argv[1], ResultsTree::Get().PathOf(L"kiwi-open.nuvrec"));
}

TEST_F(OpeningTest, ContextMenuOpensAnItemWhosePathIsLongerThanMaxPath) {
    ASSERT_TRUE(fileType.IsSet());
    Search(L"kiwi-long");
    const RemoteListView list(PopupItem(kResultsListId));
    ASSERT_EQ(list.Count(), 1);
    // The folder column joined to the name must give the full long path.
    EXPECT_EQ(list.Text(0, 1) + L"\\" + list.Text(0, 0), ResultsTree::Get().LongFile());
    // Selects the row first so that the menu acts on it.
    ClickRow(list, 0);
    const RECT row = list.ItemRect(0);
    RightClickAt(row.left + 60, (row.top + row.bottom) / 2);
    // The context menu's first item, which the test's comment labels "打开".
    ASSERT_TRUE(ChooseShownMenuItem(0)); // "打开"
    const auto start = recording.WaitForStart();
    ASSERT_TRUE(start.has_value()) << "\"打开\" started nothing";
    ASSERT_EQ(start->argv.size(), 2u);
    // The program may be handed the path with its folders in short names.
    const auto opened = FileIdentity(start->argv[1]);
    // A file number of 0 means the path the program received could not be opened.
    EXPECT_NE(opened.second, 0u) << testing::PrintToString(start->argv[1]);
    EXPECT_EQ(opened, FileIdentity(ResultsTree::Get().LongFile())) << testing::PrintToString(start->argv[1]);
}

TEST_F(ResultsTest, OpenFolderShowsTheFolderWithTheItemSelected) {
    Search(kTreeWord);
    const RemoteListView list(PopupItem(kResultsListId));
    int row = -1;
    // Picks the folder named kiwi under x.y; the loop stops at the first match.
    for (int i = 0; i < list.Count() && row < 0; ++i)
        if (list.Text(i, 0) == L"kiwi" && list.Text(i, 1).ends_with(L"\\x.y")) row = i;
    ASSERT_GE(row, 0);
    ClickRow(list, row);
    const RECT rect = list.ItemRect(row);
    RightClickAt(rect.left + 60, (rect.top + rect.bottom) / 2);
    // The menu's second item, which the test's comment labels "打开所在目录".
    ASSERT_TRUE(ChooseShownMenuItem(1)); // "打开所在目录"

    // The shell's file window, titled by the folder's name.
    HWND window = nullptr;
    // The shell may take several seconds to show its file window, hence 10 seconds.
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindowW(L"ExplorerWClass", L"x.y")) != nullptr; }, 10000))
        << "no file window for the folder";
    HWND files = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (files = FindChildOfClass(window, L"SysListView32")) != nullptr; }));
    if (files) {
        const RemoteListView shown(files);
        // The item is expected to be selected in the shown folder.
        EXPECT_TRUE(WaitFor([&] { return shown.FirstSelected() >= 0; })) << "nothing selected";
        EXPECT_EQ(shown.Text(shown.FirstSelected(), 0), L"kiwi");
    }
    // Posted rather than sent, so the test does not wait on the shell's answer; this keeps the
    // file window from outliving the test.
    PostMessageW(window, WM_CLOSE, 0, 0);
}

TEST_F(OpeningTest, WebSearchStartsTheBrowserWithTheEncodedAddressAsOneArgument) {
    ASSERT_TRUE(browser.Registered());
    // Space, quotes, CJK characters, an ampersand and a minus all need encoding in the address.
    const std::wstring text = L"kiwi \"猕猴桃\" a&b -x";
    Search(text);
    const POINT label = CentreOf(WindowRect(PopupItem(kWebSearchId)));
    ClickAt(label.x, label.y);
    const auto start = recording.WaitForStart();
    ASSERT_TRUE(start.has_value()) << "no browser started";
    ASSERT_EQ(start->argv.size(), 2u) << testing::PrintToString(start->commandLine);
    // The whole address must arrive as the single argument WebSearchUrl builds for this text.
    EXPECT_EQ(start->argv[1], WebSearchUrl(text));
    // A space encodes as %20 and a double quote as %22.
    EXPECT_TRUE(start->argv[1].starts_with(L"https://www.baidu.com/s?wd=kiwi%20%22"));
    // The popup is already hidden once the browser has started; the field hides after it.
    EXPECT_FALSE(IsWindowVisible(finder.Popup()));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(finder.Field()); }));
}

TEST_F(ResultsTest, EnterAndEscapeInThePopupHideItAndDropTheRows) {
    Search(kTreeWord);
    const RemoteListView list(PopupItem(kResultsListId));
    ClickRow(list, 0);
    // Clicking a row activates the popup, so the Escape key goes to it.
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == finder.Popup(); }));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(finder.Popup()); }));
    // The hidden popup must hold no rows.
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ResultsTest, HidingDropsTheRowsAndShowingAgainQueriesAfresh) {
    Search(kTreeWord);
    const RemoteListView list(PopupItem(kResultsListId));
    // The row count of the first answer, compared with the answer after one file is added.
    const int before = list.Count();
    // Hides the popup, which must drop its rows at once.
    ClearField();
    EXPECT_EQ(list.Count(), 0) << "the hidden popup kept its rows";

    const std::wstring added = ResultsTree::Get().PathOf(L"kiwi-added.txt");
    CloseHandle(
        CreateFileW(added.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Waits until the service itself counts the new file, so that the next query must show it.
    ASSERT_TRUE(
        WaitFor([&] { return ServiceRows(kTreeWord).size() == static_cast<std::size_t>(before + 1); }));
    // The box already holds this text, so showing the popup again must query afresh.
    Search(kTreeWord);
    // The popup already names this text, so the wait is for the rows.
    EXPECT_TRUE(WaitFor([&] { return list.Count() == before + 1; })) << list.Count() << " rows";
    EXPECT_GE(RowNamed(list, L"kiwi-added.txt"), 0);
    ClearField();
    // Deleting the file restores the tree's entry count, which the next test's SetUp waits for
    // exactly.
    DeleteFileW(added.c_str());
}

TEST_F(ResultsTest, CloseCrossHidesPopupAndFieldAndGivesTheBarTheFocus) {
    Search(kTreeWord);
    // The popup's close cross.
    const POINT cross = CentreOf(WindowRect(PopupItem(kPopupCloseId)));
    ClickAt(cross.x, cross.y);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(finder.Field()); }));
    EXPECT_FALSE(IsWindowVisible(finder.Popup()));
    // Closing empties the field's text box.
    EXPECT_EQ(WindowText(finder.FieldEdit()), L"");
    // The focus must end on the bar itself.
    EXPECT_EQ(FocusOf(bar), bar);
}

TEST_F(ResultsTest, AboutButtonShowsThePopupsOwnAboutWindow) {
    Search(kTreeWord);
    // One About window per owner is made at start, so both exist before any click.
    const std::vector<HWND> popupAbout = AboutWindowsOf(finder.Popup());
    const std::vector<HWND> barAbout = AboutWindowsOf(bar);
    ASSERT_EQ(popupAbout.size(), 1u) << "the popup makes its About window at start";
    ASSERT_EQ(barAbout.size(), 1u);
    EXPECT_FALSE(IsWindowVisible(popupAbout.front()));

    const POINT button = CentreOf(WindowRect(PopupItem(kAboutButtonId)));
    ClickAt(button.x, button.y);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(popupAbout.front()) != FALSE; })) << "no About window";
    // Only the popup's About window may show.
    EXPECT_FALSE(IsWindowVisible(barAbout.front())) << "the bar's own About window showed too";
    EXPECT_TRUE(IsWindowVisible(finder.Popup()));
    EXPECT_TRUE(SaveScreenshot(WindowRect(popupAbout.front()), ArtifactFolder() + L"\\popup-about.png"));

    // 1138 is the About window's cross.
    const POINT cross = CentreOf(WindowRect(GetDlgItem(popupAbout.front(), 1138)));
    ClickAt(cross.x, cross.y);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(popupAbout.front()); }));
    EXPECT_TRUE(IsWindowVisible(finder.Popup())) << "closing the About window closed the popup";
}

TEST_F(ResultsTest, TitleBandDragsWithTheLeftButtonAlone) {
    Search(kTreeWord);
    struct DragCase {
        int y;
        bool withShift;
        bool moves;
    };
    // y 26 is inside the band and moves the popup; 27 is outside it; Shift held stops the move; y
    // 5 lies deep in the band.
    const DragCase cases[] = {{26, false, true}, {27, false, false}, {26, true, false}, {5, false, true}};
    for (const DragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at y = " << c.y << (c.withShift ? " with Shift" : ""));
        const RECT before = WindowRect(finder.Popup());
        // Left of the count line, on the band's icon, which is part of the
        // skin: the count line may stretch to the cross at high scaling.
        const POINT from{before.left + 20, before.top + c.y};
        MoveCursorTo(from.x, from.y);
        Sleep(50);
        if (c.withShift) HoldKey(VK_SHIFT, true);
        LeftButton(true);
        // The window manager's move loop starts once the press is handled.
        Sleep(200);
        for (int step = 1; step <= 5; ++step) {
            Sleep(30);
            // Five steps of (-8, -6) move the cursor by (-40, -30) in all, the offset expected
            // below.
            MoveCursorTo(from.x - 8 * step, from.y - 6 * step);
        }
        Sleep(100);
        LeftButton(false);
        if (c.withShift) HoldKey(VK_SHIFT, false);
        const RECT expected =
            c.moves ? RECT{before.left - 40, before.top - 30, before.right - 40, before.bottom - 30} : before;
        // The result is ignored; the EXPECT just after reports any mismatch.
        WaitFor([&] { return WindowRect(finder.Popup()) == expected; }, 2000);
        EXPECT_EQ(WindowRect(finder.Popup()), expected);
    }
}
