/*
 * Parses the service's log file into lines, converting each line's local time stamp to
 * milliseconds. It also gives three lookups over the parsed lines: the lines since a given
 * process's start, their texts joined, and a search for a line holding several pieces. Stamps and
 * LocalTimeMs share one conversion, so they can be subtracted.
 */
#include "log_lines.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace nuv::test_support {

namespace {

unsigned long long Milliseconds(const SYSTEMTIME& time) {
    FILETIME file = {};
    SystemTimeToFileTime(&time, &file);
    // FILETIME counts 100 ns ticks, so dividing by 10,000 gives milliseconds; a stamp of
    // 12:00:01.250 comes out 1250 above one of 12:00:00.000.
    return ((static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime) / 10000;
}

} // namespace

unsigned long long LocalTimeMs() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return Milliseconds(now);
}

std::vector<LogLine> ReadLogLines(const std::wstring& file) {
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::regex kLine(R"((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\.(\d{3}) \[\d+\] (.*)\r)");
    std::vector<LogLine> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        // A line runs to the next LF or to the end of the bytes. The pattern wants the CR before
        // the LF, so a last line without an LF is never well formed. A file that cannot be opened
        // reads as no bytes and gives no lines.
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string line = bytes.substr(start, end - start);
        std::smatch match;
        if (end < bytes.size() && std::regex_match(line, match, kLine)) {
            const auto field = [&](int i) { return static_cast<WORD>(std::stoi(match[i])); };
            // wDayOfWeek, the third field, is left 0; the conversion ignores it.
            const SYSTEMTIME stamp = {field(1), field(2), 0,        field(3),
                                      field(4), field(5), field(6), field(7)};
            lines.push_back({true, match[8], Milliseconds(stamp)});
        } else
            lines.push_back({false, line});
        start = end + 1;
    }
    return lines;
}

std::vector<LogLine> LinesOfStart(const std::vector<LogLine>& lines, unsigned long processId) {
    const std::string mark = "started: pid " + std::to_string(processId) + ",";
    // Searched from the end, so the latest start of that pid wins; the comma keeps pid 12 from
    // matching pid 123.
    const auto start = std::find_if(lines.rbegin(), lines.rend(), [&](const LogLine& line) {
        return line.text.find(mark) != std::string::npos;
    });
    if (start == lines.rend()) return {};
    // prev(base()) turns the reverse iterator back into the matching line, which is included.
    return std::vector<LogLine>(std::prev(start.base()), lines.end());
}

std::string Texts(const std::vector<LogLine>& lines) {
    std::string texts;
    for (const LogLine& line : lines)
        texts += line.text + "\n";
    return texts;
}

bool HasLineWith(const std::vector<LogLine>& lines, const std::vector<std::string>& pieces) {
    // No lines gives false; an empty list of pieces matches any line.
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
        return std::all_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
            return line.text.find(piece) != std::string::npos;
        });
    });
}

} // namespace nuv::test_support
