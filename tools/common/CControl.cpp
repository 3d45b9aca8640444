/*
 * Wraps one child window. The object is built with its name and design bounds, and the window
 * follows in create, which the form calls with itself and an id; the methods that use the window
 * or the form need that call first. Bounds are kept in design pixels and scaled by the form on
 * each placement. Colours and fonts not set here fall back to the form's.
 */
#include "tools/common/CControl.h"

#include "tools/common/CForm.h"
#include "tools/common/CToolError.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/WindowNames.h"

namespace qv {

CControl::CControl(std::wstring name, const Bounds& bounds)
    : m_name(std::move(name)), m_bounds(bounds)
{}

CControl::~CControl()
{
    if (m_brush != nullptr)
        DeleteObject(m_brush);
}

std::wstring CControl::text() const
{
    // One character more than the length, for the terminating null; the resize below cuts it off
    // again.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(m_handle)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(m_handle, text.data(), static_cast<int>(text.size()))));
    return text;
}

void CControl::setText(std::wstring_view text)
{
    SetWindowTextW(m_handle, std::wstring(text).c_str());
}

bool CControl::isEnabled() const noexcept
{
    return IsWindowEnabled(m_handle) != FALSE;
}

void CControl::setEnabled(bool enabled) noexcept
{
    if (isEnabled() != enabled)
        EnableWindow(m_handle, enabled);
}

bool CControl::isVisible() const noexcept
{
    // Reads the control's own style bit, so a control on a hidden form can still count as visible;
    // IsWindowVisible would ask the parents too.
    return (GetWindowLongPtrW(m_handle, GWL_STYLE) & WS_VISIBLE) != 0;
}

void CControl::setVisible(bool visible) noexcept
{
    ShowWindow(m_handle, visible ? SW_SHOWNA : SW_HIDE);
}

void CControl::focus() noexcept
{
    SetFocus(m_handle);
}

void CControl::setBounds(const Bounds& designBounds) noexcept
{
    // Kept as the base from which anchor computes later placements.
    m_bounds = designBounds;
    const RECT bounds = m_form->scaled(designBounds);
    SetWindowPos(m_handle, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CControl::setFont(const FontDesign& font)
{
    SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_form->font(font)), TRUE);
}

void CControl::setColors(COLORREF text, COLORREF background) noexcept
{
    m_textColor = text;
    m_background = background;
    if (m_brush != nullptr) {
        DeleteObject(m_brush);
        m_brush = nullptr;
    }
    if (background != CLR_INVALID)
        m_brush = CreateSolidBrush(background);
    InvalidateRect(m_handle, nullptr, TRUE);
}

void CControl::create(CForm& form, int id)
{
    // Form and id are set before CreateWindowExW, because messages sent during creation already
    // look the control up by its id.
    m_form = &form;
    m_id = id;
    const RECT bounds = form.scaled(m_bounds);
    m_handle =
        CreateWindowExW(extendedStyle(), windowClass(), initialText().c_str(),
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style(), bounds.left, bounds.top,
                        bounds.right - bounds.left, bounds.bottom - bounds.top, form.handle(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), thisModule(), nullptr);
    if (m_handle == nullptr)
        CWin32Error::throwLast(L"Creating the control " + m_name);
    setWindowName(m_handle, m_name);
    SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(form.font({})), FALSE);
    created();
}

void CControl::command(WORD) {}

LRESULT CControl::notify(NMHDR&)
{
    return 0;
}

bool CControl::measureItem(MEASUREITEMSTRUCT&)
{
    return false;
}

bool CControl::drawItem(const DRAWITEMSTRUCT&)
{
    return false;
}

HBRUSH CControl::paintColors(HDC context) noexcept
{
    if (m_textColor != CLR_INVALID)
        SetTextColor(context, m_textColor);
    const COLORREF background =
        m_background != CLR_INVALID ? m_background : m_form->backgroundColor();
    SetBkColor(context, background);
    // Without a colour of its own the control has no brush, so the form's brush matches the form's
    // colour chosen above.
    return m_brush != nullptr ? m_brush : m_form->backgroundBrush();
}

void CControl::anchor(int dx, int dy) noexcept
{
    // Starts from the design bounds, not the current ones, so repeated resizes don't add up. With
    // x 10, width 100 at 96 dpi and dx 50, a right anchor alone gives 60 to 160, left and right
    // together 10 to 160.
    RECT bounds = m_form->scaled(m_bounds);
    if (m_anchors & kAnchorRight) {
        bounds.right += dx;
        if (!(m_anchors & kAnchorLeft))
            bounds.left += dx;
    }
    if (m_anchors & kAnchorBottom) {
        bounds.bottom += dy;
        if (!(m_anchors & kAnchorTop))
            bounds.top += dy;
    }
    SetWindowPos(m_handle, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CControl::send(UINT message, WPARAM wParam, LPARAM lParam) const noexcept
{
    return SendMessageW(m_handle, message, wParam, lParam);
}

} // namespace qv
