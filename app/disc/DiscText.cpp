#include "app/disc/DiscText.h"

namespace slx {

bool IsValidUtf8(std::string_view bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        int more = 0;
        char32_t code = 0;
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
        if (bytes.size() - at <= size_t(more))
            return false;
        for (int i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + size_t(i)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += size_t(more) + 1;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += char(0xC0 | byte >> 6);
            text += char(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string DiscTextUtf8(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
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

wxString FromLibraryText(const char* text)
{
    if (!text)
        return wxString();
    const std::string_view given(text);
    if (!IsValidUtf8(given))
        return DecodeDiscText(given);
    const wxString handed = wxString::FromUTF8(given.data(), given.size());
    std::string latin1;
    bool beyondAscii = false;
    for (const wxUniChar c : handed) {
        const wxUint32 code = c.GetValue();
        if (code > 0xFF)
            return handed;
        beyondAscii = beyondAscii || code >= 0x80;
        latin1 += char(code);
    }
    return beyondAscii && IsValidUtf8(latin1) ? wxString::FromUTF8(latin1.data(), latin1.size())
                                              : handed;
}

std::vector<std::string> SheetLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace slx
