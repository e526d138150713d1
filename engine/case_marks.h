#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nuv::engine {

// Most names that folding changes differ from their folded form in ASCII case alone ("Readme.md",
// "IMG_0042.JPG"). Such a name is kept as one bit per byte of its folded name, set where the byte
// is an upper-case letter: an eighth of the name's size, and the folded name gives the rest.

// Whether `name` is `folded` with some ASCII letters in upper case, and at least one.
bool DiffersInCaseAlone(std::string_view name, std::string_view folded);

// The size of the marks of a name whose folded form is `foldedSize` bytes.
inline std::size_t CaseMarkBytes(std::size_t foldedSize) {
    return (foldedSize + 7) / 8;
}

// Appends the marks of `name` (bit j % 8 of byte j / 8: byte j is upper case); DiffersInCaseAlone
// must hold.
void AppendCaseMarks(std::string_view name, std::string& out);

// Whether `marks` are what AppendCaseMarks makes of some name that folds to `folded`: the right
// size, at least one bit, bits on lower-case ASCII letters alone.
bool CaseMarksFit(std::string_view folded, std::string_view marks);

// Appends the name that `marks` describe, which must fit `folded`.
void AppendMarkedName(std::string_view folded, std::string_view marks, std::string& out);

// A third of those differ in their first byte alone ("Readme.md", "Report 2019.docx") and need no
// marks at all: the name is its folded name with the first byte in upper case.

// Whether `folded` starts with a lower-case ASCII letter, which a capitalised name would raise.
inline bool CanCapitalise(std::string_view folded) {
    return !folded.empty() && folded.front() >= 'a' && folded.front() <= 'z';
}
// Whether `name` is `folded` capitalised.
bool IsCapitalised(std::string_view name, std::string_view folded);
// Whether `marks` mark the first byte alone: such a name is kept capitalised, not marked.
bool MarksCapitalise(std::string_view marks);
// Appends `folded` capitalised; CanCapitalise must hold.
void AppendCapitalised(std::string_view folded, std::string& out);

} // namespace nuv::engine
