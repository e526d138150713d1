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

} // namespace nuv::engine
