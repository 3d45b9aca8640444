/*
 * Keeps names as reference-counted local atoms and turns them back into text. An atom from addName
 * has to be given back once, by removeWindowName for a window or releaseMenuItemName for a menu
 * item; reading a name leaves the count alone.
 */
#include "tools/common/WindowNames.h"

namespace qv {

namespace {

constexpr size_t kMaxAtomName = 255;
constexpr ULONG_PTR kFirstStringAtom = 0xC000;

ATOM addName(std::wstring_view name) noexcept
{
    // AddAtomW would read "#" followed by digits as an integer atom, and it takes at most 255
    // characters.
    if (name.empty() || name.size() > kMaxAtomName || name.front() == L'#')
        return 0;
    wchar_t text[kMaxAtomName + 1];
    name.copy(text, name.size());
    text[name.size()] = L'\0';
    return AddAtomW(text);
}

std::wstring nameOf(ULONG_PTR atom)
{
    // Values outside the range of string atoms, such as 0, give no name.
    if (atom < kFirstStringAtom || atom > 0xFFFF)
        return {};
    wchar_t text[kMaxAtomName + 1];
    const UINT length = GetAtomNameW(static_cast<ATOM>(atom), text, kMaxAtomName + 1);
    return std::wstring(text, length);
}

} // namespace

void setWindowName(HWND window, std::wstring_view name) noexcept
{
    // Gives back the old atom first; SetPropW alone would overwrite it and leave its count raised.
    removeWindowName(window);
    if (const ATOM atom = addName(name))
        SetPropW(window, kWindowNameProperty,
                 reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(atom)));
}

std::wstring windowName(HWND window)
{
    return nameOf(reinterpret_cast<ULONG_PTR>(GetPropW(window, kWindowNameProperty)));
}

void removeWindowName(HWND window) noexcept
{
    const auto atom = reinterpret_cast<ULONG_PTR>(RemovePropW(window, kWindowNameProperty));
    if (atom >= kFirstStringAtom && atom <= 0xFFFF)
        DeleteAtom(static_cast<ATOM>(atom));
}

ULONG_PTR makeMenuItemName(std::wstring_view name) noexcept
{
    return addName(name);
}

std::wstring menuItemName(ULONG_PTR itemData)
{
    return nameOf(itemData);
}

void releaseMenuItemName(ULONG_PTR itemData) noexcept
{
    if (itemData >= kFirstStringAtom && itemData <= 0xFFFF)
        DeleteAtom(static_cast<ATOM>(itemData));
}

} // namespace qv
