#include "app/editor/dialogs/CColorComboBox.h"

#include "app/paint/CColorClientData.h"

#include <wx/dc.h>
#include <wx/thread.h>

#include <memory>

namespace slx {

namespace {

bool SameColour(const wxColour& a, const wxColour& b)
{
    if (a.IsOk() != b.IsOk())
        return false;
    if (!a.IsOk())
        return true;
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue()
        && a.Alpha() == b.Alpha();
}

} // namespace

CColorComboBox::CColorComboBox(wxWindow* parent, wxWindowID id, const wxPoint& position,
                               const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, position, size, 0, nullptr,
                           wxCB_READONLY | wxCB_DROPDOWN, wxDefaultValidator, "comboBox")
{
    for (const wxColour* colour : {wxBLACK, wxBLUE, wxCYAN, wxGREEN, wxLIGHT_GREY, wxRED, wxWHITE})
        AddColour(*colour);
}

int CColorComboBox::AddColour(const wxColour& colour)
{
    return Append(wxEmptyString, new CColorClientData(colour));
}

bool CColorComboBox::SetColour(const wxColour& colour)
{
    const int count = static_cast<int>(GetCount());
    for (int i = 0; i < count; ++i) {
        const auto* data = static_cast<CColorClientData*>(GetClientObject(i));
        if (data && SameColour(data->GetColour(), colour)) {
            if (GetSelection() != i)
                SetSelection(i);
            return true;
        }
    }
    SetSelection(AddColour(colour));
    return false;
}

void CColorComboBox::QueueEvent(wxEvent* event)
{
    // The list posts the colour picked in it, and posted events wait for idle time, which
    // comes only after every key already waiting: on a busy machine the words typed right
    // after the pick took the colour from before it. Handled here, as a native list sends it.
    if (event->GetEventType() == wxEVT_COMBOBOX && event->GetEventObject() == this
        && wxIsMainThread()) {
        const std::unique_ptr<wxEvent> picked(event);
        HandleWindowEvent(*picked);
        return;
    }
    wxOwnerDrawnComboBox::QueueEvent(event);
}

void CColorComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const
{
    if (item == wxNOT_FOUND || !IsEnabled())
        return;
    const auto* data = static_cast<CColorClientData*>(GetClientObject(item));
    if (!data)
        return;
    dc.SetBrush(wxBrush(data->GetColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
}

wxCoord CColorComboBox::OnMeasureItem(size_t) const
{
    return -1;
}

wxCoord CColorComboBox::OnMeasureItemWidth(size_t) const
{
    return -1;
}

} // namespace slx
