// The service's own threads carry on past a round that throws, and its pipe
// server past a client whose answer throws.
#include "log_lines.h"
#include "pipe_server.h"
#include "protocol/messages.h"
#include "repeat_forever.h"
#include "service_log.h"
#include "test_processes.h"
#include "unique_handle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <optional>
#include <thread>
#include <variant>

// While set, every allocation on any thread but this one fails: a way to run
// the service's own code out of memory, and nothing else.
std::atomic<DWORD> onlyThreadAllowedToAllocate{0};

void* operator new(std::size_t size) {
    const DWORD only = onlyThreadAllowedToAllocate.load();
    if (only != 0 && GetCurrentThreadId() != only) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace nuv::service {
namespace {

// The log of this process, opened once: the threads below write to it for
// as long as the process lives.
const std::wstring& ProcessLog() {
    static const test_support::ScratchFolder* scratch = new test_support::ScratchFolder;
    static const std::wstring file = [] {
        const std::wstring path = scratch->Path() + L"\\service.log";
        OpenServiceLog(path);
        return path;
    }();
    return file;
}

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
    const std::wstring& logFile = ProcessLog();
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

// One client of the pipe, speaking the protocol itself.
class WireClient {
public:
    explicit WireClient(const std::wstring& pipeName) {
        test_support::WaitUntil(
            [&] {
                pipe_ = session::UniqueHandle(CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                          nullptr, OPEN_EXISTING, 0, nullptr));
                if (!pipe_.Valid() && GetLastError() == ERROR_PIPE_BUSY)
                    WaitNamedPipeW(pipeName.c_str(), 1000);
                return pipe_.Valid();
            },
            5000);
    }
    bool Connected() const { return pipe_.Valid(); }
    // The count, or nothing when the connection ended instead.
    std::optional<std::uint32_t> Count(const std::string& query) {
        const std::string request = protocol::EncodeRequest(protocol::SearchRequest{query, 0});
        DWORD done = 0;
        if (!WriteFile(pipe_.Get(), request.data(), DWORD(request.size()), &done, nullptr))
            return std::nullopt;
        char header[protocol::kFrameHeaderBytes];
        if (!ReadExactly(header, sizeof header)) return std::nullopt;
        const auto length = protocol::DecodeFrameLength({header, sizeof header}, protocol::kMaxReplyBytes);
        std::string body(length.value_or(0), '\0');
        if (!length || !ReadExactly(body.data(), *length)) return std::nullopt;
        const auto reply = protocol::DecodeReply(body);
        const auto* result = reply ? std::get_if<protocol::SearchResultReply>(&*reply) : nullptr;
        if (result == nullptr) return std::nullopt;
        return result->count;
    }

private:
    bool ReadExactly(char* buffer, DWORD size) {
        for (DWORD read = 0; size > 0; buffer += read, size -= read)
            if (!ReadFile(pipe_.Get(), buffer, size, &read, nullptr) || read == 0) return false;
        return true;
    }

    session::UniqueHandle pipe_;
};

TEST(PipeServer, AClientWhoseAnswerThrowsLosesOnlyItsConnection) {
    const std::wstring& logFile = ProcessLog();
    // Both live as long as the process, like the server's thread.
    auto* catalog = new engine::Catalog;
    engine::ScanBuilder scan("C:\\tree");
    for (int i = 0; i < 100; ++i)
        scan.AddFile(engine::ScanBuilder::kRootFolder, "file-" + std::to_string(i));
    catalog->ReplaceRoot(std::move(scan));
    const std::wstring pipeName = L"\\\\.\\pipe\\nuv-test-" + std::to_wstring(GetCurrentProcessId());
    auto* server = new PipeServer(*catalog, pipeName);
    ASSERT_TRUE(server->ClaimName());
    std::thread([server] { server->ServeForever(); }).detach();

    WireClient bystander(pipeName);
    WireClient failing(pipeName);
    ASSERT_TRUE(bystander.Connected() && failing.Connected());
    ASSERT_EQ(bystander.Count("file-"), 100u);
    // Its serving thread runs out of memory on its first allocation.
    onlyThreadAllowedToAllocate = GetCurrentThreadId();
    const std::optional<std::uint32_t> lost = failing.Count("file-");
    onlyThreadAllowedToAllocate = 0;
    EXPECT_FALSE(lost.has_value());

    EXPECT_EQ(bystander.Count("file-1"), 11u);
    WireClient next(pipeName);
    ASSERT_TRUE(next.Connected());
    EXPECT_EQ(next.Count("file-9"), 11u);
    EXPECT_TRUE(
        test_support::HasLineWith(test_support::ReadLogLines(logFile),
                                  {"answering a client", "its connection was closed", "std::bad_alloc"}));
}

} // namespace
} // namespace nuv::service
