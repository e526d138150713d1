/*
 * Points registry open commands at the recording browser for the duration of a test and reads back
 * what it recorded. ScopedDefaultValue sets the default value of the innermost key in a chain of
 * keys. On destruction it either deletes the outermost key it had to create or writes the earlier
 * value back. RecordingFileType and ScopedHttpOpenCommand use it for the ".nuvrec" type and for
 * http. BrowserRecording picks a fresh file and publishes its path in an environment variable,
 * which processes started afterwards inherit. WaitForStart then polls that file until it holds a
 * complete record.
 */
#include "recording_browser_session.h"

#include "finder/system/scoped_reg_key.h"

#include <fstream>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string_view>

namespace {

constexpr const wchar_t* kRecordingVariable = L"NUV_RECORDING_FILE";

// Each key from "http" down to its open command, below path.
std::vector<std::wstring> HttpCommandKeys(std::wstring path) {
    std::vector<std::wstring> keys;
    for (const wchar_t* part : {L"http", L"shell", L"open", L"command"}) {
        if (!path.empty()) path += L'\\';
        // "path += part" extends path and also yields it, so each pushed key contains every part
        // before it.
        keys.push_back(path += part);
    }
    return keys;
}

bool KeyExists(HKEY root, const std::wstring& subKey) {
    ScopedRegKey key;
    return ::RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

std::optional<std::wstring> DefaultText(HKEY root, const std::wstring& subKey) {
    DWORD size = 0;
    // The first call only asks for the size in bytes, including the terminator. A missing key, or
    // a value that is not REG_SZ, gives nothing.
    if (::RegGetValueW(root, subKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(root, subKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The second call reports the bytes it actually wrote; trailing nulls are trimmed so that the
    // text compares equal to a plain string.
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

std::wstring Utf16Of(std::string_view utf8) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // When the first call reports zero, for empty or unconvertible input, the result is an empty
    // string.
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

std::optional<BrowserStart> FirstCompleteRecord(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string recorded(std::istreambuf_iterator<char>(in), {});
    // The reader may catch the browser's one write half done.
    if (recorded.find("\nend\n") == std::string::npos) return std::nullopt;
    std::istringstream lines(recorded);
    BrowserStart start;
    size_t argc = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string_view view(line);
        // The prefixes are 14 characters ("command line: ") and 6 characters ("argc: " and "argv:
        // "), so substr keeps only the value.
        if (view.starts_with("command line: "))
            start.commandLine = Utf16Of(view.substr(14));
        else if (view.starts_with("argc: "))
            argc = std::stoul(line.substr(6));
        else if (view.starts_with("argv: "))
            start.argv.push_back(Utf16Of(view.substr(6)));
        else if (view == "end")
            break;
    }
    // The record counts only when the number of argv lines equals the argc line. For example, argc
    // 3 with two argv lines gives nothing, so WaitForStart keeps polling.
    return start.argv.size() == argc ? std::optional(start) : std::nullopt;
}

} // namespace

std::wstring RecordingBrowserPath() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // The recording browser is expected next to the test executable.
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\recording_browser.exe";
}

ScopedDefaultValue::ScopedDefaultValue(HKEY root, const std::vector<std::wstring>& subKeys,
                                       const std::wstring& value)
    : m_root(root), m_key(subKeys.back()) {
    // The keys run from outer to inner, so the first missing key contains every later one. If
    // "nuvrec.test" exists but "nuvrec.test\\shell" does not, m_createdKey becomes
    // "nuvrec.test\\shell".
    for (const std::wstring& subKey : subKeys) {
        if (!KeyExists(root, subKey)) {
            m_createdKey = subKey;
            break;
        }
    }
    ScopedRegKey key;
    // This creates every missing key along m_key in one call; on failure the constructor returns
    // without setting the value.
    if (::RegCreateKeyExW(root, m_key.c_str(), 0, nullptr, 0, KEY_READ | KEY_SET_VALUE, nullptr,
                          key.Receive(), nullptr) != ERROR_SUCCESS)
        return;
    DWORD type = 0;
    DWORD size = 0;
    // The old default value's type and raw bytes are saved so they can be written back unchanged.
    // m_previousType is set only when that read succeeds; otherwise the destructor deletes the
    // value.
    if (::RegQueryValueExW(key.Get(), nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        m_previousData.resize(size);
        if (::RegQueryValueExW(key.Get(), nullptr, nullptr, &type, m_previousData.data(), &size) ==
            ERROR_SUCCESS)
            m_previousType = type;
    }
    // The size includes the terminating null, as REG_SZ data should.
    m_set = ::RegSetValueExW(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

ScopedDefaultValue::~ScopedDefaultValue() {
    // Deleting the created part of the chain also removes the new value, so no restore is needed.
    if (!m_createdKey.empty()) {
        ::RegDeleteTreeW(m_root, m_createdKey.c_str());
        return;
    }
    if (!m_set) return; // the value was never touched
    ScopedRegKey key;
    if (::RegOpenKeyExW(m_root, m_key.c_str(), 0, KEY_SET_VALUE, key.Receive()) != ERROR_SUCCESS) return;
    if (m_previousType)
        ::RegSetValueExW(key.Get(), nullptr, 0, *m_previousType, m_previousData.data(),
                         static_cast<DWORD>(m_previousData.size()));
    else
        ::RegDeleteValueW(key.Get(), nullptr);
}

RecordingFileType::RecordingFileType()
    : m_extension(HKEY_CLASSES_ROOT, {L".nuvrec"}, L"nuvrec.test"),
      m_command(HKEY_CLASSES_ROOT,
                {L"nuvrec.test", L"nuvrec.test\\shell", L"nuvrec.test\\shell\\open",
                 L"nuvrec.test\\shell\\open\\command"},
                L"\"" + RecordingBrowserPath() + L"\" \"%1\"") {}

ScopedHttpOpenCommand::ScopedHttpOpenCommand(const std::wstring& command)
    : m_userCommand(HKEY_CURRENT_USER, HttpCommandKeys(L"Software\\Classes"), command) {
    // HKEY_CLASSES_ROOT shows the per-user and machine classes merged, with per-user entries
    // taking precedence. If the merged view still shows another command after the user key is set,
    // the command is also written directly under HKEY_CLASSES_ROOT. m_registered is true only when
    // the merged view finally shows the command.
    const std::wstring merged = HttpCommandKeys(L"").back();
    if (m_userCommand.IsSet() && DefaultText(HKEY_CLASSES_ROOT, merged) != command)
        m_classesRootCommand.emplace(HKEY_CLASSES_ROOT, HttpCommandKeys(L""), command);
    m_registered = DefaultText(HKEY_CLASSES_ROOT, merged) == command;
}

BrowserRecording::BrowserRecording() {
    static int s_counter = 0;
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id plus a counter gives each recording in this process its own file, and any
    // stale file of that name is deleted.
    m_path = std::wstring(temp) + L"browser-recording-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(++s_counter) + L".txt";
    ::DeleteFileW(m_path.c_str());
    ::SetEnvironmentVariableW(kRecordingVariable, m_path.c_str());
}

BrowserRecording::~BrowserRecording() {
    ::SetEnvironmentVariableW(kRecordingVariable, nullptr);
    ::DeleteFileW(m_path.c_str());
}

// Deleting the file means a later WaitForStart sees only a record written after this call.
void BrowserRecording::Forget() const {
    ::DeleteFileW(m_path.c_str());
}

std::optional<BrowserStart> BrowserRecording::WaitForStart(DWORD timeoutMs) const {
    // Polls every 20 ms; even with a timeout of 0 the file is read once.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (std::optional<BrowserStart> start = FirstCompleteRecord(m_path)) return start;
        if (::GetTickCount64() >= deadline) return std::nullopt;
        ::Sleep(20);
    }
}
