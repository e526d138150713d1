#pragma once
// The service's diagnostics log: a small UTF-8 text file beside the index file
// that a user can send with a bug report. One line per event, stamped with the
// local time to the millisecond and the writing thread's id.
//
// Bounded: a line that would take the file past the bound first renames it to
// "<name>.1" (replacing the one before) and starts a new file, so the log
// never holds much more than twice the bound.
//
// Writing never fails the caller: a log that cannot be opened or written loses
// the line and nothing else. Safe from any thread, and allocates nothing, so
// even running out of memory can be reported.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace nuv::service {

class RotatingLog {
public:
    static constexpr std::uint64_t kDefaultBoundBytes = 1024 * 1024;
    // Longer text is cut: one event should never push the others out.
    static constexpr std::size_t kMaxTextBytes = 4000;

    // Appends to the file at path when it exists (a restart keeps the history).
    explicit RotatingLog(std::wstring path, std::uint64_t boundBytes = kDefaultBoundBytes);
    ~RotatingLog();
    RotatingLog(const RotatingLog&) = delete;
    RotatingLog& operator=(const RotatingLog&) = delete;

    // Writes one whole line: the stamp, text (UTF-8) and a line end.
    void Write(std::string_view text) noexcept;

private:
    void OpenLocked() noexcept;
    void RotateLocked() noexcept;

    std::mutex mutex_;
    const std::wstring path_;
    const std::wstring previousPath_;
    const std::uint64_t boundBytes_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::uint64_t size_ = 0;
};

// Opens the process's log; the threads that write it live as long as the
// process, so it is never closed. Lines written before it is opened reach
// only a debugger.
void OpenServiceLog(const std::wstring& path);
void Log(std::string_view text) noexcept;

} // namespace nuv::service
