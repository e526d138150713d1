// The service's diagnostics log: bounded, whole lines from many threads, kept
// across restarts, and never a reason for the service to fail.
#include "log_lines.h"
#include "service_log.h"
#include "test_processes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace nuv::service {
namespace {

using test_support::LogLine;
using test_support::ReadLogLines;
using test_support::ScratchFolder;

std::uint64_t FileSize(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

TEST(ServiceLog, RotatesAtTheBoundKeepingOnePreviousFileOfWholeLines) {
    ScratchFolder scratch;
    const std::wstring path = scratch.Path() + L"\\service.log";
    // Four writers, about 3 MB in all: the bound is passed at least twice.
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 6000;
    const std::string padding(80, '.');
    {
        RotatingLog log(path);
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < kLinesEach; ++i)
                    log.Write("writer " + std::to_string(t) + " line " + std::to_string(i) + " " + padding);
            });
        for (std::thread& writer : writers)
            writer.join();
        log.Write("done");
    }
    std::vector<std::wstring> files = FilesIn(scratch.Path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files, (std::vector<std::wstring>{L"service.log", L"service.log.1"}));
    const std::uint64_t bound = RotatingLog::kDefaultBoundBytes;
    EXPECT_LE(FileSize(path), bound);
    EXPECT_LE(FileSize(path + L".1"), bound);
    EXPECT_GT(FileSize(path + L".1"), bound - 200); // filled up to about one line short

    // Oldest first, the two files are one unbroken run of each writer's last
    // lines. A writer the scheduler ran to its end before the others began may
    // have been rotated out whole; any writer still there ends with its last line.
    std::vector<LogLine> lines = ReadLogLines(path + L".1");
    const std::vector<LogLine> current = ReadLogLines(path);
    lines.insert(lines.end(), current.begin(), current.end());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "done");
    lines.pop_back();
    std::map<int, int> nextOf; // writer -> the line number expected next
    for (const LogLine& line : lines) {
        ASSERT_TRUE(line.wellFormed) << line.text;
        int writer = -1, number = -1;
        ASSERT_EQ(std::sscanf(line.text.c_str(), "writer %d line %d", &writer, &number), 2) << line.text;
        EXPECT_EQ(line.text.substr(line.text.size() - padding.size()), padding);
        if (nextOf.count(writer)) EXPECT_EQ(number, nextOf[writer]) << line.text;
        nextOf[writer] = number + 1;
    }
    ASSERT_FALSE(nextOf.empty());
    for (const auto& [writer, next] : nextOf)
        EXPECT_EQ(next, kLinesEach) << "writer " << writer;
}

TEST(ServiceLog, KeepsItsHistoryAcrossRestartsAndSurvivesAMissingFolder) {
    ScratchFolder scratch;
    const std::wstring path = scratch.Path() + L"\\service.log";
    RotatingLog(path).Write("first run");
    RotatingLog(path).Write("second run");
    const std::vector<LogLine> lines = ReadLogLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "first run");
    EXPECT_EQ(lines[1].text, "second run");

    // A folder that is not there loses lines, and the log works once it is.
    const std::wstring later = scratch.Path() + L"\\later";
    RotatingLog log(later + L"\\service.log");
    log.Write("lost");
    ASSERT_TRUE(CreateDirectoryW(later.c_str(), nullptr));
    log.Write("kept");
    const std::vector<LogLine> laterLines = ReadLogLines(later + L"\\service.log");
    ASSERT_EQ(laterLines.size(), 1u);
    EXPECT_EQ(laterLines[0].text, "kept");
}

TEST(ServiceLog, ALongLineIsCutWholeCharacters) {
    ScratchFolder scratch;
    const std::wstring path = scratch.Path() + L"\\service.log";
    // Three-byte characters, so the limit falls inside one of them.
    std::string text;
    while (text.size() < 2 * RotatingLog::kMaxTextBytes)
        text += "\xE6\x8A\xA5"; // 报
    RotatingLog(path).Write(text);
    const std::vector<LogLine> lines = ReadLogLines(path);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].wellFormed);
    const std::string& kept = lines[0].text;
    ASSERT_TRUE(kept.ends_with(" [cut]"));
    EXPECT_LE(kept.size(), RotatingLog::kMaxTextBytes + 6);
    EXPECT_GT(kept.size(), RotatingLog::kMaxTextBytes - 3);
    EXPECT_NE(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, kept.data(), int(kept.size()), nullptr, 0),
              0);
}

} // namespace
} // namespace nuv::service
