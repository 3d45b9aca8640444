/*
 * Lays out, draws and runs a column of clickable entries. Each entry carries its own text, picture
 * and rectangle; the window keeps their order and knows which one is hovered and which is pressed.
 * A dirty flag ties the steps together: adding, clearing and resizing set it, Relayout hands out
 * rectangles from the top down and resets it, and HitTest and Paint lay out first while it is set.
 * Mouse events find their entry through HitTest, and a press and release on the same entry ends in
 * FireItemCommand.
 */
#include "app/editor/controls/CPrettyMenu.h"

#include <wx/app.h>
#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace slx {

// Leaving the window runs the motion handler too: a position outside every entry finds none, so
// the highlight goes.
wxBEGIN_EVENT_TABLE(CPrettyMenu, CCustomWindow)
    EVT_MOTION(CPrettyMenu::OnMouseMove)
    EVT_LEAVE_WINDOW(CPrettyMenu::OnMouseMove)
    EVT_LEFT_DOWN(CPrettyMenu::OnLeftDown)
    EVT_LEFT_UP(CPrettyMenu::OnLeftUp)
    EVT_SIZE(CPrettyMenu::OnSize)
wxEND_EVENT_TABLE()

CPrettyMenu::CPrettyMenu(wxWindow* parent, const wxString& name)
    : CCustomWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name)
{
    // The whole window is painted from the buffer: never erased.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

tovu::P<CPrettyMenuItem> CPrettyMenu::AddItem(const wxString& title, const wxString& description,
                                              const wxBitmap& bitmap, int commandId)
{
    tovu::P<CPrettyMenuItem> item = CPrettyMenuItem::Create(title, description, bitmap, commandId);
    m_items.push_back(item);
    m_layoutDirty = true;
    Relayout();
    return item;
}

void CPrettyMenu::Clear()
{
    m_items.clear();
    m_layoutDirty = true;
    InvalidateBestSize();
}

// The offset at the left and top clears the frame, two pixels when sunken and one when framed,
// plus the margin. With a margin of 1 and a client 200 wide, entries start at x 3 and are 195 wide
// when sunken, at x 2 and 196 wide when framed.
wxRect CPrettyMenu::GetItemsArea()
{
    const wxSize client = GetClientSize();
    const int m = margin;
    if (style == Sunken)
        return wxRect(m + 2, m + 2, client.x - m - 4, client.y - m - 4);
    return wxRect(m + 1, m + 1, client.x - 2 * m - 2, client.y + m - 4);
}

void CPrettyMenu::Relayout()
{
    const wxRect area = GetItemsArea();
    wxClientDC dc(this);
    PrepareDC(dc);
    int y = area.y;
    for (const tovu::P<CPrettyMenuItem>& item : m_items) {
        // Measure returns the full area width, so entries differ only in height, and each starts
        // where the one before ended.
        const wxSize size = item->Measure(dc, area.width, itemHeight);
        item->rectangle = wxRect(area.x, y, size.x, size.y);
        y += size.y;
    }
    m_layoutDirty = false;
    // The best height follows the entries.
    InvalidateBestSize();
}

wxSize CPrettyMenu::DoGetBestSize() const
{
    const wxSize client = GetClientSize();
    if (m_items.empty())
        return wxSize(client.x, 0);
    const wxRect area = const_cast<CPrettyMenu*>(this)->GetItemsArea();
    const wxRect& last = m_items.back()->rectangle;
    // The client height cancels out, so the result depends on the entries alone. Framed with a
    // margin of 1, the area is 3 lower than the client: two entries of 35 from y 2 end at 72 and
    // ask for 75.
    return wxSize(client.x, last.y + last.height + client.y - area.height);
}

tovu::P<CPrettyMenuItem> CPrettyMenu::HitTest(int x, int y)
{
    if (m_layoutDirty)
        Relayout();
    for (const tovu::P<CPrettyMenuItem>& item : m_items)
        if (item->rectangle.Contains(x, y))
            return item;
    return nullptr;
}

void CPrettyMenu::SetHoverItem(const tovu::P<CPrettyMenuItem>& item)
{
    m_hovered = item;
    if (style != Sunken)
        SetCursor(item ? m_handCursor : *wxSTANDARD_CURSOR);
    Refresh(false);
}

void CPrettyMenu::SetPressedItem(const tovu::P<CPrettyMenuItem>& item)
{
    m_pressed = item;
    Refresh(false);
}

void CPrettyMenu::Paint(wxDC& dc)
{
    if (m_layoutDirty)
        Relayout();
    const wxSize client = GetClientSize();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    dc.SetBrush(wxBrush(window));
    dc.SetPen(wxPen(window, 1));
    dc.DrawRectangle(0, 0, client.x, client.y);
    const int w = client.x;
    const int h = client.y;
    if (style == Sunken) {
        dc.SetPen(wxPen(wxColour(172, 168, 153), 1));
        dc.DrawLine(0, 0, w - 1, 0);
        dc.DrawLine(0, 0, 0, h - 1);
        dc.SetPen(wxPen(wxColour(113, 111, 100), 1));
        dc.DrawLine(1, 1, w - 2, 1);
        dc.DrawLine(1, 1, 1, h - 2);
        dc.SetPen(wxPen(wxColour(255, 255, 255), 1));
        dc.DrawLine(w - 1, h - 1, w - 1, 0);
        dc.DrawLine(w - 1, h - 1, 0, h - 1);
        dc.SetPen(wxPen(wxColour(241, 239, 226), 1));
        dc.DrawLine(w - 2, h - 2, w - 2, 0);
        dc.DrawLine(w - 2, h - 2, 0, h - 2);
    } else {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION), 1));
        dc.DrawRectangle(0, 0, w, h);
    }
    for (const tovu::P<CPrettyMenuItem>& item : m_items) {
        int state = 0;
        if (item == m_hovered)
            state |= CPrettyMenuItem::Hovered;
        if (item == m_pressed)
            state |= CPrettyMenuItem::Pressed;
        item->Paint(dc, style, state);
    }
}

void CPrettyMenu::FireItemCommand(const tovu::P<CPrettyMenuItem>& item)
{
    wxCommandEvent command(wxEVT_COMMAND_MENU_SELECTED, item->commandId);
    command.SetInt(item->commandId);
    command.SetEventObject(this);
    ProcessEvent(command);
}

// Relayout prepares its DC the same way, so the result can be compared with the entries'
// rectangles.
wxPoint CPrettyMenu::LogicalPosition(const wxMouseEvent& event)
{
    wxClientDC dc(this);
    PrepareDC(dc);
    return event.GetLogicalPosition(dc);
}

void CPrettyMenu::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint at = LogicalPosition(event);
    const tovu::P<CPrettyMenuItem> item = HitTest(at.x, at.y);
    // Repaints only when the entry changes, not at each motion.
    if (item != m_hovered)
        SetHoverItem(item);
}

void CPrettyMenu::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint at = LogicalPosition(event);
    const tovu::P<CPrettyMenuItem> item = HitTest(at.x, at.y);
    if (item != m_pressed)
        SetPressedItem(item);
}

void CPrettyMenu::OnLeftUp(wxMouseEvent& event)
{
    const wxPoint at = LogicalPosition(event);
    const tovu::P<CPrettyMenuItem> item = HitTest(at.x, at.y);
    // Tested before the pressed entry is reset: a release anywhere but on that entry cancels the
    // click.
    if (!item || item != m_pressed) {
        SetPressedItem(nullptr);
        return;
    }
    SetPressedItem(nullptr);
    // Shows the entry unpressed before its command runs.
    while (wxTheApp && wxTheApp->Pending())
        wxTheApp->Dispatch();
    // The local pointer holds the entry, even if an event dispatched above has emptied the list.
    FireItemCommand(item);
}

void CPrettyMenu::OnSize(wxSizeEvent& event)
{
    // Entries are as wide as the area, so a new client size needs new rectangles.
    m_layoutDirty = true;
    Relayout();
    event.Skip();
    Refresh(false);
}

} // namespace slx
