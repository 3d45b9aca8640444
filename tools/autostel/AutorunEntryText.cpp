/*
 * Turns an entry's raw name and detail into the text that the list shows.
 */
#include "tools/autostel/AutorunEntryText.h"

#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

namespace autostel {

std::wstring entryCaption(std::wstring_view name)
{
    const std::wstring extension = qv::extensionOf(name);
    // With the extension ".exe", "tool.exe" is cut to 8 - 4 = 4 characters, "tool"; ".exe" alone
    // would become empty.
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

} // namespace autostel
