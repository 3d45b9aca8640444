#include "tools/autostel/AutorunEntryText.h"

#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

#include <algorithm>

namespace autostel {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::wstring entryCaption(std::wstring_view name)
{
    const std::wstring extension = qv::extensionOf(name);
    if (extension.empty() || extension.size() == name.size())
        return std::wstring(name);
    return std::wstring(name.substr(0, name.size() - extension.size()));
}

std::wstring shownDetail(std::wstring_view detail)
{
    if (!detail.empty() && detail.back() == L'-')
        detail.remove_suffix(1);
    return std::wstring(detail);
}

std::wstring percentEncode(std::wstring_view text)
{
    static constexpr wchar_t Hex[] = L"0123456789ABCDEF";
    std::wstring encoded;
    for (const char byte : qv::toUtf8(text)) {
        const auto c = static_cast<unsigned char>(byte);
        if (isUnreserved(c)) {
            encoded += static_cast<wchar_t>(c);
        } else {
            encoded += L'%';
            encoded += Hex[c >> 4];
            encoded += Hex[c & 0x0F];
        }
    }
    return encoded;
}

std::wstring webSearchAddress(std::wstring_view name)
{
    return std::wstring(WebSearchSite) + std::wstring(WebSearchQuery) +
           percentEncode(name.substr(0, std::min(name.size(), MaxSearchedName))) + std::wstring(WebSearchClosing);
}

} // namespace autostel
