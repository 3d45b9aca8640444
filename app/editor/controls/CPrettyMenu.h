// A vertical list of large menu entries (picture, bold title, description) that highlights
// the entry under the mouse and sends the entry's menu command when it is clicked.
#pragma once

#include "app/editor/controls/CPrettyMenuItem.h"

#include "app/core/CCustomWindow.h"

#include "framework/core/P.h"

#include <wx/cursor.h>

#include <vector>

namespace slx {

class CPrettyMenu : public CCustomWindow
{
public:
    /// Style 0: a framed list with a blue highlight and a hand cursor over entries.
    /// Style 1: a sunken panel with a grey-blue highlight and no cursor change.
    enum Style : int {
        Framed = 0,
        Sunken = 1,
    };

    CPrettyMenu(wxWindow* parent, const wxString& name);

    /// Appends an entry and lays the list out; the caller refreshes the window.
    tovu::P<CPrettyMenuItem> AddItem(const wxString& title, const wxString& description,
                                     const wxBitmap& bitmap, int commandId);
    /// Removes every entry; the caller refreshes the window.
    void Clear();
    const std::vector<tovu::P<CPrettyMenuItem>>& GetItems() const { return m_items; }

    void Relayout();
    /// The first entry whose rectangle holds the point (logical pixels), or null.
    tovu::P<CPrettyMenuItem> HitTest(int x, int y);
    void SetHoverItem(const tovu::P<CPrettyMenuItem>& item);
    void SetPressedItem(const tovu::P<CPrettyMenuItem>& item);
    const tovu::P<CPrettyMenuItem>& GetHoverItem() const { return m_hovered; }
    const tovu::P<CPrettyMenuItem>& GetPressedItem() const { return m_pressed; }

    void Paint(wxDC& dc) override;
    /// Where the entries go: the client area less the margin and the frame.
    virtual wxRect GetItemsArea();
    /// Sends the entry's command id as a menu command from this window to its parents.
    virtual void FireItemCommand(const tovu::P<CPrettyMenuItem>& item);

    /// The owner may change both and refresh.
    int style = Framed;
    int margin = 1;
    /// The least height of an entry, in pixels.
    int itemHeight = 35;

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    /// The event's position in logical coordinates.
    wxPoint LogicalPosition(const wxMouseEvent& event);

    std::vector<tovu::P<CPrettyMenuItem>> m_items;
    bool m_layoutDirty = false;
    tovu::P<CPrettyMenuItem> m_hovered;
    tovu::P<CPrettyMenuItem> m_pressed;
    wxCursor m_handCursor{wxCURSOR_HAND};

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
