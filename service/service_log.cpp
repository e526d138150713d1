#include "service_log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace nuv::service {
namespace {

constexpr std::string_view kCutMark = " [cut]";
constexpr std::size_t kStampBytes = 40; // "2026-12-11 13:48:18.123 [4294967295] "
constexpr std::size_t kLineBytes = kStampBytes + RotatingLog::kMaxTextBytes + kCutMark.size() + 2;

std::atomic<RotatingLog*> processLog{nullptr};

// Cuts at a character boundary, so a cut line is still valid UTF-8.
std::size_t CutLength(std::string_view text) {
    if (text.size() <= RotatingLog::kMaxTextBytes) return text.size();
    std::size_t length = RotatingLog::kMaxTextBytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

// Formats the whole line into `line`, which holds kLineBytes; returns its length.
std::size_t FormatLine(std::string_view text, char* line) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int stamp = std::snprintf(line, kStampBytes, "%04u-%02u-%02u %02u:%02u:%02u.%03u [%lu] ", now.wYear,
                                    now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                    now.wMilliseconds, static_cast<unsigned long>(GetCurrentThreadId()));
    std::size_t length = stamp > 0 ? std::min<std::size_t>(stamp, kStampBytes - 1) : 0;
    const std::size_t kept = CutLength(text);
    std::memcpy(line + length, text.data(), kept);
    length += kept;
    if (kept < text.size()) {
        std::memcpy(line + length, kCutMark.data(), kCutMark.size());
        length += kCutMark.size();
    }
    line[length++] = '\r';
    line[length++] = '\n';
    return length;
}

} // namespace

RotatingLog::RotatingLog(std::wstring path, std::uint64_t boundBytes)
    : path_(std::move(path)), previousPath_(path_ + L".1"), boundBytes_(boundBytes) {
    std::lock_guard lock(mutex_);
    OpenLocked();
}

RotatingLog::~RotatingLog() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void RotatingLog::Write(std::string_view text) noexcept {
    char line[kLineBytes];
    const std::size_t length = FormatLine(text, line);
    try {
        std::lock_guard lock(mutex_);
        if (size_ > 0 && size_ + length > boundBytes_) RotateLocked();
        // A log that could not be opened is tried again, so a folder that
        // appears later (or a passing sharing refusal) costs lines, not the log.
        if (file_ == INVALID_HANDLE_VALUE) OpenLocked();
        if (file_ == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        WriteFile(file_, line, static_cast<DWORD>(length), &written, nullptr);
        size_ += written;
    } catch (...) {
        // Only the lock can throw (the system refused it): the line is lost.
    }
}

void RotatingLog::OpenLocked() noexcept {
    // Shared for reading, writing and deletion: the user may copy or open the
    // log, and delete it, while the service runs.
    file_ =
        CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size = {};
    size_ = file_ != INVALID_HANDLE_VALUE && GetFileSizeEx(file_, &size) ? std::uint64_t(size.QuadPart) : 0;
}

void RotatingLog::RotateLocked() noexcept {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    // When the rename fails (someone holds the previous file without sharing
    // deletion), the current file is started afresh rather than left to grow.
    if (!MoveFileExW(path_.c_str(), previousPath_.c_str(), MOVEFILE_REPLACE_EXISTING))
        DeleteFileW(path_.c_str());
    OpenLocked();
}

void OpenServiceLog(const std::wstring& path) {
    // Never freed: detached threads write to it until the process is ended.
    processLog.store(new RotatingLog(path));
}

void Log(std::string_view text) noexcept {
    if (RotatingLog* log = processLog.load()) {
        log->Write(text);
        return;
    }
    // Before the log is opened (or with none, serving a path list) a debugger
    // still sees the line.
    char line[kLineBytes];
    const std::size_t length = FormatLine(text, line);
    line[length - 2] = '\n';
    line[length - 1] = '\0';
    OutputDebugStringA(line);
}

} // namespace nuv::service
