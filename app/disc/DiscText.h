// Texts of discs and disc images: UTF-8 where their bytes are valid UTF-8, else Latin-1; the
// lines of image sheets.
#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace slx {

/// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off
/// sequence.
bool IsValidUtf8(std::string_view bytes);

/// The UTF-8 form of Latin-1 `bytes`.
std::string Latin1ToUtf8(std::string_view bytes);

/// `bytes` as text in UTF-8: as they are when they are valid UTF-8, else read as Latin-1.
std::string DiscTextUtf8(std::string_view bytes);

/// `bytes` as text: UTF-8 when they are valid UTF-8, else Latin-1.
wxString DecodeDiscText(std::string_view bytes);

/// A path as text for messages, in UTF-8: its bytes as DecodeDiscText reads them.
std::string PathText(const std::filesystem::path& path);

/// A text the disc library hands over as UTF-8 after reading its bytes as Latin-1 (CD-Text
/// and the texts of image sheets): when every character lies below U+0100 and those bytes
/// are valid UTF-8, the writer meant UTF-8 and that is the text; else the text as handed
/// over. Null gives the empty text.
wxString FromLibraryText(const char* text);

/// The lines of a sheet's text, without their ends (LF or CR LF).
std::vector<std::string> SheetLines(std::string_view text);

} // namespace slx
