// How an autorun entry is shown and looked up: its caption, its details and the address of a web
// search for it.
#pragma once

#include <string>
#include <string_view>

namespace autostel {

/// The search page and the parameters around the searched text.
constexpr std::wstring_view WebSearchSite = L"https://www.google.com";
constexpr std::wstring_view WebSearchQuery = L"/search?hl=en&ie=UTF-8&q=";
constexpr std::wstring_view WebSearchClosing = L"&btnG=Search";
/// Longer entry names are cut before they are searched for.
constexpr size_t MaxSearchedName = 256;

/// The entry's name without its file extension; a name that is nothing but an extension stays whole.
std::wstring entryCaption(std::wstring_view name);
/// A detail without one trailing "-".
std::wstring shownDetail(std::wstring_view detail);
/// Every byte of the UTF-8 form that is not an unreserved character (letters, digits, "-._~") as %XX.
std::wstring percentEncode(std::wstring_view text);
/// The address of a web search for an entry's name, the name percent-encoded.
std::wstring webSearchAddress(std::wstring_view name);

} // namespace autostel
