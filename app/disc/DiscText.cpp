/*
 * Brings text of unknown encoding from discs, sheets, paths and libraries into UTF-8 and prepares
 * it for display. IsValidUtf8 makes the decision: valid bytes are kept as they are, others are
 * read as Windows-1252, where any byte yields a character, so that this conversion cannot fail.
 * UTF-16 has a converter of its own, for callers that know the byte order. ShownText and
 * WithoutControls expect UTF-8, so decoding has to come before them.
 */
#include "app/disc/DiscText.h"

#include <cstdio>

namespace slx {

bool IsValidUtf8(std::string_view bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        int more = 0;
        char32_t code = 0;
        // The smallest code that needs a sequence of this length. It exposes overlong forms: C0 80
        // decodes to 0, below 0x80, and is refused.
        char32_t least = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            more = 1;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // `at` is below the size, so the subtraction cannot wrap. The lead byte counts among the
        // bytes left: a sequence of three needs more than 2.
        if (bytes.size() - at <= size_t(more))
            return false;
        for (int i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + size_t(i)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Adds six bits a step: E2 82 AC goes from 0x2 over 0x82 to 0x20AC, the euro sign.
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += size_t(more) + 1;
    }
    return true;
}

namespace {

/// The characters of Windows-1252's bytes 0x80 to 0x9F; Latin-1's control character where it
/// assigns none.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | code >> 6);
        text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += char(0xE0 | code >> 12);
        text += char(0x80 | (code >> 6 & 0x3F));
        text += char(0x80 | (code & 0x3F));
    } else {
        text += char(0xF0 | code >> 18);
        text += char(0x80 | (code >> 12 & 0x3F));
        text += char(0x80 | (code >> 6 & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
}

/// The code point of the UTF-8 sequence at `at` of valid UTF-8 `text`; `at` moves past it.
char32_t nextCodePoint(std::string_view text, size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The shift yields the lead byte's mask: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes.
    char32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more && at < text.size(); ++i)
        code = code << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return code;
}

} // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F the byte's value is its code point, as in Latin-1: 0xE9 is U+00E9,
        // while 0x80 is looked up and gives U+20AC.
        appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
    }
    return text;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    constexpr char32_t kReplacement = 0xFFFD;
    // Reads two bytes, so a caller must have checked that `at` + 1 lies within the bytes.
    const auto unit = [&](size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return char32_t(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string text;
    text.reserve(bytes.size());
    size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t code = unit(at);
        if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The step below and the
                // loop's own step together pass the pair's four bytes.
                appendUtf8(text, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        // Half a surrogate pair has no valid UTF-8 form and becomes the replacement character.
        // Only its own two bytes are used up, so the unit after it is still read.
        appendUtf8(text, code >= 0xD800 && code < 0xE000 ? kReplacement : code);
    }
    // An odd number of bytes leaves half a unit at the end, which is shown as a replacement
    // character instead of being dropped silently.
    if (at < bytes.size())
        appendUtf8(text, kReplacement);
    return text;
}

std::string DiscTextUtf8(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

wxString DecodeDiscText(std::string_view bytes)
{
    const std::string utf8 = DiscTextUtf8(bytes);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string PathText(const std::filesystem::path& path)
{
    return DiscTextUtf8(path.native());
}

std::string ShownText(std::string_view text, size_t maxCharacters)
{
    std::string shown;
    size_t characters = 0;
    for (size_t at = 0; at < text.size();) {
        // The count is compared before it grows, so a text of exactly `maxCharacters` stays whole
        // and the ellipsis appears only when another character follows. An escape counts as one
        // character, though it takes several.
        if (characters++ == maxCharacters) {
            shown += "\xE2\x80\xA6"; // …
            break;
        }
        const size_t start = at;
        const char32_t code = nextCodePoint(text, at);
        char escape[12];
        if (code < 0x20 || code == 0x7F)
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(code));
        else if (code >= 0x80 && code < 0xA0)
            std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(code));
        else
            escape[0] = '\0';
        if (escape[0])
            shown += escape;
        else
            shown.append(text.substr(start, at - start));
    }
    return shown;
}

std::string WithoutControls(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls (U+0080 to U+009F) are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        const bool c1 =
            c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // A tab is a control character too, so it is tested first and leaves a space between
        // words. A C1 control goes with both its bytes; a second byte left alone would make the
        // text invalid UTF-8.
        if (c == '\t')
            kept += ' ';
        else if (c1)
            ++i;
        else if (c >= 0x20 && c != 0x7F)
            kept += char(c);
    }
    return kept;
}

namespace {

/// The library's text as its writer meant it (FromLibraryText), controls and all.
wxString decodedLibraryText(const char* text)
{
    if (!text)
        return wxString();
    const std::string_view given(text);
    if (!IsValidUtf8(given))
        return DecodeDiscText(given);
    const wxString handed = wxString::FromUTF8(given.data(), given.size());
    std::string bytes;
    bool beyondAscii = false;
    // Undoes a reading of the bytes as Latin-1 by turning each character back into one byte.
    // U+00C3 U+00A9 becomes C3 A9, which decodes to "é"; a correct "é" becomes the byte E9, which
    // is no valid UTF-8 and comes back as "é" through Windows-1252.
    for (const wxUniChar c : handed) {
        const wxUint32 code = c.GetValue();
        // Such a character cannot stand for a single byte, so the text was decoded properly and is
        // kept.
        if (code > 0xFF)
            return handed;
        beyondAscii = beyondAscii || code >= 0x80;
        bytes += char(code);
    }
    return beyondAscii ? DecodeDiscText(bytes) : handed;
}

} // namespace

wxString FromLibraryText(const char* text)
{
    return wxString::FromUTF8(WithoutControls(decodedLibraryText(text).utf8_string()));
}

std::vector<std::string> SheetLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        // CR LF counts as one line end, and empty lines are kept, so that an index plus one is the
        // line's number: "a\r\n\nb" gives "a", "" and "b". At the end of the text `start` moves
        // past the size and the loop stops.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

} // namespace slx
