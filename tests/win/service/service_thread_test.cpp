// The service's own threads carry on past a round that throws.
#include "log_lines.h"
#include "repeat_forever.h"
#include "service_log.h"
#include "test_processes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace nuv::service {
namespace {

// Lives as long as the process, like the thread that uses it.
struct Rounds {
    std::atomic<int> started{0};
    HANDLE secondStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

TEST(RepeatForever, ReportsARoundThatThrowsAndRunsTheNext) {
    struct Case {
        std::function<void()> fail;
        std::string reported;
    } const cases[] = {
        {[] { throw std::bad_alloc(); }, "test round failed: std::bad_alloc"},
        {[] { throw std::runtime_error("disk gone"); }, "test round failed: disk gone"},
        {[] { throw 7; }, "test round failed: an exception that is no std::exception"},
    };
    test_support::ScratchFolder scratch;
    const std::wstring logFile = scratch.Path() + L"\\service.log";
    OpenServiceLog(logFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        auto* rounds = new Rounds;
        ASSERT_NE(rounds->secondStarted, nullptr);
        std::thread([rounds, fail = c.fail] {
            RepeatForever("test round", 0, [rounds, &fail] {
                if (rounds->started++ == 0) fail();
                SetEvent(rounds->secondStarted);
                Sleep(INFINITE);
            });
        }).detach();
        // Only a hang guard: the second round starts at once.
        EXPECT_EQ(WaitForSingleObject(rounds->secondStarted, 60000), WAIT_OBJECT_0);
        const std::vector<test_support::LogLine> lines = test_support::ReadLogLines(logFile);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().wellFormed);
        EXPECT_EQ(lines.back().text, c.reported);
    }
}

} // namespace
} // namespace nuv::service
