// A window of a window class of our own whose messages reach a C++ object; an exception thrown
// by a handler is caught at the window procedure and shown in the tools' message box.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qv {

class CWindow
{
public:
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;
    /// Destroys the window if it still exists.
    virtual ~CWindow();

    /// The object of one of our windows; null for any other window.
    static CWindow* fromHandle(HWND window) noexcept;

    HWND handle() const noexcept { return m_handle; }
    bool exists() const noexcept { return m_handle != nullptr; }
    void destroy() noexcept;
    std::wstring text() const;
    void setText(std::wstring_view text);

protected:
    CWindow() = default;

    /// Registers `className` for this module once.
    static void registerClass(const wchar_t* className, UINT style, HBRUSH background);
    /// Throws CWin32Error.
    void createWindow(DWORD exStyle, const wchar_t* className, std::wstring_view text, DWORD style,
                      const RECT& bounds, HWND parent);
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

    HWND m_handle = nullptr;
};

} // namespace qv
