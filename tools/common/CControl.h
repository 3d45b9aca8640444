// A child control of a form (a common control of the system); the form owns it, creates its window
// and passes on its commands and notifications.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qv {

class CForm;

/// Which edges of the form a control keeps its distance to when the form is resized.
enum Anchor : unsigned {
    kAnchorLeft = 1,
    kAnchorTop = 2,
    kAnchorRight = 4,
    kAnchorBottom = 8,
    kAnchorLeftTop = kAnchorLeft | kAnchorTop,
    kAnchorAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom,
};

/// Design bounds in pixels at 96 dpi.
struct Bounds
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A font of a control: an empty face keeps the form's face, a size of 0 its size (points).
struct FontDesign
{
    std::wstring face;
    int pointSize = 0;
    bool bold = false;
    BYTE charset = DEFAULT_CHARSET;
};

class CControl
{
public:
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;
    /// The window goes with its form.
    virtual ~CControl();

    HWND handle() const noexcept { return m_handle; }
    int id() const noexcept { return m_id; }
    const std::wstring& name() const noexcept { return m_name; }
    CForm& form() const noexcept { return *m_form; }

    std::wstring text() const;
    void setText(std::wstring_view text);
    bool isEnabled() const noexcept;
    void setEnabled(bool enabled) noexcept;
    bool isVisible() const noexcept;
    void setVisible(bool visible) noexcept;
    void focus() noexcept;
    /// Pixels on the screen (design bounds scaled).
    void setBounds(const Bounds& designBounds) noexcept;
    void setAnchors(unsigned anchors) noexcept { m_anchors = anchors; }
    void setFont(const FontDesign& font);
    /// CLR_INVALID: the form's colour.
    void setColors(COLORREF text, COLORREF background) noexcept;
    void setCursor(HCURSOR cursor) noexcept { m_cursor = cursor; }

    /// Called by the form.
    void create(CForm& form, int id);
    virtual void command(WORD notification);
    virtual LRESULT notify(NMHDR& header);
    /// WM_MEASUREITEM and WM_DRAWITEM of an owner-drawn control; false when not handled.
    virtual bool measureItem(MEASUREITEMSTRUCT& measure);
    virtual bool drawItem(const DRAWITEMSTRUCT& draw);
    /// The brush of WM_CTLCOLORSTATIC / WM_CTLCOLORBTN; null for the default.
    HBRUSH paintColors(HDC context) noexcept;
    HCURSOR cursor() const noexcept { return m_cursor; }
    /// Places the control after the form was resized by (dx, dy) from its design size.
    virtual void anchor(int dx, int dy) noexcept;
    /// A control drawn under all others (a panel or frame the others lie on).
    virtual bool isBackground() const noexcept { return false; }

protected:
    CControl(std::wstring name, const Bounds& bounds);

    /// The control's window class, styles and initial text.
    virtual const wchar_t* windowClass() const = 0;
    virtual DWORD style() const { return 0; }
    virtual DWORD extendedStyle() const { return 0; }
    virtual std::wstring initialText() const { return {}; }
    /// After the window exists.
    virtual void created() {}
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const noexcept;

private:
    std::wstring m_name;
    Bounds m_bounds;
    HWND m_handle = nullptr;
    int m_id = 0;
    CForm* m_form = nullptr;
    unsigned m_anchors = kAnchorLeftTop;
    COLORREF m_textColor = CLR_INVALID;
    COLORREF m_background = CLR_INVALID;
    HBRUSH m_brush = nullptr;
    HCURSOR m_cursor = nullptr;
};

} // namespace qv
