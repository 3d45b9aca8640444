/*
 * Lower-cases a copy of the text with CharLowerBuffW, leaving texts longer than INT_MAX unchanged,
 * and searches by lower-casing both texts first.
 */
#include "tools/purgalink/TextCase.h"

#include <windows.h>

#include <climits>

namespace purgalink {

std::wstring lowerCase(std::wstring_view text)
{
    std::wstring result(text);
    if (!result.empty() && result.size() <= INT_MAX)
        CharLowerBuffW(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

bool containsIgnoringCase(std::wstring_view text, std::wstring_view part)
{
    return lowerCase(text).find(lowerCase(part)) != std::wstring::npos;
}

} // namespace purgalink
