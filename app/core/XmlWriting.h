// Texts in UTF-8 for the program's XML writers.
#pragma once

#include <string>

class wxString;

namespace slx {

/// Appends `text` to `out` in UTF-8. False when it holds a character UTF-8 cannot carry;
/// `out` then holds the part before it.
bool AppendUtf8(const wxString& text, std::string& out);

} // namespace slx
