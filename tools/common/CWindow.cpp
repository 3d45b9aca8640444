/*
 * Ties a window handle to a C++ object. createWindow passes the object along as the creation
 * parameter, the window procedure stores it in the window's user data at WM_NCCREATE, and later
 * messages reach handleMessage through it until WM_NCDESTROY cuts the link. Only the procedure
 * sets and clears m_handle. A class name has to go through registerClass before createWindow uses
 * it.
 */
#include "tools/common/CWindow.h"

#include "tools/common/CApplication.h"
#include "tools/common/CToolError.h"
#include "tools/common/ModulePaths.h"

namespace qv {

CWindow::~CWindow()
{
    // The derived part is already gone here, so messages sent during this destruction reach
    // CWindow::handleMessage and no override. A derived class that must see WM_DESTROY has to call
    // destroy() earlier.
    destroy();
}

CWindow* CWindow::fromHandle(HWND window) noexcept
{
    if (window == nullptr)
        return nullptr;
    // Only windows of our own procedure carry an object in their user data.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC))
        != &CWindow::windowProcedure)
        return nullptr;
    return reinterpret_cast<CWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void CWindow::destroy() noexcept
{
    // m_handle is not cleared here: DestroyWindow sends WM_NCDESTROY before it returns, and the
    // window procedure clears it then.
    if (m_handle != nullptr)
        DestroyWindow(m_handle);
}

std::wstring CWindow::text() const
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(m_handle)) + 1, L'\0');
    // The reported length may exceed the real one, so the text is cut to the count actually
    // copied, which also drops the terminator.
    text.resize(
        static_cast<size_t>(GetWindowTextW(m_handle, text.data(), static_cast<int>(text.size()))));
    return text;
}

void CWindow::setText(std::wstring_view text)
{
    SetWindowTextW(m_handle, std::wstring(text).c_str());
}

void CWindow::registerClass(const wchar_t* className, UINT style, HBRUSH background)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class that already exists keeps its first style and background; registering it again would
    // fail.
    if (GetClassInfoExW(thisModule(), className, &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = &CWindow::windowProcedure;
    windowClass.hInstance = thisModule();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    // The program's main icon (resource 1), when it has one.
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (RegisterClassExW(&windowClass) == 0)
        CWin32Error::throwLast(L"Registering the window class " + std::wstring(className));
}

void CWindow::createWindow(DWORD exStyle, const wchar_t* className, std::wstring_view text,
                           DWORD style, const RECT& bounds, HWND parent)
{
    const std::wstring caption(text);
    const HWND window =
        CreateWindowExW(exStyle, className, caption.c_str(), style, bounds.left, bounds.top,
                        bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                        thisModule(), this);
    if (window == nullptr)
        CWin32Error::throwLast(L"Creating a window of class " + std::wstring(className));
}

LRESULT CWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return defaultHandling(message, wParam, lParam);
}

LRESULT CWindow::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return DefWindowProcW(m_handle, message, wParam, lParam);
}

LRESULT CALLBACK CWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindow* object = nullptr;
    if (message == WM_NCCREATE) {
        object = static_cast<CWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before the handler runs, so that handlers called while CreateWindowExW is still
        // working already have a valid handle.
        object->m_handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    } else {
        object = reinterpret_cast<CWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // known yet.
    if (object == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);

    LRESULT result = 0;
    // Exceptions must not pass through the system's calling code. After one the result stays 0,
    // which for WM_NCCREATE makes the creation fail.
    try {
        result = object->handleMessage(message, wParam, lParam);
    } catch (...) {
        CApplication::showException(window);
    }
    // Unlinked after the handler, which can still use the handle. The object is touched here, so a
    // handler must not delete it during WM_NCDESTROY.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->m_handle = nullptr;
    }
    return result;
}

} // namespace qv
