// load-bench: the real finder typed into at a steady rate for a minute
// against a large index, to show whether every keystroke is answered,
// whether the answers fall behind as the minute goes on, and whether the
// finder's and the service's memory stays flat.
//
//   load-bench --pathlist FILE [--words a,b,...] [--seconds N] [--rate N]
//
// Starts the finder and the real service on the list as finder-bench does.
// Each word is typed one character at a time with SendInput, then erased
// with Backspace down to an empty field (so the popup hides), then the next
// word, round the list again, for N seconds at the given keys a second (60
// and 20 by default). The keys go out on that schedule whatever the finder
// does, so an answer that is late leaves the next key waiting behind it.
//
// A keystroke is answered when the popup shows the answer to what the field
// holds after it (its last query is that text, the list holds its count,
// nothing waits to be painted, the finder is back in its message loop; see
// ShowsAnswer) or, for the key that empties the field, once the popup is
// hidden after searching the word's first letter. Its latency runs from just
// before the key is sent to that moment. One round of the words goes first,
// untimed, so that the timed run starts with the finder's caches warm.
// The finder runs one query per key, in order, so the answer to a later key
// means every earlier one was answered too: a key whose own answer was
// gone before the driver looked counts as answered, at the later key's time.
#include "NuvSearch.h"
#include "bench_session.h"
#include "engine/catalog.h"
#include "wide_text.h"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kWindowMs = 10000;
// The first key of each is a one-letter query; then longer words, Chinese,
// and words that match nothing.
const wchar_t* const kDefaultWords = L"report,报告,kwyjibo,config,照片,node_modules,qzxj,setup,zanzibar,文档";

struct Options {
    std::wstring pathList;
    std::vector<std::wstring> words;
    int seconds = 60;
    int rate = 20;
};

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    options.words = SplitWords(kDefaultWords);
    return ParseBenchOptions(argc, argv, options.pathList, options.words,
                             {{L"--seconds", &options.seconds}, {L"--rate", &options.rate}});
}

struct Keystroke {
    wchar_t typed;     // the unit typed, or 0 for Backspace
    std::wstring text; // what the field holds after it
};

// Each word typed and erased again, round the list, until `total` keys.
std::vector<Keystroke> Schedule(const std::vector<std::wstring>& words, std::size_t total) {
    std::vector<Keystroke> keys;
    for (std::size_t w = 0; keys.size() < total; w = (w + 1) % words.size()) {
        const std::wstring& word = words[w];
        for (std::size_t length = 1; length <= word.size(); ++length)
            keys.push_back({word[length - 1], word.substr(0, length)});
        for (std::size_t length = word.size(); length-- > 0;)
            keys.push_back({0, word.substr(0, length)});
    }
    keys.resize(total);
    return keys;
}

// Every text's count, asked through the search library before any key.
std::map<std::wstring, DWORD> CountsOf(const std::vector<Keystroke>& keys) {
    std::map<std::wstring, DWORD> counts;
    for (const Keystroke& key : keys) {
        if (key.text.empty() || counts.count(key.text)) continue;
        NuvSearch_SetSearchW(key.text.c_str());
        NuvSearch_QueryW(TRUE);
        counts[key.text] = NuvSearch_GetNumResults();
    }
    NuvSearch_Reset();
    return counts;
}

void Press(const Keystroke& key) {
    if (key.typed)
        TypeText(std::wstring(1, key.typed));
    else
        PressKey(VK_BACK);
}

struct Memory {
    double workingSetMb = 0;
    double privateMb = 0;
    double peakWorkingSetMb = 0;
};

Memory MemoryOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof(counters)))
        return {};
    constexpr double kMb = 1024.0 * 1024.0;
    // The commit charge, which Windows gives as both PagefileUsage and
    // PrivateUsage; Wine fills in only the first for another process.
    return {counters.WorkingSetSize / kMb, counters.PagefileUsage / kMb, counters.PeakWorkingSetSize / kMb};
}

struct DriveResult {
    std::vector<double> sentAt; // from the run's start
    std::vector<double> latency;
    std::vector<bool> ownAnswerSeen;
    std::size_t answered = 0;
    std::size_t longestQueue = 0;
    bool complete = false;
};

// Sends the keys on their schedule and watches for each one's answer.
class LoadDriver {
public:
    LoadDriver(const PopupWindows& windows, const std::map<std::wstring, DWORD>& counts)
        : m_windows(windows), m_counts(counts) {}

    DriveResult Drive(const std::vector<Keystroke>& keys, int rate) {
        DriveResult run;
        run.sentAt.assign(keys.size(), 0);
        run.latency.assign(keys.size(), -1);
        run.ownAnswerSeen.assign(keys.size(), false);
        const double interval = 1000.0 / rate;
        const double start = NowMs();
        std::deque<std::size_t> waiting;
        for (std::size_t next = 0; next < keys.size() || !waiting.empty();) {
            const double now = NowMs();
            if (next < keys.size() && now >= start + next * interval) {
                run.sentAt[next] = now - start;
                Press(keys[next]);
                waiting.push_back(next++);
                run.longestQueue = std::max(run.longestQueue, waiting.size());
                continue;
            }
            if (waiting.empty()) {
                Sleep(1);
                continue;
            }
            if (now - start - run.sentAt[waiting.front()] > kKeystrokeBoundMs) {
                std::fprintf(stderr,
                             "no answer to key %zu, \"%s\", within %lu ms; the popup (%s) searched \"%s\", "
                             "its list holds %ld rows (%s paint), the field holds \"%s\"\n",
                             waiting.front(), nuv::service::ToEngineText(keys[waiting.front()].text).c_str(),
                             kKeystrokeBoundMs, IsWindowVisible(m_windows.popup) ? "shown" : "hidden",
                             Utf8(LastQuery(m_windows)).c_str(),
                             static_cast<long>(SendTo(m_windows.list, LVM_GETITEMCOUNT)),
                             GetUpdateRect(m_windows.list, nullptr, FALSE) ? "waiting for" : "no",
                             Utf8(WindowText(m_windows.edit)).c_str());
                return run;
            }
            TakeAnswer(keys, start, waiting, run);
            // Each look is a request to the wineserver, which the finder
            // needs for its own work: a driver looking without pause while
            // keys wait would itself slow the finder down and grow the
            // backlog it measures.
            Sleep(1);
        }
        run.complete = true;
        return run;
    }

private:
    // Looks once at what the popup shows and takes it as the answer of the
    // oldest waiting key it answers; that ends the wait of every key before
    // it. The key that empties the field is answered by the popup hidden
    // after searching the word's first letter: hidden after another word's
    // first letter, it has not yet taken the keys of this word.
    void TakeAnswer(const std::vector<Keystroke>& keys, double start, std::deque<std::size_t>& waiting,
                    DriveResult& run) {
        const bool hidden = !IsWindowVisible(m_windows.popup);
        const std::wstring searched = LastQuery(m_windows);
        const auto answers = [&](std::size_t key) {
            const std::wstring& text = keys[key].text;
            return text.empty() ? hidden && key > 0 && keys[key - 1].text == searched
                                : !hidden && text == searched;
        };
        std::size_t at = 0;
        while (at < waiting.size() && !answers(waiting[at]))
            ++at;
        if (at == waiting.size()) return;
        if (!keys[waiting[at]].text.empty() && !ShowsAnswer(m_windows, searched, m_counts.at(searched)))
            return;
        const double now = NowMs() - start;
        for (std::size_t k = 0; k <= at; ++k)
            run.latency[waiting[k]] = now - run.sentAt[waiting[k]];
        run.ownAnswerSeen[waiting[at]] = true;
        run.answered += at + 1;
        waiting.erase(waiting.begin(), waiting.begin() + at + 1);
    }

    const PopupWindows& m_windows;
    const std::map<std::wstring, DWORD>& m_counts;
};

std::wstring JoinWords(const std::vector<std::wstring>& words) {
    std::wstring joined;
    for (const std::wstring& word : words)
        joined += (joined.empty() ? L"" : L",") + word;
    return joined;
}

void PrintLatencyRow(const char* what, const std::vector<double>& times) {
    if (times.empty()) {
        std::printf("| %-40s | %5d | %8s | %8s | %8s | %8s |\n", what, 0, "-", "-", "-", "-");
        return;
    }
    std::printf("| %-40s | %5zu | %8.2f | %8.2f | %8.2f | %8.2f |\n", what, times.size(),
                Percentile(times, 0.5), Percentile(times, 0.95), Percentile(times, 0.99),
                Percentile(times, 1));
}

// The slowest keys with the text they searched and its count: what the tail
// of the distribution is made of.
void PrintSlowest(const std::vector<Keystroke>& keys, const DriveResult& run,
                  const std::map<std::wstring, DWORD>& counts) {
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const std::size_t shown = std::min<std::size_t>(5, order.size());
    std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                      [&](std::size_t a, std::size_t b) { return run.latency[a] > run.latency[b]; });
    std::printf("slowest:");
    for (std::size_t i = 0; i < shown; ++i) {
        const Keystroke& key = keys[order[i]];
        std::printf(" \"%s\" (%lu found, at %.1f s) %.0f ms;", nuv::service::ToEngineText(key.text).c_str(),
                    key.text.empty() ? 0ul : counts.at(key.text), run.sentAt[order[i]] / 1000.0,
                    run.latency[order[i]]);
    }
    std::printf("\n");
}

void PrintMemoryRow(const char* what, const Memory& idle, const Memory& start, const Memory& end) {
    std::printf("| %-8s | %8.1f | %8.1f | %8.1f | %8.1f | %8.1f | %8.1f | %8.1f |\n", what, idle.workingSetMb,
                start.workingSetMb, end.workingSetMb, end.peakWorkingSetMb, idle.privateMb, start.privateMb,
                end.privateMb);
}

// The field, the popup's last query, its count line and its list once the
// typing has stopped; true when they all agree with the last key.
bool ReportFinalState(const PopupWindows& windows, const Keystroke& last,
                      const std::map<std::wstring, DWORD>& counts) {
    const std::wstring field = WindowText(windows.edit);
    std::printf("once typing stopped: the field holds \"%s\"", Utf8(field).c_str());
    if (last.text.empty()) {
        const bool hidden = !IsWindowVisible(windows.popup);
        std::printf(", the popup is %s\n", hidden ? "hidden" : "SHOWN");
        return field.empty() && hidden;
    }
    const std::wstring searched = WindowText(windows.popup);
    const std::wstring countLine = WindowText(windows.countLine);
    const DWORD rows = static_cast<DWORD>(SendTo(windows.list, LVM_GETITEMCOUNT));
    std::printf(", the popup searched \"%s\", its count line reads %s, its list holds %lu rows\n",
                Utf8(searched).c_str(), Utf8(countLine).c_str(), rows);
    const DWORD count = counts.at(last.text);
    return field == last.text && searched == last.text && rows == count &&
           countLine == L"共查找出" + std::to_wstring(count) + L"个文件";
}

int Run(const Options& options) {
    nuv::engine::Catalog catalog;
    BenchSession session;
    if (!session.Start(options.pathList, catalog)) return 1;

    const std::size_t total = static_cast<std::size_t>(options.seconds) * options.rate;
    const std::vector<Keystroke> keys = Schedule(options.words, total);
    std::size_t oneCycle = 0;
    for (const std::wstring& word : options.words)
        oneCycle += 2 * word.size();
    const std::vector<Keystroke> warmUp = Schedule(options.words, oneCycle);
    const std::map<std::wstring, DWORD> counts = CountsOf(warmUp);
    // What tells the answers apart on the screen: a word's first key is
    // answered once its rows show, so the popup shown again does not pass for
    // answered while it still holds no rows; the key that empties the field,
    // by the popup hidden after the word's first letter.
    for (std::size_t w = 0; w < options.words.size(); ++w) {
        const std::wstring& word = options.words[w];
        const std::wstring& next = options.words[(w + 1) % options.words.size()];
        if (word.size() < 2 || counts.at(word.substr(0, 1)) == 0 || word[0] == next[0]) {
            std::fprintf(stderr,
                         "\"%s\": each word needs two characters, a first one that matches, and a first one "
                         "other than the next word's\n",
                         nuv::service::ToEngineText(word).c_str());
            return 2;
        }
    }

    LoadDriver driver(session.Windows(), counts);
    const Memory finderIdle = MemoryOf(session.Finder().Handle()), serviceIdle = MemoryOf(session.Service());
    if (!driver.Drive(warmUp, options.rate).complete) return 1;
    const Memory finderStart = MemoryOf(session.Finder().Handle()),
                 serviceStart = MemoryOf(session.Service());
    const DriveResult run = driver.Drive(keys, options.rate);
    const Memory finderEnd = MemoryOf(session.Finder().Handle()), serviceEnd = MemoryOf(session.Service());
    if (!run.complete) return 1;

    std::vector<double> queries, emptied, first, last, unseen;
    const double lastWindowFrom = options.seconds * 1000.0 - kWindowMs;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const double latency = run.latency[i];
        (keys[i].text.empty() ? emptied : queries).push_back(latency);
        if (keys[i].text.empty()) continue;
        if (run.sentAt[i] < kWindowMs) first.push_back(latency);
        if (run.sentAt[i] >= lastWindowFrom) last.push_back(latency);
        if (!run.ownAnswerSeen[i]) unseen.push_back(latency);
    }

    std::printf("%zu entries; %zu keystrokes, %d a second for %d s (the last sent at %.1f s); words: %s\n",
                catalog.Size(), keys.size(), options.rate, options.seconds, run.sentAt.back() / 1000.0,
                nuv::service::ToEngineText(JoinWords(options.words)).c_str());
    std::printf(
        "keystrokes sent %zu, answered %zu (%zu by their own answer seen, %zu by a later one), at most "
        "%zu waiting at once\n\n",
        keys.size(), run.answered, run.answered - unseen.size(), unseen.size(), run.longestQueue);
    std::printf("| %-40s | %5s | %8s | %8s | %8s | %8s |\n", "latency, ms", "n", "median", "p95", "p99",
                "worst");
    std::printf("|%s|-------|----------|----------|----------|----------|\n", std::string(42, '-').c_str());
    PrintLatencyRow("key press to painted answer", queries);
    PrintLatencyRow("  of these, in the first 10 s", first);
    PrintLatencyRow("  of these, in the last 10 s", last);
    PrintLatencyRow("key that empties the field: popup hidden", emptied);
    PrintSlowest(keys, run, counts);

    std::printf("\n| %-8s | %8s | %8s | %8s | %8s | %8s | %8s | %8s |\n", "MB", "ws idle", "ws start",
                "ws end", "ws peak", "pb idle", "pb start", "pb end");
    std::printf(
        "|----------|----------|----------|----------|----------|----------|----------|----------|\n");
    PrintMemoryRow("finder", finderIdle, finderStart, finderEnd);
    PrintMemoryRow("service", serviceIdle, serviceStart, serviceEnd);
    std::printf("(ws: working set, pb: private bytes; idle: the field open, nothing typed; start: after one "
                "warm-up round of the words)\n\n");

    const bool agrees = ReportFinalState(session.Windows(), keys.back(), counts);
    return run.answered == keys.size() && agrees ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: load-bench --pathlist FILE [--words a,b,...] [--seconds N] [--rate N]\n");
        return 2;
    }
    const int result = Run(options);
    EndSearchCoreProcesses();
    return result;
}
