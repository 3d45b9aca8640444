// Names of windows and menu items, readable by any module of the process (the localiser finds the
// texts of a window's parts by these names): a local atom in a window property or a menu item's data.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qv {

constexpr const wchar_t* kWindowNameProperty = L"QvName";

/// Names `window`; an empty name, or one too long or starting with '#', removes the name.
void setWindowName(HWND window, std::wstring_view name) noexcept;
/// Empty when the window has no name.
std::wstring windowName(HWND window);
void removeWindowName(HWND window) noexcept;

/// The item data that names a menu item; 0 for no name. Release it with releaseMenuItemName.
ULONG_PTR makeMenuItemName(std::wstring_view name) noexcept;
/// The name of a menu item's data; empty when the data is no name.
std::wstring menuItemName(ULONG_PTR itemData);
void releaseMenuItemName(ULONG_PTR itemData) noexcept;

} // namespace qv
