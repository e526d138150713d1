/*
 * Locates, installs, uninstalls and inspects the product for the installer tests by running the
 * installer and its uninstaller as child processes and reading the disk, the registry and the
 * process list. Each location is built from a shell known folder, so a failed lookup gives a path
 * rooted at an empty string. RunAndWait is the one launcher. UninstallSilently keeps the
 * launcher's handle so it can find and wait for that process's children before Leftovers looks.
 * Leftovers combines fixed checks of paths and two registry entries with a recursive walk of
 * HKEY_CURRENT_USER\Software that matches a fixed list of program names without regard to case.
 */
#include "installed_product.h"

#include "finder/system/scoped_reg_key.h"
#include "service/session/unique_handle.h"
#include "tests/win/e2e/finder_session.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <cwctype>

namespace {

constexpr wchar_t kProduct[] = L"nuvSokra";
constexpr wchar_t kUninstaller[] = L"uninst.exe";
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\nuvSokra";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The Run value's name differs from the product name, so the registry walk matches it through its
// own entry in the name list.
constexpr wchar_t kRunValue[] = L"orvelSokra";
// Bound for each single wait on an installer, an uninstaller or an uninstaller's copy; RunAndWait
// reports a timeout as no result.
constexpr DWORD kInstallTimeoutMs = 60000;

// Gives an empty path when the shell cannot resolve the folder; the buffer is freed either way,
// and CoTaskMemFree accepts null.
std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    wchar_t* raw = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &raw))) path = raw;
    CoTaskMemFree(raw);
    return path;
}

// Lower-cases one character at a time with towlower under the current C locale, so matching folds
// only the letters that function folds.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW((L"\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Starts a program and waits for it; its exit code, or nothing when it could
// not start or did not end in time. `process` receives its handle when given.
std::optional<DWORD> RunAndWait(const std::wstring& program, const std::wstring& arguments,
                                nuv::session::UniqueHandle* process = nullptr) {
    // The program is quoted so that a path with spaces stays one argument; the arguments follow it
    // unquoted.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return std::nullopt;
    nuv::session::UniqueHandle handle(info.hProcess);
    CloseHandle(info.hThread);
    // A timeout or a failed wait returns nullopt and drops the handle, so a caller never gets a
    // handle to a process that may still be running.
    if (WaitForSingleObject(handle.Get(), kInstallTimeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    // Starts at 1 so that a GetExitCodeProcess call that writes nothing is not read as success.
    DWORD exitCode = 1;
    GetExitCodeProcess(handle.Get(), &exitCode);
    // The handle moves out only on this path; on every nullopt return the caller's handle is left
    // as it was.
    if (process) *process = std::move(handle);
    return exitCode;
}

// Processes whose recorded parent id equals parentId when the snapshot is taken; the list is empty
// when the snapshot fails.
std::vector<DWORD> ChildrenOf(DWORD parentId) {
    std::vector<DWORD> ids;
    nuv::session::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid()) return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry))
        if (entry.th32ParentProcessID == parentId) ids.push_back(entry.th32ProcessID);
    return ids;
}

// Matched as lower-case substrings, so "C:\X\NuvSearch.dll" counts through "nuvsearch".
const wchar_t* const kProgramNames[] = {L"nuvsokra", L"orvelsokra", L"nuvfilesearch", L"nuvsearch"};

bool NamesOurs(const std::wstring& text) {
    const std::wstring lower = Lower(text);
    for (const wchar_t* name : kProgramNames)
        if (lower.find(name) != std::wstring::npos) return true;
    return false;
}

// Walks a registry key and everything below it for names and texts of ours.
void FindOursBelow(HKEY parent, const std::wstring& path, std::vector<std::string>& found) {
    ScopedRegKey key;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return;
    // Only the last component is matched; for "Software", find_last_of gives npos, npos + 1 wraps
    // to 0, and the whole path is tested.
    if (NamesOurs(path.substr(path.find_last_of(L'\\') + 1)))
        found.push_back("registry key HKCU\\" + Utf8(path));
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameLength = 16384, type = 0;
        BYTE data[8192];
        DWORD bytes = sizeof(data) - sizeof(wchar_t);
        const LONG status = RegEnumValueW(key.Get(), i, name, &nameLength, nullptr, &type, data, &bytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // Other errors skip only that index. With ERROR_MORE_DATA the data did not fit, so the
        // name is still checked but the text stays empty.
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) continue;
        std::wstring text;
        if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ))
            text.assign(reinterpret_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
        if (NamesOurs(name) || NamesOurs(text))
            found.push_back("registry value HKCU\\" + Utf8(path) + " : " + Utf8(name) + " = " + Utf8(text));
    }
    // Subkey names are collected before recursing. The first error ends the list, including a name
    // longer than 256 characters.
    std::vector<std::wstring> subKeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key.Get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subKeys.push_back(name);
    }
    for (const std::wstring& subKey : subKeys)
        FindOursBelow(parent, path + L"\\" + subKey, found);
}

} // namespace

std::wstring InstallerPath() {
    const wchar_t* path = _wgetenv(L"NUV_INSTALLER");
    // An unset variable gives an empty path, which MachineStartsWithNothingOfOurs reports.
    return path ? WindowsPathOf(path) : std::wstring();
}

std::wstring DefaultInstallFolder() {
    return KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\" + kProduct;
}

std::wstring StartMenuShortcut() {
    return KnownFolder(FOLDERID_Programs) + L"\\" + kProduct + L".lnk";
}

// Lies directly under local app data, beside the Programs folder rather than inside the install
// folder.
std::wstring IndexFolder() {
    return KnownFolder(FOLDERID_LocalAppData) + L"\\" + kProduct;
}

// Paths relative to the install folder.
std::vector<std::wstring> InstalledFiles() {
    return {L"orvelSokra.exe", L"NuvFileSearch.dat", L"NuvSearch.dll", L"ShareHtml\\Sokra.html",
            kUninstaller};
}

bool InstallSilently(const std::wstring& folder) {
    // /D= must come last and is taken as it stands, spaces and all.
    return RunAndWait(InstallerPath(), folder.empty() ? L"/S" : L"/S /D=" + folder) == 0u;
}

bool UninstallSilently(const std::wstring& installFolder) {
    nuv::session::UniqueHandle launcher;
    // Only exit code 0 from the launcher counts; its handle stays open for the lookup below.
    if (RunAndWait(installFolder + L"\\" + kUninstaller, L"/S", &launcher) != 0u) return false;
    // The launcher's id stays its own while its handle is open, so its
    // children are still known by it.
    const DWORD launcherId = GetProcessId(launcher.Get());
    // Children are read once, so only those already started when the launcher ended are waited
    // for; one that cannot be opened is skipped, and one that outlives the bound fails the
    // uninstall.
    for (DWORD id : ChildrenOf(launcherId)) {
        nuv::session::UniqueHandle copy(OpenProcess(SYNCHRONIZE, FALSE, id));
        if (copy.Valid() && WaitForSingleObject(copy.Get(), kInstallTimeoutMs) != WAIT_OBJECT_0) return false;
    }
    return true;
}

std::optional<ShortcutTarget> ReadShortcut(const std::wstring& linkPath) {
    // S_FALSE, meaning already initialised, also counts and is balanced by CoUninitialize as COM
    // requires; a thread already in another apartment mode gets neither.
    const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    std::optional<ShortcutTarget> target;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t path[MAX_PATH] = {}, folder[MAX_PATH] = {}, arguments[MAX_PATH] = {};
            // The target as its item list names it: Wine 8 keeps the link's
            // plain path only in the ANSI code page, which cannot spell every
            // folder name.
            PIDLIST_ABSOLUTE item = nullptr;
            // All five calls must succeed for a result; any failure leaves it empty, and the item
            // list is freed either way.
            if (SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ)) && SUCCEEDED(link->GetIDList(&item)) &&
                SHGetPathFromIDListW(item, path) && SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH)) &&
                SUCCEEDED(link->GetArguments(arguments, MAX_PATH)))
                target = ShortcutTarget{path, folder, arguments};
            CoTaskMemFree(item);
            file->Release();
        }
        link->Release();
    }
    if (initialised) CoUninitialize();
    return target;
}

std::vector<std::string> Leftovers(const std::wstring& installFolder) {
    std::vector<std::string> found;
    for (const std::wstring& path : {installFolder, StartMenuShortcut(), IndexFolder()})
        if (Exists(path)) found.push_back("on disk: " + Utf8(path));
    // The two entries the product writes, named here though the walk below
    // would find them too, so that a failure says which.
    ScopedRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS)
        found.push_back("uninstall entry");
    ScopedRegKey run;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, run.Receive()) == ERROR_SUCCESS &&
        RegQueryValueExW(run.Get(), kRunValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        found.push_back("Run value");
    // The walk finds the two entries above again when they remain, so a single leftover can
    // produce several lines.
    FindOursBelow(HKEY_CURRENT_USER, L"Software", found);
    return found;
}

bool WriteServiceSettings(const std::wstring& installFolder, const std::string& iniText) {
    // CREATE_ALWAYS replaces any earlier settings; share mode 0 makes the open fail while another
    // handle holds the file.
    nuv::session::UniqueHandle ini(CreateFileW((installFolder + L"\\NuvFileSearch.ini").c_str(),
                                               GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // A short write counts as failure; the bytes are written exactly as given, with no encoding or
    // line-ending change.
    return ini.Valid() &&
           WriteFile(ini.Get(), iniText.data(), static_cast<DWORD>(iniText.size()), &written, nullptr) &&
           written == iniText.size();
}

std::vector<DWORD> ProcessesRunningFrom(const std::wstring& folder) {
    std::vector<DWORD> ids;
    // The trailing backslash stops a sibling folder such as "App2" from matching a prefix built
    // from "App".
    const std::wstring prefix = Lower(folder + L"\\");
    nuv::session::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid()) return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        // Processes that cannot be opened for limited query, or whose image path does not fit in
        // MAX_PATH, are left out.
        nuv::session::UniqueHandle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process.Valid()) continue;
        wchar_t path[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        if (QueryFullProcessImageNameW(process.Get(), 0, path, &length) && Lower(path).starts_with(prefix))
            ids.push_back(entry.th32ProcessID);
    }
    return ids;
}
