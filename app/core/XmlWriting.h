// Texts in UTF-8 for the program's XML writers.
#pragma once

#include <cstdint>
#include <string>

class wxString;

namespace slx {

/// Appends the character `code` to `out` in UTF-8; false for a surrogate or a value past
/// U+10FFFF, which UTF-8 cannot carry.
bool AppendUtf8Code(uint32_t code, std::string& out);

/// Appends `text` to `out` in UTF-8. False when it holds a character UTF-8 cannot carry;
/// `out` then holds the part before it.
bool AppendUtf8(const wxString& text, std::string& out);

} // namespace slx
