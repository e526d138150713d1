/*
 * Turns any exception from a thread's round into one log line, then sleeps and runs the next
 * round, so no exception ends the thread.
 */
#include "repeat_forever.h"

#include "service_log.h"

#include <cstdio>
#include <exception>

namespace nuv::service {

// Allocates nothing: the failure may well have been that memory ran out.
void ReportCurrentException(const char* job) noexcept {
    const char* what = "an exception that is no std::exception";
    try {
        // Rethrows the exception being handled so its type can be matched; anything else keeps the
        // default text.
        throw;
    } catch (const std::exception& failure) {
        what = failure.what();
    } catch (...) {
    }
    char line[512];
    std::snprintf(line, sizeof line, "%s failed: %s", job, what);
    Log(line);
}

void RepeatForever(const char* job, DWORD pauseMs, const std::function<void()>& round) {
    for (;;) {
        try {
            round();
        } catch (...) {
            ReportCurrentException(job);
        }
        Sleep(pauseMs);
    }
}

} // namespace nuv::service
