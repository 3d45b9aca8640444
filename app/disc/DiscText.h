// Texts of discs and disc images: UTF-8 where their bytes are valid UTF-8, else Windows-1252;
// the lines of image sheets, and their texts as messages show them.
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

/// The UTF-8 form of Windows-1252 `bytes` (Latin-1 with printable characters where Latin-1 has
/// control characters: 0x92 is ’, 0x80 €); its five unassigned bytes stay the control
/// characters of Latin-1.
std::string Windows1252ToUtf8(std::string_view bytes);

/// The UTF-8 form of UTF-16 `bytes` (little-endian unless `bigEndian`); a lone surrogate or a
/// cut-off unit is U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

/// `bytes` as text in UTF-8: as they are when they are valid UTF-8, else read as Windows-1252.
std::string DiscTextUtf8(std::string_view bytes);

/// `bytes` as text: UTF-8 when they are valid UTF-8, else Windows-1252.
wxString DecodeDiscText(std::string_view bytes);

/// A path as text for messages, in UTF-8: its bytes as DecodeDiscText reads them.
std::string PathText(const std::filesystem::path& path);

/// UTF-8 `text` as a message shows it: control characters (C0, DEL, C1) as escapes ("\x00",
/// "\u0081"), cut after `maxCharacters` characters with "…".
std::string ShownText(std::string_view text, size_t maxCharacters = 80);

/// UTF-8 `text` as the readers of cue sheets, toc files and CDDB entries keep a disc's texts:
/// control characters (C0, DEL, C1) dropped, a tab a blank. A NUL would cut the text where it
/// is handed on as a C string, and the others would reach the pages unseen.
std::string WithoutControls(std::string_view text);

/// A text the disc library hands over as UTF-8 after reading its bytes as Latin-1 (CD-Text
/// and the texts of image sheets): when every character lies below U+0100 and those bytes
/// are valid UTF-8, the writer meant UTF-8 and that is the text; else the text as handed over,
/// its characters U+0080 to U+009F read as the Windows-1252 bytes they were; then without
/// control characters, as the sheets' own texts (WithoutControls). Null gives the empty text.
wxString FromLibraryText(const char* text);

/// The lines of a sheet's text, without their ends: LF, CR LF or CR alone.
std::vector<std::string> SheetLines(std::string_view text);

} // namespace slx
