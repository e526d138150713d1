// The build's installer on a machine nothing was installed on: a silent
// install puts the programs, the shortcut and the uninstall entry in place,
// and a silent uninstall ends the running finder and service and leaves
// nothing of the product behind.
#include "installed_product.h"

#include "finder/system/scoped_reg_key.h"
#include "saved_run_value.h"
#include "service/session/unique_handle.h"
#include "tests/win/e2e/finder_session.h"

#include <gtest/gtest.h>

namespace {

// The same uninstall key that Leftovers checks, read here under HKEY_CURRENT_USER.
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\nuvSokra";

// A missing key or value, a type other than REG_SZ, or a text too long for the buffer all give
// "(none)", which no expectation equals.
std::wstring UninstallText(const wchar_t* name) {
    wchar_t text[1024] = {};
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
        ERROR_SUCCESS)
        return L"(none)";
    return text;
}

// GetTempPathW's result ends in a backslash, so the name is appended directly; an existing folder
// is not an error, so repeated calls give the same folder.
std::wstring TempFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = temp + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// A small root keeps the service's walk short; the index goes to its default
// place, so the index folder is made as on a user's machine. The prefix is
// thrown away after the test, and the empty root with it.
std::string SmallRootSettings() {
    // Line ends are \r\n, and the root path is written as UTF-8.
    return "[index]\r\nroots=" + Utf8(TempFolder(L"nuv-installer-root")) + "\r\n";
}

// Checks the files, three uninstall values and the shortcut. A missing shortcut is a fatal failure
// that returns only from this helper, so callers check HasFatalFailure.
void ExpectInstalledIn(const std::wstring& folder) {
    for (const std::wstring& file : InstalledFiles())
        EXPECT_NE(GetFileAttributesW((folder + L"\\" + file).c_str()), INVALID_FILE_ATTRIBUTES)
            << Utf8(file) << " missing from " << Utf8(folder);
    EXPECT_EQ(UninstallText(L"DisplayName"), L"nuvSokra");
    EXPECT_EQ(UninstallText(L"InstallLocation"), folder);
    EXPECT_EQ(UninstallText(L"UninstallString"), L"\"" + folder + L"\\uninst.exe\"");
    const std::optional<ShortcutTarget> shortcut = ReadShortcut(StartMenuShortcut());
    ASSERT_TRUE(shortcut.has_value()) << "no shortcut at " << Utf8(StartMenuShortcut());
    EXPECT_EQ(shortcut->path, folder + L"\\orvelSokra.exe");
    EXPECT_EQ(shortcut->workingFolder, folder);
    EXPECT_EQ(shortcut->arguments, L"");
}

// Shared by both enumeration callbacks through LPARAM: the owning process, the wanted text, and
// the first match.
struct ButtonSearch {
    DWORD processId;
    const wchar_t* text;
    HWND found = nullptr;
};

// Stops at the first visible, enabled descendant whose text matches exactly; EnumChildWindows
// visits all descendants, not only direct children.
BOOL CALLBACK AcceptButton(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<ButtonSearch*>(lParam);
    if (IsWindowVisible(hWnd) && IsWindowEnabled(hWnd) && WindowText(hWnd) == search->text) {
        search->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Looks only inside visible top-level windows of the process; returning FALSE once a match is
// found ends EnumWindows.
BOOL CALLBACK SearchTopLevel(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<ButtonSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hWnd, &owner);
    if (owner == search->processId && IsWindowVisible(hWnd)) EnumChildWindows(hWnd, AcceptButton, lParam);
    return search->found == nullptr;
}

// The shown, enabled control of the process's windows with this text; null
// when none shows.
HWND ShownControl(DWORD processId, const wchar_t* text) {
    ButtonSearch search{processId, text};
    EnumWindows(SearchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits for the installer's button and presses it with a real click.
void Press(DWORD installerId, const wchar_t* text) {
    HWND button = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (button = ShownControl(installerId, text)) != nullptr; }, 30000))
        << "no button " << Utf8(text);
    // A real click at the centre needs the button to be on screen and uncovered.
    const POINT centre = CentreOf(WindowRect(button));
    ClickAt(centre.x, centre.y);
    // The press counts once the search finds a different window or none, which means the page
    // changed.
    ASSERT_TRUE(WaitFor([&] { return ShownControl(installerId, text) != button; }))
        << Utf8(text) << " stayed";
}

void ExpectNothingLeft(const std::wstring& folder) {
    const std::vector<std::string> left = Leftovers(folder);
    EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
}

TEST(InstallerTest, MachineStartsWithNothingOfOurs) {
    ASSERT_FALSE(InstallerPath().empty()) << "NUV_INSTALLER is not set";
    // Fails early when no installer is given and shows the machine has nothing of the product
    // before any install.
    ExpectNothingLeft(DefaultInstallFolder());
}

TEST(InstallerTest, UninstallWhileRunningEndsFinderAndServiceAndLeavesNothing) {
    ASSERT_TRUE(InstallSilently());
    const std::wstring folder = DefaultInstallFolder();
    ExpectInstalledIn(folder);
    // Stops the test here, because the helper's fatal assertion ends only the helper.
    if (HasFatalFailure()) return;

    ASSERT_TRUE(WriteServiceSettings(folder, SmallRootSettings()));
    // Starts the finder the way the shortcut would, from its path and working folder.
    const ShortcutTarget shortcut = ReadShortcut(StartMenuShortcut()).value();
    FinderProcess finder;
    ASSERT_TRUE(finder.Start(shortcut.path, shortcut.workingFolder));
    ASSERT_TRUE(WaitFor([&] { return finder.Bar() != nullptr; }, 20000)) << "the bar did not appear";
    std::vector<DWORD> running;
    // The two are the finder and the service it starts, both running from the install folder.
    ASSERT_TRUE(WaitFor([&] { return (running = ProcessesRunningFrom(folder)).size() == 2; }, 10000))
        << "finder and service are not both running: " << running.size();
    ASSERT_TRUE(WaitFor([] { return GetFileAttributesW(IndexFolder().c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "the service made no index folder";
    // As the finder's menu switches it on.
    ASSERT_TRUE(WriteRunText(L"\"" + folder + L"\\orvelSokra.exe\""));
    // Handles are opened before the uninstall so that each exit can still be checked after the
    // process has ended.
    std::vector<nuv::session::UniqueHandle> processes;
    for (DWORD id : running)
        processes.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, id));

    ASSERT_TRUE(UninstallSilently(folder));
    for (const nuv::session::UniqueHandle& process : processes)
        EXPECT_EQ(WaitForSingleObject(process.Get(), 0), WAIT_OBJECT_0) << "a program of ours still runs";
    ExpectNothingLeft(folder);
}

TEST(InstallerTest, InstallingAgainOverARunningCopyEndsItAndReplacesTheFiles) {
    ASSERT_TRUE(InstallSilently());
    const std::wstring folder = DefaultInstallFolder();
    ASSERT_TRUE(WriteServiceSettings(folder, SmallRootSettings()));
    FinderProcess finder;
    ASSERT_TRUE(finder.Start(folder + L"\\orvelSokra.exe", folder));
    std::vector<DWORD> running;
    ASSERT_TRUE(WaitFor([&] { return (running = ProcessesRunningFrom(folder)).size() == 2; }, 20000));
    const std::wstring finderFile = folder + L"\\orvelSokra.exe";
    // Older than any copy can be, so that a replaced file shows.
    {
        // Full sharing lets this open succeed while the running finder holds its own program file.
        const nuv::session::UniqueHandle file(CreateFileW(
            finderFile.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, 0, nullptr));
        const FILETIME old{0, 0x01000000};
        ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &old));
    }

    ASSERT_TRUE(InstallSilently()) << "the install over a running copy failed";
    EXPECT_TRUE(WaitFor([&] { return !finder.IsRunning(); })) << "the running finder was left running";
    EXPECT_TRUE(ProcessesRunningFrom(folder).empty());
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    ASSERT_TRUE(GetFileAttributesExW(finderFile.c_str(), GetFileExInfoStandard, &attributes));
    // Only the high word of the write time is compared; a new copy of the file gives it another
    // value.
    EXPECT_NE(attributes.ftLastWriteTime.dwHighDateTime, 0x01000000u) << "the finder was not replaced";
    ExpectInstalledIn(folder);
    ASSERT_TRUE(UninstallSilently(folder));
    ExpectNothingLeft(folder);
}

TEST(InstallerTest, ChosenFolderWithSpacesAndChineseNameIsUsedAndRemoved) {
    // Spaces and non-ASCII characters at both levels; only the parent is created, and the last
    // level is left to the installer.
    const std::wstring folder = TempFolder(L"我的 程序") + L"\\nuv Sokra";
    ASSERT_TRUE(InstallSilently(folder));
    ExpectInstalledIn(folder);
    // The default folder must not appear as well.
    EXPECT_EQ(GetFileAttributesW(DefaultInstallFolder().c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(UninstallSilently(folder));
    ExpectNothingLeft(folder);
}

TEST(InstallerTest, PagesEndOnAFinishPageThatStartsTheFinder) {
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    // Started without /S so that its pages show.
    std::wstring commandLine = L"\"" + InstallerPath() + L"\"";
    ASSERT_TRUE(CreateProcessW(InstallerPath().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &info));
    const nuv::session::UniqueHandle installer(info.hProcess);
    CloseHandle(info.hThread);
    // Welcome, folder, and the files copied: the finish page.
    Press(info.dwProcessId, L"下一步(&N) >");
    Press(info.dwProcessId, L"安装(&I)");
    HWND startFinder = nullptr;
    // Allows up to 30 s for copying the files before the finish page's checkbox appears.
    ASSERT_TRUE(WaitFor(
        [&] { return (startFinder = ShownControl(info.dwProcessId, L"启动 nuvSokra")) != nullptr; }, 30000))
        << "no offer to start the finder";
    EXPECT_EQ(SendMessageW(startFinder, BM_GETCHECK, 0, 0), BST_CHECKED)
        << "the offer is not taken by default";
    const std::wstring folder = DefaultInstallFolder();
    // Written after the files are copied and before the finish page starts the finder, so the
    // service reads the small root.
    ASSERT_TRUE(WriteServiceSettings(folder, SmallRootSettings()));
    SaveScreenshot(WindowRect(GetAncestor(startFinder, GA_ROOT)), ArtifactFolder() + L"\\finish-page.png");

    Press(info.dwProcessId, L"完成(&F)");
    ASSERT_EQ(WaitForSingleObject(installer.Get(), 10000), WAIT_OBJECT_0) << "the installer kept running";
    // Two processes running from the default folder show that the finish page started the finder
    // and the finder started its service.
    EXPECT_TRUE(WaitFor([&] { return ProcessesRunningFrom(folder).size() == 2; }, 20000))
        << "the finder and its service did not start";
    ASSERT_TRUE(UninstallSilently(folder));
    ExpectNothingLeft(folder);
}

} // namespace
