// How an autorun entry is shown: its caption and its details.
#pragma once

#include <string>
#include <string_view>

namespace autostel {

/// The entry's name without its file extension; a name that is nothing but an extension stays whole.
std::wstring entryCaption(std::wstring_view name);
/// A detail without one trailing "-".
std::wstring shownDetail(std::wstring_view detail);

} // namespace autostel
