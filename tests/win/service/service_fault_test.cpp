// The service against a damaged index file, kills at any instant and hostile
// pipe traffic.
#include "NuvSearch.h"
#include "engine/index_file.h"
#include "log_lines.h"
#include "protocol/messages.h"
#include "service_fixture.h"
#include "session_pipe.h"
#include "unique_handle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

namespace nuv::test_support {
namespace {

constexpr DWORD kStartBoundMs = 20000;

std::string ReadBytes(const std::wstring& file) {
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::wstring& file, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Loadable(const std::wstring& file) {
    engine::Catalog catalog;
    return catalog.Load(Utf8(file), nullptr);
}

bool Exists(const std::wstring& file) {
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string WithVersion(std::string indexFile, std::uint32_t version) {
    constexpr std::size_t kVersionOffset = 8; // after the magic
    for (int i = 0; i < 4; ++i)
        indexFile[kVersionOffset + i] = char((version >> (8 * i)) & 0xFF);
    return indexFile;
}

// Runs the service once on the fixture's tree, so that a whole index file and
// the record of its roots are in place.
void RunOnceToSaveAnIndex(const ServiceFixture& fixture) {
    StartedProcess service = fixture.StartReadyService();
    ASSERT_TRUE(WaitUntil([&] { return Loadable(fixture.IndexFile()); }, kStartBoundMs));
}

TEST(SearchServiceIndexFile, DamagedFileIsRebuiltNotTrusted) {
    ServiceFixture fixture;
    RunOnceToSaveAnIndex(fixture);
    const std::string good = ReadBytes(fixture.IndexFile());
    ASSERT_GT(good.size(), 16u);
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x5A;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"one byte flipped", flipped},
        {"foreign bytes", std::string(4096, '\x7F')},
        {"empty", ""},
        // A file from before the current layout: magic, version 1, its 72-byte header.
        {"older version", std::string("NUVINDEX\x01", 9) + std::string(63, '\0')},
        // Whole files but for the version: a layout this build cannot read.
        {"lower version", WithVersion(good, engine::kVersion - 1)},
        {"higher version", WithVersion(good, engine::kVersion + 1)},
    };
    for (const auto& c : cases) {
        WriteBytes(fixture.IndexFile(), c.bytes);
        StartedProcess service = fixture.StartReadyService();
        EXPECT_EQ(CountThroughLibrary(L"report"), 2u) << c.what;
        EXPECT_TRUE(WaitUntil([&] { return Loadable(fixture.IndexFile()); }, kStartBoundMs)) << c.what;
        EXPECT_TRUE(HasLineWith(LinesOfStart(ReadLogLines(fixture.LogFile()), service.Id()),
                                {"index file not loaded"}))
            << c.what;
    }
}

// What a user sends with a bug report tells how the service started, what it
// indexes, why it refused the index file, and what the walk and save found.
TEST(SearchServiceLog, TellsTheStartRootsRefusalWalkAndSave) {
    ServiceFixture fixture;
    RunOnceToSaveAnIndex(fixture);
    const std::string good = ReadBytes(fixture.IndexFile());
    WriteBytes(fixture.IndexFile(), good.substr(0, good.size() / 2));
    StartedProcess service = fixture.StartReadyService();
    const std::string entries = std::to_string(fixture.Reference().Size()) + " entries";
    std::vector<LogLine> lines;
    ASSERT_TRUE(WaitUntil(
        [&] {
            lines = LinesOfStart(ReadLogLines(fixture.LogFile()), service.Id());
            return HasLineWith(lines, {"index file saved: " + entries});
        },
        kStartBoundMs));
    const std::string root = Utf8(fixture.Root());
    const struct {
        const char* what;
        std::vector<std::string> pieces;
    } expected[] = {
        {"start", {"NuvFileSearch 1.", "started: pid " + std::to_string(service.Id()), "-startup"}},
        {"settings", {"settings: ", "NuvFileSearch.ini"}},
        {"roots", {"roots: " + root}},
        {"exclusions", {"excluded: node_modules; " + root + "\\vendor"}},
        // The engine's own reason.
        {"refusal", {"index file not loaded", "index file truncated or extended"}},
        {"walk", {"walked " + root + ": ", " entries in "}},
    };
    for (const auto& line : lines)
        EXPECT_TRUE(line.wellFormed) << line.text;
    for (const auto& e : expected)
        EXPECT_TRUE(HasLineWith(lines, e.pieces)) << e.what << " in\n" << Texts(lines);
}

// A root taken out of the ini is no longer walked or watched: what the index
// file held of it must not come back with the file.
TEST(SearchServiceIndexFile, IndexOfOtherRootsIsRebuiltNotLoaded) {
    ServiceFixture fixture;
    {
        StartedProcess service = fixture.StartReadyService();
        ASSERT_TRUE(WaitUntil([&] { return Loadable(fixture.IndexFile()); }, kStartBoundMs));
    }
    const std::wstring otherRoot = fixture.Scratch() + L"\\other";
    ASSERT_TRUE(CreateEntry(otherRoot, true));
    ASSERT_TRUE(CreateEntry(otherRoot + L"\\only-in-other.txt", false));
    WriteServiceSettings(fixture.ServiceFolder(), "[index]\r\nroots=" + Utf8(otherRoot) +
                                                      "\r\nindex=" + Utf8(fixture.IndexFile()) + "\r\n");
    StartedProcess service = fixture.StartService();
    ASSERT_TRUE(WaitUntil([] { return CountThroughLibrary(L"only-in-other") == 1; }, kStartBoundMs));
    EXPECT_EQ(CountThroughLibrary(L"report"), 0u);
}

// Kills aimed at the save after the walk: each start finds either the whole
// index of the tree or none it trusts, never a file that loads with entries
// missing.
TEST(SearchServiceIndexFile, KillsDuringSavesLeaveAWholeIndexOrNone) {
    ServiceFixture fixture;
    const std::wstring bulk = fixture.Scratch() + L"\\bulk";
    const std::size_t walked = MakeBulkTree(bulk, 80, 150);
    WriteServiceSettings(fixture.ServiceFolder(), "[index]\r\nroots=" + Utf8(bulk) +
                                                      "\r\nindex=" + Utf8(fixture.IndexFile()) + "\r\n");
    {
        StartedProcess service = fixture.StartService();
        ASSERT_TRUE(WaitUntil([&] { return Exists(fixture.IndexFile()); }, kStartBoundMs));
        EXPECT_TRUE(HasLineWith(LinesOfStart(ReadLogLines(fixture.LogFile()), service.Id()),
                                {"walked " + Utf8(bulk) + ": " + std::to_string(walked) + " entries"}));
    }
    // The whole index: the tree and the folders that lead to it.
    std::size_t entries = 0;
    {
        engine::Catalog whole;
        ASSERT_TRUE(whole.Load(Utf8(fixture.IndexFile()), nullptr));
        entries = whole.Size();
    }
    // How long a start that loads the index (as each below does) takes to its
    // save, and how long the save itself takes, from the stamp and the
    // duration its log gives.
    ULONGLONG savedAfterMs = 0;
    unsigned savingMs = 0;
    {
        const ULONGLONG started = LocalTimeMs();
        StartedProcess service = fixture.StartService();
        const auto saveLine = [&]() -> std::optional<LogLine> {
            for (const LogLine& line : LinesOfStart(ReadLogLines(fixture.LogFile()), service.Id()))
                if (line.text.starts_with("index file saved: ")) return line;
            return std::nullopt;
        };
        ASSERT_TRUE(WaitUntil([&] { return saveLine().has_value(); }, kStartBoundMs));
        const LogLine saved = *saveLine();
        ASSERT_EQ(std::sscanf(saved.text.c_str() + saved.text.rfind(" in "), " in %u ms", &savingMs), 1);
        savedAfterMs = std::max<ULONGLONG>(saved.stampMs > started ? saved.stampMs - started : 0, 1);
    }
    // Two kills in three come while the temporary is being written, a few
    // milliseconds after it appears (too brief to hit by timing from the
    // start); the others at any instant of start-up, walk and save.
    const std::wstring temporary = fixture.IndexFile() + L".tmp";
    std::mt19937 random(20261211); // fixed, so a failure can be replayed
    int caughtSaving = 0;          // kills that left a half-written temporary behind
    int loads = 0;
    for (int kill = 0; kill < 60; ++kill) {
        const bool aimed = kill % 3 != 0;
        const DWORD delayMs =
            aimed ? DWORD(random() % (savingMs + 2)) : DWORD(random() % (savedAfterMs + 20));
        SCOPED_TRACE("kill " + std::to_string(kill) +
                     (aimed ? " after the temporary appeared" : " after start") + ", " +
                     std::to_string(delayMs) + " ms");
        DeleteFileW(temporary.c_str());
        StartedProcess service = fixture.StartService();
        if (aimed) {
            const ULONGLONG bound = GetTickCount64() + kStartBoundMs;
            while (!Exists(temporary) && GetTickCount64() < bound)
                Sleep(1);
        }
        Sleep(delayMs);
        service.Kill();
        caughtSaving += Exists(temporary);
        engine::Catalog left;
        if (left.Load(Utf8(fixture.IndexFile()), nullptr)) EXPECT_EQ(left.Size(), entries);
        // What this start itself loaded, as its log says.
        for (const LogLine& line : LinesOfStart(ReadLogLines(fixture.LogFile()), service.Id())) {
            if (line.text.starts_with("index file loaded: ")) {
                ++loads;
                EXPECT_TRUE(
                    line.text.starts_with("index file loaded: " + std::to_string(entries) + " entries"))
                    << line.text;
            }
        }
    }
    std::printf(
        "a save %u ms, done %llu ms after the start; %d of 60 kills caught it half written; %d starts "
        "loaded the index\n",
        savingMs, savedAfterMs, caughtSaving, loads);
    StartedProcess service = fixture.StartService();
    EXPECT_TRUE(WaitUntil([&] { return CountThroughLibrary(L"bulk-") == walked; }, kStartBoundMs));
}

TEST(SearchServiceIndexFile, KillAtAnyInstantLeavesALoadableFile) {
    ServiceFixture fixture;
    // Kill points spread over start-up, the walk and the first save.
    for (DWORD delayMs = 0; delayMs <= 300; delayMs += 30) {
        StartedProcess service = fixture.StartService();
        Sleep(delayMs);
        service.Kill();
        const bool exists = GetFileAttributesW(fixture.IndexFile().c_str()) != INVALID_FILE_ATTRIBUTES;
        EXPECT_TRUE(!exists || Loadable(fixture.IndexFile())) << "killed after " << delayMs << " ms";
    }
}

class RawPipe {
public:
    RawPipe() {
        const std::wstring name = session::ServicePipeName();
        // The service makes its next pipe instance just after each connection.
        WaitUntil(
            [&] {
                pipe_ = session::UniqueHandle(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                          nullptr, OPEN_EXISTING, 0, nullptr));
                if (!pipe_.Valid() && GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(name.c_str(), 1000);
                return pipe_.Valid();
            },
            5000);
    }
    bool Connected() const { return pipe_.Valid(); }
    bool Send(const std::string& bytes) {
        DWORD written = 0;
        return WriteFile(pipe_.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    }
    // True when the service closed its end: a read then fails instead of blocking.
    bool ClosedByService() {
        char byte;
        DWORD read = 0;
        return !ReadFile(pipe_.Get(), &byte, 1, &read, nullptr);
    }

private:
    session::UniqueHandle pipe_;
};

std::string Frame(std::uint32_t announcedLength, const std::string& body) {
    std::string frame(4, '\0');
    for (int i = 0; i < 4; ++i)
        frame[i] = char((announcedLength >> (8 * i)) & 0xFF);
    return frame + body;
}

TEST(SearchServicePipe, MalformedOrOversizedMessageClosesOnlyThatConnection) {
    ServiceFixture fixture;
    StartedProcess service = fixture.StartReadyService();
    SecondClient bystander;
    ASSERT_EQ(bystander.Query(L"item-"), 150u);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"oversized", Frame(protocol::kMaxRequestBytes + 1, "")},
        {"huge", Frame(0xFFFFFFF0u, "x")},
        {"unknown type", Frame(1, "\x7E")},
        {"reply type", Frame(5, std::string("\x81\0\0\0\0", 5))},
        {"string past the end", Frame(5, std::string("\x01\xFF\0\0\0", 5))},
        {"too many rows", Frame(9, std::string("\x02\0\0\0\0\xFF\0\0\0", 9))},
    };
    for (const auto& c : cases) {
        RawPipe pipe;
        ASSERT_TRUE(pipe.Connected()) << c.what;
        ASSERT_TRUE(pipe.Send(c.bytes)) << c.what;
        EXPECT_TRUE(pipe.ClosedByService()) << c.what;
    }
    EXPECT_EQ(bystander.NameAt(149), L"item-1149.dat");
    EXPECT_EQ(bystander.Query(L"report"), 2u);
    EXPECT_EQ(CountThroughLibrary(L"txt"), 4u);
}

TEST(SearchServicePipe, RandomTrafficNeverHarmsTheService) {
    ServiceFixture fixture;
    StartedProcess service = fixture.StartReadyService();
    std::mt19937 random(20261209); // fixed, so a failure can be replayed
    const auto randomBytes = [&](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = char(random() & 0xFF);
        return bytes;
    };
    for (int round = 0; round < 300; ++round) {
        RawPipe pipe;
        ASSERT_TRUE(pipe.Connected()) << "round " << round;
        std::string body = randomBytes(random() % 40);
        // Mostly well-framed bodies, so the decoder rather than the framing is hit.
        if (!body.empty() && round % 2 == 0) body[0] = char(1 + random() % 3);
        const std::uint32_t length = round % 5 == 0 ? std::uint32_t(random()) : std::uint32_t(body.size());
        pipe.Send(Frame(length, body));
        if (round % 50 == 49) {
            ASSERT_EQ(CountThroughLibrary(L"report"), 2u) << "round " << round;
        }
    }
    EXPECT_TRUE(service.Running());
    EXPECT_EQ(CountThroughLibrary(L"item-"), 150u);
}

} // namespace
} // namespace nuv::test_support
