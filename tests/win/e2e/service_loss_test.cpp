// The real service ended or frozen while the user types into the real finder:
// the finder waits no longer than its search library's bound for any key,
// takes every key meanwhile, shows a count of 0 and no rows, and shows the
// service's results again once the service runs again.
#include "results_fixture.h"

#include "service/session/unique_handle.h"

#include <tlhelp32.h>

#include <string>
#include <vector>

namespace {

// The library waits at most 2 s for a reply and, once a reply timed out, up
// to 0.5 s for a free pipe instance; the rest is room for a loaded machine.
constexpr DWORD kLibraryBoundMs = 2000 + 500;
constexpr DWORD kAnswerBoundMs = kLibraryBoundMs + 1500;

std::wstring TextNoMessage(HWND hWnd) {
    wchar_t text[256] = {};
    InternalGetWindowText(hWnd, text, 256);
    return text;
}

// Whether the window's thread takes a message within the bound: a finder
// waiting on its search library takes none.
bool Answers(HWND hWnd, DWORD boundMs) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, boundMs, &ignored) != 0;
}

// The one search service the finder started.
DWORD ServiceId() {
    const std::vector<DWORD> ids = SearchCoreProcessIds();
    return ids.size() == 1 ? ids.front() : 0;
}

// Every thread of a process suspended for as long as this lives: a service
// that holds its pipe open and never answers.
class FrozenProcess {
public:
    explicit FrozenProcess(DWORD processId) {
        nuv::session::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
        THREADENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
             more = Thread32Next(snapshot.Get(), &entry)) {
            if (entry.th32OwnerProcessID != processId) continue;
            nuv::session::UniqueHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
            if (thread.Valid() && SuspendThread(thread.Get()) != static_cast<DWORD>(-1))
                m_threads.push_back(std::move(thread));
        }
    }
    FrozenProcess(const FrozenProcess&) = delete;
    FrozenProcess& operator=(const FrozenProcess&) = delete;
    ~FrozenProcess() { Thaw(); }

    bool Frozen() const { return !m_threads.empty(); }
    void Thaw() {
        for (const nuv::session::UniqueHandle& thread : m_threads)
            ResumeThread(thread.Get());
        m_threads.clear();
    }

private:
    std::vector<nuv::session::UniqueHandle> m_threads;
};

class ServiceLossTest : public ResultsTest {
protected:
    // Types one key and waits, for at most the bound, until the popup has
    // searched `expected`; how long that took, or -1 when it never did.
    long TypeKey(const std::wstring& key, const std::wstring& expected) {
        const DWORD start = GetTickCount();
        TypeText(key);
        const bool searched =
            WaitFor([&] { return TextNoMessage(finder.Popup()) == expected; }, kAnswerBoundMs);
        return searched ? static_cast<long>(GetTickCount() - start) : -1;
    }

    // The popup shows the answer to `text` from a service that has none:
    // a count of 0 and not one row.
    void ExpectEmptyAnswer(const std::wstring& text) {
        EXPECT_EQ(WindowText(finder.FieldEdit()), text) << "a key typed meanwhile was lost";
        EXPECT_TRUE(IsWindowVisible(finder.Popup()));
        EXPECT_EQ(WindowText(PopupItem(kCountLineId)), L"共查找出0个文件");
        const RemoteListView list(PopupItem(kResultsListId));
        EXPECT_EQ(list.Count(), 0) << "rows shown without a service";
    }

    // Once the service answers again, one more key brings its rows back.
    void ExpectResultsBack(const std::wstring& key, const std::wstring& text) {
        ASSERT_TRUE(WaitFor(
            [] { return ServiceRows(kTreeWord).size() == ResultsTree::Get().Entries().size(); }, 20000))
            << "the service never served the tree again";
        const std::vector<ServiceRow> expected = ServiceRows(text);
        ASSERT_FALSE(expected.empty());
        ASSERT_GE(TypeKey(key, text), 0) << "popup searched: " << Utf8(TextNoMessage(finder.Popup()));
        EXPECT_TRUE(WaitUntilPainted({finder.Popup(), PopupItem(kResultsListId), PopupItem(kCountLineId)}));
        EXPECT_EQ(WindowText(PopupItem(kCountLineId)),
                  L"共查找出" + std::to_wstring(expected.size()) + L"个文件");
        const RemoteListView list(PopupItem(kResultsListId));
        ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.Text(i, 0), expected[i].name) << "row " << i;
            EXPECT_EQ(list.Text(i, 1), expected[i].folder) << "row " << i;
        }
    }

    // Starts the service as the finder does: "NuvFileSearch.dat -startup"
    // from the finder's folder.
    bool StartServiceAgain() {
        const std::wstring service = folder->Path() + L"\\NuvFileSearch.dat";
        std::wstring commandLine = L"NuvFileSearch.dat -startup";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(service.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder->Path().c_str(), &startup, &process))
            return false;
        nuv::session::UniqueHandle thread(process.hThread), handle(process.hProcess);
        return true;
    }
};

TEST_F(ServiceLossTest, EndedServiceAnswersZeroAtOnceAndItsResultsReturnWhenItRunsAgain) {
    Search(L"ki");
    ASSERT_EQ(RemoteListView(PopupItem(kResultsListId)).Count(),
              static_cast<int>(ResultsTree::Get().Entries().size()));
    {
        nuv::session::UniqueHandle service(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ServiceId()));
        ASSERT_TRUE(service.Valid()) << "no single service to end";
        ASSERT_TRUE(TerminateProcess(service.Get(), 1));
        ASSERT_EQ(WaitForSingleObject(service.Get(), 5000), WAIT_OBJECT_0);
    }

    std::wstring typed = L"ki";
    for (const wchar_t* key : {L"w", L"i"}) {
        typed += key;
        const long took = TypeKey(key, typed);
        EXPECT_GE(took, 0) << "the popup never searched " << Utf8(typed);
        EXPECT_TRUE(Answers(finder.Field(), kAnswerBoundMs)) << "the finder hangs after " << Utf8(typed);
        RecordProperty(Utf8(L"ms-without-service-" + typed), static_cast<int>(took));
    }
    ExpectEmptyAnswer(typed);
    EXPECT_TRUE(SaveScreenshot(WindowRect(finder.Popup()), ArtifactFolder() + L"\\service-ended.png"));

    ASSERT_TRUE(StartServiceAgain());
    ExpectResultsBack(L"-", typed + L"-");
    EXPECT_TRUE(
        SaveScreenshot(WindowRect(finder.Popup()), ArtifactFolder() + L"\\service-started-again.png"));
}

TEST_F(ServiceLossTest, FrozenServiceCostsEachKeyAtMostTheBoundAndItsResultsReturnWhenItThaws) {
    Search(L"ki");
    FrozenProcess service(ServiceId());
    ASSERT_TRUE(service.Frozen());

    std::wstring typed = L"ki";
    for (const wchar_t* key : {L"w", L"i"}) {
        typed += key;
        const long took = TypeKey(key, typed);
        EXPECT_GE(took, 0) << "the popup never searched " << Utf8(typed) << " within the bound";
        EXPECT_TRUE(Answers(finder.Field(), kAnswerBoundMs)) << "the finder hangs after " << Utf8(typed);
        RecordProperty(Utf8(L"ms-frozen-service-" + typed), static_cast<int>(took));
    }
    ExpectEmptyAnswer(typed);

    service.Thaw();
    ExpectResultsBack(L"-", typed + L"-");
}

} // namespace
