/*
 * Cuts the text of CDDB replies into codes, matches and disc entries. parseMatchList and
 * parseEntry pass over the first line, then run the same loop: isEndMarker tests the line start,
 * takeLine cuts the line and moves `pos`, and skipLineBreaks moves on to the next line with text.
 * Matches are gathered in a vector before they reach the caller's array, while entry lines go
 * straight into the CAudioCDInfo. Lines are views into the reply, which must outlive them. The
 * parsers pass their slices to toString without calling toValidUTF8, so the reply must be valid
 * UTF-8 beforehand.
 */
#include "app/disc/CddbReply.h"

#include "app/disc/CFreeDBDiscDesc.h"
#include "app/disc/DiscText.h"

#include "app/core/TextPlaceholders.h"

#include "framework/core/CErrors.h"
#include "framework/core/Localize.h"

#include <charconv>
#include <string>
#include <vector>

namespace freedb::cddb {

namespace {

constexpr size_t kMaxCategoryLength = 32;
constexpr size_t kMaxIdDigits = 8;

/// A category is one plain word: it goes into the read command as it stands.
bool isPlainWord(std::string_view text)
{
    if (text.empty() || text.size() > kMaxCategoryLength)
        return false;
    // Blanks and line breaks fail this test, so a category from the server cannot add a word or a
    // line to that command.
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

/// Leading blanks and a "0x" are skipped; false without a digit or with more than eight.
bool parseDiscId(std::string_view text, uint32_t& id)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // from_chars does not accept a prefix, so it is skipped by hand; a bare "0x" then leaves
    // nothing to convert and fails.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    const char* const first = text.data() + i;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), id, 16);
    // The digits are counted as well because leading zeros do not overflow: "000000001" converts
    // to 1 without an error but has nine digits. Conversion stops at the first other character,
    // and what follows is not looked at.
    return error == std::errc() && size_t(end - first) <= kMaxIdDigits;
}

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string_view();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return result;
}

/// `value` split at its first " / ": the parts are appended to the texts they belong to.
template <class Target>
void appendTitle(Target& target, std::string_view value)
{
    // Without a separator the whole value is the title; "A / B / C" gives the artist "A" and the
    // title "B / C". Appending lets a long text continue over several lines with the same key.
    std::string_view artist;
    std::string_view title = value;
    const size_t separator = value.find(" / ");
    if (separator != std::string_view::npos) {
        artist = value.substr(0, separator);
        title = value.substr(separator + 3);
    }
    if (!artist.empty())
        target.setArtist(target.getArtist() + cddb::toString(artist));
    if (!title.empty())
        target.setTitle(target.getTitle() + cddb::toString(title));
}

/// The track number of a "TTITLE" key: decimal digits only; false otherwise or when it is
/// kMaxTrackNumber or more.
bool trackNumber(std::string_view digits, unsigned& number)
{
    if (digits.empty())
        return false;
    number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + unsigned(c - '0');
        // Testing after each digit keeps `number` from overflowing: "4294967296" ends at 429. "98"
        // passes, "99" does not, and "007" is 7.
        if (number >= kMaxTrackNumber)
            return false;
    }
    return true;
}

} // namespace

int parseCode(std::string_view reply)
{
    size_t digits = 0;
    while (digits < reply.size() && reply[digits] >= '0' && reply[digits] <= '9')
        ++digits;
    if (digits == 0)
        throw tovu::CParseError(tovu::latin1Literal("Error parsing integer."));
    // Longer numbers are refused before the conversion, so `code` stays below 1000 and cannot
    // overflow. "210 ok" runs through 2, 21 and 210.
    if (digits > 3)
        return kInvalidCode;
    int code = 0;
    for (size_t i = 0; i < digits; ++i)
        code = code * 10 + (reply[i] - '0');
    return code;
}

std::string_view takeLine(std::string_view text, size_t& pos)
{
    const size_t start = pos;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
        end = text.size();
        pos = end;
    } else {
        pos = end + 1;
    }
    // Only a carriage return before a line feed is dropped; one that ends the whole text stays in
    // the line. For "ab\r\ncd" from 0, `end` goes from 3 to 2, the line is "ab" and `pos` becomes
    // 4.
    if (end > start && text[end - 1] == '\r' && end < text.size())
        --end;
    return text.substr(start, end - start);
}

void skipLineBreaks(std::string_view text, size_t& pos)
{
    while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n'))
        ++pos;
}

bool isEndMarker(std::string_view text, size_t pos)
{
    // `pos` must be at a line start, since nothing before it is looked at. A dot with more text
    // after it, such as ".5", is an ordinary line.
    return pos < text.size() && text[pos] == '.'
        && (pos + 1 == text.size() || text[pos + 1] == '\r' || text[pos + 1] == '\n');
}

std::string toValidUTF8(std::string_view bytes)
{
    static const char replacement[] = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        size_t size = 0;
        // The range of the second byte only; later bytes may be 0x80 to 0xBF. The narrower ranges
        // below keep out overlong forms (after E0 and F0), surrogates (after ED) and values above
        // U+10FFFF (after F4).
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            size = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            size = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            size = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            size = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        // `fitting` counts the bytes that start a well-formed sequence: with fewer than `size`
        // they are one maximal subpart and get one replacement character together.
        size_t fitting = size > 0 ? 1 : 0;
        // For E2 82 41 the lead asks for three bytes; 82 fits and 41 does not, so `fitting` ends
        // at 2, one replacement is written and reading goes on at 41.
        while (fitting < size && i + fitting < bytes.size()) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + fitting]);
            const bool fits =
                fitting == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
            if (!fits)
                break;
            ++fitting;
        }
        if (size > 0 && fitting == size) {
            text.append(bytes.substr(i, size));
            i += size;
        } else {
            text += replacement;
            // A byte that cannot start a sequence has `fitting` 0; a step of at least one byte
            // keeps the loop moving.
            i += fitting > 0 ? fitting : 1;
        }
    }
    return text;
}

tovu::String toString(std::string_view utf8)
{
    const std::string text = slx::WithoutControls(utf8);
    return tovu::utf8StringN(text.data(), static_cast<int>(text.size()));
}

tovu::String invalidReplyText()
{
    return tovu::localize(tovu::latin1Literal("freedb.CFreeDBCommand.ServerInvalidReply"),
                          tovu::latin1Literal("The server returned an invalid reply."));
}

tovu::String errorReplyText(int code)
{
    return slx::FormatPlaceholder(
        tovu::localize(tovu::latin1Literal("freedb.CFreeDBCommand.ServerErrorReply"),
                       tovu::latin1Literal("The server returned an error message (code %CODE%).")),
        "CODE", tovu::latin1String(std::to_string(code).c_str()));
}

namespace {

/// parseMatchLine into a vector.
bool parseMatch(std::string_view line, std::vector<tovu::P<CFreeDBDiscDesc>>& matches)
{
    // In "rock 1234abcd A / B" the blanks are at 4 and 13, and everything after the second is the
    // title. Two blanks in a row give an empty id and make the line invalid.
    const size_t first = line.find(' ');
    if (first == std::string_view::npos)
        return false;
    const size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos)
        return false;
    uint32_t id = 0;
    // Checked before the category, so a bad id makes the line invalid even when its category would
    // only be dropped.
    if (!parseDiscId(line.substr(first + 1, second - first - 1), id))
        return false;
    const std::string_view category = line.substr(0, first);
    // A category that is not a plain word is dropped; the other matches stay.
    if (isPlainWord(category))
        matches.push_back(
            CFreeDBDiscDesc::create(toString(category), id, toString(line.substr(second + 1))));
    return true;
}

/// Appends `found` with one growth of the array: it grows by a fixed step otherwise.
void appendAll(tovu::IArray& matches, const std::vector<tovu::P<CFreeDBDiscDesc>>& found)
{
    const int start = matches.getCount();
    matches.setCount(start + int(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        matches.set(start + int(i), found[i].get());
}

} // namespace

bool parseMatchLine(std::string_view line, tovu::IArray& matches)
{
    std::vector<tovu::P<CFreeDBDiscDesc>> found;
    const bool valid = parseMatch(line, found);
    appendAll(matches, found);
    return valid;
}

bool parseMatchList(std::string_view text, tovu::IArray& matches)
{
    size_t pos = text.find('\n');
    if (pos == std::string_view::npos)
        return false;
    ++pos;
    std::vector<tovu::P<CFreeDBDiscDesc>> found;
    bool valid = true;
    // A list that ends without the "." line is accepted. Skipping line breaks after each match
    // keeps empty lines between matches away from parseMatch, which would reject them.
    while (valid && pos < text.size() && !isEndMarker(text, pos)) {
        valid = parseMatch(takeLine(text, pos), found);
        skipLineBreaks(text, pos);
    }
    // Matches before an invalid line stay.
    appendAll(matches, found);
    return valid;
}

namespace {

void parseEntryLine(std::string_view line, CAudioCDInfo& info)
{
    if (!line.empty() && line[0] == '#')
        return;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    const std::string key = upper(trimmed(line.substr(0, equals)));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key.empty())
        return;
    if (key == "DTITLE") {
        appendTitle(info, value);
    } else if (key == "DYEAR") {
        info.setYear(toString(value));
    } else if (key == "DGENRE") {
        info.setGenre(toString(value));
    } else if (key.compare(0, 6, "TTITLE") == 0) {
        // The command does not know the track count: a huge number must not make tracks.
        unsigned number = 0;
        if (!trackNumber(std::string_view(key).substr(6), number))
            return;
        // "TTITLE2" on an empty `info` adds tracks 0, 1 and 2, so track lines need not come in
        // order and getTrack gets an index that exists.
        while (unsigned(info.getTrackCount()) <= number)
            info.addTrack();
        appendTitle(*info.getTrack(int(number)), value);
    }
}

} // namespace

bool parseEntry(std::string_view text, CAudioCDInfo& info)
{
    // Cleared before the check, so a false return leaves no old data; old titles would also run
    // into the new ones, which are appended.
    info.clear();
    size_t pos = text.find('\n');
    if (pos == std::string_view::npos)
        return false;
    ++pos;
    while (pos < text.size()) {
        if (isEndMarker(text, pos))
            break;
        parseEntryLine(takeLine(text, pos), info);
        skipLineBreaks(text, pos);
    }
    return true;
}

} // namespace freedb::cddb
