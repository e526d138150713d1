#pragma once
// Reads the service's diagnostics log back, for the tests that check what it
// holds and how it is written.
#include <string>
#include <vector>

namespace nuv::test_support {

struct LogLine {
    bool wellFormed = false;        // a local time stamp to the millisecond, a thread id, the text, CR LF
    std::string text;               // without the stamp; the whole line when not well formed
    unsigned long long stampMs = 0; // the stamp, on the scale of LocalTimeMs
};

// The local time now, in milliseconds on a scale of its own, to compare with
// the stamps of log lines.
unsigned long long LocalTimeMs();

// Every line of the file, the last one too when it has no line end.
std::vector<LogLine> ReadLogLines(const std::wstring& file);

// The lines from the start of the service with this process id on.
std::vector<LogLine> LinesOfStart(const std::vector<LogLine>& lines, unsigned long processId);

// The texts one per line, for a failure's message.
std::string Texts(const std::vector<LogLine>& lines);

// True when some line's text contains every one of the pieces.
bool HasLineWith(const std::vector<LogLine>& lines, const std::vector<std::string>& pieces);

} // namespace nuv::test_support
