/*
 * Supports the end-to-end tests that drive the finder from outside its process. FinderFolder
 * copies the finder into a fresh temporary folder, and FinderProcess starts and ends it there.
 * FinderProcess finds the finder's windows among its process's top-level windows by following
 * ownership: the bar, then the field the bar owns, then the popup the field owns. Every accessor
 * searches again, so a null bar also gives a null field and popup. The free functions send
 * synthetic mouse and key input, poll with WaitFor, read window text and state across processes,
 * and save screen areas as PNG files through GDI+.
 */
#include "finder_session.h"

#include "finder/framework/gdi_guards.h"
#include "service/session/unique_handle.h"

#include <gdiplus.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <ostream>
#include <type_traits>

namespace {

// Used both as the file name the service is copied under and as the substring that
// SearchCoreProcessIds looks for in running executables.
constexpr wchar_t kSearchCoreFile[] = L"NuvFileSearch.dat";
constexpr int kSearchEditId = 1000;

// owner starts at 0 and stays 0 if the call cannot fill it, so an invalid window never matches.
bool IsOwnedByProcess(HWND hWnd, DWORD processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(hWnd, &owner);
    return owner == processId;
}

bool IsDialog(HWND hWnd) {
    wchar_t className[16] = {};
    GetClassNameW(hWnd, className, 16);
    return std::wcscmp(className, L"#32770") == 0;
}

struct WindowSearch {
    DWORD processId;
    std::function<bool(HWND)> accept;
    HWND found = nullptr;
};

// Returning FALSE stops EnumWindows at the first window accepted, so found is the first match in
// enumeration order; TRUE moves on to the next window.
BOOL CALLBACK AcceptWindow(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    if (!IsOwnedByProcess(hWnd, search->processId) || !search->accept(hWnd)) return TRUE;
    search->found = hWnd;
    return FALSE;
}

HWND FindTopLevel(DWORD processId, std::function<bool(HWND)> accept) {
    WindowSearch search{processId, std::move(accept)};
    EnumWindows(AcceptWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SendMouse(DWORD flags, int x = 0, int y = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute input is scaled to 0..65535 across the screen, and dividing by width minus one
        // maps the last pixel to 65535. For example, x = 959 on a 1920-wide screen gives 959 *
        // 65535 / 1919 = 32750.
        input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &input, sizeof(input));
}

INPUT KeyInput(WORD vk, WORD scan, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    return input;
}

// The encoder list is one block holding the ImageCodecInfo array and the strings it points to,
// hence the byte buffer and the cast. It is only called after SavePng has started GDI+.
bool PngEncoder(CLSID& clsid) {
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    if (bytes == 0) return false;
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

} // namespace

// For example, "/tmp/shots" becomes "Z:\tmp\shots"; empty paths and paths not starting with '/'
// come back unchanged.
std::wstring WindowsPathOf(const std::wstring& path) {
    // The build hands over Unix paths; Wine shows the Unix root as Z:.
    if (path.empty() || path[0] != L'/') return path;
    std::wstring windows = L"Z:" + path;
    std::replace(windows.begin(), windows.end(), L'/', L'\\');
    return windows;
}

// An unset or empty TEST_ARTIFACTS gives the current folder ".".
std::wstring ArtifactFolder() {
    const wchar_t* folder = _wgetenv(L"TEST_ARTIFACTS");
    return folder && *folder ? WindowsPathOf(folder) : std::wstring(L".");
}

// The folder of the running test executable. With no backslash in the path, substr with npos keeps
// the whole string.
std::wstring BuildBinFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

FinderFolder::FinderFolder(bool withSearchCore) {
    CopyFinder();
    if (withSearchCore) {
        CopyFileW((BuildBinFolder() + L"\\search-core-standin.exe").c_str(),
                  (m_path + L"\\" + kSearchCoreFile).c_str(), FALSE);
    }
}

// Copies the real service beside the finder and writes serviceSettings byte for byte as its ini
// file; CREATE_ALWAYS replaces any earlier file.
FinderFolder::FinderFolder(const std::string& serviceSettings) {
    CopyFinder();
    CopyFileW((BuildBinFolder() + L"\\" + kSearchCoreFile).c_str(),
              (m_path + L"\\" + kSearchCoreFile).c_str(), FALSE);
    nuv::session::UniqueHandle ini(CreateFileW((m_path + L"\\NuvFileSearch.ini").c_str(), GENERIC_WRITE, 0,
                                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(ini.Get(), serviceSettings.data(), static_cast<DWORD>(serviceSettings.size()), &written,
              nullptr);
}

// The static counter keeps folders made by one test process apart. For example, the second folder
// of process 1234 is "<temp>finder-e2e-1234-2"; GetTempPathW's result already ends in a backslash.
void FinderFolder::CopyFinder() {
    static int s_counter = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"finder-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(++s_counter);
    CreateDirectoryW(m_path.c_str(), nullptr);
    const std::wstring bin = BuildBinFolder();
    for (const wchar_t* file : {L"orvelSokra.exe", L"NuvSearch.dll"})
        CopyFileW((bin + L"\\" + file).c_str(), (m_path + L"\\" + file).c_str(), FALSE);
    // The web pane's page, which the finder reads from beside itself.
    CreateDirectoryW((m_path + L"\\ShareHtml").c_str(), nullptr);
    CopyFileW((bin + L"\\ShareHtml\\Sokra.html").c_str(), (m_path + L"\\ShareHtml\\Sokra.html").c_str(),
              FALSE);
}

// Deletes only the plain files at the top level and the one page in ShareHtml. RemoveDirectoryW
// fails quietly if anything else is left.
FinderFolder::~FinderFolder() {
    WIN32_FIND_DATAW entry = {};
    HANDLE found = FindFirstFileW((m_path + L"\\*").c_str(), &entry);
    if (found != INVALID_HANDLE_VALUE) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((m_path + L"\\" + entry.cFileName).c_str());
        } while (FindNextFileW(found, &entry));
        FindClose(found);
    }
    DeleteFileW((m_path + L"\\ShareHtml\\Sokra.html").c_str());
    RemoveDirectoryW((m_path + L"\\ShareHtml").c_str());
    RemoveDirectoryW(m_path.c_str());
}

FinderProcess::~FinderProcess() {
    End();
}

bool FinderProcess::Start(const FinderFolder& folder) {
    return Start(folder.FinderPath(), folder.Path());
}

// CreateProcessW may write into its command-line argument, so the command line is a mutable
// string. The wait for input idle is capped at 5 s and its result is ignored; true only means the
// process was created.
bool FinderProcess::Start(const std::wstring& exePath, const std::wstring& workingFolder) {
    std::wstring commandLine = L"\"" + exePath + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.c_str(), &startup, &m_info)) {
        return false;
    }
    WaitForInputIdle(m_info.hProcess, 5000);
    return true;
}

// Zeroing m_info makes a second End, such as the destructor after an explicit End, skip the
// handles already closed.
void FinderProcess::End() {
    if (m_info.hProcess) {
        TerminateProcess(m_info.hProcess, 0);
        WaitForSingleObject(m_info.hProcess, 5000);
        CloseHandle(m_info.hProcess);
        CloseHandle(m_info.hThread);
        m_info = {};
    }
    // The finder was ended from outside, so its service was not.
    EndSearchCoreProcesses();
}

bool FinderProcess::IsRunning() const {
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

// The bar is a visible, unowned dialog with the tool-window extended style.
HWND FinderProcess::Bar() const {
    return FindTopLevel(Id(), [](HWND hWnd) {
        return IsDialog(hWnd) && IsWindowVisible(hWnd) && !GetWindow(hWnd, GW_OWNER) &&
               (GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    });
}

// The field is a top-level window owned by the bar that has the search edit, id 1000, as a child.
HWND FinderProcess::Field() const {
    HWND bar = Bar();
    if (!bar) return nullptr;
    return FindTopLevel(Id(), [bar](HWND hWnd) {
        return GetWindow(hWnd, GW_OWNER) == bar && GetDlgItem(hWnd, kSearchEditId) != nullptr;
    });
}

// The first top-level window owned by the field counts as the popup, visible or not.
HWND FinderProcess::Popup() const {
    HWND field = Field();
    if (!field) return nullptr;
    return FindTopLevel(Id(), [field](HWND hWnd) { return GetWindow(hWnd, GW_OWNER) == field; });
}

HWND FinderProcess::FieldEdit() const {
    HWND field = Field();
    return field ? GetDlgItem(field, kSearchEditId) : nullptr;
}

// Polls every 20 ms. On timeout the condition is checked once more, so a change in the last
// interval still counts. Unsigned subtraction keeps the elapsed time right across a GetTickCount
// wrap.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return condition();
        Sleep(20);
    }
    return true;
}

std::vector<DWORD> SearchCoreProcessIds() {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (std::wcsstr(entry.szExeFile, kSearchCoreFile)) ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

// Processes that cannot be opened for termination are skipped; each of the others gets up to 5 s
// to exit.
void EndSearchCoreProcesses() {
    for (DWORD id : SearchCoreProcessIds()) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!process) continue;
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

namespace {

// An About window is recognised by having its close cross, with this id, as a child.
constexpr int kAboutCloseId = 1138;

struct WindowsOwnedBy {
    HWND owner;
    std::vector<HWND> found;
};

// Unlike AcceptWindow, it always returns TRUE, so every matching window is collected.
BOOL CALLBACK CollectAboutWindow(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowsOwnedBy*>(lParam);
    if (GetWindow(hWnd, GW_OWNER) == search->owner && GetDlgItem(hWnd, kAboutCloseId) != nullptr)
        search->found.push_back(hWnd);
    return TRUE;
}

} // namespace

std::vector<HWND> AboutWindowsOf(HWND owner) {
    WindowsOwnedBy search{owner};
    EnumWindows(CollectAboutWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool OpenFieldFromOutside(const FinderProcess& finder) {
    HWND bar = finder.Bar();
    const RECT barRect = WindowRect(bar);
    // The button is held on the bare desktop and the bar asked for its hit
    // test at the magnifier. A press on the bar itself also starts the
    // system's move loop, and under Wine its end races with the keys typed
    // next. Wine answers the bar's button query from a per-thread copy for
    // 50 ms, hence the pauses.
    MoveCursorTo(0, 0);
    LeftButton(true);
    Sleep(100);
    // The point is taken from the bar's window rectangle, not its client area: 96 and 18 pixels
    // from its top-left corner.
    SendTo(bar, WM_NCHITTEST, 0, MAKELPARAM(barRect.left + 96, barRect.top + 18));
    const bool shown = WaitFor([&] { return IsWindowVisible(finder.Field()) != FALSE; });
    LeftButton(false);
    Sleep(100);
    if (!shown) return false;
    // Typed keys go to the foreground window, which a press held by this
    // program does not make the finder's field.
    SetForegroundWindow(finder.Field());
    return WaitFor([&] { return GetForegroundWindow() == finder.Field(); }) &&
           WaitFor([&] { return FocusOf(bar) == finder.FieldEdit(); });
}

bool CloseFieldByItsArrow(const FinderProcess& finder) {
    // The arrow, in field pixels, right of the text box.
    constexpr POINT kCloseArrow{172, 15};
    // The arrow's position is added to the field's window rectangle, so it relies on the field's
    // layout and size.
    const RECT field = WindowRect(finder.Field());
    ClickAt(field.left + kCloseArrow.x, field.top + kCloseArrow.y);
    return WaitFor([&] { return !IsWindowVisible(finder.Field()); });
}

// An empty list always fails. Each poll checks that no window has a pending update region, then
// that the first window's thread answers WM_NULL within the timeout.
bool WaitUntilPainted(const std::vector<HWND>& windows, DWORD timeoutMs) {
    return !windows.empty() && WaitFor(
                                   [&] {
                                       for (HWND window : windows)
                                           if (GetUpdateRect(window, nullptr, FALSE)) return false;
                                       DWORD_PTR ignored = 0;
                                       return SendMessageTimeoutW(windows.front(), WM_NULL, 0, 0,
                                                                  SMTO_ABORTIFHUNG, timeoutMs, &ignored) != 0;
                                   },
                                   timeoutMs);
}

std::string Utf8(const std::wstring& text) {
    // With length -1, size includes the terminating null. The string is allocated with it and then
    // shortened by one; a failed conversion gives size 0 and so an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

// At most 511 characters are read. A hung window or a timeout leaves the zeroed buffer, giving an
// empty string.
std::wstring WindowText(HWND hWnd) {
    wchar_t text[512] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hWnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    return text;
}

// A failed GetWindowRect, for example on a null handle, gives an all-zero rectangle.
RECT WindowRect(HWND hWnd) {
    RECT rect = {};
    GetWindowRect(hWnd, &rect);
    return rect;
}

// operator== and PrintTo let gtest compare RECTs and print them in failure messages.
bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

void PrintTo(const RECT& rect, std::ostream* os) {
    *os << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

POINT CentreOf(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

namespace {

struct ChildSearch {
    const wchar_t* className;
    HWND found = nullptr;
};

// EnumChildWindows also visits grandchildren, and the search stops at the first window whose class
// matches exactly; class names longer than 63 characters are cut off.
BOOL CALLBACK AcceptChild(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<ChildSearch*>(lParam);
    wchar_t className[64] = {};
    GetClassNameW(hWnd, className, 64);
    if (std::wcscmp(className, search->className) != 0) return TRUE;
    search->found = hWnd;
    return FALSE;
}

} // namespace

HWND FindChildOfClass(HWND parent, const wchar_t* className) {
    ChildSearch search{className};
    EnumChildWindows(parent, AcceptChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// "#32768" is the system's pop-up menu class; only the first such window found is checked for
// visibility.
HWND VisibleMenu() {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

// Presses Down index + 1 times, assuming no item is highlighted when the menu opens. For example,
// index 2 gives three presses before Return.
bool ChooseShownMenuItem(int index) {
    if (!WaitFor([] { return VisibleMenu() != nullptr; })) return false;
    for (int i = 0; i <= index; ++i)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return WaitFor([] { return VisibleMenu() == nullptr; });
}

// Reads the focus of the GUI thread that owns the window, which works across processes; it is null
// when the call fails or that thread has no focus.
HWND FocusOf(HWND hWndInThread) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(hWndInThread, nullptr), &info);
    return info.hwndFocus;
}

void MoveCursorTo(int x, int y) {
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
}

void LeftButton(bool down) {
    SendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

void RightButton(bool down) {
    SendMouse(down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
}

// Each click's down and up go without a pause, so several clicks arrive as a fast multiple click;
// only the move is followed by a 50 ms wait.
void ClickAt(int x, int y, int clicks) {
    MoveCursorTo(x, y);
    Sleep(50);
    for (int i = 0; i < clicks; ++i) {
        LeftButton(true);
        LeftButton(false);
    }
}

void RightClickAt(int x, int y) {
    MoveCursorTo(x, y);
    Sleep(50);
    RightButton(true);
    RightButton(false);
}

void HoldKey(WORD vk, bool down) {
    INPUT input = KeyInput(vk, 0, down ? 0 : KEYEVENTF_KEYUP);
    SendInput(1, &input, sizeof(INPUT));
}

// All events go in one SendInput batch in this order: Alt down, key down, key up, Alt up.
void PressKey(WORD vk, bool withAlt) {
    std::vector<INPUT> inputs;
    if (withAlt) inputs.push_back(KeyInput(VK_MENU, 0, 0));
    inputs.push_back(KeyInput(vk, 0, 0));
    inputs.push_back(KeyInput(vk, 0, KEYEVENTF_KEYUP));
    if (withAlt) inputs.push_back(KeyInput(VK_MENU, 0, KEYEVENTF_KEYUP));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// With KEYEVENTF_UNICODE and no virtual key, each UTF-16 unit is sent as it is, so a surrogate
// pair goes as two units; the whole text is one batch.
void TypeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t unit : text) {
        inputs.push_back(KeyInput(0, unit, KEYEVENTF_UNICODE));
        inputs.push_back(KeyInput(0, unit, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A hung window or a timeout gives 0.
LRESULT SendTo(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hWnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

COLORREF ScreenPixel(int x, int y) {
    ScopedWindowDC screen(nullptr);
    return GetPixel(screen, x, y);
}

// A negative height makes the DIB top-down, so pixel 0 is the top-left of the area. An empty or
// inverted area gives empty pixels.
ScreenPixels CaptureScreen(const RECT& area) {
    ScreenPixels pixels;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return pixels;
    ScopedWindowDC screen(nullptr);
    ScopedMemoryDC memory(screen);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    ScopedBitmap surface(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!surface) return pixels;
    {
        ScopedSelect select(memory, surface);
        // CAPTUREBLT also copies layered windows. The scope deselects the bitmap before its bits
        // are read.
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    }
    // Makes sure GDI has finished writing the DIB before its memory is read.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    pixels.rgb.assign(first, first + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : pixels.rgb)
        pixel &= 0x00FFFFFF;
    pixels.width = width;
    pixels.height = height;
    return pixels;
}

// Starts and shuts down GDI+ for each call and creates the target folder first. The stride is
// width * 4, and PixelFormat32bppRGB ignores the cleared top byte.
bool SavePng(const ScreenPixels& pixels, const std::wstring& path) {
    if (pixels.rgb.empty()) return false;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
    bool saved = false;
    {
        // GDI+ only reads the pixels, whatever the pointer's constness.
        auto* bytes = reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels.rgb.data()));
        Gdiplus::Bitmap image(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppRGB, bytes);
        SHCreateDirectoryExW(nullptr, path.substr(0, path.find_last_of(L"\\/")).c_str(), nullptr);
        CLSID png = {};
        saved = PngEncoder(png) && image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    return saved;
}

bool SaveScreenshot(const RECT& area, const std::wstring& path) {
    return SavePng(CaptureScreen(area), path);
}

// Loads the executable only as a data and resource image, so none of its code runs. Returns the
// bytes of the "PNG" resource with that id, or an empty vector if anything is missing.
std::vector<std::uint8_t> PngResourceOf(const std::wstring& exePath, WORD id) {
    std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module(
        LoadLibraryExW(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE),
        &FreeLibrary);
    if (!module) return {};
    HRSRC info = FindResourceW(module.get(), MAKEINTRESOURCEW(id), L"PNG");
    HGLOBAL loaded = info ? LoadResource(module.get(), info) : nullptr;
    const auto* data = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    if (!data) return {};
    return {data, data + SizeofResource(module.get(), info)};
}
