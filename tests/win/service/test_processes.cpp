/*
 * Helpers for scratch folders, child processes and polling. RemoveTree uses the "\\?\" prefix so
 * that trees with paths past MAX_PATH can still be removed. ScratchFolder runs RemoveTree both
 * before it creates its folder and in its destructor. StartedProcess owns one process handle, and
 * its destructor kills a child that is still alive before closing the handle, so a test that fails
 * partway leaves no process running. The snapshot functions list processes and threads, so that a
 * child can be found and frozen.
 */
#include "test_processes.h"

#include <tlhelp32.h>

#include <atomic>
#include <cwchar>
#include <utility>

namespace nuv::test_support {

// GetModuleFileNameW returns the number of characters it wrote, so text holds the full path of the
// executable, and cutting at the last backslash leaves its folder.
std::wstring FolderOfThisProgram() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, ARRAYSIZE(path));
    std::wstring text(path, length);
    return text.substr(0, text.rfind(L'\\'));
}

// std::filesystem gives up on paths past 260 characters here; the tests make such paths.
void RemoveTree(const std::wstring& path) {
    // The "\\?\" prefix lifts the MAX_PATH limit but only works with an absolute path; child paths
    // are built without it because each recursive call adds its own.
    const std::wstring longPath = L"\\\\?\\" + path;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((longPath + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // Skipping "." and ".." keeps the walk from entering the folder itself or its parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            const bool isFolder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            const bool isLink = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
            // A folder that is a reparse point, such as a junction, is removed as a single entry
            // and never entered, so removal stops at the link and does not follow it into another
            // tree.
            if (isFolder && !isLink)
                RemoveTree(child);
            else if (isFolder)
                RemoveDirectoryW((L"\\\\?\\" + child).c_str());
            else
                DeleteFileW((L"\\\\?\\" + child).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // Every failure is ignored, so a folder that is still open elsewhere or not yet empty simply
    // stays; RemoveWhileWalked calls this again until the folder is gone.
    RemoveDirectoryW(longPath.c_str());
}

ScratchFolder::ScratchFolder() {
    // The counter keeps apart two folders made by one process in the same tick; for example,
    // process 1200 at tick 5000 gets "nuvsvc-1200-5000-0", then "nuvsvc-1200-5000-1".
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH];
    GetTempPathW(ARRAYSIZE(temp), temp);
    // Process ids repeat from one Wine session to the next; the tick count does not.
    path_ = std::wstring(temp) + L"nuvsvc-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++);
    // Clearing first removes any leftover folder of the same name, so the new folder always starts
    // empty.
    RemoveTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
}

StartedProcess StartedProcess::CopyAndStart(const std::wstring& program, const std::wstring& folder,
                                            const std::wstring& name, const std::wstring& arguments) {
    const std::wstring copy = folder + L"\\" + name;
    // FALSE lets the copy overwrite an earlier one of the same name; if the copy fails,
    // CreateProcessW fails below.
    CopyFileW(program.c_str(), copy.c_str(), FALSE);
    // CreateProcessW may write into the command line, so it gets a mutable buffer; the quoted path
    // of the copy becomes argv[0].
    std::wstring commandLine = L"\"" + copy + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // On failure the result holds a null handle and id 0, and for such an object WaitForExit
    // returns 0, so Running reports false.
    if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &info))
        return StartedProcess(nullptr, 0);
    // Only the process handle is kept; the thread handle is not needed, so it is closed at once.
    CloseHandle(info.hThread);
    return StartedProcess(info.hProcess, info.dwProcessId);
}

// The moved-from object keeps its id but loses the handle, so its destructor neither kills nor
// closes anything.
StartedProcess::StartedProcess(StartedProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), id_(other.id_) {}

StartedProcess::~StartedProcess() {
    Kill();
    if (process_ != nullptr) CloseHandle(process_);
}

bool StartedProcess::Running() const {
    return WaitForExit(0) == STILL_ACTIVE;
}

void StartedProcess::Kill() {
    if (process_ != nullptr && Running()) {
        // Waiting until the process has ended means that, once Kill returns, the process is gone
        // and its executable file is no longer in use.
        TerminateProcess(process_, 9);
        WaitForSingleObject(process_, INFINITE);
    }
}

DWORD StartedProcess::WaitForExit(DWORD timeoutMs) const {
    DWORD code = STILL_ACTIVE;
    if (process_ == nullptr) return 0;
    // The wait's own result is ignored; the exit code reads STILL_ACTIVE while the process runs.
    WaitForSingleObject(process_, timeoutMs);
    GetExitCodeProcess(process_, &code);
    return code;
}

std::vector<DWORD> ProcessesNamed(const wchar_t* fragment) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    // For example, the fragment L"nuv" matches "nuvsvc.exe" but not "NUV.exe".
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (std::wcsstr(entry.szExeFile, fragment) != nullptr) ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

std::vector<DWORD> ThreadsOf(DWORD processId) {
    std::vector<DWORD> ids;
    // A thread snapshot covers all processes, so the owner id filters it down to one process.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == processId) ids.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

void SuspendThreadById(DWORD threadId) {
    // A thread that has ended or cannot be opened is skipped without error. Suspensions are
    // counted, so each call here needs a matching ResumeThreadById.
    if (HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId)) {
        SuspendThread(thread);
        CloseHandle(thread);
    }
}

void ResumeThreadById(DWORD threadId) {
    if (HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId)) {
        ResumeThread(thread);
        CloseHandle(thread);
    }
}

} // namespace nuv::test_support
