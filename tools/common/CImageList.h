// A list of small pictures for list views: icons and PNG images (decoded with WIC, alpha kept).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstddef>

namespace qv {

class CImageList
{
public:
    /// An empty list of 32-bit images of `width` × `height` pixels. Throws CWin32Error.
    CImageList(int width, int height);
    /// A list owned elsewhere (the system's icon list); never destroyed by this object.
    static CImageList shared(HIMAGELIST list) noexcept;
    CImageList(CImageList&& other) noexcept;
    CImageList& operator=(CImageList&& other) noexcept;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList();

    HIMAGELIST handle() const noexcept { return m_list; }
    int count() const noexcept;
    /// The new image's index; the icon stays the caller's. Throws CWin32Error.
    int addIcon(HICON icon);
    /// One of the system's stock icons, scaled to the list's size; -1 when the system has none.
    int addStockIcon(SHSTOCKICONID id) noexcept;
    /// The icon the shell shows for a file or folder of that name and attributes (the name is not
    /// looked up), scaled to the list's size; -1 when the shell has none.
    int addShellIcon(const wchar_t* name, DWORD attributes) noexcept;
    /// One of the system's icons (IDI_WARNING, ...); -1 when the system has none.
    int addSystemIcon(const wchar_t* id) noexcept;
    /// Decodes a PNG image (at most 16 MiB) and adds it scaled to the list's size. Throws CToolError.
    int addPng(const void* data, size_t size);
    /// A PNG stored as resource `name` of type "PNG" (or RCDATA) in `module`. Throws CToolError.
    int addPngResource(HMODULE module, const wchar_t* name);

private:
    CImageList(HIMAGELIST list, bool owned) noexcept : m_list(list), m_owned(owned) {}
    int iconSize() const noexcept;

    HIMAGELIST m_list = nullptr;
    bool m_owned = false;
};

} // namespace qv
