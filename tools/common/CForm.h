// A top-level window of a tool: its design (name, caption, size, border), its controls, actions,
// menus, timers and fonts, modal showing and the keyboard handling of a dialog.
#pragma once

#include "tools/common/CAction.h"
#include "tools/common/CControl.h"
#include "tools/common/CWindow.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class CButton;

enum class BorderStyle {
    Sizeable,
    Single,
    Dialog,
};

struct FormDesign
{
    /// The form's name: the localiser's section for its texts.
    std::wstring name;
    std::wstring caption;
    /// Client size in pixels at 96 dpi.
    int clientWidth = 400;
    int clientHeight = 300;
    BorderStyle border = BorderStyle::Sizeable;
    bool minimizeBox = true;
    bool maximizeBox = true;
    /// The close box and window menu.
    bool systemMenu = true;
    bool topmost = false;
    /// Smallest outer size in pixels at 96 dpi; 0 for none.
    int minWidth = 0;
    int minHeight = 0;
    /// On the screen, or on the owner for a form that has one.
    bool centred = true;
    /// CLR_INVALID: the system's colour of dialogs.
    COLORREF background = CLR_INVALID;
    /// Whether CApplication::run shows the form.
    bool showOnRun = true;
    /// An empty face: the system's message font.
    FontDesign font;
};

/// An item of a menu bar or pop-up menu: an action, a sub-menu or a separator.
struct MenuItem
{
    /// The localiser's name; an action's item takes the action's name.
    std::wstring name;
    std::wstring caption;
    CAction* action = nullptr;
    std::vector<MenuItem> items;
    bool isDefault = false;
    bool isSeparator = false;

    static MenuItem separator() { return MenuItem{{}, {}, nullptr, {}, false, true}; }
    static MenuItem of(CAction& action, bool isDefault = false)
    {
        return MenuItem{action.name(), {}, &action, {}, isDefault, false};
    }
    static MenuItem sub(std::wstring name, std::wstring caption, std::vector<MenuItem> items)
    {
        return MenuItem{
            std::move(name), std::move(caption), nullptr, std::move(items), false, false};
    }
};

class CForm : public CWindow
{
public:
    explicit CForm(FormDesign design);
    ~CForm() override;

    /// Creates the (hidden) window and its controls. Throws.
    void create(HWND owner = nullptr);
    const std::wstring& name() const noexcept { return m_design.name; }
    bool showsOnRun() const noexcept { return m_design.showOnRun; }
    void show();
    void hide();
    bool isVisible() const noexcept;
    /// As the close box: asks onCloseQuery, then ends a modal showing or destroys the window.
    void close();
    /// Creates the form when needed, disables `owner` and runs until endModal or close; the result
    /// (IDCANCEL when closed). The form is hidden afterwards.
    int showModal(HWND owner);
    void endModal(int result) noexcept;

    /// Design pixels (96 dpi) to screen pixels.
    int scale(int designPixels) const noexcept;
    RECT scaled(const Bounds& bounds) const noexcept;
    /// A font derived from the form's, owned by the form.
    HFONT font(const FontDesign& design);
    /// The font of exactly `font`, owned by the form.
    HFONT fontOf(const LOGFONTW& font);
    /// The face the form's font is drawn in (what the system maps its face to).
    const std::wstring& drawnFace();
    COLORREF backgroundColor() const noexcept;
    HBRUSH backgroundBrush() const noexcept { return m_brush; }

    /// Adds a control (only while or after the window is created); owned by the form.
    template <typename Control, typename... Arguments>
    Control& add(Arguments&&... arguments)
    {
        auto control = std::make_unique<Control>(std::forward<Arguments>(arguments)...);
        Control& result = *control;
        adopt(std::move(control));
        return result;
    }
    CControl* controlById(int id) const noexcept;
    CControl* controlByName(std::wstring_view name) const noexcept;
    const std::vector<std::unique_ptr<CControl>>& controls() const noexcept { return m_controls; }
    /// Enter presses the default button, Escape the cancel button.
    void setDefaultButton(CButton* button) noexcept;
    void setCancelButton(CButton* button) noexcept;

    CAction& addAction(std::wstring name, std::wstring caption, Shortcut shortcut = {});
    CAction* actionByName(std::wstring_view name) const noexcept;
    const std::vector<std::unique_ptr<CAction>>& actions() const noexcept { return m_actions; }
    /// Runs onUpdateActions and passes the actions' states to their buttons.
    void updateActions();
    void setMenu(const std::vector<MenuItem>& items);
    HMENU menuBar() const noexcept { return m_menuBar; }
    /// Shows a pop-up menu at a screen point and runs the chosen action.
    void popupMenu(const std::vector<MenuItem>& items, POINT screenPoint);

    void setTimer(UINT id, UINT milliseconds, std::function<void()> handler);
    void killTimer(UINT id) noexcept;

    /// Shortcuts, then dialog keys; true when the message was handled. Called by the message loop.
    bool translateKeyboard(MSG& message);

    std::function<void()> onShow;
    /// False keeps the form open.
    std::function<bool()> onCloseQuery;
    std::function<void()> onClose;
    std::function<void()> onDestroy;
    std::function<void()> onResize;
    std::function<void()> onUpdateActions;
    /// F1 (WM_HELP): the form's help; without it the key goes on as any other.
    std::function<void()> onHelp;

protected:
    /// The form's design: adds its controls, actions and menus.
    virtual void createControls() {}
    /// After the controls, before the form is first shown.
    virtual void afterCreate() {}
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void adopt(std::unique_ptr<CControl> control);
    void applyFontDesign(LOGFONTW& font, const FontDesign& design) const;
    DWORD windowStyle() const noexcept;
    DWORD windowExtendedStyle() const noexcept;
    void fitClientSize();
    void centre(HWND owner);
    HMENU buildMenu(HMENU menu, const std::vector<MenuItem>& items);
    void syncMenu(HMENU menu);
    void releaseMenuNames(HMENU menu) noexcept;
    void buildAccelerators();
    void commandFromMenuOrShortcut(int id);

    FormDesign m_design;
    int m_dpi = 96;
    HBRUSH m_brush = nullptr;
    LOGFONTW m_baseFont{};
    bool m_hasBaseFont = false;
    std::wstring m_drawnFace;
    std::vector<std::pair<LOGFONTW, HFONT>> m_fonts;
    std::vector<std::unique_ptr<CControl>> m_controls;
    std::vector<std::unique_ptr<CAction>> m_actions;
    std::map<UINT, std::function<void()>> m_timers;
    HMENU m_menuBar = nullptr;
    HACCEL m_accelerators = nullptr;
    bool m_acceleratorsCurrent = false;
    int m_defaultButton = 0;
    int m_cancelButton = 0;
    HWND m_lastFocus = nullptr;
    bool m_shown = false;
    bool m_modal = false;
    bool m_modalDone = false;
    int m_modalResult = IDCANCEL;
    int m_nextControlId = 1000;
    int m_nextActionId = 40000;
};

} // namespace qv
