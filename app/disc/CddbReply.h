// Reading CDDB replies: the reply code, lines, and their text.
#pragma once

#include "app/disc/CAudioCDInfo.h"

#include "framework/core/IArray.h"
#include "framework/core/String.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace freedb::cddb {

/// The code of a reply with more than three digits.
constexpr int kInvalidCode = -1;
/// "TTITLE" lines with a track number from here on are ignored: the read command does not
/// know the track count.
constexpr unsigned kMaxTrackNumber = 99;

/// The decimal digits at the start of `reply`. Raises CParseError "Error parsing integer."
/// when it does not start with a digit; kInvalidCode for more than three digits.
int parseCode(std::string_view reply);
/// The line at `pos` up to the next line feed (or the end), without a carriage return before
/// the line feed; `pos` moves past the line feed.
std::string_view takeLine(std::string_view text, size_t& pos);
/// Moves `pos` past every carriage return and line feed.
void skipLineBreaks(std::string_view text, size_t& pos);
/// True when the line at `pos` is the "." that ends a list.
bool isEndMarker(std::string_view text, size_t pos);
/// `bytes` with each maximal subpart of an ill-formed UTF-8 sequence replaced by one U+FFFD
/// (the longest start of a well-formed sequence, else a single byte).
std::string toValidUTF8(std::string_view bytes);
/// A framework string of valid UTF-8 text as it may be shown and printed: as the disc's texts
/// of every reader (slx::WithoutControls).
tovu::String toString(std::string_view utf8);
/// Appends the match of a line "category id title" to `matches` (CFreeDBDiscDesc). A
/// category that is not a plain word (letters, digits, "_", "-"; at most 32) drops the line;
/// false, for an invalid reply, without two blanks or without a disc id of one to eight
/// hexadecimal digits.
bool parseMatchLine(std::string_view line, tovu::IArray& matches);
/// The match lines after the first line of `text`, up to the "." line; false when the first
/// line has no line feed or a match line makes the reply invalid.
bool parseMatchList(std::string_view text, tovu::IArray& matches);
/// Fills `info` (cleared first) from the xmcd entry after the first line of `text`; false
/// when that line has no line feed.
bool parseEntry(std::string_view text, CAudioCDInfo& info);
/// The text of the invalid-reply error.
tovu::String invalidReplyText();
/// The text of the server-error reply with its code.
tovu::String errorReplyText(int code);

} // namespace freedb::cddb
