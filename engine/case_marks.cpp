/*
 * Converts between a name and its folded form when the two differ only in ASCII letter case. It
 * builds and checks one-bit-per-byte marks of upper-case letters, and rebuilds names from a folded
 * form plus marks. It also covers the capitalised case, where only the first byte is raised.
 * CaseMarksFit refuses any marks that AppendMarkedName could not turn back into a name different
 * from its folded form.
 */
#include "engine/case_marks.h"

namespace nuv::engine {
namespace {

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// The caller must keep j below 8 * marks.size().
bool Marked(std::string_view marks, std::size_t j) {
    return (static_cast<unsigned char>(marks[j / 8]) >> (j % 8)) & 1;
}

} // namespace

bool DiffersInCaseAlone(std::string_view name, std::string_view folded) {
    // Bytes are compared position by position, so sizes must match. An identical name is refused
    // so that at least one byte differs: "AB" against "ab" holds, while "a_" against "a-" does
    // not.
    if (name.size() != folded.size() || name == folded) return false;
    for (std::size_t j = 0; j < name.size(); ++j)
        if (name[j] != folded[j] && !(IsLower(folded[j]) && name[j] == folded[j] - ('a' - 'A'))) return false;
    return true;
}

void AppendCaseMarks(std::string_view name, std::string& out) {
    const std::size_t first = out.size();
    // The marks start zero-filled so only upper-case bytes set bits; a 10-byte name takes 2 bytes.
    out.append(CaseMarkBytes(name.size()), '\0');
    for (std::size_t j = 0; j < name.size(); ++j)
        if (name[j] >= 'A' && name[j] <= 'Z')
            out[first + j / 8] = static_cast<char>(out[first + j / 8] | (1 << (j % 8)));
}

bool CaseMarksFit(std::string_view folded, std::string_view marks) {
    if (marks.size() != CaseMarkBytes(folded.size())) return false;
    // Bits past the name's end would mark bytes that are not there.
    if (folded.size() % 8 != 0 && (static_cast<unsigned char>(marks.back()) >> (folded.size() % 8)) != 0)
        return false;
    // A load reads every name's marks: only the marked bytes are looked at.
    bool any = false;
    for (std::size_t b = 0; b < marks.size(); ++b)
        for (unsigned bits = static_cast<unsigned char>(marks[b]); bits != 0; bits &= bits - 1) {
            // The index stays below folded.size() because the size and trailing-bit checks above
            // already passed.
            if (!IsLower(folded[8 * b + static_cast<std::size_t>(__builtin_ctz(bits))])) return false;
            any = true;
        }
    // Marks with no bit would describe the folded name itself.
    return any;
}

void AppendMarkedName(std::string_view folded, std::string_view marks, std::string& out) {
    const std::size_t first = out.size();
    out.append(folded);
    for (std::size_t j = 0; j < folded.size(); ++j)
        if (Marked(marks, j)) out[first + j] = static_cast<char>(out[first + j] - ('a' - 'A'));
}

bool IsCapitalised(std::string_view name, std::string_view folded) {
    return CanCapitalise(folded) && name.size() == folded.size() &&
           name.front() == folded.front() - ('a' - 'A') && name.substr(1) == folded.substr(1);
}

bool MarksCapitalise(std::string_view marks) {
    // The value 1 in byte 0 is bit 0, the first character.
    return !marks.empty() && marks.front() == 1 && marks.find_first_not_of('\0', 1) == std::string_view::npos;
}

void AppendCapitalised(std::string_view folded, std::string& out) {
    // Subtracting 32 turns 'a'..'z' into 'A'..'Z'.
    out.push_back(static_cast<char>(folded.front() - ('a' - 'A')));
    out.append(folded.substr(1));
}

} // namespace nuv::engine
